/*
 * Holds the built-in palettes as compile-time tables: one table gives each palette's display name,
 * category and description, and a separate table gives colour token sets keyed by palette id. The
 * two tables are matched only by id, so the token table can carry sets for ids outside the palette
 * list. theme_tokens looks up a set by id and falls back to the teacher_friendly set, so every
 * lookup answers some set.
 */
#pragma once
// The built-in colour palettes and their colour token sets: fixed data that the palette library
// (services/palettes.h) lists and edits and the packet generators draw with, kept below both.
#include <array>
#include <string_view>

namespace vellora::services {

// All four texts view static literals, so an entry stays valid for the whole run and the array can
// be constexpr.
struct BuiltinTheme {
  std::string_view id;
  std::string_view name;
  std::string_view category;
  std::string_view description;
};

// The built-in palettes, in list order.
inline constexpr std::array<BuiltinTheme, 10> THEME_OPTIONS{{
    {"teacher_friendly", "Teacher Friendly", "Professional",
     "Polished blue, teal, green, purple, and orange packet theme."},
    {"minimal", "Minimal", "Minimal",
     "High-readability theme with very light color for photocopy-friendly packets."},
    {"district_colors", "District Colors", "District",
     "Custom district branding palette with editable primary, secondary, and accent colors."},
    {"field_notes", "Field Notes", "Template",
     "Forest green, warm copper, and paper-inspired neutrals."},
    {"editorial_ledger", "Editorial Ledger", "Template",
     "Ink blue, editorial brown, and restrained antique gold."},
    {"modular_blocks", "Modular Blocks", "Template",
     "Deep navy, geometric teal, and energetic orange."},
    {"alpine_photo", "Alpine Photo", "Template", "Alpine navy, dusk blue, and glacial cyan."},
    {"mid_century_classroom", "Mid-Century Classroom", "Template",
     "Teal, ochre, brick, and warm classroom-paper neutrals."},
    {"typographic_poster", "Typographic", "Template",
     "Poster-style navy type, clay accent, and refined editorial neutrals."},
    {"signal_atlas", "Signal", "Template",
     "Dramatic signal navy, technical teal, and high-contrast orange."},
}};

// The list's plain palette, whose id appears in both THEME_OPTIONS and THEME_TOKENS.
inline constexpr std::string_view MINIMAL_THEME_ID = "minimal";
// theme_tokens calls itself with this id, so it must stay an id of THEME_TOKENS or an unknown id
// would recurse without end.
inline constexpr std::string_view FALLBACK_THEME_ID = "teacher_friendly";

// One colour token set; an empty text is a token that the set lacks, for which each reader
// applies its own fallback.
struct ThemeTokens {
  // Each field is a hex colour such as "#0f2d55" or empty. The table fills the fields by position,
  // so a new field must go at the end or every set's colours shift.
  std::string_view primary;
  std::string_view accent;
  std::string_view blue;
  std::string_view teal;
  std::string_view green;
  // green_soft and purple_soft are empty in all seven Template palettes and in studio.
  std::string_view green_soft;
  std::string_view purple;
  std::string_view purple_soft;
  std::string_view orange;
  std::string_view orange_soft;
  std::string_view soft;
  // card is empty in ten of the seventeen sets, teacher_friendly among them, so even the fallback
  // set lacks it.
  std::string_view card;
  std::string_view border;
  std::string_view text;
};

// Lookup takes the first match, so an id listed twice in THEME_TOKENS would only ever answer its
// first set.
struct ThemeTokenSet {
  std::string_view id;
  ThemeTokens tokens;
};

// The token sets by palette id: the ten built-in palettes first, then seven sets whose ids no
// built-in palette has.
inline constexpr std::array<ThemeTokenSet, 17> THEME_TOKENS{{
    {"teacher_friendly",
     {"#0f2d55", "#27b8b2", "#1f6fb8", "#27b8b2", "#73b85a", "#f1faed", "#7d66b7", "#f5f1fb",
      "#ef7900", "#fff4e7", "#f3f7fc", "", "#bdd3ec", "#12213a"}},
    {"minimal",
     {"#111827", "#4b5563", "#1f2937", "#374151", "#374151", "#f9fafb", "#374151", "#f9fafb",
      "#111827", "#f8fafc", "#ffffff", "", "#d1d5db", "#111827"}},
    {"district_colors",
     {"#0d2848", "#154f85", "#1d6fb8", "#154f85", "#1d6fb8", "#eef4fb", "#154f85", "#eef4fb",
      "#d89a2b", "#fff7e6", "#ffffff", "", "#c9d6e4", "#14233c"}},
    {"field_notes",
     {"#274c3b", "#b86b3c", "#3f6f61", "#4f8070", "#6f8f58", "", "#6f5a7f", "", "#d7b56d", "",
      "#f4f0e6", "#fffdf8", "#d8c9a8", "#24322b"}},
    {"editorial_ledger",
     {"#26364a", "#8a5a44", "#3f5f7d", "#557a78", "#66785c", "", "#6f607b", "", "#c3a354", "",
      "#f2efe9", "#fffdf9", "#d4cec4", "#25282d"}},
    {"modular_blocks",
     {"#17345f", "#00a6a6", "#2563eb", "#00a6a6", "#22a06b", "", "#7654a6", "", "#e56b2f", "",
      "#eef2f5", "#ffffff", "#b9c5d1", "#17212b"}},
    {"alpine_photo",
     {"#17345f", "#3d759d", "#2d6f9f", "#2bb5c4", "#4f8f73", "", "#665f91", "", "#2bb5c4", "",
      "#eaf1f6", "#ffffff", "#b8d8ee", "#14233c"}},
    {"mid_century_classroom",
     {"#235c64", "#b6583f", "#235c64", "#235c64", "#6f8f58", "", "#6f5a7f", "", "#e3b23c",
      "#fbf0d0", "#f3ead7", "#fffdf7", "#262626", "#262626"}},
    {"typographic_poster",
     {"#14233c", "#5b7f78", "#14233c", "#5b7f78", "#5f7f70", "", "#5d5a78", "", "#d5633c", "",
      "#f3f0e8", "#ffffff", "#14233c", "#1e2430"}},
    {"signal_atlas",
     {"#102a43", "#00a6a6", "#102a43", "#00a6a6", "#2f8f7a", "", "#52627a", "", "#ff8a3d", "",
      "#eef3f5", "#ffffff", "#b8c7d0", "#17212b"}},
    {"studio",
     {"#17345f", "#c05f1a", "", "", "#5ca04a", "", "#7a60b4", "", "#e46f00", "", "#eef3f8", "",
      "#cbd5e1", ""}},
    {"elementary",
     {"#24577a", "#35b7a9", "#3182ce", "#35b7a9", "#74b84a", "#f1faed", "#8a6fd1", "#f5f1fb",
      "#f08a24", "#fff5e8", "#f7fbff", "", "#bad8f3", "#123247"}},
    {"modern",
     {"#12385f", "#18aeb5", "#2563eb", "#18aeb5", "#31a36b", "#ecfdf5", "#7c3aed", "#f5f3ff",
      "#f97316", "#fff7ed", "#f5f9fc", "", "#bfdbfe", "#102033"}},
    {"professional",
     {"#1f3f5b", "#64748b", "#2f6690", "#4f8a8b", "#47785f", "#eef7f2", "#625d8f", "#f3f2f8",
      "#b7652b", "#fbf1e8", "#f6f7f9", "", "#cbd5e1", "#17212b"}},
    {"rounded",
     {"#284b63", "#3cbbb1", "#3b82c4", "#3cbbb1", "#7bbf54", "#f3faee", "#9370db", "#f7f2ff",
      "#ff8a3d", "#fff3ea", "#f8fbfd", "", "#c7ddea", "#1b2c36"}},
    {"classic",
     {"#17345f", "#b7791f", "#1e4f86", "#2f6f73", "#557a46", "#f2f6ef", "#63507f", "#f3f0f7",
      "#b7791f", "#fbf4e7", "#f8f6f0", "", "#d8c9a8", "#17253d"}},
    {"flat",
     {"#22313f", "#00a6a6", "#2563eb", "#00a6a6", "#16a34a", "#f1f5f9", "#9333ea", "#f1f5f9",
      "#ea580c", "#f1f5f9", "#f1f5f9", "", "#94a3b8", "#0f172a"}},
}};

// The token set of the id, or the `teacher_friendly` set when the table has none.
constexpr const ThemeTokens& theme_tokens(std::string_view theme_id) {
  // Linear scan in table order. For an unknown id such as "sunset" nothing matches and the call
  // repeats with teacher_friendly, the first set, so the recursion ends after one step. Being
  // constexpr, the lookup can run at compile time with a literal id.
  for (const ThemeTokenSet& set : THEME_TOKENS) {
    if (set.id == theme_id) return set.tokens;
  }
  return theme_tokens(FALLBACK_THEME_ID);
}

}  // namespace vellora::services
