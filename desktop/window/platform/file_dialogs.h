#pragma once
// The save and folder dialogs the desktop commands ask for. The shipped program shows the
// desktop's native choosers; tests hand the commands a scripted answerer.
#include <functional>
#include <string>

namespace vellora::desktop {

struct SaveDialogRequest {
  std::string title;
  std::string filter_label;
  std::string extension;       // without leading full stops; the default extension
  std::string suggested_name;  // the proposed file name
  std::string initial_folder;  // empty for none; used only when it names an existing folder
};

struct FolderDialogRequest {
  std::string title;
};

struct DialogOutcome {
  enum class Kind {
    Chosen,          // `text` is the chosen path
    Cancelled,       // nothing chosen
    CouldNotOpen,    // `text` is the system's error text
    DidNotComplete,  // the dialog ended abnormally
  };
  Kind kind = Kind::Cancelled;
  std::string text;
};

using DialogDone = std::function<void(DialogOutcome)>;

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Each calls `done` exactly once, possibly later from the event loop.
  virtual void choose_save_file(const SaveDialogRequest& request, DialogDone done) = 0;
  virtual void choose_folder(const FolderDialogRequest& request, DialogDone done) = 0;
};

}  // namespace vellora::desktop
