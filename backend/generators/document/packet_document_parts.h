#pragma once
// The building blocks of the packet document: the page map and its order, the data-collection
// walk, tables, the contacts card and the optional pages. The builder composes them; tests check
// them one at a time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "schemas/project_records.h"
#include "schemas/settings_records.h"

namespace vellora::generators {

// Page key and HTML fragment, in the order the pages were produced.
using RenderedPages = std::vector<std::pair<std::string, std::string>>;

// The fragments of the enabled pages in plan order; the plan page "data_collection" stands for
// every fragment whose key begins with "data_collection_".
std::vector<std::string> _ordered_packet_pages(const RenderedPages& rendered,
                                               const schemas::PacketVersionConfig& plan);
bool _packet_page_enabled(const schemas::PacketVersionConfig& plan, std::string_view page_id);

struct DataCollectionItem {
  const schemas::DataSheetResponse* sheet;
  const schemas::GoalResponse* goal;
  std::int64_t instance;  // from 1
};
// Sheets in order (observation forms skipped), their linked goals in order, then the instances.
std::vector<DataCollectionItem> _data_collection_items(const schemas::ProjectDetail& detail);

// The name of the first service area with this id, else "Unassigned".
std::string _service_area_name(const schemas::ProjectDetail& detail,
                               const std::optional<std::string>& service_area_id);
std::string _brand_body_font(const schemas::BrandKit& brand_kit);
std::string _brand_heading_font(const schemas::BrandKit& brand_kit);

// Given rows, then `blank_rows` rows of empty cells. The column group is written only for a
// width list with one entry per header and some entry above 0.
std::string _table(const std::vector<std::string>& headers,
                   const std::vector<std::vector<std::string>>& rows, int blank_rows = 0,
                   const std::optional<std::vector<std::optional<std::int64_t>>>& widths = {});
// Two items per row, each with a check box.
std::string _checklist_table(const std::vector<std::string>& items);
std::string _team_contacts_html(const schemas::StudentResponse& student,
                                const std::vector<schemas::RelatedServiceProviderDraft>& providers);

// The project's student; a blank one when the project has none.
const schemas::StudentResponse& student_or_blank(const schemas::ProjectDetail& detail);

// A span.badge.page-icon-badge (with the colour class between them when given) holding the
// page icon of the key.
std::string _badge_html(std::string_view page_icon_key, std::string_view color_class = "");
// A div.page-header (with the colour class) holding the badge and the h2 of `title_html`.
std::string _page_header_html(std::string_view page_icon_key, std::string_view title_html,
                              std::string_view color_class = "");
// The student's name and IEP end date, shown under the accommodations headers.
std::string _accommodations_student_details_html(const schemas::StudentResponse& student);

bool _has_accommodations(const std::vector<schemas::AccommodationDraft>& accommodations);
// The whole accommodations page (call only when _has_accommodations).
std::string _accommodations_html(const schemas::ProjectDetail& detail,
                                 const schemas::AppSettings& settings,
                                 std::string_view signal_page_mark);
// What repeats at the top of every sheet of the accommodations page.
std::string _accommodations_repeating_header_html(const schemas::StudentResponse& student,
                                                  std::string_view signal_page_mark);
// Empty when the setting is off.
std::string _accommodations_teacher_note_html(const schemas::AppSettings& settings);
// Empty when switched off or blank.
std::string _parent_strengths_html(const schemas::ProjectDetail& detail);
// "compact" or "standard", by the page's estimated length in characters.
std::string _accommodations_layout_class(const schemas::ProjectDetail& detail,
                                         const schemas::AppSettings& settings);
// The signature page, or empty when the setting is off or there is no accommodations page.
std::string _accommodations_signature_page_html(const schemas::ProjectDetail& detail,
                                                const schemas::AppSettings& settings,
                                                std::string_view signal_page_mark);
std::string _behavior_plan_html(const std::vector<schemas::BehaviorPlanSectionDraft>& sections,
                                std::string_view behavior_plan);
std::string _custom_packet_page_html(const schemas::PacketPageDraft& page,
                                     std::string_view signal_page_mark);

// The document text with the terminology preference's titles and acronym in place of the
// program's own ("sped", and any preference it does not know, changes nothing).
std::string _apply_terminology(std::string document, const std::optional<std::string>& preference);

}  // namespace vellora::generators
