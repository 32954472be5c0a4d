#pragma once
// The stress project's data pages at every length of staff notes: one data sheet a length, from
// a few lines to nearly two sheets of notes, each printing one data-collection page, and no other
// page, so one document shows how a data page breaks at every length. Print-layout tests and the
// packet preview render it.
#include <cstddef>
#include <string>

#include "packet_stress_project.h"

namespace vellora::test_samples {

// Staff-note lengths of the sweep, in printed lines.
inline constexpr std::size_t kSweepFewestNoteLines = 10;
inline constexpr std::size_t kSweepMostNoteLines = 120;
inline constexpr std::size_t kSweepNoteLineStep = 2;
inline constexpr std::string_view kSweepSheetTitlePrefix = "Sweep Sheet ";
inline constexpr std::string_view kDataCollectionPageId = "data_collection";

// `count` lines of staff notes, each short enough to print on one line in every template; the
// first and the last name their number, so a test can tell where each note starts and ends.
inline std::string numbered_note_lines(std::size_t count) {
  std::string text;
  for (std::size_t line = 1; line <= count; ++line) {
    if (!text.empty()) text += '\n';
    text += "Line " + std::to_string(line) + " of " + std::to_string(count) +
            ": record the prompt level and the setting.";
  }
  return text;
}

inline schemas::ProjectDetail packet_sweep_project(const std::string& template_id,
                                                   const std::string& theme_id) {
  schemas::ProjectDetail detail =
      packet_stress_project(template_id, theme_id, LongContent::without);
  const schemas::DataSheetResponse model = detail.data_sheets.front();
  detail.data_sheets.clear();
  for (std::size_t lines = kSweepFewestNoteLines; lines <= kSweepMostNoteLines;
       lines += kSweepNoteLineStep) {
    schemas::DataSheetResponse sheet = model;
    sheet.id = "sweep_" + std::to_string(lines);
    sheet.title = std::string(kSweepSheetTitlePrefix) + std::to_string(lines);
    sheet.position = static_cast<std::int64_t>(detail.data_sheets.size());
    sheet.goal_ids = {detail.goals.front().id};
    for (auto& column : sheet.columns) column.id = sheet.id + "_" + std::to_string(column.position);
    sheet.notes = numbered_note_lines(lines);
    detail.data_sheets.push_back(std::move(sheet));
  }
  for (auto& page : detail.packet_builder.front().pages)
    page.enabled = page.id == kDataCollectionPageId;
  return detail;
}

}  // namespace vellora::test_samples
