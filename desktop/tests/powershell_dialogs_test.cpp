// The Windows form of the dialogs: script texts byte for byte, quoting and reading a run.
#include <gtest/gtest.h>

#include "window/platform/powershell_dialogs.h"
#include "window/shell/desktop_commands.h"

namespace vellora::desktop {
namespace {

// Every single-quote-like character is doubled, since a PowerShell single-quoted literal reads a
// doubled quote as one. Double quotes, $ and the backtick are left as they are, because a
// single-quoted literal expands none of them.
TEST(PowerShellLiteral, DoublesEveryKindOfSingleQuoteOnly) {
  struct Case {
    std::string text, escaped;
  };
  for (const Case& test : std::vector<Case>{
           {"plain", "plain"},
           {"O'Brien", "O''Brien"},
           {"O\u2019Brien", "O\u2019\u2019Brien"},
           {"\u2018\u201A\u201B", "\u2018\u2018\u201A\u201A\u201B\u201B"},
           {"\"double\" $var `tick", "\"double\" $var `tick"},
           {"\u201C\u201D", "\u201C\u201D"},  // double quotation marks stay
           {"", ""},
       })
    EXPECT_EQ(escape_powershell_literal(test.text), test.escaped) << test.text;
}

// Pins both the byte size and the full text, so any change to the script fails.
TEST(PowerShellScripts, FolderScriptIsFixed) {
  const std::string script = folder_dialog_script();
  EXPECT_EQ(script.size(), 332u);
  EXPECT_EQ(script,
            "\nAdd-Type -AssemblyName System.Windows.Forms\n"
            "$dialog = New-Object System.Windows.Forms.FolderBrowserDialog\n"
            "$dialog.Description = 'Choose where exported packets should be saved'\n"
            "$dialog.ShowNewFolderButton = $true\n"
            "if ($dialog.ShowDialog() -eq [System.Windows.Forms.DialogResult]::OK) {\n"
            "  [Console]::Out.Write($dialog.SelectedPath)\n"
            "}\n");
}

// Every text value passes through the literal escaping. The stripped extension is used both for
// DefaultExt and the filter patterns. The initial directory is applied only if it is non-empty and
// exists when the script runs.
TEST(PowerShellScripts, SaveScriptCarriesTheEscapedValues) {
  const SaveDialogRequest request =
      save_dialog_request("Ana O'Neil \u2019s packet", "..JSON", "C:\\Users\\ana's\\Exports");
  EXPECT_EQ(save_dialog_script(request),
            "\nAdd-Type -AssemblyName System.Windows.Forms\n"
            "$dialog = New-Object System.Windows.Forms.SaveFileDialog\n"
            "$dialog.Title = 'Save project backup'\n"
            "$dialog.FileName = 'Ana O''Neil \u2019\u2019s packet'\n"
            "$dialog.DefaultExt = 'JSON'\n"
            "$dialog.Filter = 'JSON files (*.JSON)|*.JSON|All files (*.*)|*.*'\n"
            "$initialDirectory = 'C:\\Users\\ana''s\\Exports'\n"
            "if ($initialDirectory -and (Test-Path -LiteralPath $initialDirectory)) {\n"
            "  $dialog.InitialDirectory = $initialDirectory\n"
            "}\n"
            "$dialog.OverwritePrompt = $true\n"
            "if ($dialog.ShowDialog() -eq [System.Windows.Forms.DialogResult]::OK) {\n"
            "  [Console]::Out.Write($dialog.FileName)\n"
            "}\n");
  // An empty initial directory is still written as an empty literal, which the script's -and test
  // then skips.
  EXPECT_NE(
      save_dialog_script(save_dialog_request("a", "pdf", "")).find("$initialDirectory = ''\n"),
      std::string::npos);
}

// Exit code 0 with output gives Chosen, with surrounding whitespace trimmed, including a
// non-breaking space, and invalid UTF-8 bytes replaced by U+FFFD. Exit code 0 with blank output
// gives Cancelled. A nonzero exit such as 1 gives DidNotComplete and discards the output.
TEST(PowerShellRun, ReadsTheTrimmedPathOrNothing) {
  struct Case {
    int exit_code;
    std::string output;
    DialogOutcome::Kind kind;
    std::string text;
  };
  for (const Case& test : std::vector<Case>{
           {0, "C:\\Exports\\packet.pdf", DialogOutcome::Kind::Chosen, "C:\\Exports\\packet.pdf"},
           {0, " \r\nC:\\a b.pdf\u00a0\r\n", DialogOutcome::Kind::Chosen, "C:\\a b.pdf"},
           {0, "C:\\bad\xff.pdf", DialogOutcome::Kind::Chosen, "C:\\bad\uFFFD.pdf"},
           {0, "", DialogOutcome::Kind::Cancelled, ""},
           {0, " \r\n", DialogOutcome::Kind::Cancelled, ""},
           {1, "C:\\written anyway.pdf", DialogOutcome::Kind::DidNotComplete, ""},
       }) {
    const DialogOutcome outcome = read_dialog_run(test.exit_code, test.output);
    EXPECT_EQ(outcome.kind, test.kind) << test.output;
    EXPECT_EQ(outcome.text, test.text) << test.output;
  }
}

}  // namespace
}  // namespace vellora::desktop
