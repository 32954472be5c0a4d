#pragma once
// Files written whole: the content goes to a temporary file beside the target, which is then
// renamed over it, so a crash, a full disk or a concurrent reader never sees half a file.
#include <filesystem>
#include <string_view>

namespace vellora {

// Throws std::filesystem::filesystem_error; the target is unchanged after a failure.
void write_file_atomically(const std::filesystem::path& target, std::string_view content);

// Copies content and modification time the same way; creates the target's folder when missing.
void copy_file_atomically(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace vellora
