/*
 * Finds a page call's command by exact name in the table, checks the calling origin's permission,
 * and only then runs the command. Each refusal answers the call through reject. Argument errors
 * are turned into a single message that names the first failing key.
 */
#include "window/platform/page_commands.h"

#include <algorithm>

namespace vellora::desktop {

std::string command_argument_error(std::string_view command,
                                   const std::vector<schemas::FieldError>& errors) {
  if (errors.empty()) return "invalid args for command `" + std::string(command) + "`";
  const schemas::FieldError& first = errors.front();
  // The arguments are one flat object: the location is the key alone, or nothing when the
  // arguments as a whole are wrong.
  std::string key;
  // The last element of the location wins, so ["body", "path"] reports "path". A non-string
  // element is written out as JSON, so an index 0 reports "0".
  for (const nlohmann::json& part : first.loc)
    key = part.is_string() ? part.get<std::string>() : part.dump();
  if (key.empty()) return "invalid args for command `" + std::string(command) + "`: " + first.msg;
  const std::string problem = first.type == "missing" ? "missing required key " + key : first.msg;
  return "invalid args `" + key + "` for command `" + std::string(command) + "`: " + problem;
}

void dispatch_command(const CommandTable& table, const PagePermissions& permissions,
                      std::string_view calling_origin, IncomingCall& call, PageWindow& window) {
  const auto entry = std::find_if(table.begin(), table.end(), [&](const Command& command) {
    return command.name == call.command;
  });
  if (entry == table.end()) {
    call.reject("command " + call.command + " not found");
    return;
  }
  if (!permissions.allows(entry->permission, calling_origin)) {
    call.reject("command " + call.command + " not allowed from origin " +
                std::string(calling_origin));
    return;
  }
  entry->run(call, window);
}

}  // namespace vellora::desktop
