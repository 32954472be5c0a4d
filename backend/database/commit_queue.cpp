#include "database/commit_queue.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "database/connection.h"
#include "database/connection_pool.h"
#include "database/disk_full.h"
#include "database/session.h"

namespace vellora::database::detail {

struct CommitQueue::Waiter {
  const Change& change;
  std::exception_ptr failure;
  bool done = false;
};

namespace {

// Runs one change of a group inside a savepoint, so that its failure undoes its own writes alone
// and it gets its exception. Answers false when the transaction can no longer commit: the failure
// ended it (as some SQLite errors do), taking the group's earlier changes with it, or the change
// ran alone, without the savepoint's cost, and its failure leaves the transaction to roll back.
bool run_in_savepoint(Connection& connection, const CommitQueue::Change& change,
                      std::exception_ptr& failure, bool alone) {
  if (alone) {
    try {
      change(connection);
      return true;
    } catch (...) {
      failure = std::current_exception();
      return false;
    }
  }
  try {
    connection.run("SAVEPOINT grouped_change");
  } catch (...) {
    failure = std::current_exception();
    return in_transaction(connection);
  }
  try {
    change(connection);
    connection.run("RELEASE grouped_change");
    return true;
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    connection.run("ROLLBACK TO grouped_change");
    connection.run("RELEASE grouped_change");
  } catch (...) {
    return false;
  }
  return in_transaction(connection);
}

}  // namespace

void CommitQueue::run(Session& session, const Change& change) {
  Waiter self{.change = change, .failure = nullptr, .done = false};
  std::unique_lock lock(mutex_);
  waiting_.push_back(&self);
  while (!self.done) {
    if (leading_) {
      group_ended_.wait(lock);
      continue;
    }
    leading_ = true;
    lock.unlock();
    lead(session);
    lock.lock();
    leading_ = false;
    group_ended_.notify_all();
  }
  if (self.failure) std::rethrow_exception(self.failure);
}

std::size_t CommitQueue::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

std::vector<CommitQueue::Waiter*> CommitQueue::take_group() {
  std::lock_guard lock(mutex_);
  const auto end = waiting_.begin() +
                   static_cast<std::ptrdiff_t>(std::min(waiting_.size(), kMostChangesPerCommit));
  std::vector<Waiter*> group(waiting_.begin(), end);
  waiting_.erase(waiting_.begin(), end);
  return group;
}

void CommitQueue::lead(Session& session) noexcept {
  std::optional<Transaction> transaction;
  std::exception_ptr group_failure;
  try {
    transaction.emplace(session.begin_immediate());
  } catch (...) {
    group_failure = std::current_exception();
  }
  // Taken once the writer lock is held, so the changes that came in while it was awaited join.
  std::vector<Waiter*> group = take_group();
  std::vector<Waiter*> left_for_next;
  if (!group_failure) {
    Connection& connection = session.connection();
    for (std::size_t index = 0; index < group.size(); ++index) {
      const Change& change = group[index]->change;
      const Change with_before_commit = [&](Connection& on) {
        change(on);
        if (before_commit_) before_commit_(on);
      };
      if (run_in_savepoint(connection, with_before_commit, group[index]->failure,
                           group.size() == 1))
        continue;
      group_failure = group[index]->failure;
      left_for_next.assign(group.begin() + static_cast<std::ptrdiff_t>(index) + 1, group.end());
      group.resize(index + 1);
      break;
    }
  }
  if (!group_failure) {
    try {
      transaction->commit();
    } catch (...) {
      group_failure = std::current_exception();
    }
  }
  // A waiter's own session never sees the connection that failed, so a full disk is named here,
  // while the connection still holds the system error.
  if (const Connection* connection = session.current_connection(); connection != nullptr) {
    group_failure = noting_disk_full(group_failure, *connection);
    for (Waiter* waiter : group) waiter->failure = noting_disk_full(waiter->failure, *connection);
  }
  // Rolled back, when not committed, before anyone hears of the outcome.
  transaction.reset();
  std::lock_guard lock(mutex_);
  for (Waiter* waiter : group) {
    if (group_failure && !waiter->failure) waiter->failure = group_failure;
    waiter->done = true;
  }
  waiting_.insert(waiting_.begin(), left_for_next.begin(), left_for_next.end());
}

}  // namespace vellora::database::detail
