/*
 * Builds the record spec for each command's argument struct. The page's camelCase keys are mapped
 * onto the struct members here, and each spec is built once and then shared. NoArguments declares
 * no fields. SaveFileArguments leaves one field optional. The other structs mark every field they
 * declare as required.
 */
#include "window/shell/command_arguments.h"

#include "schemas/record_builder.h"

namespace vellora::desktop {

using schemas::RecordBuilder;
using schemas::RecordSpec;
using schemas::required;

const RecordSpec& NoArguments::spec() {
  // A function-local static is built on the first call, and C++ makes that one-time construction
  // thread-safe. Later calls return the same object.
  static const RecordSpec spec = RecordBuilder<NoArguments>("NoArguments").build();
  return spec;
}

const RecordSpec& WindowTitleArguments::spec() {
  using T = WindowTitleArguments;
  static const RecordSpec spec =
      RecordBuilder<T>("WindowTitleArguments").field("title", &T::title, required).build();
  return spec;
}

const RecordSpec& SaveFileArguments::spec() {
  using T = SaveFileArguments;
  // initialDirectory is the one field here without `required`. It matches the std::optional
  // member, so a call may leave it out.
  static const RecordSpec spec = RecordBuilder<T>("SaveFileArguments")
                                     .field("suggestedFilename", &T::suggested_filename, required)
                                     .field("extension", &T::extension, required)
                                     .field("initialDirectory", &T::initial_directory)
                                     .build();
  return spec;
}

const RecordSpec& CopyExportArguments::spec() {
  using T = CopyExportArguments;
  static const RecordSpec spec = RecordBuilder<T>("CopyExportArguments")
                                     .field("sourcePath", &T::source_path, required)
                                     .field("destinationPath", &T::destination_path, required)
                                     .build();
  return spec;
}

// Like the others, the spec's name string matches the struct's name.
const RecordSpec& OpenPathArguments::spec() {
  using T = OpenPathArguments;
  static const RecordSpec spec =
      RecordBuilder<T>("OpenPathArguments").field("path", &T::path, required).build();
  return spec;
}

}  // namespace vellora::desktop
