// The built-in values that the web UI reads from its table of catalogue defaults (colours, the
// settings it holds until the stored ones arrive, the file-name tokens) against the backend's own:
// the page shows and sends these before it has the backend's answers, so they must be the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "generators/document/packet_icons.h"
#include "library_test_support.h"
#include "schemas/project_records.h"
#include "schemas/record.h"
#include "schemas/settings_records.h"
#include "service_rules/catalogue.h"
#include "services/export_filenames.h"
#include "services/palettes.h"

namespace vellora::services {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

// The table's objects in their written order, so that an order the page relies on is compared.
ordered_json read_catalogue_defaults() {
  return ordered_json::parse(
      testing::read_file(fs::path(VELLORA_CONTRACT_DIR) / "catalogueDefaults.json"));
}

// A customization's six colours, without its service-area map.
json base_colors(const schemas::ThemeCustomization& customization) {
  json colors = schemas::to_json(customization);
  colors.erase("service_area_colors");
  return colors;
}

TEST(CatalogueAgreement, ServiceAreaColoursAreTheBackendsInItsOrder) {
  const ordered_json table = read_catalogue_defaults();
  ordered_json colors = ordered_json::object();
  for (const auto& [area, color] : schemas::DEFAULT_SERVICE_AREA_COLORS)
    colors[std::string(area)] = color;
  EXPECT_EQ(table.at("serviceAreaColors"), colors);
  EXPECT_EQ(json(table.at("serviceAreaColors")),
            schemas::to_json(schemas::ThemeCustomization{}).at("service_area_colors"));
  // A name that no colour key matches takes the icons' last fallback.
  EXPECT_EQ(table.at("fallbackServiceAreaColor").get<std::string>(),
            generators::_service_area_icon_color("Adaptive PE", std::nullopt));
  EXPECT_EQ(table.at("minimalServiceAreaColor").get<std::string>(), MINIMAL_SERVICE_AREA_COLOR);
}

class CatalogueAgreementPalettes : public testing::LibraryTest {};

TEST_F(CatalogueAgreementPalettes, PaletteColoursAreTheBackendsDefaults) {
  const ordered_json table = read_catalogue_defaults();
  EXPECT_EQ(json(table.at("customization")), base_colors(schemas::ThemeCustomization{}));
  EXPECT_EQ(json(table.at("districtColorsCustomization")),
            base_colors(_customization_from_tokens(files, "district_colors")));
}

TEST(CatalogueAgreement, PageSettingsAreTheBackendsDefaultsWithoutPresetsAndLaterTemplates) {
  const ordered_json table = read_catalogue_defaults();
  // Read as the record itself: a key the record lacks or a value it refuses fails here.
  const auto page = schemas::parse<schemas::AppSettings>(json(table.at("appSettings")));
  schemas::AppSettings expected = _app_settings_default();
  ASSERT_FALSE(expected.data_sheet_templates.empty());
  expected.service_area_presets.clear();
  expected.data_sheet_templates.resize(1);
  EXPECT_EQ(schemas::to_json(page), schemas::to_json(expected));
}

TEST(CatalogueAgreement, EveryFileNameTokenOfThePageIsFilledIn) {
  const ordered_json table = read_catalogue_defaults();
  schemas::ProjectDetail detail;
  detail.school_year = "2026-2027";
  schemas::StudentResponse student;
  student.name = "Ana López";
  student.initials = "AL";
  student.case_manager = "Owen Brennick";
  detail.student = student;
  ASSERT_FALSE(table.at("filenameTokens").empty());
  for (const ordered_json& token : table.at("filenameTokens")) {
    const std::string text = token.at("text").get<std::string>();
    // A token the backend does not know stays as text, its brackets made safe.
    const std::string name = text.substr(1, text.size() - 2);
    EXPECT_EQ(_render_export_filename("x " + text + " x", detail, "Substitute").find(name),
              std::string::npos)
        << text;
  }
}

}  // namespace
}  // namespace vellora::services
