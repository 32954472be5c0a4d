#pragma once
// The packet template library: nine built-in templates, one per base layout, the user's edits
// of them, which of them are hidden, the user's own templates and the default template, all
// kept in "templates.json". The lookups tell exports and projects which base layout and which
// colours a template id stands for.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schemas/library_records.h"

namespace vellora::services {

class LibraryFiles;

struct BuiltinPacketTemplate {
  std::string_view id;  // also its base layout
  std::string_view name;
  std::string_view description;
  std::string_view theme_id;
};

// The built-in templates, in list order.
inline constexpr std::array<BuiltinPacketTemplate, 9> PACKET_TEMPLATE_OPTIONS{{
    {"modern_professional", "Modern Professional", "Clean layout with geometric accents.",
     "teacher_friendly"},
    {"district_branding", "District Branding", "Logo-forward layout for district packets.",
     "district_colors"},
    {"alpine_photo", "Alpine Photo", "Dark cover with mountain-inspired shapes.", "alpine_photo"},
    {"field_notes", "Field Notes", "Notebook style with warm paper colors.", "field_notes"},
    {"editorial_ledger", "Editorial Ledger", "Editorial layout with ruled sections.",
     "editorial_ledger"},
    {"modular_blocks", "Modular Blocks", "Block-based layout with strong contrast.",
     "modular_blocks"},
    {"mid_century_classroom", "Mid-Century Classroom", "Retro classroom layout with warm shapes.",
     "mid_century_classroom"},
    {"typographic_poster", "Typographic", "Type-focused cover with bold spacing.",
     "typographic_poster"},
    {"signal_atlas", "Signal", "Dark technical cover with clean interior pages.", "signal_atlas"},
}};

inline constexpr std::string_view DEFAULT_PACKET_TEMPLATE_ID = "modern_professional";
inline constexpr std::string_view BUILTIN_PAGE_COUNT_HINT = "Standard";

bool is_builtin_template_id(std::string_view template_id);

// The visible templates: built-in ones not hidden, in table order, then the user's in stored
// order; `is_default` marks the resolved default.
std::vector<schemas::PacketTemplateLibraryItem> list_template_library(const LibraryFiles& files);
// The hidden built-in templates, in table order.
std::vector<schemas::PacketTemplateLibraryItem> list_hidden_template_library(
    const LibraryFiles& files);
// The visible templates in their short form.
std::vector<schemas::PacketTemplateOption> list_packet_templates(const LibraryFiles& files);

// These throw services::ApiError: 422 for an unknown base layout or palette, 404 for an unknown
// template, with the sentences that the routes answer.
schemas::PacketTemplateLibraryItem create_template_library_item(
    const LibraryFiles& files, const schemas::PacketTemplateLibraryDraft& draft);
schemas::PacketTemplateLibraryItem update_template_library_item(
    const LibraryFiles& files, const std::string& template_id,
    const schemas::PacketTemplateLibraryDraft& draft);
schemas::PacketTemplateLibraryItem duplicate_template_library_item(const LibraryFiles& files,
                                                                   const std::string& template_id);
// Answers the visible templates.
std::vector<schemas::PacketTemplateLibraryItem> set_default_template(
    const LibraryFiles& files, const std::string& template_id);
std::vector<schemas::PacketTemplateLibraryItem> restore_template_library_item(
    const LibraryFiles& files, const std::string& template_id);
// A built-in template is hidden (again, when it already is); a user's template is removed.
void delete_template_library_item(const LibraryFiles& files, const std::string& template_id);

// The template with this id among all built-in templates, hidden ones included, then the
// user's; `is_default` set by the resolved default.
std::optional<schemas::PacketTemplateLibraryItem> _template_library_item(
    const LibraryFiles& files, std::string_view template_id);
// The found template's base layout, or the id itself when no template has it.
std::string _packet_template_base_id(const LibraryFiles& files, std::string_view template_id);
// The colours that a template imposes on a packet: a user's template, an edited built-in one
// or one of the seven built-in templates with fixed colours; none otherwise.
std::optional<schemas::ThemeCustomization> _customization_for_template(
    const LibraryFiles& files, std::string_view template_id);

}  // namespace vellora::services
