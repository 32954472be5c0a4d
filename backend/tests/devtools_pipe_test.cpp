/*
 * Tests `DevToolsPipe` with two plain OS pipes: the pipe gets the write end of a commands pipe and
 * the read end of a replies pipe, and the test keeps the other ends. A second thread writes three
 * NUL-separated JSON events to the replies pipe: a large one, a small one and another large one.
 * Meanwhile `wait_for_event` on the "tab" session passes each message to a predicate until the
 * third arrives. The test then checks the method names and data sizes in arrival order, so any
 * split or merged message would show up as a mismatch.
 */
#include "generators/engine/devtools_pipe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vellora::generators {
namespace {

using Json = nlohmann::json;
// Deadline for the whole wait; past it, `wait_for_event` gives up instead of hanging the test run.
constexpr auto kWaitLimit = std::chrono::seconds(30);
// Far more than one read of the pipe, as a PDF stream's piece is.
constexpr std::size_t kLargeDataBytes = std::size_t{3} << 20;
// A message small enough to share one read with the end of the large message before it.
constexpr std::size_t kSmallDataBytes = 10;
// Each JSON message on the reply pipe is ended by one NUL byte, appended after every `dump()`
// below.
constexpr char kSeparator = '\0';

struct PipePair {
  UniqueFd read_end;
  UniqueFd write_end;
};

// The read end comes first, as `pipe()` fills `ends[0]` for reading and `ends[1]` for writing;
// both ends are owned by `UniqueFd` from here on.
PipePair make_pipe() {
  std::array<int, 2> ends{};
  if (::pipe(ends.data()) != 0) throw std::runtime_error("pipe");
  return {UniqueFd(ends[0]), UniqueFd(ends[1])};
}

// The `sessionId` "tab" matches the session opened in the test, so the events are routed to it.
Json event(const std::string& name, std::size_t data_bytes) {
  return {
      {"sessionId", "tab"}, {"method", name}, {"params", {{"data", std::string(data_bytes, 'x')}}}};
}

// Messages that span many reads, and several in one read, arrive whole and in order.
TEST(DevToolsPipeTest, MessagesSpanningManyReadsArriveWholeAndInOrder) {
  PipePair commands = make_pipe();
  PipePair replies = make_pipe();
  DevToolsPipe pipe(std::move(commands.write_end), std::move(replies.read_end));
  const auto session = pipe.open_session("tab");

  std::string bytes;
  for (const auto& [name, size] :
       {std::pair{"first", kLargeDataBytes}, std::pair{"second", kSmallDataBytes},
        std::pair{"third", kLargeDataBytes}}) {
    bytes += event(name, size).dump();
    bytes += kSeparator;
  }
  // The writer needs its own thread: about 6 MiB cannot fit in a pipe's buffer, so a blocking
  // `write` on this thread would never return before the reader drains it.
  std::thread writer([&] {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t written =
          ::write(replies.write_end.get(), bytes.data() + done, bytes.size() - done);
      // A failed or zero write ends the writer, and the wait below then runs into its deadline
      // instead of the thread spinning.
      if (written <= 0) return;
      done += static_cast<std::size_t>(written);
    }
  });

  std::vector<std::pair<std::string, std::size_t>> received;
  session->wait_for_event(std::chrono::steady_clock::now() + kWaitLimit, [&](const Json& message) {
    received.emplace_back(message.at("method").get<std::string>(),
                          message.at("params").at("data").get<std::string>().size());
    // Returning true on the third message ends the wait; false keeps it reading.
    return received.size() == 3;
  });
  // The writer is joined before checking, so its last write has finished and `bytes` is still
  // alive while it runs.
  writer.join();
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"first", kLargeDataBytes}, {"second", kSmallDataBytes}, {"third", kLargeDataBytes}};
  EXPECT_EQ(received, expected);
}

}  // namespace
}  // namespace vellora::generators
