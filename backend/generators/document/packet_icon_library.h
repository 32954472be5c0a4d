#pragma once
// The icon files of one assets folder as packet markup, with the caches that live as long as the
// library: the cover icon is read once, each service icon once per icon key, class list and colour.
#include <cstddef>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vellora::generators {

class PacketIconLibrary {
 public:
  static constexpr std::size_t kServiceIconCacheLimit = 64;

  explicit PacketIconLibrary(std::filesystem::path assets_dir);

  // The cover icon image, or empty when its file is missing.
  std::string cover_icon_markup();
  // The image of the service icon of a service-area name (the "other" icon when its own file is
  // missing), or the name's fallback letter when there is no image.
  std::string service_icon_img(std::string_view name, std::string_view class_list,
                               std::string_view color);
  // "background-image: url(data:...);" for the same file, or empty.
  std::string service_icon_background(std::string_view name, std::string_view color);
  // The image of a page icon, or empty when its file is missing.
  std::string page_icon_img(std::string_view page_icon_key, std::string_view color);

 private:
  std::filesystem::path service_icon_file(std::string_view icon_key) const;

  std::filesystem::path assets_dir_;
  std::mutex mutex_;
  std::optional<std::string> cover_markup_;
  // Most recently used first; the index points into the list.
  std::list<std::pair<std::string, std::string>> service_markup_;
  std::map<std::string, std::list<std::pair<std::string, std::string>>::iterator> service_index_;
};

// The library of the resource folder's assets (settings().paths.builtin_assets_dir()), made on
// first use and kept for the life of the process.
PacketIconLibrary& packet_icon_library();

}  // namespace vellora::generators
