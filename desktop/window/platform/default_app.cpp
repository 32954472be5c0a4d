/*
 * Turns a filesystem path into a file URI and hands it to GIO's default-handler launch, turning a
 * GIO failure into an exception carrying GIO's message.
 */
#include "window/platform/default_app.h"

#include <gio/gio.h>

#include <stdexcept>

#include "launcher/platform/gobject_ptr.h"

namespace vellora::desktop {

void open_with_default_app(const std::filesystem::path& path) {
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GCharPtr uri(g_file_get_uri(file.get()));
  GError* raw_error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.get(), nullptr, &raw_error)) {
    GErrorPtr error(raw_error);
    throw std::runtime_error(error->message);
  }
}

}  // namespace vellora::desktop
