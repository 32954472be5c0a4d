#pragma once
// The program's own fixed defaults: staff audiences and their packet versions, the standard
// packet pages, the observation checklist, the accommodations notes, service-area presets,
// data-sheet columns and templates, and the application settings built from them. Everything
// here is read-only and shared; the builders answer new records that the caller owns.
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "schemas/project_records.h"
#include "schemas/settings_records.h"

namespace vellora::services {

struct AudienceLabel {
  std::string_view key;
  std::string_view label;
};

// The five staff audiences, in the order the packet versions follow.
inline constexpr std::array<AudienceLabel, 5> AUDIENCE_LABELS{{
    {"case_manager", "Case Manager"},
    {"general_education", "General Education"},
    {"paraeducator", "Paraeducator"},
    {"related_services", "Related Services"},
    {"substitute", "Substitute"},
}};

// An entry of a page list before it becomes a page record.
struct PacketPageEntry {
  std::string_view id;
  std::string_view title;
  std::string_view page_type;
};

// The standard packet pages, in packet order.
inline constexpr std::array<PacketPageEntry, 9> DEFAULT_PACKET_PAGES{{
    {"cover", "Cover Page", "cover"},
    {"at_a_glance", "At-a-Glance", "at_a_glance"},
    {"accommodations", "Accommodations/Modifications", "placeholder"},
    {"accommodations_signature", "Accommodations Signature Page", "placeholder"},
    {"behavior", "Behavior Plans", "placeholder"},
    {"goal_summary", "Goal Summary", "goal_summary"},
    {"services", "Service Areas", "services"},
    {"data_collection", "Data Collection", "data_collection"},
    {"observations", "Observations & Notes", "observations"},
}};

inline constexpr std::array<std::string_view, 10> DEFAULT_OBSERVATION_CHECKLIST{
    "Consistently struggling despite accommodations",
    "Social concerns",
    "Accommodations are not sufficient",
    "Student requests additional help",
    "New behavior concerns",
    "Student refusing accommodations",
    "Significant academic improvement",
    "Medical / health concerns",
    "Concerns from parents",
    "Other observations",
};

inline constexpr std::string_view DEFAULT_ACCOMMODATIONS_TEACHER_NOTE_TITLE =
    "Teacher Responsibilities";
inline constexpr std::string_view DEFAULT_ACCOMMODATIONS_TEACHER_NOTE =
    "In order to help this student be successful, you need to be informed of your specific "
    "responsibilities related to this student and the accommodations, modifications and supports "
    "that must be provided for this student. If you have any questions or need further "
    "information, please talk to the case manager.";
inline constexpr std::string_view DEFAULT_ACCOMMODATIONS_SIGNATURE_PAGE_TITLE =
    "Accommodations Signature Page";
inline constexpr std::string_view DEFAULT_ACCOMMODATIONS_SIGNATURE_NOTE =
    "The following staff have been informed of their specific responsibilities related to this "
    "student and the accommodations, modifications and supports that must be provided.";

// The colour of every service area under the minimal palette.
inline constexpr std::string_view MINIMAL_SERVICE_AREA_COLOR = "#4B5563";

// An entry of the default data-sheet columns; its position is its index.
struct DataSheetColumnEntry {
  std::string_view id;
  std::string_view title;
  std::string_view column_type;
};

inline constexpr std::array<DataSheetColumnEntry, 4> DEFAULT_DATA_SHEET_COLUMNS{{
    {"date", "Date", "date"},
    {"trial", "Trial", "text"},
    {"result", "Result", "text"},
    {"notes", "Notes", "notes"},
}};

namespace detail {
std::vector<schemas::PacketVersionDraft> build_default_packet_version_options();
std::vector<schemas::ServiceAreaDraft> build_default_service_area_presets();
std::vector<schemas::DataSheetColumnDraft> build_default_data_sheet_column_drafts();
std::vector<schemas::DataSheetDraft> build_default_data_sheet_templates();
}  // namespace detail

// The catalogue's record lists. They are const: take a copy to change one.
// One version per audience, id null, named by the audience's label.
inline const std::vector<schemas::PacketVersionDraft> DEFAULT_PACKET_VERSION_OPTIONS =
    detail::build_default_packet_version_options();
inline const std::vector<schemas::ServiceAreaDraft> DEFAULT_SERVICE_AREA_PRESETS =
    detail::build_default_service_area_presets();
// DEFAULT_DATA_SHEET_COLUMNS as records.
inline const std::vector<schemas::DataSheetColumnDraft> DEFAULT_DATA_SHEET_COLUMN_DRAFTS =
    detail::build_default_data_sheet_column_drafts();
inline const std::vector<schemas::DataSheetDraft> DEFAULT_DATA_SHEET_TEMPLATES =
    detail::build_default_data_sheet_templates();

// A new settings record holding the whole catalogue; what is answered while nothing is stored.
// It differs from a default-constructed AppSettings, whose lists are empty and notes blank.
schemas::AppSettings _app_settings_default();

// One enabled page per entry, in the same order, positioned by index, with empty bodies. The
// standard page list is _default_packet_pages_from(DEFAULT_PACKET_PAGES).
std::vector<schemas::PacketPageDraft> _default_packet_pages_from(
    std::span<const PacketPageEntry> pages);

// `pages` with every page of `default_pages` (the standard list when empty) whose id it lacks
// put back after the nearest earlier default page it holds, then sorted by position (stable)
// and renumbered from 0. Nothing given is removed: custom, disabled and repeated pages stay.
std::vector<schemas::PacketPageDraft> _merge_default_packet_pages(
    const std::vector<schemas::PacketPageDraft>& pages,
    const std::vector<schemas::PacketPageDraft>& default_pages = {});

}  // namespace vellora::services
