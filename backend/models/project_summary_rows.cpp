/*
 * Reads the project list's data from SQLite in two ways: a summary load that runs one query per
 * table for all selected projects inside a savepoint, and a list load that joins each project to
 * its stored entry in one query. The summary load reads the projects first and indexes them by id,
 * then the service-area, goal and data-sheet queries attach their rows to the owning summary
 * through that index. Both loads fetch each project's updated_at and rowid and sort in C++, moving
 * rows into place by following the permutation's cycles. Entries are also written here, their
 * stale marks cleared, and the service-area names packed into one length-prefixed blob.
 */
#include "models/project_summary_rows.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "models/project_selection.h"
#include "models/row_mapping.h"

namespace vellora::models {
namespace {

using detail::columns_named;
using detail::ProjectSelection;

// The white space that the step checks trim: space, tab, line feed, vertical tab, form feed and
// carriage return, all of one byte.
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// The number of white-space bytes that lead the column's text (a null reads as empty).
std::string_view text_of(const SQLite::Column& column) {
  const char* text = column.getText("");  // before the size: it converts the value to text
  return {text, static_cast<std::size_t>(column.getBytes())};
}

// Counts the bytes before the first one outside kWhiteSpace; for an empty or all-white-space text
// it returns the whole size. For example, two spaces and a tab before "ab" give 3.
std::size_t leading_white_space(const SQLite::Column& column) {
  const std::string_view text = text_of(column);
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  return first == std::string_view::npos ? text.size() : first;
}

// Null, empty and all-white-space texts are all blank, because text_of turns a null into empty
// text and find_first_not_of then finds nothing.
bool is_blank(const SQLite::Column& column) {
  return text_of(column).find_first_not_of(kWhiteSpace) == std::string_view::npos;
}

// The first `limit` code points are white space only: the text is blank, or at least `limit`
// bytes of white space lead it.
bool is_blank_within(const SQLite::Column& column, std::size_t limit) {
  // Only leading bytes count: with a limit of 240, 240 spaces followed by text count as blank,
  // while 239 spaces followed by text do not.
  return is_blank(column) || leading_white_space(column) >= limit;
}

const auto& project_columns() {
  // Built once, on the first call; the Project values read with it keep their other members as
  // initialised.
  static const auto columns = columns_named<Project>(
      {"id", "name", "school_year", "settings_json", "archived_at", "updated_at"});
  return columns;
}

const auto& student_columns() {
  static const auto columns =
      columns_named<Student>({"first_name", "last_name", "grade", "iep_end_date", "case_manager",
                              "case_manager_first_name", "case_manager_last_name"});
  return columns;
}

const auto& sheet_columns() {
  static const auto columns =
      columns_named<DataSheet>({"id", "title", "sheet_type", "configuration_json"});
  return columns;
}

using SummaryIndex = detail::ProjectIndex<ProjectSummaryRows>;

// The list's order, ORDER BY updated_at DESC, rowid DESC, taken in C++ so that SQLite does not
// sort whole rows: the stored text compared byte by byte, a blob after any text.
struct ListOrder {
  // key() compares the fields in this order; blob is true when updated_at holds a blob, so under
  // the descending sort those rows come first.
  bool blob = false;
  std::string updated_at;
  std::int64_t rowid = 0;
  // The row's index in read order; put_in_list_order overwrites it with the row's final index as
  // it moves rows.
  std::size_t read_at = 0;

  auto key() const { return std::tie(blob, updated_at, rowid); }
};

// Sorts the rows by their orders (read_at naming each one's place as read) into the list's
// order.
template <class Row>
void put_in_list_order(std::vector<Row>& rows, std::vector<ListOrder>& orders) {
  // After this descending sort, orders[i].read_at names the read position whose row belongs at i.
  std::ranges::sort(orders,
                    [](const ListOrder& a, const ListOrder& b) { return a.key() > b.key(); });
  // Put in that order in place, one cycle of the permutation after another: a second vector of
  // rows would be another large allocation at every request.
  for (std::size_t start = 0; start < orders.size(); ++start) {
    // Skips rows already in place and rows that an earlier cycle placed, since their read_at was
    // reset to their own index.
    if (orders[start].read_at == start) continue;
    // Example: with read_at [2, 0, 1], start 0 holds row 0, moves row 2 into slot 0 and row 1 into
    // slot 2, then puts the held row into slot 1, which gives old rows 2, 0, 1.
    Row held = std::move(rows[start]);
    for (std::size_t at = start;;) {
      const std::size_t from = orders[at].read_at;
      // Marking the slot as placed lets later starts skip it, so each row moves only once.
      orders[at].read_at = at;
      if (from == start) {
        rows[at] = std::move(held);
        break;
      }
      rows[at] = std::move(rows[from]);
      at = from;
    }
  }
}

// Expects updated_at at `column` and rowid right after it, as both queries end their select lists.
ListOrder list_order_of(const SQLite::Statement& query, int column, std::size_t read_at) {
  const SQLite::Column updated_at = query.getColumn(column);
  return {.blob = updated_at.isBlob(),
          .updated_at = updated_at.getString(),
          .rowid = query.getColumn(column + 1).getInt64(),
          .read_at = read_at};
}

// The projects with their student and at-a-glance rows, which are at most one each.
std::vector<ProjectSummaryRows> read_projects(database::Connection& connection,
                                              const ProjectSelection& selection) {
  const auto& projects = project_columns();
  const auto& students = student_columns();
  // The IS NOT NULL flags tell a missing joined row apart from one whose columns are null, since a
  // LEFT JOIN fills every column with NULL when no live row matches.
  auto prepared = connection.prepare(
      "SELECT " + detail::column_list("p", projects) + ", s.id IS NOT NULL, " +
      detail::column_list("s", students) +
      ", g.id IS NOT NULL, g.sections_json, p.updated_at, p.rowid FROM projects AS p "
      "LEFT JOIN students AS s ON s.project_id = p.id AND s.deleted_at IS NULL "
      "LEFT JOIN at_a_glance AS g ON g.project_id = p.id AND g.deleted_at IS NULL "
      "WHERE " +
      selection.condition);
  SQLite::Statement& query = *prepared;
  // Binds the condition's named parameters; :pattern is bound only when the search is not empty,
  // which matches the condition that listed_projects built.
  selection.bind(query);
  // With P project columns and S student columns, the flags sit at P and P + S + 1, and the order
  // pair starts at P + S + 3, just after sections_json.
  const int student_flag = static_cast<int>(projects.size());
  const int glance_flag = student_flag + 1 + static_cast<int>(students.size());
  const int order = glance_flag + 2;
  std::vector<ProjectSummaryRows> rows;
  std::vector<ListOrder> orders;
  while (query.executeStep()) {
    ProjectSummaryRows& row = rows.emplace_back();
    detail::read_columns(query, 0, projects, row.project);
    if (query.getColumn(student_flag).getInt() != 0)
      detail::read_columns(query, student_flag + 1, students, row.student.emplace());
    if (query.getColumn(glance_flag).getInt() != 0)
      row.at_a_glance.emplace().sections_json = query.getColumn(glance_flag + 1).getString();
    // orders.size() before the push equals the index of the row just added.
    orders.push_back(list_order_of(query, order, orders.size()));
  }
  put_in_list_order(rows, orders);
  return rows;
}

void read_service_areas(database::Connection& connection, const ProjectSelection& selection,
                        const SummaryIndex& index) {
  // Joins projects so that the selection's condition applies to p directly; ORDER BY position,
  // rowid makes each summary's names arrive in position order, with ties in storage order.
  auto prepared = connection.prepare(
      "SELECT a.project_id, a.name FROM service_areas AS a JOIN projects AS p ON p.id = "
      "a.project_id WHERE a.deleted_at IS NULL AND " +
      selection.condition + " ORDER BY a.position, a.rowid");
  SQLite::Statement& query = *prepared;
  selection.bind(query);
  while (query.executeStep()) {
    // A row whose project is not among the loaded summaries is skipped.
    if (auto* owner = index.find(query.getColumn(0).getString()))
      owner->service_area_names.push_back(query.getColumn(1).getString());
  }
}

// Checked here rather than in SQL: its string functions cost several times this reading.
void count_goals(database::Connection& connection, const ProjectSelection& selection,
                 const SummaryIndex& index) {
  auto prepared = connection.prepare(
      "SELECT project_id, title, statement, data_sheet_summary, service_area_id, "
      "progress_monitoring_method FROM goals WHERE deleted_at IS NULL AND project_id IN (" +
      selection.sql + ")");
  SQLite::Statement& query = *prepared;
  selection.bind(query);
  // Caches the last project looked up, so consecutive goals of one project cost one hash lookup.
  // Any change of id triggers a new lookup, so the counts do not depend on that grouping; only the
  // number of lookups does.
  std::string owner_id;
  ProjectSummaryRows* owner = nullptr;
  while (query.executeStep()) {
    // The goals of one project come one after the other, by the index on their project.
    const std::string_view id = text_of(query.getColumn(0));
    if (owner == nullptr || id != owner_id) {
      // The view into the column is valid only for this step, so the id is copied before later
      // rows compare against it.
      owner_id.assign(id);
      owner = index.find(owner_id);
    }
    // Goals of projects outside the index are neither counted nor checked.
    if (owner == nullptr) continue;
    ++owner->goal_count;
    // A goal counts once however many of its texts are blank; a null column reads as empty and so
    // counts as blank.
    if (is_blank(query.getColumn(1)) || is_blank(query.getColumn(2)) ||
        is_blank(query.getColumn(3)) || is_blank(query.getColumn(4)) ||
        is_blank_within(query.getColumn(5), kGoalScheduleLimit))
      ++owner->goals_with_a_blank_field;
  }
}

void read_data_sheets(database::Connection& connection, const ProjectSelection& selection,
                      const SummaryIndex& index) {
  const auto& sheets = sheet_columns();
  // The EXISTS subquery counts only links to a live goal of the sheet's own project.
  auto prepared = connection.prepare(
      "SELECT d.project_id, " + detail::column_list("d", sheets) +
      ", EXISTS (SELECT 1 FROM goal_data_sheets AS l JOIN goals AS g ON g.id = l.goal_id "
      "WHERE l.data_sheet_id = d.id AND g.deleted_at IS NULL AND g.project_id = d.project_id) "
      "FROM data_sheets AS d WHERE d.deleted_at IS NULL AND d.project_id IN (" +
      selection.sql + ")");
  SQLite::Statement& query = *prepared;
  selection.bind(query);
  // The link flag follows the project_id and the sheet columns, so it sits at 1 plus the sheet
  // column count.
  const int linked = 1 + static_cast<int>(sheets.size());
  while (query.executeStep()) {
    auto* owner = index.find(query.getColumn(0).getString());
    if (owner == nullptr) continue;
    // Sheets are appended in the order SQLite returns them; the query sets no order.
    ProjectSummaryRows::Sheet& sheet = owner->data_sheets.emplace_back();
    detail::read_columns(query, 1, sheets, sheet.row);
    sheet.has_goal = query.getColumn(linked).getInt() != 0;
  }
}

// Unlike project_columns this leaves out settings_json, because the list reads only these five.
const auto& listed_project_columns() {
  static const auto columns =
      columns_named<Project>({"id", "name", "school_year", "archived_at", "updated_at"});
  return columns;
}

// The service areas' names as one value: each name's length in bytes, a colon, and the name, so
// that any text (separators included) comes back as it went in.
std::string joined_names(const std::vector<std::string>& names) {
  // Example: {"Reading", "a:b"} becomes "7:Reading3:a:b"; an empty list becomes empty text.
  std::string joined;
  for (const auto& name : names) {
    joined += std::to_string(name.size());
    joined += ':';
    joined += name;
  }
  return joined;
}

std::vector<std::string> split_names(std::string_view joined) {
  std::vector<std::string> names;
  while (!joined.empty()) {
    std::size_t size = 0;
    // from_chars reads the leading decimal digits; `colon` points just past them, where the colon
    // must be.
    const auto [colon, error] = std::from_chars(joined.data(), joined.data() + joined.size(), size);
    const std::size_t start = static_cast<std::size_t>(colon - joined.data()) + 1;
    // The bounds test comes before `colon` is dereferenced, so a text that ends right after its
    // digits fails without reading past the end. No digits, a missing colon or a length beyond the
    // rest all throw. Decoding "7:Reading3:a:b" takes the 7 bytes after the first colon, then the
    // 3 after the second.
    if (error != std::errc{} || start > joined.size() || *colon != ':' ||
        size > joined.size() - start)
      throw std::runtime_error("A project list entry's service areas cannot be read.");
    names.emplace_back(joined.substr(start, size));
    joined.remove_prefix(start + size);
  }
  return names;
}

// write_list_entry stores the names as a blob, so they are read back as raw bytes with their full
// size.
std::string_view bytes_of(const SQLite::Column& column) {
  const auto* data = static_cast<const char*>(column.getBlob());
  return {data, static_cast<std::size_t>(column.getBytes())};
}

std::vector<ProjectListEntry> read_list(database::Connection& connection,
                                        const ProjectSelection& selection) {
  const auto& projects = listed_project_columns();
  auto prepared = connection.prepare(
      "SELECT " + detail::column_list("p", projects) +
      ", e.project_id IS NOT NULL AND st.project_id IS NULL, e.student_name, e.grade, "
      "e.case_manager, e.service_areas, e.theme_id, e.student_setup_complete, e.goals_complete, "
      "e.at_a_glance_complete, e.data_sheets, p.updated_at, p.rowid FROM projects AS p "
      "LEFT JOIN project_list_entries AS e ON e.project_id = p.id "
      "LEFT JOIN project_list_stale AS st ON st.project_id = p.id WHERE " +
      selection.condition);
  SQLite::Statement& query = *prepared;
  selection.bind(query);
  // Layout: project columns from 0, the flag for a current entry at P, nine fact columns at P + 1
  // to P + 9, then updated_at and rowid at P + 10 and P + 11.
  const int current = static_cast<int>(projects.size());
  const int order = current + 10;
  std::vector<ProjectListEntry> entries;
  std::vector<ListOrder> orders;
  while (query.executeStep()) {
    ProjectListEntry& entry = entries.emplace_back();
    detail::read_columns(query, 0, projects, entry.project);
    // Facts are read only when an entry row exists and no stale mark names the project; otherwise
    // facts stays empty.
    if (query.getColumn(current).getInt() != 0) {
      ProjectListFacts& facts = entry.facts.emplace();
      facts.student_name = query.getColumn(current + 1).getString();
      facts.grade = query.getColumn(current + 2).getString();
      facts.case_manager = query.getColumn(current + 3).getString();
      facts.service_area_names = split_names(bytes_of(query.getColumn(current + 4)));
      // A null theme_id leaves stored_theme_id empty, which reverses write_list_entry leaving that
      // parameter unbound.
      if (const SQLite::Column theme = query.getColumn(current + 5); !theme.isNull())
        facts.stored_theme_id = theme.getString();
      facts.student_setup_complete = query.getColumn(current + 6).getInt() != 0;
      facts.goals_complete = query.getColumn(current + 7).getInt() != 0;
      facts.at_a_glance_complete = query.getColumn(current + 8).getInt() != 0;
      // The stored integer maps back to the enum through its listed values 0, 1 and 2.
      facts.data_sheets =
          static_cast<ProjectListFacts::DataSheets>(query.getColumn(current + 9).getInt());
    }
    orders.push_back(list_order_of(query, order, orders.size()));
  }
  put_in_list_order(entries, orders);
  return entries;
}

std::vector<ProjectSummaryRows> load_summaries(database::Connection& connection,
                                               const ProjectSelection& selection) {
  // The savepoint makes the four queries read one state; an exception from any read skips release,
  // so the destructor rolls back.
  detail::Snapshot snapshot(connection);
  std::vector<ProjectSummaryRows> rows = read_projects(connection, selection);
  // With no project found, the other three queries are skipped. The index points into rows, which
  // is not resized after this point.
  if (!rows.empty()) {
    const SummaryIndex index(rows);
    read_service_areas(connection, selection, index);
    count_goals(connection, selection, index);
    read_data_sheets(connection, selection, index);
  }
  snapshot.release();
  return rows;
}

}  // namespace

std::vector<ProjectSummaryRows> load_project_summary_rows(database::Connection& connection,
                                                          const ProjectListQuery& query) {
  // Uses the same selection as load_project_list, so both keep the same projects.
  return load_summaries(connection, detail::listed_projects(query));
}

std::vector<ProjectListEntry> load_project_list(database::Connection& connection,
                                                const ProjectListQuery& query) {
  // A single query, so no savepoint is taken.
  return read_list(connection, detail::listed_projects(query));
}

std::vector<std::string> stale_list_entries(database::Connection& connection) {
  auto prepared =
      connection.prepare("SELECT project_id FROM project_list_stale WHERE project_id IS NOT NULL");
  std::vector<std::string> ids;
  while (prepared->executeStep()) ids.push_back(prepared->getColumn(0).getString());
  return ids;
}

void write_list_entry(database::Connection& connection, const std::string& project_id,
                      const ProjectListFacts& facts) {
  // INSERT OR REPLACE deletes any row that conflicts on a unique constraint before it inserts, so
  // rewriting an entry needs no separate delete.
  auto prepared = connection.prepare(
      "INSERT OR REPLACE INTO project_list_entries (project_id, student_name, grade, "
      "case_manager, service_areas, theme_id, student_setup_complete, goals_complete, "
      "at_a_glance_complete, data_sheets) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  SQLite::Statement& write = *prepared;
  const std::string names = joined_names(facts.service_area_names);
  write.bind(1, project_id);
  write.bind(2, facts.student_name);
  write.bind(3, facts.grade);
  write.bind(4, facts.case_manager);
  // A pointer with a size binds the packed names as a blob, which read_list reads back with
  // getBlob.
  write.bind(5, names.data(), static_cast<int>(names.size()));
  // Without a theme, parameter 6 is not bound; in a freshly prepared statement SQLite takes an
  // unbound parameter as NULL.
  if (facts.stored_theme_id) write.bind(6, *facts.stored_theme_id);
  write.bind(7, facts.student_setup_complete ? 1 : 0);
  write.bind(8, facts.goals_complete ? 1 : 0);
  write.bind(9, facts.at_a_glance_complete ? 1 : 0);
  write.bind(10, static_cast<int>(facts.data_sheets));
  write.exec();
  // Cleared only after the entry is written, so a failed write keeps the mark and the entry is
  // still treated as stale.
  remove_stale_mark(connection, project_id);
}

void remove_stale_mark(database::Connection& connection, const std::string& project_id) {
  auto prepared = connection.prepare("DELETE FROM project_list_stale WHERE project_id = ?");
  prepared->bind(1, project_id);
  prepared->exec();
}

std::optional<ProjectSummaryRows> load_project_summary_rows(database::Connection& connection,
                                                            std::string_view project_id) {
  // Goes through the same load as the list, with a condition that keeps the one live project with
  // that id.
  auto rows = load_summaries(connection, detail::single_project(project_id));
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

}  // namespace vellora::models
