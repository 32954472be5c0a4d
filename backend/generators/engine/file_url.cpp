#include "generators/engine/file_url.h"

#include <array>
#include <cctype>

namespace vellora::generators {
namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kLocalHost = "localhost";

bool is_kept_as_is(unsigned char byte) {
  return std::isalnum(byte) != 0 || byte == '-' || byte == '.' || byte == '_' || byte == '~' ||
         byte == '/';
}

int hex_value(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

}  // namespace

std::string file_url_from_path(const std::filesystem::path& path) {
  static constexpr std::array<char, 16> kHexDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                      '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  std::string url(kFileScheme);
  for (const unsigned char byte : std::filesystem::absolute(path).string()) {
    if (is_kept_as_is(byte)) {
      url += static_cast<char>(byte);
    } else {
      url += '%';
      // Example: a space (0x20) becomes "%20" and the byte 0xC3 becomes "%C3".
      url += kHexDigits[byte >> 4];
      url += kHexDigits[byte & 0x0F];
    }
  }
  return url;
}

std::optional<std::filesystem::path> path_from_file_url(std::string_view url) {
  if (url.size() < kFileScheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < kFileScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != kFileScheme[i]) return std::nullopt;
  }
  url.remove_prefix(kFileScheme.size());
  url = url.substr(0, url.find_first_of("?#"));
  const std::size_t path_start = url.find('/');
  if (path_start == std::string_view::npos) return std::nullopt;
  const std::string_view host = url.substr(0, path_start);
  if (!host.empty() && host != kLocalHost) return std::nullopt;
  url.remove_prefix(path_start);

  std::string decoded;
  decoded.reserve(url.size());
  for (std::size_t i = 0; i < url.size(); ++i) {
    if (url[i] != '%') {
      decoded += url[i];
      continue;
    }
    // Fewer than two characters after '%' is rejected. "/a%4" fails, while "%41" decodes to "A".
    if (i + 2 >= url.size()) return std::nullopt;
    const int high = hex_value(url[i + 1]);
    const int low = hex_value(url[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    const char byte = static_cast<char>(high * 16 + low);
    if (byte == '\0') return std::nullopt;
    decoded += byte;
    i += 2;
  }
  return std::filesystem::path(decoded);
}

}  // namespace vellora::generators
