// The printed layout of a packet with long, real-sized content, under every template through the
// real renderer: data-collection and observation pages take the sheets their class gives them,
// no sheet but the last holds only a sliver, the sheet colour reaches every margin, every sheet
// after the cover carries the watermark, and no service-area word is broken in the middle. One
// test renders the packets once and runs every check on each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "generators/packet_document.h"
#include "generators/packet_styles.h"
#include "generators/pdf_renderer.h"
#include "packet_stress_project.h"
#include "pdf_tools.h"
#include "services/app_settings.h"
#include "services/library_files.h"
#include "services/packet_templates.h"
#include "settings.h"
#include "support/temp_dir.h"

namespace vellora::generators {
namespace {
namespace fs = std::filesystem;

constexpr std::string_view kTheme = "teacher_friendly";
constexpr double kPointsPerInch = 72;
// The renderer keeps a few tabs; this many renders run at once.
constexpr int kRenderThreads = 3;
// Sheet pictures are small: flat margins and the extent of the content are all that is looked at.
constexpr int kImageDpi = 30;
// A pixel this far (in any channel) from the blank sheet's is content: table rules count, the
// rounding of one renderer run to the next does not.
constexpr int kInkThreshold = 6;
// Margin samples stand this far in from the sheet's edge, well inside the 0.25in narrowest margin.
constexpr double kMarginSampleInches = 0.1;
// Page numbers stand in the bottom margin; words below this line are the footer.
constexpr double kBottomMarginInches = 0.45;
constexpr double kSliverFraction = 0.25;
constexpr int kColourTolerance = 2;

struct Render {
  std::string template_id;
  std::string html;
  fs::path pdf;
  fs::path blank_pdf;  // the same document holding one empty interior page
};

// `html` with its body holding one empty interior page instead of the packet's pages.
std::string blank_page_document(const std::string& html) {
  const std::size_t body = html.find('>', html.find("<body")) + 1;
  return html.substr(0, body) + "<section class=\"page\"></section>" +
         html.substr(html.find("</body>"));
}

// The class list of every section whose content holds `marker`, in document order.
std::vector<std::string> classes_of_sections_with(const std::string& html,
                                                  const std::string& marker) {
  const std::string open = "<section class=\"";
  std::vector<std::string> classes;
  for (std::size_t at = html.find(open); at != std::string::npos;) {
    const std::size_t next = html.find(open, at + open.size());
    const std::string section = html.substr(at, next == std::string::npos ? next : next - at);
    if (section.find(marker) != std::string::npos)
      classes.push_back(section.substr(open.size(), section.find('"', open.size()) - open.size()));
    at = next;
  }
  return classes;
}

bool has_class(const std::string& classes, const std::string& name) {
  return (" " + classes + " ").find(" " + name + " ") != std::string::npos;
}

std::string page_text(const test_support::PageWords& page) {
  std::string text;
  for (const auto& word : page.words) text += word.text + " ";
  return text;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

int colour_distance(std::uint32_t a, std::uint32_t b) {
  int distance = 0;
  for (int shift : {0, 8, 16}) {
    distance = std::max(distance, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                           static_cast<int>((b >> shift) & 0xff)));
  }
  return distance;
}

// The lowest pixel row, above the footer, in which `sheet` differs from the blank sheet by more
// than bare sheet colour would (a page's card that ends early is not content).
int content_bottom(const test_support::PageImage& sheet, const test_support::PageImage& blank,
                   std::uint32_t sheet_colour) {
  const int footer = sheet.height - static_cast<int>(kBottomMarginInches * kImageDpi);
  for (int y = footer - 1; y >= 0; --y) {
    for (int x = 0; x < sheet.width; ++x) {
      const std::uint32_t pixel = sheet.pixel(x, y);
      if (colour_distance(pixel, blank.pixel(x, y)) > kInkThreshold &&
          colour_distance(pixel, sheet_colour) > kInkThreshold)
        return y;
    }
  }
  return 0;
}

std::uint32_t hex_colour(const std::string& hex) {
  return static_cast<std::uint32_t>(std::stoul(hex.substr(1), nullptr, 16));
}

// Renders the stress project under every template, once for all the checks.
class PacketPrintLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new vellora::testing::TempDir;
    Settings configured;
    configured.paths.resource_dir = VELLORA_SOURCE_ROOT;
    configured.paths.app_data_dir = root_->path();
    init_settings(configured);
    test_samples::write_badge_logos(root_->path(), test_samples::kStressBrandFolder);
    configure_renderer({.fonts_dir = fs::path(VELLORA_SOURCE_ROOT) / "assets" / "fonts",
                        .temp_root = root_->path() / "renderer"});
    const services::LibraryFiles files(root_->path() / "settings", root_->path() / "templates");
    renders_ = new std::vector<Render>;
    for (const auto& builtin : services::PACKET_TEMPLATE_OPTIONS) {
      const std::string id(builtin.id);
      const auto detail = test_samples::packet_stress_project(id, std::string(kTheme));
      renders_->push_back({id,
                           _build_packet_html(services::get_app_settings(files),
                                              {.detail = detail,
                                               .theme_id = std::string(kTheme),
                                               .packet_template_id = id,
                                               .packet_version_name = "Staff Packet",
                                               .packet_config = detail.packet_builder.front(),
                                               .base_folder = root_->path()}),
                           root_->path() / (id + ".pdf"), root_->path() / (id + "-blank.pdf")});
    }
    std::mutex lock;
    std::size_t next = 0;
    const auto render_to = [](const std::string& html, const fs::path& pdf) {
      vellora::testing::write_file(
          pdf, render_pdf(
                   {.html = html, .base_url = root_->path().string(), .extra_allowed_paths = {}}));
    };
    std::vector<std::thread> workers;
    for (int worker = 0; worker < kRenderThreads; ++worker) {
      workers.emplace_back([&] {
        while (true) {
          std::size_t index;
          {
            const std::lock_guard guard(lock);
            if (next == renders_->size()) return;
            index = next++;
          }
          const Render& render = (*renders_)[index];
          try {
            render_to(render.html, render.pdf);
            render_to(blank_page_document(render.html), render.blank_pdf);
          } catch (const std::exception& error) {
            const std::lock_guard guard(lock);
            failures_.push_back(render.template_id + ": " + error.what());
          }
        }
      });
    }
    for (auto& worker : workers) worker.join();
    shutdown_renderer();
  }

  static void TearDownTestSuite() {
    delete renders_;
    delete root_;
  }

  void SetUp() override {
    for (const auto& failure : failures_) ADD_FAILURE() << "render failed: " << failure;
    ASSERT_TRUE(failures_.empty());
  }

  static inline vellora::testing::TempDir* root_ = nullptr;
  static inline std::vector<Render>* renders_ = nullptr;
  static inline std::vector<std::string> failures_;
};

// The sheet colour of each template: its body's background.
std::uint32_t sheet_colour(const Render& render) {
  if (render.template_id == "modern_professional") return hex_colour("#eef3f7");
  if (render.template_id == "district_branding") return hex_colour("#ffffff");
  const auto detail = test_samples::packet_stress_project(render.template_id, std::string(kTheme));
  for (const auto& [name, value] : _packet_style_values(
           {.theme_id = std::string(kTheme), .customization = detail.theme_customization})) {
    if (name == "SOFT") return hex_colour(value);
  }
  ADD_FAILURE() << "no sheet colour";
  return 0;
}

// Each data-collection page starts on the sheet that shows its collection schedule and takes one
// sheet, or two when the builder gave it two; the observation page likewise; and no sheet after
// the cover but the packet's last holds content reaching less than a quarter of its height.
void check_no_sliver_sheets(const Render& render, const std::vector<test_support::PageWords>& pages,
                            const std::vector<test_support::PageImage>& images) {
  ASSERT_FALSE(pages.empty());
  ASSERT_EQ(images.size(), pages.size());

  // Sheets of each data-collection page, then of the observation page, which ends the packet.
  std::vector<std::string> classes = classes_of_sections_with(render.html, "Collection Schedule:");
  classes.push_back(classes_of_sections_with(render.html, "observation-page").at(0));
  std::vector<std::size_t> expected;
  for (const std::string& each : classes)
    expected.push_back(has_class(each, "two-sheet-page") ? 2 : 1);
  EXPECT_NE(std::count(expected.begin(), expected.end(), 1), 0) << "the fixture needs both";
  EXPECT_NE(std::count(expected.begin(), expected.end(), 2), 0) << "the fixture needs both";

  std::vector<std::size_t> starts;
  for (std::size_t sheet = 0; sheet < pages.size(); ++sheet) {
    const std::string text = page_text(pages[sheet]);
    if (text.find("Collection Schedule:") != std::string::npos ||
        text.find("As needed across settings") != std::string::npos)
      starts.push_back(sheet);
  }
  starts.push_back(pages.size());
  std::vector<std::size_t> printed;
  for (std::size_t index = 0; index + 1 < starts.size(); ++index)
    printed.push_back(starts[index + 1] - starts[index]);
  EXPECT_EQ(printed, expected);

  const auto blank_sheets = test_support::page_images(render.blank_pdf, kImageDpi);
  ASSERT_FALSE(blank_sheets.empty());
  const auto& blank = blank_sheets.front();
  for (std::size_t sheet = 2; sheet < pages.size(); ++sheet) {
    const auto& image = images[sheet - 1];
    ASSERT_EQ(image.height, blank.height);
    EXPECT_GE(content_bottom(image, blank, sheet_colour(render)), kSliverFraction * image.height)
        << "sheet " << sheet << " holds a sliver: " << page_text(pages[sheet - 1]);
  }
}

// The margins of every sheet, cover included, are the template's sheet colour.
void check_sheet_colour_at_margins(const Render& render,
                                   const std::vector<test_support::PageImage>& images) {
  const std::uint32_t expected = sheet_colour(render);
  for (std::size_t sheet = 1; sheet <= images.size(); ++sheet) {
    const auto& image = images[sheet - 1];
    ASSERT_GT(image.width, 0);
    const int inset = static_cast<int>(kMarginSampleInches * kImageDpi);
    const int mid_x = image.width / 2, mid_y = image.height / 2;
    const std::vector<std::pair<int, int>> samples = {
        {inset, inset},
        {mid_x, inset},
        {image.width - 1 - inset, mid_y},
        {inset, mid_y},
        {inset, image.height - 1 - inset},
        {image.width - 1 - inset, image.height - 1 - inset},
    };
    for (const auto& [x, y] : samples) {
      EXPECT_LE(colour_distance(image.pixel(x, y), expected), kColourTolerance)
          << "sheet " << sheet << " at (" << x << ", " << y << ") is " << std::hex
          << image.pixel(x, y) << ", not " << expected;
    }
  }
}

// The watermark is drawn on every sheet after the cover, continuation sheets included.
void check_watermark_on_every_sheet(const Render& render, std::size_t sheets) {
  const std::string list = test_support::run_pdf_tool("pdfimages -list", render.pdf);
  for (std::size_t sheet = 2; sheet <= sheets; ++sheet) {
    const std::regex row("\\n\\s*" + std::to_string(sheet) + "\\s+\\d+\\s+image\\s");
    EXPECT_TRUE(std::regex_search(list, row)) << "no watermark on sheet " << sheet;
  }
}

// Chips, service-area cards and table cells break a word only where it cannot fit on its own
// line, so no service-area word is printed split across two lines without a hyphen.
void check_words_whole(const Render& render) {
  const std::vector<std::string> words = {
      "comprehension", "communication", "independence", "behavioral", "occupational",
      "vocational",    "technology",    "expression",   "emotional",  "transition"};
  const std::string text = lower(test_support::run_pdf_tool("pdftotext", render.pdf));
  for (const std::string& word : words) {
    for (std::size_t split = 2; split + 2 <= word.size(); ++split) {
      const std::string broken = word.substr(0, split) + "\n" + word.substr(split);
      EXPECT_EQ(text.find(broken), std::string::npos) << "printed as " << broken;
    }
  }
}

TEST_F(PacketPrintLayoutTest, StressPacketPrintsCleanlyUnderEveryTemplate) {
  for (const Render& render : *renders_) {
    SCOPED_TRACE(render.template_id);
    const auto pages = test_support::word_boxes(render.pdf);
    const auto images = test_support::page_images(render.pdf, kImageDpi);
    check_no_sliver_sheets(render, pages, images);
    check_sheet_colour_at_margins(render, images);
    check_watermark_on_every_sheet(render, pages.size());
    check_words_whole(render);
  }
}

}  // namespace
}  // namespace vellora::generators
