#pragma once
// Shared pieces of the export tests and the export benchmark: a project whose four checked steps
// are complete, made through any caller of the routes, and reading a ZIP archive back. Failures
// throw, so the helpers serve outside a test too.
#include <zip.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/http_client.h"

namespace vellora::testing {

using RouteCall = std::function<HttpAnswer(const std::string& method, const std::string& path,
                                           const std::optional<nlohmann::json>& body)>;

// The project `project_name` for the student "Ana López", grade 3, IEP end 2027-02-18 (school
// year 2026-2027), one service area, goal, at-a-glance section and data sheet; `audiences`
// become its packet versions. Paths are below the projects prefix.
inline std::string make_complete_project(const RouteCall& call,
                                         const nlohmann::json& audiences = nlohmann::json::array(),
                                         const std::string& project_name = "Ana") {
  using nlohmann::json;
  auto expect = [&](const std::string& method, const std::string& path, const json& body) {
    const HttpAnswer answer = call(method, path, body);
    if (answer.status != 200 && answer.status != 201)
      throw std::runtime_error(method + " " + path + " answered " + answer.body);
    return answer.json();
  };
  const std::string id = expect("POST", "", {{"name", project_name}})["id"];
  const json setup =
      expect("PUT", "/" + id + "/student-setup",
             {{"student", {{"name", "Ana López"}, {"grade", "3"}, {"iep_end_date", "2027-02-18"}}},
              {"service_areas", json::array({{{"name", "Reading"}}})},
              {"audiences", audiences}});
  const std::string area = setup["service_areas"][0]["id"];
  const json goals = expect("PUT", "/" + id + "/goals",
                            {{"goals", json::array({{{"title", "Fluency"},
                                                     {"statement", "Reads 90 words a minute."},
                                                     {"data_sheet_summary", "90 WPM"},
                                                     {"collection_schedule", "Weekly"},
                                                     {"service_area_id", area}}})}});
  const std::string goal = goals["goals"][0]["id"];
  expect("PUT", "/" + id + "/at-a-glance",
         {{"sections",
           json::array({{{"id", "strengths"}, {"title", "Strengths"}, {"content", "Kind"}}})}});
  const json detail =
      expect("PUT", "/" + id + "/data-sheets",
             {{"data_sheets", json::array({{{"title", "Probe"}, {"goal_ids", {goal}}}})}});
  for (const char* step : {"student_setup_validation", "goals_validation", "at_a_glance_validation",
                           "data_sheets_validation"}) {
    if (!detail[step]["is_complete"].get<bool>())
      throw std::runtime_error(std::string(step) + " is incomplete: " + detail[step].dump());
  }
  return id;
}

struct ZipEntry {
  std::string name;
  std::string content;
  bool deflated = false;
};

// The entries of an archive in stored order; throws when the bytes are no archive.
inline std::vector<ZipEntry> zip_entries(const std::string& bytes) {
  std::vector<ZipEntry> entries;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (archive == nullptr) {
    const std::string reason = zip_error_strerror(&error);
    if (source) zip_source_free(source);
    zip_error_fini(&error);
    throw std::runtime_error("not a ZIP archive: " + reason);
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
    ZipEntry entry{stat.name, std::string(stat.size, '\0'), stat.comp_method == ZIP_CM_DEFLATE};
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    zip_fread(file, entry.content.data(), stat.size);
    zip_fclose(file);
    entries.push_back(std::move(entry));
  }
  zip_discard(archive);
  zip_error_fini(&error);
  return entries;
}

inline std::vector<std::string> names_of(const std::vector<ZipEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.name);
  return names;
}

}  // namespace vellora::testing
