/*
 * Checks the running program file's inode, size and modification time every half second. Once
 * those have changed and then stayed the same for one more check, it replaces the process with the
 * new file through execv, keeping the original arguments. It does this either on a detached thread
 * or by blocking the caller.
 */
#include "development_mode.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

namespace vellora {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(500);

// Inode, size and nanosecond mtime together, so a file swapped in by rename counts as changed even
// with equal size and time.
struct FileStamp {
  ino_t inode;
  off_t size;
  std::int64_t modified_ns;
  bool operator==(const FileStamp&) const = default;
};

std::string program_path() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

std::optional<FileStamp> stamp_of(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileStamp{
      info.st_ino, info.st_size,
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// Returns once the file differs from `original` and has kept the same stamp for one interval, so a
// linker still writing it is not started half-written.
void wait_for_change(const std::string& path, const std::optional<FileStamp>& original) {
  std::optional<FileStamp> previous = original;
  while (true) {
    std::this_thread::sleep_for(kPollInterval);
    auto current = stamp_of(path);
    // A missing file or a stamp still moving keeps the loop going: with the original A, seeing B
    // once sets previous to B, and the next B returns, so at least two polls pass.
    if (current && current != original && current == previous) return;
    previous = current;
  }
}

[[noreturn]] void restart(const std::string& path, char** argv) {
  std::fflush(stdout);
  std::fflush(stderr);
  ::execv(path.c_str(), argv);
  std::fprintf(stderr, "Development restart failed: %s\n", std::strerror(errno));
  std::_Exit(1);
}

}  // namespace

void restart_when_program_changes(char** argv) {
  std::string path = program_path();
  auto original = stamp_of(path);
  // Copies of the path and the first stamp go into the thread, since the caller's locals end
  // before it wakes.
  std::thread([path, original, argv] {
    wait_for_change(path, original);
    restart(path, argv);
  }).detach();
}

void wait_for_program_change_and_restart(char** argv) {
  std::string path = program_path();
  wait_for_change(path, stamp_of(path));
  restart(path, argv);
}

}  // namespace vellora
