#include "generators/engine/resource_policy.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <system_error>
#include <utility>

#include "generators/engine/file_url.h"

namespace vellora::generators {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDataScheme = "data:";

// More links than this on one path is a loop, as the system itself counts (ELOOP).
constexpr int kMaxLinksFollowed = 40;

// The path with "..", "." and symbolic links resolved, as the system would resolve it, where it
// exists; the part that does not exist is kept as written, its dot segments applied. One pass over
// the components, each ".." a step back, so the cost grows with the path's length
// (std::filesystem::weakly_canonical checks every prefix again and grows with its square).
std::optional<fs::path> resolved(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error) return std::nullopt;
  // Components still to walk, the next one last.
  std::vector<fs::path> pending;
  for (const fs::path& part : absolute.relative_path()) pending.push_back(part);
  std::reverse(pending.begin(), pending.end());
  const fs::path root = absolute.root_path();
  std::vector<fs::path> walked;
  std::size_t missing = 0;  // walked components at the end that do not exist
  int links = 0;
  const auto joined = [&] {
    fs::path result = root;
    for (const fs::path& part : walked) result /= part;
    return result;
  };
  while (!pending.empty()) {
    fs::path part = std::move(pending.back());
    pending.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!walked.empty()) walked.pop_back();
      if (missing > 0) --missing;
      continue;
    }
    walked.push_back(std::move(part));
    if (missing > 0) {
      ++missing;
      continue;
    }
    const fs::path here = joined();
    const fs::file_status status = fs::symlink_status(here, error);
    if (status.type() == fs::file_type::not_found) {
      missing = 1;
      continue;
    }
    if (error) return std::nullopt;
    if (status.type() != fs::file_type::symlink) continue;
    if (++links > kMaxLinksFollowed) return std::nullopt;
    const fs::path target = fs::read_symlink(here, error);
    if (error) return std::nullopt;
    walked.pop_back();
    if (target.is_absolute()) walked.clear();
    const fs::path relative = target.relative_path();
    std::vector<fs::path> parts(relative.begin(), relative.end());
    pending.insert(pending.end(), parts.rbegin(), parts.rend());
  }
  return joined();
}

bool is_within(const fs::path& folder, const fs::path& path) {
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
