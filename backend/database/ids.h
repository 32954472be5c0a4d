#pragma once
// Identifiers of database rows.
#include <string>
#include <string_view>

namespace vellora::database {

// A new random UUID version 4 in its 36-character text form (lower-case hexadecimal, four hyphens).
std::string new_id();

// `prefix` followed by the first 12 hexadecimal digits (lower case) of a new UUID4: the ids of
// the user's library items.
std::string new_prefixed_id(std::string_view prefix);

}  // namespace vellora::database
