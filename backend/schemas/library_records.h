#pragma once
// The items of the user's library (palettes, packet templates, brand kits) and the bodies that
// create, change and preview them; also the layouts of the library files.
#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "schemas/project_records.h"
#include "schemas/record.h"

namespace vellora::schemas {

inline constexpr std::array<std::string_view, 2> LOGO_KINDS{"cover", "watermark"};

// ---- Palettes

struct ThemeOption {
  std::string id;           // required
  std::string name;         // required
  std::string description;  // required
  std::string category = "Built-in";
  // The palette's colours, read as a ThemeCustomization where they are applied. The map's
  // storage takes the forward-declared value type; code that builds or copies a palette includes
  // the full JSON header.
  TextMap<nlohmann::json> default_customization;
  bool is_builtin = true;

  static const RecordSpec& spec();
  bool operator==(const ThemeOption&) const = default;
};

struct ThemePaletteDraft {
  std::string name;
  std::string description;
  std::string category = "Custom";
  ThemeCustomization customization;

  static const RecordSpec& spec();
  bool operator==(const ThemePaletteDraft&) const = default;
};

// ---- Packet templates

// A built-in packet layout.
struct PacketTemplateOption {
  std::string id;               // required
  std::string name;             // required
  std::string description;      // required
  std::string page_count_hint;  // required

  static const RecordSpec& spec();
  bool operator==(const PacketTemplateOption&) const = default;
};

struct PacketTemplateLibraryItem : PacketTemplateOption {
  std::string base_template_id = "modern_professional";
  std::string theme_id = "teacher_friendly";
  ThemeCustomization customization;
  bool is_builtin = false;
  bool is_default = false;
  bool is_hidden = false;

  static const RecordSpec& spec();
  bool operator==(const PacketTemplateLibraryItem&) const = default;
};

struct PacketTemplateLibraryDraft {
  std::string name;
  std::string description;
  std::string base_template_id = "modern_professional";
  std::string theme_id = "teacher_friendly";
  ThemeCustomization customization;

  static const RecordSpec& spec();
  bool operator==(const PacketTemplateLibraryDraft&) const = default;
};

// The fields of PacketTemplateLibraryDraft.
struct TemplatePreviewRequest : PacketTemplateLibraryDraft {
  static const RecordSpec& spec();
  bool operator==(const TemplatePreviewRequest&) const = default;
};

// ---- Brand kits

// The fields of BrandKit, then `is_default`.
struct BrandKitLibraryItem : BrandKit {
  bool is_default = false;

  static const RecordSpec& spec();
  bool operator==(const BrandKitLibraryItem&) const = default;
};

// The fields of BrandKit without `id`; `name` defaults to "Brand Kit".
struct BrandKitLibraryDraft : BrandKitFields {
  std::string name = "Brand Kit";

  static const RecordSpec& spec();
  bool operator==(const BrandKitLibraryDraft&) const = default;
};

// The fields of BrandLogoUpload, then the kit and which of its logos.
struct BrandKitLogoUpload : BrandLogoUpload {
  std::string brand_kit_id;  // required
  std::string logo_kind = "cover";

  static const RecordSpec& spec();
  bool operator==(const BrandKitLogoUpload&) const = default;
};

}  // namespace vellora::schemas
