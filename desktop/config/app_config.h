#pragma once
// The desktop program's built-in configuration: product, window, page location, package
// information. Every value is fixed when the program is built.
#include <array>
#include <string>
#include <string_view>

namespace vellora::desktop {

inline constexpr std::string_view kProductName = "RiVu Vellora";
inline constexpr std::string_view kVersion = "1.2.1";
inline constexpr std::string_view kIdentifier = "com.vellora.desktop";
inline constexpr std::string_view kPackageName = "vellora";
inline constexpr std::string_view kAuthors = "RiVu Vellora";
inline constexpr std::string_view kDescription =
    "Local-first special education packet publishing studio";

// The page's own origin: the embedded assets are served under this scheme and host.
inline constexpr std::string_view kPageScheme = "vellora";
inline constexpr std::string_view kPageOrigin = "vellora://localhost";
inline constexpr std::string_view kDevelopmentUrl = "http://127.0.0.1:1420/";
inline constexpr std::string_view kBackendOrigin = "http://127.0.0.1:8765";
inline constexpr std::string_view kBackendHost = "127.0.0.1";
inline constexpr int kBackendPort = 8765;
inline constexpr std::string_view kBackendProgramName = "vellora-backend";

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kMainWindowPage = "index.html";
inline constexpr int kMainWindowWidth = 1280;
inline constexpr int kMainWindowHeight = 820;
inline constexpr int kMainWindowMinWidth = 960;
inline constexpr int kMainWindowMinHeight = 640;

inline constexpr int kWindowIconSize = 32;
inline constexpr int kWindowIconBytesPerPixel = 4;  // 8-bit RGBA

// The bundle's icons, in the order the package lists them (installed beside the program).
inline constexpr std::array<std::string_view, 5> kBundleIcons = {
    "icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
    "icons/icon.ico"};

struct SemanticVersion {
  int major = 0;
  int minor = 0;
  int patch = 0;
  // Throws std::invalid_argument unless `text` is "MAJOR.MINOR.PATCH" of decimal numbers.
  static SemanticVersion parse(std::string_view text);
  std::string text() const;
  bool operator==(const SemanticVersion&) const = default;
};

struct WindowConfig {
  std::string label;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
};

// Where the window's page comes from: the embedded assets in the shipped program, the web UI's
// development server in the development form.
struct PageSource {
  std::string start_url;
  std::string origin;  // the origin whose messages the command channel answers
  bool embedded = true;
};

// Defined once per program form (page_source_embedded.cpp, page_source_development.cpp).
PageSource configured_page_source();

WindowConfig main_window_config();
PackageInfo package_info();

}  // namespace vellora::desktop
