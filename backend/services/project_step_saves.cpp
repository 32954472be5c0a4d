/*
 * Saves each step of the project editor: the student setup, goals, at-a-glance sections, data
 * sheets, theme, brand logo, export settings, observation checklist and packet builder. Every
 * public save goes through run_save. It loads the project, then, inside the grouped write, loads
 * it again only if its update stamp moved, runs the step's apply lambda, stamps the project row
 * and writes it. The answer is then built from the in-memory project. Child lists are written by
 * replace_children_by_id, and each apply helper leaves `loaded` in load order (by_position,
 * order_goal_links), so no second load is needed.
 */
#include "services/project_step_saves.h"

#include <algorithm>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "common/environment.h"
#include "database/session.h"
#include "models/row_store.h"
#include "service_rules/naming_rules.h"
#include "services/api_error.h"
#include "services/app_settings.h"
#include "services/library_files.h"
#include "services/logo_files.h"
#include "services/packet_plans.h"
#include "services/packet_templates.h"
#include "services/palettes.h"
#include "services/project_answers.h"
#include "services/project_settings_views.h"
#include "services/record_lists.h"
#include "settings.h"
#include "text/unicode_case.h"
#include "text/utf8.h"

namespace vellora::services {
namespace {

using nlohmann::json;
using namespace schemas;

// Used when a sheet's sent title is blank and it lists no goal, or its first listed goal is not
// among the loaded goals.
constexpr std::string_view kDefaultDataSheetTitle = "Data Sheet";
// Stored as the sheet type when the draft sends none.
constexpr std::string_view kDefaultSheetType = "trial_count";
// Goes between the student name and the school year in a derived project name, and only when both
// are non-empty.
constexpr std::string_view kNameSeparator = " - ";

// Blank means nothing is left after trimming white space, so an empty string is blank too.
bool is_blank(std::string_view text) {
  return trim_white_space(text).empty();
}

// Whether the project as loaded is still the stored one. Every write to a project's rows stamps
// the project's update time in the same transaction, so an unchanged stamp means unchanged rows.
bool still_current(database::Connection& connection, const models::LoadedProject& loaded) {
  // A project deleted since the first load also reads as not current, so run_save loads it again
  // inside the write.
  const auto stored = models::load<models::Project>(connection, loaded.project.id);
  return stored && stored->updated_at == loaded.project.updated_at;
}

// Runs one step save: the project loaded (404) before the write, so that other saves commit
// meanwhile; then, in the write shared with the saves that arrive together, loaded again only
// when it changed since (an earlier save of the same group included), `apply` refusing before it
// writes, and the update stamp. `apply` leaves `loaded` as a load would read it after its writes,
// so the answer is built from it, after the commit, instead of loading the project again.
template <class Apply>
ProjectDetail run_save(database::Session& session, const ProjectServices& services,
                       const std::string& project_id, Apply&& apply) {
  // This load runs before the grouped write is entered, so a missing project fails here without
  // joining the group.
  models::LoadedProject loaded = get_project(session, project_id);
  // The write may run on another request's thread; it reads the library as this request does.
  const LibraryFiles::LentReadScope library_view;
  session.write_in_group([&](database::Connection& connection) {
    const LibraryFiles::LentReadScope::Use lent(library_view);
    // When another save of the group committed first, its stamp differs and apply sees its rows;
    // otherwise the load made outside the write is reused.
    if (!still_current(connection, loaded)) loaded = get_project(connection, project_id);
    apply(connection, loaded);
    // The stamp must change after apply so that the next save's still_current check notices this
    // write. The update also stores the name and settings that apply set on the project row.
    _touch(loaded.project);
    models::update(connection, loaded.project);
  });
  // The detail is built after the commit, from the rows apply left in `loaded`.
  return _detail(read_context(services), loaded);
}

// Rows by position; rows of one position keep their order, which is the order stored.
template <class Row>
std::vector<Row> by_position(std::vector<Row> rows) {
  // Sorts on the position field; a stable sort keeps the stored order among equal positions.
  std::ranges::stable_sort(rows, {}, &Row::position);
  return rows;
}

// The goal links in the order of a load: the live ones only, by goal position, then data sheet
// in the order stored.
void order_goal_links(models::LoadedProject& loaded) {
  // Answers the index of the row with that id, or rows.size() when no row has it.
  const auto place_of = [](const auto& rows, const std::string& id) {
    return static_cast<std::size_t>(
        std::ranges::find(rows, id, [](const auto& row) { return row.id; }) - rows.begin());
  };
  // The key is (goal index, data sheet index), so links sort by goal first and then by the sheet's
  // place in data_sheets.
  std::vector<std::pair<std::pair<std::size_t, std::size_t>, models::GoalDataSheetLink>> placed;
  for (auto& link : loaded.goal_data_sheets) {
    const std::size_t goal = place_of(loaded.goals, link.goal_id);
    const std::size_t sheet = place_of(loaded.data_sheets, link.data_sheet_id);
    // A link whose goal or sheet is no longer loaded is dropped here, which is how links of
    // removed goals or sheets leave the in-memory list.
    if (goal == loaded.goals.size() || sheet == loaded.data_sheets.size()) continue;
    placed.emplace_back(std::pair{goal, sheet}, std::move(link));
  }
  // Example: with goals [g1, g2] and sheets [s1, s2], the links (g2,s1), (g1,s2), (g1,s1) come out
  // as (g1,s1), (g1,s2), (g2,s1).
  std::ranges::stable_sort(placed, {}, [](const auto& entry) { return entry.first; });
  loaded.goal_data_sheets.clear();
  for (auto& entry : placed) loaded.goal_data_sheets.push_back(std::move(entry.second));
}

// Stores `changes` over the project's settings object, as a new object.
void set_settings(models::LoadedProject& loaded, const json& changes) {
  // The merged object is dumped back to text, so keys not named in `changes` keep their stored
  // values.
  loaded.project.settings_json = _settings_with(loaded, changes).dump();
}

// Replaces one child list of the project with the sent list, matched by id: stored rows that the
// list leaves out are removed, the others updated, items without a stored row inserted. `fill`
// sets a row from its item, its place and whether it was stored, and answers false to leave the
// item out; `after_write` runs once the row is written. Answers the rows as stored afterwards, in
// the order stored (new rows come last, in the order inserted).
template <class Row, class Sent, class Fill, class AfterWrite>
std::vector<Row> replace_children_by_id(database::Connection& connection,
                                        const std::string& project_id,
                                        const std::vector<Row>& stored_rows,
                                        const std::vector<Sent>& sent, Fill&& fill,
                                        AfterWrite&& after_write) {
  // Only sent items that carry an id can keep a stored row; items without an id are always new.
  std::set<std::string> listed;
  for (const Sent& item : sent)
    if (item.id) listed.insert(*item.id);
  std::vector<Row> result;
  // Stored rows that no sent item names are removed first. The kept rows stay in result in stored
  // order until they are overwritten below.
  for (const Row& row : stored_rows) {
    if (listed.contains(row.id))
      result.push_back(row);
    else
      models::remove<Row>(connection, row.id);
  }
  for (std::size_t index = 0; index < sent.size(); ++index) {
    const Sent& item = sent[index];
    // A sent id that matches no stored row is treated as a new item and inserted.
    const auto found =
        item.id ? std::ranges::find(stored_rows, *item.id, &Row::id) : stored_rows.end();
    const bool stored = found != stored_rows.end();
    // A new row starts with only its project id set; fill sets the rest.
    Row row = stored ? *found : Row{.project_id = project_id};
    // The index is the item's place in the sent list, skipped items included, so positions can
    // have gaps. A listed stored row that fill refuses stays in result unchanged and gets no
    // after_write.
    if (!fill(row, item, static_cast<std::int64_t>(index), stored)) continue;
    if (stored) {
      models::update(connection, row);
      *std::ranges::find(result, row.id, &Row::id) = row;
    } else {
      models::insert(connection, row);
      result.push_back(row);
    }
    // after_write receives the row as written, with the id it has after the insert or update.
    after_write(row, item);
  }
  return result;
}

// The after_write used when a list has no dependent rows.
constexpr auto kNothingAfterWrite = [](const auto&, const auto&) {};

// ---- Student setup

models::Student apply_student_row(database::Connection& connection,
                                  const models::LoadedProject& loaded, const StudentDraft& sent) {
  // The loaded student is updated in place, or a new row is made for the project.
  models::Student student =
      loaded.student ? *loaded.student : models::Student{.project_id = loaded.project.id};
  // The first part of the sent name goes into first_name and the rest into last_name.
  auto [first, rest] = _split_name(sent.name);
  student.first_name = std::move(first);
  student.last_name = std::move(rest);
  // Sent initials win when they are non-blank after trimming; otherwise they are derived from the
  // full sent name.
  student.initials = trimmed_or_null(sent.initials).value_or(derive_initials(sent.name));
  student.grade = trimmed_or_null(sent.grade);
  student.school = trimmed_or_null(sent.school);
  student.case_manager_first_name = trimmed_or_null(sent.case_manager_first_name);
  student.case_manager_last_name = trimmed_or_null(sent.case_manager_last_name);
  student.case_manager_phone = trimmed_or_null(sent.case_manager_phone);
  student.case_manager_email = trimmed_or_null(sent.case_manager_email);
  student.case_manager_notes = trimmed_or_null(sent.case_manager_notes);
  const std::string joined =
      join_name_parts(student.case_manager_first_name, student.case_manager_last_name);
  // The case manager's joined first and last names win over the free-text case manager field; that
  // field is used only when the join is empty.
  student.case_manager = joined.empty() ? trimmed_or_null(sent.case_manager) : joined;
  student.iep_end_date = sent.iep_end_date;
  // Whether the student row is inserted or updated depends on whether the project was loaded with
  // one.
  if (loaded.student)
    models::update(connection, student);
  else
    models::insert(connection, student);
  return student;
}

// Builds the new settings object without writing it; the caller stores it on the project row, and
// run_save writes that row.
json student_setup_settings(const models::LoadedProject& loaded, const StudentSetupDraft& draft) {
  json accommodations = json::array();
  for (std::size_t index = 0; index < draft.accommodations.size(); ++index) {
    AccommodationDraft item = draft.accommodations[index];
    // Items blank in both text and HTML are dropped. The position is the item's index in the sent
    // list, so [a, blank, c] stores positions 0 and 2.
    if (is_blank(item.text) && is_blank(item.text_html)) continue;
    item.position = static_cast<std::int64_t>(index);
    accommodations.push_back(to_json(item));
  }
  std::vector<BehaviorPlanSectionDraft> sections;
  for (std::size_t index = 0; index < draft.behavior_plan_sections.size(); ++index) {
    BehaviorPlanSectionDraft section = draft.behavior_plan_sections[index];
    // A section is kept when any one of its text, HTML or title is non-blank.
    if (is_blank(section.text) && is_blank(section.text_html) && is_blank(section.title)) continue;
    section.position = static_cast<std::int64_t>(index);
    sections.push_back(std::move(section));
  }
  json providers = json::array();
  for (std::size_t index = 0; index < draft.related_service_providers.size(); ++index) {
    RelatedServiceProviderDraft provider = draft.related_service_providers[index];
    // A provider is kept when any one of its name, email or phone is non-blank.
    if (is_blank(provider.name) && is_blank(provider.email) && is_blank(provider.phone)) continue;
    provider.position = static_cast<std::int64_t>(index);
    providers.push_back(to_json(provider));
  }
  // Trimmed once, so the enabled flag and the stored text agree.
  const std::string parent_strengths = trim_white_space(draft.accommodations_parent_strengths);
  return _settings_with(
      loaded, {{"accommodations", std::move(accommodations)},
               {"accommodations_parent_strengths_enabled",
                draft.accommodations_parent_strengths_enabled && !parent_strengths.empty()},
               {"accommodations_parent_strengths", parent_strengths},
               {"behavior_plan_sections", json_list(sections)},
               {"behavior_plan",
                trim_white_space(_behavior_plan_text(sections, json(draft.behavior_plan)))},
               {"related_service_providers", std::move(providers)}});
}

// Refuses with 409 before anything is written when a left-out area still has goals.
void refuse_removing_areas_with_goals(const models::LoadedProject& loaded,
                                      const std::vector<ServiceAreaDraft>& areas) {
  // The ids are collected the same way replace_children_by_id does, so the refusal covers exactly
  // the areas that the write would remove.
  std::set<std::string> listed;
  for (const auto& area : areas)
    if (area.id) listed.insert(*area.id);
  for (const auto& area : loaded.service_areas) {
    if (listed.contains(area.id)) continue;
    const bool has_goals = std::ranges::any_of(
        loaded.goals, [&](const models::Goal& goal) { return goal.service_area_id == area.id; });
    // In save_student_setup this is the first call inside apply, so the 409 comes before the
    // student or any other row is written.
    if (has_goals)
      throw services::ApiError(
          409, "Cannot remove service area \"" + area.name + "\" while goals reference it.");
  }
}

std::vector<models::ServiceArea> apply_service_areas(database::Connection& connection,
                                                     const models::LoadedProject& loaded,
                                                     const std::vector<ServiceAreaDraft>& areas) {
  // Positions are the sent indexes. Sorting makes the returned list match a fresh load, in which
  // new rows would otherwise come last.
  return by_position(replace_children_by_id(
      connection, loaded.project.id, loaded.service_areas, areas,
      [](models::ServiceArea& row, const ServiceAreaDraft& sent, std::int64_t position, bool) {
        row.name = trim_white_space(sent.name);
        row.setting = trimmed_or_null(sent.setting);
        row.minutes = sent.minutes_per_week;
        // The delivery model is cleared on every save of the area.
        row.delivery_model = std::nullopt;
        row.notes = trimmed_or_null(sent.notes);
        row.position = position;
        return true;
      },
      kNothingAfterWrite));
}

// "coach_packet" reads "Coach Packet", "élève_packet" "Élève Packet".
std::string audience_title(std::string_view key) {
  // The key is walked by code point, so a multibyte letter such as "é" is cased as one letter.
  std::u32string title;
  bool after_letter = false;
  for (char32_t c : text::code_points_of(key)) {
    if (c == U'_') c = U' ';
    const bool letter = text::is_letter(c);
    // A letter that follows a letter is lowercased and any other letter is uppercased. A
    // non-letter resets this, so "x2y" reads "X2Y" and "coach_packet" reads "Coach Packet".
    if (letter) c = after_letter ? text::lower_code_point(c) : text::upper_code_point(c);
    after_letter = letter;
    title += c;
  }
  return text::utf8_of(title);
}

std::vector<models::PacketVersion> apply_packet_versions(database::Connection& connection,
                                                         const ProjectServices& services,
                                                         const models::LoadedProject& loaded,
                                                         const std::vector<Audience>& audiences) {
  // Audience to name from the application settings. Options with an empty audience or a blank name
  // are skipped, and the first option of an audience wins because emplace does not overwrite.
  std::map<std::string, std::string> app_names;
  for (const auto& option : get_app_settings(services.library).packet_versions) {
    if (!option.audience.empty() && !is_blank(option.name))
      app_names.emplace(option.audience, option.name);
  }
  // The sent audiences without duplicates, in the order first sent; new versions are inserted in
  // this order.
  std::vector<std::string> selected;
  for (const auto& key : audiences)
    if (std::ranges::find(selected, key) == selected.end()) selected.push_back(key);

  std::set<std::string> covered;
  std::vector<models::PacketVersion> result;
  for (const auto& version : loaded.packet_versions) {
    // A stored version whose audience is no longer selected is removed.
    if (std::ranges::find(selected, version.audience) == selected.end()) {
      // The foreign keys take the version's export records with it.
      models::remove<models::PacketVersion>(connection, version.id);
      continue;
    }
    // If two stored versions share a selected audience, both are kept and no new version is made
    // for it.
    covered.insert(version.audience);
    result.push_back(version);
    auto name = app_names.find(version.audience);
    // A kept version is renamed, and written, only when the application settings name its audience
    // differently.
    if (name != app_names.end() && name->second != version.name) {
      result.back().name = name->second;
      models::update(connection, result.back());
    }
  }
  const ProjectReadContext context = read_context(services);
  for (const auto& key : selected) {
    // Skips audiences that already have a stored version.
    if (!covered.insert(key).second) continue;
    auto name = app_names.find(key);
    // Custom pages come from the versions as loaded, so they survive a change of audiences.
    models::PacketVersion version{
        .project_id = loaded.project.id,
        .name = name != app_names.end() ? name->second : audience_title(key),
        .audience = key,
        .settings_json = _packet_settings_with_project_custom_pages(context, loaded, key).dump()};
    models::insert(connection, version);
    result.push_back(std::move(version));
  }
  return result;
}

// ---- Goals

const models::Goal* find_goal(const models::LoadedProject& loaded, std::string_view id) {
  // The pointer points into loaded.goals and is invalidated when that vector is reassigned.
  for (const auto& goal : loaded.goals)
    if (goal.id == id) return &goal;
  return nullptr;
}

bool has_service_area(const models::LoadedProject& loaded, std::string_view id) {
  return std::ranges::any_of(loaded.service_areas,
                             [&](const models::ServiceArea& area) { return area.id == id; });
}

void apply_goals(database::Connection& connection, models::LoadedProject& loaded,
                 const GoalsDraft& draft) {
  // Checked against the areas as loaded, before any goal is written. An empty area id counts as no
  // area.
  for (const auto& goal : draft.goals) {
    if (goal.service_area_id && !goal.service_area_id->empty() &&
        !has_service_area(loaded, *goal.service_area_id))
      throw services::ApiError(422, "A goal references an unavailable service area.");
  }
  // A removed goal's data-sheet links go with it.
  loaded.goals = by_position(replace_children_by_id(
      connection, loaded.project.id, loaded.goals, draft.goals,
      [](models::Goal& row, const GoalDraft& sent, std::int64_t position, bool stored) {
        const bool has_area = sent.service_area_id && !sent.service_area_id->empty();
        // A new goal sent without an area is skipped without an error; a stored goal without one
        // keeps its current area.
        if (!stored && !has_area) return false;
        if (has_area) row.service_area_id = *sent.service_area_id;
        row.title = sent.title;
        row.statement = sent.statement;
        row.data_sheet_summary = null_when_empty(sent.data_sheet_summary);
        // Mastery criteria are cleared on every save of the goal.
        row.mastery_criteria = std::nullopt;
        // The trimmed collection schedule is preferred; otherwise the progress monitoring method
        // is stored untrimmed when it is non-empty.
        row.progress_monitoring_method = trimmed_or_null(sent.collection_schedule);
        if (!row.progress_monitoring_method)
          row.progress_monitoring_method = null_when_empty(sent.progress_monitoring_method);
        row.notes = null_when_empty(sent.instructional_notes);
        row.position = position;
        return true;
      },
      kNothingAfterWrite));
  // Goal positions may have changed and goals may have been removed, so the links are reordered
  // and filtered to match a load.
  order_goal_links(loaded);
}

// ---- Data sheets

json sheet_configuration(const DataSheetDraft& sent, std::int64_t position) {
  // The sheet's position is kept only inside this configuration, and the columns are stored sorted
  // by their own positions.
  return json{{"collection_schedule", sent.collection_schedule},
              {"blank_instance_count", sent.blank_instance_count},
              {"notes", sent.notes},
              {"template_name", sent.template_name},
              {"is_template", sent.is_template},
              {"is_observation_form", sent.is_observation_form},
              {"columns", json_list(sorted_by_position(sent.columns))},
              {"position", position}};
}

void apply_data_sheets(database::Connection& connection, models::LoadedProject& loaded,
                       const DataSheetsDraft& draft) {
  // Observation forms skip the goal check because their goal links are always written as empty.
  for (const auto& sheet : draft.data_sheets) {
    if (sheet.is_observation_form) continue;
    for (const auto& goal_id : sheet.goal_ids)
      if (!find_goal(loaded, goal_id))
        throw services::ApiError(422, "A data sheet references an unavailable goal.");
  }
  // An in-memory copy of the links that after_write keeps in step with the database. Links of
  // removed sheets are dropped later by order_goal_links.
  std::vector<models::GoalDataSheetLink> links = loaded.goal_data_sheets;
  // Not sorted: data sheets keep the stored order, with new sheets last.
  loaded.data_sheets = replace_children_by_id(
      connection, loaded.project.id, loaded.data_sheets, draft.data_sheets,
      [&](models::DataSheet& row, const DataSheetDraft& sent, std::int64_t position, bool) {
        row.title = trim_white_space(sent.title);
        // A blank title takes the title of the first listed goal if that goal is loaded; otherwise
        // it takes the default, so a sheet with no goals reads "Data Sheet".
        if (row.title.empty()) {
          const models::Goal* first =
              sent.goal_ids.empty() ? nullptr : find_goal(loaded, sent.goal_ids.front());
          row.title = first ? first->title : std::string(kDefaultDataSheetTitle);
        }
        row.sheet_type = sent.sheet_type.value_or(std::string(kDefaultSheetType));
        row.configuration_json = sheet_configuration(sent, position).dump();
        return true;
      },
      [&](const models::DataSheet& row, const DataSheetDraft& sent) {
        const std::vector<std::string> goal_ids =
            sent.is_observation_form ? std::vector<std::string>{} : sent.goal_ids;
        models::replace_goal_links(connection, row.id, goal_ids);
        // Mirrors replace_goal_links in memory: the sheet's old links are dropped and one link is
        // added per distinct goal id, in the order sent.
        std::erase_if(links, [&](const models::GoalDataSheetLink& link) {
          return link.data_sheet_id == row.id;
        });
        std::set<std::string> linked;
        for (const auto& goal_id : goal_ids)
          if (linked.insert(goal_id).second)
            links.push_back({.goal_id = goal_id, .data_sheet_id = row.id});
      });
  // The mirrored links are reordered to match a load.
  loaded.goal_data_sheets = std::move(links);
  order_goal_links(loaded);
}

// ---- Packet builder

const models::PacketVersion* find_version(const models::LoadedProject& loaded,
                                          std::string_view id) {
  for (const auto& version : loaded.packet_versions)
    if (version.id == id) return &version;
  return nullptr;
}

void apply_packet_builder(database::Connection& connection, models::LoadedProject& loaded,
                          const PacketBuilderDraft& draft) {
  // Every referenced version is checked before any version is written, so one bad id writes
  // nothing.
  for (const auto& config : draft.packet_versions) {
    if (!find_version(loaded, config.packet_version_id))
      throw services::ApiError(422, "Packet builder references an unavailable packet version.");
  }
  // Each change starts from the version as loaded; the last write of a version is what it holds.
  std::vector<models::PacketVersion> stored = loaded.packet_versions;
  for (const auto& config : draft.packet_versions) {
    models::PacketVersion version = *find_version(loaded, config.packet_version_id);
    // Parsed without throwing. Stored text that is not a JSON object is treated as an empty
    // object, and other keys of a valid object are kept.
    json settings = json::parse(version.settings_json, nullptr, false);
    if (!settings.is_object()) settings = json::object();
    std::vector<AssetPlacementDraft> placements;
    // Placements are sorted by position, and those whose label is blank are dropped.
    for (const auto& placement : sorted_by_position(config.asset_placements))
      if (!is_blank(placement.label)) placements.push_back(placement);
    settings["pages"] = json_list(sorted_by_position(config.pages));
    settings["asset_placements"] = json_list(placements);
    version.settings_json = settings.dump();
    models::update(connection, version);
    *std::ranges::find(stored, version.id, &models::PacketVersion::id) = version;
  }
  loaded.packet_versions = std::move(stored);
}

}  // namespace

ProjectDetail save_student_setup(database::Session& session, const ProjectServices& services,
                                 const std::string& project_id, const StudentSetupDraft& draft) {
  return run_save(
      session, services, project_id,
      [&](database::Connection& connection, models::LoadedProject& loaded) {
        // Runs before any write, so a refused removal leaves the student, the project and the
        // lists untouched.
        refuse_removing_areas_with_goals(loaded, draft.service_areas);
        models::Student student = apply_student_row(connection, loaded, draft.student);

        const std::string student_name = trim_white_space(draft.student.name);
        std::string school_year = trim_white_space(draft.school_year);
        // A blank school year is suggested from the sent IEP end date.
        if (school_year.empty()) school_year = suggest_school_year(draft.student.iep_end_date);
        std::string name = trim_white_space(draft.project_name);
        // With no project name sent, the name becomes the student name, then the separator, then
        // the school year. The separator is added only when both are present.
        if (name.empty()) {
          name = student_name;
          if (!name.empty() && !school_year.empty()) name += kNameSeparator;
          name += school_year;
        }
        // When the student name and the school year are both empty, the project gets the untitled
        // name.
        if (name.empty()) name = UNTITLED_PROJECT_NAME;
        loaded.project.name = name;
        loaded.project.school_year = school_year;
        loaded.project.default_export_filename = default_export_filename(student_name, school_year);
        // The settings are merged over the stored object and written together with the project row
        // by run_save.
        loaded.project.settings_json = student_setup_settings(loaded, draft).dump();

        // The packet versions are made from the project as loaded, the rows
        // written before them taking their place afterwards.
        auto areas = apply_service_areas(connection, loaded, draft.service_areas);
        auto versions = apply_packet_versions(connection, services, loaded, draft.audiences);
        // `loaded` is updated only after both list writes, so apply_packet_versions read the
        // project as loaded.
        loaded.student = std::move(student);
        loaded.service_areas = std::move(areas);
        loaded.packet_versions = std::move(versions);
      });
}

ProjectDetail save_goals(database::Session& session, const ProjectServices& services,
                         const std::string& project_id, const GoalsDraft& draft) {
  return run_save(session, services, project_id,
                  [&](database::Connection& connection, models::LoadedProject& loaded) {
                    apply_goals(connection, loaded, draft);
                  });
}

ProjectDetail save_at_a_glance(database::Session& session, const ProjectServices& services,
                               const std::string& project_id, const AtAGlanceDraft& draft) {
  return run_save(session, services, project_id,
                  [&](database::Connection& connection, models::LoadedProject& loaded) {
                    // Upserts the single at-a-glance row, inserting it when the project was loaded
                    // without one.
                    models::AtAGlance row = loaded.at_a_glance.value_or(
                        models::AtAGlance{.project_id = loaded.project.id});
                    // The sections are stored sorted by position.
                    row.sections_json = json_list(sorted_by_position(draft.sections)).dump();
                    if (loaded.at_a_glance)
                      models::update(connection, row);
                    else
                      models::insert(connection, row);
                    loaded.at_a_glance = std::move(row);
                  });
}

ProjectDetail save_data_sheets(database::Session& session, const ProjectServices& services,
                               const std::string& project_id, const DataSheetsDraft& draft) {
  return run_save(session, services, project_id,
                  [&](database::Connection& connection, models::LoadedProject& loaded) {
                    apply_data_sheets(connection, loaded, draft);
                  });
}

ProjectDetail save_project_theme(database::Session& session, const ProjectServices& services,
                                 const std::string& project_id, const ThemeSelection& selection) {
  // Checked before the project is loaded, so an unknown template answers 422 even for a missing
  // project.
  const auto templates = list_template_library(services.library);
  if (std::ranges::none_of(templates, [&](const PacketTemplateLibraryItem& item) {
        return item.id == selection.packet_template_id;
      }))
    throw services::ApiError(422, "Unknown packet template.");
  // The theme id is resolved against the library before the write and stored as resolved.
  const std::string theme_id = _resolve_theme_id(services.library, selection.theme_id);
  return run_save(session, services, project_id,
                  [&](database::Connection&, models::LoadedProject& loaded) {
                    set_settings(loaded, {{"theme_id", theme_id},
                                          {"packet_template_id", selection.packet_template_id},
                                          {"theme_customization", to_json(selection.customization)},
                                          {"brand_kit", to_json(selection.brand_kit)}});
                  });
}

ProjectDetail upload_brand_logo(database::Session& session, const ProjectServices& services,
                                const std::string& project_id, const BrandLogoUpload& upload) {
  // The upload is read before the project is loaded, so a bad image fails before any lookup.
  const LogoImage image = read_logo_upload(upload);
  return run_save(
      session, services, project_id, [&](database::Connection&, models::LoadedProject& loaded) {
        // The file is saved inside the write; when no path is answered, the save fails with 404
        // before the settings change.
        const auto path = save_logo_file(services.settings.paths, {kProjectLogosFolder, project_id},
                                         kProjectLogoName, image);
        if (!path) throw services::ApiError(404, "Project not found.");
        // The kit is read with its fallbacks, so fallback values are stored along with the new
        // logo.
        BrandKit kit = _brand_kit(read_context(services), loaded);
        kit.logo_relative_path = *path;
        kit.logo_filename = upload.filename;
        set_settings(loaded, {{"brand_kit", to_json(kit)}});
      });
}

ProjectDetail save_export_settings(database::Session& session, const ProjectServices& services,
                                   const std::string& project_id,
                                   const ExportSettingsSelection& selection) {
  return run_save(session, services, project_id,
                  [&](database::Connection&, models::LoadedProject& loaded) {
                    set_settings(loaded, {{"export_settings", to_json(selection.export_settings)}});
                  });
}

ProjectDetail save_observation_checklist(database::Session& session,
                                         const ProjectServices& services,
                                         const std::string& project_id,
                                         const ObservationChecklistDraft& draft) {
  // Items are trimmed and blank ones dropped outside the write; the kept items keep the order
  // sent.
  json items = json::array();
  for (const auto& item : draft.items)
    if (auto text = trimmed_or_null(item)) items.push_back(*text);
  return run_save(session, services, project_id,
                  [&](database::Connection&, models::LoadedProject& loaded) {
                    set_settings(loaded, {{"observation_checklist", items}});
                  });
}

ProjectDetail save_packet_builder(database::Session& session, const ProjectServices& services,
                                  const std::string& project_id, const PacketBuilderDraft& draft) {
  return run_save(session, services, project_id,
                  [&](database::Connection& connection, models::LoadedProject& loaded) {
                    apply_packet_builder(connection, loaded, draft);
                  });
}

}  // namespace vellora::services
