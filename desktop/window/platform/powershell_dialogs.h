#pragma once
// The Windows form of the file dialogs: short PowerShell scripts that show the Windows Forms
// dialogs and print the chosen path. The script texts and the reading of a run are plain
// functions; the runner exists only in a Windows build.
#include <string>
#include <string_view>

#include "window/platform/file_dialogs.h"

namespace vellora::desktop {

// Every character PowerShell reads as a single quote written twice; nothing else changes.
std::string escape_powershell_literal(std::string_view text);

std::string folder_dialog_script();
std::string save_dialog_script(const SaveDialogRequest& request);

// The outcome of a finished PowerShell run: a non-zero exit code did not complete; otherwise
// the trimmed standard output, read as UTF-8, is the path (empty: nothing chosen).
DialogOutcome read_dialog_run(int exit_code, std::string_view standard_output);

#ifdef _WIN32
class PowerShellFileDialogs : public FileDialogs {
 public:
  void choose_save_file(const SaveDialogRequest& request, DialogDone done) override;
  void choose_folder(const FolderDialogRequest& request, DialogDone done) override;
};
#endif

}  // namespace vellora::desktop
