// The export render of one long packet (the packet tests' stress project, about 22 sheets) under
// every template, side by side in one run: each template's warm median beside the fastest
// template's, and the ratio of the two.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/environment.h"
#include "generators/packet_document.h"
#include "generators/pdf_renderer.h"
#include "packet_stress_project.h"
#include "services/app_settings.h"
#include "services/library_files.h"
#include "services/packet_templates.h"
#include "settings.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace vellora;

constexpr const char* kTheme = "teacher_friendly";
constexpr int kWarmUps = 1;
constexpr int kRounds = 5;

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

}  // namespace

int main() {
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
  generators::shutdown_renderer();

  const auto fastest = std::min_element(
      packets.begin(), packets.end(),
      [](const auto& a, const auto& b) { return median(a.times) < median(b.times); });
  const double best = median(fastest->times);
  std::printf(
      "  stress packet render per template (median of %d, warm), beside the fastest (%s):\n",
      kRounds, fastest->template_id.c_str());
  for (const Packet& packet : packets) {
    const auto [low, high] = std::minmax_element(packet.times.begin(), packet.times.end());
    std::printf("    %-22s %7.1f ms (%6.1f to %6.1f)  %5.2f x the fastest  %7zu KB PDF\n",
                packet.template_id.c_str(), median(packet.times), *low, *high,
                median(packet.times) / best, packet.pdf_bytes / 1024);
  }
  return 0;
}
