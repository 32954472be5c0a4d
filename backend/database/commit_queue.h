#pragma once
// Internal to the database module: the changes waiting to be written, which the sessions that
// hand them in share write transactions for, so that changes arriving together commit with one
// sync to disk instead of one each.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "database/session.h"

namespace vellora::database::detail {

// The most changes that one shared transaction takes, so that the session leading it under a
// steady stream of writes gets back to its own request.
inline constexpr std::size_t kMostChangesPerCommit = 16;

class CommitQueue {
 public:
  using Change = std::function<void(Connection&)>;

  // `before_commit` (the pool's, which outlives the queue) ends every change, inside it, so that
  // its failure fails that change alone.
  explicit CommitQueue(const BeforeCommit& before_commit) : before_commit_(before_commit) {}

  // Session::write_in_group: queues `change` and waits until a group holding it has ended. When
  // no group is being written, this session leads the next one, on its own connection.
  void run(Session& session, const Change& change);

  // How many changes wait for a group to take them, the one whose session leads included.
  std::size_t waiting() const;

 private:
  struct Waiter;

  // Writes one group: the waiting changes, oldest first, in one transaction under the writer
  // lock. Every change it takes out of the queue ends done, or is queued again.
  void lead(Session& session) noexcept;
  std::vector<Waiter*> take_group();

  const BeforeCommit& before_commit_;
  mutable std::mutex mutex_;
  std::condition_variable group_ended_;
  std::deque<Waiter*> waiting_;
  bool leading_ = false;
};

}  // namespace vellora::database::detail
