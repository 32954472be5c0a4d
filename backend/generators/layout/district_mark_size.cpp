#include "generators/layout/district_mark_size.h"

namespace vellora::generators {

std::string_view district_mark_size_script() {
  // The mark stands out of the flow, so sizing it moves nothing else. Its box keeps its top; a
  // half turn leaves its place as it is.
  return R"js(
(() => {
  const mark = document.querySelector(".cover .cover-district-mark");
  const panel = mark ? mark.closest(".cover").querySelector(".cover-bottom") : null;
  if (!panel) return 0;
  const style = getComputedStyle(mark);
  if (style.display === "none" || style.writingMode === "horizontal-tb") return 0;
  const largest = parseFloat(style.getPropertyValue("--mark-largest-size"));
  const smallest = parseFloat(style.getPropertyValue("--mark-smallest-size"));
  const clearance = parseFloat(style.getPropertyValue("--mark-panel-clearance"));
  if (!(largest >= smallest && smallest > 0 && clearance >= 0)) return 0;
  const edge = Math.floor(
      panel.getBoundingClientRect().top - mark.getBoundingClientRect().top - clearance);
  if (edge <= 0) return 0;
  mark.style.maxHeight = edge + "px";
  let size = largest;
  mark.style.fontSize = size + "px";
  const length = mark.scrollHeight;
  if (length > edge) {
    size = Math.max(smallest, largest * edge / length);
    mark.style.fontSize = size + "px";
    // Rounding of the glyphs' advances does not quite scale with the size.
    const step = 0.25;
    while (size > smallest && mark.scrollHeight > mark.clientHeight) {
      size = Math.max(smallest, size - step);
      mark.style.fontSize = size + "px";
    }
  }
  return size;
})())js";
}

}  // namespace vellora::generators
