// Packet exports timed side by side in one run: the sample project's PDF through HTTP (the
// template preview) next to the raw render of the same HTML in this process and next to
// WeasyPrint on that HTML; a stored project's PDF export through HTTP, the first one (which
// starts the browser) and warm ones; a ZIP of five versions beside one of its PDFs alone; and
// exports per second with four concurrent clients.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/environment.h"
#include "common/link_free_folders.h"
#include "export_test_support.h"
#include "generators/engine/fontconfig_file.h"
#include "generators/engine/pdf_renderer.h"
#include "services/library_files.h"
#include "services/packet_exports.h"
#include "settings.h"
#include "support/backend_process.h"
#include "support/http_client.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nlohmann::json;
using namespace vellora;

constexpr const char* kPrefix = "/api/v1/projects";
constexpr int kWarmUps = 2;
constexpr int kRenders = 15;
constexpr int kWeasyPrintRenders = 5;
constexpr int kZipExports = 5;
constexpr int kClients = 4;
constexpr int kExportsPerClient = 6;
// Debian's interpreter, which sees the weasyprint package (not a python3 of the user's PATH).
constexpr const char* kSystemPython = "/usr/bin/python3";

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The median time of `work` in milliseconds, after its warm-up runs.
double median_ms(int runs, const std::function<void()>& work) {
  for (int i = 0; i < kWarmUps; ++i) work();
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    times.push_back(milliseconds_since(start));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void expect_status(const testing::HttpAnswer& answer, int status, const std::string& what) {
  if (answer.status != status)
    throw std::runtime_error(what + " answered " + std::to_string(answer.status) + ": " +
                             answer.body);
}

// WeasyPrint's warm median in milliseconds on the HTML file, or a negative value when it is not
// installed. It runs in one Python process, so its start-up is not counted.
double weasyprint_median_ms(const fs::path& html, const fs::path& base,
                            const fs::path& fonts_conf) {
  const std::string script =
      "import statistics, sys, time\n"
      "try:\n"
      "    import weasyprint\n"
      "except ImportError:\n"
      "    print(-1); sys.exit()\n"
      "html = open(sys.argv[1], encoding='utf-8').read()\n"
      "render = lambda: weasyprint.HTML(string=html, base_url=sys.argv[2]).write_pdf()\n"
      "render()\n"
      "times = []\n"
      "for _ in range(int(sys.argv[3])):\n"
      "    start = time.perf_counter(); render()\n"
      "    times.append((time.perf_counter() - start) * 1000)\n"
      "print(statistics.median(times))\n";
  const fs::path script_file = html.parent_path() / "weasyprint_bench.py";
  std::ofstream(script_file) << script;
  const std::string command = "FONTCONFIG_FILE='" + fonts_conf.string() + "' " +
                              std::string(kSystemPython) + " '" + script_file.string() + "' '" +
                              html.string() + "' '" + base.string() + "' " +
                              std::to_string(kWeasyPrintRenders) + " 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  double median = -1;
  if (pipe && std::fscanf(pipe.get(), "%lf", &median) != 1) median = -1;
  return median;
}

void measure_exports() {
  testing::TempDir root;
  testing::BackendProcess backend;
  auto call = [&](const std::string& method, const std::string& path,
                  const std::optional<json>& body) {
    return testing::http_call(backend.port(), method, kPrefix + path, body);
  };

  // The same HTML as the backend's template preview, built in this process.
  Settings settings =
      Settings::load(fixed_environment({{"HOME", (root / "home").string()},
                                        {"VELLORA_APP_DATA_DIR", (root / "app-data").string()},
                                        {"VELLORA_RESOURCE_DIR", VELLORA_SOURCE_ROOT}}));
  settings.paths.initialize();
  init_settings(settings);  // the packet icons are read through the process-wide settings
  const services::LibraryFiles library(settings.paths.settings_dir, settings.paths.templates_dir);
  const services::ProjectServices project_services{settings, library};
  const schemas::TemplatePreviewRequest preview_request;
  const std::string html = services::_template_preview_html(project_services, preview_request);
  const fs::path fonts_dir = settings.paths.builtin_assets_dir() / "fonts";
  generators::configure_renderer({.fonts_dir = fonts_dir, .temp_root = settings.paths.temp_dir});

  // The backend starts its browser at the first render: that export pays for the launch.
  const std::string project = testing::make_complete_project(call);
  const auto first_start = Clock::now();
  expect_status(call("POST", "/" + project + "/exports/pdf", json::object()), 201, "first export");
  const double first_export = milliseconds_since(first_start);

  const double http_preview = median_ms(kRenders, [&] {
    expect_status(call("POST", "/template-library/preview", json::object()), 200, "preview");
  });
  generators::PdfRenderRequest raw_request;
  raw_request.html = html;
  raw_request.base_url = settings.paths.app_data_dir.string();
  const double raw_render = median_ms(kRenders, [&] { generators::render_pdf(raw_request); });
  const generators::OpenFolder weasyprint_fonts(
      open_folder(root / "weasyprint-fonts", MissingFolders::kCreate), root / "weasyprint-fonts");
  const fs::path html_file = root / "sample.html";
  std::ofstream(html_file, std::ios::binary) << html;
  const double weasyprint =
      weasyprint_median_ms(html_file, settings.paths.app_data_dir,
                           generators::write_fontconfig_file(weasyprint_fonts, fonts_dir));
  generators::shutdown_renderer();

  const double http_export = median_ms(kRenders, [&] {
    expect_status(call("POST", "/" + project + "/exports/pdf", json::object()), 201, "export");
  });

  const std::string five = testing::make_complete_project(
      call,
      {"case_manager", "general_education", "paraeducator", "related_services", "substitute"});
  const double zip_export = median_ms(kZipExports, [&] {
    expect_status(call("POST", "/" + five + "/exports/pdf", json{{"export_mode", "zip_archive"}}),
                  201, "zip export");
  });
  const double one_of_five = median_ms(kZipExports, [&] {
    expect_status(call("POST", "/" + five + "/exports/pdf", json::object()), 201, "export");
  });

  const auto start = Clock::now();
  std::vector<std::thread> clients;
  for (int client = 0; client < kClients; ++client) {
    clients.emplace_back([&] {
      for (int i = 0; i < kExportsPerClient; ++i)
        expect_status(call("POST", "/" + project + "/exports/pdf", std::nullopt), 201, "export");
    });
  }
  for (auto& client : clients) client.join();
  const double exports_per_second =
      kClients * kExportsPerClient / (milliseconds_since(start) / 1e3);

  std::printf("  first PDF export through HTTP (starts the browser):  %7.1f ms\n", first_export);
  std::printf("  sample project PDF through HTTP (template preview): %7.1f ms (median of %d)\n",
              http_preview, kRenders);
  std::printf("  raw render of the same HTML in process:             %7.1f ms  HTTP / raw = %.2f\n",
              raw_render, http_preview / raw_render);
  if (weasyprint >= 0) {
    std::printf(
        "  WeasyPrint on the same HTML (warm, one process):    %7.1f ms  WeasyPrint / raw = %.1f\n",
        weasyprint, weasyprint / raw_render);
  } else {
    std::printf("  WeasyPrint on the same HTML:                        not installed\n");
  }
  std::printf("  stored project PDF export through HTTP:             %7.1f ms (median of %d)\n",
              http_export, kRenders);
  std::printf("  ZIP export of five versions through HTTP:           %7.1f ms (median of %d)\n",
              zip_export, kZipExports);
  std::printf("  one PDF export of the same project:                 %7.1f ms  ZIP / one = %.2f\n",
              one_of_five, zip_export / one_of_five);
  std::printf("  PDF exports with %d concurrent clients:              %7.1f exports/s\n", kClients,
              exports_per_second);
}

}  // namespace

int main() {
  // Caught here so that the backend is stopped and the temporary folders are removed on the way
  // out: an uncaught exception ends the program without that, and the backend runs on.
  try {
    measure_exports();
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "export_bench: %s\n", error.what());
    return 1;
  }
}
