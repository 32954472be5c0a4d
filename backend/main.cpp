// vellora-backend: the local HTTP service, or its self-test with --self-test.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

#include "common/app_paths.h"
#include "generators/pdf_renderer.h"
#include "native_runtime.h"
#include "process_start.h"
#include "self_test.h"
#include "server_main.h"
#include "settings.h"

namespace {

bool wants_self_test(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--self-test") return true;
  return false;
}

int self_test(const vellora::Settings& settings) {
  try {
    const vellora::AppPaths& paths = settings.paths;
    paths.initialize();
    vellora::generators::configure_renderer(
        {.fonts_dir = paths.builtin_assets_dir() / "fonts", .temp_root = paths.temp_dir});
    auto output = vellora::run_self_test(
        {paths.builtin_assets_dir(), paths.resource_dir, paths.temp_dir, paths.cache_dir});
    vellora::generators::shutdown_renderer();
    std::printf("backend sidecar self-test passed: %s\n", output.c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    vellora::prepare_native_runtime();
    vellora::configure_frozen_stdio();
    vellora::start_parent_process_watchdog();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }

  try {
    vellora::init_settings(vellora::Settings::load(vellora::process_environment()));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }

  const vellora::Settings& settings = vellora::settings();
  if (wants_self_test(argc, argv)) return self_test(settings);
  return vellora::run_server(settings, argv);
}
