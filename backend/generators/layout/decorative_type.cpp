#include "generators/layout/decorative_type.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "generators/layout/script_template.h"

namespace vellora::generators {
namespace {

// The pictures' resolution: one pixel per CSS pixel. The type is large and faint (about 6% ink):
// its edges look the same on paper as at 150 dpi, and the cover's picture, the largest, costs
// 0.4 of the encoding here and of the decoding and storing in the printer.
constexpr int kPictureDotsPerInch = 96;
constexpr int kCssPixelsPerInch = 96;
// Where the script takes the pictures already drawn, as an object literal.
constexpr std::string_view kKnownMark = "@KNOWN@";
// The pictures kept between renders, in bytes of their data URLs. Every render sends them all to
// the page, so the bound is a few packets' worth of year marks and initials (mostly clear pixels,
// which compress well).
constexpr std::size_t kMaxPictureBytes = 256 * 1024;
constexpr std::string_view kPictureUrlStart = "data:image/png;base64,";

// Reads every box first and changes the page only after, so the page is laid out once. Each text
// is measured where it is printed: its start and baseline in the laid-out page, its ink from the
// canvas's own measure of the same type. A generated ::before text is first copied into a real
// element with the same computed style, appended to its element, and the generated box emptied.
constexpr std::string_view kScriptTemplate = R"js(
(async () => {
  const scale = @DOTS@ / @CSS_DPI@;
  const pseudo = "::before";
  const boxes = [];
  const emptied = [];
  // The text of a generated box when its content is one string, else "".
  const generatedText = (content) => {
    const string = /^"((?:[^"\\]|\\[\s\S])*)"$/.exec(content);
    if (!string) return "";
    return string[1].replace(/\\([0-9a-fA-F]{1,6}) ?|\\([\s\S])/g,
        (all, hex, other) => hex ? String.fromCodePoint(parseInt(hex, 16)) : other);
  };
  for (const selector of @SELECTORS@) {
    if (!selector.endsWith(pseudo)) {
      boxes.push(...document.querySelectorAll(selector));
      continue;
    }
    const host = selector.slice(0, -pseudo.length);
    for (const element of document.querySelectorAll(host)) {
      const style = getComputedStyle(element, pseudo);
      const text = generatedText(style.content);
      if (!text) continue;
      const copy = document.createElement("span");
      for (const name of style)
        if (name !== "content") copy.style.setProperty(name, style.getPropertyValue(name));
      copy.textContent = text;
      element.append(copy);
      boxes.push(copy);
    }
    emptied.push(selector);
  }
  if (emptied.length) {
    const rule = document.createElement("style");
    rule.textContent = emptied.join(",") + "{content:none!important}";
    document.head.append(rule);
  }
  // One line of text, nothing else: a mark at its end finds the baseline.
  const texts = boxes.filter((box) => box.children.length === 0 && box.textContent.trim());
  const baselines = texts.map((box) => {
    const mark = document.createElement("span");
    mark.style.cssText = "display:inline-block;width:0;height:0;margin:0;padding:0;border:0";
    box.append(mark);
    return mark;
  });
  const measuring = document.createElement("canvas").getContext("2d");
  const typeOf = (style) => {
    measuring.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    measuring.letterSpacing = style.letterSpacing === "normal" ? "0px" : style.letterSpacing;
    measuring.fontKerning = style.fontKerning;
    measuring.direction = style.direction;
    measuring.textAlign = "left";
    measuring.textBaseline = "alphabetic";
    return ["font", "letterSpacing", "fontKerning", "direction"].map((key) => measuring[key]);
  };
  const plans = [];
  texts.forEach((box, index) => {
    const text = box.firstChild.data;
    const range = document.createRange();
    range.selectNodeContents(box.firstChild);
    const lines = range.getClientRects();
    if (lines.length !== 1) return;
    const style = getComputedStyle(box);
    const type = typeOf(style);
    const ink = measuring.measureText(text);
    const startX = lines[0].left, baseline = baselines[index].getBoundingClientRect().bottom;
    // The ink with a pixel of room for its antialiased edge, cut to what the boxes around it show.
    let left = startX - ink.actualBoundingBoxLeft - 1, right = startX + ink.actualBoundingBoxRight + 1;
    let top = baseline - ink.actualBoundingBoxAscent - 1;
    let bottom = baseline + ink.actualBoundingBoxDescent + 1;
    for (let around = box.parentElement; around; around = around.parentElement) {
      const {overflowX, overflowY} = getComputedStyle(around);
      if (overflowX === "visible" && overflowY === "visible") continue;
      const shown = around.getBoundingClientRect();
      if (overflowX !== "visible") {
        left = Math.max(left, shown.left);
        right = Math.min(right, shown.right);
      }
      if (overflowY !== "visible") {
        top = Math.max(top, shown.top);
        bottom = Math.min(bottom, shown.bottom);
      }
    }
    if (right <= left || bottom <= top) return;
    const own = box.getBoundingClientRect();
    plans.push({box, text, type, color: style.color, own, left, top,
                width: right - left, height: bottom - top, startX, baseline,
                border: {left: box.clientLeft, top: box.clientTop},
                static: style.position === "static"});
  });
  baselines.forEach((mark) => mark.remove());
  // Pictures that earlier renders drew, and those drawn here, by what decides every pixel.
  const known = new Map(Object.entries(@KNOWN@));
  const drawn = {};
  const pictures = new Map();
  const pictureOf = (plan) => {
    const key = [scale, plan.text, ...plan.type, plan.color, plan.startX - plan.left,
                 plan.baseline - plan.top, plan.width, plan.height].join("\n");
    if (!pictures.has(key) && known.has(key)) pictures.set(key, known.get(key));
    if (!pictures.has(key)) {
      const canvas = document.createElement("canvas");
      canvas.width = Math.ceil(plan.width * scale);
      canvas.height = Math.ceil(plan.height * scale);
      const context = canvas.getContext("2d");
      [context.font, context.letterSpacing, context.fontKerning, context.direction] = plan.type;
      context.textAlign = "left";
      context.textBaseline = "alphabetic";
      context.fillStyle = plan.color;
      context.scale(scale, scale);
      context.fillText(plan.text, plan.startX - plan.left, plan.baseline - plan.top);
      drawn[key] = canvas.toDataURL();
      pictures.set(key, drawn[key]);
    }
    return pictures.get(key);
  };
  // A data: image is loaded as its source is set, and the printer decodes what it prints: only an
  // image not loaded yet is waited for. Decoding each one here was most of this step's time.
  const loads = [];
  for (const plan of plans) {
    const {box, own, border} = plan;
    box.style.boxSizing = "border-box";
    box.style.width = own.width + "px";
    box.style.height = own.height + "px";
    if (plan.static) box.style.position = "relative";
    const picture = document.createElement("img");
    picture.alt = "";
    picture.style.cssText =
        `position:absolute;left:${plan.left - own.left - border.left}px;` +
        `top:${plan.top - own.top - border.top}px;width:${plan.width}px;` +
        `height:${plan.height}px;max-width:none;max-height:none;margin:0;padding:0;border:0;` +
        "display:block;filter:none";
    picture.src = pictureOf(plan);
    box.replaceChildren(picture);
    if (!picture.complete) loads.push(picture.decode().catch(() => null));
  }
  await Promise.all(loads);
  return {texts: plans.length, drawn};
})())js";

std::string script_with_selectors() {
  std::string selectors = "[";
  for (const std::string_view selector : kDecorativeTypeSelectors) {
    if (selectors.size() > 1) selectors += ", ";
    selectors.append("\"").append(selector).append("\"");
  }
  selectors += "]";
  const std::string dots = std::to_string(kPictureDotsPerInch);
  const std::string css_dpi = std::to_string(kCssPixelsPerInch);
  return filled_script_template(
      kScriptTemplate, {{"@DOTS@", dots}, {"@CSS_DPI@", css_dpi}, {"@SELECTORS@", selectors}});
}

}  // namespace

std::string DecorativePictures::script() const {
  static const std::string script = script_with_selectors();
  static const std::size_t known_at = script.find(kKnownMark);
  nlohmann::json known = nlohmann::json::object();
  {
    const std::lock_guard lock(mutex_);
    for (const auto& [key, picture] : pictures_) known[key] = picture;
  }
  return std::string(script).replace(known_at, kKnownMark.size(), known.dump());
}

void DecorativePictures::remember(const nlohmann::json& step_value) {
  if (!step_value.is_object()) return;
  const auto drawn = step_value.find("drawn");
  if (drawn == step_value.end() || !drawn->is_object()) return;
  const std::lock_guard lock(mutex_);
  for (const auto& item : drawn->items()) {
    const std::string& key = item.key();
    const nlohmann::json& picture = item.value();
    if (!picture.is_string()) continue;
    const std::string& url = picture.get_ref<const std::string&>();
    // Only what the script draws: a PNG of its own canvas, small enough to keep.
    if (!url.starts_with(kPictureUrlStart) || url.size() > kMaxPictureBytes) continue;
    if (std::ranges::any_of(pictures_, [&](const auto& kept) { return kept.first == key; }))
      continue;
    pictures_.emplace_back(key, url);
    bytes_ += url.size();
  }
  while (bytes_ > kMaxPictureBytes) {
    bytes_ -= pictures_.front().second.size();
    pictures_.pop_front();
  }
}

}  // namespace vellora::generators
