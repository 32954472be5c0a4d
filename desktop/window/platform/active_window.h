#pragma once
// The window the desktop's own dialogs (file choosers, the error box) open over.
#include <gtk/gtk.h>

namespace vellora::desktop {

// The application's active window; nullptr before it has one, or outside a GTK application.
GtkWindow* active_window();

}  // namespace vellora::desktop
