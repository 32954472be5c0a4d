#pragma once
// The signals by which the desktop asks the program to close. Before the window's own handlers
// are in place they are held, not fatal, and raised again once those handlers can take them.
#include <array>
#include <csignal>

namespace vellora::desktop {

inline constexpr std::array<int, 3> kCloseSignals = {SIGTERM, SIGINT, SIGHUP};

// Installs handlers that only note each close signal that arrives.
void hold_close_signals();

// Hands the close signals on: those still held by these handlers get their default action back,
// and each one noted so far is raised again, for whatever handles it now.
void release_close_signals();

}  // namespace vellora::desktop
