// The printed layout of a packet with long, real-sized content, under every template through the
// real renderer: data-collection and observation pages take the sheets their class gives them,
// no sheet but the last holds only a sliver, the sheet colour reaches every margin, every sheet
// after the cover carries the watermark, no service-area word is broken in the middle, and only
// broken words carry soft hyphens. The edge-content project shows the rest: a data page whose
// notes take it onto a second sheet keeps its table clear of the notes heading, every script and
// the emoji print in embedded fonts, right-to-left notes run right to left, long words break with
// a hyphen, and a very wide logo keeps a readable height. In the stress packet no schedule word,
// date, time or month with its year is broken, a service-area name breaks at its own hyphens and
// slashes before a piece of it is hyphenated, and a Vietnamese name prints in the packet's fonts
// and copies as typed.
// The packets are rendered once for all the checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "generators/document/packet_document.h"
#include "generators/document/packet_styles.h"
#include "generators/engine/pdf_renderer.h"
#include "packet_edge_project.h"
#include "packet_stress_project.h"
#include "packet_sweep_project.h"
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
  fs::path blank_pdf;  // the same document holding one empty interior page; empty: not rendered
  // The same document with the data tables' rules in a marker colour; empty: not rendered.
  fs::path marked_pdf{};
  // The same project without the content no box is wide enough for; empty: not rendered.
  fs::path reference_pdf{};
  std::string reference_html{};
};

// Drawn nowhere else in a packet: the rules of data tables in the marked render.
constexpr std::uint32_t kMarkerColour = 0xff00ff;
constexpr int kMarkerTolerance = 60;

// `html` with the rules of its data-collection and observation tables in the marker colour.
std::string marked_tables_document(const std::string& html) {
  const std::size_t head_end = html.find("</head>");
  return html.substr(0, head_end) +
         "<style>.data-collection-table :is(th, td), .observations-table :is(th, td) "
         "{ border-color: #ff00ff !important; }</style>" +
         html.substr(head_end);
}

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
    test_samples::write_wide_logo(root_->path());
    test_samples::write_tall_logo(root_->path());
    configure_renderer({.fonts_dir = fs::path(VELLORA_SOURCE_ROOT) / "assets" / "fonts",
                        .temp_root = root_->path() / "renderer"});
    const services::LibraryFiles files(root_->path() / "settings", root_->path() / "templates");
    renders_ = new std::vector<Render>;
    edge_renders_ = new std::vector<Render>;
    sweep_renders_ = new std::vector<Render>;
    const auto packet = [&](const std::string& id, const schemas::ProjectDetail& detail,
                            const std::string& stem) {
      return Render{id,
                    _build_packet_html(services::get_app_settings(files),
                                       {.detail = detail,
                                        .theme_id = std::string(kTheme),
                                        .packet_template_id = id,
                                        .packet_version_name = "Staff Packet",
                                        .packet_config = detail.packet_builder.front(),
                                        .base_folder = root_->path()}),
                    root_->path() / (stem + ".pdf"), root_->path() / (stem + "-blank.pdf")};
    };
    for (const auto& builtin : services::PACKET_TEMPLATE_OPTIONS) {
      const std::string id(builtin.id);
      renders_->push_back(
          packet(id, test_samples::packet_stress_project(id, std::string(kTheme)), id));
      renders_->back().reference_html =
          packet(id,
                 test_samples::packet_stress_project(id, std::string(kTheme),
                                                     test_samples::LongContent::without),
                 id + "-reference")
              .html;
      renders_->back().reference_pdf = root_->path() / (id + "-reference.pdf");
      edge_renders_->push_back(
          packet(id, test_samples::packet_edge_project(id, std::string(kTheme)), id + "-edge"));
      edge_renders_->back().marked_pdf = root_->path() / (id + "-edge-marked.pdf");
      // The sweep is printed once, with its tables' rules marked.
      Render sweep =
          packet(id, test_samples::packet_sweep_project(id, std::string(kTheme)), id + "-sweep");
      sweep.html = marked_tables_document(sweep.html);
      sweep.blank_pdf.clear();
      sweep_renders_->push_back(std::move(sweep));
    }
    std::vector<const Render*> all;
    for (const auto* list : {renders_, edge_renders_, sweep_renders_})
      for (const Render& render : *list) all.push_back(&render);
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
            if (next == all.size()) return;
            index = next++;
          }
          const Render& render = *all[index];
          try {
            render_to(render.html, render.pdf);
            if (!render.blank_pdf.empty())
              render_to(blank_page_document(render.html), render.blank_pdf);
            if (!render.marked_pdf.empty())
              render_to(marked_tables_document(render.html), render.marked_pdf);
            if (!render.reference_pdf.empty())
              render_to(render.reference_html, render.reference_pdf);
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
    delete sweep_renders_;
    delete edge_renders_;
    delete renders_;
    delete root_;
  }

  void SetUp() override {
    for (const auto& failure : failures_) ADD_FAILURE() << "render failed: " << failure;
    ASSERT_TRUE(failures_.empty());
  }

  static inline vellora::testing::TempDir* root_ = nullptr;
  static inline std::vector<Render>* renders_ = nullptr;
  static inline std::vector<Render>* edge_renders_ = nullptr;
  // The data pages at every length of staff notes, their tables' rules in the marker colour.
  static inline std::vector<Render>* sweep_renders_ = nullptr;
  static inline std::vector<std::string> failures_;
};

// The sheet colour of each template: its body's background.
std::uint32_t sheet_colour(const Render& render) {
  if (render.template_id == "modern_professional") return hex_colour("#eef3f7");
  if (render.template_id == "district_branding") return hex_colour("#ffffff");
  schemas::TemplatePreviewRequest sample;
  sample.base_template_id = render.template_id;
  const auto detail = services::_sample_template_project_detail(sample, std::string(kTheme));
  for (const auto& [name, value] : _packet_style_values(
           {.theme_id = std::string(kTheme), .customization = detail.theme_customization})) {
    if (name == "SOFT") return hex_colour(value);
  }
  ADD_FAILURE() << "no sheet colour";
  return 0;
}

// Each data-collection page starts on the sheet that shows its collection schedule and takes one
// sheet or more (the renderer runs a page over several sheets when it needs them; the fixture has
// both kinds); the observation page takes one sheet, or at least two when the builder gave it two;
// and no sheet after the cover but the packet's last holds content reaching less than a quarter
// of its height.
void check_no_sliver_sheets(const Render& render, const std::vector<test_support::PageWords>& pages,
                            const std::vector<test_support::PageImage>& images) {
  ASSERT_FALSE(pages.empty());
  ASSERT_EQ(images.size(), pages.size());

  const std::size_t data_pages =
      classes_of_sections_with(render.html, "Collection Schedule:").size();
  const std::string observation = classes_of_sections_with(render.html, "observation-page").at(0);

  // Sheets of each data-collection page, then of the observation page, which ends the packet.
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
    printed.push_back(std::min<std::size_t>(starts[index + 1] - starts[index], 2));
  ASSERT_EQ(printed.size(), data_pages + 1);
  EXPECT_EQ(printed.back(), has_class(observation, "two-sheet-page") ? 2u : 1u);
  printed.pop_back();
  EXPECT_NE(std::count(printed.begin(), printed.end(), 1), 0) << "the fixture needs both";
  EXPECT_NE(std::count(printed.begin(), printed.end(), 2), 0) << "the fixture needs both";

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
void check_words_whole(const Render& render,
                       const std::vector<std::string>& words = {
                           "comprehension", "communication", "independence", "behavioral",
                           "occupational", "vocational", "technology", "expression", "emotional",
                           "transition"}) {
  const std::string text = lower(test_support::run_pdf_tool("pdftotext", render.pdf));
  for (const std::string& word : words) {
    for (std::size_t split = 2; split + 2 <= word.size(); ++split) {
      const std::string broken = word.substr(0, split) + "\n" + word.substr(split);
      EXPECT_EQ(text.find(broken), std::string::npos) << "printed as " << broken;
    }
  }
}

// A soft hyphen reaches the PDF's text only in a word broken at its line's end: one left in a
// word printed whole splits it for search and copying.
void check_soft_hyphens_only_at_breaks(const std::vector<test_support::PageWords>& pages) {
  constexpr std::string_view kSoftHyphen = "\xC2\xAD";
  for (std::size_t sheet = 0; sheet < pages.size(); ++sheet) {
    for (const auto& word : pages[sheet].words) {
      if (word.text.find(kSoftHyphen) == std::string::npos) continue;
      EXPECT_TRUE(word.text.ends_with('-') || word.text.ends_with(kSoftHyphen))
          << "sheet " << sheet + 1 << ": \"" << word.text << "\" is printed whole";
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
    check_soft_hyphens_only_at_breaks(pages);
  }
}

// Text taller than this is a template's decorative type (giant initials, year marks), drawn
// behind the content on purpose.
constexpr double kDecorativeTypePoints = 40;
// Word boxes may touch (tight line heights, accents); sharing more than this part of the smaller
// one is text printed over text.
constexpr double kOverlapFraction = 0.3;
constexpr double kReadableLogoInches = 0.25;
constexpr int kEdgeImageDpi = 72;
// A few pixels of anti-aliasing at the heading's edges are not a table.
constexpr int kStrayPixels = 3;
// The least share of a word's box that its glyphs cover (a full stop alone covers more).
constexpr double kLeastInk = 0.04;

// Every word on its sheet, and no two words printed over each other.
void check_words_apart(const std::vector<test_support::PageWords>& pages) {
  for (std::size_t sheet = 0; sheet < pages.size(); ++sheet) {
    std::vector<test_support::WordBox> words;
    for (const auto& word : pages[sheet].words) {
      EXPECT_TRUE(word.x_min >= 0 && word.y_min >= 0 && word.x_max <= pages[sheet].width &&
                  word.y_max <= pages[sheet].height)
          << "sheet " << sheet + 1 << ": \"" << word.text << "\" runs off the sheet";
      // A printed soft hyphen comes out as a word of its own, drawn at its line's end.
      if (word.y_max - word.y_min < kDecorativeTypePoints && word.text != "\xC2\xAD")
        words.push_back(word);
    }
    // Boxes are taken by their middle half: the fallback fonts (CJK, emoji) report boxes far
    // taller than their glyphs.
    const auto top = [](const test_support::WordBox& w) {
      return w.y_min + (w.y_max - w.y_min) / 4;
    };
    const auto bottom = [](const test_support::WordBox& w) {
      return w.y_max - (w.y_max - w.y_min) / 4;
    };
    const auto area = [&](const test_support::WordBox& w) {
      return (w.x_max - w.x_min) * (bottom(w) - top(w));
    };
    for (std::size_t a = 0; a < words.size(); ++a) {
      for (std::size_t b = a + 1; b < words.size(); ++b) {
        const double width =
            std::min(words[a].x_max, words[b].x_max) - std::max(words[a].x_min, words[b].x_min);
        const double height =
            std::min(bottom(words[a]), bottom(words[b])) - std::max(top(words[a]), top(words[b]));
        if (width <= 0 || height <= 0) continue;
        EXPECT_LT(width * height, kOverlapFraction * std::min(area(words[a]), area(words[b])))
            << "sheet " << sheet + 1 << ": \"" << words[a].text << "\" over \"" << words[b].text
            << "\"";
      }
    }
  }
}

// On every sheet that shows a data page's "Notes / Observations" heading, the table above it
// has ended: no table rule crosses the heading's band (the marked render draws them in the
// marker colour), and a page whose table ran onto this sheet shows the table's repeated header
// above the heading.
void check_notes_heading_clear(const Render& render,
                               const std::vector<test_support::PageWords>& pages) {
  const auto marked = test_support::page_images(render.marked_pdf, kEdgeImageDpi);
  ASSERT_EQ(marked.size(), pages.size());
  int headings = 0, continued = 0;
  for (std::size_t sheet = 0; sheet < pages.size(); ++sheet) {
    const auto& words = pages[sheet].words;
    for (std::size_t at = 0; at + 2 < words.size(); ++at) {
      if (words[at].text != "NOTES" || words[at + 1].text != "/" ||
          words[at + 2].text != "OBSERVATIONS")
        continue;
      ++headings;
      const auto& first = words[at];
      const double scale = kEdgeImageDpi / kPointsPerInch;
      int marker = 0;
      for (int y = static_cast<int>(first.y_min * scale);
           y <= static_cast<int>(first.y_max * scale); ++y)
        for (int x = 0; x < marked[sheet].width; ++x)
          if (colour_distance(marked[sheet].pixel(x, y), kMarkerColour) < kMarkerTolerance)
            ++marker;
      EXPECT_LE(marker, kStrayPixels)
          << "sheet " << sheet + 1 << ": the table's rules run through the notes heading";
      // A sheet that does not start its page carries the table's repeated head above the heading.
      if (page_text(pages[sheet]).find("Collection Schedule:") == std::string::npos) {
        ++continued;
        const auto head = std::find_if(words.begin(), words.end(),
                                       [](const auto& word) { return word.text == "PASSAGE"; });
        ASSERT_NE(head, words.end()) << "sheet " << sheet + 1 << ": no repeated table header";
        EXPECT_LT(head->y_max, first.y_min);
      }
    }
  }
  EXPECT_GT(headings, 0);
  EXPECT_GT(continued, 0) << "the fixture needs a data page on two sheets";
}

// Every font is embedded and maps its glyphs to text, and the notes in every script come back
// out of the PDF as their text.
void check_fonts_embedded_and_mapped(const Render& render) {
  std::istringstream lines(test_support::run_pdf_tool("pdffonts", render.pdf));
  std::string line;
  int listed = 0;
  while (std::getline(lines, line)) {
    if (line.starts_with("name ") || line.starts_with("-----") || line.empty()) continue;
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; split >> field;) fields.push_back(field);
    ASSERT_GE(fields.size(), 6u) << line;
    ++listed;
    // ... emb sub uni object generation
    EXPECT_EQ(fields[fields.size() - 5], "yes") << "not embedded: " << line;
    EXPECT_EQ(fields[fields.size() - 3], "yes") << "glyphs not mapped to text: " << line;
  }
  EXPECT_GT(listed, 0);
  const std::string text = test_support::run_pdf_tool("pdftotext", render.pdf);
  for (const char* piece :
       {"每次练习后记录提示级别", "練習のあとに記録します", "연습", "يرجى تسجيل", "שלום", "Добрый",
        "Καλημέρα", "नमस्ते", "Chúc một ngày tốt lành", "\xF0\x9F\x8C\x9F"})
    EXPECT_NE(text.find(piece), std::string::npos) << "missing from the text: " << piece;
}

bool is_ascii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The share of a word's box that is drawn on, against the blank sheet.
double ink_in(const test_support::WordBox& word, const test_support::PageImage& sheet,
              const test_support::PageImage& blank) {
  const double scale = kEdgeImageDpi / kPointsPerInch;
  int inked = 0, all = 0;
  for (int y = static_cast<int>(word.y_min * scale); y < static_cast<int>(word.y_max * scale); ++y)
    for (int x = static_cast<int>(word.x_min * scale); x < static_cast<int>(word.x_max * scale);
         ++x, ++all)
      if (colour_distance(sheet.pixel(x, y), blank.pixel(x, y)) > kInkThreshold) ++inked;
  return all == 0 ? 0 : static_cast<double>(inked) / all;
}

// Every word beyond ASCII (the notes in other scripts, the emoji) is drawn: a missing font
// would leave its box blank.
void check_every_script_drawn(const std::vector<test_support::PageWords>& pages,
                              const std::vector<test_support::PageImage>& images,
                              const test_support::PageImage& blank) {
  int words = 0;
  for (std::size_t sheet = 0; sheet < pages.size(); ++sheet) {
    for (const auto& word : pages[sheet].words) {
      if (is_ascii(word.text) || word.y_max - word.y_min >= kDecorativeTypePoints) continue;
      ++words;
      EXPECT_GT(ink_in(word, images[sheet], blank), kLeastInk)
          << "sheet " << sheet + 1 << ": \"" << word.text << "\" is not drawn";
    }
  }
  EXPECT_GT(words, 0);
}

// The Arabic note runs right to left: it stands at the right of its box, and the word carrying
// the full stop, its last, stands left of all the others.
void check_right_to_left(const std::vector<test_support::PageWords>& pages) {
  const auto is_arabic = [](const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte >= 0xD8 && byte <= 0xDB;  // lead bytes of U+0600 to U+06FF
    });
  };
  int notes = 0;
  for (const auto& page : pages) {
    std::vector<const test_support::WordBox*> arabic;
    for (const auto& word : page.words)
      if (is_arabic(word.text)) arabic.push_back(&word);
    if (arabic.empty()) continue;
    ++notes;
    const auto last = std::find_if(arabic.begin(), arabic.end(), [](const auto* word) {
      return word->text.find('.') != std::string::npos;
    });
    ASSERT_NE(last, arabic.end());
    for (const auto* word : arabic) {
      if (word != *last) {
        EXPECT_GT(word->x_min, (*last)->x_min) << word->text;
      }
    }
    EXPECT_GT(arabic.front()->x_max, page.width / 2) << "the note is not set from the right";
  }
  EXPECT_EQ(notes, 1);
}

// Each wide logo on the cover prints with its shorter side readable.
void check_logo_readable(const Render& render) {
  int logos = 0;
  for (const test_support::DrawnImage& image : test_support::drawn_images(render.pdf)) {
    if (image.page != "1" || image.width != std::to_string(test_samples::kWideLogoWidth)) continue;
    ++logos;
    EXPECT_GE(test_samples::kWideLogoHeight / image.y_ppi, kReadableLogoInches)
        << "a hairline logo: " << image.line;
  }
  // The ledger's cover shows no logo.
  if (render.template_id != "editorial_ledger") {
    EXPECT_GT(logos, 0);
  }
}

TEST_F(PacketPrintLayoutTest, EdgeContentPrintsWholeUnderEveryTemplate) {
  for (const Render& render : *edge_renders_) {
    SCOPED_TRACE(render.template_id);
    const auto pages = test_support::word_boxes(render.pdf);
    const auto images = test_support::page_images(render.pdf, kEdgeImageDpi);
    const auto blank = test_support::page_images(render.blank_pdf, kEdgeImageDpi).at(0);
    ASSERT_EQ(images.size(), pages.size());
    check_words_apart(pages);
    check_notes_heading_clear(render, pages);
    check_fonts_embedded_and_mapped(render);
    check_every_script_drawn(pages, images, blank);
    check_right_to_left(pages);
    check_words_whole(render, {"communication", "featherstonehaugh"});
    check_logo_readable(render);
  }
}

// ---- Content no box is wide enough for

// The page margin of every template (no three-hole punch): the printable box lies inside it.
constexpr double kPageMarginPoints = 0.45 * kPointsPerInch;
// A word's box is its font's ascent and descent, which stand a little above the capitals of a
// tightly set heading at the top of a sheet.
constexpr double kEdgeTolerancePoints = 1.5;
// The same word at the same size prints this close to its width in the reference packet; a
// packet shrunk to fit a wide box prints every word about a fifth narrower.
constexpr double kSameSizeTolerance = 0.01;
// The share of a sheet's words found at their reference size: a word of the long content may
// match a reference word's text at another size, the rest is well above this.
constexpr double kLeastFullSizeShare = 0.8;
constexpr std::size_t kFewestComparedWords = 5;
constexpr double kAspectTolerance = 0.01;

// A word printed in the bottom margin is the page number footer ("Page 3 of 40").
bool is_page_number_word(const test_support::WordBox& word, double sheet_height) {
  return word.y_min >= sheet_height - kPageMarginPoints &&
         (word.text == "Page" || word.text == "of" ||
          std::all_of(word.text.begin(), word.text.end(),
                      [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }));
}

// Every sheet prints at full size: the words it shares with the packet without the long content
// have their width and height there. A packet shrunk to fit one wide box fails on every sheet.
void check_full_size(const std::vector<test_support::PageWords>& pages,
                     const std::vector<test_support::PageWords>& reference) {
  std::multimap<std::string, std::pair<double, double>> sizes;  // text -> width, height
  for (const auto& page : reference)
    for (const auto& word : page.words)
      sizes.emplace(word.text, std::pair(word.x_max - word.x_min, word.y_max - word.y_min));
  const auto near = [](double a, double b) {
    return std::abs(a - b) <= kSameSizeTolerance * std::max(a, b);
  };
  for (std::size_t sheet = 0; sheet < pages.size(); ++sheet) {
    std::size_t compared = 0, same = 0;
    for (const auto& word : pages[sheet].words) {
      const auto [first, last] = sizes.equal_range(word.text);
      if (first == last) continue;
      ++compared;
      const double width = word.x_max - word.x_min, height = word.y_max - word.y_min;
      if (std::any_of(first, last, [&](const auto& entry) {
            return near(entry.second.first, width) && near(entry.second.second, height);
          }))
        ++same;
    }
    EXPECT_GE(compared, kFewestComparedWords) << "sheet " << sheet + 1;
    EXPECT_GE(static_cast<double>(same), kLeastFullSizeShare * static_cast<double>(compared))
        << "sheet " << sheet + 1 << " is printed smaller: " << same << " of " << compared
        << " words at their size";
  }
}

// Every word lies inside the printable box of its sheet (the page numbers in the margin below).
void check_words_in_printable_box(const std::vector<test_support::PageWords>& pages) {
  for (std::size_t sheet = 0; sheet < pages.size(); ++sheet) {
    const double low = kPageMarginPoints - kEdgeTolerancePoints;
    const double right = pages[sheet].width - low, bottom = pages[sheet].height - low;
    for (const auto& word : pages[sheet].words) {
      if (is_page_number_word(word, pages[sheet].height)) continue;
      EXPECT_TRUE(word.x_min >= low && word.y_min >= low && word.x_max <= right &&
                  word.y_max <= bottom)
          << "sheet " << sheet + 1 << ": \"" << word.text << "\" at (" << word.x_min << ", "
          << word.y_min << ")-(" << word.x_max << ", " << word.y_max
          << ") leaves the printable box";
    }
  }
}

// Text as a search reads it: lower case, without the white space and the hyphens that line
// breaks add or keep.
std::string searchable(const std::string& text) {
  std::string kept;
  for (const char c : lower(text))
    if (!std::isspace(static_cast<unsigned char>(c)) && c != '-') kept += c;
  return kept;
}

// The PDF's text holds what was typed, with no break aid of its own: the full name and the long
// service area on the cover, every service area's name, no zero-width space or soft hyphen, no
// line that starts with the hyphen of a joined word and no date broken at its hyphen.
void check_text_as_typed(const Render& render) {
  const std::string cover = test_support::run_pdf_tool("pdftotext -f 1 -l 1", render.pdf);
  const std::string text = test_support::run_pdf_tool("pdftotext", render.pdf);
  const auto student = test_samples::packet_stress_project(render.template_id, std::string(kTheme));
  EXPECT_NE(searchable(cover).find(searchable(student.student->name)), std::string::npos)
      << "the cover lacks the full name: " << cover;
  EXPECT_NE(searchable(cover).find(searchable(std::string(test_samples::kLongServiceArea))),
            std::string::npos)
      << "the cover lacks the long service area: " << cover;
  for (const auto& area : student.service_areas)
    EXPECT_NE(searchable(text).find(searchable(area.name)), std::string::npos) << area.name;
  EXPECT_NE(searchable(text).find(searchable(std::string(test_samples::kLongUrl))),
            std::string::npos);
  EXPECT_EQ(text.find("\xE2\x80\x8B"), std::string::npos) << "a zero-width space";
  EXPECT_EQ(text.find("\xC2\xAD"), std::string::npos) << "a soft hyphen";
  static const std::regex hyphen_first(R"((^|\n)[ \t]*-[A-Za-z])");
  static const std::regex broken_date(R"(\d-\n\s*\d)");
  std::smatch found;
  EXPECT_FALSE(std::regex_search(text, found, hyphen_first)) << "a line starts with a hyphen";
  EXPECT_FALSE(std::regex_search(text, found, broken_date)) << "a date broken at its hyphen";
}

// Each tall logo is drawn at its own aspect ratio: as many pixels an inch across as down.
void check_logo_aspect(const Render& render) {
  int logos = 0;
  for (const test_support::DrawnImage& image : test_support::drawn_images(render.pdf)) {
    if (image.width != std::to_string(test_samples::kTallLogoWidth) ||
        image.height != std::to_string(test_samples::kTallLogoHeight))
      continue;
    ++logos;
    EXPECT_NEAR(image.x_ppi / image.y_ppi, 1.0, kAspectTolerance)
        << "a logo out of shape: " << image.line;
  }
  // The ledger's cover shows no logo.
  if (render.template_id != "editorial_ledger") {
    EXPECT_GT(logos, 0);
  }
}

// A page whose staff notes run longer than a sheet starts its notes on its first sheet.
void check_long_notes_start_on_first_sheet(const std::vector<test_support::PageWords>& pages) {
  int found = 0;
  for (const auto& page : pages) {
    const std::string text = page_text(page);
    if (text.find("Collection Schedule:") == std::string::npos ||
        text.find("Goal 9:") == std::string::npos)
      continue;
    ++found;
    EXPECT_NE(lower(text).find("notes for staff"), std::string::npos)
        << "the notes do not start on the page's first sheet: " << text;
  }
  EXPECT_EQ(found, 1);
}

TEST_F(PacketPrintLayoutTest, ContentNoBoxIsWideEnoughForBreaksInsideItsBox) {
  for (const Render& render : *renders_) {
    SCOPED_TRACE(render.template_id);
    const auto pages = test_support::word_boxes(render.pdf);
    ASSERT_FALSE(pages.empty());
    check_full_size(pages, test_support::word_boxes(render.reference_pdf));
    check_words_in_printable_box(pages);
    check_words_apart(pages);
    check_text_as_typed(render);
    check_logo_aspect(render);
    check_long_notes_start_on_first_sheet(pages);
  }
}

// No word of the weekly schedule is broken: on the schedule's sheet no word is the start of one
// (a day name fits its column), with or without a hyphen at the break.
void check_schedule_words_whole(const std::vector<test_support::PageWords>& pages) {
  std::vector<std::string> words = {"paraprofessional", "occupational", "counselling",
                                    "independent"};
  for (const std::string_view day : test_samples::kScheduleDays) words.emplace_back(day);
  for (std::string& word : words) word = lower(word);
  // Shorter pieces are ordinary words of the page ("in").
  constexpr std::size_t kShortestPiece = 3;
  const std::string title = lower(std::string(test_samples::kSchedulePageTitle));
  int sheets = 0;
  for (std::size_t sheet = 0; sheet < pages.size(); ++sheet) {
    if (lower(page_text(pages[sheet])).find(title) == std::string::npos) continue;
    ++sheets;
    for (const auto& box : pages[sheet].words) {
      std::string piece = lower(box.text);
      while (!piece.empty() && std::ispunct(static_cast<unsigned char>(piece.back())) != 0)
        piece.pop_back();
      if (piece.size() < kShortestPiece) continue;
      for (const std::string& word : words) {
        EXPECT_FALSE(piece.size() < word.size() && word.starts_with(piece))
            << "sheet " << sheet + 1 << ": \"" << word << "\" broken after \"" << box.text << "\"";
      }
    }
  }
  EXPECT_GT(sheets, 0) << "no schedule sheet";
}

// No date is split across lines: no word of a sheet is the start of a date ended by its
// separator ("2027-", "2027-02-", "3/", "3/18/", "18.03."; a lone "12." is a list's number), and
// the dates of the running text print whole.
void check_dates_whole(const std::vector<test_support::PageWords>& pages) {
  static const std::regex date_start(
      R"(^[(\[]?(\d{4}-(\d{1,2}-)?|\d{1,2}/(\d{1,2}/)?|\d{1,2}\.\d{1,2}\.)$)");
  std::size_t whole = 0;
  for (std::size_t sheet = 0; sheet < pages.size(); ++sheet) {
    for (const auto& word : pages[sheet].words) {
      EXPECT_FALSE(std::regex_match(word.text, date_start))
          << "sheet " << sheet + 1 << ": a date broken after \"" << word.text << "\"";
      if (word.text.find("2027-02-18") != std::string::npos) ++whole;
    }
  }
  // The fixture's running text holds the date in every kind of text, many times over.
  constexpr std::size_t kFewestWholeDates = 40;
  EXPECT_GE(whole, kFewestWholeDates);
}

// Text with every run of white space as one space.
std::string single_spaced(const std::string& text) {
  std::string spaced;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      if (!spaced.empty() && spaced.back() != ' ') spaced += ' ';
    } else {
      spaced += c;
    }
  }
  return spaced;
}

// ASCII text in capitals, as a heading's capitals print it.
std::string upper_ascii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The Vietnamese name copies as typed, composed and decomposed, also where the heading prints it
// in capitals; and it prints in the packet's own fonts: the template's, or for the letters that
// Poppins lacks its matching sans, never a system fallback font.
void check_vietnamese_name(const Render& render) {
  const std::string text = single_spaced(test_support::run_pdf_tool("pdftotext", render.pdf));
  const std::string name(test_samples::kVietnameseName);
  EXPECT_NE(text.find(name), std::string::npos) << "the name is not copied as typed";
  EXPECT_NE(text.find(std::string(test_samples::kVietnameseNameDecomposed)), std::string::npos)
      << "the decomposed name is not copied as typed";
  const std::string capitals(test_samples::kVietnameseNameCapitals);
  for (const std::string_view before : test_samples::kHeadingsBeforeVietnameseName) {
    const std::string heading(before);
    EXPECT_TRUE(text.find(heading + name) != std::string::npos ||
                text.find(upper_ascii(heading) + capitals) != std::string::npos)
        << "the name is not copied whole after \"" << heading << "\"";
  }
  std::istringstream lines(test_support::run_pdf_tool("pdffonts", render.pdf));
  static const std::regex packet_font(
      R"(^[A-Z]{6}\+(Poppins|OpenSans|NotoSerif)-\S+\s+CID TrueType)");
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with("name ") || line.starts_with("-----") || line.empty()) continue;
    EXPECT_TRUE(std::regex_search(line, packet_font)) << "not a packet font: " << line;
  }
}

TEST_F(PacketPrintLayoutTest, ScheduleDatesAndVietnameseNamePrintWhole) {
  for (const Render& render : *renders_) {
    SCOPED_TRACE(render.template_id);
    const auto pages = test_support::word_boxes(render.pdf);
    check_schedule_words_whole(pages);
    check_dates_whole(pages);
    check_vietnamese_name(render);
  }
}

// Text without its white space, so that a phrase is found whether its words share a line or not.
std::string without_spaces(std::string_view text) {
  std::string squashed;
  for (const char c : text)
    if (std::isspace(static_cast<unsigned char>(c)) == 0) squashed += c;
  return squashed;
}

std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

// No time, time range or month with its year is split across lines: on every sheet each is found
// as often within its lines as in the sheet's lines run together, and each prints somewhere.
void check_phrases_on_one_line(const Render& render) {
  const auto sheets = test_support::text_lines(render.pdf);
  std::map<std::string, std::size_t> printed;
  for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet) {
    std::string together;
    for (const std::string& line : sheets[sheet]) together += without_spaces(line);
    for (const std::string_view phrase : test_samples::kWholePhrases) {
      const std::string squashed = without_spaces(phrase);
      std::size_t on_one_line = 0;
      for (const std::string& line : sheets[sheet])
        on_one_line += occurrences(without_spaces(line), squashed);
      EXPECT_EQ(occurrences(together, squashed), on_one_line)
          << "sheet " << sheet + 1 << ": \"" << phrase << "\" split across lines";
      printed[std::string(phrase)] += on_one_line;
    }
  }
  for (const std::string_view phrase : test_samples::kWholePhrases)
    EXPECT_GT(printed[std::string(phrase)], 0u) << "\"" << phrase << "\" is not printed";
}

// The pieces between the typed breaks of the service-area names (hyphens, slashes, spaces) fit
// every box that holds them whole, the cover's chips included: none is printed with a hyphen put
// in at a line's end ("LAN-" / "GUAGE"); the names break at their own breaks instead.
void check_fitting_pieces_unhyphenated(const std::vector<test_support::PageWords>& pages) {
  static const std::vector<std::string> pieces = {"speech",       "language", "social",
                                                  "emotional",    "learning", "behavioral",
                                                  "occupational", "therapy"};
  const auto is_letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  for (std::size_t sheet = 0; sheet < pages.size(); ++sheet) {
    const auto& words = pages[sheet].words;
    for (std::size_t at = 0; at + 1 < words.size(); ++at) {
      std::string head = lower(words[at].text);
      if (head.size() < 2 || head.back() != '-' || !is_letter(head[head.size() - 2])) continue;
      head.pop_back();
      const std::size_t typed = head.find_last_of("-/");
      head = typed == std::string::npos ? head : head.substr(typed + 1);
      const std::string next = lower(words[at + 1].text);
      const std::string tail =
          next.substr(0, std::find_if_not(next.begin(), next.end(), is_letter) - next.begin());
      EXPECT_EQ(std::find(pieces.begin(), pieces.end(), head + tail), pieces.end())
          << "sheet " << sheet + 1 << ": \"" << head + tail << "\" hyphenated as \""
          << words[at].text << "\" / \"" << words[at + 1].text << "\"";
    }
  }
}

TEST_F(PacketPrintLayoutTest, TimesMonthsAndServiceAreaNamesBreakOnlyWhereTheyShould) {
  for (const Render& render : *renders_) {
    SCOPED_TRACE(render.template_id);
    check_phrases_on_one_line(render);
    check_fitting_pieces_unhyphenated(test_support::word_boxes(render.pdf));
  }
}

// ---- Data pages at every length of staff notes

// The sweep's sheets are looked at in one narrow strip down the first table column.
constexpr int kStripDpi = 72;
constexpr double kStripLeftInches = 1.0;
constexpr int kStripWidth = 6;
// The poster's band: the foot of the page area (11in less two 0.45in margins), 8% of it high.
constexpr double kPageAreaPoints = (11 - 2 * 0.45) * kPointsPerInch;
constexpr double kPosterBandPoints = 0.08 * kPageAreaPoints;
// A table's head keeps this many rows below it at a sheet's foot.
constexpr int kFewestRowsUnderHead = 2;
// A sheet a page runs on from ends no further above its foot than the tallest block that moves
// whole, the table's head with its first two rows, and the notes card's padding and margin above
// it (the notes heading with its box never moves alone: checked on its own).
constexpr double kMostSpareAtFootPoints = 1.4 * kPointsPerInch;

// Where the words `sequence` stand one after the other on `page`; the words' end when nowhere.
std::vector<test_support::WordBox>::const_iterator find_words(
    const test_support::PageWords& page, std::initializer_list<std::string_view> sequence) {
  const auto& words = page.words;
  for (auto at = words.begin(); at + static_cast<std::ptrdiff_t>(sequence.size()) <= words.end();
       ++at) {
    if (std::equal(sequence.begin(), sequence.end(), at,
                   [](std::string_view want, const auto& word) { return word.text == want; }))
      return at;
  }
  return words.end();
}

bool has_words(const test_support::PageWords& page,
               std::initializer_list<std::string_view> sequence) {
  return find_words(page, sequence) != page.words.end();
}

// The lowest point of the content a sheet prints: its words and the template's table rules.
double content_foot_points(const test_support::PageWords& page, const std::vector<double>& rules) {
  double foot = 0;
  for (const auto& word : page.words)
    if (!is_page_number_word(word, page.height)) foot = std::max(foot, word.y_max);
  for (const double rule : rules) foot = std::max(foot, rule);
  return foot;
}

// The marked table rules crossing `strip`, top to bottom, in points.
std::vector<double> marked_rules(const test_support::PageImage& strip) {
  std::vector<double> rules;
  bool in_rule = false;
  for (int y = 0; y < strip.height; ++y) {
    bool marked = false;
    for (int x = 0; x < strip.width && !marked; ++x)
      marked = colour_distance(strip.pixel(x, y), kMarkerColour) < kMarkerTolerance;
    if (marked && !in_rule) rules.push_back(y * kPointsPerInch / kStripDpi);
    in_rule = marked;
  }
  return rules;
}

// Every data page of the sweep: its notes start on its first sheet; the notes heading prints
// once, on the page's last sheet, and every sheet but that one runs down to its foot; no sheet
// the page runs on to holds the notes heading and box alone; a table head on a sheet has at
// least two rows below it, or the table ends there.
void check_sweep_pages(const Render& render, const std::vector<test_support::PageWords>& pages,
                       double foot) {
  const test_support::SheetCrop crop{static_cast<int>(kStripLeftInches * kStripDpi), 0, kStripWidth,
                                     static_cast<int>(11 * kStripDpi)};
  const auto strips = test_support::page_images(render.pdf, kStripDpi, &crop);
  ASSERT_EQ(strips.size(), pages.size());
  std::vector<std::size_t> starts;
  for (std::size_t sheet = 0; sheet < pages.size(); ++sheet)
    if (has_words(pages[sheet], {"Collection", "Schedule:"})) starts.push_back(sheet);
  ASSERT_EQ(starts.size(),
            (test_samples::kSweepMostNoteLines - test_samples::kSweepFewestNoteLines) /
                    test_samples::kSweepNoteLineStep +
                1);
  ASSERT_EQ(starts.front(), 0u);
  starts.push_back(pages.size());
  for (std::size_t index = 0; index + 1 < starts.size(); ++index) {
    const std::size_t lines =
        test_samples::kSweepFewestNoteLines + index * test_samples::kSweepNoteLineStep;
    const std::string count = std::to_string(lines);
    const std::size_t first = starts[index], last = starts[index + 1] - 1;
    SCOPED_TRACE(count + " lines of notes, sheets " + std::to_string(first + 1) + " to " +
                 std::to_string(last + 1));
    EXPECT_TRUE(has_words(pages[first], {"Line", "1", "of", count + ":"}))
        << "the notes do not start on the page's first sheet";
    for (std::size_t sheet = first; sheet <= last; ++sheet) {
      const auto& page = pages[sheet];
      const auto heading = find_words(page, {"NOTES", "/", "OBSERVATIONS"});
      const bool closes = heading != page.words.end();
      EXPECT_EQ(closes, sheet == last) << "sheet " << sheet + 1 << ": the notes heading";
      std::vector<double> rules = marked_rules(strips[sheet]);
      if (closes) {
        // Only what stands above the heading belongs to the rest of the page.
        std::erase_if(rules, [&](double rule) { return rule >= heading->y_min; });
        const bool more = std::any_of(page.words.begin(), heading, [&](const auto& word) {
          return !is_page_number_word(word, page.height);
        });
        EXPECT_TRUE(more || !rules.empty())
            << "sheet " << sheet + 1 << " holds the notes heading and box alone";
      } else {
        EXPECT_LE(foot - content_foot_points(page, rules), kMostSpareAtFootPoints)
            << "sheet " << sheet + 1 << " ends short of its foot";
      }
      // (The ledger's letter spacing splits its last heading, "INITIALS", in two.)
      const auto head = find_words(page, {"TRIAL", "/", "TASK"});
      if (head == page.words.end()) continue;
      const auto below = std::count_if(rules.begin(), rules.end(),
                                       [&](double rule) { return rule > head->y_max; });
      // The head's own lower rule, then one a row.
      EXPECT_GE(below, kFewestRowsUnderHead + 1)
          << "sheet " << sheet + 1 << ": the table head with " << std::max<long>(below - 1, 0)
          << " rows below it";
    }
  }
}

// Every word of the poster's interior sheets stands above the band at the page area's foot.
void check_above_poster_band(const std::vector<test_support::PageWords>& pages,
                             std::size_t first_interior_sheet) {
  for (std::size_t sheet = first_interior_sheet; sheet < pages.size(); ++sheet) {
    const double band_top = pages[sheet].height - kPageMarginPoints - kPosterBandPoints;
    for (const auto& word : pages[sheet].words) {
      if (is_page_number_word(word, pages[sheet].height)) continue;
      EXPECT_LE(word.y_max, band_top) << "sheet " << sheet + 1 << ": \"" << word.text << "\" at "
                                      << word.y_max << " runs into the band";
    }
  }
}

TEST_F(PacketPrintLayoutTest, DataPagesBreakCleanlyAtEveryLengthOfNotes) {
  for (const Render& render : *sweep_renders_) {
    SCOPED_TRACE(render.template_id);
    const auto pages = test_support::word_boxes(render.pdf);
    ASSERT_FALSE(pages.empty());
    const bool poster = render.template_id == "typographic_poster";
    const double foot = pages.front().height - kPageMarginPoints - (poster ? kPosterBandPoints : 0);
    check_words_in_printable_box(pages);
    check_sweep_pages(render, pages, foot);
    if (poster) check_above_poster_band(pages, 0);
  }
  // The stress packet's poster too, from the sheet after its cover.
  for (const Render& render : *renders_) {
    if (render.template_id != "typographic_poster") continue;
    check_above_poster_band(test_support::word_boxes(render.pdf), 1);
  }
}

}  // namespace
}  // namespace vellora::generators
