/*
 * Both functions copy the input byte by byte into a new string. html_escape swaps the five markup
 * characters for entities, and html_line_breaks expects that escaped output and turns each line
 * feed into a <br> element.
 */
#include "text/html_escape.h"

namespace vellora::text {

std::string html_escape(std::string_view text) {
  std::string out;
  // An eighth extra room is reserved for entity growth; 80 bytes of text reserve 90.
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#x27;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string html_line_breaks(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  for (const char c : html) {
    if (c == '\n') {
      out += "<br>";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace vellora::text
