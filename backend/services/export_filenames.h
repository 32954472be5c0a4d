#pragma once
// The names of exported files: the file-name template with its eight tokens, safe file names,
// and the numbered names that tell a second file of one name from the first.
#include <string>
#include <string_view>

#include "schemas/project_records.h"

namespace vellora::services {

inline constexpr std::string_view PDF_EXTENSION = ".pdf";
inline constexpr std::string_view ZIP_EXTENSION = ".zip";

// The extension of a name: its last dot and everything after it, provided that some character
// other than a dot precedes that dot ("Plan 1.2 Ana" has ".2 Ana", "Ana." has ".", ".pdf" and
// "..." have none). Empty when there is none.
std::string_view _filename_extension(std::string_view name);

// The text as a file name that ends with `extension`: the characters that file systems refuse
// become "-", surrounding spaces, dots and hyphens go, white space is collapsed, an empty
// result becomes "Student Packet", and a name that does not end with the extension (compared
// without regard to case) loses its own extension and gets this one.
std::string _safe_filename(std::string_view text, std::string_view extension);

// The file name from a file-name template (blank: the default export file name of the student,
// the school year and the packet version). Tokens: <First Name>, <Last Name>, <Student Name>,
// <Initials>, <School Year>, <Packet Type>, <Current Date> (today on the local clock) and
// <Case Manager>; other text in angle brackets remains. With `append_packet_version`,
// " - " and the version name follow the rendered template.
std::string _render_export_filename(std::string_view filename_template,
                                    const schemas::ProjectDetail& detail,
                                    std::string_view packet_version_name,
                                    std::string_view extension = PDF_EXTENSION,
                                    bool append_packet_version = false);

// Candidate `number` for a free name: the name itself for 1, else its part before the extension,
// " (number)" and the extension. The part before the extension is cut (whole characters only)
// so that the result fits the file systems' limit of 255 bytes per name.
std::string _numbered_filename(std::string_view name, int number);

}  // namespace vellora::services
