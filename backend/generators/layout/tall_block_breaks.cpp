#include "generators/layout/tall_block_breaks.h"

namespace vellora::generators {

std::string_view tall_block_breaks_script() {
  // The page runs no script of its own; the renderer evaluates this one once, after the fonts
  // and images have loaded, and every block is measured before any is released. The page is
  // laid out at the printed line's width already.
  return R"js(
(() => {
  const sheetHeight =
    getComputedStyle(document.documentElement).getPropertyValue("--printed-sheet-height").trim();
  if (!sheetHeight) return 0;
  const probe = document.createElement("div");
  probe.style.cssText = "position:absolute;visibility:hidden;height:" + sheetHeight;
  document.body.appendChild(probe);
  const limit = probe.getBoundingClientRect().height;
  probe.remove();
  const tall = [];
  for (const element of document.body.querySelectorAll("*")) {
    if (!getComputedStyle(element).breakInside.startsWith("avoid")) continue;
    if (element.getBoundingClientRect().height > limit) tall.push(element);
  }
  for (const element of tall) element.style.breakInside = "auto";
  return tall.length;
})())js";
}

}  // namespace vellora::generators
