#pragma once
// The four commands the page asks the desktop for: a save dialog, a folder dialog, copying an
// export to the chosen place and opening a file with its default program.
#include <deque>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_dialogs.h"
#include "platform/web_view_app.h"

namespace vellora::desktop {

inline constexpr std::string_view kFolderDialogTitle =
    "Choose where exported packets should be saved";

struct SaveDialogLabels {
  std::string title;
  std::string filter_label;
};

// By the extension, compared without regard to ASCII case: zip, json, anything else (pdf).
SaveDialogLabels save_dialog_labels(std::string_view extension);

// The save dialog for the command's arguments; `extension` loses its leading full stops.
SaveDialogRequest save_dialog_request(const std::string& suggested_filename,
                                      std::string_view extension,
                                      const std::string& initial_directory);

// The folder a save dialog opens in: `requested` when it names an existing folder, else the first
// existing one of `fallbacks`; empty when none exists. Never the program's working folder.
std::string save_dialog_start_folder(const std::string& requested,
                                     std::span<const std::filesystem::path> fallbacks);

// Each throws std::runtime_error with the command's error text.
void copy_export_to(const std::filesystem::path& source, const std::filesystem::path& destination);
void open_path(const std::filesystem::path& path);

// The command handler: answers the four commands one at a time, in the order they came, so a
// second command waits while a dialog is open.
class DesktopCommands {
 public:
  explicit DesktopCommands(FileDialogs& dialogs) : dialogs_(dialogs) {}
  DesktopCommands(const DesktopCommands&) = delete;
  DesktopCommands& operator=(const DesktopCommands&) = delete;

  // False when the name is not one of the four.
  bool handle(IncomingCall& call);

 private:
  void run_next();
  void run(IncomingCall& call);
  void finish(IncomingCall& call, const DialogOutcome& outcome, std::string_view open_error,
              std::string_view incomplete_error);

  FileDialogs& dialogs_;
  std::deque<IncomingCall> waiting_;
  bool busy_ = false;
};

}  // namespace vellora::desktop
