// What the real program answers when an export cannot be made for a cause that lies outside it,
// one case for each cause: a link in the temporary folder's place says that a link stands there; a
// disk out of room, before the renderer started or after, in the temporary folder or where the
// exports go, says that the disk is full (a full temporary folder of the browser's own is no cause:
// the PDF comes another way); a browser that cannot start on a disk that still has some room says
// that the renderer is unavailable. Each cause removed, the same request works.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "export_test_support.h"
#include "small_disk_backend.h"
#include "support/backend_process.h"
#include "support/http_client.h"
#include "support/temp_dir.h"

namespace vellora::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kLinkSentence =
    "A symbolic link or another file stands where the program keeps its own folders and files";
constexpr const char* kDiskFullSentence =
    "The export could not be finished because the disk is full. Free some disk space and retry "
    "the export.";
constexpr const char* kUnavailableSentence =
    "The PDF renderer is present but its native rendering libraries are unavailable. The browser "
    "engine it renders with (Chromium headless shell) must be installed before the export is "
    "retried.";

HttpAnswer template_preview(BackendOnDisk& run) {
  return run.call("POST", "/template-library/preview", json{{"base_template_id", "field_notes"}});
}

// What most cases send: the preview, and the preview again once the small disk is emptied.
HttpAnswer preview(BackendOnDisk& run, const fs::path&) {
  return template_preview(run);
}
HttpAnswer preview_once_emptied(BackendOnDisk& run, const fs::path&) {
  run.empty_small_disk();
  return template_preview(run);
}

// Replaces `folder` by a link to `target` (a folder outside the data folder), or undoes that.
void plant_link(const fs::path& folder, const fs::path& target) {
  fs::create_directories(folder);
  fs::rename(folder, folder.string() + ".aside");
  fs::create_directory_symlink(target, folder);
}
void remove_link(const fs::path& folder) {
  fs::remove(folder);
  fs::rename(folder.string() + ".aside", folder);
}

struct Case {
  std::string cause;
  bool needs_mounts = false;
  std::optional<BackendOnDisk::SmallDisk> disk{};
  std::optional<std::string> browser{};
  // Arranges the cause (the run is up; before_start ran before it started), sends the request
  // that meets it, and the request again once the cause is gone.
  std::function<void(const fs::path& data, const fs::path& outside)> before_start =
      [](const fs::path&, const fs::path&) {};
  std::function<HttpAnswer(BackendOnDisk&, const fs::path& outside)> refused{};
  std::function<HttpAnswer(BackendOnDisk&, const fs::path& outside)> again{};
  int status = 0;
  std::string detail{};  // the whole sentence, or its start for a link
};

TEST(ExportFailureSentences, EachCauseSaysWhatIsWrong) {
  const std::vector<Case> cases = {
      {.cause = "a link in the temporary folder's place",
       .before_start = [](const fs::path& data,
                          const fs::path& outside) { plant_link(data / "temp", outside); },
       .refused = preview,
       .again =
           [](BackendOnDisk& run, const fs::path&) {
             remove_link(run.data() / "temp");
             return template_preview(run);
           },
       .status = 500,
       .detail = kLinkSentence},
      {.cause = "a temporary folder full before the renderer starts",
       .needs_mounts = true,
       .disk = BackendOnDisk::SmallDisk{"temp", "64m", true},
       .refused = preview,
       .again = preview_once_emptied,
       .status = 503,
       .detail = kDiskFullSentence},
      {.cause = "a temporary folder that fills after the renderer started",
       .needs_mounts = true,
       .disk = BackendOnDisk::SmallDisk{"temp", "64m"},
       .refused =
           [](BackendOnDisk& run, const fs::path&) {
             EXPECT_EQ(template_preview(run).status, 200);
             run.fill_small_disk();
             return template_preview(run);
           },
       .again = preview_once_emptied,
       .status = 503,
       .detail = kDiskFullSentence},
      {.cause = "an export folder that fills after the renderer started",
       .needs_mounts = true,
       .disk = BackendOnDisk::SmallDisk{"cache", "16m"},
       .refused =
           [](BackendOnDisk& run, const fs::path&) {
             const std::string project = run.make_project();
             EXPECT_EQ(run.call("POST", "/" + project + "/exports/pdf").status, 201);
             run.fill_small_disk();
             return run.call("POST", "/" + project + "/exports/pdf");
           },
       .again =
           [](BackendOnDisk& run, const fs::path&) {
             run.empty_small_disk();
             const std::string project = run.call("GET", "").json()[0]["id"];
             return run.call("POST", "/" + project + "/exports/pdf");
           },
       .status = 503,
       .detail = kDiskFullSentence},
      // The browser keeps a streamed PDF in its own temporary folder; the program asks for it
      // inline when that cannot be read.
      {.cause = "a full temporary folder of the browser's own",
       .needs_mounts = true,
       .disk = BackendOnDisk::SmallDisk{"browser-temp", "8m", true, true},
       .refused = preview,
       .status = 200},
      // Room for the renderer's own files, and a browser that ends at once.
      {.cause = "a browser that cannot start on a disk with 12 MB free",
       .needs_mounts = true,
       .disk = BackendOnDisk::SmallDisk{"temp", "12m"},
       .browser = "/bin/false",
       .refused = preview,
       .status = 503,
       .detail = kUnavailableSentence},
  };
  const bool mounts = has_mount_namespaces();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause);
    if (c.needs_mounts && !mounts) {
      ADD_FAILURE() << "no private mount namespace here for " << c.cause;
      continue;
    }
    TempDir outside;
    write_file(outside / "keep.txt", "outside");
    BackendOnDisk run([&](const fs::path& data) { c.before_start(data, outside.path()); }, c.disk,
                      c.browser);

    const HttpAnswer refused = c.refused(run, outside.path());
    EXPECT_EQ(refused.status, c.status) << refused.body;
    if (c.status == 200) {
      EXPECT_TRUE(refused.body.starts_with("%PDF"));
    } else {
      const json answer = json::parse(refused.body, nullptr, false);
      EXPECT_TRUE(answer.is_object() && answer.value("detail", "").starts_with(c.detail))
          << refused.body;
    }
    // Nothing was written through a link.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1);

    if (c.again) {
      const HttpAnswer again = c.again(run, outside.path());
      EXPECT_LT(again.status, 300) << again.body;
    }
  }
}

}  // namespace
}  // namespace vellora::testing
