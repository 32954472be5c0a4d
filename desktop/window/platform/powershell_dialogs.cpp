/*
 * Builds PowerShell scripts that show the Windows Forms save and folder dialogs and print the
 * chosen path, and reads a finished run into a DialogOutcome. Every caller-supplied text is
 * escaped before it goes inside a single-quoted script literal. On Windows, run_powershell starts
 * powershell with the whole script as one quoted -Command argument, with standard output on a pipe
 * and standard error sent to NUL. It reads the pipe until it ends, then waits for the exit code.
 * run_dialog_script turns a failed start into CouldNotOpen and otherwise defers to
 * read_dialog_run. Both PowerShellFileDialogs methods block until the dialog closes and call done
 * before they return.
 */
#include "window/platform/powershell_dialogs.h"

#include <glib.h>

#include <array>

#include "launcher/platform/gobject_ptr.h"

#ifdef _WIN32
#include <windows.h>

#include <vector>
#endif

namespace vellora::desktop {
namespace {

// U+2018 to U+201B in UTF-8: E2 80 98 ... E2 80 9B.
constexpr std::array<std::string_view, 4> kTypographicQuotes = {"\xE2\x80\x98", "\xE2\x80\x99",
                                                                "\xE2\x80\x9A", "\xE2\x80\x9B"};

// Steps by whole UTF-8 characters from both ends, so non-ASCII spaces are trimmed too; for example
// "  C:\x\r\n" becomes "C:\x". The text must be valid UTF-8, and empty or all-space text gives an
// empty string.
std::string trim_unicode_white_space(const std::string& text) {
  const char* start = text.c_str();
  const char* end = start + text.size();
  while (start < end && g_unichar_isspace(g_utf8_get_char(start))) start = g_utf8_next_char(start);
  while (end > start) {
    // A null result means no character lies between start and end, which ends the trim.
    const char* previous = g_utf8_find_prev_char(start, end);
    if (previous == nullptr || !g_unichar_isspace(g_utf8_get_char(previous))) break;
    end = previous;
  }
  return std::string(start, end);
}

}  // namespace

// Inside a single-quoted PowerShell literal a doubled quote reads as one, so "it's" becomes
// "it''s". Each multi-byte mark is matched and doubled whole, before the byte-by-byte copy, so its
// bytes are never split.
std::string escape_powershell_literal(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\'') {
      escaped += "''";
      ++i;
      continue;
    }
    bool quote = false;
    for (std::string_view mark : kTypographicQuotes) {
      // substr stops at the end of the text, so a partial mark in the last bytes does not match
      // and is copied as plain bytes.
      if (text.substr(i, mark.size()) == mark) {
        escaped.append(mark).append(mark);
        i += mark.size();
        quote = true;
        break;
      }
    }
    if (!quote) escaped += text[i++];
  }
  return escaped;
}

// The script takes no request fields; a cancelled dialog prints nothing, which read_dialog_run
// reads as Cancelled.
std::string folder_dialog_script() {
  return "\n"
         "Add-Type -AssemblyName System.Windows.Forms\n"
         "$dialog = New-Object System.Windows.Forms.FolderBrowserDialog\n"
         "$dialog.Description = 'Choose where exported packets should be saved'\n"
         "$dialog.ShowNewFolderButton = $true\n"
         "if ($dialog.ShowDialog() -eq [System.Windows.Forms.DialogResult]::OK) {\n"
         "  [Console]::Out.Write($dialog.SelectedPath)\n"
         "}\n";
}

// The extension appears three times. With label "Packets" and extension "zip", the filter reads
// "Packets (*.zip)|*.zip|All files (*.*)|*.*". The initial folder is used only when it is
// non-empty and exists.
std::string save_dialog_script(const SaveDialogRequest& request) {
  const std::string title = escape_powershell_literal(request.title);
  const std::string name = escape_powershell_literal(request.suggested_name);
  const std::string extension = escape_powershell_literal(request.extension);
  const std::string label = escape_powershell_literal(request.filter_label);
  const std::string folder = escape_powershell_literal(request.initial_folder);
  return "\n"
         "Add-Type -AssemblyName System.Windows.Forms\n"
         "$dialog = New-Object System.Windows.Forms.SaveFileDialog\n"
         "$dialog.Title = '" +
         title +
         "'\n"
         "$dialog.FileName = '" +
         name +
         "'\n"
         "$dialog.DefaultExt = '" +
         extension +
         "'\n"
         "$dialog.Filter = '" +
         label + " (*." + extension + ")|*." + extension +
         "|All files (*.*)|*.*'\n"
         "$initialDirectory = '" +
         folder +
         "'\n"
         "if ($initialDirectory -and (Test-Path -LiteralPath $initialDirectory)) {\n"
         "  $dialog.InitialDirectory = $initialDirectory\n"
         "}\n"
         "$dialog.OverwritePrompt = $true\n"
         "if ($dialog.ShowDialog() -eq [System.Windows.Forms.DialogResult]::OK) {\n"
         "  [Console]::Out.Write($dialog.FileName)\n"
         "}\n";
}

// A non-zero exit gives DidNotComplete whatever was printed. Invalid UTF-8 is replaced before
// trimming, and output of only white space counts as Cancelled.
DialogOutcome read_dialog_run(int exit_code, std::string_view standard_output) {
  if (exit_code != 0) return {DialogOutcome::Kind::DidNotComplete, {}};
  GCharPtr valid(
      g_utf8_make_valid(standard_output.data(), static_cast<gssize>(standard_output.size())));
  std::string path = trim_unicode_white_space(valid.get());
  if (path.empty()) return {DialogOutcome::Kind::Cancelled, {}};
  return {DialogOutcome::Kind::Chosen, std::move(path)};
}

#ifdef _WIN32
namespace {

// CreateFileW reports failure as INVALID_HANDLE_VALUE rather than null, so both are skipped.
struct HandleCloser {
  void operator()(HANDLE handle) const {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The first call only measures the converted length and the second fills a buffer of that size;
// empty text yields an empty string.
std::wstring wide(const std::string& text) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                      length);
  return result;
}

// The system allocates the message, which LocalFree releases. With no message the text falls back
// to, for example, "error 5", and the trailing line break system messages carry is trimmed off.
std::string system_error_text(DWORD code) {
  char* message = nullptr;
  FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&message), 0, nullptr);
  std::string text = message == nullptr ? "error " + std::to_string(code) : message;
  LocalFree(message);
  return trim_unicode_white_space(text);
}

// A command-line argument quoted by the rules of CommandLineToArgvW.
std::wstring quoted_argument(const std::wstring& argument) {
  // Backslashes count only before a quote or the end. "a\"b" becomes "a\\\"b" in quotes, and a
  // trailing backslash in "C:\dir\" is doubled so it cannot escape the closing quote.
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// start_error is set only when started is false; exit_code and standard_output mean something only
// when it is true.
struct PowerShellRun {
  bool started = false;
  std::string start_error;
  int exit_code = 0;
  std::string standard_output;
};

// Standard error goes to a pipe that is drained beside standard output and dropped.
PowerShellRun run_powershell(const std::string& script) {
  PowerShellRun run;
  // The handles must be inheritable, since the child receives the pipe's write end and NUL as its
  // standard handles.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE out_read = nullptr, out_write = nullptr;
  if (!CreatePipe(&out_read, &out_write, &inherit, 0)) {
    run.start_error = system_error_text(GetLastError());
    return run;
  }
  Handle out_reader(out_read), out_writer(out_write);
  // Only the write end should reach the child, so the read end is made non-inheritable.
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  Handle null_error(
      CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = out_write;
  startup.hStdError = null_error.get();
  // Windows Forms dialogs need a single-threaded apartment, hence -STA; the script is converted to
  // UTF-16 and passed as one argument.
  std::wstring command = L"powershell -NoProfile -STA -Command " + quoted_argument(wide(script));
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process)) {
    run.start_error = system_error_text(GetLastError());
    return run;
  }
  run.started = true;
  Handle process_handle(process.hProcess), thread_handle(process.hThread);
  // The parent's copy of the write end must close, or the pipe never ends and the read loop below
  // blocks after the child exits.
  out_writer.reset();
  std::array<char, 4096> buffer{};
  DWORD count = 0;
  // Reading stops when ReadFile fails, as it does once the child's end is closed, or when it
  // returns zero bytes.
  while (ReadFile(out_read, buffer.data(), buffer.size(), &count, nullptr) && count > 0)
    run.standard_output.append(buffer.data(), count);
  // The wait comes after draining, so a child that fills the pipe is never left blocked while this
  // side waits.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 0;
  GetExitCodeProcess(process.hProcess, &exit_code);
  run.exit_code = static_cast<int>(exit_code);
  return run;
}

DialogOutcome run_dialog_script(const std::string& script) {
  PowerShellRun run = run_powershell(script);
  if (!run.started) return {DialogOutcome::Kind::CouldNotOpen, run.start_error};
  return read_dialog_run(run.exit_code, run.standard_output);
}

}  // namespace

void PowerShellFileDialogs::choose_save_file(const SaveDialogRequest& request, DialogDone done) {
  done(run_dialog_script(save_dialog_script(request)));
}

void PowerShellFileDialogs::choose_folder(const FolderDialogRequest&, DialogDone done) {
  done(run_dialog_script(folder_dialog_script()));
}
#endif

}  // namespace vellora::desktop
