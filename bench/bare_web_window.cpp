// The reference for the desktop program's start and memory: a bare GTK window with a WebKit
// view showing a static page, at the program's window size, with nothing else.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 820;
// A full-window colour, so that the first paint shows at the benchmark's probe point.
constexpr const char* kPage =
    "<!doctype html><html><head><title>bare</title></head>"
    "<body style=\"margin:0;background:#2f6f8f;color:#fff;font:24px sans-serif\">"
    "<h1 style=\"margin:0;padding:2rem\">A static page</h1></body></html>";

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare web window");
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, nullptr);
  gtk_main();
  return 0;
}
