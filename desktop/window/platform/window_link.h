#pragma once
// How the shell reaches the window and its page from any thread, before the window exists as well
// as while it is open: what it sends is carried to the main thread, waits there until the window
// (or its page) is ready, and is dropped once the window is gone.
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

namespace vellora::desktop {

class WindowLink {
 public:
  WindowLink();

  // Dispatches a DOM event of this name at the page's window once the page has loaded, and again
  // whenever it has loaded anew: the page learns of lasting states this way (the backend has
  // stopped), which a page that loaded later must hear too.
  void tell_page(const std::string& event_name) const;
  // Runs `task` on the main thread once the window is shown.
  void when_shown(std::function<void()> task) const;

  // The window's side, on the main thread only.
  void window_shown(WebKitWebView* view) const;
  void page_loaded() const;
  void window_gone() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace vellora::desktop
