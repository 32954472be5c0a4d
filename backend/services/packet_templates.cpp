/*
 * Manages the packet template library: the built-in templates of PACKET_TEMPLATE_OPTIONS,
 * overrides that replace a built-in's fields, a set of hidden built-ins, the user's own templates
 * and a stored default id, all held in one JSON document of the library files. Every read parses
 * that document leniently into a TemplateLibrary, drops what fails to validate, and works out the
 * default from what is visible. Every change runs inside files.modify_library, reads the document
 * again in its callback, and rewrites the whole document through one of three writers chosen by
 * what changed. Built-in templates are assembled on each read from their definition, their
 * override and their fixed or palette colours.
 */
#include "services/packet_templates.h"

#include <algorithm>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "common/environment.h"
#include "database/ids.h"
#include "services/api_error.h"
#include "services/library_files.h"
#include "services/palettes.h"

namespace vellora::services {
namespace {

using schemas::PacketTemplateLibraryDraft;
using schemas::PacketTemplateLibraryItem;
using schemas::ThemeCustomization;

constexpr const char* kDefaultKey = "default_template_id";
constexpr const char* kOverridesKey = "overrides";
constexpr const char* kHiddenKey = "hidden_builtin_template_ids";
constexpr const char* kItemsKey = "items";
// Keys of older template records, dropped before an entry is checked.
constexpr std::array<const char*, 3> kRetiredKeys{"best_for", "category", "cover_style"};

constexpr std::string_view kCustomIdPrefix = "custom_";
constexpr std::string_view kCustomName = "Custom Template";
constexpr std::string_view kCustomDescription = "Custom packet template.";
constexpr std::string_view kCopySuffix = " Copy";

constexpr std::string_view kNotFound = "Template not found.";
constexpr std::string_view kUnknownBase = "Unknown base packet template.";
constexpr std::string_view kUnknownTheme = "Unknown packet theme.";

// The built-in templates whose colours are fixed rather than taken from their palette.
struct FixedColors {
  std::string_view template_id;
  std::string_view primary;
  std::string_view secondary;
  std::string_view accent;
  std::string_view background;
  std::string_view card;
  std::string_view text;
};

// Each row's colour fields fill the matching ThemeCustomization fields in fixed_customization;
// rows are found by a linear search on template_id.
constexpr std::array<FixedColors, 7> kFixedCustomizations{{
    {"field_notes", "#274c3b", "#b86b3c", "#d7b56d", "#f4f0e6", "#fffdf8", "#24322b"},
    {"editorial_ledger", "#26364a", "#8a5a44", "#c3a354", "#f2efe9", "#fffdf9", "#25282d"},
    {"modular_blocks", "#17345f", "#00a6a6", "#e56b2f", "#eef2f5", "#ffffff", "#17212b"},
    {"alpine_photo", "#17345f", "#3d759d", "#2bb5c4", "#eaf1f6", "#ffffff", "#14233c"},
    {"mid_century_classroom", "#235c64", "#b6583f", "#e3b23c", "#f3ead7", "#fffdf7", "#262626"},
    {"typographic_poster", "#14233c", "#5b7f78", "#d5633c", "#f3f0e8", "#ffffff", "#1e2430"},
    {"signal_atlas", "#102a43", "#00a6a6", "#ff8a3d", "#eef3f5", "#ffffff", "#17212b"},
}};

const FixedColors* fixed_colors(std::string_view template_id) {
  const auto it = std::ranges::find(kFixedCustomizations, template_id, &FixedColors::template_id);
  return it == kFixedCustomizations.end() ? nullptr : &*it;
}

const BuiltinPacketTemplate* find_builtin(std::string_view template_id) {
  const auto it =
      std::ranges::find(PACKET_TEMPLATE_OPTIONS, template_id, &BuiltinPacketTemplate::id);
  return it == PACKET_TEMPLATE_OPTIONS.end() ? nullptr : &*it;
}

// Trims the text and falls back when nothing is left, so a name made only of spaces becomes the
// fallback.
std::string trimmed_or(std::string_view text, std::string_view fallback) {
  std::string trimmed = trim_white_space(text);
  return trimmed.empty() ? std::string(fallback) : trimmed;
}

// The template file as its readers see it: only what validates.
struct TemplateLibrary {
  // The default as stored, or DEFAULT_PACKET_TEMPLATE_ID when absent. It may still name a hidden
  // or deleted template until resolved_default checks it against what is visible.
  std::string stored_default_id;
  // Holds only ids of built-in templates; other strings in the stored list are dropped, and
  // duplicates collapse.
  std::set<std::string> hidden_ids;
  std::map<std::string, PacketTemplateLibraryItem> overrides;  // by built-in id
  std::vector<PacketTemplateLibraryItem> items;                // the user's, in stored order
};

// Takes the entry by value, so erasing the retired keys leaves the document untouched. An entry
// that then fails to parse gives nullopt, and the caller skips it.
std::optional<PacketTemplateLibraryItem> read_entry(nlohmann::json entry) {
  for (const char* key : kRetiredKeys) entry.erase(key);
  return schemas::try_parse<PacketTemplateLibraryItem>(entry);
}

TemplateLibrary read_template_library(const nlohmann::json& document) {
  TemplateLibrary library;
  library.stored_default_id = DEFAULT_PACKET_TEMPLATE_ID;
  // Any value other than a non-empty string keeps the built-in default.
  if (const auto it = document.find(kDefaultKey);
      it != document.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
    library.stored_default_id = it->get<std::string>();
  }
  if (const auto it = document.find(kHiddenKey); it != document.end() && it->is_array()) {
    for (const auto& element : *it) {
      if (element.is_string() && is_builtin_template_id(element.get_ref<const std::string&>()))
        library.hidden_ids.insert(element.get<std::string>());
    }
  }
  if (const auto it = document.find(kOverridesKey); it != document.end() && it->is_object()) {
    for (const auto& [key, value] : it->items()) {
      // An override is kept only under a built-in id, and its identity fields are forced from the
      // key, whatever the entry stored.
      if (!is_builtin_template_id(key) || !value.is_object()) continue;
      auto item = read_entry(value);
      if (!item) continue;
      item->id = key;
      item->base_template_id = key;
      item->is_builtin = true;
      library.overrides.emplace(key, std::move(*item));
    }
  }
  if (const auto it = document.find(kItemsKey); it != document.end() && it->is_array()) {
    for (const auto& element : *it) {
      if (!element.is_object()) continue;
      auto item = read_entry(element);
      if (!item) continue;
      // A user template whose base is not a built-in falls back to the default base, so every base
      // id read here names a built-in. Duplicate user ids are kept as stored.
      if (!is_builtin_template_id(item->base_template_id))
        item->base_template_id = DEFAULT_PACKET_TEMPLATE_ID;
      item->is_builtin = false;
      library.items.push_back(std::move(*item));
    }
  }
  return library;
}

TemplateLibrary read_templates(const LibraryFiles& files) {
  return read_template_library(*files.document(kTemplatesFile));
}

// Built-ins come first in PACKET_TEMPLATE_OPTIONS order, then the user's templates in stored
// order; this order decides the fallback default.
std::vector<std::string> visible_ids(const std::set<std::string>& hidden_ids,
                                     const std::vector<PacketTemplateLibraryItem>& items) {
  std::vector<std::string> ids;
  for (const auto& builtin : PACKET_TEMPLATE_OPTIONS) {
    if (!hidden_ids.contains(std::string(builtin.id))) ids.emplace_back(builtin.id);
  }
  for (const auto& item : items) ids.push_back(item.id);
  return ids;
}

// The default rule: the candidate when visible, else the first visible template, else the
// standard layout.
std::string template_default_id(const std::string& candidate,
                                const std::set<std::string>& hidden_ids,
                                const std::vector<PacketTemplateLibraryItem>& items) {
  // Example: if the stored default is built-in A and A is hidden while B is visible and listed
  // first, the default becomes B. If every built-in is hidden and there are no user templates,
  // DEFAULT_PACKET_TEMPLATE_ID is returned even though it is hidden.
  const auto visible = visible_ids(hidden_ids, items);
  if (std::ranges::find(visible, candidate) != visible.end()) return candidate;
  if (!visible.empty()) return visible.front();
  return std::string(DEFAULT_PACKET_TEMPLATE_ID);
}

std::string resolved_default(const TemplateLibrary& library) {
  return template_default_id(library.stored_default_id, library.hidden_ids, library.items);
}

nlohmann::json items_json(const std::vector<PacketTemplateLibraryItem>& items) {
  nlohmann::json list = nlohmann::json::array();
  // Each item is copied, and is_builtin and is_default are cleared before storing, because reads
  // set is_builtin and work out the default again each time.
  for (PacketTemplateLibraryItem item : items) {
    item.is_builtin = false;
    item.is_default = false;
    list.push_back(schemas::to_json(item));
  }
  return list;
}

nlohmann::json overrides_json(const TemplateLibrary& library) {
  nlohmann::json overrides = nlohmann::json::object();
  // Iterates by value, so the library stays unchanged while each copy's identity fields are forced
  // to its key.
  for (auto [key, item] : library.overrides) {
    item.id = key;
    item.base_template_id = key;
    item.is_builtin = true;
    item.is_default = false;
    overrides[key] = schemas::to_json(item);
  }
  return overrides;
}

// Returns the stored overrides object as it stands, invalid entries included, so writers that do
// not edit overrides pass them through untouched. Only save_template_overrides rewrites overrides,
// and it does so from the validated map.
nlohmann::json stored_overrides(const nlohmann::json& document) {
  const auto it = document.find(kOverridesKey);
  return it != document.end() && it->is_object() ? *it : nlohmann::json::object();
}

// The default is resolved against the hidden set being written and the user's templates as
// they stood before the write; every read resolves it again.
void write_document(nlohmann::json& document, const std::string& default_id,
                    nlohmann::json overrides, const std::set<std::string>& hidden_ids,
                    nlohmann::json items) {
  // Replaces the whole document, so any key other than these four is dropped; the hidden set is
  // written as a sorted array.
  document = nlohmann::json{
      {kDefaultKey, default_id},
      {kOverridesKey, std::move(overrides)},
      {kHiddenKey, hidden_ids},
      {kItemsKey, std::move(items)},
  };
}

// The writer for a change of the user's templates or of the default.
void save_custom_templates(nlohmann::json& document, const TemplateLibrary& as_read,
                           const std::vector<PacketTemplateLibraryItem>& items,
                           const std::optional<std::string>& requested_default = std::nullopt) {
  // A requested default that is hidden or unknown resolves to the first visible template instead.
  const std::string default_id = template_default_id(
      requested_default.value_or(as_read.stored_default_id), as_read.hidden_ids, as_read.items);
  write_document(document, default_id, stored_overrides(document), as_read.hidden_ids,
                 items_json(items));
}

// The writer for an edit of a built-in template.
void save_template_overrides(nlohmann::json& document, const TemplateLibrary& library) {
  write_document(document, resolved_default(library), overrides_json(library), library.hidden_ids,
                 items_json(library.items));
}

// The writer for hiding or restoring a built-in template.
void save_hidden_templates(nlohmann::json& document, const TemplateLibrary& library,
                           const std::set<std::string>& hidden_ids) {
  // Resolved against the new hidden set, so hiding the current default moves the stored default to
  // the first visible template.
  const std::string default_id =
      template_default_id(library.stored_default_id, hidden_ids, library.items);
  write_document(document, default_id, stored_overrides(document), hidden_ids,
                 items_json(library.items));
}

ThemeCustomization fixed_customization(const FixedColors& colors) {
  ThemeCustomization customization;
  customization.primary_color = colors.primary;
  customization.secondary_color = colors.secondary;
  customization.accent_color = colors.accent;
  customization.background_color = colors.background;
  customization.card_color = colors.card;
  customization.text_color = colors.text;
  // Service area colours are not part of the fixed table, so they take the schema's defaults.
  customization.service_area_colors = schemas::default_service_area_colors();
  return customization;
}

PacketTemplateLibraryItem builtin_item(const LibraryFiles& files, const TemplateLibrary& library,
                                       const BuiltinPacketTemplate& builtin) {
  const std::string id(builtin.id);
  PacketTemplateLibraryItem item;
  // An override replaces every field of the built-in, colours included; only the identity fields
  // and flags below are set again.
  if (const auto it = library.overrides.find(id); it != library.overrides.end()) {
    item = it->second;
  } else {
    item.name = builtin.name;
    item.description = builtin.description;
    item.page_count_hint = BUILTIN_PAGE_COUNT_HINT;
    item.theme_id = builtin.theme_id;
    // Templates without fixed colours take their palette's, so an edit of it shows here.
    const FixedColors* colors = fixed_colors(builtin.id);
    item.customization = colors != nullptr ? fixed_customization(*colors)
                                           : _customization_from_tokens(files, builtin.theme_id);
  }
  // These are set after either branch, so a stored override cannot change identity or hidden
  // state; is_default is left to the callers.
  item.id = id;
  item.base_template_id = id;
  item.is_builtin = true;
  item.is_default = false;
  item.is_hidden = library.hidden_ids.contains(id);
  return item;
}

std::vector<PacketTemplateLibraryItem> visible_templates(const LibraryFiles& files,
                                                         const TemplateLibrary& library) {
  // Resolved once for the whole list. Hidden built-ins are left out, and is_default is recomputed
  // for every entry, user templates included.
  const std::string default_id = resolved_default(library);
  std::vector<PacketTemplateLibraryItem> list;
  for (const auto& builtin : PACKET_TEMPLATE_OPTIONS) {
    if (library.hidden_ids.contains(std::string(builtin.id))) continue;
    list.push_back(builtin_item(files, library, builtin));
  }
  list.insert(list.end(), library.items.begin(), library.items.end());
  for (auto& item : list) item.is_default = item.id == default_id;
  return list;
}

std::optional<PacketTemplateLibraryItem> find_template(const LibraryFiles& files,
                                                       const TemplateLibrary& library,
                                                       std::string_view template_id) {
  std::optional<PacketTemplateLibraryItem> found;
  // Built-in ids are looked up first, so a hidden built-in is still found, with is_hidden set, and
  // a user template stored under a built-in id is never reached.
  if (const BuiltinPacketTemplate* builtin = find_builtin(template_id)) {
    found = builtin_item(files, library, *builtin);
  } else {
    const auto own = std::ranges::find(library.items, template_id, &PacketTemplateLibraryItem::id);
    if (own == library.items.end()) return std::nullopt;
    found = *own;
  }
  found->is_default = found->id == resolved_default(library);
  return found;
}

void check_draft(const LibraryFiles& files, const PacketTemplateLibraryDraft& draft) {
  // Both the base and the theme are checked before any write; a draft's base must be a built-in
  // and cannot be a user template.
  if (!is_builtin_template_id(draft.base_template_id))
    throw services::ApiError(422, std::string(kUnknownBase));
  if (!_theme_exists(files, draft.theme_id))
    throw services::ApiError(422, std::string(kUnknownTheme));
}

// The error is built here but not thrown; callers throw it, some from inside modify_library
// callbacks.
services::ApiError not_found() {
  return services::ApiError(404, std::string(kNotFound));
}

}  // namespace

bool is_builtin_template_id(std::string_view template_id) {
  return find_builtin(template_id) != nullptr;
}

std::vector<PacketTemplateLibraryItem> list_template_library(const LibraryFiles& files) {
  return visible_templates(files, read_templates(files));
}

std::vector<PacketTemplateLibraryItem> list_hidden_template_library(const LibraryFiles& files) {
  const TemplateLibrary library = read_templates(files);
  std::vector<PacketTemplateLibraryItem> list;
  for (const auto& builtin : PACKET_TEMPLATE_OPTIONS) {
    // Only hidden built-ins can appear here, because deleting a user template removes it outright.
    if (library.hidden_ids.contains(std::string(builtin.id)))
      list.push_back(builtin_item(files, library, builtin));
  }
  return list;
}

std::vector<schemas::PacketTemplateOption> list_packet_templates(const LibraryFiles& files) {
  std::vector<schemas::PacketTemplateOption> options;
  // Each visible item is converted, in list order, to a PacketTemplateOption.
  for (const auto& item : list_template_library(files)) options.push_back(item);
  return options;
}

PacketTemplateLibraryItem create_template_library_item(const LibraryFiles& files,
                                                       const PacketTemplateLibraryDraft& draft) {
  // Validation runs before the id is made and before the file is touched.
  check_draft(files, draft);
  PacketTemplateLibraryItem item;
  item.id = database::new_prefixed_id(kCustomIdPrefix);
  item.name = trimmed_or(draft.name, kCustomName);
  item.description = trimmed_or(draft.description, kCustomDescription);
  item.page_count_hint = BUILTIN_PAGE_COUNT_HINT;
  item.base_template_id = draft.base_template_id;
  item.theme_id = draft.theme_id;
  item.customization = draft.customization;
  item.is_builtin = false;
  item.is_default = false;
  item.is_hidden = false;
  // The library is read again inside the callback, and the new item is appended last. The default
  // is resolved against the templates read before the append, so the new item never becomes the
  // default here.
  files.modify_library(kTemplatesFile, [&](nlohmann::json& document) {
    const TemplateLibrary library = read_template_library(document);
    auto items = library.items;
    items.push_back(item);
    save_custom_templates(document, library, items);
  });
  return item;
}

PacketTemplateLibraryItem update_template_library_item(const LibraryFiles& files,
                                                       const std::string& template_id,
                                                       const PacketTemplateLibraryDraft& draft) {
  check_draft(files, draft);
  // check_draft has already confirmed that the base is a built-in, so this lookup is not null.
  const BuiltinPacketTemplate& base = *find_builtin(draft.base_template_id);
  PacketTemplateLibraryItem item;
  // Editing a built-in stores a full override under its id; blank names and descriptions fall back
  // to those of the draft's base template.
  if (is_builtin_template_id(template_id)) {
    item.id = template_id;
    item.base_template_id = template_id;
    item.name = trimmed_or(draft.name, base.name);
    item.description = trimmed_or(draft.description, base.description);
    item.page_count_hint = BUILTIN_PAGE_COUNT_HINT;
    item.theme_id = draft.theme_id;
    item.customization = draft.customization;
    item.is_builtin = true;
    item.is_default = false;
    item.is_hidden = false;
    files.modify_library(kTemplatesFile, [&](nlohmann::json& document) {
      TemplateLibrary library = read_template_library(document);
      // insert_or_assign replaces any earlier override of the same id.
      library.overrides.insert_or_assign(template_id, item);
      save_template_overrides(document, library);
    });
    return item;
  }
  files.modify_library(kTemplatesFile, [&](nlohmann::json& document) {
    const TemplateLibrary library = read_template_library(document);
    auto items = library.items;
    const auto own = std::ranges::find(items, template_id, &PacketTemplateLibraryItem::id);
    // An unknown id throws from inside the callback.
    if (own == items.end()) throw not_found();
    own->name = trimmed_or(draft.name, kCustomName);
    own->description = trimmed_or(draft.description, kCustomDescription);
    own->page_count_hint = BUILTIN_PAGE_COUNT_HINT;
    own->base_template_id = draft.base_template_id;
    own->theme_id = draft.theme_id;
    own->customization = draft.customization;
    // The edited entry is copied out through the captured item, and that copy is what the call
    // returns.
    item = *own;
    save_custom_templates(document, library, items);
  });
  return item;
}

PacketTemplateLibraryItem duplicate_template_library_item(const LibraryFiles& files,
                                                          const std::string& template_id) {
  // Works for built-ins too, hidden ones included, because the lookup goes through find_template;
  // the copy keeps the source's base, theme and colours.
  auto copy = _template_library_item(files, template_id);
  if (!copy) throw not_found();
  copy->id = database::new_prefixed_id(kCustomIdPrefix);
  // E.g. "Brochure" becomes "Brochure Copy".
  copy->name += kCopySuffix;
  copy->is_builtin = false;
  copy->is_default = false;
  // The source was read before modify_library, and the append happens against the document read
  // inside the callback.
  files.modify_library(kTemplatesFile, [&](nlohmann::json& document) {
    const TemplateLibrary library = read_template_library(document);
    auto items = library.items;
    items.push_back(*copy);
    save_custom_templates(document, library, items);
  });
  return *copy;
}

std::vector<PacketTemplateLibraryItem> set_default_template(const LibraryFiles& files,
                                                            const std::string& template_id) {
  files.modify_library(kTemplatesFile, [&](nlohmann::json& document) {
    const TemplateLibrary library = read_template_library(document);
    const auto visible = visible_ids(library.hidden_ids, library.items);
    // Only visible templates may become the default; a hidden built-in gives 404, just like an
    // unknown id.
    if (std::ranges::find(visible, template_id) == visible.end()) throw not_found();
    save_custom_templates(document, library, library.items, template_id);
  });
  // The list is read anew after the write, so is_default reflects the stored change.
  return list_template_library(files);
}

std::vector<PacketTemplateLibraryItem> restore_template_library_item(
    const LibraryFiles& files, const std::string& template_id) {
  // User templates are never hidden, so only built-in ids can be restored.
  if (!is_builtin_template_id(template_id)) throw not_found();
  // The file is written only when the id is actually hidden; restoring a visible built-in just
  // returns the list.
  if (read_templates(files).hidden_ids.contains(template_id)) {
    files.modify_library(kTemplatesFile, [&](nlohmann::json& document) {
      const TemplateLibrary library = read_template_library(document);
      auto hidden_ids = library.hidden_ids;
      hidden_ids.erase(template_id);
      save_hidden_templates(document, library, hidden_ids);
    });
  }
  return list_template_library(files);
}

void delete_template_library_item(const LibraryFiles& files, const std::string& template_id) {
  files.modify_library(kTemplatesFile, [&](nlohmann::json& document) {
    const TemplateLibrary library = read_template_library(document);
    if (is_builtin_template_id(template_id)) {
      // Hiding keeps the override, so a restore brings back the edited template.
      auto hidden_ids = library.hidden_ids;
      hidden_ids.insert(template_id);
      save_hidden_templates(document, library, hidden_ids);
      return;
    }
    auto items = library.items;
    // erase_if returns the number of entries removed; zero means no user template had this id.
    if (std::erase_if(items, [&](const auto& item) { return item.id == template_id; }) == 0)
      throw not_found();
    // Deleting the stored default asks for DEFAULT_PACKET_TEMPLATE_ID in its place; every other
    // deletion keeps the stored default.
    const std::string requested = library.stored_default_id == template_id
                                      ? std::string(DEFAULT_PACKET_TEMPLATE_ID)
                                      : library.stored_default_id;
    save_custom_templates(document, library, items, requested);
  });
}

std::optional<PacketTemplateLibraryItem> _template_library_item(const LibraryFiles& files,
                                                                std::string_view template_id) {
  // Reads the templates file on every call.
  return find_template(files, read_templates(files), template_id);
}

std::string _packet_template_base_id(const LibraryFiles& files, std::string_view template_id) {
  const auto found = _template_library_item(files, template_id);
  // An unknown id is returned as given, so callers always get a string.
  return found ? found->base_template_id : std::string(template_id);
}

std::optional<ThemeCustomization> _customization_for_template(const LibraryFiles& files,
                                                              std::string_view template_id) {
  const TemplateLibrary library = read_templates(files);
  const auto found = find_template(files, library, template_id);
  if (!found) return std::nullopt;
  // Colours are imposed by user templates, by edited built-ins and by built-ins in the fixed
  // table. An unedited built-in without fixed colours gives nullopt here, even though builtin_item
  // filled its customization from its palette.
  const bool imposes_colors = !found->is_builtin || library.overrides.contains(found->id) ||
                              fixed_colors(found->id) != nullptr;
  if (!imposes_colors) return std::nullopt;
  return found->customization;
}

}  // namespace vellora::services
