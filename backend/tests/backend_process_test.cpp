// The real program, started as the desktop program starts it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio.hpp>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/backend_process.h"
#include "support/http_client.h"

namespace vellora::testing {
namespace {

// Checks the health record both as parsed JSON and as raw text, since the parsed comparison
// ignores key order and only the raw prefix shows that the fields keep their declared order.
TEST(BackendProcess, HealthAnswersItsRecordExactly) {
  BackendProcess backend;
  auto answer = http_get(backend.port(), "/api/v1/health");
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.header("content-type"), "application/json");
  EXPECT_EQ(answer.json(), nlohmann::json::parse(R"({
    "status": "ok", "service": "RiVu Vellora", "app_version": "1.2.1", "api_version": "1",
    "database": {"status": "ready", "dialect": "sqlite", "schema_version": "0.6.0"},
    "pdf_engine": "chromium"})"));
  // The answer keeps the record's field order.
  EXPECT_TRUE(answer.body.starts_with(R"({"status":"ok","service":"RiVu Vellora")")) << answer.body;

  // A started backend has already made its database file and its log under the application data
  // folder; the log names the address it serves.
  EXPECT_TRUE(std::filesystem::exists(backend.app_data_dir() / "data" / "vellora.sqlite3"));
  const std::string log = read_file(backend.app_data_dir() / "logs" / "backend.log");
  EXPECT_NE(log.find("INFO:vellora.server:Serving HTTP on http://127.0.0.1:"), std::string::npos);
}

// An unknown path answers 404 and a known path with an unknown method answers 405, each with a
// one-key detail object.
TEST(BackendProcess, UnknownPathsAndMethodsAnswerWithADetail) {
  BackendProcess backend;
  auto missing = http_get(backend.port(), "/api/v1/nowhere");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.json(), (nlohmann::json{{"detail", "Not Found"}}));

  auto wrong_method =
      http_request(backend.port(), {.method = "DELETE", .target = "/api/v1/health"});
  EXPECT_EQ(wrong_method.status, 405);
  EXPECT_EQ(wrong_method.json(), (nlohmann::json{{"detail", "Method Not Allowed"}}));
}

// The preflight asks for PUT with a Content-Type header, as the desktop page would. Only the
// allowed origin is echoed back, and a denied origin gets no allow header at all.
TEST(BackendProcess, CorsAllowsTheDevelopmentOriginAndNoOther) {
  BackendProcess backend;
  auto preflight = [&](const std::string& origin) {
    return http_request(backend.port(),
                        {.method = "OPTIONS",
                         .target = "/api/v1/projects/app-settings",
                         .headers = {{"Origin", origin},
                                     {"Access-Control-Request-Method", "PUT"},
                                     {"Access-Control-Request-Headers", "Content-Type"}}});
  };
  auto allowed = preflight("http://localhost:1420");
  EXPECT_EQ(allowed.status, 200);
  EXPECT_EQ(allowed.header("access-control-allow-origin"), "http://localhost:1420");

  auto denied = preflight("http://localhost:8080");
  EXPECT_FALSE(denied.header("access-control-allow-origin"));

  // A plain GET with the desktop program's custom-scheme origin also gets that origin echoed back.
  auto simple = http_request(
      backend.port(), {.target = "/api/v1/health", .headers = {{"Origin", "vellora://localhost"}}});
  EXPECT_EQ(simple.header("access-control-allow-origin"), "vellora://localhost");
}

TEST(BackendProcess, ServesTheOpenApiDocumentAndTheDocsPage) {
  BackendProcess backend;
  auto document = http_get(backend.port(), "/api/openapi.json").json();
  EXPECT_EQ(document["openapi"], "3.1.0");
  EXPECT_EQ(document["info"]["title"], "RiVu Vellora");
  EXPECT_EQ(document["info"]["version"], "1.2.1");
  EXPECT_TRUE(document["paths"].contains("/api/v1/health"));

  // Every reference resolves, and every record refuses keys it does not declare.
  const auto& schemas = document["components"]["schemas"];
  std::vector<std::string> unresolved;
  // Walks every object and array in the document recursively. Each "$ref" is split after the
  // "#/components/" prefix into a kind and a name, so a reference to a shared response is checked
  // as well as one to a schema.
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
    if (node.is_object()) {
      if (auto ref = node.find("$ref"); ref != node.end()) {
        // "#/components/<kind>/<name>": a schema or a shared response
        const std::string target = ref->get<std::string>();
        const std::string kind_and_name = target.substr(std::string("#/components/").size());
        const std::size_t slash = kind_and_name.find('/');
        const std::string kind = kind_and_name.substr(0, slash);
        const std::string name = kind_and_name.substr(slash + 1);
        // Reads through a const view with at() and contains(), so checking a reference never
        // inserts an empty entry into the document that is being walked.
        const auto& components = std::as_const(document).at("components");
        if (!components.contains(kind) || !components.at(kind).contains(name))
          unresolved.push_back(target);
      }
      for (const auto& [key, value] : node.items()) walk(value);
    } else if (node.is_array()) {
      for (const auto& value : node) walk(value);
    }
  };
  walk(document);
  // The streamed message is only built when the check fails, so front() is reached only when the
  // list holds at least one entry.
  EXPECT_TRUE(unresolved.empty()) << unresolved.front();
  EXPECT_TRUE(schemas.contains("ProjectDetail"));
  for (const auto& [name, schema] : schemas.items()) {
    // The two validation-error schemas are skipped; every other record must refuse undeclared
    // keys.
    if (name == "ValidationError" || name == "HTTPValidationError") continue;
    // value() falls back to true when the key is absent, so a schema passes only when it states
    // additionalProperties as false.
    EXPECT_EQ(schema.value("additionalProperties", true), false) << name;
  }

  auto page = http_get(backend.port(), "/api/docs");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("/api/docs/swagger-ui-bundle.js"), std::string::npos);
  EXPECT_NE(page.body.find("/api/openapi.json"), std::string::npos);
  EXPECT_EQ(http_get(backend.port(), "/api/docs/swagger-ui-bundle.js").status, 200);
  // A percent-encoded parent-folder path under the docs assets must answer 404 rather than reach
  // the log file.
  EXPECT_EQ(http_get(backend.port(), "/api/docs/..%2F..%2Fbackend.log").status, 404);
}

TEST(BackendProcess, StartFailuresEndWithStatus3AndNeverBindThePort) {
  // Both failing cases are given this one port, so the check after each run shows that the port
  // was never bound.
  const std::uint16_t port = free_port();
  TempDir folders;
  write_file(folders / "not-a-db.sqlite3", "this is not a database, just text that is long enough");
  struct Case {
    std::string name;
    std::map<std::string, std::optional<std::string>> env;
    std::string expected_text;
  };
  const std::vector<Case> cases = {
      {"resource folder missing",
       {{"VELLORA_RESOURCE_DIR", (folders / "no-such-folder").string()}},
       "Packaged resource directory is missing: "},
      {"database not readable",
       {{"VELLORA_DATA_DIR", folders.path().string()}},
       "Cannot inspect application database before migration: "},
  };
  // The data folder of the second case holds vellora.sqlite3 as plain text.
  std::filesystem::rename(folders / "not-a-db.sqlite3", folders / "vellora.sqlite3");
  // Each case must end with status 3, print its own sentence on stderr and leave the port closed.
  for (const auto& c : cases) {
    // The case is const, so its environment is copied before the port is added to it.
    auto env = c.env;
    env["VELLORA_API_PORT"] = std::to_string(port);
    BackendProcess backend({.env = env, .wait_until_serving = false});
    EXPECT_EQ(backend.wait_for_exit(), 3) << c.name;
    EXPECT_NE(backend.stderr_text().find(c.expected_text), std::string::npos)
        << c.name << ": " << backend.stderr_text();
    EXPECT_FALSE(port_accepts_connections(port)) << c.name;
  }
  // The plain-text file still holds exactly its old content, so a refused start did not migrate or
  // rewrite it.
  EXPECT_EQ(read_file(folders / "vellora.sqlite3"),
            "this is not a database, just text that is long enough");
}

// The one sentence of a start refused because another backend holds the folder.
std::string held_folder_sentence(const std::filesystem::path& folder) {
  // Compared with the whole of stderr, so the refused backend must print this sentence and nothing
  // else.
  return "Another vellora-backend is already running on the data folder " + folder.string() +
         "; this one ends without changing anything.\n";
}

TEST(BackendProcess, ASecondBackendOnTheSameDataFolderEndsAtStartChangingNothing) {
  BackendProcess first;
  const std::string data_root = first.app_data_dir().string();
  // A snapshot of the data folder tree, taken while the first backend runs, against which each
  // refused start is compared.
  const auto before = tree_of(data_root);
  // Both environment names must be refused in the same way; the mode gives no way round the held
  // folder.
  for (const char* environment : {"packaged", "development"}) {
    BackendProcess second(
        {.env = {{"VELLORA_APP_DATA_DIR", data_root}, {"VELLORA_ENV", environment}},
         .wait_until_serving = false});
    EXPECT_EQ(second.wait_for_exit(), 3) << environment;
    EXPECT_EQ(second.stderr_text(), held_folder_sentence(data_root)) << environment;
    EXPECT_EQ(tree_of(data_root), before) << environment;
  }
  EXPECT_EQ(http_get(first.port(), "/api/v1/health").status, 200);
  // The lock goes with its holder, however it ends.
  first.stop_with(SIGKILL);
  BackendProcess next({.env = {{"VELLORA_APP_DATA_DIR", data_root}}});
  EXPECT_EQ(http_get(next.port(), "/api/v1/health").status, 200);
}

TEST(BackendProcess, TheDataFolderStaysHeldWhateverHappensToItsLockFile) {
  BackendProcess first;
  const std::filesystem::path data_root = first.app_data_dir();
  const std::filesystem::path lock_file = data_root / ".vellora-backend.lock";
  // The changes build on each other: the lock file is renamed away, then an empty file is made in
  // its place, then that file is removed.
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"renamed", [&] { std::filesystem::rename(lock_file, data_root / "old.lock"); }},
      {"made anew", [&] { write_file(lock_file, ""); }},
      {"removed", [&] { std::filesystem::remove(lock_file); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    // The snapshot is taken after each change, so only what the refused start itself does is
    // compared.
    const auto before = tree_of(data_root);
    BackendProcess second(
        {.env = {{"VELLORA_APP_DATA_DIR", data_root.string()}}, .wait_until_serving = false});
    EXPECT_EQ(second.wait_for_exit(), 3) << what;
    EXPECT_EQ(second.stderr_text(), held_folder_sentence(data_root)) << what;
    EXPECT_EQ(tree_of(data_root), before) << what;
  }
  // The first backend keeps serving after all three refused starts.
  EXPECT_EQ(http_get(first.port(), "/api/v1/health").status, 200);
}

// The data root and the database folder are held separately; a database folder named by two roots
// must still be held by only one backend.
TEST(BackendProcess, TwoDataRootsSharingOneDatabaseFolderDoNotBothStart) {
  TempDir shared;
  struct Case {
    std::string name;
    std::map<std::string, std::optional<std::string>> first, second;
    std::filesystem::path database_folder;
  };
  // In the second case the first backend uses its default database folder under "c", and the
  // second backend names that same folder explicitly.
  const std::vector<Case> cases = {
      {"both name it",
       {{"VELLORA_APP_DATA_DIR", (shared / "a").string()},
        {"VELLORA_DATA_DIR", (shared / "db").string()}},
       {{"VELLORA_APP_DATA_DIR", (shared / "b").string()},
        {"VELLORA_DATA_DIR", (shared / "db").string()}},
       shared / "db"},
      {"one names the other's own",
       {{"VELLORA_APP_DATA_DIR", (shared / "c").string()}},
       {{"VELLORA_APP_DATA_DIR", (shared / "d").string()},
        {"VELLORA_DATA_DIR", (shared / "c" / "data").string()}},
       shared / "c" / "data"},
  };
  for (const Case& c : cases) {
    BackendProcess first({.env = c.first});
    const auto before = tree_of(c.database_folder);
    BackendProcess second({.env = c.second, .wait_until_serving = false});
    EXPECT_EQ(second.wait_for_exit(), 3) << c.name;
    EXPECT_EQ(second.stderr_text(), held_folder_sentence(c.database_folder)) << c.name;
    EXPECT_EQ(tree_of(c.database_folder), before) << c.name;
    EXPECT_EQ(http_get(first.port(), "/api/v1/health").status, 200) << c.name;
  }
}

TEST(BackendProcess, APortThatIsNoWholeNumberStopsTheStart) {
  // Empty, non-numeric, trailing junk, above 65535 and negative values must all stop the start.
  for (std::string port : {"", "abc", "87x65", "70000", "-1"}) {
    BackendProcess backend({.env = {{"VELLORA_API_PORT", port}}, .wait_until_serving = false});
    auto status = backend.wait_for_exit();
    // An assertion, because the status is dereferenced on the next line.
    ASSERT_TRUE(status) << port;
    EXPECT_NE(*status, 0) << port;
    EXPECT_FALSE(backend.stderr_text().empty()) << port;
    // The data folder is never created, so the port is checked before anything is written.
    EXPECT_FALSE(std::filesystem::exists(backend.app_data_dir())) << port;
  }
}

TEST(BackendProcess, OnlyAnAbsentEnvironmentNameMeansDevelopmentMode) {
  // Starts a backend with the given environment, makes one request, stops it and reports whether
  // an access-log line was written.
  auto has_request_line = [](const std::map<std::string, std::optional<std::string>>& env) {
    BackendProcess backend({.env = env});
    http_get(backend.port(), "/api/v1/health");
    // The line may follow the answer; once the program has stopped, everything is written.
    EXPECT_EQ(backend.stop_with(SIGTERM), 0);
    return backend.stderr_text().find("INFO:vellora.access:") != std::string::npos;
  };
  // std::nullopt stands for the variable being unset; an empty string counts as set, so it does
  // not mean development mode.
  EXPECT_TRUE(has_request_line({{"VELLORA_ENV", std::nullopt}}));
  EXPECT_FALSE(has_request_line({{"VELLORA_ENV", ""}}));
}

// A request in progress whose body has only begun to arrive, for as long as this object lives.
class HalfSentRequest {
 public:
  // Sends the headers with a Content-Length of 100 but only the 4 body bytes of the opening
  // fragment, so the server waits for 96 bytes that never come. The socket stays open until this
  // object is destroyed.
  explicit HalfSentRequest(std::uint16_t port) : socket_(io_) {
    socket_.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    const std::string start =
        "PUT /api/v1/projects/x/goals HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"go";
    boost::asio::write(socket_, boost::asio::buffer(start));
  }

 private:
  // Declared before the socket so that it is built first and destroyed last, since the socket is
  // built from it.
  boost::asio::io_context io_;
  boost::asio::ip::tcp::socket socket_;
};

// A stand-in for the desktop program: a child process that the test ends.
class FakeParent {
 public:
  // The child blocks in pause() until a signal ends it. _exit keeps it from running the test
  // process's exit handlers or flushing the buffers it copied from its parent.
  FakeParent() {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::pause();
      ::_exit(0);
    }
  }
  ~FakeParent() { end(); }
  // Kills and reaps the child. Setting pid_ to -1 makes a second call, such as the one from the
  // destructor, do nothing; a failed fork leaves -1 as well.
  void end() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

TEST(BackendProcess, WatchdogEndsTheBackendWithStatus0WhenTheParentEnds) {
  FakeParent parent;
  BackendProcess backend(
      {.env = {{"VELLORA_PARENT_PID", "  " + std::to_string(parent.pid()) + "\n"}}});
  // A request stalled mid-body is held open while the parent ends, to show that it does not keep
  // the backend from exiting.
  const HalfSentRequest in_progress(backend.port());

  EXPECT_EQ(http_get(backend.port(), "/api/v1/health").status, 200);
  parent.end();
  EXPECT_EQ(backend.wait_for_exit(), 0);
}

TEST(BackendProcess, AParentIdThatIsNotAllDigitsStartsNoWatchdog) {
  FakeParent parent;
  // A trailing letter and a value of only spaces are not all digits; either way the backend must
  // still start and serve.
  for (std::string pid : {std::to_string(parent.pid()) + "x", std::string("   ")}) {
    BackendProcess backend({.env = {{"VELLORA_PARENT_PID", pid}}});
    EXPECT_EQ(http_get(backend.port(), "/api/v1/health").status, 200);
  }
}

// The browser folders (profile and packet pages) under the temporary folder.
std::vector<std::filesystem::path> renderer_folders(const std::filesystem::path& temp) {
  // Looks only at the top level and takes only directories with the prefix, so a plain file with
  // the prefix is not counted.
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(temp))
    if (entry.is_directory() && entry.path().filename().string().starts_with("vellora-renderer-"))
      found.push_back(entry.path());
  return found;
}

bool renders_a_preview(std::uint16_t port) {
  const auto answer = http_send_json(port, "POST", "/api/v1/projects/template-library/preview",
                                     {{"base_template_id", "field_notes"}});
  // A preview counts only when it answers 200 with a body that starts with the PDF file signature.
  return answer.status == 200 && answer.body.starts_with("%PDF");
}

TEST(BackendProcess, StartRemovesWhatEndedRunsLeftButNothingARunningCopyUses) {
  TempDir shared;
  const auto data = shared / "app-data";
  // An earlier run killed at work: its browser folder with a page, a library file and a backup cut
  // off mid-write. Beside them, files of similar names that are not the program's.
  const std::vector<std::filesystem::path> leftovers = {
      data / "temp" / "vellora-renderer-K1lled" / "pages" / "page-3.html",
      data / "temp" / "vellora-renderer-K1lled" / "profile" / "Default" / "Preferences",
      data / "settings" / ".themes.json.partial-a1B2c3",
      data / "backups" / "project-1" / ".project-1-backup.json.partial-Zz9Yy8",
  };
  // Each foreign file differs from a leftover in one point: a plain file instead of a folder, an
  // extra name prefix, a missing leading dot, or a shorter suffix at a different depth.
  const std::vector<std::filesystem::path> foreign = {
      data / "temp" / "vellora-renderer-notes.txt",
      data / "temp" / "my-vellora-renderer-K1lled" / "page.html",
      data / "settings" / "themes.json.partial-a1B2c3",
      data / "backups" / ".project-1-backup.json.partial-Zz9",
  };
  for (const auto& file : leftovers) write_file(file, "from an ended run");
  for (const auto& file : foreign) write_file(file, "not the program's");

  BackendProcess first({.env = {{"VELLORA_APP_DATA_DIR", data.string()}}});
  // The leftovers are deleted, including the whole renderer folder, while every foreign file keeps
  // its content.
  for (const auto& file : leftovers) EXPECT_FALSE(std::filesystem::exists(file)) << file;
  EXPECT_FALSE(std::filesystem::exists(data / "temp" / "vellora-renderer-K1lled"));
  for (const auto& file : foreign) EXPECT_EQ(read_file(file), "not the program's") << file;

  // A second copy sharing the temporary folder (a data folder is one backend's) starts while
  // the first one's browser runs.
  ASSERT_TRUE(renders_a_preview(first.port()));
  const auto in_use = renderer_folders(data / "temp");
  ASSERT_EQ(in_use.size(), 1u);
  // The second backend has its own data folder but the first one's temporary folder, so its start
  // sweep meets a renderer folder that is still in use.
  BackendProcess second({.env = {{"VELLORA_APP_DATA_DIR", (shared / "other-app-data").string()},
                                 {"VELLORA_TEMP_DIR", (data / "temp").string()}}});
  // The live folder keeps its profile, and both backends can still render.
  EXPECT_TRUE(std::filesystem::exists(in_use.front() / "profile"));
  EXPECT_TRUE(renders_a_preview(first.port()));
  EXPECT_TRUE(renders_a_preview(second.port()));
}

TEST(BackendProcess, StartFollowsNoLinkPlantedAtASweptFolder) {
  TempDir shared;
  const auto data = shared / "app-data";
  // Links where the browser folders and the library files should be, to folders outside that
  // hold names of the program's own leftovers.
  const std::vector<std::pair<std::string, std::string>> planted = {
      {"temp", "vellora-renderer-K1lled/pages/page-3.html"},
      {"settings", ".themes.json.partial-a1B2c3"},
  };
  std::filesystem::create_directories(data);
  // Each swept folder is a symlink to an outside folder that holds a file named like one of the
  // program's own leftovers.
  for (const auto& [folder, decoy] : planted) {
    write_file(shared / ("outside-" + folder) / decoy, "not the program's");
    std::filesystem::create_directory_symlink(shared / ("outside-" + folder), data / folder);
  }
  BackendProcess backend({.env = {{"VELLORA_APP_DATA_DIR", data.string()}}});
  // The outside files survive, so the start sweep does not follow the links.
  for (const auto& [folder, decoy] : planted)
    EXPECT_TRUE(std::filesystem::exists(shared / ("outside-" + folder) / decoy)) << folder;
}

TEST(BackendProcess, AStopSignalEndsCleanly) {
  for (const int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number);
    BackendProcess backend;
    const auto database = backend.app_data_dir() / "data" / "vellora.sqlite3";
    // Creating a project writes to the database, which leaves a SQLite "-wal" file while the
    // backend runs; the preview leaves a renderer folder.
    ASSERT_EQ(
        http_send_json(backend.port(), "POST", "/api/v1/projects", {{"name", "Avery"}}).status,
        201);
    ASSERT_TRUE(renders_a_preview(backend.port()));
    ASSERT_TRUE(std::filesystem::exists(database.string() + "-wal"));
    ASSERT_EQ(renderer_folders(backend.app_data_dir() / "temp").size(), 1u);
    // A request whose body has only begun to arrive does not hold the stop up.
    const HalfSentRequest in_progress(backend.port());

    // A clean stop exits 0, removes the WAL file by closing the database, deletes the renderer
    // folders and logs that it stopped.
    EXPECT_EQ(backend.stop_with(signal_number), 0) << backend.stderr_text();
    EXPECT_FALSE(std::filesystem::exists(database.string() + "-wal"));
    EXPECT_TRUE(renderer_folders(backend.app_data_dir() / "temp").empty());
    EXPECT_NE(backend.stderr_text().find("INFO:vellora.server:Stopped"), std::string::npos)
        << backend.stderr_text();
  }
}

TEST(BackendProcess, PackagedFormWritesItsOutputIntoTheSidecarLogs) {
  TempDir package;
  const auto binary = package / "vellora-backend";
  // The binary is copied into its own folder and owner execute permission is added so that the
  // copy can run.
  std::filesystem::copy_file(VELLORA_BACKEND_BINARY, binary);
  std::filesystem::permissions(binary, std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  const auto logs = package / "sidecar-logs";
  // The log folder is padded with spaces, so the backend must trim it.
  BackendProcess backend({.env = {{"VELLORA_LOG_DIR", "  " + logs.string() + " "}},
                          .binary = binary,
                          .wait_until_serving = false});
  const auto sidecar_stderr = logs / "backend-sidecar.stderr.log";
  // Polls until the sidecar log shows the backend serving, since the test does not wait on the
  // process itself.
  wait_until([&] { return read_file(sidecar_stderr).find("Serving HTTP") != std::string::npos; });
  EXPECT_NE(read_file(sidecar_stderr).find("INFO:vellora.server:Serving HTTP"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(logs / "backend-sidecar.stdout.log"));
  // All output goes to the sidecar files and none to the process's own stderr.
  EXPECT_EQ(backend.stderr_text(), "");
}

}  // namespace
}  // namespace vellora::testing

namespace vellora::testing {
namespace {

TEST(BackendSelfTest, RendersItsPdfWithoutTouchingTheDatabase) {
  // Runs the self-test instead of the server; it must exit 0 on its own.
  BackendProcess backend({.args = {"--self-test"}, .wait_until_serving = false});
  EXPECT_EQ(backend.wait_for_exit(), 0) << backend.stderr_text();
  const auto pdf = backend.app_data_dir() / "cache" / "sidecar-self-test.pdf";
  EXPECT_EQ(backend.stdout_text(), "backend sidecar self-test passed: " + pdf.string() + "\n");
  EXPECT_TRUE(read_file(pdf).starts_with("%PDF"));
  // The self-test writes its PDF under the cache folder and never creates the database.
  EXPECT_FALSE(std::filesystem::exists(backend.app_data_dir() / "data" / "vellora.sqlite3"));
}

TEST(BackendCommandLine, AnswersHelpAndVersionAndRefusesOtherArguments) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string stdout_starts;
    std::string stderr_text;
  };
  // Help wins over --self-test. An unknown option exits 2 with the exact sentence, and a stray
  // word after --help also exits 2.
  const std::vector<Case> cases = {
      {{"--help"}, 0, "vellora-backend 1.2.1: the local HTTP service of RiVu Vellora.\n", ""},
      {{"-h"}, 0, "vellora-backend 1.2.1: ", ""},
      {{"--version"}, 0, "vellora-backend 1.2.1\n", ""},
      {{"--self-test", "--help"}, 0, "vellora-backend 1.2.1: ", ""},
      {{"--port=1"},
       2,
       "",
       "vellora-backend does not take the argument \"--port=1\"; vellora-backend --help lists "
       "the ones it takes.\n"},
      {{"--help", "serve"}, 2, "", ""},
  };
  for (const Case& c : cases) {
    BackendProcess backend({.args = c.args, .wait_until_serving = false});
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(backend.wait_for_exit(), c.status) << shown;
    EXPECT_TRUE(backend.stdout_text().starts_with(c.stdout_starts)) << shown;
    // Successful runs must match the expected stderr exactly; failing runs must print nothing on
    // stdout and exactly one line on stderr.
    if (c.status == 0) {
      EXPECT_EQ(backend.stderr_text(), c.stderr_text) << shown;
    } else {
      EXPECT_EQ(backend.stdout_text(), "") << shown;
      // One sentence on one line.
      const std::string error = backend.stderr_text();
      EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << shown << error;
      // An empty expected text checks only the one-line rule.
      if (!c.stderr_text.empty()) {
        EXPECT_EQ(error, c.stderr_text) << shown;
      }
    }
    // Nothing was started: no data folder made, no port bound.
    EXPECT_FALSE(std::filesystem::exists(backend.app_data_dir() / "data")) << shown;
  }
}

TEST(BackendSelfTest, FailsClearlyWithoutItsFontOrItsBrowser) {
  TempDir resources;
  std::filesystem::create_directories(resources / "assets" / "fonts");
  {
    BackendProcess backend({.env = {{"VELLORA_RESOURCE_DIR", resources.path().string()}},
                            .args = {"--self-test"},
                            .wait_until_serving = false});
    EXPECT_NE(backend.wait_for_exit(), 0);
    const auto font = resources.path() / "assets" / "fonts" / "VelloraTest.ttf";
    EXPECT_EQ(backend.stderr_text(), "Packaged custom font is missing: " + font.string() + "\n");
    EXPECT_FALSE(
        std::filesystem::exists(backend.app_data_dir() / "cache" / "sidecar-self-test.pdf"));
  }
  {
    // A browser path that does not exist must make the self-test fail and say that rendering
    // cannot run.
    BackendProcess backend({.env = {{"VELLORA_PDF_BROWSER", "/nonexistent/chromium"}},
                            .args = {"--self-test"},
                            .wait_until_serving = false});
    EXPECT_NE(backend.wait_for_exit(), 0);
    EXPECT_NE(backend.stderr_text().find("native rendering libraries are unavailable"),
              std::string::npos)
        << backend.stderr_text();
  }
}

}  // namespace
}  // namespace vellora::testing

namespace vellora::testing {
namespace {

TEST(BackendProcess, DevelopmentModeRestartsWhenItsProgramFileChanges) {
  TempDir package;
  const auto binary = package / "vellora-backend";
  std::filesystem::copy_file(VELLORA_BACKEND_BINARY, binary);
  // An unset VELLORA_ENV selects development mode, which watches its own program file.
  BackendProcess backend({.env = {{"VELLORA_ENV", std::nullopt}}, .binary = binary});
  const pid_t pid = backend.pid();

  // A rebuild replaces the file with a new one.
  const auto rebuilt = package / "vellora-backend.new";
  // The new file is written under another name and renamed over the old one, so the watched path
  // points to a new file.
  std::filesystem::copy_file(VELLORA_BACKEND_BINARY, rebuilt);
  std::filesystem::rename(rebuilt, binary);

  auto serving_lines = [&] {
    const std::string text = backend.stderr_text();
    std::size_t count = 0;
    // Each search starts one character past the last match, so every "Serving HTTP on" line is
    // counted once.
    for (auto at = text.find("Serving HTTP on"); at != std::string::npos;
         at = text.find("Serving HTTP on", at + 1))
      ++count;
    return count;
  };
  wait_until([&] { return serving_lines() >= 2; });
  // Exactly two serving lines and the same PID: the same tracked process restarted once, and it is
  // still running, since a zero wait returns no status.
  EXPECT_EQ(serving_lines(), 2u) << backend.stderr_text();
  EXPECT_EQ(backend.pid(), pid);
  EXPECT_FALSE(backend.wait_for_exit(std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace vellora::testing
