// The development form: the window loads the web UI's development server, whose origin then is
// the page's own.
#include "config/app_config.h"

namespace vellora::desktop {

PageSource configured_page_source() {
  std::string origin(kDevelopmentUrl);
  if (origin.ends_with('/')) origin.pop_back();
  return {.start_url = std::string(kDevelopmentUrl), .origin = origin, .embedded = false};
}

}  // namespace vellora::desktop
