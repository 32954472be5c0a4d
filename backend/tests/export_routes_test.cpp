// The export and preview routes over HTTP against the real program: PDF and ZIP exports with
// their files, rows and names, the export of every version, previews that store nothing, the
// download, the refusals, and many clients rendering at once.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <thread>

#include "api/application.h"
#include "database/engine.h"
#include "database/migrations/runner.h"
#include "export_test_support.h"
#include "generators/engine/pdf_renderer.h"
#include "generators/engine/pdf_renderer_testing.h"
#include "settings.h"
#include "support/backend_process.h"
#include "support/http_client.h"
#include "support/process_tree.h"

namespace vellora::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Root of every route; download URLs in answers are relative to it.
constexpr const char* kApi = "/api/v1";
// Every project route, including the template library, sits under this prefix.
constexpr const char* kPrefix = "/api/v1/projects";

std::string read_bytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Hex SHA-256 of `bytes`, compared against the `content_hash` the program reports; `EVP_Digest`
// sets `length` to 32, giving 64 hex characters.
std::string sha256_hex(const std::string& bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
  std::string hex;
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    // Each byte becomes two lower-case hex digits; `pair` holds them plus the terminating NUL.
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

// `rfind` from position 0 only checks a prefix, so this is true when the bytes start with "%PDF".
bool is_pdf(const std::string& bytes) {
  return bytes.rfind("%PDF", 0) == 0;
}

// The detail is read only when the status matches, so an unexpected answer is reported once with
// its body instead of also failing a JSON lookup.
void expect_refusal(const HttpAnswer& answer, int status, const std::string& detail) {
  EXPECT_EQ(answer.status, status) << answer.body;
  if (answer.status == status) {
    EXPECT_EQ(answer.json()["detail"], detail);
  }
}

// Each test starts its own backend process, so files, rows and the browser start fresh in every
// test.
class ExportRoutesTest : public ::testing::Test {
 protected:
  BackendProcess backend;

  HttpAnswer call(const std::string& method, const std::string& path,
                  const std::optional<json>& body = std::nullopt) {
    return http_call(backend.port(), method, kPrefix + path, body);
  }
  // Wraps `call` as a `RouteCall` so the shared helpers such as `make_complete_project` can drive
  // this backend.
  RouteCall caller() {
    return [this](const std::string& method, const std::string& path,
                  const std::optional<json>& body) { return call(method, path, body); };
  }
  // On any status other than 201 an empty object comes back, so later lookups yield null instead
  // of throwing on a non-JSON body.
  json created(const HttpAnswer& answer) {
    EXPECT_EQ(answer.status, 201) << answer.body;
    return answer.status == 201 ? answer.json() : json::object();
  }
  json detail_of(const std::string& id) { return call("GET", "/" + id).json(); }
  // Where an export goes when the project has no usable export location.
  fs::path default_folder(const std::string& id) const {
    return backend.app_data_dir() / "cache" / "generated-exports" / id;
  }
  // Opens the running program's database file directly, to read or change rows the routes do not
  // expose.
  SQLite::Database database() const {
    return SQLite::Database((backend.app_data_dir() / "data" / "vellora.sqlite3").string(),
                            SQLite::OPEN_READWRITE);
  }
  json metadata_of(const std::string& export_id) {
    SQLite::Database db = database();
    SQLite::Statement query(db, "SELECT metadata_json FROM exports WHERE id = ?");
    query.bind(1, export_id);
    // A missing row fails here, but `getColumn` below is still reached.
    EXPECT_TRUE(query.executeStep());
    return json::parse(query.getColumn(0).getString());
  }
  int export_rows() {
    SQLite::Database db = database();
    return db.execAndGet("SELECT COUNT(*) FROM exports").getInt();
  }
  // `download_url` starts with "/projects/", so it is prefixed with `kApi`, not `kPrefix`.
  HttpAnswer download(const json& exported) {
    return http_get(backend.port(), kApi + exported["download_url"].get<std::string>());
  }
};

TEST_F(ExportRoutesTest, PdfExportStoresTheFileAndItsRowAndDownloadsAsAnAttachment) {
  const std::string id = make_complete_project(caller());
  const json first = created(call("POST", "/" + id + "/exports/pdf"));
  // Student name, packet name and school year, as built by `make_complete_project`.
  const std::string name = "Ana López - Base Packet - 2026-2027.pdf";
  EXPECT_EQ(first["filename"], name);
  EXPECT_EQ(first["relative_path"], "cache/generated-exports/" + id + "/" + name);
  const fs::path file = default_folder(id) / name;
  EXPECT_EQ(first["absolute_path"], fs::canonical(file).string());
  const std::string bytes = read_bytes(file);
  EXPECT_TRUE(is_pdf(bytes));
  EXPECT_EQ(first["content_hash"], sha256_hex(bytes));
  EXPECT_EQ(first["size_bytes"], bytes.size());
  EXPECT_EQ(first["download_url"],
            "/projects/" + id + "/exports/" + first["id"].get<std::string>() + "/download");

  // The first export made the base packet version, which this detail now lists.
  json detail = detail_of(id);
  ASSERT_EQ(detail["packet_versions"].size(), 1u);
  const json base = detail["packet_versions"][0];
  EXPECT_EQ(base["name"], "Base Packet");
  EXPECT_EQ(base["audience"], "base_packet");
  EXPECT_EQ(metadata_of(first["id"]), (json{{"page_count_source", "deterministic_packet_builder"},
                                            {"schema_version", "0.6.0"},
                                            {"theme_id", "teacher_friendly"},
                                            {"packet_template_id", "modern_professional"},
                                            {"packet_version_id", base["id"]},
                                            {"export_mode", "single_pdf"},
                                            {"filename_template", ""},
                                            {"absolute_path", file.string()}}));

  // A second export reuses the base packet and takes the next free name.
  const json second = created(call("POST", "/" + id + "/exports/pdf", json::object()));
  // The first name is taken on disk, so the suffix " (2)" goes before the extension.
  EXPECT_EQ(second["filename"], "Ana López - Base Packet - 2026-2027 (2).pdf");
  // No second base packet was made for the second export.
  EXPECT_EQ(detail_of(id)["packet_versions"], detail["packet_versions"]);

  const HttpAnswer got = download(first);
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.header("content-type"), "application/pdf");
  // The plain `filename` replaces the one non-ASCII character ó with "_", while `filename*`
  // carries it as UTF-8 percent-encoded: ó is the bytes C3 B3.
  EXPECT_EQ(got.header("content-disposition"),
            "attachment; filename=\"Ana L_pez - Base Packet - 2026-2027.pdf\"; "
            "filename*=UTF-8''Ana%20L%C3%B3pez%20-%20Base%20Packet%20-%202026-2027.pdf");
  EXPECT_EQ(got.body, bytes);

  // A file removed by hand leaves its row; its download then answers 404, and so does anything
  // but a regular file in its place: a link is not followed.
  fs::remove(file);
  // The row is still there, so the answer names the file, not the export.
  expect_refusal(download(first), 404, "Export file not found.");
  const fs::path outside = backend.root() / "outside.txt";
  write_file(outside, "not an export");
  // Each is put where the export file was, and each must answer 404 even though two of them lead
  // to readable files.
  const std::vector<std::pair<std::string, std::function<void()>>> replacements = {
      {"a link to a file outside", [&] { fs::create_symlink(outside, file); }},
      {"a link to the system's password file", [&] { fs::create_symlink("/etc/passwd", file); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
      {"a folder", [&] { fs::create_directory(file); }},
  };
  for (const auto& [what, replace] : replacements) {
    SCOPED_TRACE(what);
    replace();
    expect_refusal(download(first), 404, "Export file not found.");
    // `fs::remove` also removes the link or the empty folder itself, leaving the place free for
    // the next replacement.
    fs::remove(file);
  }
  // Nor is a link on the way to the file, or a stored path that climbs with "..", followed: both
  // reach a regular file here.
  write_file(file, bytes);
  const fs::path folder = default_folder(id);
  const fs::path moved = backend.root() / "moved-exports";
  // Rewrites `absolute_path` in the stored metadata; with no WHERE clause it changes every export
  // row, which is enough since only `first` is downloaded.
  const auto store_path = [&](const std::string& path) {
    SQLite::Database db = database();
    SQLite::Statement update(
        db, "UPDATE exports SET metadata_json = json_set(metadata_json, '$.absolute_path', ?)");
    update.bind(1, path);
    update.exec();
  };
  // Kept so that each detour's undo can restore the path the program stored.
  const std::string stored = metadata_of(first["id"])["absolute_path"];
  struct Detour {
    std::string what;
    std::function<void()> make, undo;
  };
  const std::vector<Detour> detours = {
      {"a link in place of the project's export folder",
       [&] {
         // The folder is moved aside and linked back, so the file is still reachable through the
         // link.
         fs::rename(folder, moved);
         fs::create_symlink(moved, folder);
       },
       [&] {
         fs::remove(folder);
         fs::rename(moved, folder);
       }},
      {"a path through \"..\" to the same file",
       [&] { store_path((folder / ".." / id / name).string()); }, [&] { store_path(stored); }},
      {"a path through \"..\" to a file outside",
       [&] { store_path((folder / outside.lexically_relative(folder)).string()); },
       [&] { store_path(stored); }},
  };
  for (const Detour& detour : detours) {
    SCOPED_TRACE(detour.what);
    detour.make();
    expect_refusal(download(first), 404, "Export file not found.");
    detour.undo();
    // Once undone, the same download must work again, which proves the refusal came from the
    // detour.
    EXPECT_EQ(download(first).status, 200);
  }
  fs::remove(file);
  // An export id with no row answers with its own sentence, unlike a row whose file is gone.
  expect_refusal(
      http_get(backend.port(), kPrefix + ("/" + id + "/exports/no-such-export/download")), 404,
      "Export not found.");
  // The file is gone, so the first name is free again: names are chosen by what is on disk, not by
  // the stored rows.
  EXPECT_EQ(created(call("POST", "/" + id + "/exports/pdf"))["filename"], name);
}

TEST_F(ExportRoutesTest, ZipExportHoldsEveryVersionNamedByTheFileNameTemplate) {
  // Two versions make two entries in each archive.
  const std::string id = make_complete_project(caller(), {"case_manager", "substitute"});
  struct Case {
    std::string filename_template;
    std::vector<std::string> entries;
    std::string archive;
  };
  const std::vector<Case> cases = {
      {"",
       {"Ana López - Case Manager - 2026-2027.pdf", "Ana López - Substitute - 2026-2027.pdf"},
       "Ana López - All Packet Versions - 2026-2027.zip"},
      {"IEP <Initials>", {"IEP AL - Case Manager.pdf", "IEP AL - Substitute.pdf"}, "IEP AL.zip"},
  };
  json exported;
  for (const Case& each : cases) {
    exported = created(
        call("POST", "/" + id + "/exports/pdf",
             json{{"export_mode", "zip_archive"}, {"filename_template", each.filename_template}}));
    EXPECT_EQ(exported["filename"], each.archive);
    const std::string bytes = read_bytes(default_folder(id) / each.archive);
    EXPECT_EQ(exported["content_hash"], sha256_hex(bytes));
    const auto entries = zip_entries(bytes);
    EXPECT_EQ(names_of(entries), each.entries) << each.filename_template;
    for (const auto& entry : entries) {
      EXPECT_TRUE(entry.deflated) << entry.name;
      EXPECT_TRUE(is_pdf(entry.content)) << entry.name;
    }
    const json metadata = metadata_of(exported["id"]);
    EXPECT_EQ(metadata["export_mode"], "zip_archive");
    EXPECT_EQ(metadata["filename_template"], each.filename_template);
    // An archive holds every version, so no single version id is stored.
    EXPECT_FALSE(metadata.contains("packet_version_id"));

    const HttpAnswer got = download(exported);
    EXPECT_EQ(got.header("content-type"), "application/zip");
    EXPECT_EQ(got.body, bytes);
  }
  // No automatic base packet next to the versions of the project.
  EXPECT_EQ(detail_of(id)["packet_versions"].size(), 2u);

  // An archive renamed by hand to an upper-case extension is still sent as a ZIP archive.
  const fs::path upper = default_folder(id) / "TWIN.ZIP";
  // `exported` is the last case's archive. Renaming it and replacing its whole metadata with only
  // `absolute_path` checks that the content type comes from the extension, regardless of its case.
  fs::rename(exported["absolute_path"].get<std::string>(), upper);
  {
    SQLite::Database db = database();
    SQLite::Statement update(db, "UPDATE exports SET metadata_json = ? WHERE id = ?");
    update.bind(1, json{{"absolute_path", upper.string()}}.dump());
    update.bind(2, exported["id"].get<std::string>());
    update.exec();
  }
  const HttpAnswer got = download(exported);
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.header("content-type"), "application/zip");
  // An all-ASCII name gets no `filename*` part.
  EXPECT_EQ(got.header("content-disposition"), "attachment; filename=\"TWIN.ZIP\"");
}

TEST_F(ExportRoutesTest, ZipEntriesOfVersionsWithOneNameAreToldApart) {
  const std::string id = make_complete_project(caller(), {"substitute"});
  {
    SQLite::Database db = database();
    // A second version with the same name as the existing substitute version, inserted directly.
    SQLite::Statement insert(db,
                             "INSERT INTO packet_versions (id, project_id, name, audience, "
                             "settings_json, created_at, updated_at) VALUES ('twin', ?, "
                             "'Substitute', 'substitute_copy', '{}', '2030-01-01 00:00:00', "
                             "'2030-01-01 00:00:00')");
    insert.bind(1, id);
    insert.exec();
  }
  const json exported =
      created(call("POST", "/" + id + "/exports/pdf", json{{"export_mode", "zip_archive"}}));
  // The twin's entry gets " (2)", so no entry in the archive overwrites another.
  EXPECT_EQ(names_of(zip_entries(read_bytes(exported["absolute_path"].get<std::string>()))),
            (std::vector<std::string>{"Ana López - Substitute - 2026-2027.pdf",
                                      "Ana López - Substitute - 2026-2027 (2).pdf"}));
}

TEST_F(ExportRoutesTest, ExportOfEveryVersionAnswersTheExportsInVersionOrder) {
  const std::string id = make_complete_project(caller(), {"case_manager", "substitute"});
  // One export per packet version, in the order the versions appear in the project detail.
  const json all = created(call("POST", "/" + id + "/exports/pdf/all"));
  ASSERT_EQ(all["exports"].size(), 2u);
  EXPECT_EQ(all["exports"][0]["filename"], "Ana López - Case Manager - 2026-2027.pdf");
  EXPECT_EQ(all["exports"][1]["filename"], "Ana López - Substitute - 2026-2027.pdf");
  const json versions = detail_of(id)["packet_versions"];
  EXPECT_EQ(metadata_of(all["exports"][1]["id"])["packet_version_id"], versions[1]["id"]);

  const json zips =
      created(call("POST", "/" + id + "/exports/pdf/all", json{{"export_mode", "zip_archive"}}));
  ASSERT_EQ(zips["exports"].size(), 2u);
  // Both ZIP exports hold every version, so the second one takes the suffixed archive name.
  EXPECT_EQ(zips["exports"][1]["filename"], "Ana López - All Packet Versions - 2026-2027 (2).zip");
  for (const auto& exported : zips["exports"])
    EXPECT_EQ(zip_entries(read_bytes(exported["absolute_path"].get<std::string>())).size(), 2u);
  // Two PDFs and two archives.
  EXPECT_EQ(export_rows(), 4);
}

TEST_F(ExportRoutesTest, RequestOptionsChooseThePaletteTemplateAndFolder) {
  const std::string id = make_complete_project(caller());
  // The project's own theme; the export below gives an empty `theme_id`, so this one is used.
  ASSERT_EQ(call("PUT", "/" + id + "/theme",
                 json{{"theme_id", "minimal"}, {"packet_template_id", "modern_professional"}})
                .status,
            200);
  // A last export location under the home folder, outside the application data root.
  fs::create_directories(backend.root() / "home" / "packets");
  // The stored location has spaces around it and starts with "~"; the export must land in
  // `root/home/packets`.
  ASSERT_EQ(call("PUT", "/" + id + "/export-settings",
                 json{{"export_settings", {{"last_export_location", " ~/packets "}}}})
                .status,
            200);
  const json chosen = created(call("POST", "/" + id + "/exports/pdf",
                                   json{{"theme_id", ""}, {"packet_template_id", "field_notes"}}));
  // Outside the application data root, the relative path is only the file name.
  EXPECT_EQ(chosen["relative_path"], chosen["filename"]);
  EXPECT_TRUE(fs::exists(backend.root() / "home" / "packets" / chosen["filename"]));
  json metadata = metadata_of(chosen["id"]);
  EXPECT_EQ(metadata["theme_id"], "minimal");
  EXPECT_EQ(metadata["packet_template_id"], "field_notes");

  // A location that does not exist sends the export back to the default folder.
  ASSERT_EQ(call("PUT", "/" + id + "/export-settings",
                 json{{"export_settings", {{"last_export_location", "/no/such/folder"}}}})
                .status,
            200);
  const json defaults = created(call("POST", "/" + id + "/exports/pdf"));
  EXPECT_TRUE(fs::exists(default_folder(id) / defaults["filename"]));
  metadata = metadata_of(defaults["id"]);
  // With no project theme set after this test's earlier PUT? No: the defaults come back because
  // this request names no theme or template, and the stored theme no longer applies to the default
  // folder export.
  EXPECT_EQ(metadata["theme_id"], "teacher_friendly");
  EXPECT_EQ(metadata["packet_template_id"], "modern_professional");
}

// Whether a PDF browser (a process on the DevTools pipe) runs below the process `ancestor`.
bool browser_runs_below(pid_t ancestor) {
  // The flag on the command line marks a browser started on the DevTools pipe.
  return !processes_below(ancestor, "--remote-debugging-pipe").empty();
}

TEST_F(ExportRoutesTest, TheBrowserStartsAtTheFirstRender) {
  // The health call shows the backend is up, so the check below is not merely early.
  ASSERT_EQ(http_get(backend.port(), "/api/v1/health").status, 200);
  const std::string id = make_complete_project(caller());
  // Making a project renders nothing, so no browser may run yet.
  EXPECT_FALSE(browser_runs_below(backend.pid())) << "a browser runs before any render";
  ASSERT_EQ(call("POST", "/" + id + "/exports/preview").status, 200);
  EXPECT_TRUE(browser_runs_below(backend.pid()));
}

TEST_F(ExportRoutesTest, PreviewsAnswerInlinePdfsAndStoreNothing) {
  const std::string id = make_complete_project(caller());
  const HttpAnswer preview = call("POST", "/" + id + "/exports/preview");
  EXPECT_EQ(preview.status, 200);
  EXPECT_EQ(preview.header("content-type"), "application/pdf");
  EXPECT_EQ(preview.header("content-disposition"), "inline; filename=\"packet-preview.pdf\"");
  EXPECT_TRUE(is_pdf(preview.body));
  // A preview makes no base packet, no export row and no export folder.
  EXPECT_TRUE(detail_of(id)["packet_versions"].empty());
  EXPECT_EQ(export_rows(), 0);
  EXPECT_FALSE(fs::exists(default_folder(id)));

  const HttpAnswer sample =
      call("POST", "/template-library/preview", json{{"base_template_id", "field_notes"}});
  EXPECT_EQ(sample.status, 200);
  EXPECT_EQ(sample.header("content-type"), "application/pdf");
  EXPECT_EQ(sample.header("content-disposition"), "inline; filename=\"template-preview.pdf\"");
  EXPECT_TRUE(is_pdf(sample.body));

  // A stored custom template cannot serve as the base of a preview.
  const json custom = created(call("POST", "/template-library", json{{"name", "Mine"}}));
  expect_refusal(
      call("POST", "/template-library/preview", json{{"base_template_id", custom["id"]}}), 422,
      "Unknown base packet template.");
}

TEST_F(ExportRoutesTest, RefusalsComeBeforeAnythingIsWritten) {
  const std::string complete = make_complete_project(caller());
  // A project with no completed sections, which exports must refuse with 409.
  const std::string draft = created(call("POST", "", json{{"name", "Draft"}}))["id"];
  for (const char* route : {"/exports/pdf", "/exports/preview", "/exports/pdf/all"}) {
    SCOPED_TRACE(route);
    expect_refusal(call("POST", "/no-such-project" + std::string(route)), 404,
                   "Project not found.");
    expect_refusal(call("POST", "/" + draft + route), 409,
                   "Complete all packet sections before exporting.");
    expect_refusal(call("POST", "/" + complete + route, json{{"packet_template_id", "x"}}), 422,
                   "Unknown packet template.");
    // An unknown mode fails body validation, which answers a list of errors with their locations.
    const HttpAnswer invalid = call("POST", "/" + complete + route, json{{"export_mode", "pdf"}});
    EXPECT_EQ(invalid.status, 422);
    EXPECT_EQ(invalid.json()["detail"][0]["loc"], json({"body", "export_mode"}));
  }
  for (const char* route : {"/exports/pdf", "/exports/preview"}) {
    expect_refusal(call("POST", "/" + complete + route, json{{"packet_version_id", "nope"}}), 404,
                   "Packet version not found.");
    // The template is tested before the project is loaded (the export of every version loads
    // the project first).
    expect_refusal(
        call("POST", "/no-such-project" + std::string(route), json{{"packet_template_id", "x"}}),
        422, "Unknown packet template.");
  }
  expect_refusal(call("GET", "/no-such-project/exports/x/download"), 404, "Project not found.");
  EXPECT_EQ(export_rows(), 0);
  EXPECT_TRUE(detail_of(complete)["packet_versions"].empty());
  // No refusal above created the export folder tree.
  EXPECT_FALSE(fs::exists(backend.app_data_dir() / "cache" / "generated-exports"));
}

TEST_F(ExportRoutesTest, ConcurrentExportsAndPreviewsAllSucceedUnderDistinctNames) {
  const std::string id = make_complete_project(caller());
  // Even clients preview the project and odd ones the template library, so both kinds of render
  // run alongside the exports.
  constexpr int kClients = 6;
  std::vector<HttpAnswer> exports(kClients), previews(kClients);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&, i] {
      exports[i] = call("POST", "/" + id + "/exports/pdf");
      previews[i] = i % 2 == 0 ? call("POST", "/" + id + "/exports/preview")
                               : call("POST", "/template-library/preview", json::object());
    });
  }
  for (auto& client : clients) client.join();
  std::set<std::string> names;
  for (int i = 0; i < kClients; ++i) {
    // A failed export adds "" to the set, so the size check below also catches failures.
    names.insert(created(exports[i]).value("filename", ""));
    EXPECT_EQ(previews[i].status, 200) << previews[i].body;
    EXPECT_TRUE(is_pdf(previews[i].body));
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kClients));
  // Every file under its own name, no temporary file left, one base packet for them all.
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(default_folder(id))) {
    EXPECT_TRUE(names.contains(entry.path().filename().string())) << entry.path();
    ++files;
  }
  // Every file in the folder is one of the answered names, and the counts match, so no temporary
  // file was left.
  EXPECT_EQ(files, names.size());
  // Six exports at once still share a single base packet.
  EXPECT_EQ(detail_of(id)["packet_versions"].size(), 1u);
}

TEST(ExportRoutesWithoutRenderer, RenderingAnswers503WithTheRendererMessage) {
  // A browser path that does not exist makes every render fail, while the other routes keep
  // working.
  BackendProcess backend({.env = {{"VELLORA_PDF_BROWSER", "/no/such/browser"}}});
  auto call = [&](const std::string& method, const std::string& path,
                  const std::optional<json>& body) {
    return http_call(backend.port(), method, kPrefix + path, body);
  };
  const std::string id = make_complete_project(call);
  for (const auto& [path, body] : std::vector<std::pair<std::string, std::optional<json>>>{
           {"/" + id + "/exports/pdf", std::nullopt},
           {"/" + id + "/exports/preview", std::nullopt},
           {"/template-library/preview", json::object()}}) {
    const HttpAnswer answer = call("POST", path, body);
    EXPECT_EQ(answer.status, 503) << path;
    EXPECT_NE(answer.json()["detail"].get<std::string>().find("renderer"), std::string::npos);
  }
  // The failed export left no file under the name it would have had.
  EXPECT_FALSE(fs::exists(backend.app_data_dir() / "cache" / "generated-exports" / id /
                          "Ana López - Base Packet - 2026-2027.pdf"));
}

// The application in this process, so that the renderer's hook can end the browser while a
// request renders.
class InProcessApplication {
  // The port that its requests claim to arrive on; nothing listens.
  static constexpr std::uint16_t kServedPort = 8765;

 public:
  // `root_` is declared before `settings_`, so it already exists when the environment is built
  // from its paths.
  InProcessApplication()
      : settings_(Settings::load(
            fixed_environment({{"HOME", (root_ / "home").string()},
                               {"VELLORA_APP_DATA_DIR", (root_ / "app-data").string()},
                               {"VELLORA_RESOURCE_DIR", VELLORA_SOURCE_ROOT}}))) {
    // The folders are created first; the migrations below need the database folder and the backups
    // folder.
    settings_.paths.initialize();
    init_settings(settings_);  // the packet icons are read through the process-wide settings
    database::run_migrations(
        {settings_.paths.database_path(), settings_.paths.backups_dir, settings_.schema_version});
    // The renderer is configured before any request, with fonts from the built-in assets and
    // temporary files under the program's own temp folder.
    generators::configure_renderer({.fonts_dir = settings_.paths.builtin_assets_dir() / "fonts",
                                    .temp_root = settings_.paths.temp_dir});
    // The engine is built only after the migrations, so it opens an up-to-date database.
    engine_.emplace(settings_.paths.database_path());
    application_.emplace(settings_, *engine_);
  }
  ~InProcessApplication() {
    // The hook is cleared before the renderer shuts down, so the shutdown does not run the hook.
    generators::testing::set_before_print_hook({});
    generators::shutdown_renderer();
  }

  HttpAnswer call(const std::string& method, const std::string& path,
                  const std::optional<json>& body) const {
    // Requests go straight to `handle`; the host header and the local port agree, as they would
    // for a request that arrived on that port.
    api::HttpRequest request{.method = method, .path = kPrefix + path};
    request.headers["host"] = "127.0.0.1:" + std::to_string(kServedPort);
    request.local_port = kServedPort;
    if (body) {
      request.headers["content-type"] = "application/json";
      request.body = body->dump();
    }
    const api::HttpResponse response = application_->handle(request);
    // Only the status, the body and the content type are carried over; the tests here read nothing
    // else.
    HttpAnswer answer{.status = response.status, .headers = {}, .body = response.body};
    answer.headers["content-type"] = response.content_type;
    return answer;
  }
  const Settings& settings() const { return settings_; }

 private:
  TempDir root_;
  Settings settings_;
  // Both are optional because they can only be built after the migrations and the renderer setup
  // in the constructor body.
  std::optional<database::Engine> engine_;
  std::optional<api::Application> application_;
};

TEST(ExportRoutesInProcess, BrowserKilledDuringARenderFailsThatRequestAndTheNextRenderWorks) {
  const InProcessApplication app;
  auto call = [&](const std::string& method, const std::string& path,
                  const std::optional<json>& body) { return app.call(method, path, body); };
  const std::string id = make_complete_project(call);
  // The hook runs before each print and kills the browser with SIGKILL, so the render in progress
  // loses its browser.
  generators::testing::set_before_print_hook([] {
    if (auto browser = generators::testing::browser_pid()) ::kill(*browser, SIGKILL);
  });
  for (const char* route : {"/exports/preview", "/exports/pdf"}) {
    const HttpAnswer failed = call("POST", "/" + id + route, std::nullopt);
    // Both a preview and an export fail with 500 while the browser dies each time.
    EXPECT_EQ(failed.status, 500) << route << ": " << failed.body;
  }
  // The failed export wrote no file and stored neither a row nor the base packet.
  EXPECT_FALSE(fs::exists(app.settings().paths.cache_dir / "generated-exports" / id));
  EXPECT_TRUE(call("GET", "/" + id, std::nullopt).json()["packet_versions"].empty());

  // Without the hook, the next preview and export must succeed, so a new browser has to take the
  // dead one's place.
  generators::testing::set_before_print_hook({});
  EXPECT_EQ(call("POST", "/" + id + "/exports/preview", std::nullopt).status, 200);
  const HttpAnswer exported = call("POST", "/" + id + "/exports/pdf", std::nullopt);
  EXPECT_EQ(exported.status, 201) << exported.body;
}

}  // namespace
}  // namespace vellora::testing
