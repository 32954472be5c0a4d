// The renderer's file policy against a real folder of files and links: only what lies inside an
// allowed folder, once dot segments and links are resolved, may be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "generators/engine/file_url.h"
#include "generators/engine/resource_policy.h"
#include "support/temp_dir.h"

namespace vellora::generators {
namespace {

namespace fs = std::filesystem;

// Concatenates text the given number of times. For example, 4000 copies of "../" make 12,000
// characters.
std::string repeat(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// secret.txt lies beside the allowed folder. Inside that folder are an absolute link and a
// relative link to the secret, a link to a logo inside, a link back to the root, and two links
// that point at each other.
TEST(ResourcePolicy, ResolvesDotSegmentsAndLinksBeforeItDecides) {
  testing::TempDir root;
  const fs::path allowed = root / "allowed";
  fs::create_directories(allowed / "logos");
  testing::write_file(allowed / "logos" / "a.png", "x");
  testing::write_file(root / "secret.txt", "x");
  fs::create_symlink(root / "secret.txt", allowed / "to-secret");
  fs::create_symlink("../secret.txt", allowed / "relative-to-secret");
  fs::create_symlink("logos/a.png", allowed / "to-logo");
  fs::create_symlink(root.path(), allowed / "to-root");
  fs::create_symlink("loop-b", allowed / "loop-a");
  fs::create_symlink("loop-a", allowed / "loop-b");
  // The page itself lies in root, outside the allowed folder. The cases show that its own file URL
  // is still allowed.
  const ResourcePolicy policy(root / "page.html", {allowed});
  const std::string base = "file://" + allowed.string();

  struct Case {
    std::string url;
    bool allowed;
  };
  // A URL is judged by where it resolves, not by how it is written. to-root/allowed/... returns
  // inside and passes, and a path inside that does not exist yet also passes. to-root/secret.txt,
  // climbs past the root through missing folders or 4000 "../" segments, and the link loop are
  // refused. data: URLs pass, and https URLs are refused.
  const std::vector<Case> cases = {
      {base + "/logos/a.png", true},
      {base + "/logos/../logos/./a.png", true},
      {base + "/to-logo", true},
      {base + "/to-root/allowed/logos/a.png", true},
      {base + "/not-yet/../logos/a.png", true},
      {base + "/missing/file.png", true},  // inside, though nothing is there
      {base + "/../secret.txt", false},
      {base + "/to-secret", false},
      {base + "/relative-to-secret", false},
      {base + "/to-root/secret.txt", false},
      {base + "/missing/../../secret.txt", false},
      {base + "/loop-a", false},
      {base + "/" + repeat("../", 4000) + "etc/passwd", false},
      {base + "/" + repeat("logos/../", 2000) + "logos/a.png", true},
      {"file://" + (root / "page.html").string(), true},
      {"data:image/png;base64,AAAA", true},
      {"https://example.invalid/a.png", false},
  };
  for (const Case& c : cases) {
    // Failure messages show only the first 200 characters, since some URLs here run to thousands.
    EXPECT_EQ(policy.allows(c.url), c.allowed) << c.url.substr(0, 200);
  }
}

}  // namespace
}  // namespace vellora::generators
