// The page's commands as one table: what the framework refuses before a handler runs, the
// order the desktop commands are answered in, and the page's bridge against the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "window/shell/command_table.h"

namespace vellora::desktop {
namespace {

// The one origin the permissions are built for, and the default origin of every call. Any other
// origin must be refused.
constexpr std::string_view kPageOrigin = "vellora://localhost";

// Holds every dialog open until the test answers it.
class HeldDialogs : public FileDialogs {
 public:
  // Records the request and keeps the callback without calling it, so the command stays unanswered
  // until the test calls the matching entry of open.
  void choose_save_file(const SaveDialogRequest& request, DialogDone done) override {
    save_requests.push_back(request);
    open.push_back(std::move(done));
  }
  // Folder requests are not recorded. Only their callbacks join open, which save dialogs share, so
  // an index into open follows the order in which dialogs were started.
  void choose_folder(const FolderDialogRequest&, DialogDone done) override {
    open.push_back(std::move(done));
  }
  std::vector<SaveDialogRequest> save_requests;
  // Unanswered callbacks in the order the dialogs were opened; calling one answers that dialog.
  std::vector<DialogDone> open;
};

class TitledWindow : public PageWindow {
 public:
  void set_title(const std::string& new_title) override { title = new_title; }
  std::string title;
};

// A call's answer: "ok" and the result, or "error" and the text; empty while unanswered.
// The check reads nlohmann::json's destructor, whose invariant assertion is not a throw, as one
// that may escape the implicit members here.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct Answer {
  std::string kind;
  nlohmann::json value;
};

// Calls go through the same dispatch as the page, so name, origin and argument checks and the
// handlers are all exercised together.
class Commands : public ::testing::Test {
 protected:
  // Each call gets its own heap slot that the resolve and reject lambdas write into. answers_
  // holds unique_ptrs, so the slot does not move when the vector grows. The returned reference
  // therefore stays valid for answers that arrive later, once a held dialog is answered.
  Answer& call(const std::string& name, nlohmann::json args,
               std::string_view origin = kPageOrigin) {
    auto& answer = answers_.emplace_back(std::make_unique<Answer>());
    Answer* slot = answer.get();
    IncomingCall incoming{.command = name,
                          .args = std::move(args),
                          .resolve =
                              [slot](const nlohmann::json& result) {
                                *slot = {"ok", result};
                              },
                          .reject =
                              [slot](const std::string& text) {
                                *slot = {"error", text};
                              }};
    // A refusal is answered before this returns, while a dialog-backed command leaves the slot
    // empty until its held dialog completes.
    dispatch_command(table_, permissions_, origin, incoming, window_);
    return *slot;
  }

  HeldDialogs dialogs_;
  TitledWindow window_;
  // Members are initialised in declaration order, and that order matters: commands_ needs
  // dialogs_, and table_ is built from commands_.
  DesktopCommands commands_{dialogs_};
  CommandTable table_ = page_command_table(commands_);
  PagePermissions permissions_ = page_permissions(std::string(kPageOrigin));
  std::vector<std::unique_ptr<Answer>> answers_;
};

// The cases cover an unknown name, a name that differs only in case, a foreign or empty origin, a
// missing key, wrongly typed required and optional keys, and an extra key. After the loop, no
// dialog may have opened and the title must be unchanged.
TEST_F(Commands, RefusedBeforeAnyHandlerRuns) {
  const nlohmann::json save_args = {{"suggestedFilename", "a.pdf"}, {"extension", "pdf"}};
  struct Case {
    std::string name;
    nlohmann::json args;
    std::string origin;
    std::string expected;
  };
  for (const Case& test : std::vector<Case>{
           {"delete_everything", nlohmann::json::object(), "vellora://localhost",
            "command delete_everything not found"},
           {"Select_Folder", nlohmann::json::object(), "vellora://localhost",
            "command Select_Folder not found"},
           {"select_folder", nlohmann::json::object(), "http://evil.example",
            "command select_folder not allowed from origin http://evil.example"},
           {"set_window_title",
            {{"title", "x"}},
            "",
            "command set_window_title not allowed from origin "},
           {"select_save_file",
            {{"extension", "pdf"}},
            "vellora://localhost",
            "invalid args `suggestedFilename` for command `select_save_file`: "
            "missing required key suggestedFilename"},
           {"select_save_file",
            {{"suggestedFilename", 7}, {"extension", "pdf"}},
            "vellora://localhost",
            "invalid args `suggestedFilename` for command `select_save_file`: "
            "Input should be a valid string"},
           {"select_save_file",
            {{"suggestedFilename", "a"}, {"extension", "pdf"}, {"initialDirectory", 3}},
            "vellora://localhost",
            "invalid args `initialDirectory` for command `select_save_file`: "
            "Input should be a valid string"},
           {"copy_export_to",
            {{"sourcePath", "/a"}, {"destinationPath", "/b"}, {"force", true}},
            "vellora://localhost",
            "invalid args `force` for command `copy_export_to`: Extra inputs are not permitted"},
           {"set_window_title", nlohmann::json::object(), "vellora://localhost",
            "invalid args `title` for command `set_window_title`: missing required key title"},
       }) {
    // Read right after call returns, because every refusal is answered synchronously.
    const Answer& answer = call(test.name, test.args, test.origin);
    EXPECT_EQ(answer.kind, "error") << test.name;
    EXPECT_EQ(answer.value, test.expected) << test.name;
  }
  EXPECT_TRUE(dialogs_.open.empty());
  EXPECT_EQ(window_.title, "");
}

TEST_F(Commands, RunFromThePagesOwnOrigin) {
  EXPECT_EQ(call("set_window_title", {{"title", "ESE Vellora"}}).kind, "ok");
  EXPECT_EQ(window_.title, "ESE Vellora");

  // A null folder and an absent one are the same: the dialog's own default.
  call("select_save_file",
       {{"suggestedFilename", "Ana.json"}, {"extension", "..json"}, {"initialDirectory", nullptr}});
  // The extension "..json" reaches the dialog as "json" with its leading dots stripped, and a json
  // extension selects the backup title.
  ASSERT_EQ(dialogs_.save_requests.size(), 1u);
  EXPECT_EQ(dialogs_.save_requests[0].title, "Save project backup");
  EXPECT_EQ(dialogs_.save_requests[0].extension, "json");
  EXPECT_EQ(dialogs_.save_requests[0].suggested_name, "Ana.json");
}

// Only the first dialog-backed command starts at once; open_path and select_folder wait behind it
// in arrival order. set_window_title is not queued.
TEST_F(Commands, AnsweredOneAtATimeInTheOrderTheyCame) {
  Answer& save = call("select_save_file", {{"suggestedFilename", "a.pdf"}, {"extension", "pdf"}});
  Answer& open = call("open_path", {{"path", "/no/such/file.pdf"}});
  Answer& folder = call("select_folder", nlohmann::json::object());
  // The title is the framework's own and waits for no dialog.
  EXPECT_EQ(call("set_window_title", {{"title", "t"}}).kind, "ok");
  // A single held callback shows that select_folder has not started yet.
  ASSERT_EQ(dialogs_.open.size(), 1u);
  EXPECT_EQ(open.kind, "");

  // Answering the save dialog resolves it and lets the queue move on. open_path then runs and
  // fails on the missing file, and select_folder opens the second dialog.
  dialogs_.open[0]({DialogOutcome::Kind::Chosen, "/home/me/a.pdf"});
  EXPECT_EQ(save.value, "/home/me/a.pdf");
  EXPECT_EQ(open.kind, "error");
  EXPECT_EQ(open.value, "The exported file does not exist.");
  ASSERT_EQ(dialogs_.open.size(), 2u);
  EXPECT_EQ(folder.kind, "");
  // A DidNotComplete outcome rejects the folder command with the picker's own failure text, even
  // though the outcome text is empty.
  dialogs_.open[1]({DialogOutcome::Kind::DidNotComplete, ""});
  EXPECT_EQ(folder.value, "The folder picker did not complete successfully.");
}

// The page's bridge calls each command as invokeDesktopCommand<...>("name", { keys }): the
// names and the keys it sends, read from its source.
std::map<std::string, std::set<std::string>> bridge_calls(const std::string& source) {
  // Group 1 captures the command name. Group 3 captures the text inside the braces of an optional
  // argument object, and is empty when no object is passed.
  static const std::regex call_pattern(
      R"re(invokeDesktopCommand<[^>]*>\(\s*"([A-Za-z_]+)"(\s*,\s*\{([^}]*)\})?)re");
  // An entry of the object: "key: value" or the shorthand "key".
  static const std::regex entry_pattern(R"(\s*([A-Za-z_]+)\s*(:[\s\S]*)?)");
  std::map<std::string, std::set<std::string>> calls;
  for (auto it = std::sregex_iterator(source.begin(), source.end(), call_pattern);
       it != std::sregex_iterator(); ++it) {
    // operator[] creates the entry, so a command called without arguments still appears with an
    // empty key set. Repeated calls to one command merge their keys.
    std::set<std::string>& keys = calls[(*it)[1].str()];
    std::stringstream entries((*it)[3].str());
    // Splits the brace contents on commas. For example, " path, title: x " gives " path" and "
    // title: x ", which yield the keys path and title.
    for (std::string entry; std::getline(entries, entry, ',');) {
      std::smatch key;
      if (std::regex_match(entry, key, entry_pattern)) keys.insert(key[1].str());
    }
  }
  return calls;
}

TEST_F(Commands, ThePagesBridgeCallsExactlyTheTablesCommandsWithTheirArguments) {
  // VELLORA_PAGE_BRIDGE_SOURCE names the bridge's source file; the test stops if it cannot be
  // opened.
  std::ifstream file(VELLORA_PAGE_BRIDGE_SOURCE);
  ASSERT_TRUE(file) << VELLORA_PAGE_BRIDGE_SOURCE;
  std::stringstream source;
  source << file.rdbuf();
  const auto page = bridge_calls(source.str());
  // Stops with a clear message when the pattern finds no calls at all, rather than reporting a
  // bare map mismatch.
  ASSERT_FALSE(page.empty()) << "no command calls found in " << VELLORA_PAGE_BRIDGE_SOURCE;

  std::map<std::string, std::set<std::string>> desktop;
  for (const Command& command : table_) {
    std::set<std::string>& keys = desktop[std::string(command.name)];
    const nlohmann::json schema = command.argument_schema();
    // Keys come from the schema's "properties" object, so optional keys such as initialDirectory
    // count as well as required ones. A schema without "properties" makes at() throw.
    for (const auto& [key, _] : schema.at("properties").items()) keys.insert(key);
  }
  // Compares command names and their key sets, so a command or key missing, extra or renamed on
  // either side fails.
  EXPECT_EQ(page, desktop);
}

}  // namespace
}  // namespace vellora::desktop
