#include "server_main.h"

#include <malloc.h>
#include <spdlog/spdlog.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

#include "api/application.h"
#include "api/http_server.h"
#include "common/logging.h"
#include "data_folder_watch.h"
#include "data_root_lock.h"
#include "database/engine.h"
#include "database/migrations/runner.h"
#include "development_mode.h"
#include "generators/engine/pdf_renderer.h"
#include "leftover_files.h"
#include "services/project_list_entries.h"
#include "settings.h"
#include "stop_signals.h"

namespace vellora {
namespace {

constexpr int kStartFailureStatus = 3;
constexpr int kBindFailureStatus = 1;
constexpr std::size_t kMinimumWorkers = 4;
// Small answers such as /health are bound by the I/O threads, so there is one per core.
constexpr std::size_t kMinimumIoThreads = 2;
constexpr const char* kDevelopmentEnvironment = "development";
// How long a stop waits for the requests in progress, and then again once renders are cut off.
constexpr auto kRequestGrace = std::chrono::seconds(10);
constexpr auto kRendererEndGrace = std::chrono::seconds(5);
constexpr int kAbandonedStopStatus = 1;
// The desktop program does not start again a backend that ends with the start-failure status: a
// backend started again now would take whatever stands at the path (a new empty folder, an older
// copy) for the user's data, so the user is shown the sentence and puts the folder back first.
constexpr int kDataFolderMovedStatus = kStartFailureStatus;
// Blocks from this size on are mapped on their own and go back to the system when freed. Left to
// itself the allocator raises this bound to the largest block freed so far, and the copies of a
// large request's texts then stay resident long after it.
constexpr int kOwnMappingBytes = 8 * 1024 * 1024;
// Free memory the heap keeps for the next requests before it is handed back, as the allocator's
// own rule would set it beside that bound; handed back sooner, every request pays for it again.
constexpr int kKeptFreeBytes = 2 * kOwnMappingBytes;

// Everything that must succeed before the port is bound.
void lifespan(const Settings& settings) {
  settings.paths.initialize();
  configure_logging(settings.paths.logs_dir);
  remove_leftovers_of_ended_runs(settings.paths);
  database::run_migrations(
      {settings.paths.database_path(), settings.paths.backups_dir, settings.schema_version});
  // The projects without a list entry (a database from before them) get theirs, once: the
  // migrations marked them stale, and the engine's before-commit step writes them.
  database::Engine engine(settings.paths.database_path(), services::refresh_list_entries);
  database::Session session = engine.session();
  database::Transaction transaction = session.begin_immediate();
  transaction.commit();
}

std::size_t worker_count() {
  return std::max<std::size_t>(kMinimumWorkers, std::thread::hardware_concurrency());
}

// Stops serving when a stop signal arrives: no new connection is taken, the requests in progress
// may finish, and renders still running after that are cut off. Requests still running after
// both graces are abandoned: the process ends at once, and the database's write-ahead log is
// folded back at its next opening instead.
void stop_when_signalled(StopSignals& signals, api::HttpServer& server,
                         const std::shared_ptr<spdlog::logger>& log) {
  if (!signals.wait()) return;
  log->info("Stopping: finishing the requests in progress");
  server.stop_accepting();
  if (!server.wait_until_idle(kRequestGrace)) {
    log->warn("Requests still running after {} s; ending the PDF renderer", kRequestGrace.count());
    generators::shutdown_renderer();
    if (!server.wait_until_idle(kRendererEndGrace)) {
      log->error("Requests still running; ending without waiting for them");
      spdlog::shutdown();
      std::_Exit(kAbandonedStopStatus);
    }
  }
  server.stop();
}

std::size_t io_thread_count() {
  return std::max<std::size_t>(kMinimumIoThreads, std::thread::hardware_concurrency());
}

// Ends without closing the database: SQLite's last connection would fold the write-ahead log back
// and then remove the log's files by their path, which now names another folder's. The log stays
// in the moved folder and is folded back whenever that folder is opened again. The sentence is
// the last line, which the desktop program shows.
[[noreturn]] void end_on_moved_folder(const DataFolderWatch& watch) {
  spdlog::shutdown();
  std::fprintf(stderr, "%s\n", watch.moved_sentence().c_str());
  std::fflush(stderr);
  std::_Exit(kDataFolderMovedStatus);
}

}  // namespace

int run_server(const Settings& settings, char** argv) {
  const bool development = settings.environment == kDevelopmentEnvironment;
  // Taken before anything is written; a second backend on the folder ends at once, also in
  // development, where waiting for a rebuild would not free the folder.
  std::optional<DataRootLock> data_root_lock;
  try {
    data_root_lock.emplace(settings.paths);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    std::fflush(stderr);
    return kStartFailureStatus;
  }
  try {
    lifespan(settings);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    std::fflush(stderr);
    if (development) wait_for_program_change_and_restart(argv);
    return kStartFailureStatus;
  }

  ::mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  ::mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
  generators::configure_renderer({.fonts_dir = settings.paths.builtin_assets_dir() / "fonts",
                                  .temp_root = settings.paths.temp_dir});
  auto server_log = log_channel("vellora.server");
  StopSignals stop_signals;
  DataFolderWatch data_folder_watch(*data_root_lock, settings.app_name, [&] {
    server_log->error("{}", data_folder_watch.moved_sentence());
    stop_signals.request_stop();
  });
  const auto refuse_if_moved = [&data_folder_watch] { data_folder_watch.refuse_if_moved(); };
  database::Engine engine(settings.paths.database_path(), services::refresh_list_entries,
                          refuse_if_moved);
  const api::Application application(settings, engine, refuse_if_moved);

  api::HttpServerOptions options;
  options.host = settings.api_host;
  options.port = static_cast<std::uint16_t>(settings.api_port);
  options.io_threads = io_thread_count();
  options.worker_threads = worker_count();
  options.handler = [&application](api::HttpRequest& request) {
    return application.handle(request);
  };
  options.refuse_head = [&application](const api::HttpRequest& head) {
    return application.refuse_head(head);
  };
  options.body_limit = [&application](const api::HttpRequest& head) {
    return application.body_limit(head);
  };
  options.answers_at_once = [&application](const api::HttpRequest& head) {
    return application.answers_at_once(head);
  };
  if (development) {
    auto log = log_channel("vellora.access");
    options.on_answered = [log](const api::HttpRequest& request, int status,
                                const std::string& peer) {
      log->info("{} - \"{} {}\" {}", peer, request.method, request.path, status);
    };
  }

  api::HttpServer server(std::move(options));
  try {
    server.bind();
  } catch (const std::exception& error) {
    server_log->error("Cannot listen on {}:{}: {}", settings.api_host, settings.api_port,
                      error.what());
    return kBindFailureStatus;
  }
  std::thread stopper([&] { stop_when_signalled(stop_signals, server, server_log); });
  server_log->info("Serving HTTP on http://{}:{}", settings.api_host, server.bound_port());
  if (development) restart_when_program_changes(argv);
  server.run();
  stop_signals.cancel();
  stopper.join();
  // Ends the browser and removes its folder; the engine, closed after the server's workers
  // have ended, folds the write-ahead log back into the database file.
  generators::shutdown_renderer();
  if (data_folder_watch.check()) end_on_moved_folder(data_folder_watch);
  server_log->info("Stopped");
  return 0;
}

}  // namespace vellora
