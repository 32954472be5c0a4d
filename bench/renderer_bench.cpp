// Renders a ten-page document warm, N times, through render_pdf, and side by side measures the
// browser's own Page.printToPDF for the same page on a tab of a separate browser; prints both,
// our overhead ratio, and the throughput of concurrent renders on the tab pool.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "generators/engine/pdf_renderer.h"
#include "generators/engine/private_temp_dir.h"
#include "raw_print.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace vellora::generators;

// Each section ends with break-after: page, so the document prints to at least this many pages;
// the count also appears in the report.
constexpr int kPages = 10;
constexpr int kDefaultRenders = 20;
// Threads in the concurrent phase, each doing `renders` renders.
constexpr int kConcurrentRenders = 4;

// Each section has a heading, a gradient band, three paragraphs and a twelve-row table; the styles
// use the Poppins font and a page counter in the bottom margin, so font loading and page-margin
// content are part of every measured print.
std::string ten_page_document() {
  std::string sections;
  for (int page = 1; page <= kPages; ++page) {
    sections += "<section><h1>Section " + std::to_string(page) + "</h1><div class=\"band\"></div>";
    for (int paragraph = 0; paragraph < 3; ++paragraph) {
      sections +=
          "<p>Goals, services and accommodations are reviewed with the team each term; progress "
          "is measured against the baseline and reported to the family in plain language.</p>";
    }
    sections += "<table><thead><tr><th>Goal</th><th>Measure</th><th>Target</th></tr></thead>";
    for (int row = 0; row < 12; ++row) {
      sections += "<tr><td>Goal " + std::to_string(row + 1) +
                  "</td><td>Weekly probe</td><td>80% of trials</td></tr>";
    }
    sections += "</table></section>";
  }
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
         "@page { size: letter; margin: 2cm;"
         " @bottom-center { content: \"Page \" counter(page) \" of \" counter(pages); } }"
         "body { font-family: Poppins; font-size: 11pt; }"
         "section { break-after: page; }"
         ".band { height: 24px; background: linear-gradient(135deg, #17345f, #2bb5c4); }"
         "table { width: 100%; border-collapse: collapse; }"
         "td, th { border: 1px solid #ccc; padding: 4px; }"
         "</style></head><body>" +
         sections + "</body></html>";
}

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Taken by copy so the caller's order is kept; with an even count it returns the upper of the two
// middle values, index 2 of 4.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct RawTimes {
  std::vector<double> print;  // Page.printToPDF alone
  std::vector<double> whole;  // navigate, load, fonts and print
};

// The browser's own times for the page on a bare tab, the first run left out as a warm-up.
RawTimes raw_browser_times(const fs::path& fonts_dir, const fs::path& temp_root,
                           const std::string& html, int renders) {
  vellora::bench::RawPrinter raw(fonts_dir, temp_root);
  const PrivateTempFile page(raw.pages(), "raw.html", html);
  RawTimes times;
  // Runs renders + 1 times and drops the first run, so each list holds `renders` values like
  // `ours`.
  for (int i = 0; i <= renders; ++i) {
    const vellora::bench::RawPrinter::Times printed = raw.print(page.path());
    if (i > 0) {
      times.print.push_back(printed.print_ms);
      times.whole.push_back(printed.whole_ms);
    }
  }
  return times;
}

int measure_renderer(int argc, char** argv) {
  // atoi yields 0 for a non-number, and max raises that or a negative count to 1.
  const int renders = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRenders;
  const fs::path fonts_dir = fs::path(VELLORA_SOURCE_ROOT) / "assets" / "fonts";
  // Serves as temp_root for both the renderer and the raw printer.
  const PrivateTempDir temp(fs::temp_directory_path(), "vellora-renderer-bench-");
  const std::string html = ten_page_document();

  RendererOptions options;
  options.fonts_dir = fonts_dir;
  options.temp_root = temp.path();
  // Set before the first render_pdf call.
  configure_renderer(options);
  const PdfRenderRequest request{html, {}, {}};
  // Untimed; its PDF size is the one reported.
  const std::string first = render_pdf(request);  // starts the browser and warms the tab

  std::vector<double> ours;
  for (int i = 0; i < renders; ++i) {
    const auto start = Clock::now();
    render_pdf(request);
    ours.push_back(milliseconds_since(start));
  }

  // Timed as a whole: kConcurrentRenders threads each render `renders` times.
  const auto concurrent_start = Clock::now();
  std::vector<std::future<void>> workers;
  for (int worker = 0; worker < kConcurrentRenders; ++worker) {
    // Captures `renders` and `request` by reference; both outlive the threads, since every future
    // is waited on below.
    workers.push_back(std::async(std::launch::async, [&] {
      for (int i = 0; i < renders; ++i) render_pdf(request);
    }));
  }
  // get waits for each thread and rethrows any exception a render threw, which reaches main's
  // catch.
  for (auto& worker : workers) worker.get();
  const double concurrent_ms = milliseconds_since(concurrent_start);
  // The renderer is stopped before the raw printer starts its own browser.
  shutdown_renderer();

  const RawTimes raw = raw_browser_times(fonts_dir, temp.path(), html, renders);

  const double ours_median = median(ours);
  const double raw_print = median(raw.print);
  const double raw_whole = median(raw.whole);
  double ours_total = 0;
  for (double value : ours) ours_total += value;
  std::printf("document: %d pages, %zu bytes of HTML, %zu bytes of PDF; %d warm renders\n", kPages,
              html.size(), first.size(), renders);
  std::printf("render_pdf, whole call:              median %7.1f ms\n", ours_median);
  std::printf("raw Page.printToPDF alone:           median %7.1f ms\n", raw_print);
  std::printf("raw navigate + load + fonts + print: median %7.1f ms\n", raw_whole);
  std::printf("overhead ratio render_pdf / raw print: %.2f; / raw whole page: %.2f\n",
              ours_median / raw_print, ours_median / raw_whole);
  // Sequential rate uses the sum of the timed renders: 20 renders in 2000 ms print 10.0;
  // concurrent: 4 threads of 20 renders in 4000 ms print 20.0.
  std::printf("throughput: sequential %.1f renders/s, %d threads on the tab pool %.1f renders/s\n",
              1000.0 * renders / ours_total, kConcurrentRenders,
              1000.0 * renders * kConcurrentRenders / concurrent_ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Caught here so that the browsers are stopped and the temporary folders are removed on the
  // way out.
  try {
    return measure_renderer(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "renderer_bench: %s\n", error.what());
    return 1;
  }
}
