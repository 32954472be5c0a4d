#include "data_folder_watch.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <utility>

#include "data_root_lock.h"
#include "services/api_error.h"

namespace vellora {
namespace {

constexpr int kServiceUnavailable = 503;
// How often the paths are looked at while no write asks: soon enough that a backend left on a
// moved folder ends before the user starts another one, and one stat a second costs nothing.
constexpr auto kCheckInterval = std::chrono::seconds(1);

std::string moved_sentence_for(const std::filesystem::path& folder, const std::string& app_name) {
  return "The data folder " + folder.string() + " was moved or replaced while " + app_name +
         " was running, so nothing more is saved: put the folder back where it was and start " +
         app_name + " again.";
}

}  // namespace

DataFolderWatch::DataFolderWatch(const DataRootLock& lock, std::string app_name,
                                 std::function<void()> on_moved)
    : lock_(lock), app_name_(std::move(app_name)), on_moved_(std::move(on_moved)) {
  check();
  timer_ = std::jthread([this](const std::stop_token& stop) {
    std::mutex wait_mutex;
    std::unique_lock wait_lock(wait_mutex);
    while (!stop_wait_.wait_for(wait_lock, stop, kCheckInterval, [] { return false; }) &&
           !stop.stop_requested()) {
      if (check()) break;
    }
  });
}

DataFolderWatch::~DataFolderWatch() = default;

bool DataFolderWatch::check() {
  if (moved_.load()) return true;
  const std::optional<std::filesystem::path> gone = lock_.folder_gone_from_path();
  if (!gone) return false;
  bool first = false;
  {
    std::lock_guard lock(mutex_);
    if (sentence_.empty()) {
      sentence_ = moved_sentence_for(*gone, app_name_);
      first = true;
    }
  }
  // After the sentence: whoever sees the flag finds the sentence written.
  moved_.store(true);
  if (first && on_moved_) on_moved_();
  return true;
}

void DataFolderWatch::refuse_if_moved() {
  if (check()) throw services::ApiError(kServiceUnavailable, moved_sentence());
}

std::string DataFolderWatch::moved_sentence() const {
  std::lock_guard lock(mutex_);
  return sentence_;
}

}  // namespace vellora
