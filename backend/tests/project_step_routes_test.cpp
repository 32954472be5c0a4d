// The step saves over HTTP against the real program: a project walked through every step and
// read back, the refusals that leave it unchanged, lists saved whole, and concurrent saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "schemas/iso_dates.h"
#include "support/backend_process.h"
#include "support/http_client.h"

namespace vellora::testing {
namespace {

using nlohmann::json;

// Every path given to call is appended to this prefix, so an empty path reaches the project
// collection itself and "/" + id reaches one project.
constexpr const char* kPrefix = "/api/v1/projects";

// gtest builds a new fixture object for each test, so each test gets its own BackendProcess, and
// every helper reaches it through its port.
class ProjectStepRoutesTest : public ::testing::Test {
 protected:
  BackendProcess backend;

  // With a body, the request goes out as JSON through http_send_json. Without one, it is a plain
  // request that carries only the method and the prefixed target.
  HttpAnswer call(const std::string& method, const std::string& path,
                  const std::optional<json>& body = std::nullopt) {
    const std::string target = kPrefix + path;
    if (body) return http_send_json(backend.port(), method, target, *body);
    return http_request(backend.port(), {.method = method, .target = target});
  }
  // Posts a project with only a name and returns the id from the answer. A status other than 201
  // is recorded as a failure, but the test carries on.
  std::string create() {
    const HttpAnswer answer = call("POST", "", json{{"name", "Draft"}});
    EXPECT_EQ(answer.status, 201) << answer.body;
    return answer.json()["id"];
  }
  // Fetches one project and returns its JSON body. A status other than 200 is recorded, but the
  // body is still returned.
  json read(const std::string& id) {
    const HttpAnswer answer = call("GET", "/" + id);
    EXPECT_EQ(answer.status, 200) << answer.body;
    return answer.json();
  }
  // A save answers the project as a read right after it shows it, to the byte: the answer is
  // built from the rows as the save leaves them, not read again.
  json save(const std::string& id, const std::string& step, const json& body, int status = 200) {
    // A status of 201 marks the one step that is created by POST, the logo upload; every other
    // step is saved by PUT and is expected to answer 200.
    const HttpAnswer answer = call(status == 201 ? "POST" : "PUT", "/" + id + "/" + step, body);
    EXPECT_EQ(answer.status, status) << step << ": " << answer.body;
    // Only answers below 300 get a read-back. A refused save has no project body to compare
    // against a GET.
    if (answer.status < 300) {
      const HttpAnswer read_back = call("GET", "/" + id);
      EXPECT_EQ(answer.body, read_back.body) << step;
    }
    return answer.json();
  }
};

// The project name and school year are left blank so the server must derive them. One
// accommodation and one provider are blank, and the walk-through test expects both to be dropped,
// with positions renumbered from 1.
json student_setup(const json& areas, const json& audiences = json::array()) {
  return {{"project_name", ""},
          {"school_year", ""},
          {"student", {{"name", " Ana López "}, {"grade", "3"}, {"iep_end_date", "2027-02-18"}}},
          {"service_areas", areas},
          {"audiences", audiences},
          {"accommodations", json::array({{{"text", "  "}}, {{"text", "Extra time"}}})},
          {"behavior_plan_sections", json::array({{{"title", "Triggers"}, {"text", "Noise"}}})},
          {"related_service_providers", json::array({{{"name", ""}}, {{"name", "Sam"}}})}};
}

// Collects the "id" of each item in list order, so callers can compare orders or reuse the ids in
// later saves.
std::vector<std::string> ids_of(const json& list) {
  std::vector<std::string> ids;
  for (const auto& item : list) ids.push_back(item["id"]);
  return ids;
}

// Each save's answer feeds the ids used by the next step. Service areas feed goals, and goals feed
// data sheets, so the steps must run in this order.
TEST_F(ProjectStepRoutesTest, AProjectWalkedThroughEveryStepReadsBackAsSaved) {
  const std::string id = create();
  // The audiences list names case_manager twice, and only three packet versions are expected back,
  // so a repeated audience yields one version.
  json detail = save(
      id, "student-setup",
      student_setup(json::array({{{"name", " Math "}, {"minutes_per_week", 30}},
                                 {{"name", "Reading"}, {"setting", "  "}}}),
                    json::array({"case_manager", "substitute", "case_manager", "coach_packet"})));
  // The derived name joins the trimmed student name to a school year that the request left blank,
  // and the export filename follows the same pattern with "Service Packet" in the middle.
  EXPECT_EQ(detail["name"], "Ana López - 2026-2027");
  EXPECT_EQ(detail["school_year"], "2026-2027");
  EXPECT_EQ(detail["default_export_filename"], "Ana López - Service Packet - 2026-2027.pdf");
  EXPECT_EQ(detail["student"]["initials"], "AL");
  EXPECT_EQ(detail["service_areas"][0]["name"], "Math");
  EXPECT_EQ(detail["service_areas"][0]["minutes_per_week"], 30);
  EXPECT_EQ(detail["accommodations"].size(), 1u);
  EXPECT_EQ(detail["accommodations"][0]["position"], 1);
  EXPECT_EQ(detail["related_service_providers"][0]["position"], 1);
  EXPECT_EQ(detail["behavior_plan"], "Triggers\nNoise");
  ASSERT_EQ(detail["packet_versions"].size(), 3u);
  EXPECT_EQ(detail["packet_versions"][2]["name"], "Coach Packet");
  const std::vector<std::string> areas = ids_of(detail["service_areas"]);

  // The "Lost" goal names no service area and is expected to vanish, leaving two goals. The "Read"
  // goal's progress_monitoring_method comes back as its collection_schedule.
  detail = save(id, "goals",
                {{"goals", json::array({{{"title", "Add"}, {"service_area_id", areas[0]}},
                                        {{"title", "Lost"}},
                                        {{"title", "Read"},
                                         {"service_area_id", areas[1]},
                                         {"progress_monitoring_method", "Weekly probe"}}})}});
  ASSERT_EQ(detail["goals"].size(), 2u);
  EXPECT_EQ(detail["goals"][1]["position"], 2);
  EXPECT_EQ(detail["goals"][1]["collection_schedule"], "Weekly probe");
  const std::vector<std::string> goals = ids_of(detail["goals"]);

  // Sections are sent with positions 4 and 2 and come back sorted by position. The given positions
  // are kept rather than renumbered, so the second section still reads 4.
  detail = save(id, "at-a-glance",
                {{"sections", json::array({{{"id", "b"}, {"title", "B"}, {"position", 4}},
                                           {{"id", "a"}, {"title", "A"}, {"position", 2}}})}});
  EXPECT_EQ(detail["at_a_glance"]["sections"][0]["id"], "a");
  EXPECT_EQ(detail["at_a_glance"]["sections"][1]["position"], 4);

  // The first sheet's blank title takes "Read", the title of its first listed goal. Its goal ids,
  // sent as {goals[1], goals[0]}, come back in goal order. The observation form's unknown goal id
  // is dropped, whereas the refusal test's plain sheet with an unknown goal is refused with 422.
  detail = save(id, "data-sheets",
                {{"data_sheets", json::array({{{"title", " "}, {"goal_ids", {goals[1], goals[0]}}},
                                              {{"title", "Watch"},
                                               {"is_observation_form", true},
                                               {"goal_ids", {"no-such-goal"}}}})}});
  ASSERT_EQ(detail["data_sheets"].size(), 2u);
  EXPECT_EQ(detail["data_sheets"][0]["title"], "Read");
  EXPECT_EQ(detail["data_sheets"][0]["sheet_type"], "trial_count");
  EXPECT_EQ(detail["data_sheets"][0]["goal_ids"], json({goals[0], goals[1]}));
  EXPECT_TRUE(detail["data_sheets"][1]["goal_ids"].empty());

  // An unknown theme id, even once trimmed, falls back to teacher_friendly instead of being
  // refused. An unknown packet template, as the refusal test shows, is refused.
  json theme =
      save(id, "theme",
           {{"theme_id", " no-such-palette "}, {"packet_template_id", "modern_professional"}});
  EXPECT_EQ(theme["theme_id"], "teacher_friendly");
  detail = save(id, "export-settings", {{"export_settings", {{"export_mode", "zip_archive"}}}});
  EXPECT_EQ(detail["export_settings"]["export_mode"], "zip_archive");
  // The checklist is kept from before any checklist save. An all-blank list must restore this
  // default rather than store an empty list.
  const json default_checklist = detail["observation_checklist"];
  detail = save(id, "observation-checklist", {{"items", {" On task ", "  "}}});
  EXPECT_EQ(detail["observation_checklist"], json({"On task"}));
  detail = save(id, "observation-checklist", {{"items", {"  "}}});
  EXPECT_EQ(detail["observation_checklist"], default_checklist);

  // Custom pages are sent at positions 5, 1, 3 and must come back ordered 1, 3, 5. The placement
  // with a blank label is dropped, leaving only "y".
  const std::string version = detail["packet_versions"][0]["id"];
  json pages = json::array();
  for (int position : {5, 1, 3})
    pages.push_back({{"id", "custom-" + std::to_string(position)},
                     {"title", "Page " + std::to_string(position)},
                     {"page_type", "custom_text"},
                     {"position", position}});
  detail = save(
      id, "packet-builder",
      {{"packet_versions",
        json::array({{{"packet_version_id", version},
                      {"pages", pages},
                      {"asset_placements", json::array({{{"id", "x"}, {"label", " "}},
                                                        {{"id", "y"}, {"label", "Logo"}}})}}})}});
  std::vector<std::string> custom_order;
  for (const auto& page : detail["packet_builder"][0]["pages"])
    if (page["page_type"] == "custom_text") custom_order.push_back(page["id"]);
  EXPECT_EQ(custom_order, (std::vector<std::string>{"custom-1", "custom-3", "custom-5"}));
  EXPECT_EQ(ids_of(detail["packet_builder"][0]["asset_placements"]), std::vector<std::string>{"y"});

  // The content type is upper-case and carries a parameter, yet it is accepted. The file is stored
  // under the app data directory at brand-kits/projects/<id>/brand-logo.png, whatever the uploaded
  // filename was.
  detail = save(id, "brand-kit/logo",
                {{"filename", "logo.png"},
                 {"content_type", "image/PNG; name=logo"},
                 {"data_base64", "iVBORw0KGgo="}},
                201);
  EXPECT_EQ(detail["brand_kit"]["logo_relative_path"],
            "brand-kits/projects/" + id + "/brand-logo.png");
  EXPECT_EQ(detail["brand_kit"]["logo_filename"], "logo.png");
  EXPECT_TRUE(std::filesystem::exists(backend.app_data_dir() / "brand-kits" / "projects" / id /
                                      "brand-logo.png"));
  // After every step, a plain read must equal the last save's answer, so no step undid an earlier
  // one.
  EXPECT_EQ(read(id), detail);
}

// Derived initials and the names of new packet versions take capitals in every script.
TEST_F(ProjectStepRoutesTest, InitialsAndAudienceTitlesCapitaliseLettersOfEveryScript) {
  const std::string id = create();
  json body = student_setup(json::array(), json::array({"élève_packet", "ñandú_ÜBER", "ω_2b"}));
  body["student"]["name"] = "élodie ñúñez ωmega";
  const json detail = save(id, "student-setup", body);
  EXPECT_EQ(detail["student"]["initials"], "ÉÑΩ");
  std::vector<std::string> names;
  for (const auto& version : detail["packet_versions"]) names.push_back(version["name"]);
  std::ranges::sort(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Élève Packet", "Ñandú Über", "Ω 2B"}));
}

// The body holds only a blank project name and a blank student name. The fallbacks are "Untitled
// Student Project" and the placeholders "Student" and "School Year" in the filename, while
// school_year itself stays empty.
TEST_F(ProjectStepRoutesTest, BlankNamesGiveTheFallbacks) {
  const std::string id = create();
  const json detail =
      save(id, "student-setup", {{"project_name", " "}, {"student", {{"name", " "}}}});
  EXPECT_EQ(detail["name"], "Untitled Student Project");
  EXPECT_EQ(detail["school_year"], "");
  EXPECT_EQ(detail["default_export_filename"], "Student - Service Packet - School Year.pdf");
}

// An incomplete step still saves with 200 and reports its gaps. The student issues come in a fixed
// field order, and data sheet fields are indexed from zero.
TEST_F(ProjectStepRoutesTest, ValidationIssuesNameTheirFields) {
  const std::string id = create();
  json detail = save(id, "student-setup", {{"student", {{"name", ""}}}});
  std::vector<std::string> fields;
  for (const auto& issue : detail["student_setup_validation"]["issues"])
    fields.push_back(issue["field"]);
  EXPECT_EQ(fields, (std::vector<std::string>{"student.name", "student.grade",
                                              "student.iep_end_date", "service_areas"}));
  detail = save(id, "data-sheets", {{"data_sheets", json::array({json::object()})}});
  fields.clear();
  for (const auto& issue : detail["data_sheets_validation"]["issues"])
    fields.push_back(issue["field"]);
  EXPECT_NE(std::ranges::find(fields, "data_sheets.0.goal_ids"), fields.end());
  EXPECT_FALSE(detail["data_sheets_validation"]["is_complete"]);
}

// A project with one service area and one goal on it gives the first refusal something to conflict
// with.
TEST_F(ProjectStepRoutesTest, RefusalsChangeNothing) {
  const std::string id = create();
  const json saved = save(id, "student-setup", student_setup(json::array({{{"name", "Math"}}})));
  const std::string area = saved["service_areas"][0]["id"];
  save(id, "goals", {{"goals", json::array({{{"title", "Add"}, {"service_area_id", area}}})}});
  // One snapshot is taken before all the refusals. The single comparison afterwards catches a
  // write by any of them.
  const json before = read(id);

  struct Refusal {
    std::string method, step;
    json body;
    int status;
    std::string detail;
  };
  json removing_area = student_setup(json::array());
  removing_area["student"]["name"] = "Changed Name";
  // Each refusal pairs its status with the exact detail text. Removing an area that a goal uses is
  // a 409 conflict, and the other refusals are 422. The goals case mixes a valid goal with a bad
  // one, so a partial write would show in the final comparison.
  const std::vector<Refusal> refusals{
      {"PUT", "student-setup", removing_area, 409,
       "Cannot remove service area \"Math\" while goals reference it."},
      {"PUT",
       "goals",
       {{"goals", json::array({{{"title", "New"}, {"service_area_id", area}},
                               {{"title", "Bad"}, {"service_area_id", "elsewhere"}}})}},
       422,
       "A goal references an unavailable service area."},
      {"PUT",
       "data-sheets",
       {{"data_sheets", json::array({{{"title", "S"}, {"goal_ids", {"missing"}}}})}},
       422,
       "A data sheet references an unavailable goal."},
      {"PUT",
       "theme",
       {{"packet_template_id", "no-such-template"}},
       422,
       "Unknown packet template."},
      {"PUT",
       "packet-builder",
       {{"packet_versions", json::array({{{"packet_version_id", "missing"}}})}},
       422,
       "Packet builder references an unavailable packet version."},
      {"POST",
       "brand-kit/logo",
       {{"filename", "a.gif"}, {"content_type", "image/gif"}, {"data_base64", "AAAA"}},
       422,
       "Logo must be a PNG, JPG, or SVG file."},
      {"POST",
       "brand-kit/logo",
       {{"filename", "a.png"}, {"content_type", "image/png"}, {"data_base64", "AA\nAA"}},
       422,
       "Logo data is not valid base64."},
  };
  // The refusals run one after another on the same project, so one that wrongly wrote could change
  // the outcome of the next.
  for (const auto& refusal : refusals) {
    const HttpAnswer answer = call(refusal.method, "/" + id + "/" + refusal.step, refusal.body);
    EXPECT_EQ(answer.status, refusal.status) << refusal.step << ": " << answer.body;
    EXPECT_EQ(answer.json()["detail"], refusal.detail) << refusal.step;
  }
  EXPECT_EQ(read(id), before);

  // Bad theme and logo requests are refused before the project is looked for.
  EXPECT_EQ(call("PUT", "/nope/theme", refusals[3].body).status, 422);
  EXPECT_EQ(call("POST", "/nope/brand-kit/logo", refusals[5].body).status, 422);
  // Each step is called on a missing project with a body that passes its checks, so the answer
  // must be 404. The logo case needs real fields, since the bad theme and logo bodies above
  // answered 422 first.
  for (const auto& [method, step, body] : std::vector<std::tuple<std::string, std::string, json>>{
           {"PUT", "student-setup", json::object()},
           {"PUT", "goals", json::object()},
           {"PUT", "at-a-glance", json::object()},
           {"PUT", "data-sheets", json::object()},
           {"PUT", "theme", json::object()},
           {"POST",
            "brand-kit/logo",
            {{"filename", "a.png"}, {"content_type", "image/png"}, {"data_base64", "AAAA"}}},
           {"PUT", "export-settings", json::object()},
           {"PUT", "observation-checklist", json::object()},
           {"PUT", "packet-builder", json::object()}}) {
    const HttpAnswer answer = call(method, "/nope/" + step, body);
    EXPECT_EQ(answer.status, 404) << step << ": " << answer.body;
    EXPECT_EQ(answer.json()["detail"], "Project not found.") << step;
  }
}

// Each bad colour is sent once. The answer must carry a single validation entry whose loc gives
// the path into the body, down to the map key for a service area colour.
TEST_F(ProjectStepRoutesTest, ColoursThatAreNotColoursAreRefusedWhereTheyArrive) {
  const std::string id = create();
  const json before = read(id);
  const json theme = {{"theme_id", "teacher_friendly"},
                      {"packet_template_id", "modern_professional"}};
  struct Case {
    std::string method;
    std::string path;
    json body;
    json loc;
  };
  // The bad values are not colours, but each would be kept as plain text unless it is checked as a
  // colour.
  const std::string bad = "url(file:///etc/passwd)";
  json customized = theme;
  customized["customization"] = {{"primary_color", bad}};
  json area_colour = theme;
  area_colour["customization"] = {{"service_area_colors", {{"Math", "red;x:url(y)"}}}};
  json kit = theme;
  kit["brand_kit"] = {{"accent_color", "expression(1)"}};
  const std::vector<Case> cases = {
      {"PUT", "/" + id + "/theme", customized, {"body", "customization", "primary_color"}},
      {"PUT",
       "/" + id + "/theme",
       area_colour,
       {"body", "customization", "service_area_colors", "Math"}},
      {"PUT", "/" + id + "/theme", kit, {"body", "brand_kit", "accent_color"}},
      {"POST", "/brand-kits", {{"name", "Kit"}, {"primary_color", bad}}, {"body", "primary_color"}},
  };
  // ASSERT stops the loop at the first case that is not refused, since its detail would not be a
  // list of issues to inspect.
  for (const Case& c : cases) {
    const HttpAnswer answer = call(c.method, c.path, c.body);
    ASSERT_EQ(answer.status, 422) << c.path << ": " << answer.body;
    ASSERT_EQ(answer.json()["detail"].size(), 1u) << answer.body;
    EXPECT_EQ(answer.json()["detail"][0]["loc"], c.loc);
    EXPECT_EQ(answer.json()["detail"][0]["type"], "css_colour");
  }
  // Neither the project nor the brand kit list changed, so the refused theme saves and the refused
  // kit creation wrote nothing.
  EXPECT_EQ(read(id), before);
  EXPECT_EQ(call("GET", "/brand-kits").json(), json::array());

  // Colours of every form pass, and an empty one still means the default.
  customized["customization"] = {{"primary_color", "rgb(1 2 3 / 50%)"},
                                 {"secondary_color", "#ABCDEF"},
                                 {"accent_color", "Teal"},
                                 {"text_color", ""}};
  EXPECT_EQ(call("PUT", "/" + id + "/theme", customized).status, 200);
}

// Areas, audiences, goals and sheets are each sent as a full list, and any stored row that is left
// out is deleted.
TEST_F(ProjectStepRoutesTest, ListsSavedWholeDeleteTheMissingRows) {
  const std::string id = create();
  json detail = save(id, "student-setup",
                     student_setup(json::array({{{"name", "Math"}}, {{"name", "Reading"}}}),
                                   json::array({"case_manager", "substitute"})));
  const std::vector<std::string> areas = ids_of(detail["service_areas"]);
  // Kept by id, a same-named area without an id is new, the unnamed one goes.
  detail =
      save(id, "student-setup",
           student_setup(json::array({{{"name", "Math"}}, {{"id", areas[0]}, {"name", "Math"}}}),
                         json::array({"substitute"})));
  // The area without an id gets a new id in the first position, the area sent with areas[0] keeps
  // it, and "Reading" is gone.
  const std::vector<std::string> kept = ids_of(detail["service_areas"]);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_NE(kept[0], areas[0]);
  EXPECT_EQ(kept[1], areas[0]);
  // Sending only "substitute" deletes the case_manager packet version.
  ASSERT_EQ(detail["packet_versions"].size(), 1u);
  EXPECT_EQ(detail["packet_versions"][0]["audience"], "substitute");

  detail = save(id, "goals",
                {{"goals", json::array({{{"title", "A"}, {"service_area_id", kept[0]}},
                                        {{"title", "B"}, {"service_area_id", kept[1]}}})}});
  const std::vector<std::string> goals = ids_of(detail["goals"]);
  detail = save(id, "data-sheets",
                {{"data_sheets", json::array({{{"title", "One"}, {"goal_ids", goals}},
                                              {{"title", "Two"}, {"goal_ids", {goals[1]}}}})}});
  const std::vector<std::string> sheets = ids_of(detail["data_sheets"]);
  // The goal sent with its id but no service_area_id keeps its stored area. Goal B is deleted, so
  // it also leaves the first sheet's goal_ids and leaves the second sheet with none.
  detail = save(id, "goals", {{"goals", json::array({{{"id", goals[0]}, {"title", "A2"}}})}});
  ASSERT_EQ(detail["goals"].size(), 1u);
  EXPECT_EQ(detail["goals"][0]["service_area_id"], kept[0]);
  EXPECT_EQ(detail["goals"][0]["title"], "A2");
  EXPECT_EQ(detail["data_sheets"][0]["goal_ids"], json({goals[0]}));
  EXPECT_TRUE(detail["data_sheets"][1]["goal_ids"].empty());
  // Sending only the second sheet deletes the first.
  detail = save(id, "data-sheets",
                {{"data_sheets", json::array({{{"id", sheets[1]}, {"title", "Two"}}})}});
  EXPECT_EQ(ids_of(detail["data_sheets"]), std::vector<std::string>{sheets[1]});
}

// Eight clients split across two projects save fifteen times each. Every answer must be 200, and
// each project's checklist must end at its client's last round.
TEST_F(ProjectStepRoutesTest, ConcurrentSavesAllSucceedAndTheLastSaveOfEachStays) {
  const std::vector<std::string> projects{create(), create()};
  constexpr int kClients = 8;
  constexpr int kSavesPerClient = 15;
  std::vector<int> failures(kClients, 0);
  std::vector<std::thread> clients;
  for (int client = 0; client < kClients; ++client) {
    clients.emplace_back([&, client] {
      // Even clients save project 0 and odd clients save project 1. Only clients 0 and 1 save the
      // checklist, one on each project, so each project's final checklist is "client 14".
      const std::string& id = projects[client % 2];
      for (int round = 0; round < kSavesPerClient; ++round) {
        // Clients of one project save different steps, so each keeps its own last save.
        const json body =
            client < 2 ? json{{"items", {"client " + std::to_string(round)}}}
                       : json{{"sections", json::array({{{"id", std::to_string(client)},
                                                         {"title", std::to_string(round)}}})}};
        const HttpAnswer answer =
            call("PUT", "/" + id + (client < 2 ? "/observation-checklist" : "/at-a-glance"), body);
        // Each thread writes only its own counter, so the threads share no element. The vector
        // comparison names any client that failed.
        if (answer.status != 200) ++failures[client];
      }
    });
  }
  for (auto& thread : clients) thread.join();
  EXPECT_EQ(failures, std::vector<int>(kClients, 0));
  const std::string last = std::to_string(kSavesPerClient - 1);
  for (const auto& id : projects)
    EXPECT_EQ(read(id)["observation_checklist"], json({"client " + last}));
}

// All answers are ordered by their updated_at stamps. Each must show, for both steps, the latest
// save made up to that point, as if the saves had run one at a time.
TEST_F(ProjectStepRoutesTest, ConcurrentSavesEndAsOneSeriesOfThemAndEachAnswerShowsItsPlace) {
  constexpr int kProjects = 2;
  constexpr int kClients = 8;
  constexpr int kSavesPerClient = 12;
  std::vector<std::string> ids;
  std::vector<std::string> areas;
  for (int project = 0; project < kProjects; ++project) {
    ids.push_back(create());
    const json detail =
        save(ids.back(), "student-setup", student_setup(json::array({{{"name", "Math"}}})));
    areas.push_back(detail["service_areas"][0]["id"]);
  }
  // A goals save drops every stored goal for its own new one, so a save that wrote over a stale
  // reading of the project would leave a goal behind.
  const auto body_of = [&](int project, const std::string& step, const std::string& tag) {
    if (step == "goals")
      return json{{"goals", json::array({{{"title", tag},
                                          {"statement", "S"},
                                          {"service_area_id", areas[project]}}})}};
    return json{{"sections", json::array({{{"id", "s"}, {"title", tag}}})}};
  };
  const std::vector<std::string> steps{"goals", "at-a-glance"};
  // Both steps of each project are seeded with "start", which is where the replay map begins.
  for (int project = 0; project < kProjects; ++project)
    for (const auto& step : steps) save(ids[project], step, body_of(project, step, "start"));

  struct Save {
    std::string step;
    std::string tag;
    HttpAnswer answer;
  };
  std::vector<std::vector<Save>> saves(kProjects);
  std::vector<std::vector<Save>> by_client(kClients);
  std::vector<std::thread> clients;
  for (int client = 0; client < kClients; ++client) {
    clients.emplace_back([&, client] {
      const int project = client % kProjects;
      // The steps are assigned as (client / 2) % 2. Clients 0, 1, 4 and 5 save goals, and 2, 3, 6
      // and 7 save at-a-glance. For example, client 5 saves goals on project 1, so each project
      // gets two clients per step.
      const std::string& step = steps[(client / kProjects) % steps.size()];
      for (int round = 0; round < kSavesPerClient; ++round) {
        const std::string tag = std::to_string(client) + "-" + std::to_string(round);
        // Each thread appends only to its own by_client vector, and these vectors are merged by
        // project only after every join.
        by_client[client].push_back(
            {step, tag, call("PUT", "/" + ids[project] + "/" + step, body_of(project, step, tag))});
      }
    });
  }
  for (auto& thread : clients) thread.join();
  for (int client = 0; client < kClients; ++client)
    for (auto& done : by_client[client]) saves[client % kProjects].push_back(std::move(done));

  const auto titles = [](const json& rows) {
    std::vector<std::string> found;
    for (const auto& row : rows) found.push_back(row["title"]);
    return found;
  };
  for (int project = 0; project < kProjects; ++project) {
    // The pointers refer into saves[project], which is not changed after the merge, so they stay
    // valid while the series is read.
    std::vector<std::pair<schemas::DateTime, const Save*>> series;
    for (const auto& done : saves[project]) {
      ASSERT_EQ(done.answer.status, 200) << done.answer.body;
      series.emplace_back(
          *schemas::parse_iso_date_time(done.answer.json()["updated_at"].get<std::string>()),
          &done);
    }
    // The sort is by parsed stamp alone. The replay below then applies each save's tag before
    // checking its answer.
    std::ranges::sort(series, {}, [](const auto& entry) { return entry.first; });
    // In the order of their stamps, each answer shows the latest save of each step so far.
    std::map<std::string, std::string> latest{{"goals", "start"}, {"at-a-glance", "start"}};
    for (const auto& [stamp, done] : series) {
      // For example, if the first stamped answer came from client 2 round 0, it must show goals
      // "start" and sections "2-0".
      latest[done->step] = done->tag;
      const json detail = done->answer.json();
      EXPECT_EQ(titles(detail["goals"]), std::vector{latest["goals"]}) << done->tag;
      EXPECT_EQ(titles(detail["at_a_glance"]["sections"]), std::vector{latest["at-a-glance"]})
          << done->tag;
    }
    // The stored project must equal the answer with the latest stamp, byte for byte.
    EXPECT_EQ(call("GET", "/" + ids[project]).body, series.back().second->answer.body);
  }
}

}  // namespace
}  // namespace vellora::testing
