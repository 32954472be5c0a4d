/*
 * Keeps the colour palettes of the palette file. It reads the stored document into a ThemeLibrary
 * of deleted built-in ids, overrides of built-in palettes and the user's palettes, dropping
 * whatever fails to validate, and builds the listed palettes from that library and the built-in
 * table. Writes go through LibraryFiles::modify_library, which hands each change the stored
 * document. A change of the user's palettes rewrites only the items key, while a change of a
 * built-in palette rewrites the whole document from what read as valid. The list and the library
 * are read through kept_view, which reuses a built view until the file's document object changes.
 */
#include "services/palettes.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>

#include <nlohmann/json.hpp>

#include "common/environment.h"
#include "database/ids.h"
#include "service_rules/catalogue.h"
#include "services/api_error.h"
#include "services/library_files.h"

namespace vellora::services {
namespace {

using schemas::ThemeCustomization;
using schemas::ThemeOption;
using schemas::ThemePaletteDraft;

// These are the three top-level keys of the palette file; read_theme_library ignores any of them
// whose value has the wrong JSON type.
constexpr const char* kDeletedKey = "deleted_builtin_theme_ids";
constexpr const char* kOverridesKey = "overrides";
constexpr const char* kItemsKey = "items";

// These are the defaults for a user's palette: the id prefix passed to new_prefixed_id, and the
// name, description and category that a blank draft field falls back to on create and on update.
constexpr std::string_view kCustomIdPrefix = "palette_";
constexpr std::string_view kCustomName = "Custom Palette";
constexpr std::string_view kCustomDescription = "Custom district color palette.";
constexpr std::string_view kCustomCategory = "Custom";
// Colours for token sets that lack the card or text token.
constexpr std::string_view kFallbackCardColor = "#ffffff";
constexpr std::string_view kFallbackTextColor = "#12213a";

// These are the messages of the ApiErrors thrown below: 404 for any id a change cannot find, 409
// for an attempt to delete Minimal.
constexpr std::string_view kNotFound = "Palette not found.";
constexpr std::string_view kMinimalUndeletable = "The Minimal palette cannot be deleted.";

// The palette file as its readers see it: only what validates.
struct ThemeLibrary {
  // Only ids of built-in palettes other than Minimal get in here, so even a hand-edited file
  // cannot hide Minimal.
  std::set<std::string> deleted_builtin_ids;
  // The id inside each value is forced to its key, and is_builtin is forced true.
  std::map<std::string, ThemeOption> overrides;  // by built-in id
  std::vector<ThemeOption> items;                // the user's palettes, in stored order
};

// This is a linear search of THEME_OPTIONS. nullptr marks an id that is not built in, and the
// callers then treat it as a user's palette id.
const BuiltinTheme* find_builtin(std::string_view theme_id) {
  const auto it = std::ranges::find(THEME_OPTIONS, theme_id, &BuiltinTheme::id);
  return it == THEME_OPTIONS.end() ? nullptr : &*it;
}

// For example, "  Ocean  " gives "Ocean" and "   " gives the fallback, so a blank field is never
// stored.
std::string trimmed_or(std::string_view text, std::string_view fallback) {
  std::string trimmed = trim_white_space(text);
  return trimmed.empty() ? std::string(fallback) : trimmed;
}

schemas::TextMap<nlohmann::json> customization_map(const ThemeCustomization& customization) {
  schemas::TextMap<nlohmann::json> map;
  // Sorted keys, as the palette file holds them, so a stored palette reads back equal.
  const nlohmann::json fields = schemas::to_json(customization);
  for (const auto& [key, value] : fields.items()) map[key] = value;
  return map;
}

// This rebuilds the typed colours from a palette's stored map; parse_stored is where colours that
// do not validate throw.
ThemeCustomization customization_of(const ThemeOption& palette) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : palette.default_customization) object[key] = value;
  return schemas::parse_stored<ThemeCustomization>(object);
}

ThemeLibrary read_theme_library(const nlohmann::json& document) {
  ThemeLibrary library;
  // Non-string entries are skipped rather than rejected, so one bad entry does not lose the rest.
  if (const auto it = document.find(kDeletedKey); it != document.end() && it->is_array()) {
    for (const auto& element : *it) {
      if (!element.is_string()) continue;
      const auto& id = element.get_ref<const std::string&>();
      if (find_builtin(id) != nullptr && id != MINIMAL_THEME_ID)
        library.deleted_builtin_ids.insert(id);
    }
  }
  if (const auto it = document.find(kOverridesKey); it != document.end() && it->is_object()) {
    for (const auto& [key, value] : it->items()) {
      // An override for an id that is not built in, or one that fails to parse, is dropped; the
      // key wins over any id stored inside the value.
      if (find_builtin(key) == nullptr || !value.is_object()) continue;
      auto palette = schemas::try_parse<ThemeOption>(value);
      if (!palette) continue;
      palette->id = key;
      palette->is_builtin = true;
      library.overrides.emplace(key, std::move(*palette));
    }
  }
  if (const auto it = document.find(kItemsKey); it != document.end() && it->is_array()) {
    for (const auto& element : *it) {
      if (!element.is_object()) continue;
      // A user's palette that fails to parse is skipped. Repeated ids are all kept in stored
      // order, and is_builtin is forced false whatever the file says.
      auto palette = schemas::try_parse<ThemeOption>(element);
      if (!palette) continue;
      palette->is_builtin = false;
      library.items.push_back(std::move(*palette));
    }
  }
  return library;
}

nlohmann::json items_json(const std::vector<ThemeOption>& items) {
  nlohmann::json list = nlohmann::json::array();
  // The item is taken by value so the flag is cleared on the copy, not in the caller's list.
  for (ThemeOption item : items) {
    item.is_builtin = false;
    list.push_back(schemas::to_json(item));
  }
  return list;
}

// The writer for a change of the user's palettes: the other two keys stay as stored, entries
// that fail to read included.
void save_custom_themes(nlohmann::json& document, const std::vector<ThemeOption>& items) {
  nlohmann::json written = nlohmann::json::object();
  const auto deleted = document.find(kDeletedKey);
  written[kDeletedKey] =
      deleted != document.end() && deleted->is_array() ? *deleted : nlohmann::json::array();
  const auto overrides = document.find(kOverridesKey);
  written[kOverridesKey] =
      overrides != document.end() && overrides->is_object() ? *overrides : nlohmann::json::object();
  // Only the items key is rebuilt, from the parsed list, so a stored palette that failed to read
  // is dropped here while bad deleted or override entries survive.
  written[kItemsKey] = items_json(items);
  document = std::move(written);
}

// The writer for a change of a built-in palette: everything rebuilt from what reads as valid.
void save_theme_library(nlohmann::json& document, const ThemeLibrary& library) {
  nlohmann::json overrides = nlohmann::json::object();
  for (auto [key, palette] : library.overrides) {
    palette.id = key;
    palette.is_builtin = true;
    overrides[key] = schemas::to_json(palette);
  }
  // The deleted set is written as a sorted array. Entries that failed to read, under any of the
  // three keys, are gone after this write.
  document = nlohmann::json{
      {kDeletedKey, library.deleted_builtin_ids},
      {kOverridesKey, std::move(overrides)},
      {kItemsKey, items_json(library.items)},
  };
}

// This derives colours from the built-in token set. The accent colour is orange, else accent, and
// card and text take the fixed fallbacks when missing. Service areas start from the defaults:
// Minimal paints every area MINIMAL_SERVICE_AREA_COLOR, while any other palette sets three areas
// and leaves the rest at their defaults.
ThemeCustomization customization_from_token_set(std::string_view theme_id) {
  const ThemeTokens& tokens = theme_tokens(theme_id);
  ThemeCustomization customization;
  customization.primary_color = tokens.primary;
  customization.secondary_color = tokens.accent;
  customization.accent_color = tokens.orange.empty() ? tokens.accent : tokens.orange;
  customization.background_color = tokens.soft;
  customization.card_color = tokens.card.empty() ? kFallbackCardColor : tokens.card;
  customization.text_color = tokens.text.empty() ? kFallbackTextColor : tokens.text;
  auto& colors = customization.service_area_colors;
  colors = schemas::default_service_area_colors();
  if (theme_id == MINIMAL_THEME_ID) {
    for (auto& [name, color] : colors) color = MINIMAL_SERVICE_AREA_COLOR;
  } else {
    const auto token_or_primary = [&](std::string_view token) {
      return std::string(token.empty() ? tokens.primary : token);
    };
    // When the token set lacks that colour, Reading and Speech/Language fall back to primary and
    // Written Expression to accent. operator[] adds the area if the defaults lack it.
    colors["Reading"] = token_or_primary(tokens.blue);
    colors["Written Expression"] = std::string(tokens.green.empty() ? tokens.accent : tokens.green);
    colors["Speech/Language"] = token_or_primary(tokens.purple);
  }
  return customization;
}

// A user's palette with this id is taken first, then an override, then the token set; when user
// ids repeat, the first one wins.
ThemeCustomization customization_in(const ThemeLibrary& library, std::string_view theme_id) {
  const auto own = std::ranges::find(library.items, theme_id, &ThemeOption::id);
  if (own != library.items.end()) return customization_of(*own);
  if (const auto it = library.overrides.find(std::string(theme_id)); it != library.overrides.end())
    return customization_of(it->second);
  return customization_from_token_set(theme_id);
}

std::vector<ThemeOption> listed_themes(const ThemeLibrary& library) {
  std::vector<ThemeOption> list;
  // Built-in palettes come first, in table order. A deleted one is left out, and an edited one is
  // listed as its override as stored.
  for (const auto& builtin : THEME_OPTIONS) {
    const std::string id(builtin.id);
    if (library.deleted_builtin_ids.contains(id)) continue;
    if (const auto it = library.overrides.find(id); it != library.overrides.end()) {
      list.push_back(it->second);
      continue;
    }
    ThemeOption palette;
    palette.id = id;
    palette.name = builtin.name;
    palette.description = builtin.description;
    palette.category = builtin.category;
    // An unedited built-in palette shows the colours that customization_in derives, which would
    // take a user's palette sharing the id.
    palette.default_customization = customization_map(customization_in(library, id));
    palette.is_builtin = true;
    list.push_back(std::move(palette));
  }
  list.insert(list.end(), library.items.begin(), library.items.end());
  return list;
}

// A view built from the palette file, kept beside the document that it was built from and reused
// while the file is unchanged: building it costs far more than checking the file, and a detail or
// the project list asks for it many times (once a listed project), so the check is shared by the
// request threads, which wait on one another only while a view is replaced.
template <class View, class Build>
std::shared_ptr<const View> kept_view(const LibraryFiles& files, Build&& build) {
  // These statics belong to one instantiation. Each View and Build pair, and so each call site's
  // lambda, keeps its own source and view.
  static std::shared_mutex mutex;
  static std::shared_ptr<const nlohmann::json> source;
  static std::shared_ptr<const View> kept;
  const std::shared_ptr<const nlohmann::json> document = files.document(kThemesFile);
  {
    std::shared_lock guard(mutex);
    // The document pointer is compared, not its contents, so a new document object rebuilds even
    // when it is equal to the old one.
    if (document == source) return kept;
  }
  // The view is built outside the lock, so two threads that miss together may both build. The
  // later one to take the unique lock replaces the kept view, and each thread returns its own
  // build.
  auto built = std::make_shared<const View>(build(*document));
  std::unique_lock guard(mutex);
  source = document;
  kept = built;
  return built;
}

// The palette file as it is now, read.
std::shared_ptr<const ThemeLibrary> current_theme_library(const LibraryFiles& files) {
  return kept_view<ThemeLibrary>(
      files, [](const nlohmann::json& document) { return read_theme_library(document); });
}

// The list of the palette file as it is now.
std::shared_ptr<const std::vector<ThemeOption>> current_themes(const LibraryFiles& files) {
  return kept_view<std::vector<ThemeOption>>(files, [](const nlohmann::json& document) {
    return listed_themes(read_theme_library(document));
  });
}

}  // namespace

// The caller gets a copy of the kept list.
std::vector<ThemeOption> list_themes(const LibraryFiles& files) {
  return *current_themes(files);
}

ThemeOption create_theme_palette(const LibraryFiles& files, const ThemePaletteDraft& draft) {
  ThemeOption palette;
  // The palette is built before the file is touched, so the value returned is exactly the one
  // appended.
  palette.id = database::new_prefixed_id(kCustomIdPrefix);
  palette.name = trimmed_or(draft.name, kCustomName);
  palette.description = trimmed_or(draft.description, kCustomDescription);
  palette.category = trimmed_or(draft.category, kCustomCategory);
  palette.default_customization = customization_map(draft.customization);
  palette.is_builtin = false;
  files.modify_library(kThemesFile, [&](nlohmann::json& document) {
    // The file is read again inside modify_library so the append works on the document as it is
    // stored now.
    ThemeLibrary library = read_theme_library(document);
    library.items.push_back(palette);
    save_custom_themes(document, library.items);
  });
  return palette;
}

ThemeOption update_theme_palette(const LibraryFiles& files, const std::string& theme_id,
                                 const ThemePaletteDraft& draft) {
  ThemeOption palette;
  files.modify_library(kThemesFile, [&](nlohmann::json& document) {
    ThemeLibrary library = read_theme_library(document);
    // A built-in id is handled first, so a user's palette stored under a built-in id is never
    // updated here.
    if (const BuiltinTheme* builtin = find_builtin(theme_id)) {
      if (library.deleted_builtin_ids.contains(theme_id))
        throw services::ApiError(404, std::string(kNotFound));
      // Built anew from the shipped record, so a blank field restores the shipped value.
      palette.id = theme_id;
      palette.name = trimmed_or(draft.name, builtin->name);
      palette.description = trimmed_or(draft.description, builtin->description);
      palette.category = trimmed_or(draft.category, builtin->category);
      palette.default_customization = customization_map(draft.customization);
      palette.is_builtin = true;
      library.overrides.insert_or_assign(theme_id, palette);
      // This branch rewrites the whole document, which drops stored entries that failed to read.
      save_theme_library(document, library);
      return;
    }
    // When ids repeat, only the first user's palette with this id is changed.
    const auto own = std::ranges::find(library.items, theme_id, &ThemeOption::id);
    if (own == library.items.end()) throw services::ApiError(404, std::string(kNotFound));
    own->name = trimmed_or(draft.name, kCustomName);
    own->description = trimmed_or(draft.description, kCustomDescription);
    own->category = trimmed_or(draft.category, kCustomCategory);
    own->default_customization = customization_map(draft.customization);
    own->is_builtin = false;
    palette = *own;
    save_custom_themes(document, library.items);
  });
  return palette;
}

void delete_theme_palette(const LibraryFiles& files, const std::string& theme_id) {
  // This is checked before the file is touched, so Minimal always answers 409.
  if (theme_id == MINIMAL_THEME_ID) throw services::ApiError(409, std::string(kMinimalUndeletable));
  files.modify_library(kThemesFile, [&](nlohmann::json& document) {
    ThemeLibrary library = read_theme_library(document);
    if (find_builtin(theme_id) != nullptr) {
      // insert reports false when the id was already deleted, which answers 404; a stored override
      // of the palette is erased with it.
      if (!library.deleted_builtin_ids.insert(theme_id).second)
        throw services::ApiError(404, std::string(kNotFound));
      library.overrides.erase(theme_id);
      save_theme_library(document, library);
      return;
    }
    // Every user's palette with this id is removed, repeats included; when none is removed the
    // call answers 404.
    if (std::erase_if(library.items,
                      [&](const ThemeOption& item) { return item.id == theme_id; }) == 0)
      throw services::ApiError(404, std::string(kNotFound));
    save_custom_themes(document, library.items);
  });
}

bool _theme_exists(const LibraryFiles& files, std::string_view theme_id) {
  const auto list = current_themes(files);
  return std::ranges::find(*list, theme_id, &ThemeOption::id) != list->end();
}

// front() needs a non-empty list. read_theme_library never keeps MINIMAL_THEME_ID among the
// deleted ids, so that built-in palette stays listed.
std::string _fallback_theme_id(const LibraryFiles& files) {
  const auto list = current_themes(files);
  if (std::ranges::find(*list, FALLBACK_THEME_ID, &ThemeOption::id) != list->end())
    return std::string(FALLBACK_THEME_ID);
  return list->front().id;
}

// For example, " teacher_friendly " trims to "teacher_friendly" and is answered when it is listed.
// An empty, absent or unknown id answers _fallback_theme_id.
std::string _resolve_theme_id(const LibraryFiles& files, std::optional<std::string_view> theme_id) {
  std::string trimmed = trim_white_space(theme_id.value_or(""));  // not const: moved out
  if (!trimmed.empty() && _theme_exists(files, trimmed)) return trimmed;
  return _fallback_theme_id(files);
}

// This uses the kept library, so only customization_in runs on each call.
ThemeCustomization _customization_from_tokens(const LibraryFiles& files,
                                              std::string_view theme_id) {
  return customization_in(*current_theme_library(files), theme_id);
}

}  // namespace vellora::services
