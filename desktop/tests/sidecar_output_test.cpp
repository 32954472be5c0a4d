// The child-process facility's line rules, the sidecar log appends and the backend state's lock.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/platform/line_reader.h"
#include "launcher/shell/backend_launch.h"
#include "launcher/shell/backend_state.h"
#include "launcher/shell/sidecar_log.h"

namespace vellora::desktop {
namespace {
namespace fs = std::filesystem;

// Lines of a stream that arrives in the given reads, with a buffer of `buffer_size` bytes.
std::vector<std::string> lines_of(std::vector<std::string> reads, std::size_t buffer_size = 8) {
  // next indexes the scripted reads and offset marks the position inside the current one, so a
  // read larger than the buffer is handed out over several calls.
  std::size_t next = 0, offset = 0;
  LineReader reader(
      [&](char* buffer, std::size_t capacity) -> std::size_t {
        // Returning 0 is the end of the stream for the reader.
        if (next == reads.size()) return 0;
        const std::string& read = reads[next];
        const std::size_t count = std::min(capacity, read.size() - offset);
        read.copy(buffer, count, offset);
        offset += count;
        // Moves on only once the current read is used up. An empty read returns 0, which ends the
        // stream, so the {""} case yields no lines.
        if (offset == read.size()) ++next, offset = 0;
        return count;
      },
      buffer_size);
  std::vector<std::string> lines;
  while (auto line = reader.next_line()) lines.push_back(*line);
  return lines;
}

// Lines keep their terminators. A carriage return ends a line only when no line feed is in the
// buffer, so "ab\rcd\n" stays whole while "ab\rc" splits after the \r. Lines longer than the
// 8-byte buffer, or split across reads, come back whole.
TEST(LineReader, SplitsByTheFacilityRules) {
  struct Case {
    std::vector<std::string> reads;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {{"a\nb\n"}, {"a\n", "b\n"}},
      {{"a\r\nb"}, {"a\r\n", "b"}},    // the last line has no terminator
      {{"ab\rcd\n"}, {"ab\rcd\n"}},    // a line feed in the buffer wins
      {{"ab\rc"}, {"ab\r", "c"}},      // no line feed: the carriage return ends it
      {{"abc", "de\n"}, {"abcde\n"}},  // gathered across reads
      {{"0123456789abcdef\n"}, {"0123456789abcdef\n"}},  // longer than the buffer
      {{""}, {}},
  };
  for (const Case& test : cases) EXPECT_EQ(lines_of(test.reads), test.lines);
}

// 9000 bytes with no terminator, read with the real buffer size, still come back as one line.
TEST(LineReader, GathersAnUnterminatedLineLongerThanTheBufferWhole) {
  const std::string long_line(9000, 'x');
  EXPECT_EQ(lines_of({long_line}, kChildReadBufferSize), std::vector<std::string>{long_line});
}

class SidecarLog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name combines the run's random seed with the test name.
    folder_ = fs::temp_directory_path() /
              ("sidecar-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  // stderr_start is the byte offset in the error log where this run's output begins; 0 means the
  // whole file.
  SidecarLogs logs(std::uintmax_t stderr_start = 0) const {
    return {.stdout_log = folder_ / "out.log",
            .stderr_log = folder_ / "err.log",
            .stderr_start = stderr_start};
  }
  fs::path folder_;
};

// A line feed is added only when the chunk does not already end with one. A trailing \r still gets
// one, an empty chunk becomes a blank line, and the other bytes are written unchanged.
TEST_F(SidecarLog, AppendsAndEndsEveryChunkWithOneLineFeed) {
  const fs::path log = folder_ / "log";
  for (const char* chunk : {"first\n", "second", "", "carriage\r", "bytes \xff\xfe\n"})
    append_log_line(log, chunk);
  EXPECT_EQ(read(log), "first\nsecond\n\ncarriage\r\nbytes \xff\xfe\n");
}

// The missing folder is not created, and the chunk is dropped without an error.
TEST_F(SidecarLog, LosesTheChunkQuietlyWhenTheFileCannotBeOpened) {
  append_log_line(folder_ / "missing-folder" / "log", "lost\n");
  EXPECT_FALSE(fs::exists(folder_ / "missing-folder"));
}

TEST(SidecarLines, LaunchAndTerminationTexts) {
  EXPECT_EQ(launch_line(), "backend launch requested for RiVu Vellora 1.2.1");
  // The texts print the optional code and signal as Some(n) or None, negative codes included.
  EXPECT_EQ(termination_line({.code = 1, .signal = std::nullopt}),
            "backend terminated: TerminatedPayload { code: Some(1), signal: None }");
  EXPECT_EQ(termination_line({.code = std::nullopt, .signal = 9}),
            "backend terminated: TerminatedPayload { code: None, signal: Some(9) }");
  EXPECT_EQ(termination_line({.code = -2, .signal = std::nullopt}),
            "backend terminated: TerminatedPayload { code: Some(-2), signal: None }");
}

// Output lines go to out.log and error lines to err.log. The Failure event writes to neither, and
// the termination line is appended to err.log.
TEST_F(SidecarLog, ForwardingWritesEachStreamToItsFileAndTheEndToStandardError) {
  auto events = std::make_shared<ChildEventChannel>();
  events->push({ChildEvent::Kind::StandardOutputLine, "out 1\n", {}});
  events->push({ChildEvent::Kind::StandardErrorLine, "err 1", {}});
  events->push({ChildEvent::Kind::Failure, "read failed", {}});
  events->push({ChildEvent::Kind::StandardOutputLine, "out 2\n", {}});
  events->push({ChildEvent::Kind::Terminated, {}, {.code = 3, .signal = std::nullopt}});
  events->close();
  forward_sidecar_output(events, logs());
  EXPECT_EQ(read(folder_ / "out.log"), "out 1\nout 2\n");
  EXPECT_EQ(read(folder_ / "err.log"),
            "err 1\nbackend terminated: TerminatedPayload { code: Some(3), signal: None }\n");
}

// Returns the last non-blank standard-error line with its line ending stripped. A blank line after
// it does not replace it, and standard-output lines are not counted.
TEST_F(SidecarLog, ForwardingAnswersTheEndAndTheLastLineOnStandardError) {
  auto events = std::make_shared<ChildEventChannel>();
  events->push({ChildEvent::Kind::StandardErrorLine, "INFO:vellora:starting\n", {}});
  events->push({ChildEvent::Kind::StandardErrorLine, "Cannot lock the data folder\r\n", {}});
  events->push({ChildEvent::Kind::StandardErrorLine, "\n", {}});
  events->push({ChildEvent::Kind::StandardOutputLine, "out\n", {}});
  events->push({ChildEvent::Kind::Terminated, {}, {.code = 3, .signal = std::nullopt}});
  events->close();
  const BackendEnd end = forward_sidecar_output(events, logs());
  EXPECT_EQ(end.termination, (TerminationRecord{.code = 3, .signal = std::nullopt}));
  EXPECT_EQ(end.last_error_line, "Cannot lock the data folder");
}

// The packaged backend appends its standard error to the log itself, so nothing of it comes
// through the pipe: its reason for a failed start is read back from the log.
TEST_F(SidecarLog, ForwardingReadsTheReasonFromTheLogWhenThePipeBroughtNone) {
  // No standard-error lines arrive through the channel here, so the reason must come from the log
  // itself.
  const fs::path stderr_log = logs().stderr_log;
  append_log_line(stderr_log, "An earlier run's reason");
  // The log's end is taken before the backend's lines are written, so the earlier run's reason
  // falls before the start and is not searched.
  const std::uintmax_t start = log_end(stderr_log);
  const std::string backend_lines =
      "INFO:vellora:starting\nAnother vellora-backend is already running\r\n\n";
  std::ofstream(stderr_log, std::ios::app | std::ios::binary) << backend_lines;
  auto events = std::make_shared<ChildEventChannel>();
  events->push({ChildEvent::Kind::Terminated, {}, {.code = 3, .signal = std::nullopt}});
  events->close();
  const BackendEnd end = forward_sidecar_output(events, logs(start));
  EXPECT_EQ(end.last_error_line, "Another vellora-backend is already running");
  // Forwarding still appends the termination line after what the backend wrote itself.
  EXPECT_EQ(read(stderr_log),
            "An earlier run's reason\n" + backend_lines +
                "backend terminated: TerminatedPayload { code: Some(3), signal: None }\n");
}

// Only text after the start offset counts, blank lines and \r\n endings are skipped, and a final
// line without a line end counts. The long cases show the search covers a limited tail: a reason
// after 100 KiB is found, but a single unbroken line of 100 KiB gives an empty result.
TEST_F(SidecarLog, LastLineAppendedSinceAStart) {
  const fs::path log = folder_ / "log";
  struct Case {
    const char* name;
    std::string before;    // in the file when the run started
    std::string appended;  // written during the run
    std::string line;
  };
  const std::string long_run(100 * 1024, 'x');
  const std::vector<Case> cases = {
      {"no log before", "", "first\nreason\n", "reason"},
      {"nothing since the start", "old reason\n", "", ""},
      {"only blank lines since", "old reason\n", "\n\r\n", ""},
      {"blank lines and line ends after it", "old\n", "reason\r\n\n\n", "reason"},
      {"no line end", "old\n", "a\nreason", "reason"},
      {"the end of a long run", "", long_run + "\nreason\n", "reason"},
      {"one line longer than the search", "", long_run, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    fs::remove(log);
    std::ofstream(log, std::ios::binary) << test.before << test.appended;
    // The start offset is the size of the text present before the run.
    EXPECT_EQ(last_line_appended_since(log, test.before.size()), test.line);
  }
  // A log replaced by a shorter one during the run is new throughout.
  fs::remove(log);
  std::ofstream(log, std::ios::binary) << "new reason\n";
  // A file shorter than the start offset is read from its beginning.
  EXPECT_EQ(last_line_appended_since(log, long_run.size()), "new reason");
  EXPECT_EQ(last_line_appended_since(folder_ / "missing", 0), "");
  // A missing log ends at 0.
  EXPECT_EQ(log_end(folder_ / "missing"), 0U);
}

// with_child returns true when its callback ran. A callback that throws passes its exception out
// and leaves the lock poisoned. Later calls then return false without running the callback.
TEST(BackendStateLock, StaysPoisonedAfterAHolderFailed) {
  BackendState state;
  EXPECT_TRUE(state.with_child([](BackendSlot& slot) { EXPECT_FALSE(slot.child); }));
  EXPECT_THROW(state.with_child(
                   [](BackendSlot&) { throw std::runtime_error("failed while holding the lock"); }),
               std::runtime_error);
  EXPECT_TRUE(state.poisoned());
  bool ran = false;
  EXPECT_FALSE(state.with_child([&ran](BackendSlot&) { ran = true; }));
  EXPECT_FALSE(ran);
  stop_backend(state);  // does nothing on a poisoned lock
}

// Stopping with an empty slot neither throws nor poisons the lock.
TEST(BackendStateLock, StopWithoutAChildDoesNothing) {
  BackendState state;
  stop_backend(state);
  EXPECT_FALSE(state.poisoned());
}

}  // namespace
}  // namespace vellora::desktop
