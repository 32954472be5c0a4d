/*
 * Turns the icon files under one assets folder into <img> markup and CSS background declarations.
 * Reading, recolouring and encoding are left to the _svg_icon_* helpers, and mapping a name to an
 * icon key is left to _service_icon_key. The cover markup is built once and kept, and service
 * markup sits in a bounded most-recently-used cache; page icons and backgrounds are rebuilt on
 * every call. One mutex guards both caches, but files are read with it released, so two callers
 * may read the same file and the first stored result wins.
 */
#include "generators/document/packet_icon_library.h"

#include <system_error>

#include "generators/document/packet_icons.h"
#include "settings.h"
#include "text/html_escape.h"

namespace vellora::generators {
namespace {

constexpr std::string_view kCoverIconFile = "cover-icon/cover.svg";
constexpr std::string_view kCoverIconClasses = "service-icon-img cover-fallback-icon";
constexpr std::string_view kCoverIconColor = "#ffffff";
constexpr std::string_view kServiceIconFolder = "service-icons";
constexpr std::string_view kFallbackServiceIconKey = "other";
constexpr std::string_view kPageIconFolder = "page-icons";
constexpr std::string_view kPageIconClass = "page-icon-img";
constexpr std::string_view kIconExtension = ".svg";

// The error_code overload turns a failed check into false instead of an exception, so an
// unreadable folder counts as a missing file.
bool file_exists(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::exists(file, error);
}

// Lower case; every run of characters other than a-z, 0-9 and "-" becomes one "-"; no "-" at
// either end. The result can name only a file inside the page-icon folder.
std::string page_icon_file_key(std::string_view key) {
  std::string out;
  bool in_run = false;
  for (const char raw : key) {
    // Only ASCII letters are lowered; each byte of a multi-byte character counts as a separator.
    const char c = (raw >= 'A' && raw <= 'Z') ? static_cast<char>(raw - 'A' + 'a') : raw;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') {
      out += c;
      in_run = false;
    } else if (!in_run) {
      out += '-';
      in_run = true;
    }
  }
  // Example: " Math/Reading! " becomes "-math-reading-" above and "math-reading" here; "../x"
  // becomes "x"; "../" leaves only "-", so the key is empty.
  const std::size_t first = out.find_first_not_of('-');
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of('-') - first + 1);
}

}  // namespace

PacketIconLibrary::PacketIconLibrary(std::filesystem::path assets_dir)
    : assets_dir_(std::move(assets_dir)) {}

std::string PacketIconLibrary::cover_icon_markup() {
  {
    const std::lock_guard lock(mutex_);
    // An empty result is cached too, so a cover file that is missing on the first call stays
    // missing for the library's life.
    if (cover_markup_) return *cover_markup_;
  }
  // Read outside the lock: two first calls may both read the file, and either result serves.
  std::string markup =
      _svg_icon_img(assets_dir_ / kCoverIconFile, kCoverIconClasses, kCoverIconColor, true);
  const std::lock_guard lock(mutex_);
  // Another thread may have stored its markup while the lock was released; keeping that one means
  // every caller gets the same text.
  if (!cover_markup_) cover_markup_ = std::move(markup);
  return *cover_markup_;
}

std::filesystem::path PacketIconLibrary::service_icon_file(std::string_view icon_key) const {
  const std::filesystem::path folder = assets_dir_ / kServiceIconFolder;
  std::filesystem::path file = folder / (std::string(icon_key) + std::string(kIconExtension));
  if (file_exists(file)) return file;
  // The fallback path is not checked, so a missing "other" file shows up later as an empty read.
  return folder / (std::string(kFallbackServiceIconKey) + std::string(kIconExtension));
}

std::string PacketIconLibrary::service_icon_img(std::string_view name, std::string_view class_list,
                                                std::string_view color) {
  // The fallback letter follows from the icon key too, so the key stands for the name.
  const std::string icon_key = _service_icon_key(name);
  std::string cache_key = icon_key;
  // NUL bytes keep the three parts apart, so class list "ab" with colour "#" and class list "a"
  // with colour "b#" get different keys.
  cache_key.append(1, '\0').append(class_list).append(1, '\0').append(color);
  {
    const std::lock_guard lock(mutex_);
    if (const auto found = service_index_.find(cache_key); found != service_index_.end()) {
      // Splice moves the hit to the front without invalidating the iterator that the index holds.
      service_markup_.splice(service_markup_.begin(), service_markup_, found->second);
      return found->second->second;
    }
  }
  std::string markup = _svg_icon_img(service_icon_file(icon_key), class_list, color, true);
  // The escaped letter is cached like an image, so an unreadable file is not retried for this key.
  if (markup.empty()) markup = text::html_escape(_service_symbol(name));
  const std::lock_guard lock(mutex_);
  // Checked again because another caller may have inserted this key while the lock was released; a
  // second insert would leave a list node that the index no longer points to.
  if (const auto found = service_index_.find(cache_key); found != service_index_.end()) {
    service_markup_.splice(service_markup_.begin(), service_markup_, found->second);
    return found->second->second;
  }
  service_markup_.emplace_front(cache_key, std::move(markup));
  service_index_.emplace(std::move(cache_key), service_markup_.begin());
  // The 65th distinct key evicts the least recently used entry; the index entry is erased first,
  // while the back node's key still exists.
  if (service_markup_.size() > kServiceIconCacheLimit) {
    service_index_.erase(service_markup_.back().first);
    service_markup_.pop_back();
  }
  return service_markup_.front().second;
}

std::string PacketIconLibrary::service_icon_background(std::string_view name,
                                                       std::string_view color) {
  // Not cached: the file is read and encoded on every call.
  const std::string uri =
      _svg_icon_data_uri(service_icon_file(_service_icon_key(name)), color, true);
  if (uri.empty()) return {};
  return "background-image: url(" + uri + ");";
}

std::string PacketIconLibrary::page_icon_img(std::string_view page_icon_key,
                                             std::string_view color) {
  // The cleaned key keeps the path inside the page-icon folder.
  const std::string key = page_icon_file_key(page_icon_key);
  if (key.empty()) return {};
  const std::filesystem::path file =
      assets_dir_ / kPageIconFolder / (key + std::string(kIconExtension));
  if (!file_exists(file)) return {};
  const std::string classes =
      std::string(kPageIconClass) + " " + std::string(kPageIconClass) + "-" + key;
  // Unlike the cover and service icons, page icons pass false for keep_cls1_unfilled.
  return _svg_icon_img(file, classes, color, false);
}

PacketIconLibrary& packet_icon_library() {
  // A function-local static is built once even with concurrent first calls, so settings() is read
  // only then.
  static PacketIconLibrary library(settings().paths.builtin_assets_dir());
  return library;
}

}  // namespace vellora::generators
