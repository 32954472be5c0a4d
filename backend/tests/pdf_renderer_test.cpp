// The renderer against the real headless browser: output, fonts, the request filter, scripts,
// and recovery from a missing, killed, crashed or stuck browser.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <spdlog/spdlog.h>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "generators/document/base64.h"
#include "generators/engine/browser_process.h"
#include "generators/engine/headless_browser.h"
#include "generators/engine/pdf_renderer.h"
#include "generators/engine/pdf_renderer_testing.h"
#include "native_runtime.h"
#include "pdf_tools.h"
#include "support/patience.h"
#include "support/process_tree.h"
#include "support/small_pictures.h"

namespace vellora::generators {
namespace {
namespace fs = std::filesystem;
using test_support::image_sizes;
using test_support::run_pdf_tool;

// Solid-colour PNG images; each size tells in the PDF which one was embedded.
constexpr const char* kInsidePng40x30 = test_support::kPng40x30;
constexpr const char* kOutsidePng50x50 = test_support::kPng50x50;
// Kept outside the base folder and reached only through a symlink from inside it.
constexpr const char* kLinkedPng60x20 =
    "iVBORw0KGgoAAAANSUhEUgAAADwAAAAUCAIAAABeYcl+"
    "AAAAK0lEQVR42u3OQQkAAAgAseufzFim8CEMFmDVPCQtLS0tLS0t"
    "LS0tLS19YAFT4qmuVPRGNgAAAABJRU5ErkJggg==";
// Embedded inline as a data URI.
constexpr const char* kDataPng70x10 =
    "iVBORw0KGgoAAAANSUhEUgAAAEYAAAAKCAIAAACG1r/"
    "EAAAAIklEQVR42mM4cYJhmCGGUS+NemnUS6NeGvXSqJdGvURLBACl"
    "oEX986pq/gAAAABJRU5ErkJggg==";

// Binary mode writes the decoded PNG bytes unchanged; an existing file is overwritten.
void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string page_with_body(const std::string& body, const std::string& style = "") {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>" + style +
         "</style></head><body>" + body + "</body></html>";
}

// Each test gets its own temporary root and a renderer configured with the fonts from the source
// tree.
class PdfRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array; the resulting
    // folder becomes root_.
    char pattern[] = "/tmp/vellora-renderer-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    configure_renderer(options());
  }
  void TearDown() override {
    // The print hook is cleared before shutdown so that a hook left behind by a failed test cannot
    // run in the next test.
    testing::set_before_print_hook({});
    shutdown_renderer();
    fs::remove_all(root_);
  }

  RendererOptions options() const {
    RendererOptions result;
    result.fonts_dir = fs::path(VELLORA_SOURCE_ROOT) / "assets" / "fonts";
    // Keeping the renderer's temporary files under root_ means remove_all in TearDown clears them
    // too.
    result.temp_root = root_ / "renderer";
    return result;
  }

  // Renders and keeps the PDF as a file for the poppler tools.
  fs::path render_to_file(const PdfRenderRequest& request) {
    const std::string pdf = render_pdf(request);
    EXPECT_TRUE(pdf.starts_with("%PDF"));
    // The counter gives each render in a test its own file name.
    const fs::path path = root_ / ("out-" + std::to_string(++outputs_) + ".pdf");
    write_file(path, pdf);
    return path;
  }

  // The request is the HTML, then a base folder and a list of extra allowed files, both empty
  // here.
  std::string simple_render() { return render_pdf({page_with_body("<p>hello</p>"), {}, {}}); }

  // The message of the std::runtime_error that a simple render fails with.
  std::string simple_render_failure() {
    // Only std::runtime_error is caught; a successful render returns a marker string, so EXPECT_EQ
    // reports it as a mismatch instead of passing silently.
    try {
      simple_render();
    } catch (const std::runtime_error& error) {
      return error.what();
    }
    return "the render succeeded";
  }

  fs::path root_;
  int outputs_ = 0;
};

TEST_F(PdfRendererTest, PrintsPagesWithCountersInMarginBoxes) {
  const std::string style =
      "@page { size: A4; margin: 2cm;"
      " @bottom-center { content: \"Page \" counter(page) \" of \" counter(pages); } }";
  const fs::path pdf = render_to_file(
      {page_with_body("<p>first</p><p style=\"break-before: page\">second</p>", style), {}, {}});

  // pdfinfo pads the field with spaces, and the search string matches that exact padding.
  EXPECT_NE(run_pdf_tool("pdfinfo", pdf).find("Pages:           2"), std::string::npos);
  const std::string text = run_pdf_tool("pdftotext", pdf);
  EXPECT_NE(text.find("Page 1 of 2"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 2 of 2"), std::string::npos) << text;
}

TEST_F(PdfRendererTest, EveryRenderRestrictsTheRendererLogChannels) {
  ASSERT_TRUE(simple_render().starts_with("%PDF"));
  // Both channels are raised to trace between renders; the next render must set them back to err
  // and warn.
  spdlog::get("renderer")->set_level(spdlog::level::trace);
  spdlog::get("renderer.fonts")->set_level(spdlog::level::trace);
  ASSERT_TRUE(simple_render().starts_with("%PDF"));
  EXPECT_EQ(spdlog::get("renderer")->level(), spdlog::level::err);
  EXPECT_EQ(spdlog::get("renderer.fonts")->level(), spdlog::level::warn);
}

TEST_F(PdfRendererTest, EmbedsPacketFontsNamedByFamily) {
  const fs::path pdf = render_to_file(
      {page_with_body("<p>Packet text</p>", "body { font-family: Poppins; }"), {}, {}});
  // pdffonts lists the fonts in the PDF, so Poppins must have come from fonts_dir.
  EXPECT_NE(run_pdf_tool("pdffonts", pdf).find("Poppins"), std::string::npos);
}

TEST_F(PdfRendererTest, LoadsOnlyDataUrisAndFilesInsideTheBaseFolder) {
  const fs::path base = root_ / "base";
  const fs::path outside = root_ / "outside";
  fs::create_directories(base / "logos");
  fs::create_directories(outside);
  // Only logo.png under logos sits inside the base folder; both outside files are reached by
  // climbing out with .. or through the symlink below.
  write_file(base / "logos" / "logo.png", decode_base64(kInsidePng40x30).value());
  write_file(outside / "secret.png", decode_base64(kOutsidePng50x50).value());
  write_file(outside / "linked.png", decode_base64(kLinkedPng60x20).value());
  // The link's path is inside the base folder but its target is not, and the test expects it not
  // to load.
  fs::create_symlink(outside / "linked.png", base / "link.png");

  // Nothing may connect here: the request must be stopped before it leaves the browser.
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 in the zeroed address lets the kernel pick a free loopback port, which getsockname then
  // reads back.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string http_url =
      "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/tracker.png";

  const fs::path pdf = render_to_file(
      {page_with_body("<img src=\"logos/logo.png\"><img src=\"../outside/secret.png\">"
                      "<img src=\"logos/../../outside/secret.png\"><img src=\"link.png\">"
                      "<img src=\"" +
                      http_url + "\"><img src=\"data:image/png;base64," + kDataPng70x10 + "\">"),
       base.string(),
       {}});

  std::vector<std::string> sizes = image_sizes(pdf);
  std::erase(sizes, "14x16");  // the browser's broken-image icon
  // Only the inside file (40x30) and the data URI (70x10) may be embedded.
  EXPECT_EQ(sizes, (std::vector<std::string>{"40x30", "70x10"}));
  // The listener is non-blocking, so accept fails at once if no connection is queued, showing the
  // browser never connected.
  EXPECT_LT(::accept(listener, nullptr, nullptr), 0);
  ::close(listener);
}

TEST_F(PdfRendererTest, RelativeReferencesResolveInTheBaseFolderWhateverTheDocumentShape) {
  // The space in the folder name has to survive the conversion of the base path.
  const fs::path base = root_ / "base with space";
  fs::create_directories(base);
  write_file(base / "logo.png", decode_base64(kInsidePng40x30).value());
  // A full page, an uppercase HTML tag with no head or body, a lowercase doctype with no html tag,
  // and a bare fragment: each must resolve logo.png against the base folder.
  const std::vector<std::string> documents = {
      page_with_body("<img src=\"logo.png\">"),
      "<!DOCTYPE html><HTML lang=\"en\"><header><img src=\"logo.png\"></header></HTML>",
      "<!doctype html><p><img src=\"logo.png\">",
      "<img src=\"logo.png\">",
  };
  for (const std::string& html : documents) {
    SCOPED_TRACE(html);
    EXPECT_EQ(image_sizes(render_to_file({html, base.string(), {}})),
              std::vector<std::string>{"40x30"});
  }
}

TEST_F(PdfRendererTest, ExtraAllowedFileLoadsOutsideTheBaseFolder) {
  const fs::path base = root_ / "base";
  const fs::path image = root_ / "elsewhere" / "named.png";
  fs::create_directories(base);
  fs::create_directories(image.parent_path());
  write_file(image, decode_base64(kOutsidePng50x50).value());
  const std::string body = "<img src=\"../elsewhere/named.png\">";

  // Without the extra file the image is refused, and only the browser's 14x16 broken-image icon
  // prints.
  EXPECT_EQ(image_sizes(render_to_file({page_with_body(body), base.string(), {}})),
            std::vector<std::string>{"14x16"});
  // Naming the file as allowed lets that one path load from outside the base folder.
  EXPECT_EQ(image_sizes(render_to_file({page_with_body(body), base.string(), {image}})),
            std::vector<std::string>{"50x50"});
}

TEST_F(PdfRendererTest, PageScriptsDoNotRun) {
  const fs::path pdf = render_to_file(
      {page_with_body("<p id=\"text\">static text</p><script>document.getElementById('text')"
                      ".textContent = 'script ran';</script><img src=\"x\" "
                      "onerror=\"document.body.append('handler ran')\">"),
       {},
       {}});
  const std::string text = run_pdf_tool("pdftotext", pdf);
  EXPECT_NE(text.find("static text"), std::string::npos);
  // Both the inline script and the onerror handler would write text containing "ran", so its
  // absence shows neither ran.
  EXPECT_EQ(text.find("ran"), std::string::npos) << text;
}

// Giant decorative type on three sheets of a signal_atlas packet: the cover's initials (a
// generated ::before text) and a year mark on each later sheet. `cover` and `mark` name the
// classes that hold them.
std::string decorative_type_page(const std::string& cover, const std::string& mark,
                                 const std::string& mark_text = "27",
                                 const std::string& mark_colour = "#000") {
  // The mark sits absolutely positioned at the top right of each sheet. The initials are generated
  // ::before content clipped by the cover box, so their position depends on letter spacing and
  // line height.
  const std::string style =
      "@page { size: 4in 3in; margin: 0.2in; } body { font-family: Poppins; margin: 0; }"
      "section { position: relative; height: 2.5in; break-after: page; }"
      "." +
      mark +
      " { position: absolute; top: 0.2in; right: 0.3in; font-size: 1in;"
      " font-weight: 900; line-height: 0.8; color: " +
      mark_colour +
      "; }"
      "." +
      cover +
      " { position: absolute; top: 0; left: 0.2in; width: 2in; height: 1in;"
      " overflow: hidden; }"
      "." +
      cover +
      "::before { content: attr(data-initials); position: absolute; top: 0.1in;"
      " left: 0.1in; font-size: 0.8in; font-weight: 900; letter-spacing: -0.05in;"
      " line-height: 0.82; color: #000; white-space: nowrap; }";
  // Each later sheet holds only the year mark; appending two of them after the cover gives three
  // sheets.
  const std::string sheet =
      "<section><div class=\"" + mark + "\">" + mark_text + "</div></section>";
  return page_with_body("<div class=\"template-signal-atlas\"><section><div class=\"" + cover +
                            "\" data-initials=\"ABW\"></div>"
                            "<p style=\"position: absolute; top: 2in\">hello</p></section>" +
                            sheet + sheet + "</div>",
                        style);
}

// The ink's bounding box on a sheet (dark pixels), as left, top, right, bottom.
std::array<int, 4> ink_box(const test_support::PageImage& sheet) {
  // A pixel counts as ink when its lowest eight bits are below 0x40. The box starts inverted, so
  // the first dark pixel sets all four edges, and a blank sheet returns it unchanged.
  constexpr std::uint32_t kDark = 0x40;
  std::array<int, 4> box{sheet.width, sheet.height, -1, -1};
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < sheet.width; ++x) {
      if ((sheet.pixel(x, y) & 0xff) >= kDark) continue;
      box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
  }
  return box;
}

// The year mark and the cover's initials print as pictures where their text would print, not as
// text; the marks of every sheet are one picture in the PDF.
TEST_F(PdfRendererTest, DecorativeTypePrintsAsPicturesWhereItsTextWouldPrint) {
  // The first two class names mark type for printing as pictures; the second render uses other
  // class names and serves as the plain-text reference.
  const fs::path pictures =
      render_to_file({decorative_type_page("cover-content", "signal-page-mark"), {}, {}});
  const fs::path texts = render_to_file({decorative_type_page("initials", "year-mark"), {}, {}});

  const std::string printed = run_pdf_tool("pdftotext", pictures);
  // Ordinary text on the cover still prints as text.
  EXPECT_NE(printed.find("hello"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("27"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("AB"), std::string::npos) << printed;
  const std::string reference = run_pdf_tool("pdftotext", texts);
  ASSERT_NE(reference.find("27"), std::string::npos) << reference;
  ASSERT_NE(reference.find("AB"), std::string::npos) << reference;

  // One picture for the initials and one for both year marks.
  std::istringstream listing(run_pdf_tool("pdfimages -list", pictures));
  std::set<std::string> objects;
  int drawn = 0;
  for (std::string line; std::getline(listing, line);) {
    std::istringstream fields(line);
    std::vector<std::string> columns{std::istream_iterator<std::string>(fields), {}};
    constexpr std::size_t kObjectColumn = 10;
    // In pdfimages -list, column 2 is the type and column 10 the object number; header rows and
    // masks are skipped because their type is not image.
    if (columns.size() <= kObjectColumn || columns[2] != "image") continue;
    objects.insert(columns[kObjectColumn]);
    ++drawn;
  }
  // Three draws, the initials and two marks, but only two objects, because both marks share one
  // image object.
  EXPECT_EQ(drawn, 3);
  EXPECT_EQ(objects.size(), 2U);

  // At 100 dpi a pixel is 0.01in: the pictures' ink lies where the text's does.
  constexpr int kDpi = 100;
  constexpr int kTolerancePixels = 2;
  const auto picture_sheets = test_support::page_images(pictures, kDpi);
  const auto text_sheets = test_support::page_images(texts, kDpi);
  ASSERT_EQ(picture_sheets.size(), 3U);
  ASSERT_EQ(text_sheets.size(), 3U);
  for (std::size_t sheet = 0; sheet < picture_sheets.size(); ++sheet) {
    // Each edge of the picture's ink may differ from the text's by up to two pixels, which is
    // 0.02in at this resolution.
    const auto picture = ink_box(picture_sheets[sheet]), text = ink_box(text_sheets[sheet]);
    for (std::size_t edge = 0; edge < picture.size(); ++edge)
      EXPECT_NEAR(picture[edge], text[edge], kTolerancePixels) << "sheet " << sheet + 1;
  }
}

// A picture drawn for one render serves the renders after it: only for the same text in the same
// type.
TEST_F(PdfRendererTest, ADecorativePictureKeptFromAnEarlierRenderServesOnlyItsOwnText) {
  // A lower resolution is enough here, because the sheets are only compared for equality.
  constexpr int kDpi = 60;
  const auto mark_sheet = [&](const std::string& mark_text, const std::string& colour) {
    const fs::path pdf = render_to_file(
        {decorative_type_page("cover-content", "signal-page-mark", mark_text, colour), {}, {}});
    EXPECT_EQ(run_pdf_tool("pdftotext", pdf).find(mark_text), std::string::npos) << mark_text;
    // Sheet index 1 is the second sheet, which holds the first year mark.
    return test_support::page_images(pdf, kDpi).at(1).rgb;
  };
  const auto first = mark_sheet("27", "#000");
  const auto other_text = mark_sheet("28", "#000");
  const auto other_colour = mark_sheet("27", "#c00");
  // The same text and colour rendered again must match the first result, while a change of either
  // must not.
  const auto again = mark_sheet("27", "#000");
  // Compared whole, not printed: a sheet is thousands of pixels.
  EXPECT_TRUE(again == first) << "the same mark printed differently";
  EXPECT_FALSE(other_text == first) << "another text printed as the first";
  EXPECT_FALSE(other_colour == first) << "another colour printed as the first";
}

TEST_F(PdfRendererTest, RendersConcurrentRequestsOnTheTabPool) {
  std::vector<std::future<std::string>> renders;
  for (int i = 0; i < 6; ++i) {
    // Six renders run at once, each on its own thread, and all must share the renderer's tabs and
    // succeed.
    renders.push_back(std::async(std::launch::async, [i] {
      return render_pdf({page_with_body("<p>render " + std::to_string(i) + "</p>"), {}, {}});
    }));
  }
  for (auto& render : renders) EXPECT_TRUE(render.get().starts_with("%PDF"));
}

TEST_F(PdfRendererTest, MissingOrBrokenBrowserIsUnavailable) {
  struct Case {
    const char* name;
    fs::path browser;
    const char* environment;
  };
  // A missing file named by the option, a missing file named by the variable with no option set,
  // and a program that runs but is not a browser.
  const std::vector<Case> cases = {
      {"option names a missing file", "/nonexistent/chromium", nullptr},
      {"variable names a missing file", "", "/nonexistent/chromium"},
      {"program is not a browser", "/bin/true", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The variable is set only for its own case and unset after it, so it cannot reach later cases
    // or tests.
    if (c.environment != nullptr) ::setenv("VELLORA_PDF_BROWSER", c.environment, 1);
    RendererOptions broken = options();
    broken.browser = c.browser;
    configure_renderer(broken);

    EXPECT_FALSE(renderer_available());
    try {
      simple_render();
      ADD_FAILURE() << "render succeeded";
    } catch (const RendererUnavailable& error) {
      EXPECT_EQ(std::string(error.what()),
                "The PDF renderer is present but its native rendering libraries are unavailable. "
                "The browser engine it renders with (Chromium headless shell) must be installed "
                "before the export is retried.");
    }
    ::unsetenv("VELLORA_PDF_BROWSER");
  }
  // Reconfiguring with the good options must make the renderer available again, so a broken
  // configuration does not persist.
  configure_renderer(options());
  EXPECT_TRUE(renderer_available());
}

TEST_F(PdfRendererTest, BrowserKilledBetweenRendersIsReplaced) {
  ASSERT_TRUE(simple_render().starts_with("%PDF"));
  const std::optional<pid_t> first = testing::browser_pid();
  ASSERT_TRUE(first);
  // SIGKILL ends the browser without warning the renderer; the next render has to notice and start
  // a new one.
  ASSERT_EQ(::kill(*first, SIGKILL), 0);

  EXPECT_TRUE(simple_render().starts_with("%PDF"));
  EXPECT_NE(testing::browser_pid(), first);
}

TEST_F(PdfRendererTest, BrowserStartsAtTheFirstRenderAndEndsAfterAnIdleSpell) {
  constexpr auto kShortIdleSpell = std::chrono::milliseconds(500);
  RendererOptions idle_soon = options();
  idle_soon.idle_shutdown = kShortIdleSpell;
  configure_renderer(idle_soon);
  // Configuring alone must not start a browser.
  EXPECT_EQ(testing::browser_pid(), std::nullopt) << "started before any render";

  ASSERT_TRUE(simple_render().starts_with("%PDF"));
  const std::optional<pid_t> first = testing::browser_pid();
  ASSERT_TRUE(first.has_value());
  // Renders in a row keep it: each one starts the idle spell again.
  ASSERT_TRUE(simple_render().starts_with("%PDF"));
  EXPECT_EQ(testing::browser_pid(), first);

  // After the short idle spell the renderer drops the browser, and a signal-0 kill then fails,
  // meaning the process no longer exists, not even as an unreaped child.
  EXPECT_TRUE(vellora::testing::wait_until([] { return !testing::browser_pid(); }));
  EXPECT_TRUE(vellora::testing::wait_until([&] { return ::kill(*first, 0) != 0; }))
      << "the idle browser's process is still running";

  ASSERT_TRUE(simple_render().starts_with("%PDF"));
  EXPECT_TRUE(testing::browser_pid().has_value());
  // A render after the idle shutdown starts a fresh browser with a new pid.
  EXPECT_NE(testing::browser_pid(), first);
}

TEST_F(PdfRendererTest, BrowserKilledDuringARenderFailsOnlyThatRender) {
  ASSERT_TRUE(simple_render().starts_with("%PDF"));
  // The hook runs inside the render just before printing, so the browser dies partway through this
  // render.
  testing::set_before_print_hook([] { ::kill(testing::browser_pid().value(), SIGKILL); });
  EXPECT_EQ(simple_render_failure(), "The PDF renderer's browser ended during the render.");

  testing::set_before_print_hook({});
  // Clearing the hook shows that the failure affected only that one render.
  EXPECT_TRUE(simple_render().starts_with("%PDF"));
}

// The renderer processes started by the browser with the given process id.
std::vector<pid_t> renderer_processes_of(pid_t browser) {
  return vellora::testing::processes_below(browser, "--type=renderer");
}

TEST_F(PdfRendererTest, CrashedPageFailsThatRenderAndTheNextOneWorks) {
  ASSERT_TRUE(simple_render().starts_with("%PDF"));
  testing::set_before_print_hook([] {
    // Only the browser's renderer processes are killed, so the browser survives and the render
    // must report a page crash instead of an ended browser.
    for (const pid_t renderer : renderer_processes_of(testing::browser_pid().value())) {
      ::kill(renderer, SIGKILL);
    }
  });
  EXPECT_EQ(simple_render_failure(), "The PDF renderer's page crashed during the render.");

  testing::set_before_print_hook({});
  EXPECT_TRUE(simple_render().starts_with("%PDF"));
}

// A stopped browser never answers, however fast the machine: the render fails at its limit,
// which starts once the browser runs, and the next render gets a new browser.
TEST_F(PdfRendererTest, StuckBrowserFailsTheRenderAtItsTimeLimit) {
  struct Case {
    const char* name;
    std::function<void()> make_ready;
  };
  // One case has a tab already open from an earlier render; in the other the browser has only been
  // started by renderer_available.
  const std::vector<Case> cases = {
      {"stuck with a tab ready", [this] { ASSERT_TRUE(simple_render().starts_with("%PDF")); }},
      {"stuck before its first tab", [] { ASSERT_TRUE(renderer_available()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shutting down and configuring again makes each case start with no browser.
    shutdown_renderer();
    configure_renderer(options());
    c.make_ready();
    // Both setups must leave a running browser, and its pid is the one that gets stopped.
    const pid_t stuck = testing::browser_pid().value();
    RendererOptions limited = options();
    limited.render_timeout = std::chrono::milliseconds(200);
    configure_renderer(limited);
    // Changing only the timeout must keep the running browser.
    ASSERT_EQ(testing::browser_pid(), stuck);

    // SIGSTOP freezes the browser without ending it, so it stays alive but never answers.
    ASSERT_EQ(::kill(stuck, SIGSTOP), 0);
    EXPECT_EQ(simple_render_failure(),
              "The PDF render did not finish within its time limit of 200 ms.");

    // With the normal options back, the next render must replace the stopped browser rather than
    // wait on it.
    configure_renderer(options());
    EXPECT_TRUE(simple_render().starts_with("%PDF"));
    EXPECT_NE(testing::browser_pid(), stuck);
  }
}

// The browser's parent-death signal follows the thread that forked it: a browser started for a
// short-lived thread must outlive that thread.
TEST(ProcessLauncher, BrowserOutlivesTheThreadThatAskedForIt) {
  char pattern[] = "/tmp/vellora-launcher-test-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  {
    ProcessLauncher launcher;
    std::unique_ptr<HeadlessBrowser> browser;
    // The browser is built on a thread that ends right away, and join waits for that thread to be
    // gone before the round trip.
    std::thread starter([&] {
      browser = std::make_unique<HeadlessBrowser>(
          launcher, HeadlessBrowser::Setup{"/usr/lib/chromium/chromium-headless-shell", {}, root},
          std::chrono::steady_clock::now() + vellora::testing::kPatienceLimit);
    });
    starter.join();
    ASSERT_TRUE(browser);
    // A round trip after the thread has gone: a browser killed with it answers nothing.
    const Deadline deadline = std::chrono::steady_clock::now() + vellora::testing::kPatienceLimit;
    browser->release_tab(browser->acquire_tab(deadline), true);
    EXPECT_TRUE(browser->alive());
  }
  fs::remove_all(root);
}

TEST(NativeRuntime, RepeatedSetUpPutsTheFolderOnPathOnce) {
  char pattern[] = "/tmp/vellora-native-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  // The value is copied into a string because later setenv calls can invalidate the pointer that
  // getenv returned.
  const char* saved = std::getenv("PATH");
  const std::string original = saved != nullptr ? saved : "";

  // A folder that does not exist leaves PATH unchanged.
  prepare_native_runtime(folder / "absent");
  EXPECT_EQ(std::getenv("PATH"), original);

  prepare_native_runtime(folder);
  const std::string after_first = std::getenv("PATH");
  // An existing folder goes in front of the old PATH, separated by a colon.
  EXPECT_EQ(after_first, folder.string() + ":" + original);
  // A thousand repeats leave PATH as it was after the first call, so the folder is never added
  // twice.
  for (int i = 0; i < 1000; ++i) prepare_native_runtime(folder);
  EXPECT_EQ(std::getenv("PATH"), after_first);

  ::unsetenv("PATH");
  prepare_native_runtime(folder);
  // With PATH unset, the folder becomes its whole value, with no trailing colon.
  EXPECT_EQ(std::getenv("PATH"), folder.string());

  ::setenv("PATH", original.c_str(), 1);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vellora::generators
