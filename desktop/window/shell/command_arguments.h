#pragma once
// The arguments of the page's commands, as records: the page sends exactly these keys
// (camelCase), and a call whose arguments do not fit is refused before it runs.
#include <optional>
#include <string>

#include "schemas/record.h"

namespace vellora::desktop {

struct NoArguments {
  static const schemas::RecordSpec& spec();
};

struct WindowTitleArguments {
  std::string title;
  static const schemas::RecordSpec& spec();
};

struct SaveFileArguments {
  std::string suggested_filename;
  std::string extension;
  std::optional<std::string> initial_directory;  // null or absent: the dialog's own default
  static const schemas::RecordSpec& spec();
};

struct CopyExportArguments {
  std::string source_path;
  std::string destination_path;
  static const schemas::RecordSpec& spec();
};

struct OpenPathArguments {
  std::string path;
  static const schemas::RecordSpec& spec();
};

}  // namespace vellora::desktop
