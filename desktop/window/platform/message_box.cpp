#include "window/platform/message_box.h"

#include <gtk/gtk.h>

#include "launcher/platform/gobject_ptr.h"
#include "window/platform/active_window.h"

namespace vellora::desktop {
namespace {

GtkWidget* error_box(GtkWindow* owner, const std::string& caption, const std::string& text) {
  // A text from elsewhere (a folder's name in a backend's line) need not be UTF-8; GTK shows
  // none of a label that is not.
  GCharPtr shown_text(g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size())));
  GtkWidget* box = gtk_message_dialog_new(owner, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                          GTK_BUTTONS_OK, "%s", shown_text.get());
  gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
  // GTK 3 message dialogs show no icon of their own any more; the error box must.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* icon = gtk_image_new_from_icon_name("dialog-error", GTK_ICON_SIZE_DIALOG);
  gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(box), icon);
  gtk_widget_show(icon);
  G_GNUC_END_IGNORE_DEPRECATIONS
  return box;
}

}  // namespace

bool show_error_box(const std::string& caption, const std::string& text) {
  if (!gtk_init_check(nullptr, nullptr)) return false;
  GtkWidget* box = error_box(nullptr, caption, text);
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  return true;
}

void open_error_box(const std::string& caption, const std::string& text) {
  GtkWindow* owner = active_window();
  GtkWidget* box = error_box(owner, caption, text);
  if (owner != nullptr) gtk_window_set_destroy_with_parent(GTK_WINDOW(box), TRUE);
  g_signal_connect(box, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(box);
}

}  // namespace vellora::desktop
