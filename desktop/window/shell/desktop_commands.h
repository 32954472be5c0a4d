#pragma once
// The four commands the page asks the desktop for: a save dialog, a folder dialog, copying an
// export to the chosen place and opening a file with its default program.
#include <deque>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "window/platform/file_dialogs.h"
#include "window/platform/page_commands.h"
#include "window/shell/command_arguments.h"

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

// The four commands, answered one at a time in the order they came, so that a second command
// waits while a dialog is open. Their arguments have been read already (shell/command_table.h).
class DesktopCommands {
 public:
  explicit DesktopCommands(FileDialogs& dialogs) : dialogs_(dialogs) {}
  DesktopCommands(const DesktopCommands&) = delete;
  DesktopCommands& operator=(const DesktopCommands&) = delete;

  void select_save_file(SaveFileArguments args, IncomingCall call);
  void select_folder(IncomingCall call);
  void copy_export_to(CopyExportArguments args, IncomingCall call);
  void open_path(OpenPathArguments args, IncomingCall call);

 private:
  // Runs one command; it calls `done` once the command has been answered.
  using Job = std::function<void(std::function<void()> done)>;

  void enqueue(Job job);
  void run_next();
  static void answer(IncomingCall& call, const DialogOutcome& outcome, std::string_view open_error,
                     std::string_view incomplete_error);

  FileDialogs& dialogs_;
  std::deque<Job> waiting_;
  bool busy_ = false;
  bool running_ = false;  // inside run_next: a job that ends at once lets its loop go on
};

}  // namespace vellora::desktop
