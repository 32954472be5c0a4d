// What the real program opens of its library files, watched from outside with inotify: once
// read, a request that changes no library file opens none, a hand edit is still seen, and what
// the program writes is answered without reading it back.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/unique_fd.h"
#include "export_test_support.h"
#include "support/backend_process.h"
#include "support/http_client.h"
#include "support/temp_dir.h"

namespace vellora::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kPrefix = "/api/v1/projects";
constexpr std::size_t kEventBufferBytes = 64 * 1024;

// Counts the opens of the watched folders and of the files in them, by any process.
class OpenWatch {
 public:
  explicit OpenWatch(const std::vector<fs::path>& folders)
      : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (!fd_) throw std::system_error(errno, std::generic_category(), "inotify_init1");
    for (const fs::path& folder : folders)
      if (::inotify_add_watch(fd_.get(), folder.c_str(), IN_OPEN) < 0)
        throw std::system_error(errno, std::generic_category(), folder.string());
  }

  // The opens since the last call.
  int opens() const {
    int count = 0;
    std::array<char, kEventBufferBytes> buffer{};
    for (;;) {
      const ssize_t got = ::read(fd_.get(), buffer.data(), buffer.size());
      if (got <= 0) return count;
      for (ssize_t at = 0; at < got;) {
        inotify_event event{};
        std::memcpy(&event, buffer.data() + at, sizeof event);
        if ((event.mask & IN_OPEN) != 0) ++count;
        at += static_cast<ssize_t>(sizeof event + event.len);
      }
    }
  }

 private:
  UniqueFd fd_;
};

class LibraryReadsTest : public ::testing::Test {
 protected:
  HttpAnswer call(const std::string& method, const std::string& path,
                  const std::optional<json>& body = std::nullopt) {
    return http_call(backend.port(), method, kPrefix + path, body);
  }
  bool has_palette(const std::string& name) {
    const json palettes = call("GET", "/themes").json();
    return std::ranges::any_of(palettes,
                               [&](const json& palette) { return palette["name"] == name; });
  }

  BackendProcess backend;
};

TEST_F(LibraryReadsTest, RequestsThatChangeNoLibraryFileOpenNone) {
  const std::string project = make_complete_project(
      [this](const std::string& method, const std::string& path, const std::optional<json>& body) {
        return call(method, path, body);
      });
  const fs::path settings = backend.app_data_dir() / "settings";
  const OpenWatch watch({settings, backend.app_data_dir() / "templates"});

  // A palette written by hand is seen at the next request, which reads its file.
  const json custom = {{"id", "palette_0123456789ab"},
                       {"name", "By hand"},
                       {"description", ""},
                       {"category", "Custom"},
                       {"is_builtin", false}};
  write_file(settings / "themes.json", json{{"deleted_builtin_theme_ids", json::array()},
                                            {"overrides", json::object()},
                                            {"items", {custom}}}
                                           .dump());
  watch.opens();
  EXPECT_TRUE(has_palette("By hand"));
  EXPECT_GT(watch.opens(), 0) << "the watch sees the program's reads";

  const json glance = {
      {"sections",
       json::array({{{"id", "strengths"}, {"title", "Strengths"}, {"content", "Kind"}}})}};
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(call("GET", "").status, 200);
    EXPECT_EQ(call("GET", "/" + project).status, 200);
    EXPECT_EQ(call("PUT", "/" + project + "/at-a-glance", glance).status, 200);
    EXPECT_EQ(call("GET", "/app-settings").status, 200);
    EXPECT_EQ(call("GET", "/packet-templates").status, 200);
  }
  EXPECT_TRUE(has_palette("By hand"));
  EXPECT_EQ(watch.opens(), 0) << "lists, details and step saves open no library file";

  // What the program writes it answers from what it wrote.
  EXPECT_EQ(call("POST", "/themes", json{{"name", "Made here"}}).status, 201);
  watch.opens();
  EXPECT_TRUE(has_palette("Made here"));
  EXPECT_TRUE(has_palette("By hand"));
  EXPECT_EQ(call("GET", "").status, 200);
  EXPECT_EQ(watch.opens(), 0) << "a written file is not read back";
}

}  // namespace
}  // namespace vellora::testing
