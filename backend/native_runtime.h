#pragma once
// The PDF renderer's packaged native folder and its place on the program search path.
#include <filesystem>

namespace vellora {

// "renderer-native" in the folder of the running program; it may not exist.
std::filesystem::path renderer_native_dir();

// Puts renderer_native_dir() in front of PATH when that folder exists. Runs at start and before
// every render; a folder already on PATH is not added again, so PATH never grows with renders.
void prepare_native_runtime();
// The same for a given folder.
void prepare_native_runtime(const std::filesystem::path& native_dir);

}  // namespace vellora
