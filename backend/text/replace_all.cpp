/*
 * Builds the replaced text in a separate string and moves it into `text` only when something
 * matched.
 */
#include "text/replace_all.h"

#include <utility>

namespace vellora::text {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::string result;
  result.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t found = text.find(from); found != std::string::npos;
       found = text.find(from, start)) {
    result.append(text, start, found - start);
    result.append(to);
    start = found + from.size();
  }
  // `from` is never empty here, so `start` stays 0 only when nothing matched, and `text` is then
  // left untouched.
  if (start == 0) return;
  result.append(text, start, std::string::npos);
  text = std::move(result);
}

}  // namespace vellora::text
