#pragma once
// HTML to PDF: one headless browser driven over the DevTools protocol, started by the first
// render and ended after a while without renders. Pages run no script of their own and load only
// data: URIs and files inside the folders they may use.
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vellora::generators {

struct PdfRenderRequest {
  std::string html;
  // A folder path: relative references in the HTML resolve inside it, and the page may load
  // the files below it.
  std::optional<std::string> base_url;
  // Further files or folders the page may load. Only for paths that the calling code names
  // itself, never for paths taken from user input.
  std::vector<std::filesystem::path> extra_allowed_paths;
};

// The browser engine is missing or cannot start; requests answer 503 with this message.
class RendererUnavailable : public std::runtime_error {
 public:
  using runtime_error::runtime_error;
};

// An idle browser holds about 180 MiB; a launch costs well under a second, so a few quiet
// minutes are worth giving back.
inline constexpr std::chrono::minutes kDefaultIdleShutdown{5};

struct RendererOptions {
  // Fonts the pages find by family name, beside the system's.
  std::filesystem::path fonts_dir{};
  // Where the browser's private folder is made; the system's temporary folder when empty.
  std::filesystem::path temp_root{};
  // Limit of one render, from the moment a running browser takes it to the finished PDF (starting
  // the browser has a limit of its own).
  std::chrono::milliseconds render_timeout{60000};
  // A browser that has rendered nothing for this long is ended; the next render starts another.
  std::chrono::milliseconds idle_shutdown{kDefaultIdleShutdown};
  // The browser program. Empty: VELLORA_PDF_BROWSER when set, else chromium-headless-shell or
  // chromium in the renderer-native folder beside the program, else the system's.
  std::filesystem::path browser{};
};

// Sets the options, once at start-up after logging is set up; the next render starts the
// browser with them (a running browser with other folders is ended).
void configure_renderer(RendererOptions options);

// The complete PDF file. Throws RendererUnavailable when the browser cannot be started, but for
// LinkRefused when a link stands where its folder goes and std::system_error when a file of its own
// cannot be written (a full disk among the causes: see common/out_of_space.h); and
// std::runtime_error for a failed render (timed out, browser ended, page crashed).
std::string render_pdf(const PdfRenderRequest& request);

// Starts the browser when needed; false when it cannot be started. Never throws.
bool renderer_available();

// Ends the browser and removes its folder; renders still running on it fail at once. The next
// render starts a new one.
void shutdown_renderer();

// Removes the browser folders (profile, page files) that ended runs left under temp_root; those
// of a running copy of the program are kept. Never throws.
void remove_abandoned_renderer_folders(const std::filesystem::path& temp_root);

}  // namespace vellora::generators
