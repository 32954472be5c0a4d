/*
 * Bytes from read_ land in buffer_, and start_ to end_ mark the part not yet handed out, kept
 * across calls so each next_line resumes where the last one stopped.
 */
#include "launcher/platform/line_reader.h"

#include <algorithm>

namespace vellora::desktop {

LineReader::LineReader(ReadFunction read, std::size_t buffer_size)
    : read_(std::move(read)), buffer_(buffer_size, '\0') {}

std::optional<std::string> LineReader::next_line() {
  std::string line;
  while (true) {
    if (start_ == end_) {
      start_ = 0;
      end_ = read_(buffer_.data(), buffer_.size());
      // A read of 0 ends the stream; a partly gathered line is still returned first.
      if (end_ == 0) {
        if (line.empty()) return std::nullopt;
        return line;
      }
    }
    const auto first = buffer_.begin() + static_cast<std::ptrdiff_t>(start_);
    const auto last = buffer_.begin() + static_cast<std::ptrdiff_t>(end_);
    auto terminator = std::find(first, last, '\n');
    // A carriage return counts only when the unread part holds no line feed: "a\rb\n" gives one
    // line "a\rb\n".
    if (terminator == last) terminator = std::find(first, last, '\r');
    if (terminator != last) {
      line.append(first, terminator + 1);
      start_ = static_cast<std::size_t>(terminator + 1 - buffer_.begin());
      return line;
    }
    line.append(first, last);
    start_ = end_;
  }
}

}  // namespace vellora::desktop
