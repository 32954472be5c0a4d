// Table rows: their round trip with the insert defaults, update stamps, soft-deleted rows, the
// whole-project load, cascading deletes and the project-list search.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <regex>

#include "database/engine.h"
#include "database/schema.h"
#include "database_test_support.h"
#include "models/loaded_project.h"
#include "models/project_summary_rows.h"
#include "models/row_store.h"
#include "text/unicode_case.h"

namespace vellora::models {
namespace {

using database::testing::count_rows;
using database::testing::DatabaseFolder;
using namespace std::chrono_literals;

// A time well before any test runs, to tell the backend's stamps from the caller's.
const Timestamp kEarlier =
    std::chrono::sys_days{std::chrono::year{2020} / 1 / 2} + 3h + 4min + 5s + 6us;

// Each test gets its own data folder, migrated before the test body runs, and one connection that
// every helper and check shares. The add_* helpers fill only the fields the test needs and rely on
// insert to write the generated id and stamps back into the returned row.
class ModelsTest : public ::testing::Test {
 protected:
  // Creates the schema's tables first, so inserts in the test body have somewhere to go.
  void SetUp() override { db_.migrate(); }

  // The returned copy is taken after insert, so it carries the id, created_at and updated_at that
  // insert wrote into it.
  Project add_project(std::string name) {
    Project project{.name = std::move(name), .schema_version = "0.6.0", .app_version = "1.2.1"};
    insert(connection(), project);
    return project;
  }
  ServiceArea add_area(const Project& project, std::string name, std::int64_t position) {
    ServiceArea area{.project_id = project.id, .name = std::move(name), .position = position};
    insert(connection(), area);
    return area;
  }
  Goal add_goal(const Project& project, const ServiceArea& area, std::string title,
                std::int64_t position) {
    Goal goal{.project_id = project.id,
              .service_area_id = area.id,
              .title = std::move(title),
              .statement = "S",
              .position = position};
    insert(connection(), goal);
    return goal;
  }
  DataSheet add_sheet(const Project& project, std::string title) {
    DataSheet sheet{.project_id = project.id, .title = std::move(title), .sheet_type = "trial"};
    insert(connection(), sheet);
    return sheet;
  }

  // Helpers and tests all use this one connection, which is why statements_run can count the
  // statements a load runs by tracing it.
  database::Connection& connection() { return session_.connection(); }

  // Returns the first column of the first row exactly as stored, bypassing the model loaders, so
  // tests can check the raw text that was written.
  std::string stored_text(const std::string& sql) {
    return connection().execAndGet(sql).getString();
  }

  // Members are initialized in declaration order: the folder must exist before engine_ opens its
  // database path, and session_ is taken from engine_.
  DatabaseFolder db_;
  database::Engine engine_{db_.database_path};
  database::Session session_ = engine_.session();
};

// kEarlier has 6 microseconds, so the six-digit fraction round-trips exactly, while the
// seconds-only form parses to kEarlier minus 6us. Text that is not a timestamp gives an empty
// result rather than a throw.
TEST(StoredTime, WritesMicrosecondsAndReadsTheDatabaseDefaultForm) {
  EXPECT_EQ(format_stored_time(kEarlier), "2020-01-02 03:04:05.000006");
  EXPECT_EQ(parse_stored_time("2020-01-02 03:04:05.000006"), kEarlier);
  EXPECT_EQ(parse_stored_time("2020-01-02 03:04:05"), kEarlier - 6us);
  EXPECT_FALSE(parse_stored_time("yesterday"));
}

TEST_F(ModelsTest, EveryTableRoundTripsWithItsInsertDefaults) {
  // Taken before the insert, so created_at >= before shows the backend stamped the row at insert
  // time.
  const Timestamp before = current_time();
  Project project = add_project("Ana");
  // The id is generated by insert; the row passed in had none.
  EXPECT_EQ(project.id.size(), 36u);
  EXPECT_EQ(project.settings_json, "{}");
  EXPECT_GE(project.created_at, before);
  // Both stamps come from a single clock reading on insert.
  EXPECT_EQ(project.created_at, project.updated_at);
  // Stamps written by the backend carry microseconds.
  EXPECT_TRUE(std::regex_match(stored_text("SELECT created_at FROM projects"),
                               std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6})")));

  // The embedded newline checks that multi-line text survives storage, and the end date checks the
  // date-only form (2027-02-18).
  Student student{.project_id = project.id,
                  .first_name = "Ana",
                  .case_manager_notes = "two\nlines",
                  .iep_end_date = Date{std::chrono::year{2027} / 2 / 18}};
  insert(connection(), student);
  ServiceArea area = add_area(project, "Reading", 0);
  // Updated before loading, so the loaded minutes of 90 show that update wrote the column.
  area.minutes = 90;
  update(connection(), area);
  Goal goal = add_goal(project, area, "Fluency", 0);
  AtAGlance glance{.project_id = project.id};
  insert(connection(), glance);
  DataSheet sheet = add_sheet(project, "Probe");
  PacketVersion version{.project_id = project.id, .name = "Base Packet", .audience = "base"};
  version.settings_json = R"({"deterministic":true})";
  insert(connection(), version);
  Export record{.packet_version_id = version.id,
                .relative_path = "a.pdf",
                .content_hash = "h",
                .generated_at = kEarlier};
  // Cleared text is stored as the column default, as if metadata_json had never been set; the load
  // below reads it back as "{}".
  record.metadata_json.clear();  // empty text stores the default as well
  insert(connection(), record);

  EXPECT_EQ(stored_text("SELECT sections_json FROM at_a_glance"), "[]");
  // Both defaults are read in one query by concatenation: "pdf" followed by "{}" gives "pdf{}".
  EXPECT_EQ(stored_text("SELECT format || metadata_json FROM exports"), "pdf{}");
  EXPECT_EQ(stored_text("SELECT iep_end_date FROM students"), "2027-02-18");

  // Checks the id, both stamps and the absent deletion time that every row type shares, whatever
  // its type.
  const auto same = [](const auto& loaded, const auto& written) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->id, written.id);
    EXPECT_EQ(loaded->created_at, written.created_at);
    EXPECT_EQ(loaded->updated_at, written.updated_at);
    EXPECT_FALSE(loaded->deleted_at);
  };
  const auto loaded_project = load<Project>(connection(), project.id);
  same(loaded_project, project);
  EXPECT_EQ(loaded_project->name, "Ana");
  // Optional columns left unset load as empty rather than as empty strings.
  EXPECT_FALSE(loaded_project->description);
  EXPECT_FALSE(loaded_project->archived_at);

  const auto loaded_student = load<Student>(connection(), student.id);
  same(loaded_student, student);
  EXPECT_EQ(loaded_student->first_name, "Ana");
  EXPECT_FALSE(loaded_student->last_name);
  EXPECT_EQ(loaded_student->case_manager_notes, "two\nlines");
  EXPECT_EQ(loaded_student->iep_end_date, student.iep_end_date);
  EXPECT_FALSE(loaded_student->iep_start_date);

  const auto loaded_area = load<ServiceArea>(connection(), area.id);
  same(loaded_area, area);
  EXPECT_EQ(loaded_area->minutes, 90);
  EXPECT_EQ(loaded_area->position, 0);

  const auto loaded_goal = load<Goal>(connection(), goal.id);
  same(loaded_goal, goal);
  EXPECT_EQ(loaded_goal->service_area_id, area.id);
  EXPECT_FALSE(loaded_goal->data_sheet_summary);

  const auto loaded_glance = load<AtAGlance>(connection(), glance.id);
  same(loaded_glance, glance);
  EXPECT_EQ(loaded_glance->sections_json, "[]");

  const auto loaded_sheet = load<DataSheet>(connection(), sheet.id);
  same(loaded_sheet, sheet);
  EXPECT_EQ(loaded_sheet->configuration_json, "{}");

  const auto loaded_version = load<PacketVersion>(connection(), version.id);
  same(loaded_version, version);
  EXPECT_EQ(loaded_version->settings_json, R"({"deterministic":true})");

  const auto loaded_export = load<Export>(connection(), record.id);
  same(loaded_export, record);
  EXPECT_EQ(loaded_export->format, "pdf");
  EXPECT_EQ(loaded_export->generated_at, kEarlier);
  EXPECT_EQ(loaded_export->metadata_json, "{}");

  // A missing id yields an empty result, not an exception.
  EXPECT_FALSE(load<Goal>(connection(), "no-such-goal"));
}

// The support helper inserts through SQL, so created_at takes the database's own default stamp
// without microseconds; the loader must parse that form too, and it matches parsing the raw stored
// text.
TEST_F(ModelsTest, RowsStampedByTheDatabaseDefaultLoad) {
  database::testing::insert_project(connection(), "p");
  const auto project = load<Project>(connection(), "p");
  ASSERT_TRUE(project);
  EXPECT_EQ(project->created_at, parse_stored_time(stored_text("SELECT created_at FROM projects")));
}

TEST_F(ModelsTest, UpdateStampsUpdatedAtUnlessTheCallerKeepsItsOwn) {
  Project project{.name = "Ana", .schema_version = "0.6.0", .app_version = "1.2.1"};
  project.created_at = project.updated_at = kEarlier;
  // Stamp::as_set keeps the caller's created_at and updated_at instead of stamping the current
  // time.
  insert(connection(), project, Stamp::as_set);
  EXPECT_EQ(load<Project>(connection(), project.id)->updated_at, kEarlier);

  project.name = "Ana López";
  project.archived_at = kEarlier;
  // Changed only in memory: the stored created_at stays kEarlier after the update.
  project.created_at = current_time();  // never rewritten by an update
  update(connection(), project);
  // The default update stamps updated_at with the current time and writes it back into the passed
  // row, which the loaded value then matches.
  EXPECT_GT(project.updated_at, kEarlier);
  const auto stamped = load<Project>(connection(), project.id);
  EXPECT_EQ(stamped->name, "Ana López");
  EXPECT_EQ(stamped->archived_at, kEarlier);
  EXPECT_EQ(stamped->created_at, kEarlier);
  EXPECT_EQ(stamped->updated_at, project.updated_at);

  project.updated_at = kEarlier + 1s;
  update(connection(), project, Stamp::as_set);
  EXPECT_EQ(load<Project>(connection(), project.id)->updated_at, kEarlier + 1s);

  Project missing = project;
  missing.id = "no-such-project";
  // Updating an id with no stored row throws instead of silently changing nothing.
  EXPECT_THROW(update(connection(), missing), std::runtime_error);
}

// JSON columns are validated before any SQL runs: the failed update leaves the stored "{}" in
// place, and the failed insert adds no row and leaves the id unassigned.
TEST_F(ModelsTest, TextThatIsNotJsonIsRefusedBeforeAnythingIsWritten) {
  Project project = add_project("Ana");
  Project broken = project;
  broken.settings_json = "{\"theme_id\": ";
  EXPECT_THROW(update(connection(), broken), std::invalid_argument);
  EXPECT_EQ(stored_text("SELECT settings_json FROM projects"), "{}");

  DataSheet sheet{.project_id = project.id, .title = "T", .sheet_type = "trial"};
  sheet.configuration_json = "not json";
  EXPECT_THROW(insert(connection(), sheet), std::invalid_argument);
  EXPECT_EQ(count_rows(connection(), "data_sheets"), 0);
  EXPECT_TRUE(sheet.id.empty());
}

// A row whose deleted_at is set is hidden from every loader, and links touching such a row are
// dropped from the loaded project's link lookups.
TEST_F(ModelsTest, RowsWithADeletionTimeAreNeverLoaded) {
  Project project = add_project("Ana");
  ServiceArea area = add_area(project, "Reading", 0);
  Goal live = add_goal(project, area, "Live", 1);
  Goal gone{
      .project_id = project.id, .service_area_id = area.id, .title = "Gone", .statement = "S"};
  gone.deleted_at = kEarlier;
  insert(connection(), gone);
  DataSheet sheet = add_sheet(project, "Probe");
  DataSheet gone_sheet{.project_id = project.id, .title = "Gone", .sheet_type = "trial"};
  gone_sheet.deleted_at = kEarlier;
  insert(connection(), gone_sheet);
  // The link to the deleted goal is stored, but goal_ids_of below reports only the live goal.
  replace_goal_links(connection(), sheet.id, {gone.id, live.id});
  // This link comes from a deleted sheet, so data_sheet_ids_of(live) lists only the live sheet.
  replace_goal_links(connection(), gone_sheet.id, {live.id});

  EXPECT_FALSE(load<Goal>(connection(), gone.id));
  const auto goals = load_children<Goal>(connection(), project.id);
  ASSERT_EQ(goals.size(), 1u);
  EXPECT_EQ(goals[0].id, live.id);

  const auto loaded = load_project(connection(), project.id);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->goals.size(), 1u);
  ASSERT_EQ(loaded->data_sheets.size(), 1u);
  EXPECT_EQ(loaded->goal_ids_of(sheet.id), std::vector<std::string>{live.id});
  EXPECT_EQ(loaded->data_sheet_ids_of(live.id), std::vector<std::string>{sheet.id});

  Project hidden = add_project("Hidden");
  hidden.deleted_at = kEarlier;
  // Setting deleted_at through an ordinary update hides the whole project, both from load_project
  // and from the project list.
  update(connection(), hidden);
  EXPECT_FALSE(load_project(connection(), hidden.id));
  const auto listed = load_project_summary_rows(connection(), ProjectListQuery{});
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].project.id, project.id);
}

// Statements that the connection runs while `work` does, counted by SQLite's trace hook.
template <class Work>
int statements_run(SQLite::Database& connection, Work work) {
  // SQLite calls the callback each time a statement starts, passing &count as its context. The
  // lambda captures nothing, so it converts to the plain function pointer that sqlite3_trace_v2
  // expects.
  int count = 0;
  sqlite3_trace_v2(
      connection.getHandle(), SQLITE_TRACE_STMT,
      [](unsigned, void* counter, void*, void*) {
        ++*static_cast<int*>(counter);
        return 0;
      },
      &count);
  work();
  // Tracing is switched off before returning, because count is a local and later statements would
  // otherwise be counted through a dangling pointer.
  sqlite3_trace_v2(connection.getHandle(), 0, nullptr, nullptr);
  return count;
}

TEST_F(ModelsTest, AWholeProjectLoadsInPositionOrderWithItsLinksAndExports) {
  Project project = add_project("Ana");
  Student student{.project_id = project.id, .first_name = "Ana"};
  insert(connection(), student);
  // Stored out of position order.
  ServiceArea math = add_area(project, "Math", 1);
  ServiceArea reading = add_area(project, "Reading", 0);
  Goal third = add_goal(project, math, "Third", 2);
  Goal first = add_goal(project, reading, "First", 0);
  Goal second = add_goal(project, reading, "Second", 1);
  DataSheet probe = add_sheet(project, "Probe");
  DataSheet tally = add_sheet(project, "Tally");
  // The repeated goal collapses to one link, and the loaded order follows goal position (first,
  // then third), not the order given here.
  replace_goal_links(connection(), probe.id, {third.id, first.id, third.id});
  replace_goal_links(connection(), tally.id, {second.id});
  // Replacing tally's links removes its link to second, so second ends up with no sheets.
  replace_goal_links(connection(), tally.id, {third.id});  // replaces the earlier link
  AtAGlance glance{.project_id = project.id, .sections_json = R"([{"id":"s"}])"};
  insert(connection(), glance);
  PacketVersion staff{.project_id = project.id, .name = "Staff", .audience = "staff"};
  insert(connection(), staff);
  PacketVersion parent{.project_id = project.id, .name = "Parent", .audience = "parent"};
  insert(connection(), parent);
  std::vector<Export> exports;
  // Exports go to parent, staff, parent, so exports[1] is staff's export.
  for (const auto* version : {&parent, &staff, &parent}) {
    Export record{.packet_version_id = version->id,
                  .relative_path = version->name + ".pdf",
                  .content_hash = "h",
                  .generated_at = kEarlier};
    insert(connection(), record);
    exports.push_back(record);
  }
  // Another project's rows stay out.
  Project other = add_project("Ben");
  add_goal(other, add_area(other, "Speech", 0), "Other", 0);

  std::optional<LoadedProject> loaded;
  // The statement count for this project becomes the baseline that the other project's load must
  // match.
  const int queries =
      statements_run(connection(), [&] { loaded = load_project(connection(), project.id); });
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->project.name, "Ana");
  ASSERT_TRUE(loaded->student);
  EXPECT_EQ(loaded->student->id, student.id);
  ASSERT_TRUE(loaded->at_a_glance);
  EXPECT_EQ(loaded->at_a_glance->sections_json, R"([{"id":"s"}])");

  const auto ids = [](const auto& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) result.push_back(row.id);
    return result;
  };
  // Areas and goals come back in position order across areas (0, 1, 2). Sheets and packet
  // versions, whose positions are not set here, come back in insertion order.
  EXPECT_EQ(ids(loaded->service_areas), (std::vector{reading.id, math.id}));
  EXPECT_EQ(ids(loaded->goals), (std::vector{first.id, second.id, third.id}));
  EXPECT_EQ(ids(loaded->data_sheets), (std::vector{probe.id, tally.id}));
  EXPECT_EQ(ids(loaded->packet_versions), (std::vector{staff.id, parent.id}));
  EXPECT_EQ(loaded->goal_ids_of(probe.id), (std::vector{first.id, third.id}));
  EXPECT_EQ(loaded->goal_ids_of(tally.id), (std::vector{third.id}));
  EXPECT_EQ(loaded->data_sheet_ids_of(third.id), (std::vector{probe.id, tally.id}));
  EXPECT_TRUE(loaded->data_sheet_ids_of(second.id).empty());
  // Export rows are read one at a time, and only through their own project.
  const auto found = load_export(connection(), project.id, exports[1].id);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->packet_version_id, staff.id);
  EXPECT_EQ(found->relative_path, "Staff.pdf");
  EXPECT_FALSE(load_export(connection(), other.id, exports[1].id));
  EXPECT_FALSE(load_export(connection(), project.id, "missing"));

  // The number of queries does not grow with the rows: the other project, with one goal, takes as
  // many. Nor does the list's: its summaries of both projects take as many as the other's alone.
  EXPECT_EQ(
      statements_run(connection(), [&] { EXPECT_TRUE(load_project(connection(), other.id)); }),
      queries);
  // The statements for one project's summary become the baseline; listing both projects must take
  // no more.
  const int one_summary = statements_run(
      connection(), [&] { EXPECT_TRUE(load_project_summary_rows(connection(), other.id)); });
  std::vector<ProjectSummaryRows> listed;
  EXPECT_EQ(
      statements_run(connection(),
                     [&] { listed = load_project_summary_rows(connection(), ProjectListQuery{}); }),
      one_summary);
  ASSERT_EQ(listed.size(), 2u);
  // other was inserted after project, so its updated_at is newer and the newest-first order puts
  // it first.
  EXPECT_EQ(listed[0].project.id, other.id);  // updated last
  EXPECT_EQ(listed[0].goal_count, 1);
  EXPECT_EQ(listed[1].goal_count, 3);
  // Area names follow position order, not insertion order.
  EXPECT_EQ(listed[1].service_area_names, (std::vector<std::string>{"Reading", "Math"}));
  ASSERT_TRUE(listed[1].student);
  EXPECT_EQ(listed[1].student->first_name, "Ana");
  ASSERT_TRUE(listed[1].at_a_glance);
  EXPECT_EQ(listed[1].at_a_glance->sections_json, R"([{"id":"s"}])");
  std::map<std::string, bool> linked;
  // Both sheets still have a goal; tally's link to second was replaced by its link to third.
  for (const auto& sheet : listed[1].data_sheets) linked[sheet.row.id] = sheet.has_goal;
  EXPECT_EQ(linked, (std::map<std::string, bool>{{probe.id, true}, {tally.id, true}}));
}

TEST_F(ModelsTest, DeletingAProjectLeavesNoRowOfItInAnyTable) {
  Project project = add_project("Ana");
  Student student{.project_id = project.id};
  insert(connection(), student);
  Goal goal = add_goal(project, add_area(project, "Reading", 0), "Goal", 0);
  DataSheet sheet = add_sheet(project, "Probe");
  replace_goal_links(connection(), sheet.id, {goal.id});
  AtAGlance glance{.project_id = project.id};
  insert(connection(), glance);
  PacketVersion version{.project_id = project.id, .name = "V", .audience = "staff"};
  insert(connection(), version);
  Export record{.packet_version_id = version.id, .relative_path = "a.pdf", .content_hash = "h"};
  insert(connection(), record);

  // The second remove finds nothing and returns false.
  EXPECT_TRUE(remove<Project>(connection(), project.id));
  EXPECT_FALSE(remove<Project>(connection(), project.id));
  // Every schema table except settings must be empty afterwards, so each project-owned row goes
  // with its project.
  for (const auto& table : database::schema_tables()) {
    const std::string name(table.name);
    if (name == "settings") continue;
    EXPECT_EQ(count_rows(connection(), name), 0) << name;
  }
}

// Multi-byte UTF-8 capitals in several scripts are lowered, while digits, punctuation and bytes
// that form no valid character are copied unchanged.
TEST(TextCase, LowersLettersOfEveryScriptAndKeepsOtherBytes) {
  EXPECT_EQ(text::lower_case("ÉLODIE Ñandú ΣΟΦΙΑ ЖЕНЯ"), "élodie ñandú σοφια женя");
  EXPECT_EQ(text::lower_case("100% A_B"), "100% a_b");
  EXPECT_EQ(text::lower_case("A\xff\xc3Z"), "a\xff\xc3z");
}

TEST_F(ModelsTest, TheListIsNewestUpdateFirstAndOfEqualTimesTheLaterStoredFirst) {
  // Stored as P0..P6 with these offsets. Sorting newest first gives P4 (5h) and P6 (4h); P2 and P0
  // tie at 3h and the later stored, P2, comes first; then P3 (2h); then P5 before P1 at 1h, as
  // expected below.
  const int hours_after[] = {3, 1, 3, 2, 5, 1, 4};
  std::vector<std::string> names;
  for (std::size_t i = 0; i < std::size(hours_after); ++i) {
    Project project{.name = "P" + std::to_string(i),
                    .updated_at = kEarlier + std::chrono::hours{hours_after[i]}};
    // as_set keeps the given updated_at; a default insert would stamp every project with the
    // current time and erase the ordering.
    insert(connection(), project, Stamp::as_set);
  }
  for (const auto& row : load_project_summary_rows(connection(), ProjectListQuery{}))
    names.push_back(row.project.name);
  EXPECT_EQ(names, (std::vector<std::string>{"P4", "P6", "P2", "P0", "P3", "P5", "P1"}));
}

TEST_F(ModelsTest, SearchComparesAToZWithoutCaseAndTakesWildcardsLiterally) {
  add_project("Plan 100% done");
  add_project("Plan 100 done");
  add_project("snake_case");
  add_project("snakeXcase");
  add_project("back\\slash");
  add_project("backslash");
  Project with_student = add_project("Student project");
  Student student{.project_id = with_student.id, .first_name = "élodie", .grade = "5"};
  insert(connection(), student);
  Project with_area = add_project("Area project");
  add_area(with_area, "Speech Therapy", 0);
  add_area(with_area, "Speech Group", 1);
  Project archived = add_project("Archived plan");
  archived.archived_at = current_time();
  update(connection(), archived);

  // Results are sorted, so these checks do not depend on the list's order.
  const auto names = [&](std::string search, bool archived_only = false) {
    std::vector<std::string> found;
    for (const auto& loaded : load_project_summary_rows(
             connection(), ProjectListQuery{archived_only, std::move(search)})) {
      found.push_back(loaded.project.name);
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(names("%"), Names{"Plan 100% done"});
  // If % were a wildcard, "0%" would also match "Plan 100 done".
  EXPECT_EQ(names("0%"), Names{"Plan 100% done"});
  // A wildcard _ would also match snakeXcase.
  EXPECT_EQ(names("_"), Names{"snake_case"});
  EXPECT_EQ(names("\\"), Names{"back\\slash"});
  // É in a name and E in the search are not folded together, so "ELODIE" fails to match "élodie".
  EXPECT_EQ(names("ELODIE"), Names{}) << "accented letters compare as written";
  EXPECT_EQ(names("éLODIE"), Names{"Student project"}) << "A to Z without regard to case";
  EXPECT_EQ(names("SPEECH"), Names{"Area project"});  // listed once for two matching areas
  EXPECT_EQ(names("PLAN"), (Names{"Plan 100 done", "Plan 100% done"}));
  EXPECT_EQ(names("plan", true), Names{"Archived plan"});
  EXPECT_EQ(names("nothing like it"), Names{});
  // Nine projects were added; the archived one is excluded, leaving 8.
  EXPECT_EQ(names("").size(), 8u);
}

}  // namespace
}  // namespace vellora::models
