#pragma once
// Copying a database file that may be in use or have a write-ahead log beside it.
#include <filesystem>

namespace vellora::database {

// Copies every committed transaction of the database at `source`, those still in its write-ahead
// log included, into a new self-contained file at `destination`, and gives the copy the source
// file's access and modification times. The copy appears whole or not at all. Throws a
// std::runtime_error with SQLite's or the system's error text on failure.
void copy_database_file(const std::filesystem::path& source,
                        const std::filesystem::path& destination);

}  // namespace vellora::database
