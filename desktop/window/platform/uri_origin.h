#pragma once
// The parts of a URI that the window's policies compare: its origin and its host.
#include <string>

namespace vellora::desktop {

// "scheme://host[:port]" of a URI; empty when it has none.
std::string origin_of(const char* uri_text);

// The origin a navigation lands in: a blob URL's is that of the URL inside it.
std::string navigation_origin(const char* uri_text);

// The host of a URI; empty when it has none.
std::string host_of(const char* uri_text);

}  // namespace vellora::desktop
