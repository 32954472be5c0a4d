#pragma once
// The program's own folders are walked without following symbolic links: a link planted in the
// data folder can neither take a write outside it nor hand a read a file from elsewhere. The
// walk starts at a link-free root (the data root, or a folder configured outside it), which is
// taken as it is: it was resolved once at start.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/unique_fd.h"

namespace vellora {

// A link stands where the program's own folder or file should be.
class LinkRefused : public std::runtime_error {
 public:
  explicit LinkRefused(const std::filesystem::path& path);
};

// Sets the folders below which no link is followed; once at start, before anything is written.
void set_link_free_roots(std::vector<std::filesystem::path> roots);

// From here on a walk below `root` starts at this open folder instead of at its path: whatever
// comes to stand at the path later (the folder renamed away, a copy put in its place), the
// process goes on reading and writing the folder it opened. Replaces an earlier one of `root`.
void hold_link_free_root(const std::filesystem::path& root, UniqueFd folder);

enum class MissingFolders { kFail, kCreate };

// The folder, open for the *at calls: reached from the link-free root that holds it one name at
// a time without following a link (each missing one created when asked); a folder below no such
// root is opened as named. Throws LinkRefused for a link on the way, and
// std::filesystem::filesystem_error for any other failure (a missing folder included).
UniqueFd open_folder(const std::filesystem::path& folder,
                     MissingFolders missing = MissingFolders::kFail);

// `relative` below the open folder `base`, one name at a time without following a link: the
// folders on the way as folders, the last name with `last_flags` (O_NOFOLLOW and O_CLOEXEC are
// added). The descriptor, or -errno of the failed step (ELOOP for a link; ENOTDIR for a
// non-folder on the way); "." and ".." parts answer -EINVAL.
int open_below(int base, const std::filesystem::path& relative, int last_flags);

// The file, open with `flags` (O_CLOEXEC added): below a link-free root reached without
// following a link, itself included; elsewhere opened as named. Throws LinkRefused for a link,
// std::filesystem::filesystem_error for any other failure (ENOENT for a missing file).
UniqueFd open_file(const std::filesystem::path& file, int flags);

// Whether `file` is a regular file reached from its link-free root without a link. Never throws.
bool is_link_free_regular_file(const std::filesystem::path& file) noexcept;

enum class EntryKind { kFile, kFolder, kOther };

struct FolderEntry {
  std::string name;
  // What the entry itself is: a link is kOther, wherever it leads.
  EntryKind kind;
};

// What the open folder holds, "." and ".." left out; an entry that goes while the folder is read
// is left out too. Throws std::system_error when the folder cannot be read.
std::vector<FolderEntry> folder_entries(int folder);

// Whether `name` in the open folder `folder` is itself, not through a link, the file or folder
// open as `fd`. Never throws.
bool is_named_in(int fd, int folder, const std::string& name) noexcept;

// Empties the open folder: files and links go as themselves, and each folder below is opened
// without following a link, emptied and removed. True when nothing stayed. Never throws: what
// cannot be removed stays.
bool remove_folder_contents(int folder) noexcept;

}  // namespace vellora
