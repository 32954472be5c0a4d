#include "generators/layout/script_template.h"

namespace vellora::generators {

std::string filled_script_template(std::string_view script_template,
                                   std::initializer_list<ScriptPlaceholder> placeholders) {
  std::string script(script_template);
  for (const auto& [mark, value] : placeholders) {
    // Searched on after each value, so a value that holds a mark is never filled again.
    for (std::size_t at = script.find(mark); at != std::string::npos;
         at = script.find(mark, at + value.size()))
      script.replace(at, mark.size(), value);
  }
  return script;
}

}  // namespace vellora::generators
