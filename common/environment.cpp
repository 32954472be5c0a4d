/*
 * Supplies two environment readers, one asking the process through getenv and one answering from a
 * map that it takes by move. It also supplies trimming helpers. trimmed_variable works through
 * either reader and treats an absent value and a blank value the same way, as std::nullopt.
 */
#include "common/environment.h"

#include <cstdlib>
#include <utility>

namespace vellora {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

}  // namespace

EnvironmentReader process_environment() {
  return [](const std::string& name) -> std::optional<std::string> {
    if (const char* value = std::getenv(name.c_str())) return std::string(value);
    return std::nullopt;
  };
}

EnvironmentReader fixed_environment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
    if (auto found = variables.find(name); found != variables.end()) return found->second;
    return std::nullopt;
  };
}

std::string_view trimmed_view(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kWhiteSpace);
  // For "  a b \n", first is 2 and last is 4, so the view is "a b"; text made only of white space
  // already returned empty above.
  return text.substr(first, last - first + 1);
}

std::string trim_white_space(std::string_view text) {
  return std::string(trimmed_view(text));
}

std::optional<std::string> trimmed_variable(const EnvironmentReader& env, const std::string& name) {
  const std::optional<std::string> value = env(name);
  if (!value) return std::nullopt;
  std::string trimmed = trim_white_space(*value);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

}  // namespace vellora
