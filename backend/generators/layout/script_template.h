#pragma once
// The before-print scripts are written once as templates whose placeholders ("@NAME@") stand for
// the class names and numbers the document and the stylesheet share with them.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace vellora::generators {

using ScriptPlaceholder = std::pair<std::string_view, std::string_view>;

// The template with every occurrence of each placeholder replaced by its value.
std::string filled_script_template(std::string_view script_template,
                                   std::initializer_list<ScriptPlaceholder> placeholders);

}  // namespace vellora::generators
