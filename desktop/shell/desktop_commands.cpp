/*
 * Answers the page's four desktop commands and holds the helpers behind them. handle queues a
 * recognised call in waiting_, and run_next runs the queued calls one at a time while busy_ marks
 * that one is in progress. Copying and opening finish inside run. The two dialogs return from run
 * still busy and release the queue from finish when the dialog's callback arrives. Bad arguments
 * and file failures come back to the page as rejections carrying display text.
 */
#include "shell/desktop_commands.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "common/file_writes.h"
#include "config/page_permissions.h"
#include "platform/default_app.h"
#include "platform/known_folders.h"

namespace vellora::desktop {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExportTitle = "Export packet";
constexpr std::string_view kBackupTitle = "Save project backup";
constexpr std::string_view kZipLabel = "ZIP archives";
constexpr std::string_view kJsonLabel = "JSON files";
constexpr std::string_view kPdfLabel = "PDF files";

constexpr std::string_view kSaveOpenError = "Could not open the save dialog: ";
constexpr std::string_view kSaveIncomplete = "The save dialog did not complete successfully.";
constexpr std::string_view kFolderOpenError = "Could not open the folder picker: ";
constexpr std::string_view kFolderIncomplete = "The folder picker did not complete successfully.";

// handle checks the incoming name against these four; a call with any other name is left to other
// handlers.
constexpr std::array<std::string_view, 4> kCommands = {kSelectSaveFileCommand, kSelectFolderCommand,
                                                       kCopyExportToCommand, kOpenPathCommand};

// Lengths that differ compare unequal, and only A to Z are folded: "ZIP" equals "zip", but "zip"
// does not equal "zipx".
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// The argument rules: a required text must be a JSON string; an optional one a string or null.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string required_text(const IncomingCall& call, const std::string& key) {
  const auto value = call.args.find(key);
  // The text reads, for example, "missing required key path". When args is not an object,
  // nlohmann's find answers end(), so the key counts as missing.
  if (value == call.args.end())
    throw ArgumentError(command_argument_error(call.command, key, "missing required key " + key));
  if (!value->is_string())
    throw ArgumentError(command_argument_error(call.command, key, "expected a string"));
  return value->get<std::string>();
}

std::string optional_text(const IncomingCall& call, const std::string& key) {
  const auto value = call.args.find(key);
  // A missing key and null both give an empty string, which save_dialog_start_folder treats as no
  // request.
  if (value == call.args.end() || value->is_null()) return {};
  if (!value->is_string())
    throw ArgumentError(command_argument_error(call.command, key, "expected a string or null"));
  return value->get<std::string>();
}

// status follows symbolic links, so a link that points at nothing counts as missing; an error
// while checking also counts as missing.
bool exists_following_links(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::status(path, error));
}

}  // namespace

SaveDialogLabels save_dialog_labels(std::string_view extension) {
  // For example, "Zip" gets the export title with the ZIP label, "JSON" gets the backup title, and
  // "pdf", "docx" or "" all get the export title with the PDF label.
  if (equals_ignoring_ascii_case(extension, "zip"))
    return {std::string(kExportTitle), std::string(kZipLabel)};
  if (equals_ignoring_ascii_case(extension, "json"))
    return {std::string(kBackupTitle), std::string(kJsonLabel)};
  return {std::string(kExportTitle), std::string(kPdfLabel)};
}

SaveDialogRequest save_dialog_request(const std::string& suggested_filename,
                                      std::string_view extension,
                                      const std::string& initial_directory) {
  // Leading full stops are dropped: ".zip" and "..zip" both give "zip", while "..." gives an empty
  // extension, which gets the PDF labels.
  const std::size_t first_kept = extension.find_first_not_of('.');
  const std::string bare(first_kept == std::string_view::npos ? std::string_view()
                                                              : extension.substr(first_kept));
  SaveDialogLabels labels = save_dialog_labels(bare);
  return {.title = std::move(labels.title),
          .filter_label = std::move(labels.filter_label),
          .extension = bare,
          .suggested_name = suggested_filename,
          .initial_folder = initial_directory};
}

std::string save_dialog_start_folder(const std::string& requested,
                                     std::span<const fs::path> fallbacks) {
  // One error code serves every check. A failing is_directory answers false, so a folder that
  // cannot be read is skipped instead of throwing.
  std::error_code error;
  // A relative folder would be taken against the working folder, which is no place to save in.
  if (!requested.empty() && fs::path(requested).is_absolute() && fs::is_directory(requested, error))
    return requested;
  // The fallbacks are tried in order and, like the request, must be absolute.
  for (const fs::path& folder : fallbacks)
    if (folder.is_absolute() && fs::is_directory(folder, error)) return folder.string();
  return {};
}

void copy_export_to(const fs::path& source, const fs::path& destination) {
  if (!exists_following_links(source))
    throw std::runtime_error("The generated export file does not exist.");
  // A bare file name has no parent, so no folder is made. create_directories reports no error when
  // the folder already exists.
  if (destination.has_parent_path()) {
    std::error_code error;
    fs::create_directories(destination.parent_path(), error);
    if (error) throw std::runtime_error("Could not prepare the export folder: " + error.message());
  }
  // Through a temporary file beside the destination: a failed copy leaves an existing
  // destination as it was and no half-written file.
  try {
    copy_file_atomically(source, destination);
  } catch (const fs::filesystem_error& error) {
    throw std::runtime_error("Could not save the exported packet: " + error.code().message());
  }
}

void open_path(const fs::path& path) {
  // Only a runtime_error from the opener is rewrapped; any other exception reaches run's handler
  // unchanged.
  if (!exists_following_links(path)) throw std::runtime_error("The exported file does not exist.");
  try {
    open_with_default_app(path);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(std::string("Could not open the exported file: ") + error.what());
  }
}

bool DesktopCommands::handle(IncomingCall& call) {
  // An unknown name is not queued and leaves the call untouched.
  if (std::find(kCommands.begin(), kCommands.end(), call.command) == kCommands.end()) return false;
  // The caller's call is moved into the queue and left empty; from here on only this queue answers
  // it.
  waiting_.push_back(std::move(call));
  // While a dialog is open busy_ stays set, so the call only waits until finish picks it up.
  if (!busy_) run_next();
  return true;
}

void DesktopCommands::run_next() {
  // This loops because copy and open finish within run and clear busy_, which lets the next call
  // start at once. A dialog leaves busy_ set, and that ends the loop.
  while (!busy_ && !waiting_.empty()) {
    IncomingCall call = std::move(waiting_.front());
    waiting_.pop_front();
    // Set before run, so a handle that comes in during run only queues its call.
    busy_ = true;
    run(call);
  }
}

void DesktopCommands::finish(IncomingCall& call, const DialogOutcome& outcome,
                             std::string_view open_error, std::string_view incomplete_error) {
  // A chosen path is answered as text and a cancel as null. A dialog that could not open is
  // rejected with the prefix plus its detail, and one that did not complete with the fixed text.
  switch (outcome.kind) {
    case DialogOutcome::Kind::Chosen:
      call.resolve(outcome.text);
      break;
    case DialogOutcome::Kind::Cancelled:
      call.resolve(nullptr);
      break;
    case DialogOutcome::Kind::CouldNotOpen:
      call.reject(std::string(open_error) + outcome.text);
      break;
    case DialogOutcome::Kind::DidNotComplete:
      call.reject(std::string(incomplete_error));
      break;
  }
  // busy_ is cleared before run_next, so the next waiting call can start from inside this
  // callback.
  busy_ = false;
  run_next();
}

void DesktopCommands::run(IncomingCall& call) {
  try {
    // Both dialogs return from run with busy_ still set; their callbacks call finish, which clears
    // it.
    if (call.command == kSelectSaveFileCommand) {
      const std::string name = required_text(call, "suggestedFilename");
      const std::string extension = required_text(call, "extension");
      const std::string folder =
          save_dialog_start_folder(optional_text(call, "initialDirectory"), default_save_folders());
      dialogs_.choose_save_file(save_dialog_request(name, extension, folder),
                                [this, call](DialogOutcome outcome) mutable {
                                  finish(call, outcome, kSaveOpenError, kSaveIncomplete);
                                });
      return;
    }
    if (call.command == kSelectFolderCommand) {
      dialogs_.choose_folder({std::string(kFolderDialogTitle)},
                             [this, call](DialogOutcome outcome) mutable {
                               finish(call, outcome, kFolderOpenError, kFolderIncomplete);
                             });
      return;
    }
    if (call.command == kCopyExportToCommand) {
      const std::string source = required_text(call, "sourcePath");
      const std::string destination = required_text(call, "destinationPath");
      copy_export_to(source, destination);
    } else {
      open_path(required_text(call, "path"));
    }
    call.resolve(nullptr);
  } catch (const std::exception& error) {
    // Argument errors, missing files and copy or open failures all reach the page as their
    // message; a dialog whose arguments fail is never opened.
    call.reject(error.what());
  }
  // Reached after copy, after open, and after any failure before a dialog opened; a dialog that
  // did open leaves busy_ to finish.
  busy_ = false;
}

}  // namespace vellora::desktop
