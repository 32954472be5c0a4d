#pragma once
// Marks a file or folder this process created as in use, with an advisory lock on an open
// descriptor. The system drops the lock however the process ends (also when it is killed), so a
// later start can tell what an ended run left behind from what a running copy still uses.
#include <string>

namespace vellora {

// Locks the file or folder open as `fd`, which this process has just created as `name` in the
// folder open as `folder`, waiting while a sweep holds it. The lock lasts as long as the
// descriptor stays open. False when a sweep removed it first: the caller then creates a new one.
// Throws std::system_error.
bool lock_while_in_use(int fd, int folder, const std::string& name);

// Removes the regular file or folder (with its contents) `name` in the folder open as `folder`
// unless a process holds its lock; never follows a symbolic link. True when it was removed.
// Never throws: whatever cannot be inspected or removed is kept.
bool remove_unless_in_use(int folder, const std::string& name) noexcept;

}  // namespace vellora
