// vellora-backend: the local HTTP service, or its self-test with --self-test.
#include <cstdio>
#include <exception>
#include <span>

#include "command_line.h"
#include "common/app_paths.h"
#include "common/link_free_folders.h"
#include "generators/engine/pdf_renderer.h"
#include "leftover_files.h"
#include "native_runtime.h"
#include "process_start.h"
#include "self_test.h"
#include "server_main.h"
#include "settings.h"

namespace {

// An argument that the program does not take, as command-line programs answer it.
constexpr int kUsageErrorStatus = 2;

// Runs the self-test with the loaded settings: the folders are set up and cleared of earlier runs'
// leftovers before the renderer is configured, and any exception becomes its message on stderr and
// status 1.
int self_test(const vellora::Settings& settings) {
  try {
    const vellora::AppPaths& paths = settings.paths;
    paths.initialize();
    vellora::remove_leftovers_of_ended_runs(paths);
    vellora::generators::configure_renderer(
        {.fonts_dir = paths.builtin_assets_dir() / "fonts", .temp_root = paths.temp_dir});
    auto output = vellora::run_self_test(
        {paths.builtin_assets_dir(), paths.resource_dir, paths.temp_dir, paths.cache_dir});
    // Reached only when the self-test returned; the renderer is shut down before the pass line is
    // printed.
    vellora::generators::shutdown_renderer();
    std::printf("backend sidecar self-test passed: %s\n", output.c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}

}  // namespace

// argv[0] is skipped; with an argc of 0 the span is empty rather than starting past the end.
int main(int argc, char** argv) {
  // Answered before anything else runs, so the answer reaches the terminal rather than the logs.
  const vellora::CommandLine command = vellora::read_command_line(
      std::span<const char* const>(argv + 1, argc > 0 ? static_cast<std::size_t>(argc - 1) : 0));
  // Default settings give the name and version for help and version, which are answered before the
  // environment is loaded.
  const vellora::Settings defaults;
  switch (command.mode) {
    case vellora::CommandLine::Mode::help:
      std::fputs(vellora::usage_text(defaults.app_name, defaults.app_version).c_str(), stdout);
      return 0;
    case vellora::CommandLine::Mode::version:
      std::printf("vellora-backend %s\n", defaults.app_version.c_str());
      return 0;
    case vellora::CommandLine::Mode::refused:
      std::fprintf(stderr, "%s\n", vellora::refusal_sentence(command.refused_argument).c_str());
      return kUsageErrorStatus;
    // Both modes go on to prepare the runtime and load the settings; only the other modes return
    // here.
    case vellora::CommandLine::Mode::server:
    case vellora::CommandLine::Mode::self_test:
      break;
  }

  // Runtime preparation comes before the settings are loaded; its failure ends the program with
  // status 1.
  try {
    vellora::prepare_native_runtime();
    vellora::configure_frozen_stdio();
    vellora::start_parent_process_watchdog();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }

  try {
    vellora::init_settings(vellora::Settings::load(vellora::process_environment()));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }

  const vellora::Settings& settings = vellora::settings();
  // Set for both modes before either touches the program's folders.
  vellora::set_link_free_roots(settings.paths.link_free_roots());
  if (command.mode == vellora::CommandLine::Mode::self_test) return self_test(settings);
  return vellora::run_server(settings, argv);
}
