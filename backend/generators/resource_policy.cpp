/*
 * Decides which URLs a rendered page may load. A data: URL is always allowed, and a file URL only
 * when its resolved path is one of the allowed files (the page itself included) or lies within an
 * allowed folder. Anything else is refused.
 */
#include "generators/resource_policy.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <system_error>

#include "generators/file_url.h"

namespace vellora::generators {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDataScheme = "data:";

std::optional<fs::path> resolved(const fs::path& path) {
  std::error_code error;
  // Made absolute, then canonical as far as the path exists, so that ".." and links in the
  // existing part are resolved before any comparison; a path that cannot be resolved is dropped
  // from the lists or refused.
  fs::path result = fs::weakly_canonical(fs::absolute(path, error), error);
  if (error) return std::nullopt;
  return result;
}

bool is_within(const fs::path& folder, const fs::path& path) {
  // Within when every component of the folder matches the start of the path: "/a/b" holds "/a/b/c"
  // and "/a/b" itself, but not "/a/bc".
  const auto [folder_end, path_it] =
      std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  // A trailing separator leaves an empty last component on the folder.
  return folder_end == folder.end() ||
         (std::next(folder_end) == folder.end() && folder_end->empty());
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

ResourcePolicy::ResourcePolicy(const fs::path& page_file, const std::vector<fs::path>& allowed)
    : ResourcePolicy(allowed) {
  if (auto page = resolved(page_file)) files_.push_back(*page);
}

ResourcePolicy::ResourcePolicy(const std::vector<fs::path>& allowed) {
  for (const fs::path& entry : allowed) {
    const std::optional<fs::path> path = resolved(entry);
    if (!path) continue;
    std::error_code error;
    // An entry that is not a folder, or whose kind cannot be read, counts as one file matched
    // exactly.
    if (fs::is_directory(*path, error)) {
      folders_.push_back(*path);
    } else {
      files_.push_back(*path);
    }
  }
}

bool ResourcePolicy::allows(std::string_view url) const {
  if (starts_with_ignoring_case(url, kDataScheme)) return true;
  const std::optional<fs::path> named = path_from_file_url(url);
  if (!named) return false;
  const std::optional<fs::path> path = resolved(*named);
  if (!path) return false;
  return std::find(files_.begin(), files_.end(), *path) != files_.end() ||
         std::any_of(folders_.begin(), folders_.end(),
                     [&](const fs::path& folder) { return is_within(folder, *path); });
}

}  // namespace vellora::generators
