#pragma once
// Files written whole: the content goes to a temporary file beside the target, which is then
// renamed over it, so a crash, a full disk or a concurrent reader never sees half a file.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vellora {

// Throws std::filesystem::filesystem_error; the target is unchanged after a failure.
void write_file_atomically(const std::filesystem::path& target, std::string_view content);

// Copies content and modification time the same way; creates the target's folder when missing.
void copy_file_atomically(const std::filesystem::path& source, const std::filesystem::path& target);

// Writes `content` whole into `folder` under the first of candidate_name(1), candidate_name(2),
// ... up to `max_candidates` that nothing in the folder holds, and answers the path used. The
// bytes are flushed to disk under a hidden name first and then moved in one step that fails
// when the name exists (rename without replace, else a hard link), so the choice of a free name
// and the publishing of the file are one act, also against other processes, and an existing
// file is never replaced. Nothing is left behind after a failure.
std::filesystem::path write_file_under_free_name(
    const std::filesystem::path& folder, std::string_view content,
    const std::function<std::string(int)>& candidate_name, int max_candidates);

enum class FolderDepth { kFolderOnly, kWholeTree };

// Removes the temporary files that writes interrupted by the end of their process left in
// `folder` (or in its whole tree), reached as the writes reach it: no link is followed on the
// way to it or inside it. Only files of that naming go, and none that a running write still
// holds. Never throws: what cannot be read or removed stays.
void remove_abandoned_partial_files(const std::filesystem::path& folder,
                                    FolderDepth depth) noexcept;

}  // namespace vellora
