// Packet renders side by side in one run. The export render of one long packet (the packet
// tests' stress project, 30 sheets) under every template, in alternating rounds: each template's
// warm median beside the fastest template's, and the median of the rounds' ratios of the two.
// Then a short packet (the template preview's sample project) and the long one, each under the
// default template and signal_atlas: the export render (render_pdf, the whole call) beside the
// browser's own print of the same page file by a bare tab of the same headless shell, and beside
// its print of the page as the export prepares it (the page file after the same before-print
// script, saved), in alternating rounds. Ratios are the medians of each round's ratio, so that a
// change in the machine's load between rounds reaches both sides alike; the same ratios of the
// browsers' CPU time stand beside them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "common/environment.h"
#include "generators/document/packet_document.h"
#include "generators/engine/file_url.h"
#include "generators/engine/pdf_renderer.h"
#include "generators/engine/pdf_renderer_testing.h"
#include "generators/engine/private_temp_dir.h"
#include "generators/layout/before_print.h"
#include "packet_stress_project.h"
#include "process_tree_cpu.h"
#include "raw_print.h"
#include "services/app_settings.h"
#include "services/library_files.h"
#include "services/packet_templates.h"
#include "services/template_preview_sample.h"
#include "settings.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace vellora;

constexpr const char* kTheme = "teacher_friendly";
constexpr int kWarmUps = 1;
constexpr int kRounds = 9;
constexpr int kRawRounds = 11;
constexpr const char* kDefaultTemplate = "modern_professional";
constexpr const char* kSignalTemplate = "signal_atlas";

struct Packet {
  std::string template_id;
  std::string html;
  std::vector<double> times;
  std::size_t pdf_bytes = 0;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::size_t sheet_count(const std::string& pdf) {
  std::size_t sheets = 0;
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
       at = pdf.find("/Type /Page", at + 1)) {
    if (pdf.compare(at, std::string_view("/Type /Pages").size(), "/Type /Pages") != 0) ++sheets;
  }
  return sheets;
}

// The page file as the renderer writes it: a base element first in the head, so that the
// brand-kit logos resolve in the data folder.
std::string page_with_base(const std::string& html, const fs::path& base_folder) {
  const std::string head = "<head>";
  const std::size_t at = html.find(head);
  const std::string base = "<base href=\"" + generators::file_url_from_path(base_folder) + "/\">";
  return at == std::string::npos
             ? base + html
             : html.substr(0, at + head.size()) + base + html.substr(at + head.size());
}

// This process's CPU time: the renderer's own share of an export, the reader's of a raw print.
double own_cpu_ms() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Wall and CPU time of one call, the CPU time that of this process and the browser's tree.
struct Cost {
  double wall_ms = 0;
  double cpu_ms = 0;
};

template <typename Call>
Cost cost_of(pid_t browser, Call&& call) {
  const auto start = Clock::now();
  const double cpu_start = own_cpu_ms() + bench::process_tree_cpu_ms(browser);
  call();
  return {milliseconds_since(start),
          own_cpu_ms() + bench::process_tree_cpu_ms(browser) - cpu_start};
}

struct ExportBesideRaw {
  std::string name;
  std::string html;
  std::vector<Cost> exports;
  std::vector<Cost> raw_prints;
  std::vector<Cost> prepared_prints;
  std::size_t sheets = 0;
};

// The median of each round's ratio.
double median_ratio(const std::vector<double>& tops, const std::vector<double>& bottoms) {
  std::vector<double> ratios;
  for (std::size_t round = 0; round < tops.size(); ++round)
    ratios.push_back(tops[round] / bottoms[round]);
  return median(ratios);
}

double wall(const Cost& cost) {
  return cost.wall_ms;
}
double cpu(const Cost& cost) {
  return cost.cpu_ms;
}

std::vector<double> each(const std::vector<Cost>& costs, double (*measure)(const Cost&)) {
  std::vector<double> values;
  for (const Cost& cost : costs) values.push_back(measure(cost));
  return values;
}

double median_of(const std::vector<Cost>& costs, double (*measure)(const Cost&)) {
  return median(each(costs, measure));
}

double paired_ratio(const std::vector<Cost>& tops, const std::vector<Cost>& bottoms,
                    double (*measure)(const Cost&)) {
  return median_ratio(each(tops, measure), each(bottoms, measure));
}

int measure_templates() {
  testing::TempDir root;
  Settings settings =
      Settings::load(fixed_environment({{"HOME", (root.path() / "home").string()},
                                        {"VELLORA_APP_DATA_DIR", (root.path() / "app").string()},
                                        {"VELLORA_RESOURCE_DIR", VELLORA_SOURCE_ROOT}}));
  settings.paths.initialize();
  init_settings(settings);
  test_samples::write_badge_logos(settings.paths.app_data_dir, test_samples::kStressBrandFolder);
  const services::LibraryFiles library(settings.paths.settings_dir, settings.paths.templates_dir);
  generators::configure_renderer({.fonts_dir = settings.paths.builtin_assets_dir() / "fonts",
                                  .temp_root = settings.paths.temp_dir});

  std::vector<Packet> packets;
  for (const auto& option : services::PACKET_TEMPLATE_OPTIONS) {
    const std::string id(option.id);
    const auto detail = test_samples::packet_stress_project(id, kTheme);
    packets.push_back(
        {.template_id = id,
         .html = generators::_build_packet_html(services::get_app_settings(library),
                                                {.detail = detail,
                                                 .theme_id = kTheme,
                                                 .packet_template_id = id,
                                                 .packet_version_name = "Staff Packet",
                                                 .packet_config = detail.packet_builder.front(),
                                                 .base_folder = settings.paths.app_data_dir}),
         .times = {}});
  }
  const auto render = [&](Packet& packet) {
    return generators::render_pdf({.html = packet.html,
                                   .base_url = settings.paths.app_data_dir.string(),
                                   .extra_allowed_paths = {}});
  };
  for (Packet& packet : packets)
    for (int i = 0; i < kWarmUps; ++i) packet.pdf_bytes = render(packet).size();
  // Rounds alternate the templates, so a change in the machine's load reaches them all alike.
  for (int round = 0; round < kRounds; ++round) {
    for (Packet& packet : packets) {
      const auto start = Clock::now();
      render(packet);
      packet.times.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }

  const auto fastest = std::min_element(
      packets.begin(), packets.end(),
      [](const auto& a, const auto& b) { return median(a.times) < median(b.times); });
  std::printf(
      "  stress packet render per template (median of %d, warm), beside the fastest (%s; the\n"
      "  ratio is the median of each round's):\n",
      kRounds, fastest->template_id.c_str());
  for (const Packet& packet : packets) {
    const auto [low, high] = std::minmax_element(packet.times.begin(), packet.times.end());
    std::printf("    %-22s %7.1f ms (%6.1f to %6.1f)  %5.2f x the fastest  %7zu KB PDF\n",
                packet.template_id.c_str(), median(packet.times), *low, *high,
                median_ratio(packet.times, fastest->times), packet.pdf_bytes / 1024);
  }

  // Export render beside the raw print of the same page file, the short and the long packet.
  std::vector<ExportBesideRaw> pairs;
  for (const char* template_id : {kDefaultTemplate, kSignalTemplate}) {
    schemas::TemplatePreviewRequest preview;
    preview.base_template_id = template_id;
    const auto sample = services::_sample_template_project_detail(preview, kTheme);
    const auto stress = test_samples::packet_stress_project(template_id, kTheme);
    for (const auto& [size, detail] : {std::pair{"short", &sample}, std::pair{"long", &stress}}) {
      pairs.push_back(
          {.name = std::string(template_id) + ", " + size + " packet",
           .html = generators::_build_packet_html(services::get_app_settings(library),
                                                  {.detail = *detail,
                                                   .theme_id = kTheme,
                                                   .packet_template_id = template_id,
                                                   .packet_version_name = "Staff Packet",
                                                   .packet_config = detail->packet_builder.front(),
                                                   .base_folder = settings.paths.app_data_dir}),
           .exports = {},
           .raw_prints = {},
           .prepared_prints = {},
           .sheets = 0});
    }
  }
  bench::RawPrinter raw(settings.paths.builtin_assets_dir() / "fonts", settings.paths.temp_dir);
  std::vector<std::unique_ptr<generators::PrivateTempFile>> pages;
  std::vector<std::unique_ptr<generators::PrivateTempFile>> prepared_pages;
  const generators::DecorativePictures no_pictures_yet;
  for (ExportBesideRaw& pair : pairs) {
    const std::string number = std::to_string(pages.size());
    pages.push_back(std::make_unique<generators::PrivateTempFile>(
        raw.pages(), "raw-" + number + ".html",
        page_with_base(pair.html, settings.paths.app_data_dir)));
    prepared_pages.push_back(std::make_unique<generators::PrivateTempFile>(
        raw.pages(), "prepared-" + number + ".html",
        raw.prepared_page(pages.back()->path(), generators::before_print_script(no_pictures_yet))));
  }
  for (int round = 0; round <= kRawRounds; ++round) {
    for (std::size_t index = 0; index < pairs.size(); ++index) {
      ExportBesideRaw& pair = pairs[index];
      std::string pdf;
      const Cost exported = cost_of(generators::testing::browser_pid().value_or(0), [&] {
        pdf = generators::render_pdf({.html = pair.html,
                                      .base_url = settings.paths.app_data_dir.string(),
                                      .extra_allowed_paths = {}});
      });
      const Cost printed = cost_of(raw.browser_pid(), [&] { raw.print(pages[index]->path()); });
      const Cost prepared =
          cost_of(raw.browser_pid(), [&] { raw.print(prepared_pages[index]->path()); });
      if (round == 0) {  // the warm-up
        pair.sheets = sheet_count(pdf);
        continue;
      }
      pair.exports.push_back(exported);
      pair.raw_prints.push_back(printed);
      pair.prepared_prints.push_back(prepared);
    }
  }
  generators::shutdown_renderer();
  std::printf(
      "  export render beside the raw print of the same page file (navigate, load, fonts, print;\n"
      "  a bare tab of the same headless shell) and beside its raw print of the prepared page,\n"
      "  alternating, %d rounds; medians, ratios the median of each round's:\n",
      kRawRounds);
  for (const ExportBesideRaw& pair : pairs) {
    std::printf(
        "    %-36s %3zu sheets  export %7.1f ms  raw print %7.1f ms  %5.2f x the raw print"
        " (CPU %5.2f x)\n"
        "    %-36s             prepared page's raw print %7.1f ms; export %5.2f x it"
        " (CPU %5.2f x), it %5.2f x the raw print\n",
        pair.name.c_str(), pair.sheets, median_of(pair.exports, wall),
        median_of(pair.raw_prints, wall), paired_ratio(pair.exports, pair.raw_prints, wall),
        paired_ratio(pair.exports, pair.raw_prints, cpu), "", median_of(pair.prepared_prints, wall),
        paired_ratio(pair.exports, pair.prepared_prints, wall),
        paired_ratio(pair.exports, pair.prepared_prints, cpu),
        paired_ratio(pair.prepared_prints, pair.raw_prints, wall));
  }
  return 0;
}

}  // namespace

int main() {
  // Caught here so that the browsers are stopped and the temporary folders are removed on the
  // way out.
  try {
    return measure_templates();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "packet_templates_bench: %s\n", error.what());
    return 1;
  }
}
