#pragma once
// Private to the services layer: a reading of one stored text of each project (or of each of its
// rows, by the row's id), kept with the exact text that it was read from. The project list asks
// for every project's at every request, and comparing the text costs far less than reading it.
#include <cstddef>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace vellora::services::internal {

// More projects than any list holds; past it the kept readings start afresh, so memory stays
// bounded.
inline constexpr std::size_t kMaxKeptReadings = 20'000;

template <class Value>
class KeptReadings {
 public:
  template <class Read>
  Value get(const std::string& id, const std::string& text, Read read) {
    {
      // Readers share the lock: the list asks several times for every project it holds.
      std::shared_lock guard(mutex_);
      const auto found = kept_.find(id);
      if (found != kept_.end() && found->second.text == text) return found->second.value;
    }
    Value value = read();
    std::unique_lock guard(mutex_);
    if (kept_.size() >= kMaxKeptReadings) kept_.clear();
    kept_.insert_or_assign(id, Kept{text, value});
    return value;
  }

 private:
  struct Kept {
    std::string text;
    Value value;
  };
  std::shared_mutex mutex_;
  std::unordered_map<std::string, Kept> kept_;
};

}  // namespace vellora::services::internal
