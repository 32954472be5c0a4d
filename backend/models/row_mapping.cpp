/*
 * Builds, once per row type, the RowMapping that ties a table's columns to the members of its row
 * struct. Each column gets a bind function that writes the member into a statement and a read
 * function that parses a column into the member, naming table and column when a stored date or
 * date-time does not parse. JSON columns also get a prepare step that fills a default for empty
 * text or rejects text that is not JSON. MappingBuilder fixes the column order: id, the columns
 * added, then created_at, updated_at and deleted_at. Each mapping also names its table, parent
 * column and row order.
 */
#include "models/row_mapping.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <utility>

#include "schemas/iso_dates.h"

namespace vellora::models::detail {
namespace {

// The order clauses for a mapping's rows: by position with storage order breaking ties, or storage
// order alone.
constexpr std::string_view kByPosition = "position, rowid";
constexpr std::string_view kStorageOrder = "rowid";

// Values are written as the database stores them: texts, whole numbers, date-times and dates as
// text; std::nullopt as NULL.
// Texts are bound without SQLite's own copy: every row is bound from a member of a row that
// outlives the statement's execution, and a long text is then held once less.
void bind_value(SQLite::Statement& statement, int index, const std::string& value) {
  statement.bindNoCopy(index, value);
}
void bind_value(SQLite::Statement& statement, int index, std::int64_t value) {
  statement.bind(index, value);
}
void bind_value(SQLite::Statement& statement, int index, Timestamp value) {
  // The formatted text is a temporary, so it goes through bind rather than bindNoCopy.
  statement.bind(index, format_stored_time(value));
}
void bind_value(SQLite::Statement& statement, int index, Date value) {
  statement.bind(index, schemas::format_iso_date(value));
}
template <class Value>
void bind_value(SQLite::Statement& statement, int index, const std::optional<Value>& value) {
  if (value) {
    bind_value(statement, index, *value);
  } else {
    statement.bind(index);
  }
}

// `where` names the column in the error about a stored value that the backend cannot have
// written.
[[noreturn]] void fail_stored_value(std::string_view where, const SQLite::Column& column,
                                    std::string_view expected) {
  // The message quotes the stored text after naming where it came from, for example
  // students.iep_end_date.
  throw std::runtime_error("The stored value of " + std::string(where) + " is not " +
                           std::string(expected) + ": \"" + column.getString() + "\"");
}

void read_value(const SQLite::Column& column, std::string_view, std::string& out) {
  out = column.getString();
}
void read_value(const SQLite::Column& column, std::string_view, std::int64_t& out) {
  out = column.getInt64();
}
// Unlike texts and whole numbers, date-times and dates are checked: text that does not parse
// throws through fail_stored_value.
void read_value(const SQLite::Column& column, std::string_view where, Timestamp& out) {
  const auto time = parse_stored_time(column.getString());
  if (!time) fail_stored_value(where, column, "a date-time");
  out = *time;
}
void read_value(const SQLite::Column& column, std::string_view where, Date& out) {
  const auto date = schemas::parse_iso_date(column.getString());
  if (!date) fail_stored_value(where, column, "a date");
  out = *date;
}
template <class Value>
void read_value(const SQLite::Column& column, std::string_view where, std::optional<Value>& out) {
  if (column.isNull()) {
    out.reset();
    return;
  }
  // Parsing into a local first means a throw leaves `out` unchanged.
  Value value{};
  read_value(column, where, value);
  out = std::move(value);
}

// Builds a mapping: `id` first, the row's own columns in the order added, then the time stamps.
template <class Row>
class MappingBuilder {
 public:
  // The table, parent column and order are kept in the mapping as views, so they must outlive it;
  // every call in this file passes literals.
  MappingBuilder(std::string_view table, std::string_view parent_column, std::string_view order_by)
      : mapping_{table, parent_column, order_by, {}} {
    // Added first, so id is column 0 of every mapping.
    add("id", &Row::id);
  }

  template <class Value>
  MappingBuilder& add(std::string_view name, Value Row::*member) {
    // `where` is built once per column and copied into the read lambda, so an error can name
    // table.column without building that text for each row.
    const std::string where = std::string(mapping_.table) + "." + std::string(name);
    // Column names are stored as views, so every name passed here must outlive the mapping.
    mapping_.columns.push_back(
        {.name = name,
         .bind = [member](SQLite::Statement& statement, int index,
                          const Row& row) { bind_value(statement, index, row.*member); },
         .read = [member, where](const SQLite::Column& column,
                                 Row& row) { read_value(column, where, row.*member); },
         .prepare = {}});
    return *this;
  }

  // A JSON column: empty text stores `default_text`; other text must be JSON.
  MappingBuilder& add_json(std::string_view name, std::string Row::*member,
                           std::string_view default_text) {
    // The column is added first so that back() below refers to it.
    add(name, member);
    const std::string where = std::string(mapping_.table) + "." + std::string(name);
    // Example: for settings_json, empty text becomes "{}" before writing, while "{" throws
    // invalid_argument; nlohmann::json::accept returns false on bad text rather than throwing.
    mapping_.columns.back().prepare = [member, where, default_text](Row& row) {
      std::string& text = row.*member;
      if (text.empty()) {
        text = default_text;
      } else if (!nlohmann::json::accept(text)) {
        throw std::invalid_argument("The value for " + where + " is not JSON text.");
      }
    };
    return *this;
  }

  // Moves the mapping out, so a builder yields one mapping; the time stamps always end the column
  // list.
  RowMapping<Row> build() {
    add("created_at", &Row::created_at);
    add("updated_at", &Row::updated_at);
    add("deleted_at", &Row::deleted_at);
    return std::move(mapping_);
  }

 private:
  RowMapping<Row> mapping_;
};

}  // namespace

template <>
const RowMapping<Project>& mapping<Project>() {
  // A function-local static, built on the first call and shared by every later call; projects have
  // no parent column, so that view is left empty.
  static const RowMapping<Project> rows =
      MappingBuilder<Project>("projects", {}, kStorageOrder)
          .add("name", &Project::name)
          .add("description", &Project::description)
          .add("school_year", &Project::school_year)
          .add("schema_version", &Project::schema_version)
          .add("app_version", &Project::app_version)
          .add("default_export_filename", &Project::default_export_filename)
          .add("theme_id", &Project::theme_id)
          .add_json("settings_json", &Project::settings_json, "{}")
          .add("archived_at", &Project::archived_at)
          .build();
  return rows;
}

template <>
const RowMapping<Student>& mapping<Student>() {
  static const RowMapping<Student> rows =
      MappingBuilder<Student>("students", "project_id", kStorageOrder)
          .add("project_id", &Student::project_id)
          .add("first_name", &Student::first_name)
          .add("last_name", &Student::last_name)
          .add("initials", &Student::initials)
          .add("grade", &Student::grade)
          .add("school", &Student::school)
          .add("case_manager", &Student::case_manager)
          .add("case_manager_first_name", &Student::case_manager_first_name)
          .add("case_manager_last_name", &Student::case_manager_last_name)
          .add("case_manager_phone", &Student::case_manager_phone)
          .add("case_manager_email", &Student::case_manager_email)
          .add("case_manager_notes", &Student::case_manager_notes)
          .add("iep_start_date", &Student::iep_start_date)
          .add("iep_end_date", &Student::iep_end_date)
          .build();
  return rows;
}

template <>
const RowMapping<ServiceArea>& mapping<ServiceArea>() {
  // Service areas and goals are kept in position order; the other tables in storage order.
  static const RowMapping<ServiceArea> rows =
      MappingBuilder<ServiceArea>("service_areas", "project_id", kByPosition)
          .add("project_id", &ServiceArea::project_id)
          .add("name", &ServiceArea::name)
          .add("minutes", &ServiceArea::minutes)
          .add("setting", &ServiceArea::setting)
          .add("delivery_model", &ServiceArea::delivery_model)
          .add("notes", &ServiceArea::notes)
          .add("position", &ServiceArea::position)
          .build();
  return rows;
}

template <>
const RowMapping<Goal>& mapping<Goal>() {
  static const RowMapping<Goal> rows =
      MappingBuilder<Goal>("goals", "project_id", kByPosition)
          .add("project_id", &Goal::project_id)
          .add("service_area_id", &Goal::service_area_id)
          .add("title", &Goal::title)
          .add("statement", &Goal::statement)
          .add("data_sheet_summary", &Goal::data_sheet_summary)
          .add("mastery_criteria", &Goal::mastery_criteria)
          .add("progress_monitoring_method", &Goal::progress_monitoring_method)
          .add("notes", &Goal::notes)
          .add("position", &Goal::position)
          .build();
  return rows;
}

template <>
const RowMapping<AtAGlance>& mapping<AtAGlance>() {
  static const RowMapping<AtAGlance> rows =
      MappingBuilder<AtAGlance>("at_a_glance", "project_id", kStorageOrder)
          .add("project_id", &AtAGlance::project_id)
          .add_json("sections_json", &AtAGlance::sections_json, "[]")
          .build();
  return rows;
}

template <>
const RowMapping<DataSheet>& mapping<DataSheet>() {
  static const RowMapping<DataSheet> rows =
      MappingBuilder<DataSheet>("data_sheets", "project_id", kStorageOrder)
          .add("project_id", &DataSheet::project_id)
          .add("title", &DataSheet::title)
          .add("sheet_type", &DataSheet::sheet_type)
          .add_json("configuration_json", &DataSheet::configuration_json, "{}")
          .build();
  return rows;
}

template <>
const RowMapping<PacketVersion>& mapping<PacketVersion>() {
  static const RowMapping<PacketVersion> rows =
      MappingBuilder<PacketVersion>("packet_versions", "project_id", kStorageOrder)
          .add("project_id", &PacketVersion::project_id)
          .add("name", &PacketVersion::name)
          .add("audience", &PacketVersion::audience)
          .add_json("settings_json", &PacketVersion::settings_json, "{}")
          .build();
  return rows;
}

template <>
const RowMapping<Export>& mapping<Export>() {
  // Exports belong to a packet version rather than to the project, so their parent column is
  // packet_version_id.
  static const RowMapping<Export> rows =
      MappingBuilder<Export>("exports", "packet_version_id", kStorageOrder)
          .add("packet_version_id", &Export::packet_version_id)
          .add("format", &Export::format)
          .add("relative_path", &Export::relative_path)
          .add("content_hash", &Export::content_hash)
          .add("generated_at", &Export::generated_at)
          .add_json("metadata_json", &Export::metadata_json, "{}")
          .build();
  return rows;
}

}  // namespace vellora::models::detail
