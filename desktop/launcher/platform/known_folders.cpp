/*
 * Looks up the user's data, documents and home folders through GLib and normalizes paths to
 * absolute form without a trailing separator.
 */
#include "launcher/platform/known_folders.h"

#include <glib.h>

#include <stdexcept>

namespace vellora::desktop {
namespace fs = std::filesystem;

fs::path without_trailing_separator(const fs::path& path) {
  fs::path normal = fs::absolute(path).lexically_normal();
  // lexically_normal keeps a trailing separator as an empty filename: "/a/b/" becomes "/a/b"; a
  // bare root such as "/" has no relative path and stays as it is.
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

fs::path local_app_data_folder() {
  const gchar* folder = g_get_user_data_dir();
  if (folder == nullptr || *folder == '\0')
    throw std::runtime_error("Could not determine the user's local application data folder.");
  return without_trailing_separator(folder);
}

std::vector<fs::path> default_save_folders() {
  std::vector<fs::path> folders;
  if (const gchar* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS))
    folders.emplace_back(documents);
  if (const gchar* home = g_get_home_dir()) folders.emplace_back(home);
  return folders;
}

}  // namespace vellora::desktop
