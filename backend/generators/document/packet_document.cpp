/*
 * Builds the whole HTML service packet for one student project. `_build_packet_html` first fills a
 * `PacketContext` once: student, initials, distinct service names, service areas grouped by name,
 * the two-digit year mark, and the watermark and logo pictures read from the base folder. Every
 * page function then reads only that context. `rendered_pages` returns each page as an (id,
 * fragment) pair in a default order, and `_ordered_packet_pages` arranges them by the packet
 * configuration. The result is wrapped in one document with the generated styles, and terminology
 * is applied last over the finished string.
 */
#include "generators/document/packet_document.h"

#include <algorithm>
#include <set>

#include "common/environment.h"
#include "generators/document/hyphenation.h"
#include "generators/document/logo_picture.h"
#include "generators/document/packet_document_parts.h"
#include "generators/document/packet_icons.h"
#include "generators/document/packet_styles.h"
#include "generators/document/rich_text.h"
#include "service_rules/catalogue.h"
#include "service_rules/naming_rules.h"
#include "service_rules/project_validation.h"
#include "text/html_escape.h"
#include "text/unicode_case.h"
#include "text/utf8.h"

namespace vellora::generators {
namespace {

using services::is_blank;
using text::html_escape;

// The cover shows at most this many chips, taken from the front of `service_names`. With 10
// distinct names, only the first 8 in character-code order appear, and the chip box gets the class
// "service-count-8".
constexpr std::size_t kCoverServiceLimit = 8;
// A data-collection table has one blank row fewer when a staff-notes card sits above it, so that
// the card and the table still share the page.
constexpr int kDataCollectionBlankRows = 17;
constexpr int kDataCollectionBlankRowsWithStaffNotes = 16;
// Used for the default observation table and for every observation form. A form given two sheets
// multiplies it by kTwoSheetRowFactor.
constexpr int kObservationBlankRows = 17;
// How many printed lines of notes an observation page takes on one sheet before its blank rows
// reach their smallest height; beyond that the page is given two whole sheets. An estimate at a
// generous line width, so that it holds under every template. (A data-collection page longer than
// a sheet is measured in the laid-out page instead: see data_page_sheets.h.)
constexpr std::size_t kNoteCharactersPerLine = 130;
// The test is strictly greater: an estimate of 22 lines keeps one sheet, and 23 lines gives two.
constexpr std::size_t kObservationLinesPerSheet = 22;
// The staff checklist is counted as this many lines, and only for the last form, because only that
// form carries it.
constexpr std::size_t kChecklistBlockLines = 10;
// Added to the page section next to "observation-page" when a form is given two sheets.
constexpr std::string_view kTwoSheetPage = "two-sheet-page";
// A page given two sheets holds this many times the blank rows, so that its rows keep about
// their usual height instead of stretching over both sheets.
constexpr int kTwoSheetRowFactor = 2;
// Icon colour handed to the icon helpers, so that icons are drawn white on the coloured dot or
// badge.
constexpr std::string_view kWhiteIcon = "#ffffff";
// Only packet-configuration pages of this type are rendered from their own entry at the end of
// rendered_pages.
constexpr std::string_view kCustomPageType = "custom_text";
// Template ids are compared byte for byte with request.packet_template_id, with no case folding.
constexpr std::string_view kSignalAtlas = "signal_atlas";
constexpr std::string_view kEditorialLedger = "editorial_ledger";
constexpr std::string_view kTypographicPoster = "typographic_poster";
constexpr std::string_view kMidCenturyClassroom = "mid_century_classroom";

// Service areas that share a name (trimmed, any case) are shown once, by the first of them.
struct ServiceAreaGroup {
  // Points into detail.service_areas, so a group must not outlive the request's detail. Its name
  // and colours stand for the whole group.
  const schemas::ServiceAreaResponse* first;
  // Ids of every area in the group, in input order. A goal belongs to the group when its
  // service_area_id is one of them.
  std::vector<std::string> area_ids;
};

// Everything the pages share, worked out once per document.
struct PacketContext {
  // Held by reference, so the context is valid only while the request passed to _build_packet_html
  // lives.
  const PacketBuildRequest& request;
  const schemas::ProjectDetail& detail;
  const schemas::StudentResponse& student;
  // Held by value, copied from the settings argument.
  schemas::AppSettings settings;
  // The student's own initials, or initials derived from the name when none are stored.
  std::string initials{};
  // Exact-byte duplicates only are merged, so "Math" and "math" are two names here but one group
  // below.
  std::vector<std::string> service_names{};  // distinct, in character-code order
  std::vector<ServiceAreaGroup> groups{};
  // Last two digits of the IEP end year, or empty without a date.
  std::string year_mark{};
  // Read only when the brand kit enables the watermark. It stays empty when the file cannot be
  // shown.
  std::optional<LogoPicture> watermark{};
  // Markup prepended to every interior page, and empty for every template but signal atlas.
  std::string signal_page_mark{};
  // Read whenever a packet is built, whatever the template. Used on the cover and on the
  // typographic poster.
  std::optional<LogoPicture> logo{};
};

bool is_template(const PacketContext& context, std::string_view template_id) {
  return context.request.packet_template_id == template_id;
}

// Returns the first non-empty candidate, in the order given, or "" when all are empty. Callers
// that end the list with a literal, such as "Not entered", therefore never get an empty result.
std::string first_non_empty(std::initializer_list<std::string_view> candidates) {
  for (std::string_view candidate : candidates) {
    if (!candidate.empty()) return std::string(candidate);
  }
  return "";
}

std::string case_manager_display_name(const schemas::StudentResponse& student) {
  // When first and last name join to nothing, the free-text case_manager field is used instead,
  // which may itself be empty.
  std::string name =
      services::join_name_parts(student.case_manager_first_name, student.case_manager_last_name);
  return name.empty() ? student.case_manager : name;
}

std::vector<std::string> distinct_service_names(const schemas::ProjectDetail& detail) {
  std::set<std::string> names;  // byte order of UTF-8 is character-code order
  for (const auto& area : detail.service_areas) {
    if (!area.name.empty()) names.insert(area.name);
  }
  return {names.begin(), names.end()};
}

// Groups areas by name, trimmed and lower-cased, keeping first-appearance order. For example, Math
// (a1), " math " (a2) and Reading (a3) give [Math: a1, a2] and [Reading: a3]. Areas with an empty
// name are left out of every group.
std::vector<ServiceAreaGroup> service_area_groups(const schemas::ProjectDetail& detail) {
  std::vector<ServiceAreaGroup> groups;
  std::vector<std::string> keys;
  for (const auto& area : detail.service_areas) {
    if (area.name.empty()) continue;
    const std::string key = text::lower_case(trim_white_space(area.name));
    // `keys` and `groups` are pushed together, so a key's index in `keys` is its group's index in
    // `groups`. The linear search makes the grouping quadratic in the number of areas.
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end()) {
      keys.push_back(key);
      groups.push_back({&area, {area.id}});
    } else {
      groups[static_cast<std::size_t>(found - keys.begin())].area_ids.push_back(area.id);
    }
  }
  return groups;
}

// 2025 gives "25". A year of two digits or fewer is returned whole, so 7 gives "7".
std::string year_mark_of(const std::optional<schemas::Date>& date) {
  if (!date) return "";
  const std::string year = std::to_string(static_cast<int>(date->year()));
  return year.size() > 2 ? year.substr(year.size() - 2) : year;
}

// The watermark of every sheet, which the stylesheet places. An SVG image fits the logo into its
// square exactly at any shape: a background image is drawn at whole pixels, which bends a thin
// logo by a percent or more.
std::string page_watermark(const PacketContext& context) {
  // Without a watermark the body starts directly with the first page.
  if (!context.watermark) return "";
  return "<svg class=\"page-watermark\" aria-hidden=\"true\"><image href=\"" +
         html_escape(context.watermark->data_url) + "\" width=\"100%\" height=\"100%\"/></svg>";
}

std::string body_classes(const PacketContext& context) {
  // Underscores become hyphens, so "mid_century_classroom" with a watermark gives
  // "template-mid-century-classroom has-watermark".
  std::string classes = "template-" + context.request.packet_template_id;
  std::replace(classes.begin(), classes.end(), '_', '-');
  if (context.watermark) classes += " has-watermark";
  return classes;
}

// The coloured dot of a service-area name, as on the goal summary and the services page.
std::string mini_dot(const PacketContext& context, const std::string& name) {
  // The class and the style are escaped into their attributes. The icon markup from
  // _service_icon_img is inserted as returned.
  return "<span class=\"mini-dot " + html_escape(_domain_class(name)) + "\" style=\"" +
         html_escape(_service_area_icon_style(name, context.request.customization,
                                              context.request.theme_id)) +
         "\">" + _service_icon_img(name, "service-icon-img", kWhiteIcon) + "</span>";
}

std::string interior_page(const PacketContext& context, std::string_view content,
                          std::string_view extra_classes = "") {
  // Every interior page is a "page" section; extra classes such as "observation-page
  // two-sheet-page" are appended after it.
  const std::string classes = extra_classes.empty() ? "page" : "page " + std::string(extra_classes);
  // The signal mark goes inside the section ahead of the content, so each signal-atlas sheet
  // carries the year mark.
  return "<section class=\"" + classes + "\">" + context.signal_page_mark + std::string(content) +
         "</section>";
}

// ---- Cover

std::string meta_cell(std::string_view label, std::string_view value, bool wide) {
  // A wide cell spans two columns. The label is inserted as given, and the callers pass only
  // literals. The value goes through html_with_hyphenation.
  return std::string(wide ? "<td class=\"meta-box\" colspan=\"2\">" : "<td class=\"meta-box\">") +
         "<p class=\"meta-label\">" + std::string(label) + "</p><p class=\"meta-value\">" +
         html_with_hyphenation(value) + "</p></td>";
}

std::string cover_meta_table(const PacketContext& context) {
  const schemas::StudentResponse& student = context.student;
  const std::string grade = student.grade;
  const std::string iep_end = services::_format_date(student.iep_end_date);
  const std::string school = first_non_empty({student.school, "Not entered"});
  // Signal atlas shows the joined first and last name. Other templates show the raw case_manager
  // field.
  const std::string case_manager =
      is_template(context, kSignalAtlas)
          ? first_non_empty({case_manager_display_name(student), "Not entered"})
          : first_non_empty({student.case_manager, "Not entered"});

  // These four templates lay out one row of four narrow cells and leave out the version. The other
  // templates use two rows, and the version appears only there.
  const bool single_row =
      is_template(context, kEditorialLedger) || is_template(context, kMidCenturyClassroom) ||
      is_template(context, kTypographicPoster) || is_template(context, kSignalAtlas);
  std::string rows;
  if (single_row) {
    rows = "<tr>" + meta_cell("Grade", grade, false) + meta_cell("IEP end", iep_end, false) +
           meta_cell("School", school, false) + meta_cell("Case manager", case_manager, false) +
           "</tr>";
  } else {
    // Both rows span six columns: three wide cells (3 × 2) above, and a spacer, two wide cells and
    // a spacer (1 + 2 + 2 + 1) below. This centres Case manager and Version under the first row.
    rows = "<tr>" + meta_cell("Grade", grade, true) + meta_cell("IEP end", iep_end, true) +
           meta_cell("School", school, true) + "</tr><tr><td class=\"meta-spacer\"></td>" +
           meta_cell("Case manager", case_manager, true) +
           meta_cell("Version", context.request.packet_version_name, true) +
           "<td class=\"meta-spacer\"></td></tr>";
  }
  const std::string classes =
      is_template(context, kEditorialLedger) ? "meta-grid editorial-meta-grid" : "meta-grid";
  return "<table class=\"" + classes + "\" aria-label=\"Student packet details\"><tbody>" + rows +
         "</tbody></table>";
}

// The brand kit's logo. A logo whose size is known is an inline SVG picture: the browser draws an
// <img> at whole pixels, which bends the shape of a narrow logo by several percent, while an SVG
// image keeps it exact. Either is decoration beside the text of the cover.
std::string logo_markup(const LogoPicture& logo, std::string_view classes) {
  // Escaped once for the attribute and used in both branches.
  const std::string src = html_escape(logo.data_url);
  // A size is present only when image_pixel_size read one. The SVG then uses the pixel size as its
  // own size and its viewBox. A 300 × 40 logo gives viewBox "0 0 300 40", with the image filling
  // it one unit per pixel.
  if (const auto& size = logo.size) {
    const std::string width = std::to_string(size->width);
    const std::string height = std::to_string(size->height);
    return "<svg class=\"" + std::string(classes) + "\" width=\"" + width + "\" height=\"" +
           height + "\" viewBox=\"0 0 " + width + " " + height +
           "\" aria-hidden=\"true\"><image href=\"" + src + "\" width=\"" + width + "\" height=\"" +
           height + "\"/></svg>";
  }
  // Without a known size, a plain image with an empty alt, leaving the text of the cover to
  // describe the page.
  return "<img class=\"" + std::string(classes) + "\" src=\"" + src + "\" alt=\"\">";
}

std::string cover_identity(const PacketContext& context) {
  // A logo takes the place of the icon. Without either, the text "SP" fills the icon box.
  if (context.logo) return logo_markup(*context.logo, "brand-logo cover-logo");
  const std::string icon = _cover_icon_markup();
  return "<div class=\"cover-icon\">" + (icon.empty() ? std::string("SP") : icon) + "</div>";
}

std::string typographic_watermark(const PacketContext& context) {
  // Only the typographic poster has this mark. Its logo, when present, replaces the initials.
  if (!is_template(context, kTypographicPoster)) return "";
  if (context.logo) return logo_markup(*context.logo, "typographic-watermark logo");
  // The stylesheet scales the type by the number of initials so that they fit the cover.
  const std::size_t count =
      text::count_code_points(context.initials).value_or(context.initials.size());
  return "<div class=\"typographic-watermark text\" style=\"--initial-count: " +
         std::to_string(std::max<std::size_t>(count, 1)) + ";\">" + html_escape(context.initials) +
         "</div>";
}

// The stylesheet may size the mark by its length, as it does the typographic initials.
std::string cover_district_mark(std::string_view district_mark) {
  // Falls back to the byte count as the typographic initials do.
  return "<div class=\"cover-district-mark\" style=\"--mark-length: " +
         std::to_string(text::count_code_points(district_mark).value_or(district_mark.size())) +
         ";\">" + html_with_hyphenation(district_mark) + "</div>";
}

std::string cover_version_footer(const PacketContext& context) {
  // The same four templates that leave Version out of the cover table. The footer shows the
  // version there instead, so each template shows it once.
  const bool shown = is_template(context, kSignalAtlas) || is_template(context, kEditorialLedger) ||
                     is_template(context, kTypographicPoster) ||
                     is_template(context, kMidCenturyClassroom);
  if (!shown) return "";
  return "<p class=\"cover-version-footer\">Packet version: " +
         html_escape(context.request.packet_version_name) + "</p>";
}

std::string cover_page(const PacketContext& context) {
  const schemas::ProjectDetail& detail = context.detail;
  const schemas::BrandKit& brand = detail.brand_kit;
  // Falls through brand district, brand school and student school to a literal, so the mark is
  // never empty.
  const std::string district_mark = first_non_empty(
      {brand.district_name, brand.school_name, context.student.school, "District Branding"});
  // No literal ends this list, so the school line is empty when both names are empty.
  const std::string school = first_non_empty({brand.school_name, context.student.school});

  const std::size_t shown = std::min(context.service_names.size(), kCoverServiceLimit);
  std::string chips;
  for (std::size_t index = 0; index < shown; ++index) {
    const std::string& name = context.service_names[index];
    chips += "<div class=\"service-chip\"><span class=\"chip-dot\">" +
             _service_icon_img(name, "service-icon-img cover-service-icon", kWhiteIcon) +
             "</span><span>" + html_with_hyphenation(name) + "</span></div>";
  }

  // The year mark and initials are escaped into data attributes on the cover content. The
  // service-count class carries the number of chips, from 0 to 8.
  return "<section class=\"page cover\"><div class=\"cover-card\">" +
         cover_district_mark(district_mark) + typographic_watermark(context) +
         "<div class=\"cover-content\" data-year-mark=\"" + html_escape(context.year_mark) +
         "\" data-student-initials=\"" + html_escape(context.initials) + "\">" +
         cover_identity(context) + "<p class=\"cover-kicker\">Special Education</p>" +
         "<p class=\"cover-school\">" + html_with_hyphenation(school) + "</p>" +
         "<h1>Service<br>Packet</h1><div class=\"cover-year\">" +
         html_escape(first_non_empty({detail.school_year, "School Year"})) +
         "</div><p class=\"cover-student\">" + html_with_hyphenation(context.student.name) +
         "</p></div>" +
         "<div class=\"cover-bottom\"><div class=\"cover-details\">"
         "<div class=\"cover-services service-count-" +
         std::to_string(shown) + "\">" + chips + "</div>" + cover_meta_table(context) +
         "</div></div>" + cover_version_footer(context) +
         "<div class=\"mountains\"></div></div></section>";
}

// ---- Interior pages

std::string at_a_glance_page(const PacketContext& context) {
  // The page is always rendered, even when every section is disabled or blank and only the header
  // remains.
  std::string content = _page_header_html("at-a-glance", "At-a-Glance");
  for (const auto& section : context.detail.at_a_glance.sections) {
    if (!section.enabled || is_blank(section.content)) continue;
    content += "<article class=\"section\"><h3>" + html_escape(section.title) + "</h3><p>" +
               html_with_whole_dates_and_line_breaks(section.content) + "</p></article>";
  }
  return interior_page(context, content);
}

bool has_behavior_page(const schemas::ProjectDetail& detail) {
  // The page exists when the free-text plan or any plan section has non-blank text.
  return !is_blank(detail.behavior_plan) ||
         std::any_of(detail.behavior_plan_sections.begin(), detail.behavior_plan_sections.end(),
                     [](const auto& section) { return !is_blank(section.text); });
}

std::string behavior_page(const PacketContext& context) {
  return interior_page(context, _page_header_html("behavior-plan", "Behavior Support", "green") +
                                    _behavior_plan_html(context.detail.behavior_plan_sections,
                                                        context.detail.behavior_plan));
}

std::string goal_summary_page(const PacketContext& context) {
  const schemas::ProjectDetail& detail = context.detail;
  std::string content = _page_header_html("goal-summary", "Goal Summary");
  // Groups come in first-appearance order, and goals in detail order within each group. A goal
  // without a service_area_id matches no group and is left off this page. A group with no goals
  // adds no heading.
  for (const ServiceAreaGroup& group : context.groups) {
    std::vector<const schemas::GoalResponse*> goals;
    for (const auto& goal : detail.goals) {
      if (goal.service_area_id && std::find(group.area_ids.begin(), group.area_ids.end(),
                                            *goal.service_area_id) != group.area_ids.end()) {
        goals.push_back(&goal);
      }
    }
    if (goals.empty()) continue;
    const std::string& name = group.first->name;
    // The class comes from the group's first area name and is applied to every goal card in the
    // group.
    const std::string domain = html_escape(_domain_class(name));
    content += "<div class=\"domain-title\">" + mini_dot(context, name) + "<h3>" +
               html_escape(name) + "</h3></div>";
    for (const auto* goal : goals) {
      content += "<article class=\"goal-card " + domain + "\"><h4>" +
                 html_with_whole_dates(goal->title) + "</h4><p>" +
                 html_with_whole_dates_and_line_breaks(goal->statement) + "</p></article>";
    }
  }
  // Team contacts are part of the services page. They are added here only when that page is
  // disabled, so they appear once in the packet.
  if (!_packet_page_enabled(context.request.packet_config, "services")) {
    content += _team_contacts_html(context.student, detail.related_service_providers);
  }
  return interior_page(context, content);
}

std::string services_page(const PacketContext& context) {
  const schemas::ProjectDetail& detail = context.detail;
  std::string grid = "<div class=\"service-area-grid\">";
  // The grid shows each name group once, while the minutes table below lists every area,
  // duplicates and empty names included.
  for (const ServiceAreaGroup& group : context.groups) {
    grid += "<div class=\"service-area-card\">" + mini_dot(context, group.first->name) +
            "<span class=\"service-area-name\">" + html_with_hyphenation(group.first->name) +
            "</span></div>";
  }
  grid += "</div>";
  std::vector<std::vector<std::string>> rows;
  for (const auto& area : detail.service_areas) {
    // A value of 0 minutes prints "0". Only a missing value prints "Not entered".
    rows.push_back({area.name,
                    area.minutes_per_week ? std::to_string(*area.minutes_per_week) : "Not entered",
                    area.setting.empty() ? "Not entered" : area.setting});
  }
  return interior_page(
      context, _page_header_html("service-info", "Service Information") + "<h3>Service Areas</h3>" +
                   grid + "<h3 style=\"margin-top: 18px;\">Weekly Service Minutes</h3>" +
                   _table({"Service", "Minutes per week", "Setting"}, rows) +
                   _team_contacts_html(context.student, detail.related_service_providers));
}

// column_titles and column_widths both follow sheet.columns, so index i of each describes the same
// column.
std::vector<std::string> column_titles(const schemas::DataSheetResponse& sheet) {
  std::vector<std::string> titles;
  for (const auto& column : sheet.columns) titles.push_back(column.title);
  return titles;
}

std::vector<std::optional<std::int64_t>> column_widths(const schemas::DataSheetResponse& sheet) {
  std::vector<std::optional<std::int64_t>> widths;
  for (const auto& column : sheet.columns) widths.push_back(column.width_percent);
  return widths;
}

// Printed lines of `text` at the estimated line width.
std::size_t estimated_lines(std::string_view text) {
  // A ceiling division with a floor of 1: 131 code points give (131 + 129) / 130 = 2 lines, and
  // empty text still gives 1, so callers skip empty notes themselves.
  const std::size_t characters = text::count_code_points(text).value_or(text.size());
  return std::max<std::size_t>(1,
                               (characters + kNoteCharactersPerLine - 1) / kNoteCharactersPerLine);
}

std::string data_collection_page(const PacketContext& context, const DataCollectionItem& item) {
  // Both pointers in the item are dereferenced, so each item must carry a sheet and a goal.
  const schemas::DataSheetResponse& sheet = *item.sheet;
  const schemas::GoalResponse& goal = *item.goal;
  const std::string service_name = _service_area_name(context.detail, goal.service_area_id);
  const std::string domain = html_escape(_domain_class(service_name));
  // Notes of white space only count as none, keeping 17 rows and no staff card.
  const bool staff_notes = !is_blank(sheet.notes);
  const int blank_rows =
      staff_notes ? kDataCollectionBlankRowsWithStaffNotes : kDataCollectionBlankRows;

  std::string badge_style = _service_area_icon_style(service_name, context.request.customization,
                                                     context.request.theme_id);
  const std::string background = _service_icon_background(service_name, kWhiteIcon);
  // The icon background joins the area colours in one style attribute, separated by a space.
  if (!background.empty()) badge_style += " " + background;

  std::string content = "<div class=\"page-header " + domain + "\"><span class=\"badge " + domain +
                        " service-icon-badge\" style=\"" + html_escape(badge_style) +
                        "\">&nbsp;</span><h2>Data Collection</h2></div>";
  content += "<h3>" + html_escape(service_name) + "</h3>";
  content += "<p><strong>" + html_with_whole_dates(goal.title) + ":</strong> " +
             html_with_whole_dates(goal.data_sheet_summary) + "</p>";
  // The item's instance against the sheet's blank_instance_count, for example "Table 2 of 3".
  content +=
      "<p class=\"muted\">Collection Schedule: " +
      html_with_whole_dates(first_non_empty({goal.collection_schedule, "Schedule not entered"})) +
      " - Table " + std::to_string(item.instance) + " of " +
      std::to_string(sheet.blank_instance_count) + "</p>";
  if (staff_notes) {
    content +=
        "<div class=\"soft-card data-sheet-staff-notes\" style=\"margin: 10px 0 12px;\">"
        "<h3>Notes for Staff</h3>" +
        _preserved_text_html(sheet.notes) + "</div>";
  }
  content +=
      std::string(staff_notes ? "<div class=\"data-collection-table compact-for-staff-notes\">"
                              : "<div class=\"data-collection-table\">") +
      _table(column_titles(sheet), {}, blank_rows, column_widths(sheet)) + "</div>";
  content +=
      "<h3 style=\"margin-top: 12px;\">Notes / Observations</h3><div class=\"notes-lines\"></div>";
  return interior_page(context, content);
}

std::string observation_checklist_block(const PacketContext& context) {
  std::vector<std::string> items = context.detail.observation_checklist;
  // A project without its own checklist gets the service rules' default items.
  if (items.empty()) {
    items.assign(services::DEFAULT_OBSERVATION_CHECKLIST.begin(),
                 services::DEFAULT_OBSERVATION_CHECKLIST.end());
  }
  return "<div class=\"staff-checklist\" style=\"margin-top: 12px;\">"
         "<h3 style=\"color: #ef7900;\">Things Staff Need To Tell " +
         html_escape(
             first_non_empty({context.student.case_manager_first_name, "The Case Manager"})) +
         "</h3>" + _checklist_table(items) + "</div>";
}

std::string observation_pages(const PacketContext& context) {
  std::vector<const schemas::DataSheetResponse*> forms;
  for (const auto& sheet : context.detail.data_sheets) {
    if (sheet.is_observation_form) forms.push_back(&sheet);
  }
  const auto header = [](std::string_view title_html) {
    return _page_header_html("observation", title_html, "orange");
  };
  // Without observation forms the packet still gets one page: a fixed four-column table and the
  // checklist.
  if (forms.empty()) {
    return interior_page(
        context,
        header("Observations &amp; Notes") + "<div class=\"observations-table\">" +
            _table({"Date", "Setting / Context", "Observation", "Follow-up / Action"}, {},
                   kObservationBlankRows) +
            "</div>" + observation_checklist_block(context),
        "observation-page");
  }
  std::string pages;
  for (const auto* form : forms) {
    // Compares pointers, so only the last form in data_sheets order carries the checklist.
    const bool with_checklist = form == forms.back();
    // For example, notes of 1500 code points give 12 lines, plus 10 for the checklist, 22 in all:
    // one sheet. Notes of 1600 code points give 13 + 10 = 23, which is two sheets with 17 × 2 = 34
    // rows.
    const std::size_t lines = (form->notes.empty() ? 0 : estimated_lines(form->notes)) +
                              (with_checklist ? kChecklistBlockLines : 0);
    const bool two_sheets = lines > kObservationLinesPerSheet;
    std::string content =
        header(html_escape(first_non_empty({form->title, "Observation Sheet"}))) +
        "<p class=\"muted\">" +
        html_escape(first_non_empty({form->collection_schedule, "General observation form"})) +
        "</p><div class=\"observations-table\">" +
        _table(column_titles(*form), {},
               kObservationBlankRows * (two_sheets ? kTwoSheetRowFactor : 1),
               column_widths(*form)) +
        "</div>";
    if (!form->notes.empty()) {
      content += "<div class=\"soft-card\" style=\"margin-top: 8px;\"><p>" +
                 html_with_whole_dates(form->notes) + "</p></div>";
    }
    if (with_checklist) content += observation_checklist_block(context);
    pages += interior_page(context, content,
                           two_sheets ? "observation-page " + std::string(kTwoSheetPage)
                                      : std::string("observation-page"));
  }
  return pages;
}

// Pages in their default order, keyed by page id. Cover, at-a-glance, goal summary, services and
// observations are always present. The final order and selection come from _ordered_packet_pages.
RenderedPages rendered_pages(const PacketContext& context) {
  const schemas::ProjectDetail& detail = context.detail;
  RenderedPages pages;
  pages.emplace_back("cover", cover_page(context));
  pages.emplace_back("at_a_glance", at_a_glance_page(context));
  if (_has_accommodations(detail.accommodations)) {
    pages.emplace_back("accommodations",
                       _accommodations_html(detail, context.settings, context.signal_page_mark));
    std::string signature =
        _accommodations_signature_page_html(detail, context.settings, context.signal_page_mark);
    // The signature page is kept only when its helper returns markup.
    if (!signature.empty()) pages.emplace_back("accommodations_signature", std::move(signature));
  }
  if (has_behavior_page(detail)) pages.emplace_back("behavior", behavior_page(context));
  pages.emplace_back("goal_summary", goal_summary_page(context));
  pages.emplace_back("services", services_page(context));
  for (const DataCollectionItem& item : _data_collection_items(detail)) {
    // Sheet id, goal id and instance together give each printed copy of a table its own id, for
    // example "data_collection_s1_g4_2".
    pages.emplace_back("data_collection_" + item.sheet->id + "_" + item.goal->id + "_" +
                           std::to_string(item.instance),
                       data_collection_page(context, item));
  }
  pages.emplace_back("observations", observation_pages(context));
  for (const auto& page : context.request.packet_config.pages) {
    if (page.page_type != kCustomPageType) continue;
    // A custom page whose id is already used, by a built-in page or an earlier custom page, is
    // dropped. The first entry with an id keeps it.
    const bool taken = std::any_of(pages.begin(), pages.end(),
                                   [&](const auto& entry) { return entry.first == page.id; });
    if (!taken)
      pages.emplace_back(page.id, _custom_packet_page_html(page, context.signal_page_mark));
  }
  return pages;
}

}  // namespace

std::string _build_packet_html(const schemas::AppSettings& settings,
                               const PacketBuildRequest& request) {
  const schemas::ProjectDetail& detail = request.detail;
  // The remaining context fields start empty and are filled below, before any page reads them.
  PacketContext context{.request = request,
                        .detail = detail,
                        .student = student_or_blank(detail),
                        .settings = settings};
  const schemas::BrandKit& brand = detail.brand_kit;
  context.initials = context.student.initials.empty()
                         ? services::derive_initials(context.student.name)
                         : context.student.initials;
  context.service_names = distinct_service_names(detail);
  context.groups = service_area_groups(detail);
  context.year_mark = year_mark_of(context.student.iep_end_date);
  if (brand.watermark_enabled) {
    context.watermark = read_logo_picture(request.base_folder, brand.watermark_logo_relative_path);
  }
  // Set before rendered_pages runs, because every interior page and the accommodations pages copy
  // this mark.
  if (request.packet_template_id == kSignalAtlas) {
    context.signal_page_mark =
        "<div class=\"signal-page-mark\">" + html_escape(context.year_mark) + "</div>";
  }
  context.logo = read_logo_picture(request.base_folder, brand.logo_relative_path);

  // A customization in the request takes priority over the project's own theme customization.
  const std::string styles = _packet_styles({
      .theme_id = request.theme_id,
      .customization =
          request.customization ? request.customization : std::optional(detail.theme_customization),
      .body_font_name = _brand_body_font(brand),
      .heading_font_name = _brand_heading_font(brand),
      .three_hole_punch = request.three_hole_punch,
      .three_hole_punch_mode = request.three_hole_punch_mode,
      .show_page_numbers = request.show_page_numbers,
  });

  // The watermark stands first: after the last page it would take that page's place as the
  // body's last child, and with it the rule that ends the packet without a page break.
  std::string body = page_watermark(context);
  // The configured order, applied to the pages rendered from the finished context.
  for (const std::string& fragment :
       _ordered_packet_pages(rendered_pages(context), request.packet_config)) {
    body += fragment;
  }
  std::string document = "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
                         html_escape(detail.name) + "</title><style>" + styles +
                         "</style></head><body class=\"" + html_escape(body_classes(context)) +
                         "\">" + body + "</body></html>";
  // Terminology runs over the whole finished string, so it reaches the text of every page at once.
  return _apply_terminology(std::move(document), context.settings.terminology_preference);
}

}  // namespace vellora::generators
