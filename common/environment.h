#pragma once
// How the backend reads its environment variables, so that tests can hand it a fixed set.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vellora {

// Reads a variable; std::nullopt when absent. Production uses the process environment; tests inject
// a map.
using EnvironmentReader = std::function<std::optional<std::string>(const std::string& name)>;

// The environment of this process.
EnvironmentReader process_environment();

// A fixed set of variables; every other name reads as absent.
EnvironmentReader fixed_environment(std::map<std::string, std::string> variables);

// The text with white space trimmed from both ends, the rule every trimmed variable follows.
std::string trim_white_space(std::string_view text);
// The same, as a view into `text`: a check of a long text copies nothing.
std::string_view trimmed_view(std::string_view text);

// The variable with white space trimmed from both ends; std::nullopt when absent or blank.
std::optional<std::string> trimmed_variable(const EnvironmentReader& env, const std::string& name);

}  // namespace vellora
