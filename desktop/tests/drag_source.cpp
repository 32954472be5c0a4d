// A small window to drag a file from, for the window tests: it offers the file named by its one
// argument as a URI list, the way a file manager does, and sits to the right of the program's
// window on the bare X screen. It prints "ready" once it is on screen.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kLeft = 1350;
constexpr int kTop = 100;
constexpr int kSide = 200;

struct Source {
  std::string uri;
};

void offer_uri(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint,
               gpointer user_data) {
  const auto* offered = static_cast<Source*>(user_data);
  gchar* uris[] = {const_cast<gchar*>(offered->uri.c_str()), nullptr};
  gtk_selection_data_set_uris(data, uris);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: drag_source FILE\n");
    return 2;
  }
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(argv[1], nullptr, &error);
  if (uri == nullptr) {
    std::fprintf(stderr, "drag_source: %s\n", error->message);
    g_error_free(error);
    return 2;
  }
  Source source{uri};
  g_free(uri);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), kSide, kSide);
  gtk_window_move(GTK_WINDOW(window), kLeft, kTop);
  GtkWidget* area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(area), gtk_label_new("drag me"));
  gtk_container_add(GTK_CONTAINER(window), area);

  GtkTargetEntry uri_list{const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, &uri_list, 1, GDK_ACTION_COPY);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(offer_uri), &source);
  g_signal_connect(window, "map-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                     std::puts("ready");
                     std::fflush(stdout);
                     return FALSE;
                   }),
                   nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
