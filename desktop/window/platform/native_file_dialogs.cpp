/*
 * Shows GTK's native save and folder choosers without blocking. Each chooser is moved into a heap
 * PendingChooser whose pointer rides as the response signal's data. The response handler takes
 * that pointer back, disconnects, and passes the answer to a callback that builds a DialogOutcome
 * for `done`. Save requests get a case-insensitive filter for their extension plus an all-files
 * filter. After the chooser closes, the chosen path gets the default extension added, and when
 * that changed name is an existing file, a blocking question asks before replacing it.
 */
#include "window/platform/native_file_dialogs.h"

#include <gtk/gtk.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <system_error>

#include "launcher/platform/gobject_ptr.h"
#include "window/platform/active_window.h"

namespace vellora::desktop {
namespace fs = std::filesystem;

namespace {

constexpr const char* kAllFilesLabel = "All files (*.*)";
constexpr const char* kAllFilesPattern = "*";
constexpr const char* kSaveLabel = "_Save";
constexpr const char* kSelectLabel = "_Select";
constexpr const char* kCancelLabel = "_Cancel";

// One open chooser and what to do with its answer; freed when the chooser answers.
struct PendingChooser {
  // Keeps the chooser alive while it is shown; the reference goes when the PendingChooser is freed
  // after the answer.
  GObjectPtr<GtkFileChooserNative> chooser;
  std::function<void(GtkFileChooserNative*, gint response)> on_response;
};

void on_chooser_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes back ownership of what show_chooser released, so the PendingChooser and its chooser
  // reference are freed when this returns. Disconnecting first keeps any later response from
  // reaching the freed data.
  std::unique_ptr<PendingChooser> pending(static_cast<PendingChooser*>(data));
  g_signal_handlers_disconnect_by_data(dialog, data);
  pending->on_response(GTK_FILE_CHOOSER_NATIVE(dialog), response);
}

void show_chooser(GObjectPtr<GtkFileChooserNative> chooser,
                  std::function<void(GtkFileChooserNative*, gint)> on_response) {
  GtkFileChooserNative* raw = chooser.get();
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(raw), TRUE);
  auto pending =
      std::make_unique<PendingChooser>(PendingChooser{std::move(chooser), std::move(on_response)});
  // From here the released pointer belongs to the signal connection until on_chooser_response
  // takes it back.
  g_signal_connect(raw, "response", G_CALLBACK(on_chooser_response), pending.release());
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(raw));
}

// Cancel and closing the chooser count as Cancelled, and any response other than accept counts as
// DidNotComplete. An accepted answer with no local filename is treated as Cancelled too.
DialogOutcome outcome_of(GtkFileChooserNative* chooser, gint response) {
  if (response == GTK_RESPONSE_CANCEL || response == GTK_RESPONSE_DELETE_EVENT)
    return {DialogOutcome::Kind::Cancelled, {}};
  if (response != GTK_RESPONSE_ACCEPT) return {DialogOutcome::Kind::DidNotComplete, {}};
  GCharPtr path(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser)));
  if (!path) return {DialogOutcome::Kind::Cancelled, {}};
  return {DialogOutcome::Kind::Chosen, path.get()};
}

// After a default extension was added, the name the user confirmed is not the one that will be
// written: ask about that one too.
bool confirm_replacing(const std::string& path) {
  GtkWidget* question = gtk_message_dialog_new(
      active_window(), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
      "A file named \xE2\x80\x9C%s\xE2\x80\x9D already exists. Do you want to replace it?",
      fs::path(path).filename().c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(question), kCancelLabel, GTK_RESPONSE_CANCEL, "_Replace",
                         GTK_RESPONSE_ACCEPT, nullptr);
  // Blocks in a nested loop until answered. Closing the question, or choosing Cancel, counts as
  // not replacing.
  const gint answer = gtk_dialog_run(GTK_DIALOG(question));
  gtk_widget_destroy(question);
  return answer == GTK_RESPONSE_ACCEPT;
}

}  // namespace

// Only the final component is looked at, and an empty extension leaves every path unchanged. For
// example, "notes/report" with "pdf" gives "notes/report.pdf", while "notes/report.txt" stays as
// it is.
std::string with_default_extension(const std::string& path, const std::string& extension) {
  if (extension.empty() || fs::path(path).filename().has_extension()) return path;
  return path + "." + extension;
}

// Letters become a bracket of both cases, and the glob characters [ ] * ? are bracketed so they
// match literally. Each byte is handled on its own: "tar.gz" gives "*.[tT][aA][rR].[gG][zZ]".
std::string any_case_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (unsigned char c : extension) {
    if (std::isalpha(c)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(c));
      pattern += static_cast<char>(std::toupper(c));
      pattern += ']';
    } else if (c == '[' || c == ']' || c == '*' || c == '?') {
      pattern += '[';
      pattern += static_cast<char>(c);
      pattern += ']';
    } else {
      pattern += static_cast<char>(c);
    }
  }
  return pattern;
}

void NativeFileDialogs::choose_save_file(const SaveDialogRequest& request, DialogDone done) {
  GObjectPtr<GtkFileChooserNative> chooser(
      gtk_file_chooser_native_new(request.title.c_str(), active_window(),
                                  GTK_FILE_CHOOSER_ACTION_SAVE, kSaveLabel, kCancelLabel));
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser.get());
  // GTK asks before overwriting the name the user confirmed; confirm_replacing covers only a name
  // that the added extension changed.
  gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
  // Local-only keeps answers to paths on disk, since outcome_of reads the result as a filename.
  gtk_file_chooser_set_local_only(files, TRUE);

  GtkFileFilter* typed = gtk_file_filter_new();
  gtk_file_filter_set_name(typed,
                           (request.filter_label + " (*." + request.extension + ")").c_str());
  // The label shows the extension as sent, as in "PDF document (*.pdf)", while matching ignores
  // case.
  gtk_file_filter_add_pattern(typed, any_case_pattern(request.extension).c_str());
  gtk_file_chooser_add_filter(files, typed);
  GtkFileFilter* all = gtk_file_filter_new();
  gtk_file_filter_set_name(all, kAllFilesLabel);
  gtk_file_filter_add_pattern(all, kAllFilesPattern);
  gtk_file_chooser_add_filter(files, all);
  // Selecting the typed filter makes the chooser open showing only matching files.
  gtk_file_chooser_set_filter(files, typed);

  std::error_code error;
  // The error_code form keeps a missing or unreadable folder from throwing; such a folder is
  // skipped and the chooser picks its own starting place.
  if (!request.initial_folder.empty() && fs::is_directory(request.initial_folder, error))
    gtk_file_chooser_set_current_folder(files, request.initial_folder.c_str());
  gtk_file_chooser_set_current_name(files, request.suggested_name.c_str());

  // The request is copied into the callback because the chooser answers after this function has
  // returned.
  show_chooser(std::move(chooser), [request, done = std::move(done)](GtkFileChooserNative* answered,
                                                                     gint response) mutable {
    DialogOutcome outcome = outcome_of(answered, response);
    if (outcome.kind == DialogOutcome::Kind::Chosen) {
      const std::string completed = with_default_extension(outcome.text, request.extension);
      std::error_code exists_error;
      // Asks only when the extension changed the name and the completed file exists; a failing
      // existence check counts as not existing. Declining turns the whole answer into Cancelled.
      if (completed != outcome.text && fs::exists(completed, exists_error) &&
          !confirm_replacing(completed)) {
        outcome = {DialogOutcome::Kind::Cancelled, {}};
      } else {
        outcome.text = completed;
      }
    }
    done(std::move(outcome));
  });
}

void NativeFileDialogs::choose_folder(const FolderDialogRequest& request, DialogDone done) {
  GObjectPtr<GtkFileChooserNative> chooser(gtk_file_chooser_native_new(
      request.title.c_str(), active_window(), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, kSelectLabel,
      kCancelLabel));
  // The user may create a new folder here. The answer goes straight through outcome_of with no
  // completion step.
  gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(chooser.get()), TRUE);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser.get()), TRUE);
  show_chooser(std::move(chooser),
               [done = std::move(done)](GtkFileChooserNative* answered, gint response) {
                 done(outcome_of(answered, response));
               });
}

}  // namespace vellora::desktop
