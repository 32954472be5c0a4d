#pragma once
// Identifiers of database rows.
#include <string>

namespace vellora::database {

// A new random UUID version 4 in its 36-character text form (lower-case hexadecimal, four hyphens).
std::string new_id();

}  // namespace vellora::database
