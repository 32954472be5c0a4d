// The shipped program: the window's page is the embedded "/index.html".
#include "config/app_config.h"

namespace vellora::desktop {

PageSource configured_page_source() {
  return {.start_url = std::string(kPageOrigin) + "/" + std::string(kMainWindowPage),
          .origin = std::string(kPageOrigin),
          .embedded = true};
}

}  // namespace vellora::desktop
