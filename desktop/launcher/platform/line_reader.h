#pragma once
// Splits a byte stream into lines the way the child-process facility delivers them: a line ends
// after the first line feed in the read buffer, or, when the buffer holds none, after its first
// carriage return; a line longer than the buffer is gathered whole; what is left at the end of
// the stream is a last line without a terminator.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace vellora::desktop {

inline constexpr std::size_t kChildReadBufferSize = 8 * 1024;

class LineReader {
 public:
  // Fills `buffer` with up to `capacity` bytes and answers how many; 0 at the end of the
  // stream. Throws on a read failure.
  using ReadFunction = std::function<std::size_t(char* buffer, std::size_t capacity)>;

  explicit LineReader(ReadFunction read, std::size_t buffer_size = kChildReadBufferSize);

  // The next line with its terminator, or std::nullopt at the end of the stream.
  std::optional<std::string> next_line();

 private:
  ReadFunction read_;
  std::string buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

}  // namespace vellora::desktop
