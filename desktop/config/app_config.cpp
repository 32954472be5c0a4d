/*
 * Parses the "MAJOR.MINOR.PATCH" version and fills the window and package records from the
 * compile-time constants.
 */
#include "config/app_config.h"

#include <charconv>
#include <stdexcept>

namespace vellora::desktop {
namespace {

int parse_number(std::string_view part, std::string_view whole) {
  int value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (part.empty() || error != std::errc() || end != part.data() + part.size())
    throw std::invalid_argument("not a semantic version: " + std::string(whole));
  return value;
}

}  // namespace

SemanticVersion SemanticVersion::parse(std::string_view text) {
  const std::size_t first = text.find('.');
  // Without a first dot, second stays npos, so one check covers both missing dots. For "1.2.1",
  // first is 1 and second is 3, giving the parts "1", "2" and "1"; "1.2" throws here.
  const std::size_t second = first == std::string_view::npos ? first : text.find('.', first + 1);
  if (second == std::string_view::npos)
    throw std::invalid_argument("not a semantic version: " + std::string(text));
  return {parse_number(text.substr(0, first), text),
          parse_number(text.substr(first + 1, second - first - 1), text),
          parse_number(text.substr(second + 1), text)};
}

std::string SemanticVersion::text() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

WindowConfig main_window_config() {
  return {.label = std::string(kMainWindowLabel),
          .title = std::string(kProductName),
          .width = kMainWindowWidth,
          .height = kMainWindowHeight,
          .min_width = kMainWindowMinWidth,
          .min_height = kMainWindowMinHeight};
}

PackageInfo package_info() {
  return {.name = std::string(kProductName),
          .version = SemanticVersion::parse(kVersion),
          .authors = std::string(kAuthors),
          .description = std::string(kDescription),
          .package_name = std::string(kPackageName)};
}

}  // namespace vellora::desktop
