// Test-only window part of the desktop program: the file dialogs are answered from a script
// instead of being shown. VELLORA_TEST_DIALOG_ANSWERS names a file with one JSON answer a line,
// taken in order ({"kind": "chosen", "text": PATH}, {"kind": "cancelled"}, {"kind":
// "could_not_open", "text": ERROR}, {"kind": "did_not_complete"}); each request is appended as a
// JSON line to the file VELLORA_TEST_DIALOG_REQUESTS names. An error box over the window is shown
// as in the shipped program and recorded there too ({"dialog": "error", "title", "text"}).
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

#include "launcher/shell/window_start.h"
#include "window/platform/file_dialogs.h"
#include "window/platform/message_box.h"
#include "window/shell/startup.h"

namespace {

using vellora::desktop::DialogDone;
using vellora::desktop::DialogOutcome;

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : value;
}

void record(const nlohmann::json& request) {
  std::ofstream(variable("VELLORA_TEST_DIALOG_REQUESTS"), std::ios::app) << request.dump() << "\n";
}

class ScriptedFileDialogs : public vellora::desktop::FileDialogs {
 public:
  void choose_save_file(const vellora::desktop::SaveDialogRequest& request,
                        DialogDone done) override {
    record({{"dialog", "save"},
            {"title", request.title},
            {"filterLabel", request.filter_label},
            {"extension", request.extension},
            {"suggestedName", request.suggested_name},
            {"initialFolder", request.initial_folder}});
    done(next_answer());
  }
  void choose_folder(const vellora::desktop::FolderDialogRequest& request,
                     DialogDone done) override {
    record({{"dialog", "folder"}, {"title", request.title}});
    done(next_answer());
  }

 private:
  DialogOutcome next_answer() {
    std::ifstream answers(variable("VELLORA_TEST_DIALOG_ANSWERS"));
    std::string line;
    for (int index = 0; std::getline(answers, line); ++index) {
      if (index < answered_) continue;
      ++answered_;
      const nlohmann::json answer = nlohmann::json::parse(line);
      const std::string kind = answer.at("kind");
      const std::string text = answer.value("text", "");
      if (kind == "chosen") return {DialogOutcome::Kind::Chosen, text};
      if (kind == "could_not_open") return {DialogOutcome::Kind::CouldNotOpen, text};
      if (kind == "did_not_complete") return {DialogOutcome::Kind::DidNotComplete, text};
      return {DialogOutcome::Kind::Cancelled, {}};
    }
    return {DialogOutcome::Kind::Cancelled, {}};
  }

  int answered_ = 0;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int vellora_window_main(
    const vellora::desktop::WindowStart& start) {
  ScriptedFileDialogs dialogs;
  const vellora::desktop::ErrorBoxOpener open_and_record = [](const std::string& caption,
                                                              const std::string& text) {
    record({{"dialog", "error"}, {"title", caption}, {"text", text}});
    vellora::desktop::open_error_box(caption, text);
  };
  return vellora::desktop::run(dialogs, open_and_record, start);
}
static_assert(std::is_same_v<decltype(&vellora_window_main), vellora::desktop::WindowEntry>);
