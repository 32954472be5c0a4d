#pragma once
// Uploaded logo images: the checks of an upload and the file that keeps it under the brand-kits
// folder, shared by the library's brand kits and a project's own logo.
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "common/app_paths.h"
#include "schemas/project_records.h"

namespace vellora::services {

inline constexpr std::size_t kMaxLogoBytes = 1'500'000;

// The fixed base names of logo files; the uploaded file name never names a file.
inline constexpr std::string_view kCoverLogoName = "cover-logo";
inline constexpr std::string_view kWatermarkLogoName = "watermark-logo";
inline constexpr std::string_view kProjectLogoName = "brand-logo";
// The folder under the brand-kits folder that holds one folder per project.
inline constexpr std::string_view kProjectLogosFolder = "projects";

struct LogoImage {
  std::string bytes;
  std::string extension;  // ".png", ".jpg" or ".svg", chosen by the content type
};

// The upload's image after its checks, in this order: the content type, strict Base64, not
// empty, at most kMaxLogoBytes. Throws services::ApiError 422 with the failed check's sentence.
LogoImage read_logo_upload(const schemas::BrandLogoUpload& upload);

// Writes the image to `base_name` plus its extension in the folder that `folder_names` name below
// the brand-kits folder (created with its parents; a file of the same name is replaced) and
// answers the file's path relative to the application data folder, with "/" separators.
// std::nullopt, with nothing written, when a folder name is not one plain folder name (empty,
// ".", "..", or holding a separator): callers answer that as their owner not being found. The
// folders are reached without following a link: a link on the way throws LinkRefused, with nothing
// written. A failed write throws std::filesystem::filesystem_error.
std::optional<std::string> save_logo_file(const AppPaths& paths,
                                          std::initializer_list<std::string_view> folder_names,
                                          std::string_view base_name, const LogoImage& image);

}  // namespace vellora::services
