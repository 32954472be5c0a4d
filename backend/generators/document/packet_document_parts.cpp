/*
 * Builds the HTML pieces the packet document is put together from, and rewrites the finished
 * document for the chosen terminology. It orders rendered page fragments by the version plan,
 * walks data sheets into data-collection items, and builds tables, the contacts card, the
 * accommodations page with its repeating header and signature page, behavior-plan sections and
 * custom pages. The pieces share no state beyond function-local constants; helpers that return
 * pointers point into the records passed in. _apply_terminology runs on the assembled text: it
 * matches words across the break tags that long-word marking puts between letters, and leaves
 * Base64 picture data untouched.
 */
#include "generators/document/packet_document_parts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>

#include "common/environment.h"
#include "generators/document/hyphenation.h"
#include "generators/document/packet_icons.h"
#include "generators/document/rich_text.h"
#include "service_rules/catalogue.h"
#include "service_rules/naming_rules.h"
#include "service_rules/project_validation.h"
#include "text/html_escape.h"
#include "text/utf8.h"

namespace vellora::generators {
namespace {

using services::is_blank;
using text::html_escape;

// The plan's single "data_collection" page stands for every rendered fragment whose key starts
// with kDataCollectionKeyPrefix.
constexpr std::string_view kDataCollectionPageId = "data_collection";
constexpr std::string_view kDataCollectionKeyPrefix = "data_collection_";
constexpr std::string_view kUnassignedServiceArea = "Unassigned";
// Fallbacks for when a brand kit gives neither its own font nor default_fonts.
constexpr std::string_view kDefaultBodyFont = "Open Sans";
constexpr std::string_view kDefaultHeadingFont = "Poppins";

// A column whose share of an over-full width list would be smaller keeps this much.
constexpr double kMinimumScaledColumnPercent = 5;
// The total a width list may reach before column_percentages scales it down.
constexpr double kFullWidthPercent = 100;

// The accommodations page turns compact in this band of estimated characters (both included),
// where the standard layout would leave a short last sheet; each section counts this much for
// its heading and spacing.
constexpr std::size_t kCompactLayoutMinimumCharacters = 1700;
constexpr std::size_t kCompactLayoutMaximumCharacters = 4300;
constexpr std::size_t kCharactersPerAccommodationSection = 320;

// Ruled rows on the signature page, below its label row.
constexpr int kSignatureLineRows = 15;
// Empty ruled lines a custom page shows when it has no body, so it can be written on by hand.
constexpr int kBlankCustomPageLines = 18;
constexpr std::string_view kStaffPositionDateLayout = "staff_position_date";
// Serves as the date column's label and also as the test in field_open that gives that column the
// extra "date" class.
constexpr std::string_view kDateColumn = "Date:";

constexpr std::string_view kContactHeadingStyle =
    "font-size: 11px; letter-spacing: 0.12em; margin: 0 0 8px; text-transform: uppercase;";

// Content counts when either the plain text or the HTML form is non-blank, so a section filled in
// only one form still shows.
bool has_content(std::string_view text, std::string_view html) {
  return !is_blank(text) || !is_blank(html);
}

// Counts code points, so an accented letter counts once; when the count comes back empty, the byte
// count is used instead.
std::size_t character_count(std::string_view text) {
  return text::count_code_points(text).value_or(text.size());
}

// Every "<" up to the next ">" removed; an unclosed "<" stays. A plain scan: the regex engine
// recurses per character and overflows the stack on one long tag.
std::string without_tags(std::string_view html) {
  std::string text;
  text.reserve(html.size());
  std::size_t at = 0;
  while (at < html.size()) {
    const std::size_t open = html.find('<', at);
    const std::size_t close = open == std::string_view::npos ? open : html.find('>', open);
    // A "<" with no ">" after it ends the scan, and the rest is copied as text. Example: "a<b>c<d"
    // drops "<b>" and keeps "c<d", giving "ac<d".
    if (close == std::string_view::npos) break;
    text.append(html, at, open - at);
    at = close + 1;
  }
  if (at < html.size()) text.append(html, at);
  return text;
}

std::string trimmed_or(std::string_view text, std::string_view fallback) {
  std::string trimmed = trim_white_space(text);
  // A value that trims to nothing, including whitespace only, gives the fallback.
  return trimmed.empty() ? std::string(fallback) : trimmed;
}

std::string teacher_note_text(const schemas::AppSettings& settings) {
  // The default note is used when the stored one is blank; the rendered note and the length
  // estimate both take it from here, so they agree.
  return trimmed_or(settings.accommodations_teacher_note,
                    services::DEFAULT_ACCOMMODATIONS_TEACHER_NOTE);
}

template <typename Row>
std::vector<const Row*> by_position(const std::vector<Row>& rows, auto keep) {
  // The result points into `rows`, so it is valid only while `rows` lives unchanged. stable_sort
  // keeps rows with equal positions in their input order.
  std::vector<const Row*> kept;
  for (const Row& row : rows) {
    if (keep(row)) kept.push_back(&row);
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Row* a, const Row* b) { return a->position < b->position; });
  return kept;
}

// Widths as whole percentages, 0 for a column that gets none.
std::vector<std::int64_t> column_percentages(
    const std::vector<std::optional<std::int64_t>>& widths) {
  std::int64_t total = 0;
  std::size_t without_width = 0;
  // A missing, zero or negative width counts as a column without width.
  for (const auto& width : widths) {
    if (width && *width > 0) {
      total += *width;
    } else {
      ++without_width;
    }
  }
  // std::nearbyint rounds halves to the even neighbour in the default rounding mode.
  std::vector<std::int64_t> percentages;
  for (const auto& width : widths) {
    const bool given = width && *width > 0;
    // Over-full list: each given width becomes its rounded share of 100, at least 5, and columns
    // without width get 0. Example {60, 80, none}: 60/140·100 = 42.86 → 43, 80/140·100 = 57.14 →
    // 57, then 0. Because of the minimum the result can total more than 100: {2, 200} gives 5 and
    // 99.
    if (total > kFullWidthPercent) {
      percentages.push_back(
          given ? static_cast<std::int64_t>(
                      std::max(kMinimumScaledColumnPercent,
                               std::nearbyint(static_cast<double>(*width) /
                                              static_cast<double>(total) * kFullWidthPercent)))
                : 0);
    } else if (given) {
      percentages.push_back(*width);
    } else {
      // The list fits: given widths stay as they are and what is left of 100 is split evenly among
      // the columns without width. Example {75, none, none}: 25/2 = 12.5 rounds to 12 each, so the
      // total is 99. This branch runs only when without_width is at least 1, so it never divides
      // by zero.
      const double rest = std::max(0.0, kFullWidthPercent - static_cast<double>(total));
      percentages.push_back(
          static_cast<std::int64_t>(std::nearbyint(rest / static_cast<double>(without_width))));
    }
  }
  return percentages;
}

std::string column_group(const std::vector<std::optional<std::int64_t>>& widths) {
  std::string html = "<colgroup>";
  for (std::int64_t percent : column_percentages(widths)) {
    // A column at 0 gets a bare <col> and takes whatever width the table layout leaves it.
    html += percent > 0 ? "<col style=\"width: " + std::to_string(percent) + "%;\">" : "<col>";
  }
  return html + "</colgroup>";
}

std::string contact_line(std::string_view label, std::string_view value_html) {
  // `label` goes in as it is and `value_html` must already be HTML; each caller escapes its value
  // or passes it through an HTML helper.
  return "<p><strong>" + std::string(label) + "</strong> " + std::string(value_html) + "</p>";
}

// The length of the break mark (a tag the long-word marking puts into text: <wbr>, a span of its
// own, the end of one) that starts at `at`, or 0.
std::size_t break_mark_length(std::string_view html, std::size_t at) {
  // Built once, on the first call. All four marks are recognised so that
  // replace_across_break_marks can step over any of them inside a word.
  static const std::array<std::string, 4> kMarks{
      "<wbr>", "<span class=\"" + std::string(kLongWordClass) + "\">",
      "<span class=\"" + std::string(kDateClass) + "\">", "</span>"};
  for (const std::string& mark : kMarks)
    if (html.substr(at, mark.size()) == mark) return mark.size();
  return 0;
}

// Every `from` in the document replaced by `to`, also where the long-word marking has put its
// tags between the letters. Such a replacement keeps the tags that open or close a span, after
// the new text, so that the markup stays balanced.
constexpr std::string_view kBase64Marker = ";base64,";

bool is_base64_character(char c) {
  // Letters and digits as std::isalnum reports them, plus "+", "/" and "="; the first other
  // character, such as a closing quote, ends a payload.
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '/' || c == '=';
}

// Marks are skipped only after the first letter matched, so marks just before a word stay where
// they are. Between letters, <wbr> is dropped and span tags are collected and written after `to`.
// Example: "R<wbr>iV<span…>u</span>" with from "RiVu" becomes to + "<span…>", and the still-unread
// "</span>" follows, so the markup stays balanced.
void replace_across_break_marks(std::string& document, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(document.size());
  std::size_t at = 0;
  while (at < document.size()) {
    std::size_t scan = at, matched = 0;
    std::string kept_tags;
    while (matched < from.size() && scan < document.size()) {
      if (matched > 0) {
        if (const std::size_t mark = break_mark_length(document, scan); mark > 0) {
          if (document.compare(scan, mark, "<wbr>") != 0) kept_tags.append(document, scan, mark);
          scan += mark;
          continue;
        }
      }
      // A different character, or the document ending mid-word, leaves the match incomplete.
      if (document[scan] != from[matched]) break;
      ++scan;
      ++matched;
    }
    if (matched == from.size()) {
      out += to;
      out += kept_tags;
      at = scan;
    } else {
      // No match at `at`: one character is copied and the next try starts one character later.
      out += document[at++];
    }
  }
  document = std::move(out);
}

}  // namespace

const schemas::StudentResponse& student_or_blank(const schemas::ProjectDetail& detail) {
  // Callers pass a project whose student setup is complete; an absent student reads as blank.
  static const schemas::StudentResponse kNoStudent{};
  // The blank student is a function-local static, so the returned reference stays valid after the
  // call.
  return detail.student ? *detail.student : kNoStudent;
}

std::vector<std::string> _ordered_packet_pages(const RenderedPages& rendered,
                                               const schemas::PacketVersionConfig& plan) {
  // Enabled plan pages in position order; a plan page with no rendered fragment is skipped. Every
  // fragment with the data-collection prefix is taken in the order it was rendered, while other
  // ids take the first fragment with that key.
  std::vector<std::string> fragments;
  for (const schemas::PacketPageDraft* page :
       by_position(plan.pages, [](const schemas::PacketPageDraft& p) { return p.enabled; })) {
    if (page->id == kDataCollectionPageId) {
      for (const auto& [key, fragment] : rendered) {
        if (key.starts_with(kDataCollectionKeyPrefix)) fragments.push_back(fragment);
      }
      continue;
    }
    const auto found = std::find_if(rendered.begin(), rendered.end(),
                                    [&](const auto& entry) { return entry.first == page->id; });
    if (found != rendered.end()) fragments.push_back(found->second);
  }
  return fragments;
}

bool _packet_page_enabled(const schemas::PacketVersionConfig& plan, std::string_view page_id) {
  // True when any plan page with this id is enabled; an id absent from the plan gives false.
  return std::any_of(plan.pages.begin(), plan.pages.end(),
                     [&](const auto& page) { return page.id == page_id && page.enabled; });
}

std::vector<DataCollectionItem> _data_collection_items(const schemas::ProjectDetail& detail) {
  // Items point into `detail`, which must outlive them. Goal ids with no matching goal are
  // skipped, and a count of 0 or less gives no items. Example: a sheet linked to goals A and B
  // with blank_instance_count 3 gives A1, A2, A3, B1, B2, B3.
  std::vector<DataCollectionItem> items;
  for (const schemas::DataSheetResponse& sheet : detail.data_sheets) {
    if (sheet.is_observation_form) continue;
    for (const std::string& goal_id : sheet.goal_ids) {
      const auto goal = std::find_if(detail.goals.begin(), detail.goals.end(),
                                     [&](const auto& g) { return g.id == goal_id; });
      if (goal == detail.goals.end()) continue;
      for (std::int64_t instance = 1; instance <= sheet.blank_instance_count; ++instance) {
        items.push_back({&sheet, &*goal, instance});
      }
    }
  }
  return items;
}

std::string _service_area_name(const schemas::ProjectDetail& detail,
                               const std::optional<std::string>& service_area_id) {
  if (service_area_id) {
    for (const auto& area : detail.service_areas) {
      if (area.id == *service_area_id) return area.name;
    }
  }
  return std::string(kUnassignedServiceArea);
}

std::string _brand_body_font(const schemas::BrandKit& brand_kit) {
  // Tried in order: body_font, the kit's default_fonts, then Open Sans; a whitespace-only value
  // counts as unset. The heading font below follows the same order.
  if (!is_blank(brand_kit.body_font)) return brand_kit.body_font;
  if (!is_blank(brand_kit.default_fonts)) return brand_kit.default_fonts;
  return std::string(kDefaultBodyFont);
}

std::string _brand_heading_font(const schemas::BrandKit& brand_kit) {
  if (!is_blank(brand_kit.heading_font)) return brand_kit.heading_font;
  if (!is_blank(brand_kit.default_fonts)) return brand_kit.default_fonts;
  return std::string(kDefaultHeadingFont);
}

std::string _table(const std::vector<std::string>& headers,
                   const std::vector<std::vector<std::string>>& rows, int blank_rows,
                   const std::optional<std::vector<std::optional<std::int64_t>>>& widths) {
  std::string html = "<table>";
  if (widths && widths->size() == headers.size() &&
      std::any_of(widths->begin(), widths->end(), [](const auto& w) { return w && *w > 0; })) {
    html += column_group(*widths);
  }
  html += "<thead><tr>";
  // Headers and cells are passed through html_with_hyphenation, not through html_escape.
  for (const std::string& header : headers)
    html += "<th>" + html_with_hyphenation(header) + "</th>";
  html += "</tr></thead><tbody>";
  for (const auto& row : rows) {
    html += "<tr class=\"data-row\">";
    for (const std::string& cell : row) html += "<td>" + html_with_hyphenation(cell) + "</td>";
    html += "</tr>";
  }
  for (int blank = 0; blank < blank_rows; ++blank) {
    html += "<tr class=\"data-row\">";
    // Blank rows have one empty cell per header, so they line up with the header row whatever the
    // given rows hold.
    for (std::size_t cell = 0; cell < headers.size(); ++cell) html += "<td></td>";
    html += "</tr>";
  }
  return html + "</tbody></table>";
}

std::string _checklist_table(const std::vector<std::string>& items) {
  const auto cell = [](const std::string& item) {
    return "<td><span class=\"check-box\"></span> " + html_escape(item) + "</td>";
  };
  std::string html = "<table class=\"check-table\"><tbody>";
  // Items go in pairs: three items give two rows, the last with one check box and an empty cell.
  // An empty second item also becomes a plain empty cell, but an empty first item still gets its
  // check box.
  for (std::size_t first = 0; first < items.size(); first += 2) {
    html += "<tr>" + cell(items[first]);
    const bool has_second = first + 1 < items.size() && !items[first + 1].empty();
    html += has_second ? cell(items[first + 1]) : "<td></td>";
    html += "</tr>";
  }
  return html + "</tbody></table>";
}

std::string _team_contacts_html(
    const schemas::StudentResponse& student,
    const std::vector<schemas::RelatedServiceProviderDraft>& providers) {
  // Case manager and school always print, as "Not entered" when empty; phone, email and notes
  // print only when non-empty.
  const auto or_not_entered = [](const std::string& value) {
    return html_escape(value.empty() ? "Not entered" : value);
  };
  // Escaped once here for use in the style attributes of both h4 headings.
  const std::string heading_style = html_escape(kContactHeadingStyle);
  std::string html = "<div class=\"soft-card\" style=\"margin-top: 18px;\"><h3>Team Contacts</h3>";
  html +=
      "<div style=\"break-inside: avoid;\"><h4 style=\"" + heading_style + "\">Case Manager</h4>";
  html += contact_line("Case Manager:", or_not_entered(student.case_manager));
  html += contact_line("School:", or_not_entered(student.school));
  if (!student.case_manager_phone.empty()) {
    html += contact_line("Phone:", html_escape(student.case_manager_phone));
  }
  if (!student.case_manager_email.empty()) {
    html += contact_line("Email:", html_escape(student.case_manager_email));
  }
  if (!student.case_manager_notes.empty()) {
    html +=
        contact_line("Notes:", html_with_whole_dates_and_line_breaks(student.case_manager_notes));
  }
  html += "</div>";

  // A provider is listed when any of name, email or phone is non-blank, in position order; the
  // whole providers block is left out when none qualify.
  const auto listed = by_position(providers, [](const schemas::RelatedServiceProviderDraft& p) {
    return !is_blank(p.name) || !is_blank(p.email) || !is_blank(p.phone);
  });
  if (!listed.empty()) {
    html +=
        "<div style=\"border-top: 2px solid #e1ebf4; margin-top: 14px; padding-top: 12px;\">"
        "<h4 style=\"" +
        heading_style + "\">Related Service Providers</h4>";
    for (const auto* provider : listed) {
      html +=
          "<div style=\"break-inside: avoid; border: 1px solid #c8d7e6; border-radius: 10px; "
          "margin-top: 8px; padding: 10px 12px;\">";
      html +=
          "<p style=\"margin: 0 0 4px;\"><strong>" +
          html_escape(provider->service_area.empty() ? "Related Service" : provider->service_area) +
          "</strong></p>";
      html += "<p style=\"margin: 0;\">" + or_not_entered(provider->name) + "</p>";
      if (!provider->email.empty()) {
        html += "<p style=\"margin: 4px 0 0;\"><strong>Email:</strong> " +
                html_escape(provider->email) + "</p>";
      }
      if (!provider->phone.empty()) {
        html += "<p style=\"margin: 4px 0 0;\"><strong>Phone:</strong> " +
                html_escape(provider->phone) + "</p>";
      }
      html += "</div>";
    }
    html += "</div>";
  }
  return html + "</div>";
}

std::string _badge_html(std::string_view page_icon_key, std::string_view color_class) {
  // Example: colour class "green" gives "badge green page-icon-badge".
  const std::string classes = color_class.empty()
                                  ? "badge page-icon-badge"
                                  : "badge " + std::string(color_class) + " page-icon-badge";
  return "<span class=\"" + classes + "\">" + _page_icon_img(page_icon_key) + "</span>";
}

std::string _page_header_html(std::string_view page_icon_key, std::string_view title_html,
                              std::string_view color_class) {
  const std::string classes =
      color_class.empty() ? "page-header" : "page-header " + std::string(color_class);
  // `title_html` goes in unescaped, so callers pass text that is already HTML.
  return "<div class=\"" + classes + "\">" + _badge_html(page_icon_key, color_class) + "<h2>" +
         std::string(title_html) + "</h2></div>";
}

std::string _accommodations_student_details_html(const schemas::StudentResponse& student) {
  return "<div class=\"accommodations-student-details\"><span><strong>Student:</strong> " +
         html_escape(student.name) + "</span><span><strong>IEP End:</strong> " +
         html_with_whole_dates(services::_format_date(student.iep_end_date)) + "</span></div>";
}

bool _has_accommodations(const std::vector<schemas::AccommodationDraft>& accommodations) {
  return std::any_of(accommodations.begin(), accommodations.end(),
                     [](const auto& a) { return has_content(a.text, a.text_html); });
}

std::string _accommodations_teacher_note_html(const schemas::AppSettings& settings) {
  // Off gives "", so callers can append the result unconditionally; a blank title or note falls
  // back to the service defaults.
  if (!settings.accommodations_teacher_note_enabled) return "";
  return "<article class=\"accommodation-note accommodations-teacher-note\"><h3>" +
         html_escape(trimmed_or(settings.accommodations_teacher_note_title,
                                services::DEFAULT_ACCOMMODATIONS_TEACHER_NOTE_TITLE)) +
         "</h3>" + _preserved_text_html(teacher_note_text(settings)) + "</article>";
}

std::string _parent_strengths_html(const schemas::ProjectDetail& detail) {
  // The note needs both the switch on and non-blank text.
  if (!detail.accommodations_parent_strengths_enabled ||
      is_blank(detail.accommodations_parent_strengths)) {
    return "";
  }
  return "<article class=\"accommodation-note accommodations-parent-strengths\">"
         "<h3>Parent Perception of Student Strengths</h3>" +
         _preserved_text_html(detail.accommodations_parent_strengths) + "</article>";
}

std::string _accommodations_repeating_header_html(const schemas::StudentResponse& student,
                                                  std::string_view signal_page_mark) {
  // The signal page mark comes first, ahead of the header.
  return std::string(signal_page_mark) +
         _page_header_html("accommodations", "Accommodations/Modifications", "green") +
         _accommodations_student_details_html(student);
}

std::string _accommodations_html(const schemas::ProjectDetail& detail,
                                 const schemas::AppSettings& settings,
                                 std::string_view signal_page_mark) {
  // Body order: teacher note, then accommodations with content in position order, each headed by
  // _accommodation_area_label, then parent strengths.
  std::string body = _accommodations_teacher_note_html(settings);
  for (const auto* accommodation : by_position(
           detail.accommodations,
           [](const schemas::AccommodationDraft& a) { return has_content(a.text, a.text_html); })) {
    body += "<article class=\"section\"><h3>" +
            html_escape(_accommodation_area_label(*accommodation)) + "</h3>" +
            _rich_text_html(accommodation->text_html, accommodation->text) + "</article>";
  }
  body += _parent_strengths_html(detail);
  // The repeating header sits in the thead of a one-cell table and the body in its tbody, so a
  // renderer that repeats table heads across printed sheets shows it above every continuation. The
  // layout class joins the section's classes.
  return "<section class=\"page accommodations-page " +
         _accommodations_layout_class(detail, settings) +
         "\"><table class=\"repeat-page-table\"><thead><tr><td>" +
         _accommodations_repeating_header_html(student_or_blank(detail), signal_page_mark) +
         "</td></tr></thead><tbody><tr><td>" + body + "</td></tr></tbody></table></section>";
}

std::string _accommodations_layout_class(const schemas::ProjectDetail& detail,
                                         const schemas::AppSettings& settings) {
  // Each accommodation adds its trimmed text, its trimmed tag-free HTML and 320 when it has
  // content, so one filled in both forms counts twice. Example: three accommodations of 150 plain
  // characters make 3 × (150 + 320) = 1410, which is "standard"; an enabled 300-character teacher
  // note raises it to 1710, inside 1700–4300, so "compact".
  std::size_t total = 0;
  for (const auto& accommodation : detail.accommodations) {
    total += character_count(trim_white_space(accommodation.text));
    total += character_count(trim_white_space(without_tags(accommodation.text_html)));
    if (has_content(accommodation.text, accommodation.text_html)) {
      total += kCharactersPerAccommodationSection;
    }
  }
  // The teacher note counts whenever it is enabled, with the default when the stored note is
  // blank, as it is rendered. Parent strengths count when enabled; blank text adds 0 after
  // trimming.
  if (settings.accommodations_teacher_note_enabled) {
    total += character_count(teacher_note_text(settings));
  }
  if (detail.accommodations_parent_strengths_enabled) {
    total += character_count(trim_white_space(detail.accommodations_parent_strengths));
  }
  const bool compact =
      total >= kCompactLayoutMinimumCharacters && total <= kCompactLayoutMaximumCharacters;
  return compact ? "compact" : "standard";
}

std::string _accommodations_signature_page_html(const schemas::ProjectDetail& detail,
                                                const schemas::AppSettings& settings,
                                                std::string_view signal_page_mark) {
  // Needs both the setting on and at least one accommodation with content; otherwise "".
  if (!settings.accommodations_signature_page_enabled ||
      !_has_accommodations(detail.accommodations)) {
    return "";
  }
  // Any layout value other than "staff_position_date" gives the two-column form.
  const std::vector<std::string_view> columns =
      settings.accommodations_signature_line_layout == kStaffPositionDateLayout
          ? std::vector<std::string_view>{"Staff Member:", "Position:", kDateColumn}
          : std::vector<std::string_view>{"Staff Member:", kDateColumn};
  const auto field_open = [](std::string_view column) {
    return column == kDateColumn ? "<div class=\"signature-field date\">"
                                 : "<div class=\"signature-field\">";
  };

  // A label row first, then 15 rows of empty lines with the same columns.
  std::string lines = "<div class=\"signature-row signature-header\">";
  for (std::string_view column : columns) {
    lines += field_open(column) + std::string("<div class=\"signature-label\">") +
             std::string(column) + "</div></div>";
  }
  lines += "</div>";
  for (int row = 0; row < kSignatureLineRows; ++row) {
    lines += "<div class=\"signature-row\">";
    for (std::string_view column : columns) {
      lines += field_open(column) + std::string("<div class=\"signature-line\"></div></div>");
    }
    lines += "</div>";
  }

  // Title and note fall back to service defaults when blank; the title is escaped before it goes
  // into the header.
  return "<section class=\"page\">" + std::string(signal_page_mark) +
         _page_header_html(
             "accommodations",
             html_escape(trimmed_or(settings.accommodations_signature_page_title,
                                    services::DEFAULT_ACCOMMODATIONS_SIGNATURE_PAGE_TITLE)),
             "green") +
         _accommodations_student_details_html(student_or_blank(detail)) +
         "<p class=\"signature-note preserve-format\">" +
         html_with_whole_dates(trimmed_or(settings.accommodations_signature_page_note,
                                          services::DEFAULT_ACCOMMODATIONS_SIGNATURE_NOTE)) +
         "</p><div class=\"signature-lines\">" + lines + "</div></section>";
}

std::string _behavior_plan_html(const std::vector<schemas::BehaviorPlanSectionDraft>& sections,
                                std::string_view behavior_plan) {
  const auto shown = by_position(sections, [](const schemas::BehaviorPlanSectionDraft& s) {
    return has_content(s.text, s.text_html);
  });
  // With no section that has content, the single free-text behavior_plan fills one article
  // instead, even when it is blank.
  if (shown.empty()) {
    return "<article class=\"section\">" + _preserved_text_html(behavior_plan) + "</article>";
  }
  std::string html;
  for (const auto* section : shown) {
    html += "<article class=\"section\"><h3>" +
            html_escape(trimmed_or(section->title, "Behavior Plan")) + "</h3>" +
            _rich_text_html(section->text_html, section->text) + "</article>";
  }
  return html;
}

std::string _custom_packet_page_html(const schemas::PacketPageDraft& page,
                                     std::string_view signal_page_mark) {
  std::string body;
  if (has_content(page.body_text, page.body_html)) {
    body = "<article class=\"custom-page-body\">" +
           _rich_text_html(page.body_html, trim_white_space(page.body_text)) + "</article>";
  } else {
    body = "<article class=\"custom-page-body blank-lines\">";
    for (int line = 0; line < kBlankCustomPageLines; ++line) body += "<div></div>";
    body += "</article>";
  }
  // Custom pages get a green header holding only the title, without an icon badge; a blank title
  // shows as "Custom Page".
  return "<section class=\"page custom-packet-page\">" + std::string(signal_page_mark) +
         "<div class=\"page-header green custom-page-header\"><h2>" +
         html_escape(trimmed_or(page.title, "Custom Page")) + "</h2></div>" + body + "</section>";
}

std::string _apply_terminology(std::string document, const std::optional<std::string>& preference) {
  struct Terms {
    std::string_view key, acronym, full_title, full_title_capitals;
  };
  static constexpr Terms kTerms[] = {
      {"ese", "ESE", "Exceptional Student Education", "EXCEPTIONAL STUDENT EDUCATION"},
      {"ess", "ESS", "Exceptional Student Services", "EXCEPTIONAL STUDENT SERVICES"},
  };
  const auto terms = std::find_if(std::begin(kTerms), std::end(kTerms),
                                  [&](const Terms& t) { return t.key == preference.value_or(""); });
  // An absent preference compares as "", which matches no key, so the document comes back
  // unchanged.
  if (terms == std::end(kTerms)) return document;

  const auto replaced = [&](std::string text) {
    // Capitals and title case are replaced separately because matching is case-sensitive; other
    // casings stay as written.
    replace_across_break_marks(text, "SPECIAL EDUCATION", terms->full_title_capitals);
    replace_across_break_marks(text, "Special Education", terms->full_title);
    replace_across_break_marks(text, "RiVu", terms->acronym);
    return text;
  };
  // The Base64 payloads of data: URLs (logos, icons) are pictures, not words: a "RiVu" among
  // their letters is left alone.
  std::string out;
  out.reserve(document.size());
  std::size_t at = 0;
  // Each stretch of text up to and including ";base64," is rewritten, then the payload is copied
  // unchanged up to its first non-Base64 character. Example: in src="data:image/png;base64,QUJD"
  // the QUJD is copied and the closing quote starts the next stretch. Stretches are rewritten one
  // at a time, so no match spans a payload.
  while (at < document.size()) {
    const std::size_t marker = document.find(kBase64Marker, at);
    if (marker == std::string::npos) {
      out += replaced(document.substr(at));
      break;
    }
    const std::size_t payload = marker + kBase64Marker.size();
    const auto payload_end =
        std::find_if_not(document.begin() + static_cast<std::ptrdiff_t>(payload), document.end(),
                         is_base64_character);
    const auto end = static_cast<std::size_t>(payload_end - document.begin());
    out += replaced(document.substr(at, payload - at));
    out.append(document, payload, end - payload);
    at = end;
  }
  return out;
}

}  // namespace vellora::generators
