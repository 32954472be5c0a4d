#include "window/platform/message_box.h"

#include <gtk/gtk.h>

namespace vellora::desktop {

bool show_error_box(const std::string& caption, const std::string& text) {
  if (!gtk_init_check(nullptr, nullptr)) return false;
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                          GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
  // GTK 3 message dialogs show no icon of their own any more; the error box must.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* icon = gtk_image_new_from_icon_name("dialog-error", GTK_ICON_SIZE_DIALOG);
  gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(box), icon);
  gtk_widget_show(icon);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  return true;
}

}  // namespace vellora::desktop
