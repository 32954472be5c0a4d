/*
 * Turns an uploaded logo into checked image bytes and writes them as a file under the brand-kits
 * folder. read_logo_upload maps the content type to an extension and accepts only strict Base64.
 * It then rejects an empty or oversized result, throwing a 422 ApiError at the first check that
 * fails. save_logo_file takes the resulting LogoImage, builds the folder from plain names only,
 * creates it and writes the file atomically, answering the path relative to the application data
 * folder.
 */
#include "services/logo_files.h"
#include "text/ascii.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "common/environment.h"
#include "common/file_writes.h"
#include "common/link_free_folders.h"
#include "generators/document/base64.h"
#include "services/api_error.h"

namespace vellora::services {
namespace {

namespace fs = std::filesystem;

constexpr int kUnprocessable = 422;
constexpr std::size_t kBase64Quantum = 4;
constexpr std::size_t kMaxBase64Padding = 2;

// Matching is exact after extension_for normalizes the type, so "IMAGE/PNG; charset=x" finds
// ".png" while "image/jpg" finds nothing.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kImageExtensions{{
    {"image/png", ".png"},
    {"image/jpeg", ".jpg"},
    {"image/svg+xml", ".svg"},
}};

// The extension for the content type lower-cased, cut at its first ";" and trimmed; empty when
// the type is not one of the accepted images.
std::string_view extension_for(std::string_view content_type) {
  // With no ";" find gives npos, and substr then keeps the whole type.
  const std::string type =
      trim_white_space(text::ascii_lower(content_type.substr(0, content_type.find(';'))));
  for (const auto& [accepted, extension] : kImageExtensions) {
    if (type == accepted) return extension;
  }
  return {};
}

bool is_base64_digit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

// The standard alphabet with at most two closing "=" and a length that is a whole number of
// quanta; nothing else, no white space anywhere.
bool is_strict_base64(std::string_view text) {
  if (text.size() % kBase64Quantum != 0) return false;
  // For "QQ==" the last non-"=" is at index 1, so digits is 2 and the padding of 2 passes; "Q==="
  // gives a padding of 3 and fails.
  const std::size_t digits = text.find_last_not_of('=') + 1;  // 0 when all "=" or empty
  if (text.size() - digits > kMaxBase64Padding) return false;
  // Only the part before the trailing "=" run is checked, so an inner "=" fails: "Q=Q=" checks
  // "Q=Q".
  return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(digits),
                     is_base64_digit);
}

bool is_plain_folder_name(std::string_view name) {
  // The explicit length of 4 keeps the NUL byte in the set; a plain literal would end before it.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

}  // namespace

LogoImage read_logo_upload(const schemas::BrandLogoUpload& upload) {
  const std::string_view extension = extension_for(upload.content_type);
  if (extension.empty())
    throw services::ApiError(kUnprocessable, "Logo must be a PNG, JPG, or SVG file.");

  std::optional<std::string> bytes;
  // bytes stays unset when the text is not strict Base64, so that case reaches the same error as a
  // failed decode. An empty payload passes the strict check and is refused as empty below.
  if (is_strict_base64(upload.data_base64)) bytes = generators::decode_base64(upload.data_base64);
  if (!bytes) throw services::ApiError(kUnprocessable, "Logo data is not valid base64.");
  if (bytes->empty()) throw services::ApiError(kUnprocessable, "Logo file is empty.");
  // The limit applies to the decoded bytes, not to the Base64 text.
  if (bytes->size() > kMaxLogoBytes)
    throw services::ApiError(kUnprocessable, "Logo file must be 1.5 MB or smaller.");
  return LogoImage{std::move(*bytes), std::string(extension)};
}

std::optional<std::string> save_logo_file(const AppPaths& paths,
                                          std::initializer_list<std::string_view> folder_names,
                                          std::string_view base_name, const LogoImage& image) {
  fs::path folder = paths.brand_kits_dir;
  for (std::string_view name : folder_names) {
    // One bad name stops the walk before any folder is created or any file is written.
    if (!is_plain_folder_name(name)) return std::nullopt;
    folder /= fs::path(name);
  }

  const fs::path file = folder / (std::string(base_name) + image.extension);
  // The folder and its parents must exist before the write; the file name comes only from
  // base_name and the checked extension.
  open_folder(folder, MissingFolders::kCreate);
  write_file_atomically(file, image.bytes);
  // lexically_relative works on the path text alone and follows no links.
  return file.lexically_relative(paths.app_data_dir).generic_string();
}

}  // namespace vellora::services
