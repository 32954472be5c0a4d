#pragma once
// Whether a failure is a file system out of room: no free block or file entry (ENOSPC), or the
// user's quota spent (EDQUOT). Decided by the error the system gave, never by the free space seen
// afterwards, which says nothing of a write that needed more than is left, or of one that failed
// for another reason on a disk that happens to be nearly full.
#include <exception>

namespace vellora {

// Looks through nested exceptions too. Never throws.
bool is_out_of_space(const std::exception& failure) noexcept;

}  // namespace vellora
