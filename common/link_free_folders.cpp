/*
 * Walks paths below a process-wide list of link-free roots one name at a time with O_NOFOLLOW; the
 * roots and the descriptors held open for some of them are guarded by one mutex. open_folder picks
 * the longest root holding a path, starts from its held descriptor or its path, and opens or
 * creates each folder below. open_file and open_below add the last name, and a link met on the way
 * becomes LinkRefused.
 */
#include "common/link_free_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

namespace vellora {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kFolderMode = 0755;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// An open root folder and its normalized path; the descriptor stays open until a later hold of the
// same path replaces it.
struct HeldRoot {
  fs::path path;
  UniqueFd folder;
};

struct Roots {
  std::mutex mutex;
  std::vector<fs::path> folders;
  std::vector<HeldRoot> held;
};

Roots& roots() {
  static Roots shared;
  return shared;
}

bool is_step(const fs::path& part) {
  return part.empty() || part == "." || part == "..";
}

// The part of `path` below the longest root that holds it, and that root.
std::optional<std::pair<fs::path, fs::path>> below_root(const fs::path& path) {
  const fs::path normal = path.lexically_normal();
  std::optional<std::pair<fs::path, fs::path>> found;
  std::lock_guard lock(roots().mutex);
  for (const fs::path& root : roots().folders) {
    const fs::path below = normal.lexically_relative(root);
    // An empty or ".."-led result means this root does not hold the path; the root itself yields
    // "." and is kept.
    if (below.empty() || *below.begin() == "..") continue;
    if (!found || root.native().size() > found->first.native().size()) found = {root, below};
  }
  return found;
}

[[noreturn]] void fail_open(const fs::path& path, int error) {
  throw fs::filesystem_error("cannot open", path, std::error_code(error, std::generic_category()));
}

// The link-free root where a walk starts: its held folder opened anew, else the path.
UniqueFd open_root(const fs::path& root, MissingFolders missing) {
  {
    std::lock_guard lock(roots().mutex);
    const auto held = std::ranges::find(roots().held, root, &HeldRoot::path);
    if (held != roots().held.end()) {
      // Opening "." through the held descriptor gives the caller a descriptor of its own to close
      // while the held one stays open; the root's path is not consulted.
      UniqueFd opened(::openat(held->folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (!opened) fail_open(root, errno);
      return opened;
    }
  }
  // Without a held folder the root is taken at its path, created with its parents first when
  // asked.
  if (missing == MissingFolders::kCreate) fs::create_directories(root);
  UniqueFd opened(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened) fail_open(root, errno);
  return opened;
}

EntryKind kind_of(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return EntryKind::kFile;
  if (S_ISDIR(status.st_mode)) return EntryKind::kFolder;
  return EntryKind::kOther;
}

struct ListingCloser {
  void operator()(DIR* listing) const { ::closedir(listing); }
};

// A failed step of a walk below a link-free root.
[[noreturn]] void fail_below_root(const fs::path& path, int error) {
  // With O_NOFOLLOW and O_DIRECTORY on a step, a link or a non-folder in the way fails with ELOOP
  // or ENOTDIR; both are reported as LinkRefused.
  if (error == ELOOP || error == ENOTDIR) throw LinkRefused(path);
  fail_open(path, error);
}

}  // namespace

LinkRefused::LinkRefused(const fs::path& path)
    : std::runtime_error(
          "A symbolic link or another file stands where the program keeps its own "
          "folders and files (" +
          path.string() + "); it is not followed, so nothing was read or written there.") {}

void set_link_free_roots(std::vector<fs::path> folders) {
  for (fs::path& folder : folders) folder = folder.lexically_normal();
  std::lock_guard lock(roots().mutex);
  roots().folders = std::move(folders);
}

void hold_link_free_root(const fs::path& root, UniqueFd folder) {
  const fs::path normal = root.lexically_normal();
  std::lock_guard lock(roots().mutex);
  std::erase_if(roots().held, [&normal](const HeldRoot& held) { return held.path == normal; });
  roots().held.push_back({normal, std::move(folder)});
}

int open_below(int base, const fs::path& relative, int last_flags) {
  const std::vector<fs::path> parts(relative.begin(), relative.end());
  // Nothing is opened for an empty path or one with a step part; the error comes back negated,
  // like a failed step below.
  if (parts.empty() || std::ranges::any_of(parts, is_step)) return -EINVAL;
  UniqueFd at;
  int current = base;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    const bool last = index + 1 == parts.size();
    const int flags = last ? last_flags | O_NOFOLLOW | O_CLOEXEC : kFolderFlags;
    const int next = ::openat(current, parts[index].c_str(), flags);
    if (next < 0) return -errno;
    // Resetting closes the previous intermediate folder; `base` is never owned here, so the caller
    // keeps it open.
    at.reset(next);
    current = next;
  }
  return at.release();
}

UniqueFd open_folder(const fs::path& folder, MissingFolders missing) {
  const auto walk = below_root(folder);
  if (!walk) {
    if (missing == MissingFolders::kCreate) fs::create_directories(folder);
    UniqueFd opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened) fail_open(folder, errno);
    return opened;
  }
  const auto& [root, below] = *walk;
  UniqueFd current = open_root(root, missing);
  fs::path reached = root;
  for (const fs::path& part : below) {
    // A trailing separator leaves an empty part and the root itself yields "."; skipping them
    // makes the root's own descriptor the answer.
    if (part.empty() || part == ".") continue;
    reached /= part;
    int next = ::openat(current.get(), part.c_str(), kFolderFlags);
    if (next < 0 && errno == ENOENT && missing == MissingFolders::kCreate) {
      // Another writer may make it meanwhile: only the open decides.
      if (::mkdirat(current.get(), part.c_str(), kFolderMode) != 0 && errno != EEXIST)
        fail_below_root(reached, errno);
      next = ::openat(current.get(), part.c_str(), kFolderFlags);
    }
    if (next < 0) fail_below_root(reached, errno);
    current.reset(next);
  }
  return current;
}

UniqueFd open_file(const fs::path& file, int flags) {
  if (!below_root(file)) {
    UniqueFd opened(::open(file.c_str(), flags | O_CLOEXEC));
    if (!opened) fail_open(file, errno);
    return opened;
  }
  // Only the last name gets the caller's flags, so a link standing as the file itself fails with
  // ELOOP.
  const UniqueFd folder = open_folder(file.parent_path());
  const int opened = open_below(folder.get(), file.filename(), flags);
  if (opened < 0) fail_below_root(file, -opened);
  return UniqueFd(opened);
}

bool is_link_free_regular_file(const fs::path& file) noexcept {
  try {
    const UniqueFd opened = open_file(file, O_RDONLY | O_NONBLOCK);
    struct stat status {};
    return ::fstat(opened.get(), &status) == 0 && S_ISREG(status.st_mode);
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<FolderEntry> folder_entries(int folder) {
  // Read through a descriptor of its own, which the listing closes; the caller's stays open.
  const int own = ::openat(folder, ".", kFolderFlags);
  if (own < 0) throw std::system_error(errno, std::generic_category(), "cannot open a folder");
  const std::unique_ptr<DIR, ListingCloser> listing(::fdopendir(own));
  if (!listing) {
    const int error = errno;
    ::close(own);
    throw std::system_error(error, std::generic_category(), "cannot read a folder");
  }
  std::vector<FolderEntry> entries;
  while (true) {
    // readdir answers nullptr both at the end and on an error; clearing errno first lets the check
    // after the loop tell them apart.
    errno = 0;
    const dirent* entry = ::readdir(listing.get());
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (is_step(name)) continue;
    struct stat status {};
    // Stated through the caller's descriptor without following a link; an entry removed since the
    // listing fails here and is skipped.
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    entries.push_back({name, kind_of(status)});
  }
  if (errno != 0) throw std::system_error(errno, std::generic_category(), "cannot read a folder");
  return entries;
}

bool is_named_in(int fd, int folder, const std::string& name) noexcept {
  struct stat opened {};
  struct stat named {};
  // Same device and inode means the name and the descriptor are one object; a link under the name
  // compares as the link itself.
  return ::fstat(fd, &opened) == 0 &&
         ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool remove_folder_contents(int folder) noexcept {
  try {
    bool emptied = true;
    for (const FolderEntry& entry : folder_entries(folder)) {
      if (entry.kind == EntryKind::kFolder) {
        // One that became a link meanwhile fails to open and goes below as the link it now is.
        const UniqueFd inner(::openat(folder, entry.name.c_str(), kFolderFlags));
        if (inner) {
          // `emptied` is tested last, so an earlier failure does not stop this folder from being
          // emptied and removed.
          emptied = remove_folder_contents(inner.get()) &&
                    ::unlinkat(folder, entry.name.c_str(), AT_REMOVEDIR) == 0 && emptied;
          continue;
        }
      }
      emptied = ::unlinkat(folder, entry.name.c_str(), 0) == 0 && emptied;
    }
    return emptied;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace vellora
