#pragma once
// What ended runs of the program left behind: the program is usually ended by being killed, so
// nothing of its own clean-up runs then.
namespace vellora {

struct AppPaths;

// Removes, in the program's own folders, the temporary files of whole-file writes that were cut
// off and the renderer's browser folders (profile and packet pages) of ended runs. Files of any
// other naming stay, and so does everything that a running copy of the program still uses. The
// folders are walked as the writes walk them, following no link, so nothing outside them goes.
// Never throws.
void remove_leftovers_of_ended_runs(const AppPaths& paths);

}  // namespace vellora
