#pragma once
// Development mode's automatic restart: the program replaces itself with the rebuilt program file.
#include <string>

namespace vellora {

// Watches the running program file and re-executes it with the same arguments once it has changed
// and stopped changing. Runs on a background thread; returns at once.
void restart_when_program_changes(char** argv);

// Blocks until the program file changes, then re-executes it (start-up failures in development).
[[noreturn]] void wait_for_program_change_and_restart(char** argv);

}  // namespace vellora
