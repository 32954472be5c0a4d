/*
 * Carries out the page's desktop commands. The free functions do the work: they label and place
 * the save dialog, copy an export and open a file. DesktopCommands turns each command into a job
 * on a queue. A job calls `done` only after its call is answered. This keeps at most one command
 * in flight, so a second dialog waits until the first one closes. Failures reach the page as
 * rejections carrying the command's own error text.
 */
#include "window/shell/desktop_commands.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "common/file_writes.h"
#include "launcher/platform/known_folders.h"
#include "window/platform/default_app.h"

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

// The four-iterator std::equal returns false when the lengths differ. Only A–Z is folded to lower
// case. So "ZIP" matches "zip", while "zips" and "" do not.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// fs::status follows links, so a dangling link counts as missing. The error_code overload does not
// throw, and a status error reads as not existing.
bool exists_following_links(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::status(path, error));
}

}  // namespace

// For example, "Json" gets the backup title and JSON label. "pdf", "" or any other text gets the
// export title with the PDF label.
SaveDialogLabels save_dialog_labels(std::string_view extension) {
  if (equals_ignoring_ascii_case(extension, "zip"))
    return {std::string(kExportTitle), std::string(kZipLabel)};
  if (equals_ignoring_ascii_case(extension, "json"))
    return {std::string(kBackupTitle), std::string(kJsonLabel)};
  return {std::string(kExportTitle), std::string(kPdfLabel)};
}

SaveDialogRequest save_dialog_request(const std::string& suggested_filename,
                                      std::string_view extension,
                                      const std::string& initial_directory) {
  // Leading full stops are dropped. For "..zip", first_kept is 2 and gives "zip". For "...",
  // first_kept is npos, which gives "" and the PDF labels.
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
  std::error_code error;
  // A relative folder would be taken against the working folder, which is no place to save in.
  if (!requested.empty() && fs::path(requested).is_absolute() && fs::is_directory(requested, error))
    return requested;
  // The error_code overload of is_directory returns false on failure. So a folder that is missing
  // or unreadable is skipped instead of throwing.
  for (const fs::path& folder : fallbacks)
    if (folder.is_absolute() && fs::is_directory(folder, error)) return folder.string();
  return {};
}

// The steps run in order: check the source, create the destination's parent folders, then copy.
// create_directories treats folders that already exist as no error.
void copy_export_to(const fs::path& source, const fs::path& destination) {
  if (!exists_following_links(source))
    throw std::runtime_error("The generated export file does not exist.");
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
    // A filesystem_error becomes a runtime_error carrying only the error code's message, so the
    // page never sees the raw paths.
    throw std::runtime_error("Could not save the exported packet: " + error.code().message());
  }
}

void open_path(const fs::path& path) {
  if (!exists_following_links(path)) throw std::runtime_error("The exported file does not exist.");
  try {
    open_with_default_app(path);
  } catch (const std::runtime_error& error) {
    // The default app's own reason is kept after the command's prefix.
    throw std::runtime_error(std::string("Could not open the exported file: ") + error.what());
  }
}

void DesktopCommands::select_save_file(SaveFileArguments args, IncomingCall call) {
  enqueue(
      [this, args = std::move(args), call = std::move(call)](std::function<void()> done) mutable {
        // An absent initialDirectory becomes "", which save_dialog_start_folder skips in favour of
        // the default save folders.
        const std::string folder =
            save_dialog_start_folder(args.initial_directory.value_or(""), default_save_folders());
        dialogs_.choose_save_file(
            save_dialog_request(args.suggested_filename, args.extension, folder),
            [call = std::move(call), done = std::move(done)](const DialogOutcome& outcome) mutable {
              // The call is answered before `done`. The next queued command therefore starts only
              // after this dialog has answered the page.
              answer(call, outcome, kSaveOpenError, kSaveIncomplete);
              done();
            });
      });
}

void DesktopCommands::select_folder(IncomingCall call) {
  enqueue([this, call = std::move(call)](std::function<void()> done) mutable {
    dialogs_.choose_folder(
        {std::string(kFolderDialogTitle)},
        [call = std::move(call), done = std::move(done)](const DialogOutcome& outcome) mutable {
          answer(call, outcome, kFolderOpenError, kFolderIncomplete);
          done();
        });
  });
}

void DesktopCommands::copy_export_to(CopyExportArguments args, IncomingCall call) {
  enqueue(
      [args = std::move(args), call = std::move(call)](const std::function<void()>& done) mutable {
        try {
          // The work runs inside the job itself. Both outcomes reach `done`, since any
          // std::exception becomes a rejection.
          vellora::desktop::copy_export_to(args.source_path, args.destination_path);
          call.resolve(nullptr);
        } catch (const std::exception& error) {
          call.reject(error.what());
        }
        done();
      });
}

void DesktopCommands::open_path(OpenPathArguments args, IncomingCall call) {
  enqueue(
      [args = std::move(args), call = std::move(call)](const std::function<void()>& done) mutable {
        try {
          vellora::desktop::open_path(args.path);
          call.resolve(nullptr);
        } catch (const std::exception& error) {
          call.reject(error.what());
        }
        done();
      });
}

void DesktopCommands::enqueue(Job job) {
  waiting_.push_back(std::move(job));
  run_next();
}

// This is the queue's loop. A job that answers at once calls `done` while still inside this loop.
// `done` clears busy_ and calls run_next, which returns at once because running_ is set. The while
// loop then takes the next job. For example, three queued copies run one per pass and never nest.
// A dialog that calls `done` later finds running_ false and starts the loop again.
void DesktopCommands::run_next() {
  if (running_) return;
  running_ = true;
  while (!busy_ && !waiting_.empty()) {
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    busy_ = true;
    // `done` captures `this`, so this object must outlive any dialog still open.
    job([this] {
      busy_ = false;
      run_next();
    });
  }
  running_ = false;
}

void DesktopCommands::answer(IncomingCall& call, const DialogOutcome& outcome,
                             std::string_view open_error, std::string_view incomplete_error) {
  // A cancel resolves with null, not a rejection, so the page can tell it apart from a failure.
  // Only CouldNotOpen adds the outcome's text after its prefix.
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
}

}  // namespace vellora::desktop
