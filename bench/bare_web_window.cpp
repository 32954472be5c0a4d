// The reference for the desktop program's start, memory and typing: a bare GTK window with a
// WebKit view at the program's window size, with nothing else. It shows a static page, or with
// `--textarea` one text area (painted in software, as the program's window is).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string_view>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 820;
// A full-window colour, so that the first paint shows at the benchmark's probe point.
constexpr const char* kPage =
    "<!doctype html><html><head><title>bare</title></head>"
    "<body style=\"margin:0;background:#2f6f8f;color:#fff;font:24px sans-serif\">"
    "<h1 style=\"margin:0;padding:2rem\">A static page</h1></body></html>";
// The typing benchmark clicks into the area at its known place (the page's coordinates).
constexpr const char* kTextareaPage =
    "<!doctype html><html><head><title>bare textarea</title></head>"
    "<body style=\"margin:0;background:#fff;font:16px sans-serif\">"
    "<textarea id=\"area\" autofocus style=\"position:absolute;left:100px;top:100px;"
    "width:640px;height:160px;font:14px sans-serif\"></textarea></body></html>";
constexpr std::string_view kTextareaOption = "--textarea";

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const bool textarea = argc > 1 && argv[1] == kTextareaOption;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare web window");
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  GtkWidget* view = webkit_web_view_new();
  if (textarea) {
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
        WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), textarea ? kTextareaPage : kPage, nullptr);
  gtk_main();
  return 0;
}
