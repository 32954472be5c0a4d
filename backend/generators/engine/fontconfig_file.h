#pragma once
// The font configuration handed to the browser: the system's fonts plus the packet fonts, which
// also stand in for the stylesheet's families that the system lacks.
#include <filesystem>

#include "generators/engine/private_temp_dir.h"

namespace vellora::generators {

// Writes "fonts.conf" into folder: it includes the system configuration, adds fonts_dir, lets
// packet fonts stand in for families the stylesheet names and keeps the font cache for that
// folder inside folder. Answers the file's name through the folder's descriptor; throws
// std::system_error.
std::filesystem::path write_fontconfig_file(const OpenFolder& folder,
                                            const std::filesystem::path& fonts_dir);

}  // namespace vellora::generators
