#pragma once
// Giant decorative type (signal_atlas's year mark on every interior page, its initials on the
// cover) is decoration, not text: the PDF's words and their reading order leave it out. A script
// run in the laid-out page before it is printed draws each such text once on a canvas and puts
// that picture where the text was. One picture serves every copy of the same text in the same
// type, so the PDF holds it once, where a filter had the printer draw and store a picture for
// each sheet.
#include <cstddef>
#include <deque>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>

namespace vellora::generators {

// The boxes whose text is decorative: elements, or the generated ::before boxes of elements.
inline constexpr std::string_view kDecorativeTypeSelectors[] = {
    ".signal-page-mark", ".template-signal-atlas .cover-content::before"};

// The pictures drawn by earlier renders, shared by the renders that follow: a packet printed again
// (each audience's copy in a ZIP, an export after its preview) takes its pictures from here rather
// than drawing and encoding them again. Safe to use from several renders at once.
class DecorativePictures {
 public:
  // The script's expression, given the pictures kept so far. Its value is an object: `texts`, the
  // number of texts turned into pictures, and `drawn`, the pictures it drew, by their keys.
  std::string script() const;
  // Keeps the pictures that a run of the script drew (its value), the oldest dropped past a bound.
  void remember(const nlohmann::json& step_value);

 private:
  mutable std::mutex mutex_;
  std::deque<std::pair<std::string, std::string>> pictures_;  // oldest first
  std::size_t bytes_ = 0;
};

}  // namespace vellora::generators
