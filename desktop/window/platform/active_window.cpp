/*
 * Finds the window for dialogs to sit over by asking the default GApplication, when it is a
 * GtkApplication, for its active window.
 */
#include "window/platform/active_window.h"

namespace vellora::desktop {

GtkWindow* active_window() {
  GApplication* application = g_application_get_default();
  if (application == nullptr || !GTK_IS_APPLICATION(application)) return nullptr;
  return gtk_application_get_active_window(GTK_APPLICATION(application));
}

}  // namespace vellora::desktop
