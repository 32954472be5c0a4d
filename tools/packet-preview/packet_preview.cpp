// Developer preview of the packet templates: renders the template-preview sample project with
// each built-in template in a few variants (plain, brand kit with logo and watermark, three-hole
// punch one-sided and two-sided, the long-content stress project of the tests with the words no
// box is wide enough for and a tall logo, the tests' edge-content project: every script, long
// words, a very wide logo, the stress project's data pages at every length of staff notes, and the
// tests' cover project: a 200-character district name and a 300 x 4000 watermark) into
// <out>/<template>/<variant>.{html,pdf} and page images <variant>-N.png. Everything runs in a fresh
// temporary data folder; no user data is read.
//
//   packet_preview [--out DIR] [--template ID]... [--variant NAME]... [--jobs N]
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/file_writes.h"
#include "generators/document/packet_document.h"
#include "generators/engine/pdf_renderer.h"
#include "generators/engine/private_temp_dir.h"
#include "packet_cover_project.h"
#include "packet_edge_project.h"
#include "packet_stress_project.h"
#include "packet_sweep_project.h"
#include "services/app_settings.h"
#include "services/library_files.h"
#include "services/packet_templates.h"
#include "services/palettes.h"
#include "services/template_preview_sample.h"
#include "settings.h"

// Declared here so that posix_spawnp in run_program can hand pdftoppm this process's own
// environment.
extern char** environ;

namespace {
namespace fs = std::filesystem;
using namespace vellora;

// The renderer keeps this many tabs; more threads would only wait for one.
constexpr int kDefaultJobs = 4;
// Dots per inch for pdftoppm's -r flag, kept as a string because it goes straight into the
// argument vector.
constexpr std::string_view kPageImageResolution = "60";
constexpr std::string_view kPacketVersionName = "Staff Packet";
// Relative to the app data folder: configure_temporary_settings writes the badge logos here, and
// render_job points the sample variants' cover logo and watermark into it, so both must name the
// same folder.
constexpr std::string_view kBrandKitFolder = "brand-kits/sample_brand";

// The project a variant renders.
enum class Content { sample, stress, edge, sweep, cover };

// One row of the preview matrix. brand_kit is only acted on for the sample project; the other
// contents are rendered as their builders make them. punch_mode goes to the packet builder as text
// next to three_hole_punch.
struct Variant {
  std::string_view name;
  bool brand_kit;
  bool three_hole_punch;
  std::string_view punch_mode;
  Content content = Content::sample;
};

// Eight variants, in the order their jobs run for each template. A name is the file stem of its
// outputs, and render_job deletes every png beginning with the name plus a hyphen, so no name
// followed by a hyphen may begin another name.
constexpr Variant kVariants[] = {
    {"plain", false, false, "one_sided"},
    {"brand", true, false, "one_sided"},
    {"punch-one-sided", false, true, "one_sided"},
    {"punch-two-sided", false, true, "two_sided"},
    {"stress", true, false, "one_sided", Content::stress},
    {"edge", true, false, "one_sided", Content::edge},
    {"sweep", true, false, "one_sided", Content::sweep},
    {"cover", true, false, "one_sided", Content::cover},
};

// Empty templates or variants means all of them (see selected).
struct Options {
  fs::path out_dir = "packet-preview";
  std::vector<std::string> templates;
  std::vector<std::string> variants;
  int jobs = kDefaultJobs;
};

void print_usage() {
  std::fprintf(stderr,
               "usage: packet_preview [--out DIR] [--template ID]... [--variant NAME]... "
               "[--jobs N]\n  templates:");
  for (const auto& option : services::PACKET_TEMPLATE_OPTIONS) {
    std::fprintf(stderr, " %.*s", static_cast<int>(option.id.size()), option.id.data());
  }
  std::fprintf(stderr, "\n  variants:");
  for (const Variant& variant : kVariants) {
    std::fprintf(stderr, " %.*s", static_cast<int>(variant.name.size()), variant.name.data());
  }
  std::fprintf(stderr, "\n");
}

// Every flag takes the next argument as its value. A flag given last without a value, or any
// unknown argument, yields nullopt and so the usage text. A repeated --out keeps the last value.
std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool has_value = i + 1 < argc;
    if (argument == "--out" && has_value) {
      options.out_dir = argv[++i];
    } else if (argument == "--template" && has_value) {
      options.templates.emplace_back(argv[++i]);
    } else if (argument == "--variant" && has_value) {
      options.variants.emplace_back(argv[++i]);
    } else if (argument == "--jobs" && has_value) {
      // atoi gives 0 for non-numbers, so "--jobs abc" and "--jobs -3" both end up as 1 job.
      options.jobs = std::max(1, std::atoi(argv[++i]));
    } else {
      return std::nullopt;
    }
  }
  // Names are checked only after all flags are read, so an unknown name prints its own message
  // before the usage text.
  for (const std::string& id : options.templates) {
    if (!services::is_builtin_template_id(id)) {
      std::fprintf(stderr, "unknown template: %s\n", id.c_str());
      return std::nullopt;
    }
  }
  for (const std::string& name : options.variants) {
    if (std::none_of(std::begin(kVariants), std::end(kVariants),
                     [&](const Variant& v) { return v.name == name; })) {
      std::fprintf(stderr, "unknown variant: %s\n", name.c_str());
      return std::nullopt;
    }
  }
  return options;
}

// With no --variant given, every one of the eight variants is selected.
bool selected(const std::vector<std::string>& filter, std::string_view name) {
  return filter.empty() || std::find(filter.begin(), filter.end(), name) != filter.end();
}

// Runs a program without a shell; true when it ends with status 0.
bool run_program(const std::vector<std::string>& arguments) {
  // The pointers borrow from arguments, which must outlive the spawn. The const_cast only fits the
  // posix_spawn signature.
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp looks argv[0] up on PATH. A nonzero result means no child was started, so there
  // is nothing to wait for.
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // Blocks until this child ends. A child killed by a signal fails WIFEXITED and so counts as a
  // failure.
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// variant points into kVariants, which has static storage, so the pointer stays valid in every
// worker thread.
struct Job {
  std::string template_id;
  const Variant* variant;
};

// The settings of this process point every folder into `data_root`; the resources are the
// source tree's own.
void configure_temporary_settings(const fs::path& data_root) {
  // VELLORA_SOURCE_ROOT is a build-time macro, so resources come from the source tree whatever the
  // working directory is.
  const fs::path source_root = VELLORA_SOURCE_ROOT;
  // init_settings sets the process-wide settings that settings() returns later. main calls this
  // before it builds the LibraryFiles and before any render.
  init_settings(Settings::load(fixed_environment({
      {"VELLORA_APP_DATA_DIR", data_root.string()},
      {"VELLORA_RESOURCE_DIR", source_root.string()},
      {"VELLORA_CACHE_DIR", (data_root / "cache").string()},
      {"VELLORA_TEMP_DIR", (data_root / "temp").string()},
      {"VELLORA_LOG_DIR", (data_root / "logs").string()},
      {"VELLORA_ENV", "packaged"},
  })));
  const AppPaths& paths = settings().paths;
  paths.ensure();
  // Logos go into both brand-kit folders: kBrandKitFolder for the sample variants and the stress
  // folder for the stress project.
  test_samples::write_badge_logos(paths.app_data_dir, kBrandKitFolder);
  test_samples::write_badge_logos(paths.app_data_dir, test_samples::kStressBrandFolder);
  test_samples::write_tall_logo(paths.app_data_dir);
  test_samples::write_wide_logo(paths.app_data_dir);
  test_samples::write_thin_watermark(paths.app_data_dir);
  // Fonts come from the built-in assets under the source tree, and the renderer's scratch files go
  // into the temporary data folder.
  generators::configure_renderer(
      {.fonts_dir = paths.builtin_assets_dir() / "fonts", .temp_root = paths.temp_dir});
}

// Builds, renders and rasterises one template in one variant; the message of a failure.
std::optional<std::string> render_job(const services::LibraryFiles& library, const Job& job,
                                      const fs::path& out_dir) {
  // item may be empty. The theme and customization then stay at their defaults and are settled by
  // _resolve_theme_id.
  const auto item = services::_template_library_item(library, job.template_id);
  schemas::TemplatePreviewRequest preview;
  preview.base_template_id = job.template_id;
  if (item) {
    preview.theme_id = item->theme_id;
    preview.customization = item->customization;
  }
  const std::string theme_id = services::_resolve_theme_id(library, preview.theme_id);
  // The content field picks the project builder. Content::sample falls through to the ordinary
  // template-preview sample.
  schemas::ProjectDetail detail =
      job.variant->content == Content::stress
          ? test_samples::packet_stress_project(job.template_id, theme_id)
      : job.variant->content == Content::edge
          ? test_samples::packet_edge_project(job.template_id, theme_id)
      : job.variant->content == Content::sweep
          ? test_samples::packet_sweep_project(job.template_id, theme_id)
      : job.variant->content == Content::cover
          ? test_samples::packet_cover_project(job.template_id, theme_id,
                                               test_samples::kLongestDistrictNameLength)
          : services::_sample_template_project_detail(preview, theme_id);
  // Only the sample project gets brand-kit paths here. The other contents keep whatever their
  // builders set, even though most of those variants have brand_kit true.
  if (job.variant->brand_kit && job.variant->content == Content::sample) {
    detail.brand_kit.logo_relative_path = std::string(kBrandKitFolder) + "/cover-logo.png";
    detail.brand_kit.watermark_logo_relative_path =
        std::string(kBrandKitFolder) + "/watermark-logo.png";
    detail.brand_kit.watermark_enabled = true;
  }

  // front() takes the first packet builder entry, so every project above must have at least one.
  const std::string html =
      generators::_build_packet_html(services::get_app_settings(library),
                                     {.detail = detail,
                                      .theme_id = theme_id,
                                      .packet_template_id = job.template_id,
                                      .packet_version_name = std::string(kPacketVersionName),
                                      .packet_config = detail.packet_builder.front(),
                                      .customization = preview.customization,
                                      .three_hole_punch = job.variant->three_hole_punch,
                                      .three_hole_punch_mode = std::string(job.variant->punch_mode),
                                      .show_page_numbers = true,
                                      .base_folder = settings().paths.app_data_dir});
  // The app data folder is the base URL, so the relative logo paths resolve inside the temporary
  // data folder.
  const std::string pdf =
      generators::render_pdf({.html = html,
                              .base_url = settings().paths.app_data_dir.string(),
                              .extra_allowed_paths = {}});

  const fs::path folder = out_dir / job.template_id;
  const std::string stem = std::string(job.variant->name);
  fs::create_directories(folder);
  // Page images of an earlier, longer render would otherwise stay behind.
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // For the stem "plain" this removes "plain-1.png" and "plain-12.png" but keeps "plain.pdf" and
    // "plain.html".
    if (name.starts_with(stem + "-") && entry.path().extension() == ".png")
      fs::remove(entry.path());
  }
  // The PDF must be on disk before pdftoppm runs, since pdftoppm reads it from this path.
  write_file_atomically(folder / (stem + ".html"), html);
  write_file_atomically(folder / (stem + ".pdf"), pdf);
  // pdftoppm writes one image per page, named with the stem, a hyphen and the page number, which
  // is the pattern the cleanup above removes.
  if (!run_program({"pdftoppm", "-png", "-r", std::string(kPageImageResolution),
                    (folder / (stem + ".pdf")).string(), (folder / stem).string()})) {
    return "pdftoppm failed";
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parse_options(argc, argv);
  if (!options) {
    print_usage();
    return 2;
  }
  // Jobs are built per template and then per variant. For example, one --template with no
  // --variant gives eight jobs.
  std::vector<Job> jobs;
  for (const auto& option : services::PACKET_TEMPLATE_OPTIONS) {
    if (!selected(options->templates, option.id)) continue;
    for (const Variant& variant : kVariants) {
      if (selected(options->variants, variant.name))
        jobs.push_back({std::string(option.id), &variant});
    }
  }

  try {
    // Every folder configured below lives inside this fresh directory, so no user data is read or
    // written.
    const generators::PrivateTempDir data_root({}, "vellora-packet-preview-");
    configure_temporary_settings(data_root.path());
    const services::LibraryFiles library(settings().paths.settings_dir,
                                         settings().paths.templates_dir);
    // Made absolute up front so the final summary prints a full path.
    const fs::path out_dir = fs::absolute(options->out_dir);
    const auto start = std::chrono::steady_clock::now();

    // next hands out job indices: each next++ returns a distinct index, so each job renders
    // exactly once, whichever worker takes it.
    std::atomic<std::size_t> next{0};
    std::atomic<int> failures{0};
    std::mutex output;
    std::vector<std::thread> workers;
    // Never more threads than jobs. With no jobs at all, no worker starts and the summary reports
    // 0 renders with exit status 0.
    const int worker_count = std::min<int>(options->jobs, static_cast<int>(jobs.size()));
    for (int worker = 0; worker < worker_count; ++worker) {
      workers.emplace_back([&] {
        for (std::size_t index = next++; index < jobs.size(); index = next++) {
          const Job& job = jobs[index];
          std::optional<std::string> failure;
          // Exceptions are caught per job, so one failing render neither stops its worker nor
          // affects the others.
          try {
            failure = render_job(library, job, out_dir);
          } catch (const std::exception& error) {
            failure = error.what();
          }
          // Keeps the lines of parallel workers from interleaving on stdout and stderr.
          const std::lock_guard lock(output);
          if (failure) {
            ++failures;
            std::fprintf(stderr, "FAILED %s/%.*s: %s\n", job.template_id.c_str(),
                         static_cast<int>(job.variant->name.size()), job.variant->name.data(),
                         failure->c_str());
          } else {
            std::printf("%s/%.*s.pdf\n", job.template_id.c_str(),
                        static_cast<int>(job.variant->name.size()), job.variant->name.data());
            // Flushed so each finished file shows up at once, even when stdout is a pipe.
            std::fflush(stdout);
          }
        }
      });
    }
    // All workers must finish before the renderer they share is shut down.
    for (auto& worker : workers) worker.join();
    generators::shutdown_renderer();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu renders into %s in %.1f s\n", jobs.size(), out_dir.c_str(), seconds);
    // Exits 1 if any job failed.
    return failures == 0 ? 0 : 1;
  } catch (const std::exception& error) {
    // Also shut down when setup throws, for instance in configure_temporary_settings.
    generators::shutdown_renderer();
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
