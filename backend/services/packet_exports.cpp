/*
 * Builds packet PDFs and ZIP archives for a project, stores them as files with export rows, and
 * finds stored exports again. Each export first loads and checks the project into an
 * ExportSubject, picks its packet versions, turns each version into HTML and renders it. The
 * single-PDF and ZIP paths hand the bytes to store_export, which writes the file before a write
 * transaction records the version, the row and the project stamp. Previews reuse the loading and
 * rendering but store nothing. Public entry points wrap their work so that an out-of-space failure
 * becomes the disk-full refusal.
 */
#include "services/packet_exports.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <set>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/app_paths.h"
#include "common/environment.h"
#include "common/link_free_folders.h"
#include "common/out_of_space.h"
#include "database/ids.h"
#include "database/session.h"
#include "generators/document/packet_document.h"
#include "generators/engine/pdf_renderer.h"
#include "models/row_store.h"
#include "service_rules/naming_rules.h"
#include "services/api_error.h"
#include "services/app_settings.h"
#include "services/export_filenames.h"
#include "services/export_files.h"
#include "services/packet_plans.h"
#include "services/packet_templates.h"
#include "services/palettes.h"
#include "services/project_answers.h"
#include "services/project_settings_views.h"
#include "services/template_preview_sample.h"
#include "settings.h"

namespace vellora::services {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace schemas;

// An export_mode equal to this text takes the ZIP path. Every other mode renders one PDF and is
// recorded in the metadata as given.
constexpr std::string_view kZipArchiveMode = "zip_archive";
// The audience that marks a version as the automatic base packet among the stored versions.
constexpr std::string_view kBasePacketAudience = "base_packet";
constexpr std::string_view kBasePacketName = "Base Packet";
constexpr std::string_view kAllVersionsName = "All Packet Versions";
constexpr std::string_view kPdfFormat = "pdf";
constexpr std::string_view kZipFormat = "zip";
constexpr std::string_view kPageCountSource = "deterministic_packet_builder";
constexpr std::string_view kGeneratedExportsFolder = "generated-exports";
constexpr std::string_view kTemplatePreviewVersionName = "Staff Packet";
constexpr std::string_view kTemplatePreviewPunchMode = "one_sided";
// A ZIP's packets render at most this many at once: the renderer's pool of tabs.
constexpr std::size_t kSideBySideRenders = 4;
constexpr int kServiceUnavailable = 503;
constexpr std::string_view kExportAction = "export";

// An export or preview that runs out of room at any step (the renderer's folder and page file,
// the export folder and file) says so; any other failure passes unchanged.
template <typename Work>
auto saying_when_the_disk_is_full(Work&& work) -> decltype(work()) {
  try {
    // Only failures that is_out_of_space recognizes become the disk-full refusal. The bare throw
    // rethrows anything else with its original type.
    return work();
  } catch (const std::exception& failure) {
    if (is_out_of_space(failure)) throw services::disk_full_refusal(kExportAction);
    throw;
  }
}

const ExportRequest& or_defaults(const std::optional<ExportRequest>& request) {
  // A function-local default, built on first use and shared by every call. The result refers
  // either to it or to the caller's value, so it must not outlive `request`.
  static const ExportRequest kDefaults;
  return request ? *request : kDefaults;
}

std::string sha256_hex(std::string_view bytes) {
  // The buffer is sized for the largest digest; length reports how many bytes SHA-256 filled (32),
  // which gives 64 hex characters.
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // The high nibble comes first, so byte 0xA5 becomes "a5".
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0x0F];
  }
  return hex;
}

// ---- The request and the project it exports

// A non-empty template id of the request must be listed by the visible template library.
void check_requested_template(const ProjectServices& services, const ExportRequest& request) {
  // An absent or empty id skips the library lookup and leaves the project's own template in force.
  if (!request.packet_template_id || request.packet_template_id->empty()) return;
  const auto templates = list_packet_templates(services.library);
  if (std::ranges::none_of(templates, [&](const PacketTemplateOption& option) {
        return option.id == *request.packet_template_id;
      }))
    throw services::ApiError(422, "Unknown packet template.");
}

void ensure_export_ready(const ProjectDetail& detail) {
  // All four section validations must be complete. Any incomplete section gives 409 before options
  // are computed.
  if (!detail.student_setup_validation.is_complete || !detail.goals_validation.is_complete ||
      !detail.at_a_glance_validation.is_complete || !detail.data_sheets_validation.is_complete)
    throw services::ApiError(409, "Complete all packet sections before exporting.");
}

// The options in force for one request on one project.
struct ExportOptions {
  std::string theme_id;            // resolved
  std::string packet_template_id;  // the effective template, not its base layout
  // The file-name template that names the files: the request's whenever it gives one.
  std::string filename_template;
  bool three_hole_punch = false;
  std::string three_hole_punch_mode;
  bool show_page_numbers = true;
};

// A project loaded and checked for an export or a preview.
struct ExportSubject {
  models::LoadedProject project;
  ProjectDetail detail;
  ExportRequest request;
  ExportOptions options;
};

ExportOptions options_of(const ProjectServices& services, const ProjectDetail& detail,
                         const ExportRequest& request) {
  ExportOptions options;
  // An empty request theme falls back to the project's theme; either one then passes through
  // _resolve_theme_id.
  options.theme_id = _resolve_theme_id(
      services.library, request.theme_id.empty() ? detail.theme_id : request.theme_id);
  options.packet_template_id = request.packet_template_id && !request.packet_template_id->empty()
                                   ? *request.packet_template_id
                                   : detail.packet_template_id;
  // value_or keeps a request template even when it is empty. The template recorded by
  // generate_single_pdf_export differs here, because it treats an empty one as absent.
  options.filename_template =
      request.filename_template.value_or(detail.export_settings.filename_template);
  options.three_hole_punch = _three_hole_punch_for_request(detail, request);
  options.three_hole_punch_mode = _three_hole_punch_mode_for_request(detail, request);
  options.show_page_numbers = _show_page_numbers_for_detail(detail);
  return options;
}

// Template test, load (404), detail, readiness.
ExportSubject load_export_subject(database::Session& session, const ProjectServices& services,
                                  const std::string& project_id, const ExportRequest& request) {
  // The template check runs before the load, so an unknown template gives 422 even for a missing
  // project. Readiness is checked before any option is computed.
  check_requested_template(services, request);
  models::LoadedProject project = get_project(session, project_id);
  ProjectDetail detail = _detail(read_context(services), project);
  ensure_export_ready(detail);
  ExportOptions options = options_of(services, detail, request);
  return {std::move(project), std::move(detail), request, std::move(options)};
}

// ---- Packet versions

// A version to render: a stored one, or the automatic base packet that the export stores.
struct VersionToRender {
  models::PacketVersion version;
  bool is_new_base_packet = false;
};

const models::PacketVersion* find_base_packet(const models::LoadedProject& project) {
  // The first version with the base-packet audience in load order wins when there are several.
  const auto found = std::ranges::find(project.packet_versions, kBasePacketAudience,
                                       &models::PacketVersion::audience);
  return found == project.packet_versions.end() ? nullptr : &*found;
}

VersionToRender base_packet_of(const models::LoadedProject& project) {
  if (const models::PacketVersion* existing = find_base_packet(project)) return {*existing};
  // The new version gets its id now, before rendering. is_new_base_packet marks it for insertion
  // when the export is stored.
  return {models::PacketVersion{.id = database::new_id(),
                                .project_id = project.project.id,
                                .name = std::string(kBasePacketName),
                                .audience = std::string(kBasePacketAudience),
                                .settings_json = json{{"deterministic", true}}.dump()},
          true};
}

const models::PacketVersion* find_version(const models::LoadedProject& project,
                                          std::string_view version_id) {
  const auto found =
      std::ranges::find(project.packet_versions, version_id, &models::PacketVersion::id);
  return found == project.packet_versions.end() ? nullptr : &*found;
}

[[noreturn]] void version_not_found() {
  throw services::ApiError(404, "Packet version not found.");
}

VersionToRender resolve_packet_version(const models::LoadedProject& project,
                                       const ExportRequest& request) {
  // Without a version id the base packet is used, whether stored or new. A given id that is not
  // among the loaded versions gives 404.
  if (!request.packet_version_id) return base_packet_of(project);
  const models::PacketVersion* version = find_version(project, *request.packet_version_id);
  if (version == nullptr) version_not_found();
  return {*version};
}

// Every live version in load order, or the automatic base packet when there is none.
std::vector<VersionToRender> versions_of(const models::LoadedProject& project) {
  // A project with no versions still exports one packet.
  if (project.packet_versions.empty()) return {base_packet_of(project)};
  std::vector<VersionToRender> versions;
  for (const auto& version : project.packet_versions) versions.push_back({version});
  return versions;
}

// Inside the export's write transaction: the id under which the rendered version is stored
// now. A stored version must still be live; the automatic base packet is inserted unless an
// export that ran at the same time stored one first.
std::string stored_version_id(database::Connection& connection,
                              const models::LoadedProject& project,
                              const VersionToRender& rendered) {
  if (!rendered.is_new_base_packet) {
    // The project here is the one reloaded inside the transaction, so a version deleted during the
    // render gives 404 and nothing is inserted.
    if (find_version(project, rendered.version.id) == nullptr) version_not_found();
    return rendered.version.id;
  }
  // When another export stored a base packet first, its id is reused instead of inserting a second
  // one.
  if (const models::PacketVersion* existing = find_base_packet(project)) return existing->id;
  models::PacketVersion version = rendered.version;
  // The insert uses the id chosen before the render.
  models::insert(connection, version);
  return version.id;
}

// ---- Rendering

std::string render_html(const ProjectServices& services, std::string html) {
  try {
    generators::PdfRenderRequest request;
    request.html = std::move(html);
    // Relative references in the HTML resolve against the application data folder.
    request.base_url = services.settings.paths.app_data_dir.string();
    return generators::render_pdf(request);
  } catch (const generators::RendererUnavailable& unavailable) {
    // An unavailable renderer becomes 503 with its message; other failures pass unchanged.
    throw services::ApiError(kServiceUnavailable, unavailable.what());
  }
}

std::string packet_html(const ProjectServices& services, const ExportSubject& subject,
                        const models::PacketVersion& version) {
  // Layout uses the template's base id, while customization comes from the effective template id.
  const PacketVersionConfig config = _packet_config(read_context(services), version);
  return generators::_build_packet_html(
      get_app_settings(services.library),
      {.detail = subject.detail,
       .theme_id = subject.options.theme_id,
       .packet_template_id =
           _packet_template_base_id(services.library, subject.options.packet_template_id),
       .packet_version_name = version.name,
       .packet_config = config,
       .customization =
           _customization_for_template(services.library, subject.options.packet_template_id),
       .three_hole_punch = subject.options.three_hole_punch,
       .three_hole_punch_mode = subject.options.three_hole_punch_mode,
       .show_page_numbers = subject.options.show_page_numbers,
       .base_folder = services.settings.paths.app_data_dir});
}

std::string render_packet_pdf_bytes(const ProjectServices& services, const ExportSubject& subject,
                                    const models::PacketVersion& version) {
  return render_html(services, packet_html(services, subject, version));
}

// The PDFs of several documents, rendered side by side on the renderer's tabs; the first failure
// is thrown once every render has ended.
std::vector<std::string> render_side_by_side(const ProjectServices& services,
                                             std::vector<std::string> documents) {
  // One slot per document, in input order, so each PDF lines up with its version.
  std::vector<std::string> pdfs(documents.size());
  if (documents.empty()) return pdfs;
  std::vector<std::exception_ptr> failures(documents.size());
  // Each atomic next++ hands out one index, so every document is rendered by exactly one thread.
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // Each thread keeps taking indices until they run past the end. With 6 documents and 4
    // threads, indices 0 to 3 go first, and 4 and 5 go to whichever threads finish first.
    for (std::size_t index = next++; index < documents.size(); index = next++) {
      try {
        // Each slot of documents, pdfs and failures is touched only by the thread holding its
        // index, so the slots need no lock.
        pdfs[index] = render_html(services, std::move(documents[index]));
      } catch (...) {
        // Failures are kept per index so that no exception leaves a thread.
        failures[index] = std::current_exception();
      }
    }
  };
  {
    std::vector<std::jthread> workers;
    // The early return guarantees at least one document, so the subtraction cannot wrap. One
    // document gives 0 helpers; 10 documents give 3 helpers plus the caller.
    const std::size_t helpers = std::min(documents.size(), kSideBySideRenders) - 1;
    for (std::size_t helper = 0; helper < helpers; ++helper) workers.emplace_back(work);
    // The calling thread works too. Leaving the block joins every jthread before the failures are
    // read.
    work();
  }
  // The first failure in document order is rethrown, not the first in time.
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  return pdfs;
}

// ---- Files and rows

// A leading "~" or "~name" becomes that home folder; an unknown one leaves the location as
// written, which then names no folder.
std::string with_home_expanded(const std::string& location) {
  try {
    // A runtime_error from expansion leaves the location exactly as written.
    return expand_home(location, process_environment());
  } catch (const std::runtime_error&) {
    return location;
  }
}

fs::path export_directory(const ProjectServices& services, const ProjectDetail& detail) {
  const std::string location =
      with_home_expanded(trim_white_space(detail.export_settings.last_export_location));
  std::error_code error;
  // A location that is empty, missing or not a folder falls back silently to a per-project folder
  // under the cache.
  if (!location.empty() && fs::is_directory(location, error)) return location;
  fs::path folder =
      services.settings.paths.cache_dir / std::string(kGeneratedExportsFolder) / detail.id;
  open_folder(folder, MissingFolders::kCreate);
  return folder;
}

fs::path resolved(const fs::path& path) {
  std::error_code error;
  // weakly_canonical resolves links and ".." for the part that exists. On any error the plain
  // absolute path is used.
  fs::path result = fs::weakly_canonical(fs::absolute(path), error);
  return error ? fs::absolute(path) : result;
}

// Relative to the application data root with "/" separators inside it, else the bare name.
std::string relative_path_of(const ProjectServices& services, const fs::path& file) {
  const fs::path root = resolved(services.settings.paths.app_data_dir);
  const fs::path target = resolved(file);
  // The root is a prefix when mismatch consumes all of it, and the target must have a part left.
  // With root /data, /data/exports/a.pdf gives "exports/a.pdf", while /home/u/a.pdf gives "a.pdf".
  const auto [root_end, target_at] = std::ranges::mismatch(root, target);
  if (root_end == root.end() && target_at != target.end())
    return target.lexically_relative(root).generic_string();
  return file.filename().string();
}

fs::path export_file_path(const ProjectServices& services, const models::Export& row) {
  // Parsing does not throw. Malformed metadata is not an object, so the relative path is used
  // instead.
  const json metadata = json::parse(row.metadata_json, nullptr, false);
  if (metadata.is_object()) {
    const auto found = metadata.find("absolute_path");
    if (found != metadata.end() && found->is_string() && !found->get<std::string>().empty())
      return found->get<std::string>();
  }
  // A row with no absolute_path, or an empty one, is looked up under the application data folder.
  return services.settings.paths.app_data_dir / row.relative_path;
}

ExportResponse _export_response(const ProjectServices& services, const std::string& project_id,
                                const models::Export& row) {
  const fs::path path = export_file_path(services, row);
  std::error_code error;
  // A missing or unreadable file reports 0 bytes rather than failing the response.
  const std::uintmax_t size = fs::file_size(path, error);
  ExportResponse response;
  response.id = row.id;
  response.filename = path.filename().string();
  response.relative_path = row.relative_path;
  response.absolute_path = resolved(path).string();
  response.generated_at = row.generated_at;
  response.content_hash = row.content_hash;
  response.size_bytes = error ? 0 : static_cast<std::int64_t>(size);
  response.download_url = "/projects/" + project_id + "/exports/" + row.id + "/download";
  return response;
}

// What one export stores beside its file.
struct ExportRecord {
  std::string format;
  std::string content_hash;
  models::Timestamp generated_at;
  json metadata;  // without the packet version, which is known at the commit
  bool records_packet_version = false;
};

// The write-up of a rendered export: the file under a free name in the export folder, then in
// one write transaction the version (the base packet inserted when needed), the row and the
// project's update stamp. The file is removed again when anything after it fails.
ExportResponse store_export(database::Session& session, const ProjectServices& services,
                            const ExportSubject& subject, const VersionToRender& version,
                            const std::string& file_name, std::string_view bytes,
                            ExportRecord record) {
  // The file is written before the transaction starts. WrittenExport removes it unless keep()
  // runs.
  WrittenExport file(
      write_export_file(export_directory(services, subject.detail), file_name, bytes));
  // export_file_path reads this absolute path first when the export is fetched later.
  record.metadata["absolute_path"] = fs::absolute(file.path()).string();

  auto& connection = session.connection();
  // The project is reloaded inside the write transaction, so the version check sees what other
  // exports committed meanwhile.
  auto transaction = session.begin_immediate();
  models::LoadedProject project = get_project(session, subject.project.project.id);
  const std::string version_id = stored_version_id(connection, project, version);
  // Only single-PDF exports set this flag. A ZIP row still carries the first version's id in its
  // column.
  if (record.records_packet_version) record.metadata["packet_version_id"] = version_id;
  models::Export row{.packet_version_id = version_id,
                     .format = record.format,
                     .relative_path = relative_path_of(services, file.path()),
                     .content_hash = record.content_hash,
                     .generated_at = record.generated_at,
                     .metadata_json = record.metadata.dump()};
  models::insert(connection, row);
  _touch(project.project);
  models::update(connection, project.project);
  // The commit comes before keep(), so a throw anywhere up to the commit leaves the file to be
  // removed.
  transaction.commit();
  file.keep();
  return _export_response(services, project.project.id, row);
}

json base_metadata(const Settings& settings, const ExportOptions& options,
                   std::string_view export_mode, std::string_view filename_template) {
  return {{"page_count_source", kPageCountSource},
          {"schema_version", settings.schema_version},
          {"theme_id", options.theme_id},
          {"packet_template_id", options.packet_template_id},
          {"export_mode", export_mode},
          {"filename_template", filename_template}};
}

// Entry names of one archive: a repeated name gets " (2)", " (3)" and so on.
std::string unique_entry_name(std::set<std::string>& taken, const std::string& name) {
  for (int number = 1;; ++number) {
    // Numbers are tried from 1 upward until a candidate is not yet in `taken`, which records every
    // name handed out.
    std::string candidate = _numbered_filename(name, number);
    if (taken.insert(candidate).second) return candidate;
  }
}

ExportResponse generate_zip_export(database::Session& session, const ProjectServices& services,
                                   const std::string& project_id, const ExportRequest& request) {
  const ExportSubject subject = load_export_subject(session, services, project_id, request);
  const std::vector<VersionToRender> versions = versions_of(subject.project);
  const models::Timestamp generated_at = models::current_time();
  const std::string& name_template = subject.options.filename_template;
  // Only a template with non-blank text asks each entry name to carry its version; the archive's
  // own name never does.
  const bool append_version = !trim_white_space(name_template).empty();

  // The documents are built here, one after the other (they read the library through this
  // request's services); only their renders run side by side.
  std::vector<std::string> documents;
  // The documents are built before any render, in version order.
  for (const VersionToRender& version : versions)
    documents.push_back(packet_html(services, subject, version.version));
  std::vector<std::string> pdfs = render_side_by_side(services, std::move(documents));

  std::vector<ArchiveEntry> entries;
  std::set<std::string> taken;
  for (std::size_t index = 0; index < versions.size(); ++index) {
    const std::string name = _render_export_filename(
        name_template, subject.detail, versions[index].version.name, PDF_EXTENSION, append_version);
    // pdfs[index] belongs to versions[index] because render_side_by_side keeps input order.
    entries.push_back({unique_entry_name(taken, name), std::move(pdfs[index])});
  }
  const std::string archive = build_zip_archive(entries);
  const std::string file_name = _render_export_filename(name_template, subject.detail,
                                                        kAllVersionsName, ZIP_EXTENSION, false);
  // versions_of always returns at least one version, so front() exists. For a project without
  // versions, this stores the new base packet.
  return store_export(session, services, subject, versions.front(), file_name, archive,
                      {.format = std::string(kZipFormat),
                       .content_hash = sha256_hex(archive),
                       .generated_at = generated_at,
                       .metadata = base_metadata(services.settings, subject.options,
                                                 kZipArchiveMode, name_template)});
}

ExportResponse generate_single_pdf_export(database::Session& session,
                                          const ProjectServices& services,
                                          const std::string& project_id,
                                          const ExportRequest& request) {
  const ExportSubject subject = load_export_subject(session, services, project_id, request);
  const VersionToRender version = resolve_packet_version(subject.project, request);
  const std::string pdf = render_packet_pdf_bytes(services, subject, version.version);
  const models::Timestamp generated_at = models::current_time();
  const std::string file_name =
      _render_export_filename(subject.options.filename_template, subject.detail,
                              version.version.name, PDF_EXTENSION, false);
  // Unlike options.filename_template, an empty request template falls back to the project's
  // template in the metadata.
  const std::string recorded_template =
      request.filename_template && !request.filename_template->empty()
          ? *request.filename_template
          : subject.detail.export_settings.filename_template;
  return store_export(session, services, subject, version, file_name, pdf,
                      {.format = std::string(kPdfFormat),
                       .content_hash = sha256_hex(pdf),
                       .generated_at = generated_at,
                       .metadata = base_metadata(services.settings, subject.options,
                                                 request.export_mode, recorded_template),
                       .records_packet_version = true});
}

}  // namespace

ExportResponse generate_pdf_export(database::Session& session, const ProjectServices& services,
                                   const std::string& project_id,
                                   const std::optional<ExportRequest>& requested) {
  const ExportRequest& request = or_defaults(requested);
  // The mode must match exactly; anything else takes the single-PDF path.
  if (request.export_mode == kZipArchiveMode) {
    return saying_when_the_disk_is_full(
        [&] { return generate_zip_export(session, services, project_id, request); });
  }
  return saying_when_the_disk_is_full(
      [&] { return generate_single_pdf_export(session, services, project_id, request); });
}

ExportAllResponse generate_all_pdf_exports(database::Session& session,
                                           const ProjectServices& services,
                                           const std::string& project_id,
                                           const std::optional<ExportRequest>& requested) {
  // This load only lists the versions. Each export reloads and rechecks the project itself.
  const models::LoadedProject project = get_project(session, project_id);
  ExportAllResponse response;
  if (project.packet_versions.empty()) {
    // The automatic base packet: an export without a version id creates and stores it.
    ExportRequest request = or_defaults(requested);
    // The version id is cleared so that the base-packet path is taken even if the request named a
    // version.
    request.packet_version_id.reset();
    response.exports.push_back(generate_pdf_export(session, services, project_id, request));
    return response;
  }
  // Each version is exported in its own call and transaction. A failure partway leaves the earlier
  // exports stored and throws.
  for (const auto& version : project.packet_versions) {
    ExportRequest request = or_defaults(requested);
    request.packet_version_id = version.id;
    response.exports.push_back(generate_pdf_export(session, services, project_id, request));
  }
  return response;
}

std::string preview_pdf(database::Session& session, const ProjectServices& services,
                        const std::string& project_id,
                        const std::optional<ExportRequest>& requested) {
  const ExportRequest& request = or_defaults(requested);
  // A preview checks readiness like an export, but a new base packet it renders is never inserted.
  const ExportSubject subject = load_export_subject(session, services, project_id, request);
  const VersionToRender version = resolve_packet_version(subject.project, request);
  return saying_when_the_disk_is_full(
      [&] { return render_packet_pdf_bytes(services, subject, version.version); });
}

std::string preview_template_library_item(const ProjectServices& services,
                                          const TemplatePreviewRequest& request) {
  const std::string html = _template_preview_html(services, request);
  // The HTML is built outside the wrapper; only the render's failures are mapped to disk full.
  return saying_when_the_disk_is_full([&] { return render_html(services, html); });
}

std::string _template_preview_html(const ProjectServices& services,
                                   const TemplatePreviewRequest& request) {
  // Only built-in base template ids can be previewed.
  if (!is_builtin_template_id(request.base_template_id))
    throw services::ApiError(422, "Unknown base packet template.");
  const std::string theme_id = _resolve_theme_id(services.library, request.theme_id);
  const ProjectDetail sample = _sample_template_project_detail(request, theme_id);
  PacketVersionConfig page_plan;
  // The sample's first page plan is used; a default config is used when the sample has none.
  if (!sample.packet_builder.empty()) page_plan = sample.packet_builder.front();
  return generators::_build_packet_html(
      get_app_settings(services.library),
      {.detail = sample,
       .theme_id = theme_id,
       .packet_template_id = request.base_template_id,
       .packet_version_name = std::string(kTemplatePreviewVersionName),
       .packet_config = page_plan,
       .customization = request.customization,
       .three_hole_punch = false,
       .three_hole_punch_mode = std::string(kTemplatePreviewPunchMode),
       .show_page_numbers = true,
       .base_folder = services.settings.paths.app_data_dir});
}

StoredExportFile get_export_path(database::Session& session, const ProjectServices& services,
                                 const std::string& project_id, const std::string& export_id) {
  // The lookup uses both ids, so an export of another project is not found.
  const auto row = models::load_export(session.connection(), project_id, export_id);
  if (!row) {
    get_project(session, project_id);  // 404 "Project not found." first, as before
    throw services::ApiError(404, "Export not found.");
  }
  // Made absolute without resolving links or "..": a link in the file's place or on the way to
  // it is not the export, and neither is a path that climbs out of a folder.
  const fs::path path = fs::absolute(export_file_path(services, *row));
  // fs::absolute keeps ".." parts, so this textual check still sees them.
  const bool climbs = std::ranges::any_of(path, [](const fs::path& part) { return part == ".."; });
  std::error_code error;
  // symlink_status does not follow a final link, so a link fails is_regular_file; an error reading
  // the status fails as well.
  if (climbs || !fs::is_regular_file(fs::symlink_status(path, error)))
    throw services::ApiError(404, "Export file not found.");
  // Below the generated-exports folder no link is followed; a chosen export location is the
  // user's own folder, reached as the user named it.
  const fs::path generated =
      fs::absolute(services.settings.paths.cache_dir / std::string(kGeneratedExportsFolder));
  const fs::path below = path.lexically_relative(generated);
  // With generated /c/generated-exports, /c/generated-exports/p1/a.pdf gives "p1/a.pdf" and the
  // generated folder is answered. /home/u/out/a.pdf starts with "..", so its own folder
  // /home/u/out is answered.
  const bool in_generated = !below.empty() && *below.begin() != "..";
  return {.folder = in_generated ? generated : path.parent_path(), .path = path};
}

}  // namespace vellora::services
