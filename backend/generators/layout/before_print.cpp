#include "generators/layout/before_print.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "generators/layout/data_page_sheets.h"
#include "generators/layout/district_mark_size.h"
#include "generators/layout/line_end_hyphens.h"
#include "generators/layout/table_whole_words.h"
#include "generators/layout/tall_block_breaks.h"

namespace vellora::generators {

namespace {

// Printing must wait for web fonts and images.
constexpr std::string_view kWaitForFontsAndImages = R"js(
(async () => {
  await document.fonts.ready;
  await Promise.all(Array.from(document.images,
      (image) => image.complete ? null : image.decode().catch(() => null)));
  return true;
})())js";

}  // namespace

// Each step measures the layout the step before it left. The cover's district mark first (it moves
// nothing else), then table columns, then hyphens: each
// may move a line's break, the heights measured next do not; the data pages after the blocks
// released before them; the decorative type last, as its pictures take the place of texts that
// hold no break.
std::string before_print_script(const DecorativePictures& decorative_pictures) {
  static const std::string steps_before_pictures = [] {
    std::string script =
        "(async () => {\n"
        "  const step = async (run) => { try { return await run(); } catch (error) { return "
        "String(error); } };\n"
        "  return [";
    for (const std::string_view expression :
         {kWaitForFontsAndImages, district_mark_size_script(), table_whole_words_script(),
          line_end_hyphens_script(), tall_block_breaks_script(), data_page_sheets_script()})
      script.append("\n    await step(() => ").append(expression).append("),");
    return script;
  }();
  return std::string(steps_before_pictures)
      .append("\n    await step(() => ")
      .append(decorative_pictures.script())
      .append("),\n  ];\n})()");
}

const nlohmann::json* prepared_steps(const nlohmann::json& reply) {
  const auto result = reply.find("result");
  if (result == reply.end() || !result->is_object()) return nullptr;
  const auto value = result->find("value");
  return value != result->end() && value->is_array() ? &*value : nullptr;
}

}  // namespace vellora::generators
