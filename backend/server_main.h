#pragma once
// The server mode of the program: start-up sequence, then HTTP until the process ends.
namespace vellora {

struct Settings;

// Runs the start-up sequence and serves; returns the process exit status.
int run_server(const Settings& settings, char** argv);

}  // namespace vellora
