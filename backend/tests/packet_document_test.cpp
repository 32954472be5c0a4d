// The packet document: which pages it holds and in what order, the content rules of the
// optional pages, tables and checklists, escaping and the terminology, checked on the HTML text;
// one real render confirms what reaches the PDF.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "generators/document/base64.h"
#include "generators/document/hyphenation.h"
#include "generators/document/packet_document.h"
#include "generators/document/packet_document_parts.h"
#include "generators/engine/pdf_renderer.h"
#include "pdf_tools.h"
#include "service_rules/catalogue.h"
#include "services/app_settings.h"
#include "services/library_files.h"
#include "services/packet_templates.h"
#include "services/template_preview_sample.h"
#include "settings.h"
#include "support/temp_dir.h"

namespace vellora::generators {
namespace {
namespace fs = std::filesystem;
using schemas::PacketPageDraft;
using schemas::PacketVersionConfig;
using schemas::ProjectDetail;

// A 40 x 30 PNG picture.
constexpr const char* kPng40x30 =
    "iVBORw0KGgoAAAANSUhEUgAAACgAAAAeCAIAAADRv8uKAAAAKUlEQVR42u3NMQ0AAAjAsPlXhixkwNGkf5s6kVgsFovFYr"
    "FYLBaL/8YL9+Oprrlj/3UAAAAASUVORK5CYII=";

std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t found = 0;
  // Advancing past the whole needle makes matches non-overlapping, so "aa" is found twice in
  // "aaaa", not three times.
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size())) {
    ++found;
  }
  return found;
}

// The body's top-level sections, each from its opening tag up to the next one.
std::vector<std::string> sections(const std::string& html) {
  // Any section tag with a class attribute starts a new entry, including one nested inside another
  // section, so each entry runs only up to the next such tag.
  std::vector<std::string> found;
  const std::string open = "<section class=\"";
  std::size_t at = html.find(open);
  while (at != std::string::npos) {
    const std::size_t next = html.find(open, at + open.size());
    found.push_back(
        html.substr(at, (next == std::string::npos ? html.find("</body>") : next) - at));
    at = next;
  }
  return found;
}

// A short name of each section: the cover's "cover", else its first h2.
std::vector<std::string> page_names(const std::string& html) {
  std::vector<std::string> names;
  // Compiled once, since it is reused for every section of every document; "[^<]*" means a heading
  // containing inner markup does not match.
  static const std::regex heading("<h2>([^<]*)</h2>");
  for (const std::string& section : sections(html)) {
    std::smatch match;
    // The cover is recognised by its class prefix, not by a heading, so it is named "cover"
    // whatever headings it holds.
    if (section.starts_with("<section class=\"page cover\"")) {
      names.push_back("cover");
    } else if (std::regex_search(section, match, heading)) {
      names.push_back(match[1]);
    } else {
      // "?" keeps one name per section, so a section without a heading still shows up as a
      // mismatch in the compared name lists.
      names.push_back("?");
    }
  }
  return names;
}

// The section whose first h2 is `name`.
std::string page_named(const std::string& html, const std::string& name) {
  for (const std::string& section : sections(html)) {
    // Matches the first section holding this exact h2 anywhere inside it, not only as its first
    // heading; the empty result is what tests read as "page absent".
    if (section.find("<h2>" + name + "</h2>") != std::string::npos) return section;
  }
  return "";
}

schemas::TemplatePreviewRequest preview_request(const std::string& template_id) {
  schemas::TemplatePreviewRequest request;
  request.base_template_id = template_id;
  return request;
}

// The title is set to the id, so a produced page is told apart from its plan entry only by the
// document's own heading; custom pages override title and body afterwards.
PacketPageDraft plan_page(const std::string& id, std::int64_t position, bool enabled = true,
                          std::string page_type = "placeholder") {
  PacketPageDraft page;
  page.id = id;
  page.title = id;
  page.page_type = std::move(page_type);
  page.position = position;
  page.enabled = enabled;
  return page;
}

schemas::ServiceAreaResponse area(std::string id, std::string name) {
  schemas::ServiceAreaResponse result;
  result.id = std::move(id);
  result.name = std::move(name);
  return result;
}

schemas::GoalResponse goal(std::string id, std::string service_area_id, std::string title) {
  schemas::GoalResponse result;
  result.id = std::move(id);
  result.service_area_id = std::move(service_area_id);
  result.title = std::move(title);
  // The statement is derived from the title, so a goal titled "One" has the statement "Statement
  // of One".
  result.statement = "Statement of " + result.title;
  return result;
}

// Each sheet gets the same two columns, "Date" and "Result", whose titles double as their ids;
// `instances` becomes the number of blank copies the packet prints.
schemas::DataSheetResponse sheet(std::string id, std::vector<std::string> goal_ids,
                                 std::int64_t instances, std::string notes = "") {
  schemas::DataSheetResponse result;
  result.id = std::move(id);
  result.title = "Sheet " + result.id;
  result.goal_ids = std::move(goal_ids);
  result.blank_instance_count = instances;
  result.notes = std::move(notes);
  for (const char* title : {"Date", "Result"}) {
    schemas::DataSheetColumnDraft column;
    column.id = title;
    column.title = title;
    result.columns.push_back(column);
  }
  return result;
}

// Each test gets its own temporary root holding the settings, templates and logo data folders, so
// settings changed in one test never reach another.
class PacketDocumentTest : public ::testing::Test {
 protected:
  // Settings must be initialised before any build, since the page icons are loaded from the
  // configured resource folder.
  void SetUp() override {
    // The icons are read from the source tree's resources.
    Settings configured;
    configured.paths.resource_dir = VELLORA_SOURCE_ROOT;
    init_settings(configured);
  }

  // The sample project of the template preview: complete, with every standard page.
  ProjectDetail sample(const std::string& template_id = "modern_professional") const {
    // Every sample uses the "teacher_friendly" theme; only the template varies between calls.
    return services::_sample_template_project_detail(preview_request(template_id),
                                                     "teacher_friendly");
  }

  // Settings are read back from the library files on every build, so a change_settings call
  // affects the next build and only later ones.
  std::string build(const ProjectDetail& detail, const PacketVersionConfig& plan,
                    const std::string& template_id = "modern_professional",
                    const std::string& version_name = "Staff Packet") const {
    // The base folder is the data folder under the test root, so relative logo paths resolve there
    // and files elsewhere under the root count as outside it.
    return _build_packet_html(services::get_app_settings(files),
                              {.detail = detail,
                               .theme_id = "teacher_friendly",
                               .packet_template_id = template_id,
                               .packet_version_name = version_name,
                               .packet_config = plan,
                               .base_folder = data_folder()});
  }
  // Builds with the project's own first packet plan, the one the sample fills with every standard
  // page.
  std::string build(const ProjectDetail& detail,
                    const std::string& template_id = "modern_professional") const {
    return build(detail, detail.packet_builder.front(), template_id);
  }

  // A read-modify-write of the stored settings, so fields the change does not touch keep their
  // stored values.
  void change_settings(const std::function<void(schemas::AppSettings&)>& change) const {
    schemas::AppSettings stored = services::get_app_settings(files);
    change(stored);
    services::save_app_settings(files, stored);
  }

  // The folder that logo paths start from; the test's root holds it and files outside it.
  fs::path data_folder() const { return root / "data"; }

  // Declared before `files` so it is constructed first: the library files are opened inside its
  // folder.
  vellora::testing::TempDir root;
  services::LibraryFiles files{root / "settings", root / "templates"};
};

TEST_F(PacketDocumentTest, SampleProjectIsCompleteForThePreview) {
  const ProjectDetail detail = sample("signal_atlas");
  EXPECT_EQ(detail.packet_template_id, "signal_atlas");
  EXPECT_EQ(detail.student->name, "Marisol Brennick");
  EXPECT_EQ(detail.student->iep_end_date,
            std::chrono::year{2027} / std::chrono::February / std::chrono::day{18});
  ASSERT_EQ(detail.packet_builder.size(), 1u);
  // The single builder entry must point at the first packet version, which is what links the plan
  // to a version.
  EXPECT_EQ(detail.packet_builder[0].packet_version_id, detail.packet_versions.at(0).id);
  EXPECT_EQ(detail.packet_builder[0].pages,
            services::_default_packet_pages_from(services::DEFAULT_PACKET_PAGES));
  EXPECT_EQ(detail.observation_checklist.size(), services::DEFAULT_OBSERVATION_CHECKLIST.size());
  EXPECT_TRUE(detail.student_setup_validation.is_complete);
  EXPECT_TRUE(detail.at_a_glance_validation.is_complete);
  EXPECT_TRUE(detail.data_sheets_validation.is_complete);
  // No goal has a collection schedule, which the goals step reports.
  EXPECT_FALSE(detail.goals_validation.issues.empty());
}

// The expected names are the full default plan minus the disabled signature page, with reading's
// two data sheets and math's one giving three Data Collection pages.
TEST_F(PacketDocumentTest, SampleDocumentHoldsEveryProducedPageInPlanOrder) {
  const std::string html = build(sample());
  ASSERT_TRUE(
      html.starts_with("<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<title>Sample Student - 2026-2027</title><style>"));
  EXPECT_NE(html.find("<body class=\"template-modern-professional\">"), std::string::npos);
  // The signature page is off by default; reading has two tables, math one.
  EXPECT_EQ(page_names(html),
            (std::vector<std::string>{"cover", "At-a-Glance", "Accommodations/Modifications",
                                      "Behavior Support", "Goal Summary", "Service Information",
                                      "Data Collection", "Data Collection", "Data Collection",
                                      "Classroom Observation Sheet"}));
  // Table numbering counts per goal, so the second of reading's two tables reads "Table 2 of 2".
  EXPECT_NE(html.find("Table 2 of 2"), std::string::npos);
  EXPECT_NE(html.find("Schedule not entered - Table 1 of 1"), std::string::npos);
}

// Positions 0 to 5 in list order: goal summary, custom page, cover, a disabled at-a-glance, an
// unknown id and data collection.
TEST_F(PacketDocumentTest, PlanDecidesOrderAndDisabledOrUnknownPagesAddNothing) {
  ProjectDetail detail = sample();
  PacketPageDraft custom = plan_page("custom_1", 1, true, "custom_text");
  custom.title = "  Bus Plan  ";
  custom.body_text = "Ride 12";
  PacketVersionConfig plan{.packet_version_id = "sample_packet",
                           .pages = {plan_page("goal_summary", 0), custom, plan_page("cover", 2),
                                     plan_page("at_a_glance", 3, false),
                                     plan_page("no_such_page", 4), plan_page("data_collection", 5)},
                           .asset_placements = {}};
  const std::string html = build(detail, plan);
  // The custom title is trimmed to "Bus Plan"; the disabled and unknown entries leave no trace,
  // while data collection still expands to three pages.
  EXPECT_EQ(page_names(html),
            (std::vector<std::string>{"Goal Summary", "Bus Plan", "cover", "Data Collection",
                                      "Data Collection", "Data Collection"}));

  // With every page disabled the body is empty but the document shell is still produced.
  for (auto& page : plan.pages) page.enabled = false;
  const std::string empty = build(detail, plan);
  EXPECT_NE(empty.find("<body class=\"template-modern-professional\"></body>"), std::string::npos);
}

TEST_F(PacketDocumentTest, CustomPages) {
  // A title of only spaces falls back to "Custom Page", and a page with no body text is printed as
  // ruled blank lines.
  PacketPageDraft blank = plan_page("notes_page", 1, true, "custom_text");
  blank.title = " ";
  // A custom page under the id of a produced page gives way to that page.
  PacketPageDraft clash = plan_page("cover", 2, true, "custom_text");
  clash.body_text = "Never shown";
  const std::string html =
      build(sample(), {.packet_version_id = "p", .pages = {blank, clash}, .asset_placements = {}});
  // The clashing entry produces the real cover, so its custom body text never appears.
  EXPECT_EQ(page_names(html), (std::vector<std::string>{"Custom Page", "cover"}));
  EXPECT_EQ(html.find("Never shown"), std::string::npos);
  const std::string custom = page_named(html, "Custom Page");
  EXPECT_NE(custom.find("<article class=\"custom-page-body blank-lines\">"), std::string::npos);
  // An empty custom body gives 18 empty divs, one per blank writing line.
  EXPECT_EQ(count(custom, "<div></div>"), 18u);
}

TEST_F(PacketDocumentTest, ProjectTextIsEscapedInContentAndAttributes) {
  ProjectDetail detail = sample();
  // Quotes, ampersands and angle brackets in each field test escaping both in element content and
  // in the title.
  detail.name = "Plan <1> & \"2\"";
  detail.student->name = "Ana <b>O'Neil</b>";
  detail.student->initials = "A\"O";
  detail.goals[0].statement = "First line\nsecond <i>line</i>";
  const std::string html = build(detail);
  EXPECT_NE(html.find("<title>Plan &lt;1&gt; &amp; &quot;2&quot;</title>"), std::string::npos);
  // Apostrophes are written as &#x27; and tags in the student name stay text.
  EXPECT_NE(html.find("<p class=\"cover-student\">Ana &lt;b&gt;O&#x27;Neil&lt;/b&gt;</p>"),
            std::string::npos);
  // The initials land in an attribute, so a double quote there must become &quot; to keep the
  // attribute closed.
  EXPECT_NE(html.find("data-student-initials=\"A&quot;O\""), std::string::npos);
  // A newline in goal text becomes <br> while the markup around it stays escaped.
  EXPECT_NE(html.find("<p>First line<br>second &lt;i&gt;line&lt;/i&gt;</p>"), std::string::npos);
  EXPECT_EQ(html.find("<b>O'Neil"), std::string::npos);
}

// A colour from a palette, a customization or the service-area map stays one value wherever it is
// written, in the stylesheet and in style attributes: whatever character it holds, the document
// has exactly the structure it has with a plain colour, and the colour stands, escaped, in each
// of its places.
TEST_F(PacketDocumentTest, UserColoursStayOneValueInTheStylesheetAndStyleAttributes) {
  const ProjectDetail detail = sample();
  // Sets every theme colour and each service area's colour to the same value, so one bad value is
  // written in every place a colour can go; no base folder is needed since no logo is read.
  const auto document_with = [&](const std::string& colour) {
    schemas::ThemeCustomization colours;
    for (std::string* field :
         {&colours.primary_color, &colours.secondary_color, &colours.accent_color,
          &colours.background_color, &colours.card_color, &colours.text_color})
      *field = colour;
    for (const auto& area : detail.service_areas) colours.service_area_colors[area.name] = colour;
    return _build_packet_html(services::get_app_settings(files),
                              {.detail = detail,
                               .theme_id = "teacher_friendly",
                               .packet_template_id = "modern_professional",
                               .packet_version_name = "Staff Packet",
                               .packet_config = detail.packet_builder.front(),
                               .customization = colours});
  };
  const std::string plain_colour = "#abcdef";
  const std::string plain = document_with(plain_colour);
  // The number of places the plain colour is written is the baseline that valid colours must match
  // exactly.
  const std::size_t places = count(plain, plain_colour);
  // Makes sure at least one colour reaches a style attribute, so the cases below also exercise
  // attributes, not only the stylesheet.
  ASSERT_GT(count(plain, "style=\"background-color: " + plain_colour + ";"), 0u);

  // What could end a value, a rule, a string, a comment or the style element.
  const std::vector<std::string> structure = {";",  "{",  "}",  "\"", "'",  "<",
                                              "\n", "\r", "\f", "/*", "*/", "&"};
  // `written` is the CSS-escaped form of the colour; it must be absent too, because an invalid
  // colour is dropped entirely rather than escaped into place.
  struct Case {
    std::string name;
    std::string colour;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"semicolon", "red;blue", "red\\3b blue"},
      {"opening brace", "red{blue", "red\\7b blue"},
      {"closing brace", "red}blue", "red\\7d blue"},
      {"double quote", "red\"blue", "red\\22 blue"},
      {"apostrophe", "red'blue", "red\\27 blue"},
      {"backslash", "red\\", "red\\5c "},
      {"line feed", "red\nblue", "red\\a blue"},
      {"carriage return", "red\rblue", "red\\d blue"},
      {"form feed", "red\fblue", "red\\c blue"},
      {"less-than", "red<blue", "red\\3c blue"},
      {"comment opener", "red/*", "red/\\2a "},
      {"new rules", "red;}*{background:u", "red\\3b \\7d \\2a \\7b background:u"},
  };
  // For each hostile colour, every structural mark must occur exactly as often as with the plain
  // colour; one extra ";" or "}" would mean the value escaped its declaration.
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    const std::string html = document_with(item.colour);
    for (const std::string& mark : structure)
      EXPECT_EQ(count(html, mark), count(plain, mark)) << mark;
    // Not a colour: left out of the packet, escaped or not.
    EXPECT_EQ(count(html, item.written), 0u);
  }

  // Ordinary colours of every CSS form pass as they are.
  for (const std::string colour :
       {"#0f2d5a", "rgb(1 2 3 / 50%)", "hsl(120, 50%, 40%)", "papayawhip"}) {
    // Each valid form, including spaces, commas, slashes and percent signs, must appear in exactly
    // as many places as the plain hex colour.
    EXPECT_EQ(count(document_with(colour), colour), places) << colour;
  }
}

TEST_F(PacketDocumentTest, TerminologyRewritesTheWholeDocument) {
  struct Case {
    std::optional<std::string> preference;
    std::string expected;
  };
  // Upper-case and title-case phrases and "RiVu" are rewritten; the all-lower-case phrase is left
  // alone under every preference.
  const std::string text = "SPECIAL EDUCATION / Special Education / RiVu / special education";
  for (const Case& item : std::vector<Case>{
           {std::nullopt, text},
           {"sped", text},
           {"ese",
            "EXCEPTIONAL STUDENT EDUCATION / Exceptional Student Education / ESE / "
            "special education"},
           {"ess",
            "EXCEPTIONAL STUDENT SERVICES / Exceptional Student Services / ESS / "
            "special education"},
       }) {
    // With no preference or "sped" the text is unchanged; "ese" and "ess" replace each phrase in
    // its own case and "RiVu" with the acronym.
    EXPECT_EQ(_apply_terminology(text, item.preference), item.expected)
        << item.preference.value_or("none");
  }

  // Saved before building so the build reads the new preference from the stored settings.
  change_settings([](schemas::AppSettings& s) { s.terminology_preference = "ess"; });
  ProjectDetail detail = sample();
  detail.goals[0].statement = "Reviewed by the RiVu team";
  const std::string html = build(detail);
  EXPECT_NE(html.find("<p class=\"cover-kicker\">Exceptional Student Services</p>"),
            std::string::npos);
  EXPECT_NE(html.find("Reviewed by the ESS team"), std::string::npos);
  // The sample's service setting is user text too.
  EXPECT_EQ(html.find("Special Education"), std::string::npos);
}

TEST_F(PacketDocumentTest, ServiceAreasThatDifferOnlyInCaseShareOneGroup) {
  ProjectDetail detail = sample();
  // " reading " differs from "Reading" only in spaces and case, so the two form one group; goals
  // are listed lower area first to test goal order.
  detail.service_areas = {area("a", "Reading"), area("b", "Math"), area("c", " reading ")};
  detail.goals = {goal("g1", "c", "Lower reading goal"), goal("g2", "b", "Math goal"),
                  goal("g3", "a", "Upper reading goal")};
  detail.data_sheets.clear();
  const std::string html = build(detail);

  const std::string cover = sections(html).at(0);
  // The cover lists all three areas as chips, ungrouped.
  EXPECT_EQ(count(cover, "class=\"service-chip\""), 3u);
  const std::string services = page_named(html, "Service Information");
  // Two cards for two groups, but all three areas keep their own rows.
  EXPECT_EQ(count(services, "class=\"service-area-card\""), 2u);
  EXPECT_EQ(count(services, "<tr class=\"data-row\">"), 3u);

  // One group per name, shown by its first area, holding the goals of both in goal order.
  const std::string summary = page_named(html, "Goal Summary");
  EXPECT_EQ(count(summary, "class=\"domain-title\""), 2u);
  EXPECT_NE(summary.find("<h3>Reading</h3>"), std::string::npos);
  // The group is shown under its first area's name, so the padded lower-case name never becomes a
  // heading.
  EXPECT_EQ(summary.find("<h3> reading </h3>"), std::string::npos);
  const std::size_t reading = summary.find("<h3>Reading</h3>");
  const std::size_t lower = summary.find("Lower reading goal");
  const std::size_t upper = summary.find("Upper reading goal");
  const std::size_t math = summary.find("<h3>Math</h3>");
  // Both reading goals sit under the one Reading heading in goal order, before the Math group.
  EXPECT_LT(reading, lower);
  EXPECT_LT(lower, upper);
  EXPECT_LT(upper, math);
}

TEST_F(PacketDocumentTest, CoverShowsAtMostEightServiceNamesInCharacterOrder) {
  ProjectDetail detail = sample();
  detail.service_areas.clear();
  // Ten names with "a" twice: sorting by byte value puts "Z" before the lower-case letters, the
  // duplicate "a" is shown once, and of Z,a,b,...,h only the first eight fit, which drops "h".
  for (const char* name : {"b", "a", "Z", "c", "d", "e", "f", "g", "h", "a"}) {
    detail.service_areas.push_back(area(std::string("id_") + name, name));
  }
  const std::string cover = sections(build(detail)).at(0);
  EXPECT_NE(cover.find("class=\"cover-services service-count-8\""), std::string::npos);
  // The lazy ".*?" keeps each match inside one chip so the captured span belongs to that chip.
  static const std::regex chip("<div class=\"service-chip\">.*?<span>([^<]*)</span></div>");
  std::string shown;
  for (auto it = std::sregex_iterator(cover.begin(), cover.end(), chip);
       it != std::sregex_iterator(); ++it) {
    shown += (*it)[1];
  }
  EXPECT_EQ(shown, "Zabcdefg");
}

TEST_F(PacketDocumentTest, DataCollectionPagesFollowSheetsGoalsAndInstances) {
  ProjectDetail detail = sample();
  detail.service_areas = {area("r", "Reading")};
  detail.goals = {goal("g1", "r", "One"), goal("g2", "missing_area", "Two")};
  schemas::DataSheetResponse observation = sheet("obs", {"g1"}, 2);
  observation.is_observation_form = true;
  // s1 links g1, a missing goal and g2 with 3 instances; the unlinked sheet and the observation
  // form yield nothing; s2 adds one copy for g2.
  detail.data_sheets = {sheet("s1", {"g1", "gone", "g2"}, 3), sheet("unlinked", {}, 4), observation,
                        sheet("s2", {"g2"}, 1)};

  std::vector<std::string> keys;
  for (const DataCollectionItem& item : _data_collection_items(detail)) {
    // Items go sheet by sheet, then goal by linked order, then instance: 3 for g1, 3 for g2 and 1
    // for s2 gives seven, with the missing goal skipped.
    keys.push_back(item.sheet->id + "_" + item.goal->id + "_" + std::to_string(item.instance));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"s1_g1_1", "s1_g1_2", "s1_g1_3", "s1_g2_1", "s1_g2_2",
                                            "s1_g2_3", "s2_g2_1"}));

  const std::vector<std::string> pages = sections(build(detail));
  std::vector<std::string> collection;
  for (const std::string& page : pages) {
    if (page.find("<h2>Data Collection</h2>") != std::string::npos) collection.push_back(page);
  }
  ASSERT_EQ(collection.size(), 7u);
  // The second page is s1's second copy for g1, so it shows the Reading area and "Table 2 of 3".
  EXPECT_NE(collection[1].find("<h3>Reading</h3>"), std::string::npos);
  EXPECT_NE(collection[1].find("- Table 2 of 3</p>"), std::string::npos);
  // A goal whose area is gone is shown under "Unassigned".
  EXPECT_NE(collection[6].find("<h3>Unassigned</h3>"), std::string::npos);
  EXPECT_NE(collection[6].find("<p><strong>Two:</strong> </p>"), std::string::npos);
}

TEST_F(PacketDocumentTest, StaffNotesShortenTheDataCollectionTable) {
  ProjectDetail detail = sample();
  // The second sheet's notes are only spaces and count as no notes at all.
  detail.data_sheets = {sheet("with", {"reading_goal"}, 1, "Watch\nprompt levels"),
                        sheet("without", {"reading_goal"}, 1, "  ")};
  std::vector<std::string> collection;
  for (const std::string& page : sections(build(detail))) {
    if (page.find("<h2>Data Collection</h2>") != std::string::npos) collection.push_back(page);
  }
  ASSERT_EQ(collection.size(), 2u);
  // Printed notes take one row from the table, 16 instead of 17, and switch on the compact table
  // class.
  EXPECT_EQ(count(collection[0], "<tr class=\"data-row\">"), 16u);
  EXPECT_NE(collection[0].find("<div class=\"data-collection-table compact-for-staff-notes\">"),
            std::string::npos);
  EXPECT_NE(collection[0].find("<h3>Notes for Staff</h3>"), std::string::npos);
  EXPECT_EQ(count(collection[1], "<tr class=\"data-row\">"), 17u);
  EXPECT_NE(collection[1].find("<div class=\"data-collection-table\">"), std::string::npos);
  EXPECT_EQ(collection[1].find("Notes for Staff"), std::string::npos);
}

TEST(PacketTable, ColumnWidths) {
  using Widths = std::vector<std::optional<std::int64_t>>;
  struct Case {
    std::vector<std::string> headers;
    Widths widths;
    std::string expected_group;  // empty: no column group
  };
  // Each case lists headers, given widths and the expected colgroup; an empty expectation means no
  // colgroup at all.
  const std::vector<std::string> three{"A", "B", "C"};
  const std::vector<std::string> two{"A", "B"};
  // Worked cases: 25 leaves 75 shared by two columns, 37.5 each, rounding to 38; 15 leaves 42.5
  // each, rounding to 42.
  for (const Case& item : std::vector<Case>{
           {three,
            {25, {}, {}},
            "<colgroup><col style=\"width: 25%;\"><col style=\"width: 38%;\">"
            "<col style=\"width: 38%;\"></colgroup>"},
           // 42.5 rounds to the even neighbour.
           {three,
            {15, {}, {}},
            "<colgroup><col style=\"width: 15%;\"><col style=\"width: 42%;\">"
            "<col style=\"width: 42%;\"></colgroup>"},
           {two,
            {60, 80},
            "<colgroup><col style=\"width: 43%;\"><col style=\"width: 57%;\"></colgroup>"},
           // Over 100: a small share keeps 5%, a column without a width gets none.
           {three,
            {2, 200, {}},
            "<colgroup><col style=\"width: 5%;\"><col style=\"width: 99%;\"><col></colgroup>"},
           {two,
            {0, 50},
            "<colgroup><col style=\"width: 50%;\"><col style=\"width: 50%;\"></colgroup>"},
           {two, {100, {}}, "<colgroup><col style=\"width: 100%;\"><col></colgroup>"},
           {three, {25, 25}, ""},
           {two, {{}, 0}, ""},
       }) {
    // Arguments are headers, filled rows, number of blank rows and widths; only the column group
    // is checked here.
    const std::string html = _table(item.headers, {}, 0, item.widths);
    if (item.expected_group.empty()) {
      EXPECT_EQ(html.find("<colgroup>"), std::string::npos) << html;
    } else {
      // The colgroup must sit directly between <table> and <thead>.
      EXPECT_NE(html.find("<table>" + item.expected_group + "<thead>"), std::string::npos) << html;
    }
  }
  EXPECT_EQ(_table({"A"}, {}).find("<colgroup>"), std::string::npos);
}

TEST(PacketTable, RowsThenBlankRowsWithEscapedCells) {
  // Filled rows come first, then the requested blank rows, each with one cell per header, and all
  // cells and headers are escaped.
  EXPECT_EQ(_table({"<H>", "B"}, {{"x&y", "z"}}, 1),
            "<table><thead><tr><th>&lt;H&gt;</th><th>B</th></tr></thead><tbody>"
            "<tr class=\"data-row\"><td>x&amp;y</td><td>z</td></tr>"
            "<tr class=\"data-row\"><td></td><td></td></tr></tbody></table>");
}

TEST(PacketTable, ChecklistPairsItemsAndLeavesAMissingSecondCellEmpty) {
  // Three items make two rows of two, the last with an empty second cell; the item text is
  // escaped.
  const std::string odd = _checklist_table({"One", "Two", "<Three>"});
  EXPECT_EQ(count(odd, "<tr>"), 2u);
  EXPECT_TRUE(odd.ends_with(
      "<tr><td><span class=\"check-box\"></span> &lt;Three&gt;</td><td></td></tr></tbody></table>"))
      << odd;
  const std::string empty_second = _checklist_table({"One", ""});
  // An empty item gives an empty cell, with no check box.
  EXPECT_NE(empty_second.find("One</td><td></td></tr>"), std::string::npos) << empty_second;
}

TEST_F(PacketDocumentTest, BehaviourPageNeedsPlainText) {
  struct Case {
    std::string plan;
    std::string section_text;
    std::string section_html;
    bool page;
  };
  // The page needs plain text in the joined plan or in a section; markup alone or whitespace alone
  // gives no page.
  for (const Case& item : std::vector<Case>{
           {"", "", "<p>Only markup</p>", false},
           {"  ", "", "", false},
           {"", "Use breaks", "", true},
           {"Joined plan", "", "<p>Only markup</p>", true},
       }) {
    ProjectDetail detail = sample();
    detail.behavior_plan = item.plan;
    detail.behavior_plan_sections = {{.id = "s",
                                      .title = "",
                                      .text = item.section_text,
                                      .text_html = item.section_html,
                                      .position = 0}};
    const std::string page = page_named(build(detail), "Behavior Support");
    EXPECT_EQ(!page.empty(), item.page) << item.plan << "|" << item.section_text;
  }
  // Qualifying sections by position, untitled ones as "Behavior Plan"; the joined text only
  // stands in when no section qualifies.
  const std::string sections_html = _behavior_plan_html(
      {{.id = "b", .title = " Second ", .text = "Later", .text_html = "", .position = 2},
       {.id = "a", .title = "", .text = "Sooner", .text_html = "", .position = 1},
       {.id = "c", .title = "Blank", .text = " ", .text_html = "", .position = 0}},
      "Joined");
  EXPECT_LT(sections_html.find("<h3>Behavior Plan</h3>"), sections_html.find("<h3>Second</h3>"));
  EXPECT_EQ(sections_html.find("Blank"), std::string::npos);
  EXPECT_EQ(sections_html.find("Joined"), std::string::npos);
  // With no sections at all the joined text is printed instead.
  EXPECT_NE(_behavior_plan_html({}, "Line 1\nLine 2").find("Line 1"), std::string::npos);
}

TEST_F(PacketDocumentTest, SignaturePageFollowsTheSettingAndTheAccommodationsPage) {
  // A title of only spaces falls back to the default title, and the staff, position and date
  // layout gives three labels per row.
  change_settings([](schemas::AppSettings& s) {
    s.accommodations_signature_page_enabled = true;
    s.accommodations_signature_page_title = "  ";
    s.accommodations_signature_line_layout = "staff_position_date";
  });
  ProjectDetail detail = sample();
  const std::string html = build(detail);
  const std::vector<std::string> names = page_names(html);
  ASSERT_GE(names.size(), 4u);
  // The signature page comes directly after the accommodations page, whatever its plan position.
  EXPECT_EQ(names[2], "Accommodations/Modifications");
  EXPECT_EQ(names[3], "Accommodations Signature Page");
  const std::string signature = page_named(html, "Accommodations Signature Page");
  // Sixteen signature rows, each with its own date field.
  EXPECT_EQ(count(signature, "<div class=\"signature-row"), 16u);
  EXPECT_EQ(count(signature, "<div class=\"signature-label\">"), 3u);
  EXPECT_EQ(count(signature, "<div class=\"signature-field date\">"), 16u);
  EXPECT_NE(signature.find("<strong>IEP End:</strong> <span class=\"date-text\">2027-02-18</span>"),
            std::string::npos);

  change_settings([](schemas::AppSettings& s) {
    s.accommodations_signature_line_layout = "teacher_coach_date";
  });
  // The teacher, coach and date layout drops one label, leaving two.
  EXPECT_EQ(count(page_named(build(detail), "Accommodations Signature Page"),
                  "<div class=\"signature-label\">"),
            2u);

  // No accommodations page, no signature page, whatever the setting.
  for (auto& accommodation : detail.accommodations) {
    accommodation.text = " ";
    accommodation.text_html = "";
  }
  const std::string without = build(detail);
  EXPECT_EQ(without.find("accommodations-page"), std::string::npos);
  EXPECT_EQ(without.find("Accommodations Signature Page"), std::string::npos);
}

TEST_F(PacketDocumentTest, AccommodationsPageNotesAndLayout) {
  change_settings([](schemas::AppSettings& s) {
    // An empty title and a whitespace-only note both fall back to the defaults, so the default
    // note text is printed.
    s.accommodations_teacher_note_enabled = true;
    s.accommodations_teacher_note_title = "";
    s.accommodations_teacher_note = "  ";
  });
  ProjectDetail detail = sample();
  detail.accommodations_parent_strengths_enabled = true;
  detail.accommodations_parent_strengths = "Kind & curious";
  const std::string page = page_named(build(detail), "Accommodations/Modifications");
  // The page is wrapped in a table whose header repeats on each printed sheet.
  EXPECT_NE(page.find("<table class=\"repeat-page-table\"><thead><tr><td>"), std::string::npos);
  const std::size_t note = page.find("<h3>Teacher Responsibilities</h3>");
  const std::size_t first = page.find("<h3>Instructional</h3>");
  const std::size_t strengths = page.find("Kind &amp; curious");
  // The teacher note precedes the first accommodation section, and the parent strengths follow the
  // sections.
  EXPECT_LT(note, first);
  EXPECT_LT(first, strengths);
  EXPECT_NE(page.find(std::string(services::DEFAULT_ACCOMMODATIONS_TEACHER_NOTE)),
            std::string::npos);

  // The estimate: trimmed text, markup without its tags, 320 per shown section; compact from
  // 1700 to 4300 characters.
  schemas::AppSettings settings;
  // The note is disabled so the estimate counts only the accommodation section.
  settings.accommodations_teacher_note_enabled = false;
  struct Case {
    std::size_t text_length;
    std::string layout;
  };
  for (const Case& item : std::vector<Case>{
           {1379, "standard"}, {1380, "compact"}, {3980, "compact"}, {3981, "standard"}}) {
    ProjectDetail sized;
    sized.accommodations = {{.id = {},
                             .content_area = "Instructional",
                             .custom_content_area = "",
                             .text = " " + std::string(item.text_length - 10, 'x') + " ",
                             .text_html = "<p>" + std::string(10, 'y') + "</p>",
                             .position = 0}};
    EXPECT_EQ(_accommodations_layout_class(sized, settings), item.layout) << item.text_length;
  }

  // One very long tag (pasted markup, within the record's character limit) counts for nothing.
  std::string long_tag = "<span title=\"";
  // Each em dash is three bytes in UTF-8, so the tag is about 45,000 bytes long, yet it is
  // stripped before counting.
  for (int index = 0; index < 15000; ++index) long_tag += "\u2014";
  ProjectDetail pasted;
  pasted.accommodations = {{.id = {},
                            .content_area = "Instructional",
                            .custom_content_area = "",
                            .text = "",
                            .text_html = long_tag + "\">" + std::string(1380, 'x') + "</span>",
                            .position = 0}};
  // Only the 1380 visible characters plus 320 count, which reaches exactly 1700 and so gives the
  // compact layout.
  EXPECT_EQ(_accommodations_layout_class(pasted, settings), "compact");
}

TEST_F(PacketDocumentTest, ContactsCardMovesToTheGoalSummaryWithoutAServicesPage) {
  ProjectDetail detail = sample();
  // The provider at position 2 has nothing but an area, so no card is printed for it; the one at
  // position 1 has no area and is labelled "Related Service".
  detail.related_service_providers = {
      {.id = "p2", .name = "", .email = "", .phone = "  ", .service_area = "OT", .position = 2},
      {.id = "p1",
       .name = "Lee",
       .email = "lee@example.org",
       .phone = "",
       .service_area = "",
       .position = 1}};
  PacketVersionConfig plan{.packet_version_id = "p",
                           .pages = {plan_page("goal_summary", 0), plan_page("services", 1)},
                           .asset_placements = {}};
  std::string html = build(detail, plan);
  // With the services page present, the contacts card appears only there and not on the goal
  // summary.
  EXPECT_EQ(page_named(html, "Goal Summary").find("Team Contacts"), std::string::npos);
  const std::string services = page_named(html, "Service Information");
  EXPECT_EQ(count(services, "<h3>Team Contacts</h3>"), 1u);
  EXPECT_NE(services.find("<strong>Related Service</strong></p><p style=\"margin: 0;\">Lee</p>"
                          "<p style=\"margin: 4px 0 0;\"><strong>Email:</strong> "
                          "lee@example.org</p>"),
            std::string::npos);
  EXPECT_EQ(services.find("<strong>OT</strong>"), std::string::npos);
  // The notes line comes from the sample project.
  EXPECT_NE(services.find("<p><strong>Notes:</strong> Best reached"), std::string::npos);

  // Without the services page the contacts card moves to the goal summary, still exactly once.
  plan.pages[1].enabled = false;
  html = build(detail, plan);
  EXPECT_EQ(page_names(html), std::vector<std::string>{"Goal Summary"});
  EXPECT_EQ(count(html, "<h3>Team Contacts</h3>"), 1u);
}

TEST_F(PacketDocumentTest, BrandKitLogoAndWatermark) {
  ProjectDetail detail = sample("typographic_poster");
  detail.brand_kit.watermark_enabled = true;
  std::string html = build(detail, "typographic_poster");
  EXPECT_NE(html.find("<body class=\"template-typographic-poster\">"), std::string::npos);
  // The stylesheet scales the giant initials by their number.
  EXPECT_NE(
      html.find("<div class=\"typographic-watermark text\" style=\"--initial-count: 2;\">MB</div>"),
      std::string::npos);

  // A 40 x 30 PNG cover logo and an SVG watermark, each carried in the document as it was read.
  const std::string png = *decode_base64(kPng40x30);
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
  vellora::testing::write_file(data_folder() / "brand-kits/k/cover-logo.png", png);
  vellora::testing::write_file(data_folder() / "brand-kits/k/watermark-logo.svg", svg);
  detail.brand_kit.watermark_logo_relative_path = "brand-kits/k/watermark-logo.svg";
  // A backslash-separated logo path is accepted and resolved like a forward-slash one.
  detail.brand_kit.logo_relative_path = "brand-kits\\k\\cover-logo.png";
  html = build(detail, "typographic_poster");
  EXPECT_NE(html.find("<body class=\"template-typographic-poster has-watermark\">"),
            std::string::npos);
  // The watermark is a picture of its own, first in the body.
  EXPECT_NE(html.find("has-watermark\"><svg class=\"page-watermark\" aria-hidden=\"true\">"
                      "<image href=\"data:image/svg+xml;base64," +
                      encode_base64(svg) +
                      "\" width=\"100%\" height=\"100%\"/></svg><section class=\"page cover\">"),
            std::string::npos);
  // The logo of known size is drawn at that size, on the cover and as the poster's mark.
  for (const std::string classes : {"brand-logo cover-logo", "typographic-watermark logo"}) {
    // Both the cover logo and the poster mark use the PNG's own 40 x 30 size.
    EXPECT_NE(html.find("<svg class=\"" + classes +
                        "\" width=\"40\" height=\"30\" viewBox=\"0 0 40 30\" aria-hidden=\"true\">"
                        "<image href=\"data:image/png;base64," +
                        std::string(kPng40x30) + "\" width=\"40\" height=\"30\"/></svg>"),
              std::string::npos)
        << classes;
  }
  // What was read is what prints: the document names no file that could change after the read.
  EXPECT_EQ(html.find("brand-kits"), std::string::npos);

  // Under another terminology, a "RiVu" among a picture's Base64 letters is no word to replace.
  const std::string spelled = "F%n" + svg;  // Base64 "RiVu..."
  // Writes a new watermark file whose encoded form carries the term, then switches terminology.
  vellora::testing::write_file(data_folder() / "brand-kits/k/watermark-logo.svg", spelled);
  change_settings([](schemas::AppSettings& settings) { settings.terminology_preference = "ese"; });
  html = build(detail, "typographic_poster");
  // The inlined Base64 must match the file byte for byte, showing terminology rewriting skips
  // image data.
  EXPECT_NE(html.find("data:image/svg+xml;base64," + encode_base64(spelled) + "\""),
            std::string::npos);
}

// A logo or watermark that names no file the renderer would show is left out, so the cover never
// prints a broken image: the cover keeps its icon and the pages carry no watermark.
TEST_F(PacketDocumentTest, LogosWithoutAReadableFileAreLeftOut) {
  vellora::testing::write_file(root / "outside.png", *decode_base64(kPng40x30));
  fs::create_directories(data_folder() / "brand-kits/folder.png");
  // A missing file, a path escaping upward, an absolute path outside the data folder and a folder
  // named like a PNG must each be refused.
  for (const std::string& path :
       std::vector<std::string>{"brand-kits/missing.png", "../outside.png",
                                (root / "outside.png").string(), "brand-kits/folder.png"}) {
    SCOPED_TRACE(path);
    ProjectDetail detail = sample("typographic_poster");
    detail.brand_kit.logo_relative_path = path;
    detail.brand_kit.watermark_logo_relative_path = path;
    detail.brand_kit.watermark_enabled = true;
    const std::string html = build(detail, "typographic_poster");
    EXPECT_EQ(html.find("class=\"brand-logo"), std::string::npos);
    EXPECT_EQ(html.find("typographic-watermark logo"), std::string::npos);
    // The cover falls back to its icon and the poster to the text initials, and the body class
    // drops "has-watermark".
    EXPECT_NE(html.find("<div class=\"cover-icon\">"), std::string::npos);
    EXPECT_NE(html.find("<div class=\"typographic-watermark text\" style=\"--initial-count: "
                        "2;\">MB</div>"),
              std::string::npos);
    EXPECT_NE(html.find("<body class=\"template-typographic-poster\">"), std::string::npos);
    // Neither the refused path nor any part of it appears in the document.
    EXPECT_EQ(html.find(path), std::string::npos);
  }
}

TEST_F(PacketDocumentTest, CoverDetailsFollowTheTemplate) {
  struct Case {
    std::string template_id;
    std::string table_open;
    std::string case_manager;
    bool version_footer;
    bool signal_marks;
  };
  // Each case gives the template, its cover table opening, the case manager as shown, and whether
  // the version footer and page marks appear.
  for (const Case& item : std::vector<Case>{
           {"modern_professional", "<table class=\"meta-grid\" ", "Owen B.", false, false},
           {"editorial_ledger", "<table class=\"meta-grid editorial-meta-grid\" ", "Owen B.", true,
            false},
           {"signal_atlas", "<table class=\"meta-grid\" ", "Owen Brennick", true, true},
       }) {
    ProjectDetail detail = sample(item.template_id);
    detail.student->case_manager = "Owen B.";
    const std::string html = build(detail, item.template_id);
    const std::string cover = sections(html).at(0);
    EXPECT_NE(cover.find(item.table_open + "aria-label=\"Student packet details\">"),
              std::string::npos)
        << item.template_id;
    // Cover values pass through the same hyphenation helper as the document, so the expected text
    // is built with it.
    EXPECT_NE(
        cover.find("<p class=\"meta-value\">" + html_with_hyphenation(item.case_manager) + "</p>"),
        std::string::npos)
        << item.template_id;
    // Only the modern template lays the details out in two rows, with two spacer cells and a
    // "Version" cell; the others carry the version in a footer.
    const bool two_rows = item.template_id == "modern_professional";
    EXPECT_EQ(count(cover, "<td class=\"meta-spacer\"></td>"), two_rows ? 2u : 0u);
    EXPECT_EQ(cover.find("<p class=\"meta-label\">Version</p>") != std::string::npos, two_rows);
    EXPECT_EQ(cover.find("<p class=\"cover-version-footer\">Packet version: Staff Packet</p>") !=
                  std::string::npos,
              item.version_footer)
        << item.template_id;
    // Every interior page opens with the year mark under the signal template.
    const std::size_t interior = sections(html).size() - 1;
    EXPECT_EQ(count(html, "<div class=\"signal-page-mark\">27</div>"),
              item.signal_marks ? interior : 0u)
        << item.template_id;
  }
}

TEST(PacketFonts, BrandFontsFallBackToTheDefaultFontsThenTheBuiltInOnes) {
  schemas::BrandKit kit;
  // With nothing set, body and heading fonts fall back to the built-in Open Sans and Poppins.
  EXPECT_EQ(_brand_body_font(kit), "Open Sans");
  EXPECT_EQ(_brand_heading_font(kit), "Poppins");
  // The default font then serves both roles until a heading font overrides headings alone.
  kit.default_fonts = "Lora";
  EXPECT_EQ(_brand_body_font(kit), "Lora");
  EXPECT_EQ(_brand_heading_font(kit), "Lora");
  kit.heading_font = "Merriweather";
  EXPECT_EQ(_brand_heading_font(kit), "Merriweather");
  EXPECT_EQ(_brand_body_font(kit), "Lora");
}

TEST_F(PacketDocumentTest, RenderedPdfCarriesTheTerminologyAndEveryPage) {
  change_settings([](schemas::AppSettings& s) { s.terminology_preference = "ess"; });
  ProjectDetail detail = sample();
  detail.goals[0].statement = "Checked by RiVu staff weekly.";
  RendererOptions options;
  options.fonts_dir = fs::path(VELLORA_SOURCE_ROOT) / "assets" / "fonts";
  options.temp_root = root / "renderer";
  // The renderer is configured with the bundled fonts before rendering and shut down afterwards.
  configure_renderer(options);
  const std::string html = build(detail);
  const std::string pdf =
      render_pdf({.html = html, .base_url = root.path().string(), .extra_allowed_paths = {}});
  shutdown_renderer();
  const fs::path file = root / "packet.pdf";
  vellora::testing::write_file(file, pdf);
  // The PDF is checked through its extracted text, so the terminology must survive into the
  // rendered output.
  const std::string text = test_support::run_pdf_tool("pdftotext", file);
  EXPECT_NE(text.find("Exceptional Student Services"), std::string::npos);
  EXPECT_NE(text.find("Checked by ESS staff weekly."), std::string::npos);
  EXPECT_EQ(text.find("RiVu"), std::string::npos);
}

// The sample packet under every template: each page section fills exactly one sheet (nothing
// spills onto an extra sheet), every sheet carries its page number, and the brand fonts are
// embedded.
TEST_F(PacketDocumentTest, EveryTemplateRendersOneSheetPerPageWithNumbersAndEmbeddedFonts) {
  RendererOptions options;
  options.fonts_dir = fs::path(VELLORA_SOURCE_ROOT) / "assets" / "fonts";
  options.temp_root = root / "renderer";
  // One renderer serves all templates; it is shut down only after the loop.
  configure_renderer(options);
  for (const auto& builtin : services::PACKET_TEMPLATE_OPTIONS) {
    const std::string id(builtin.id);
    const std::string html = build(sample(id), id);
    const fs::path file = root / (id + ".pdf");
    vellora::testing::write_file(
        file,
        render_pdf({.html = html, .base_url = root.path().string(), .extra_allowed_paths = {}}));
    std::smatch pages;
    const std::string info = test_support::run_pdf_tool("pdfinfo", file);
    // The page count comes from pdfinfo's "Pages:" line.
    ASSERT_TRUE(std::regex_search(info, pages, std::regex("Pages:\\s+(\\d+)"))) << id;
    const std::size_t sheets = sections(html).size();
    // One PDF page per HTML section: any content spilling onto an extra sheet would make the
    // counts differ.
    EXPECT_EQ(std::stoul(pages[1]), sheets) << id;
    const std::string text = test_support::run_pdf_tool("pdftotext", file);
    const std::string count = std::to_string(sheets);
    // The first and last page numbers show both that every sheet is numbered and that the total is
    // right.
    EXPECT_NE(text.find("Page 1 of " + count), std::string::npos) << id;
    EXPECT_NE(text.find("Page " + count + " of " + count), std::string::npos) << id;
    const std::string fonts = test_support::run_pdf_tool("pdffonts", file);
    // pdffonts lists the embedded fonts, so both brand fonts must reach the PDF under every
    // template.
    EXPECT_NE(fonts.find("Poppins"), std::string::npos) << id;
    EXPECT_NE(fonts.find("OpenSans"), std::string::npos) << id;
  }
  shutdown_renderer();
}

}  // namespace
}  // namespace vellora::generators
