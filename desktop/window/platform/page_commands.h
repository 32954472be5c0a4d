#pragma once
// How the page's commands are carried out: one table of commands, each with its name, the
// permission it needs, the record its arguments must fit and its handler. The framework looks
// a call up in it, checks the permission against the calling origin, reads the arguments
// through the record layer and only then runs the handler.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/page_permissions.h"
#include "schemas/record.h"
#include "schemas/validation_error.h"

namespace vellora::desktop {

// One command from the page: its name, its named arguments (an object, empty when none were
// sent) and the means to answer it, exactly once.
// The check reads nlohmann::json's destructor, whose invariant assertion is not a throw, as one
// that may escape the implicit members here.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct IncomingCall {
  std::string command;
  nlohmann::json args;
  std::function<void(const nlohmann::json& result)> resolve;
  std::function<void(const std::string& error_text)> reject;
};

// The window that the calling page is shown in, as far as a command may touch it.
class PageWindow {
 public:
  virtual ~PageWindow() = default;
  virtual void set_title(const std::string& title) = 0;
};

struct Command {
  std::string_view name;  // compared exactly, case and all
  CommandPermission permission;
  // The JSON Schema of the arguments' record: the names the page must send.
  nlohmann::json (*argument_schema)();
  // Reads the arguments and answers the call; the permission has been checked.
  std::function<void(IncomingCall&, PageWindow&)> run;
};

using CommandTable = std::vector<Command>;

// The framework's text for arguments that do not fit their record: the first error, by key.
std::string command_argument_error(std::string_view command,
                                   const std::vector<schemas::FieldError>& errors);

// A command whose arguments are read into the record `Args` (undeclared keys refused); a call
// whose arguments do not fit is rejected before `handler` runs.
template <schemas::Record Args>
Command page_command(std::string_view name, CommandPermission permission,
                     std::function<void(Args, IncomingCall&, PageWindow&)> handler) {
  return {.name = name,
          .permission = permission,
          .argument_schema = [] { return schemas::record_schema<Args>(); },
          .run =
              [name, handler = std::move(handler)](IncomingCall& call, PageWindow& window) {
                Args args;
                try {
                  args = schemas::parse<Args>(call.args);
                } catch (const schemas::ValidationError& error) {
                  call.reject(command_argument_error(name, error.errors()));
                  return;
                }
                handler(std::move(args), call, window);
              }};
}

// Answers a call: rejected when no command has its name or the calling origin lacks the
// command's permission, else run.
void dispatch_command(const CommandTable& table, const PagePermissions& permissions,
                      std::string_view calling_origin, IncomingCall& call, PageWindow& window);

}  // namespace vellora::desktop
