#pragma once
// The application settings in "app-settings.json": read with repair (a file that does not
// validate as a whole reads as the defaults) and saved with normalisation.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "schemas/settings_records.h"

namespace vellora::services {

class LibraryFiles;

// The stored settings repaired, or the application's defaults; never writes.
schemas::AppSettings get_app_settings(const LibraryFiles& files);
// The same settings without a copy, for readers that only look at them.
std::shared_ptr<const schemas::AppSettings> _shared_app_settings(const LibraryFiles& files);

// Normalises the settings, writes them and answers exactly what was written.
schemas::AppSettings save_app_settings(const LibraryFiles& files, schemas::AppSettings value);

// Blank names dropped, each entry keyed by the slug of its audience (else of its name, else
// `packet_` and its place from 1), repeated keys numbered from 2; never empty.
std::vector<schemas::PacketVersionDraft> _normalize_packet_version_options(
    const std::vector<schemas::PacketVersionDraft>& values);

// Letters and digits of any script lower-cased, every run of other characters one "_", no "_"
// at either end; `fallback` when nothing remains.
std::string _audience_slug(std::string_view text, std::string_view fallback);

}  // namespace vellora::services
