// URLs that a page being printed asks for, through the renderer's file policy, in a sandbox
// holding an allowed folder, a file outside it and a link from inside the folder to its parent.
// The text "{sandbox}" in the input stands for the sandbox's path, so seeds can name its files.
// A URL the policy allows never names an existing file outside the folder or the page; and any
// path turned into a file: URL reads back as that path.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "generators/engine/file_url.h"
#include "generators/engine/resource_policy.h"

namespace {

namespace fs = std::filesystem;
using vellora::generators::ResourcePolicy;

constexpr std::string_view kSandboxPlaceholder = "{sandbox}";

struct Sandbox {
  fs::path root;
  fs::path allowed_folder;
  fs::path page;
};

void create_file(const fs::path& path) {
  std::ofstream(path) << "x";
}

Sandbox make_sandbox() {
  std::string pattern = (fs::temp_directory_path() / "vellora-fuzz-policy-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  Sandbox sandbox{fs::canonical(pattern), {}, {}};
  sandbox.allowed_folder = sandbox.root / "allowed";
  sandbox.page = sandbox.root / "page.html";
  fs::create_directory(sandbox.allowed_folder);
  create_file(sandbox.allowed_folder / "logo.png");
  create_file(sandbox.root / "outside.png");
  create_file(sandbox.page);
  fs::create_directory_symlink("..", sandbox.allowed_folder / "up");
  return sandbox;
}

struct SandboxRemover {
  const Sandbox& sandbox;
  ~SandboxRemover() {
    std::error_code ignored;
    fs::remove_all(sandbox.root, ignored);
  }
};

const Sandbox& sandbox() {
  static const Sandbox made = make_sandbox();
  static const SandboxRemover remover{made};
  return made;
}

std::string with_sandbox_path(std::string_view input) {
  std::string url;
  for (std::size_t at = 0; at < input.size();) {
    if (input.substr(at, kSandboxPlaceholder.size()) == kSandboxPlaceholder) {
      url += sandbox().root.string();
      at += kSandboxPlaceholder.size();
    } else {
      url += input[at++];
    }
  }
  return url;
}

// The file that `path` names with every link and dot segment resolved, when it exists.
std::optional<fs::path> existing_file(const fs::path& path) {
  std::error_code error;
  fs::path resolved = fs::canonical(path, error);
  if (error) return std::nullopt;
  return resolved;
}

void check_policy(std::string_view input) {
  static const ResourcePolicy policy(sandbox().page, {sandbox().allowed_folder});
  const std::string url = with_sandbox_path(input);
  if (!policy.allows(url)) return;
  const auto named = vellora::generators::path_from_file_url(url);
  if (!named) return;  // a data: URL
  const auto file = existing_file(*named);
  if (!file || *file == sandbox().page) return;
  const std::string folder_prefix = sandbox().allowed_folder.string() + "/";
  if (file->string().rfind(folder_prefix, 0) != 0) {
    std::fprintf(stderr, "the policy allowed %s, which is %s\n", url.c_str(), file->c_str());
    std::abort();
  }
}

void check_round_trip(std::string_view input) {
  if (input.empty() || input.find('\0') != std::string_view::npos) return;
  const fs::path path(input);
  const auto read_back =
      vellora::generators::path_from_file_url(vellora::generators::file_url_from_path(path));
  if (read_back != fs::absolute(path)) {
    std::fprintf(stderr, "the file: URL of %s reads back differently\n", path.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_policy(input);
  check_round_trip(input);
  return 0;
}
