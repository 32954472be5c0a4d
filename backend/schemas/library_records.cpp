/*
 * Builds the field tables of the library items and drafts, each once, into a function-local
 * static. A record derived from another one starts its chain with fields_of<Base>() and then adds
 * its own fields. BrandKitLibraryDraft registers its name first and then hands the builder to
 * brand_kit_fields from brand_kit_table.h. BrandKit's table in project_records.cpp calls the same
 * helper, so both keep one shared list of brand fields.
 */
#include "schemas/library_records.h"

#include "schemas/brand_kit_table.h"
#include "schemas/record_builder.h"

namespace vellora::schemas {

const RecordSpec& ThemeOption::spec() {
  using T = ThemeOption;
  // Only id, name and description are required. default_customization is typed as a map of JSON
  // values, not as ThemeCustomization, so ThemeCustomization's colour checks are not part of this
  // table.
  static const RecordSpec spec = RecordBuilder<T>("ThemeOption")
                                     .field("id", &T::id, required)
                                     .field("name", &T::name, required)
                                     .field("description", &T::description, required)
                                     .field("category", &T::category)
                                     .field("default_customization", &T::default_customization)
                                     .field("is_builtin", &T::is_builtin)
                                     .build();
  return spec;
}

const RecordSpec& ThemePaletteDraft::spec() {
  using T = ThemePaletteDraft;
  // Nothing is required here; the three texts are capped at 160, 400 and 120 characters.
  static const RecordSpec spec = RecordBuilder<T>("ThemePaletteDraft")
                                     .field("name", &T::name, max_length(160))
                                     .field("description", &T::description, max_length(400))
                                     .field("category", &T::category, max_length(120))
                                     .field("customization", &T::customization)
                                     .build();
  return spec;
}

const RecordSpec& PacketTemplateOption::spec() {
  using T = PacketTemplateOption;
  // All four fields are required.
  static const RecordSpec spec = RecordBuilder<T>("PacketTemplateOption")
                                     .field("id", &T::id, required)
                                     .field("name", &T::name, required)
                                     .field("description", &T::description, required)
                                     .field("page_count_hint", &T::page_count_hint, required)
                                     .build();
  return spec;
}

const RecordSpec& PacketTemplateLibraryItem::spec() {
  using T = PacketTemplateLibraryItem;
  // The four fields of PacketTemplateOption come first, then the item's own six. None of the six
  // is marked required; each relies on its member default.
  static const RecordSpec spec = RecordBuilder<T>("PacketTemplateLibraryItem")
                                     .fields_of<PacketTemplateOption>()
                                     .field("base_template_id", &T::base_template_id)
                                     .field("theme_id", &T::theme_id)
                                     .field("customization", &T::customization)
                                     .field("is_builtin", &T::is_builtin)
                                     .field("is_default", &T::is_default)
                                     .field("is_hidden", &T::is_hidden)
                                     .build();
  return spec;
}

const RecordSpec& PacketTemplateLibraryDraft::spec() {
  using T = PacketTemplateLibraryDraft;
  // The same shape as the palette draft, but description is capped at 300 characters, not 400. The
  // two id fields are capped at 80, the length used for ids across these tables.
  static const RecordSpec spec =
      RecordBuilder<T>("PacketTemplateLibraryDraft")
          .field("name", &T::name, max_length(160))
          .field("description", &T::description, max_length(300))
          .field("base_template_id", &T::base_template_id, max_length(80))
          .field("theme_id", &T::theme_id, max_length(80))
          .field("customization", &T::customization)
          .build();
  return spec;
}

const RecordSpec& TemplatePreviewRequest::spec() {
  // TemplatePreviewRequest adds no members, so its table is the draft's five fields under its own
  // record name.
  static const RecordSpec spec = RecordBuilder<TemplatePreviewRequest>("TemplatePreviewRequest")
                                     .fields_of<PacketTemplateLibraryDraft>()
                                     .build();
  return spec;
}

const RecordSpec& BrandKitLibraryItem::spec() {
  static const RecordSpec spec = RecordBuilder<BrandKitLibraryItem>("BrandKitLibraryItem")
                                     .fields_of<BrandKit>()
                                     .field("is_default", &BrandKitLibraryItem::is_default)
                                     .build();
  return spec;
}

const RecordSpec& BrandKitLibraryDraft::spec() {
  // Built in a lambda so that name can be registered on the builder before brand_kit_fields adds
  // the shared brand fields. This table has no id field, unlike BrandKit's.
  static const RecordSpec spec = [] {
    RecordBuilder<BrandKitLibraryDraft> table("BrandKitLibraryDraft");
    table.field("name", &BrandKitLibraryDraft::name, max_length(160));
    return brand_kit_fields(table).build();
  }();
  return spec;
}

const RecordSpec& BrandKitLogoUpload::spec() {
  using T = BrandKitLogoUpload;
  // The BrandLogoUpload fields come first. brand_kit_id is required and capped at 80 characters.
  // logo_kind is checked with one_of against LOGO_KINDS, "cover" or "watermark".
  static const RecordSpec spec =
      RecordBuilder<T>("BrandKitLogoUpload")
          .fields_of<BrandLogoUpload>()
          .field("brand_kit_id", &T::brand_kit_id, required, max_length(80))
          .field("logo_kind", &T::logo_kind, one_of(LOGO_KINDS))
          .build();
  return spec;
}

}  // namespace vellora::schemas
