#pragma once
// The desktop's own file choosers (GtkFileChooserNative), modal over the active window.
#include "window/platform/file_dialogs.h"

namespace vellora::desktop {

class NativeFileDialogs : public FileDialogs {
 public:
  void choose_save_file(const SaveDialogRequest& request, DialogDone done) override;
  void choose_folder(const FolderDialogRequest& request, DialogDone done) override;
};

// `name` with ".extension" added when the file name has no extension of its own, as a save
// dialog with a default extension does.
std::string with_default_extension(const std::string& path, const std::string& extension);

// A pattern that matches "*.extension" in any ASCII case ("*.[pP][dD][fF]").
std::string any_case_pattern(const std::string& extension);

}  // namespace vellora::desktop
