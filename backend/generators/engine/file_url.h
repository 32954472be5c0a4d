#pragma once
// Conversion between local paths and file: URLs.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vellora::generators {

// "file://" followed by the absolute path, every byte outside the unreserved set and "/"
// percent-encoded, so the URL is also safe inside an HTML attribute.
std::string file_url_from_path(const std::filesystem::path& path);

// The local path that a file: URL names, without its query and fragment; std::nullopt for any
// other scheme, a URL naming a remote host, or an encoded NUL byte.
std::optional<std::filesystem::path> path_from_file_url(std::string_view url);

}  // namespace vellora::generators
