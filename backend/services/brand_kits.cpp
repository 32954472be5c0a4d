#include "services/brand_kits.h"

#include "text/utf8.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/environment.h"
#include "database/ids.h"
#include "services/api_error.h"
#include "services/library_files.h"
#include "services/logo_files.h"

namespace vellora::services {
namespace {

using schemas::BrandKitLibraryDraft;
using schemas::BrandKitLibraryItem;

constexpr int kNotFound = 404;
constexpr const char* kKitNotFound = "Brand Kit not found.";
constexpr const char* kDefaultIdKey = "default_brand_kit_id";
constexpr const char* kItemsKey = "items";

constexpr std::string_view kIdPrefix = "brand_";
constexpr std::string_view kDefaultName = "Brand Kit";
constexpr std::string_view kCopySuffix = " Copy";
constexpr std::size_t kMaxKitNameLength = 160;
constexpr std::string_view kNewHeadingFont = "Poppins";
constexpr std::string_view kNewBodyFont = "Open Sans";
constexpr std::string_view kWatermarkKind = "watermark";

// The library as one read of its file sees it.
struct KitLibrary {
  std::vector<BrandKitLibraryItem> items;
  std::string default_id;

  BrandKitLibraryItem* find(const std::string& id) {
    auto kit = std::find_if(items.begin(), items.end(),
                            [&](const BrandKitLibraryItem& item) { return item.id == id; });
    return kit == items.end() ? nullptr : &*kit;
  }
  BrandKitLibraryItem& require(const std::string& id) {
    BrandKitLibraryItem* kit = find(id);
    if (kit == nullptr) throw services::ApiError(kNotFound, kKitNotFound);
    return *kit;
  }
  // The kit as answered: flagged when it is the default.
  BrandKitLibraryItem answer(BrandKitLibraryItem kit) const {
    kit.is_default = !default_id.empty() && kit.id == default_id;
    return kit;
  }
  std::vector<BrandKitLibraryItem> answer_all() const {
    std::vector<BrandKitLibraryItem> all;
    all.reserve(items.size());
    for (const auto& kit : items) all.push_back(answer(kit));
    return all;
  }
};

// The stored default taken as text: a text as it stands, "" when absent or null.
std::string stored_default_id(const nlohmann::json& document) {
  const auto value = document.find(kDefaultIdKey);
  if (value == document.end() || value->is_null()) return {};
  return value->is_string() ? value->get<std::string>() : value->dump();
}

KitLibrary read_kits(const nlohmann::json& document) {
  KitLibrary kits{.items = {}, .default_id = stored_default_id(document)};
  const auto items = document.find(kItemsKey);
  if (items == document.end() || !items->is_array()) return kits;
  for (const auto& element : *items) {
    if (!element.is_object()) continue;
    if (auto kit = schemas::try_parse<BrandKitLibraryItem>(element)) {
      kits.items.push_back(kits.answer(std::move(*kit)));
    }
  }
  return kits;
}

// The whole document: the default and the kits, each stored without its default flag.
nlohmann::json library_document(const KitLibrary& kits) {
  nlohmann::json items = nlohmann::json::array();
  for (BrandKitLibraryItem kit : kits.items) {
    kit.is_default = false;
    items.push_back(schemas::to_json(kit));
  }
  return nlohmann::json{{kDefaultIdKey, kits.default_id}, {kItemsKey, std::move(items)}};
}

std::string kit_name(const std::string& draft_name) {
  std::string name = trim_white_space(draft_name);
  return name.empty() ? std::string(kDefaultName) : name;
}

const std::string& first_given(const std::string& first, const std::string& second) {
  return first.empty() ? second : first;
}

// The three font fields of a kit from a draft; the fallbacks apply where the draft names
// neither the font itself nor default fonts.
void apply_fonts(schemas::BrandKitFields& kit, const BrandKitLibraryDraft& draft,
                 const std::string& heading_fallback, const std::string& body_fallback) {
  kit.default_fonts =
      first_given(draft.default_fonts, first_given(draft.body_font, draft.heading_font));
  kit.heading_font =
      first_given(draft.heading_font, first_given(draft.default_fonts, heading_fallback));
  kit.body_font = first_given(draft.body_font, first_given(draft.default_fonts, body_fallback));
}

// Runs `change` on a fresh read of the library and rewrites the file with its result, all
// while no other change of the file runs; a refusal thrown by `change` writes nothing.
template <class Change>
auto change_kits(const LibraryFiles& library, Change&& change) {
  using Result = std::invoke_result_t<Change, KitLibrary&>;
  if constexpr (std::is_void_v<Result>) {
    library.modify_library(kBrandKitsFile, [&](nlohmann::json& document) {
      KitLibrary kits = read_kits(document);
      change(kits);
      document = library_document(kits);
    });
  } else {
    std::optional<Result> result;
    change_kits(library, [&](KitLibrary& kits) { result.emplace(change(kits)); });
    return std::move(*result);
  }
}

}  // namespace

BrandKits::BrandKits(const LibraryFiles& library, AppPaths paths)
    : library_(library), paths_(std::move(paths)) {}

std::vector<BrandKitLibraryItem> BrandKits::list_brand_kits() const {
  return read_kits(*library_.document(kBrandKitsFile)).items;
}

BrandKitLibraryItem BrandKits::create_brand_kit(const BrandKitLibraryDraft& draft) const {
  BrandKitLibraryItem kit;
  static_cast<schemas::BrandKitFields&>(kit) = draft;
  kit.id = database::new_prefixed_id(kIdPrefix);
  kit.name = kit_name(draft.name);
  apply_fonts(kit, draft, std::string(kNewHeadingFont), std::string(kNewBodyFont));
  kit.is_default = false;
  return change_kits(library_, [&](KitLibrary& kits) {
    kits.items.push_back(kit);
    return kits.answer(kit);
  });
}

BrandKitLibraryItem BrandKits::update_brand_kit(const std::string& brand_kit_id,
                                                const BrandKitLibraryDraft& draft) const {
  return change_kits(library_, [&](KitLibrary& kits) {
    BrandKitLibraryItem& kit = kits.require(brand_kit_id);
    const BrandKitLibraryItem current = kit;
    static_cast<schemas::BrandKitFields&>(kit) = draft;
    kit.name = kit_name(draft.name);
    // Editing never clears a logo.
    kit.logo_relative_path = first_given(draft.logo_relative_path, current.logo_relative_path);
    kit.logo_filename = first_given(draft.logo_filename, current.logo_filename);
    kit.watermark_logo_relative_path =
        first_given(draft.watermark_logo_relative_path, current.watermark_logo_relative_path);
    kit.watermark_logo_filename =
        first_given(draft.watermark_logo_filename, current.watermark_logo_filename);
    apply_fonts(kit, draft, current.heading_font, current.body_font);
    return kits.answer(kit);
  });
}

BrandKitLibraryItem BrandKits::duplicate_brand_kit(const std::string& brand_kit_id) const {
  return change_kits(library_, [&](KitLibrary& kits) {
    // The copy keeps the source's logo paths until a logo is uploaded for it.
    BrandKitLibraryItem copy = kits.require(brand_kit_id);
    copy.id = database::new_prefixed_id(kIdPrefix);
    // The copy's name must still fit the name limit, or the answer could not be built.
    copy.name = text::truncate_code_points(copy.name, kMaxKitNameLength - kCopySuffix.size()) +
                std::string(kCopySuffix);
    copy.is_default = false;
    kits.items.push_back(copy);
    return copy;
  });
}

std::vector<BrandKitLibraryItem> BrandKits::set_default_brand_kit(
    const std::string& brand_kit_id) const {
  return change_kits(library_, [&](KitLibrary& kits) {
    kits.require(brand_kit_id);
    kits.default_id = brand_kit_id;
    return kits.answer_all();
  });
}

void BrandKits::delete_brand_kit(const std::string& brand_kit_id) const {
  change_kits(library_, [&](KitLibrary& kits) {
    kits.require(brand_kit_id);
    std::erase_if(kits.items,
                  [&](const BrandKitLibraryItem& kit) { return kit.id == brand_kit_id; });
    if (kits.default_id == brand_kit_id) kits.default_id.clear();
  });
}

BrandKitLibraryItem BrandKits::upload_brand_kit_logo(
    const schemas::BrandKitLogoUpload& upload) const {
  const LogoImage image = read_logo_upload(upload);
  const bool watermark = upload.logo_kind == kWatermarkKind;
  return change_kits(library_, [&](KitLibrary& kits) {
    BrandKitLibraryItem& kit = kits.require(upload.brand_kit_id);
    const std::optional<std::string> path =
        save_logo_file(paths_, {kit.id}, watermark ? kWatermarkLogoName : kCoverLogoName, image);
    // An id that cannot name a folder (a hand-edited file) is no kit that can take a logo.
    if (!path) throw services::ApiError(kNotFound, kKitNotFound);
    if (watermark) {
      kit.watermark_logo_relative_path = *path;
      kit.watermark_logo_filename = upload.filename;
      kit.watermark_enabled = true;
    } else {
      kit.logo_relative_path = *path;
      kit.logo_filename = upload.filename;
    }
    return kits.answer(kit);
  });
}

}  // namespace vellora::services
