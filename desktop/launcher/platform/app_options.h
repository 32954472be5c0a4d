#pragma once
// How the window is to run, as the command line asked.

namespace vellora::desktop {

struct AppOptions {
  // Lets a WebDriver session drive the window (WebKitWebDriver starts the program with
  // "--automation").
  bool automation = false;
};

}  // namespace vellora::desktop
