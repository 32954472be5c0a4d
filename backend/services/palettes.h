#pragma once
// Colour palettes (the records call them themes): the ten built-in palettes with their colour
// token sets, the user's edits of them and palettes of the user's own, all kept in "themes.json".
// Every palette id that is stored or requested goes through `_resolve_theme_id`.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schemas/library_records.h"
#include "service_rules/builtin_palettes.h"

namespace vellora::services {

class LibraryFiles;

// The built-in palettes that are not deleted (each its override when edited), then the user's
// palettes in stored order.
std::vector<schemas::ThemeOption> list_themes(const LibraryFiles& files);

schemas::ThemeOption create_theme_palette(const LibraryFiles& files,
                                          const schemas::ThemePaletteDraft& draft);

// Throws services::ApiError 404 for a deleted built-in palette or an id that no palette has.
schemas::ThemeOption update_theme_palette(const LibraryFiles& files, const std::string& theme_id,
                                          const schemas::ThemePaletteDraft& draft);

// Throws services::ApiError 409 for `minimal` and 404 for a deleted or unknown palette.
void delete_theme_palette(const LibraryFiles& files, const std::string& theme_id);

// True when the list holds a palette with exactly this id.
bool _theme_exists(const LibraryFiles& files, std::string_view theme_id);

// `teacher_friendly` when listed, else the first listed palette (Minimal always is).
std::string _fallback_theme_id(const LibraryFiles& files);

// The id trimmed when it names a listed palette, else the fallback; absent counts as empty.
std::string _resolve_theme_id(const LibraryFiles& files, std::optional<std::string_view> theme_id);

// The colours of a palette id: a user's palette of that id, else an override, else its token
// set. Throws schemas::RecordInvariantError when a stored palette's colours do not validate.
schemas::ThemeCustomization _customization_from_tokens(const LibraryFiles& files,
                                                       std::string_view theme_id);

}  // namespace vellora::services
