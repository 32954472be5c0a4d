// The reference for the desktop program's memory: a bare GTK window with a WebKitGTK view showing
// one static page, nothing else. The page is given as the first argument (a URI).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 820;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    g_printerr("usage: %s PAGE-URI\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
