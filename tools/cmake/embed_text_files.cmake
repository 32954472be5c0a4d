# Writes a C++ source that defines one function returning the given text files joined in the
# given order. Run as: cmake -DOUTPUT=... -DFUNCTION=... -DNAMESPACE=... -DINPUTS="a|b" -P ...
# (inputs separated by "|", since a ";" list would be split into separate command arguments).
string(REPLACE "|" ";" INPUTS "${INPUTS}")
set(body "")
foreach(input IN LISTS INPUTS)
  file(READ "${input}" content)
  string(FIND "${content}" ")embedded\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${input} holds the raw-string delimiter")
  endif()
  string(APPEND body "    R\"embedded(${content})embedded\"\n")
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// Generated at build time from the embedded text files; do not edit.\n"
  "#include <string_view>\n\n"
  "namespace ${NAMESPACE} {\n\n"
  "std::string_view ${FUNCTION}() {\n"
  "  static constexpr std::string_view text =\n${body}    \"\";\n"
  "  return text;\n"
  "}\n\n"
  "}  // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
