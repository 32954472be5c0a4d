// The cover's district mark, the cover's margins and the page watermark under every template,
// through the real renderer, with the small cover project: district names of 11, 33, 40, 120 and
// 200 characters beside a long student name, and a watermark logo of 300 x 4000 pixels. District
// branding prints the mark as one line, at its full size for an ordinary name, whole when a
// smaller size fits it and otherwise cut at the edge's end; the editorial ledger prints it as a
// block; no word prints over it. No cover shows ink beside the top-left corner of its printable
// box that the cover does not draw, and the watermark keeps the logo's shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "generators/document/packet_document.h"
#include "generators/engine/pdf_renderer.h"
#include "packet_cover_project.h"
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
// The renderer keeps a few tabs; this many renders run at once.
constexpr int kRenderThreads = 3;
// District names of ordinary length (11 and 33 characters), which district branding prints at
// its full size. They share no word with the rest of the cover.
constexpr std::string_view kOrdinaryDistrictNames[] = {"Springfield",
                                                       "Westfield Unified School District"};
static_assert(kOrdinaryDistrictNames[0].size() == 11 && kOrdinaryDistrictNames[1].size() == 33);
// A district name that district branding prints whole.
constexpr std::size_t kDistrictNameThatFits = 40;
// Two prints of one type size give word boxes this close in width.
constexpr double kSameSizePoints = 0.05;
// Fewer matching letters than this is another line that starts like the district's name.
constexpr std::size_t kLeastMarkLetters = 20;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
// Word boxes of neighbouring lines may touch; an overlap must be more than this.
constexpr double kTouchPoints = 0.5;

// The cover's corner is looked at in fine detail, a strip of margin and of cover around it.
constexpr int kCornerDpi = 600;
constexpr double kPageMarginInches = 0.45;
constexpr double kMarginStripInches = 0.1;
constexpr double kCoverStripInches = 0.3;
// The cover's own colours at its edge: those it draws this far in from it.
constexpr double kCoverEdgeInches = 0.1;
// Rasterising leaves a channel this far off the blend of margin and cover at their seam.
constexpr int kBlendTolerance = 8;
constexpr double kAspectTolerance = 0.01;

// How a template prints the district mark on its cover.
enum class Mark { not_as_text, one_line, block };

struct Look {
  std::string_view template_id;
  Mark mark;
};

constexpr Look kLooks[] = {
    {"modern_professional", Mark::not_as_text},
    {"district_branding", Mark::one_line},
    {"alpine_photo", Mark::not_as_text},
    {"field_notes", Mark::not_as_text},
    {"editorial_ledger", Mark::block},
    {"modular_blocks", Mark::not_as_text},
    {"mid_century_classroom", Mark::not_as_text},
    {"typographic_poster", Mark::not_as_text},
    {"signal_atlas", Mark::not_as_text},
};

struct Render {
  const Look* look;
  std::size_t district_name_length;
  std::string district_name;
  fs::path pdf;
  std::string html;
};

// Renders the cover project: every template with the longest name, and district branding, whose
// mark is sized by its length, with every length.
class PacketCoverMarksTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = std::make_unique<vellora::testing::TempDir>();
    Settings configured;
    configured.paths.resource_dir = VELLORA_SOURCE_ROOT;
    configured.paths.app_data_dir = root_->path();
    init_settings(configured);
    test_samples::write_thin_watermark(root_->path());
    configure_renderer({.fonts_dir = fs::path(VELLORA_SOURCE_ROOT) / "assets" / "fonts",
                        .temp_root = root_->path() / "renderer"});
    const services::LibraryFiles files(root_->path() / "settings", root_->path() / "templates");
    for (const Look& look : kLooks) {
      std::vector<std::string> names = {
          test_samples::long_district_name(test_samples::kLongestDistrictNameLength)};
      if (look.mark == Mark::one_line) {
        names.assign(std::begin(kOrdinaryDistrictNames), std::end(kOrdinaryDistrictNames));
        names.push_back(test_samples::long_district_name(kDistrictNameThatFits));
        for (const std::size_t length : test_samples::kLongDistrictNameLengths)
          names.push_back(test_samples::long_district_name(length));
      }
      for (const std::string& name : names) {
        const std::string id(look.template_id);
        const std::size_t length = name.size();
        auto detail = test_samples::packet_cover_project(id, std::string(kTheme), length);
        detail.brand_kit.district_name = name;
        renders_.push_back({&look, length, detail.brand_kit.district_name,
                            root_->path() / (id + "-" + std::to_string(length) + ".pdf"),
                            _build_packet_html(services::get_app_settings(files),
                                               {.detail = detail,
                                                .theme_id = std::string(kTheme),
                                                .packet_template_id = id,
                                                .packet_version_name = "Staff Packet",
                                                .packet_config = detail.packet_builder.front(),
                                                .base_folder = root_->path()})});
      }
    }
    std::mutex lock;
    std::size_t next = 0;
    std::vector<std::thread> workers;
    for (int worker = 0; worker < kRenderThreads; ++worker) {
      workers.emplace_back([&] {
        while (true) {
          std::size_t index = 0;
          {
            const std::lock_guard guard(lock);
            if (next == renders_.size()) return;
            index = next++;
          }
          const Render& render = renders_[index];
          try {
            vellora::testing::write_file(render.pdf, render_pdf({.html = render.html,
                                                                 .base_url = root_->path().string(),
                                                                 .extra_allowed_paths = {}}));
          } catch (const std::exception& error) {
            const std::lock_guard guard(lock);
            failures_.push_back(std::string(render.look->template_id) + ": " + error.what());
          }
        }
      });
    }
    for (auto& worker : workers) worker.join();
    shutdown_renderer();
  }

  static void TearDownTestSuite() {
    renders_.clear();
    root_.reset();
  }

  void SetUp() override {
    for (const auto& failure : failures_) ADD_FAILURE() << "render failed: " << failure;
    ASSERT_TRUE(failures_.empty());
  }

  static inline std::unique_ptr<vellora::testing::TempDir> root_;
  static inline std::vector<Render> renders_;
  static inline std::vector<std::string> failures_;
};

// The letters and digits of `text` in capitals, as a cover in capitals prints them.
std::string mark_letters(std::string_view text) {
  std::string letters;
  for (const char c : text)
    if (std::isalnum(static_cast<unsigned char>(c)) != 0)
      letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return letters;
}

// The words that print the district mark: the longest run of words whose letters, in order,
// spell the name's start, with the ellipsis that ends a cut name.
struct PrintedMark {
  std::vector<test_support::WordBox> words;
  std::size_t letters = 0;
  bool cut = false;
};

PrintedMark printed_mark(const std::vector<test_support::WordBox>& words,
                         const std::string& district_name) {
  const std::string name = mark_letters(district_name);
  PrintedMark longest;
  for (std::size_t start = 0; start < words.size(); ++start) {
    PrintedMark run;
    for (std::size_t at = start; at < words.size() && run.letters < name.size(); ++at) {
      std::string text = words[at].text;
      const bool ends_cut = text.ends_with(kEllipsis);
      if (ends_cut) text.resize(text.size() - kEllipsis.size());
      const std::string letters = mark_letters(text);
      if (name.compare(run.letters, letters.size(), letters) != 0) break;
      run.words.push_back(words[at]);
      run.letters += letters.size();
      if (ends_cut) {
        run.cut = true;
        break;
      }
    }
    if (run.letters > longest.letters) longest = run;
  }
  return longest;
}

bool overlap(const test_support::WordBox& a, const test_support::WordBox& b) {
  return std::min(a.x_max, b.x_max) - std::max(a.x_min, b.x_min) > kTouchPoints &&
         std::min(a.y_max, b.y_max) - std::max(a.y_min, b.y_min) > kTouchPoints;
}

void check_district_mark(const Render& render) {
  const auto pages = test_support::word_boxes(render.pdf);
  ASSERT_FALSE(pages.empty());
  const auto& cover = pages.front().words;
  const PrintedMark mark = printed_mark(cover, render.district_name);
  ASSERT_GE(mark.letters, std::min(kLeastMarkLetters, mark_letters(render.district_name).size()))
      << "no district mark on the cover";

  for (const auto& word : cover) {
    const bool in_mark = std::any_of(mark.words.begin(), mark.words.end(), [&](const auto& m) {
      return m.x_min == word.x_min && m.y_min == word.y_min && m.text == word.text;
    });
    if (in_mark) continue;
    EXPECT_TRUE(std::none_of(mark.words.begin(), mark.words.end(),
                             [&](const auto& letter) { return overlap(word, letter); }))
        << "\"" << word.text << "\" prints over the mark";
  }
  if (render.look->mark != Mark::one_line) return;

  // One line up the left edge: every letter in one column.
  double left = mark.words.front().x_min, right = mark.words.front().x_max;
  for (const auto& letter : mark.words) {
    left = std::max(left, letter.x_min);
    right = std::min(right, letter.x_max);
  }
  EXPECT_GT(right, left) << "the mark runs in more than one line";
  const bool whole = mark.letters == mark_letters(render.district_name).size();
  if (render.district_name_length <= kDistrictNameThatFits) {
    EXPECT_TRUE(whole && !mark.cut) << "a name that fits is printed whole";
  } else {
    EXPECT_TRUE(mark.cut) << "a name longer than the edge ends in an ellipsis at its end";
  }
}

int channel(std::uint32_t colour, int shift) {
  return static_cast<int>((colour >> shift) & 0xff);
}

// Whether `pixel` is a blend of the two colours, as where the cover's edge meets the margin.
bool is_blend_of(std::uint32_t pixel, std::uint32_t a, std::uint32_t b) {
  for (const int shift : {0, 8, 16}) {
    const int low = std::min(channel(a, shift), channel(b, shift)) - kBlendTolerance;
    const int high = std::max(channel(a, shift), channel(b, shift)) + kBlendTolerance;
    if (channel(pixel, shift) < low || channel(pixel, shift) > high) return false;
  }
  return true;
}

// Beside the top-left corner of the cover's printable box, every margin pixel is the margin's
// colour or a blend of it and a colour that the cover draws at its edge across from it: the
// printer may set the cover's edge a fraction of a pixel into the margin, and nothing else.
void check_cover_corner_clean(const Render& render) {
  const int strip = static_cast<int>(kMarginStripInches * kCornerDpi);
  const int origin = static_cast<int>(kPageMarginInches * kCornerDpi) - strip;
  const int size = strip + static_cast<int>(kCoverStripInches * kCornerDpi);
  const int edge = static_cast<int>(kCoverEdgeInches * kCornerDpi);
  const auto corner =
      test_support::page_region_image(render.pdf, 1, kCornerDpi, origin, origin, size, size);
  ASSERT_EQ(corner.width, size);
  const std::uint32_t margin = corner.pixel(0, 0);
  int stray = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (x >= strip && y >= strip) continue;  // the printable box
      // Across from a pixel of the margin: its row, its column, or both at the corner itself.
      bool drawn = false;
      for (int in = strip; in < strip + edge && !drawn; ++in) {
        for (const auto& [cover_x, cover_y] :
             {std::pair(x < strip ? in : x, y < strip ? strip : y),
              std::pair(x < strip ? strip : x, y < strip ? in : y)})
          drawn = drawn || is_blend_of(corner.pixel(x, y), margin, corner.pixel(cover_x, cover_y));
      }
      if (!drawn) ++stray;
    }
  }
  EXPECT_EQ(stray, 0) << "pixels beside the cover's top-left corner that the cover does not draw";
}

// Every drawing of the thin watermark logo has as many pixels an inch across as down.
void check_watermark_shape(const Render& render) {
  int interior = 0;
  for (const auto& image : test_support::drawn_images(render.pdf)) {
    if (image.width != std::to_string(test_samples::kThinWatermarkWidth) ||
        image.height != std::to_string(test_samples::kThinWatermarkHeight))
      continue;
    if (image.page != "1") ++interior;
    EXPECT_NEAR(image.x_ppi / image.y_ppi, 1.0, kAspectTolerance)
        << "the watermark out of shape: " << image.line;
  }
  EXPECT_GT(interior, 0) << "no watermark after the cover";
}

// The type size of the one-line district mark: its words' boxes run up the edge, so their width
// across it is the size's.
double mark_type_size(const Render& render) {
  const auto pages = test_support::word_boxes(render.pdf);
  if (pages.empty()) return 0;
  const PrintedMark mark = printed_mark(pages.front().words, render.district_name);
  double widest = 0;
  for (const auto& word : mark.words) widest = std::max(widest, word.x_max - word.x_min);
  return widest;
}

// District branding prints an ordinary district name at the mark's full size whatever its
// length, and only a name longer than the edge smaller.
TEST_F(PacketCoverMarksTest, DistrictMarkKeepsItsFullSizeForOrdinaryNames) {
  std::vector<std::pair<std::size_t, double>> sizes;
  for (const Render& render : renders_)
    if (render.look->mark == Mark::one_line)
      sizes.emplace_back(render.district_name_length, mark_type_size(render));
  ASSERT_EQ(sizes.size(), std::size(kOrdinaryDistrictNames) + 1 +
                              std::size(test_samples::kLongDistrictNameLengths));
  // The ordinary names are rendered first, the longest last.
  const double full = sizes.front().second;
  ASSERT_GT(full, 0);
  for (std::size_t at = 1; at < std::size(kOrdinaryDistrictNames); ++at) {
    EXPECT_NEAR(sizes[at].second, full, kSameSizePoints)
        << "a district name of " << sizes[at].first << " characters";
  }
  ASSERT_EQ(sizes.back().first, test_samples::kLongestDistrictNameLength);
  EXPECT_LT(sizes.back().second, full - kSameSizePoints)
      << "a name longer than the edge is set smaller";
}

TEST_F(PacketCoverMarksTest, DistrictMarkCornerAndWatermarkUnderEveryTemplate) {
  for (const Render& render : renders_) {
    SCOPED_TRACE(std::string(render.look->template_id) + ", district name of " +
                 std::to_string(render.district_name_length));
    if (render.look->mark != Mark::not_as_text) check_district_mark(render);
    if (render.district_name_length == test_samples::kLongestDistrictNameLength) {
      check_cover_corner_clean(render);
      check_watermark_shape(render);
    }
  }
}

}  // namespace
}  // namespace vellora::generators
