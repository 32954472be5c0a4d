#pragma once
// One data folder for the backend's whole life. The folders it locked at start are the ones it
// writes; once their paths name something else (the folder renamed away by a user or a sync
// tool, a copy put back in its place), the backend takes no more writes and ends, so that only
// one backend ever writes what stands at the path and no acknowledged change goes elsewhere.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vellora {

class DataRootLock;

class DataFolderWatch {
 public:
  // Checks the paths now and then on a timer; `on_moved` runs once, on the thread that first saw
  // the move. The lock must outlive the watch.
  DataFolderWatch(const DataRootLock& lock, std::string app_name, std::function<void()> on_moved);
  ~DataFolderWatch();
  DataFolderWatch(const DataFolderWatch&) = delete;
  DataFolderWatch& operator=(const DataFolderWatch&) = delete;

  // Checks the paths now; once a move was seen, throws services::ApiError 503 with the moved
  // sentence. Cheap enough for every write: one stat of each path.
  void refuse_if_moved();
  // Checks the paths now; true once a move was seen, now or before.
  bool check();
  // The sentence of the refusals, and the last line the backend writes when it ends on a move;
  // empty before a move was seen.
  std::string moved_sentence() const;

 private:
  const DataRootLock& lock_;
  const std::string app_name_;
  const std::function<void()> on_moved_;
  std::atomic<bool> moved_ = false;
  mutable std::mutex mutex_;
  std::string sentence_;
  std::condition_variable_any stop_wait_;
  // Last: started once everything above is set, and stopped first.
  std::jthread timer_;
};

}  // namespace vellora
