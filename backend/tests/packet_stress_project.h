#pragma once
// The template-preview sample project filled with long, real-sized teachers' content: a long
// student name, ten service areas, twelve long goals, long accommodations with a long list, data
// sheets whose staff notes run from a few lines to nearly a page, six providers and a brand kit
// with logo and watermark. With its long words it holds too what no box is wide enough for: a
// family name of 60 letters, a service area named by one word of 68 letters, a custom page whose
// rich-text table holds a 60-letter word and a 120-character URL, a data sheet whose staff notes
// run a sheet and a half, and a cover logo ten times as tall as it is wide. A weekly schedule
// table, a daily schedule whose first column holds times, dates, times and months with their years
// in every kind of running text, service areas joined by hyphens and slashes on the cover and a
// Vietnamese name (composed and decomposed) must print whole. Packet print-layout tests and the
// packet preview render it.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/file_writes.h"
#include "generators/document/base64.h"
#include "services/template_preview_sample.h"

namespace vellora::test_samples {

// Folder of the brand kit's logo files, relative to the application data folder.
inline constexpr std::string_view kStressBrandFolder = "brand-kits/stress_brand";
inline constexpr std::string_view kTallLogoFile = "tall-logo.png";
inline constexpr int kTallLogoWidth = 60;
inline constexpr int kTallLogoHeight = 600;

// What no box is wide enough for.
inline constexpr std::string_view kLongFamilyName =
    "Wolfeschlegelsteinhausenbergerdorffwelchevoralternwarengewis";
inline constexpr std::string_view kLongServiceArea =
    "Augmentativealternativecommunicationandassistivetechnologyconsulting";
inline constexpr std::string_view kLongCellWord =
    "Pneumonoultramicroscopicsilicovolcanoconiosisandsupercalifra";
inline constexpr std::string_view kLongUrl =
    "https://kettlebrook.example.org/special-education/resources/accommodations/"
    "reading-comprehension-supports/2026/home.html";
static_assert(kLongFamilyName.size() == 60 && kLongServiceArea.size() == 68 &&
              kLongCellWord.size() == 60 && kLongUrl.size() == 120);
// Staff notes of the sheet whose notes alone run longer than a sheet.
inline constexpr std::size_t kSheetAndAHalfOfNotes = 11000;
inline constexpr std::string_view kLongContentPageTitle = "Classroom Resources";

// 64 x 64 pixel round badge, RGBA.
inline constexpr std::string_view kBadgeLogoPng =
    "iVBORw0KGgoAAAANSUhEUgAAAEAAAABACAYAAACqaXHeAAABGUlEQVR42u2b0Q2DMAxE2aKLdJ/uP0Wr/"
    "iIkCLm7OOFZ4g+"
    "ku5cATmJvG0HE4vX+fM/"
    "if89ShvfXFQD7a3rTvQCmgHEmXAWgHIirgtUASoBoFesAMATCHZFOAFEQPQLdAOwQesUlANggKI"
    "SlAMghqEQlAcgguA2X/yaMMq4CsYT5IRAqGR+SLFU1H0mZq5u3Q3CYb/0NOiCUWN257++G4E5qUs/"
    "YAdwVlX6uCYBq9F2ps"
    "H0WuM0rRtI6CwDQCSC1GrQAULz/swA4hJAwr/"
    "yay2cBAAAAAAAAAAAAeG4i9PhUmMUQANgQYUuMTVG2xTkY4WiMw1GOxymQ"
    "oESGIinK5CiUpFSWYmnK5WmYoGWGpina5micpHWWWDx+ezm3GkQUboEAAAAASUVORK5CYII=";

// Writes the cover and watermark logos under `folder` (relative paths as the brand kit names
// them) into the application data folder `app_data_dir`.
inline void write_badge_logos(const std::filesystem::path& app_data_dir, std::string_view folder) {
  const std::string logo = generators::decode_base64(kBadgeLogoPng).value();
  std::filesystem::create_directories(app_data_dir / folder);
  write_file_atomically(app_data_dir / folder / "cover-logo.png", logo);
  write_file_atomically(app_data_dir / folder / "watermark-logo.png", logo);
}

namespace png {

inline std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (const unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void put_u32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

inline void put_chunk(std::string& out, std::string_view type, std::string_view data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type) + std::string(data);
  out += body;
  put_u32(out, crc32(body));
}

// A one-colour (dark blue) 8-bit RGB PNG, its pixels in stored (uncompressed) deflate blocks.
inline std::string solid_png(int width, int height) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no row filter
    for (int x = 0; x < width; ++x) raw += std::string("\x17\x34\x5f", 3);
  }
  constexpr std::size_t kStoredBlockLimit = 65535;
  std::string zlib = "\x78\x01";
  for (std::size_t at = 0; at < raw.size(); at += kStoredBlockLimit) {
    const std::size_t size = std::min(kStoredBlockLimit, raw.size() - at);
    zlib += static_cast<char>(at + size == raw.size() ? 1 : 0);
    zlib += static_cast<char>(size & 0xff);
    zlib += static_cast<char>(size >> 8);
    zlib += static_cast<char>(~size & 0xff);
    zlib += static_cast<char>((~size >> 8) & 0xff);
    zlib += raw.substr(at, size);
  }
  std::uint32_t a = 1, b = 0;
  for (const unsigned char byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put_u32(zlib, (b << 16) | a);

  std::string header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  header +=
      std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  std::string file = "\x89PNG\r\n\x1a\n";
  put_chunk(file, "IHDR", header);
  put_chunk(file, "IDAT", zlib);
  put_chunk(file, "IEND", "");
  return file;
}

}  // namespace png

// Writes the tall cover logo into the brand kit's folder in `app_data_dir`.
inline void write_tall_logo(const std::filesystem::path& app_data_dir) {
  std::filesystem::create_directories(app_data_dir / kStressBrandFolder);
  write_file_atomically(app_data_dir / kStressBrandFolder / kTallLogoFile,
                        png::solid_png(kTallLogoWidth, kTallLogoHeight));
}

// `text` repeated, whole sentences, until it holds at least `length` characters.
inline std::string text_of_length(std::string_view sentence, std::size_t length) {
  std::string text;
  while (text.size() < length) {
    if (!text.empty()) text += ' ';
    text += sentence;
  }
  return text;
}

// `count` short lines ending in line feeds between them.
inline std::string short_lines(std::size_t count) {
  std::string text;
  for (std::size_t line = 1; line <= count; ++line) {
    if (!text.empty()) text += '\n';
    text += "- Check step " + std::to_string(line) + " before moving on.";
  }
  return text;
}

// Staff-note lengths of the progress data sheets (in characters; 0 stands for 14 short lines).
inline constexpr std::size_t kStressStaffNoteLengths[] = {700, 1000, 1400, 0, 1800, 2200, 2800};

// Whether the stress project holds the content that no box is wide enough for.
enum class LongContent { with, without };

// Running text and table words that must print whole: a custom page whose rich-text table is a
// weekly schedule (its day names are ordinary words that fit their column), dates in every kind
// of running text, and a Vietnamese name as typed and decomposed (NFD).
inline constexpr std::string_view kScheduleDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                                     "Friday"};
inline constexpr std::string_view kSchedulePageTitle = "Weekly Support Schedule";
// The headings that end in the Vietnamese name: an At-a-Glance section's and the schedule page's.
inline constexpr std::string_view kHeadingsBeforeVietnameseName[] = {
    "Family contact: ", "Weekly Support Schedule with "};
static_assert(kHeadingsBeforeVietnameseName[1].starts_with(kSchedulePageTitle));
inline constexpr std::string_view kVietnameseName = "Nguy\u1EC5n Th\u1ECB Ng\u1ECDc \u00C1nh";
inline constexpr std::string_view kVietnameseNameCapitals =
    "NGUY\u1EC4N TH\u1ECA NG\u1ECCC \u00C1NH";
inline constexpr std::string_view kVietnameseNameDecomposed =
    "Nguye\u0302\u0303n Thi\u0323 Ngo\u0323c A\u0301nh";
inline constexpr std::string_view kDatedSentence =
    "Reviewed 2027-02-18 with the team (next check 2027-03-04), and again on 3/18/2027.";

// Times and months with their years as a teacher types them, which must print on one line each:
// in running text, and in the first column of a daily schedule, which is only as wide as they are.
inline constexpr std::string_view kTimedSentence =
    "Meet the goal by May 2027; the review is on May 14, 2027 at 10:30 a.m., from 8:15 - 9:00.";
inline constexpr std::string_view kDailySchedulePageTitle = "Daily Schedule";
inline constexpr std::string_view kScheduleTimes[] = {
    "8:15-9:00",   "1st (7:50-8:42)", "9:00 - 9:45", "9:45\u201310:30", "10:30 a.m.",
    "11:40-12:10", "12:10-12:55",     "1:05 PM",     "1:05-1:50",       "2:00-2:45"};
// Every time and month with its year of the fixture, as printed on one line.
inline constexpr std::string_view kWholePhrases[] = {
    "8:15-9:00",   "(7:50-8:42)", "9:00 - 9:45", "9:45\u201310:30", "10:30 a.m.",
    "11:40-12:10", "12:10-12:55", "1:05 PM",     "1:05-1:50",       "2:00-2:45",
    "8:15 - 9:00", "May 2027",    "May 14, 2027"};

// A custom page whose rich-text table is a day's schedule: a time, the activity and its support.
inline void add_daily_schedule(schemas::ProjectDetail& detail) {
  constexpr std::string_view kActivities[] = {"Morning meeting and visual schedule review",
                                              "Reading block with guided practice",
                                              "Math small group",
                                              "Writing with a graphic organiser",
                                              "Speech-language pull-out",
                                              "Lunch and recess with a peer buddy",
                                              "Science with a lab partner",
                                              "Occupational therapy push-in",
                                              "Social-emotional learning group",
                                              "Pack-up and the home checklist"};
  std::string rows;
  for (std::size_t row = 0; row < std::size(kScheduleTimes); ++row) {
    rows += "<tr><td>" + std::string(kScheduleTimes[row]) + "</td><td>" +
            std::string(kActivities[row]) + "</td><td>" +
            (row % 2 == 0 ? "Paraprofessional nearby" : "Check-in with the teacher") + "</td></tr>";
  }
  auto& pages = detail.packet_builder.front().pages;
  schemas::PacketPageDraft page;
  page.id = "custom_daily_schedule";
  page.title = std::string(kDailySchedulePageTitle);
  page.page_type = "custom_text";
  page.position = static_cast<std::int64_t>(pages.size());
  page.body_html = "<p>" + std::string(kTimedSentence) +
                   "</p><table><thead><tr><th>Time</th><th>Activity</th><th>Support</th></tr>"
                   "</thead><tbody>" +
                   rows + "</tbody></table>";
  pages.push_back(std::move(page));
}

inline void add_schedule_dates_and_vietnamese_name(schemas::ProjectDetail& detail) {
  const std::string dated = text_of_length(kDatedSentence, 400) + " " + std::string(kTimedSentence);

  schemas::AtAGlanceSectionDraft section;
  section.id = "section_family_contact";
  section.title = std::string(kHeadingsBeforeVietnameseName[0]) + std::string(kVietnameseName);
  section.content = "Call " + std::string(kVietnameseNameDecomposed) + " first. " + dated;
  section.position = static_cast<std::int64_t>(detail.at_a_glance.sections.size());
  detail.at_a_glance.sections.push_back(std::move(section));

  for (auto& goal : detail.goals) goal.statement += " " + dated;
  for (auto& accommodation : detail.accommodations) {
    if (accommodation.text_html.empty()) {
      accommodation.text += " " + dated;
    } else {
      accommodation.text_html += "<p>" + dated + "</p>";
    }
  }
  schemas::BehaviorPlanSectionDraft behaviour;
  behaviour.title = "Review dates";
  behaviour.text = dated;
  behaviour.text_html = "<p>" + dated + "</p>";
  behaviour.position = static_cast<std::int64_t>(detail.behavior_plan_sections.size());
  detail.behavior_plan_sections.push_back(std::move(behaviour));
  for (auto& sheet : detail.data_sheets) sheet.notes += " " + dated;
  detail.student->case_manager_notes += " " + dated;

  constexpr std::string_view kSupports[] = {
      "Paraprofessional check-in before the first lesson and a visual schedule review",
      "Occupational therapy push-in during writing; reviewed 2027-02-18",
      "Speech-language pull-out group in the resource room",
      "Counselling lunch group with two peers, starting 2/18/2027",
      "Independent work with a checklist and a break card"};
  const std::string staff[] = {"Ms. Okafor", std::string(kVietnameseName), "Mr. Lindqvist",
                               std::string(kVietnameseNameDecomposed), "Ms. Okafor"};
  std::string rows;
  for (std::size_t day = 0; day < std::size(kScheduleDays); ++day) {
    rows += "<tr><td>" + std::string(kScheduleDays[day]) + "</td><td>" +
            std::string(kSupports[day]) + "</td><td>" + staff[day] + "</td></tr>";
  }
  auto& pages = detail.packet_builder.front().pages;
  schemas::PacketPageDraft page;
  page.id = "custom_weekly_schedule";
  page.title = std::string(kHeadingsBeforeVietnameseName[1]) + std::string(kVietnameseName);
  page.page_type = "custom_text";
  page.position = static_cast<std::int64_t>(pages.size());
  page.body_html = "<p>Where to find the student each day. " + dated +
                   "</p><table><thead><tr><th>Day</th><th>Support</th><th>Staff</th></tr>"
                   "</thead><tbody>" +
                   rows + "</tbody></table>";
  pages.push_back(std::move(page));
  add_daily_schedule(detail);
}

inline schemas::ProjectDetail packet_stress_project(const std::string& template_id,
                                                    const std::string& theme_id,
                                                    LongContent long_content = LongContent::with) {
  const bool long_words = long_content == LongContent::with;
  schemas::TemplatePreviewRequest request;
  request.base_template_id = template_id;
  schemas::ProjectDetail detail = services::_sample_template_project_detail(request, theme_id);

  detail.student->name = long_words
                             ? "Maximiliana Evangelina " + std::string(kLongFamilyName)
                             : "Maximiliana Evangelina Castellanos-Whitfield de la Fuente II";
  detail.student->initials = "MECW";
  detail.student->school = "Kettlebrook Intermediate School for the Arts and Sciences";
  detail.student->case_manager = "Alexandrina Montgomery-Villanueva";

  // The cover shows the first eight in character-code order: among them, with or without the
  // long name, the ordinary names joined by a hyphen, a slash or a space.
  constexpr std::string_view kAreaNames[] = {
      "Reading Comprehension",     "Math Problem Solving",        "Written Expression",
      "Speech-Language",           "Social/Emotional/Behavioral", "Occupational Therapy",
      "Social-Emotional Learning", "Adaptive Physical Education", "Vision and Assistive Technology",
      "Transition and Vocational"};
  detail.service_areas.clear();
  for (std::string_view name : kAreaNames) {
    schemas::ServiceAreaResponse area;
    area.position = static_cast<std::int64_t>(detail.service_areas.size());
    area.id = "area_" + std::to_string(area.position);
    area.name = std::string(name);
    area.setting = area.position % 2 == 0 ? "Special Education Resource Room" : "General Education";
    area.minutes_per_week = 30 + 15 * area.position;
    detail.service_areas.push_back(std::move(area));
  }
  if (long_words) {
    schemas::ServiceAreaResponse area;
    area.position = static_cast<std::int64_t>(detail.service_areas.size());
    area.id = "area_long";
    area.name = std::string(kLongServiceArea);
    area.setting = "General Education";
    area.minutes_per_week = 20;
    detail.service_areas.push_back(std::move(area));
  }

  constexpr std::string_view kGoalSentence =
      "Given explicit modelling, a visual checklist and no more than two verbal prompts, the "
      "student will complete the targeted skill with 80% accuracy across four consecutive weekly "
      "probes, as measured by teacher-collected data and work samples.";
  detail.goals.clear();
  for (int index = 0; index < 12; ++index) {
    schemas::GoalResponse goal;
    goal.id = "goal_" + std::to_string(index);
    goal.position = index;
    goal.service_area_id = "area_" + std::to_string(index % 10);
    goal.title = "Annual Goal " + std::to_string(index + 1) + ": " +
                 std::string(kAreaNames[static_cast<std::size_t>(index % 10)]);
    goal.statement = text_of_length(kGoalSentence, 900);
    goal.data_sheet_summary =
        "Four consecutive probes at 80% accuracy with no more than two prompts; record the "
        "prompt level and the setting of each trial.";
    goal.collection_schedule = "Weekly, Tuesdays and Thursdays during the resource block";
    detail.goals.push_back(std::move(goal));
  }

  std::string list_html = "<p>Daily supports in every class:</p><ul>";
  for (int item = 1; item <= 18; ++item) {
    list_html += "<li>Support " + std::to_string(item) +
                 ": provide a printed copy of notes and check for understanding privately.</li>";
  }
  list_html += "</ul>";
  detail.accommodations.clear();
  const auto add_accommodation = [&](std::string area, std::string text, std::string html) {
    schemas::AccommodationDraft accommodation;
    accommodation.position = static_cast<std::int64_t>(detail.accommodations.size());
    accommodation.id = "accommodation_" + std::to_string(accommodation.position);
    accommodation.content_area = std::move(area);
    accommodation.text = std::move(text);
    accommodation.text_html = std::move(html);
    detail.accommodations.push_back(std::move(accommodation));
  };
  constexpr std::string_view kAccommodationSentence =
      "Allow extended time of up to one and a half times the standard length for tests, quizzes "
      "and long assignments, with breaks on request.";
  add_accommodation("Instructional", "Daily supports in every class.", list_html);
  for (const char* area : {"Testing", "Environmental", "Behavioral", "Organizational"}) {
    add_accommodation(area, text_of_length(kAccommodationSentence, 700), "");
  }

  detail.data_sheets.clear();
  for (std::size_t index = 0; index < std::size(kStressStaffNoteLengths); ++index) {
    schemas::DataSheetResponse sheet;
    sheet.id = "sheet_" + std::to_string(index);
    sheet.title = "Progress Sheet " + std::to_string(index + 1);
    sheet.position = static_cast<std::int64_t>(index);
    sheet.goal_ids = {"goal_" + std::to_string(index)};
    sheet.blank_instance_count = 1;
    for (const char* title : {"Date", "Trial / Task", "Prompt Level", "Result", "Initials"}) {
      schemas::DataSheetColumnDraft column;
      column.id = sheet.id + "_" + std::to_string(sheet.columns.size());
      column.title = title;
      column.position = static_cast<std::int64_t>(sheet.columns.size());
      sheet.columns.push_back(std::move(column));
    }
    const std::size_t length = kStressStaffNoteLengths[index];
    sheet.notes = length == 0 ? short_lines(14)
                              : text_of_length(
                                    "Record the prompt level for every trial and note "
                                    "any change in setting, staff or schedule.",
                                    length);
    detail.data_sheets.push_back(std::move(sheet));
  }
  if (long_words) {
    schemas::DataSheetResponse sheet = detail.data_sheets.front();
    sheet.id = "sheet_long_notes";
    sheet.title = "Progress Sheet with Long Notes";
    sheet.position = static_cast<std::int64_t>(detail.data_sheets.size());
    sheet.goal_ids = {"goal_8"};
    for (auto& column : sheet.columns) column.id = sheet.id + "_" + std::to_string(column.position);
    sheet.notes = text_of_length(
        "Record the prompt level for every trial and note any change in setting, staff or "
        "schedule.",
        kSheetAndAHalfOfNotes);
    detail.data_sheets.push_back(std::move(sheet));
  }
  schemas::DataSheetResponse form;
  form.id = "observation_form";
  form.title = "Classroom Observation Sheet";
  form.position = static_cast<std::int64_t>(detail.data_sheets.size());
  form.is_observation_form = true;
  form.collection_schedule = "As needed across settings";
  for (const char* title : {"Date", "Setting / Context", "Observation", "Follow-up / Action"}) {
    schemas::DataSheetColumnDraft column;
    column.id = "observation_" + std::to_string(form.columns.size());
    column.title = title;
    column.position = static_cast<std::int64_t>(form.columns.size());
    form.columns.push_back(std::move(column));
  }
  form.notes = text_of_length(
      "Note the time, the activity and what happened just before the behaviour.", 2000);
  detail.data_sheets.push_back(std::move(form));

  detail.related_service_providers.clear();
  for (int index = 0; index < 6; ++index) {
    schemas::RelatedServiceProviderDraft provider;
    provider.id = "provider_" + std::to_string(index);
    provider.position = index;
    provider.name = "Provider Name Number " + std::to_string(index + 1);
    provider.email = "provider" + std::to_string(index + 1) + "@kettlebrook.example.org";
    provider.phone = "(555) 010-20" + std::to_string(10 + index);
    provider.service_area = std::string(kAreaNames[static_cast<std::size_t>(index + 3)]);
    detail.related_service_providers.push_back(std::move(provider));
  }

  detail.brand_kit.logo_relative_path =
      std::string(kStressBrandFolder) + "/" +
      (long_words ? std::string(kTallLogoFile) : std::string("cover-logo.png"));
  detail.brand_kit.watermark_logo_relative_path =
      std::string(kStressBrandFolder) + "/watermark-logo.png";
  detail.brand_kit.watermark_enabled = true;

  // A custom page with a rich-text table; without the long content its cells hold short words.
  auto& pages = detail.packet_builder.front().pages;
  schemas::PacketPageDraft page;
  page.id = "custom_long_content";
  page.title = std::string(kLongContentPageTitle);
  page.page_type = "custom_text";
  page.position = static_cast<std::int64_t>(pages.size());
  page.body_html =
      "<p>Resources the team shares across settings:</p><table><tbody>"
      "<tr><td>Term</td><td>" +
      (long_words ? std::string(kLongCellWord) : std::string("Photosynthesis")) +
      " is the word the class spells together.</td></tr>"
      "<tr><td>Link</td><td>" +
      (long_words ? std::string(kLongUrl) : std::string("the district website")) +
      "</td></tr><tr><td>Review date</td><td>2026-09-17</td></tr>"
      "</tbody></table>";
  pages.push_back(std::move(page));
  add_schedule_dates_and_vietnamese_name(detail);
  return detail;
}

}  // namespace vellora::test_samples
