// The routes that publish a project's packet (PDF and ZIP exports, the export of every version,
// the project preview, the download of a stored export) and the template preview. The previews
// answer their PDF inline, so that the web view shows it; the download answers the file as an
// attachment under its own name.
#include <algorithm>
#include <cctype>

#include "api/request_body.h"
#include "api/routes.h"
#include "services/api_error.h"
#include "services/export_filenames.h"
#include "services/export_files.h"
#include "services/packet_exports.h"
#include "text/ascii.h"

namespace vellora::api {
namespace {

using schemas::ExportAllResponse;
using schemas::ExportRequest;
using schemas::ExportResponse;

// The media types of the binary answers; a download picks between the two by its file's extension.
constexpr const char* kPdfMediaType = "application/pdf";
constexpr const char* kZipMediaType = "application/zip";
// The fixed names under which the previews are shown inline.
constexpr const char* kPacketPreviewName = "packet-preview.pdf";
constexpr const char* kTemplatePreviewName = "template-preview.pdf";

// Built once, on first use, and shared by the binary routes' documentation.
const nlohmann::json& binary_schema() {
  static const nlohmann::json kSchema = {{"type", "string"}, {"format", "binary"}};
  return kSchema;
}

// Space through tilde (0x20 to 0x7E). Control characters and every byte of 0x80 or above fail.
bool is_plain_printable_ascii(unsigned char c) {
  return c >= 0x20 && c < 0x7F;
}

// RFC 5987 attr-char: these pass unencoded in an extended parameter value.
bool is_attr_char(unsigned char c) {
  // Together with letters and digits, these are the bytes copied unencoded into filename*.
  static constexpr std::string_view kMarks = "!#$&+-.^_`|~";
  return std::isalnum(c) != 0 || kMarks.find(static_cast<char>(c)) != std::string_view::npos;
}

// Escapes quotes and backslashes: a"b becomes "a\"b" with the surrounding quotes.
std::string quoted_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Content-Disposition of a file: the plain quoted name when it is printable ASCII, else the
// RFC 6266 pair of an ASCII fallback (each other character as "_") and the UTF-8 name
// percent-encoded.
std::string content_disposition(std::string_view disposition, std::string_view filename) {
  // A name of only printable ASCII takes the short form, for example attachment;
  // filename="packet.pdf".
  const bool plain = std::ranges::all_of(
      filename, [](char c) { return is_plain_printable_ascii(static_cast<unsigned char>(c)); });
  std::string header = std::string(disposition) + "; filename=";
  if (plain) return header + quoted_string(filename);
  std::string fallback;
  std::string encoded;
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : filename) {
    const auto byte = static_cast<unsigned char>(c);
    if (is_plain_printable_ascii(byte)) {
      fallback += c;
    } else if ((byte & 0xC0) != 0x80) {
      fallback += '_';  // one per character: continuation bytes add nothing
    }
    // The same é becomes "%C3%A9", and a space, which is not an attr-char, becomes "%20".
    if (is_attr_char(byte)) {
      encoded += c;
    } else {
      encoded += '%';
      // The high nibble comes first, then the low nibble, in uppercase hex.
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return header + quoted_string(fallback) + "; filename*=UTF-8''" + encoded;
}

// Served inline, so the web view shows the PDF instead of downloading it.
HttpResponse pdf_inline(std::string pdf, std::string_view filename) {
  HttpResponse response = HttpResponse::bytes(200, kPdfMediaType, std::move(pdf));
  response.headers.emplace_back("Content-Disposition", content_disposition("inline", filename));
  return response;
}

HttpResponse file_attachment(const services::StoredExportFile& file) {
  // Checked again as it is opened: the file may have been replaced since it was found.
  std::optional<std::string> bytes = services::read_export_file(file.folder, file.path);
  const std::filesystem::path& path = file.path;
  // A file that is gone or was replaced since it was found answers 404 rather than 500.
  if (!bytes) throw services::ApiError(404, "Export file not found.");
  const std::string filename = path.filename().string();
  // The match ignores case, so "X.ZIP" is served as a ZIP file; every other extension is served as
  // a PDF.
  const bool is_zip = text::equals_ignoring_ascii_case(services::_filename_extension(filename),
                                                       services::ZIP_EXTENSION);
  HttpResponse response =
      HttpResponse::bytes(200, is_zip ? kZipMediaType : kPdfMediaType, std::move(*bytes));
  response.headers.emplace_back("Content-Disposition", content_disposition("attachment", filename));
  return response;
}

std::string project_id(RequestContext& context) {
  return context.request().path_param("project_id");
}

// Marks the body as optional in the documentation, to match handlers that use parse_optional_body.
Route optional_export_body(Route route) {
  route.doc.body_required = false;
  return route;
}

}  // namespace

void add_export_routes(Router& router, const std::string& projects_prefix,
                       const RouteServices& route_services) {
  const services::ProjectServices services{route_services.settings, route_services.library};
  // Every export route sits below a project's id.
  const std::string exports_path = projects_prefix + "/{project_id}/exports";
  const nlohmann::json request_schema = schemas::schema_ref<ExportRequest>();

  router.add(optional_export_body(documented_route(
      "POST", exports_path + "/pdf", true, "Export the packet as a PDF or ZIP file", 201,
      schemas::schema_ref<ExportResponse>(), request_schema, [services](RequestContext& context) {
        // A missing body is accepted here, unlike parse_body in the other routes.
        const auto request = parse_optional_body<ExportRequest>(context.request());
        return record_answer(201, services::generate_pdf_export(context.session(), services,
                                                                project_id(context), request));
      })));

  // Answers 200 where the exports answer 201, because a preview answers the PDF itself rather than
  // a stored export record.
  Route preview = optional_export_body(documented_route(
      "POST", exports_path + "/preview", true, "Preview the packet as a PDF", 200, binary_schema(),
      request_schema, [services](RequestContext& context) {
        const auto request = parse_optional_body<ExportRequest>(context.request());
        return pdf_inline(
            services::preview_pdf(context.session(), services, project_id(context), request),
            kPacketPreviewName);
      }));
  // Documents the answer as a PDF instead of the default type.
  preview.doc.success_media_types = {kPdfMediaType};
  router.add(std::move(preview));

  router.add(optional_export_body(documented_route(
      "POST", exports_path + "/pdf/all", true, "Export every packet version", 201,
      schemas::schema_ref<ExportAllResponse>(), request_schema,
      [services](RequestContext& context) {
        const auto request = parse_optional_body<ExportRequest>(context.request());
        return record_answer(201, services::generate_all_pdf_exports(context.session(), services,
                                                                     project_id(context), request));
      })));

  // A GET, so it has no write action, and a disk-full failure here is not turned into a refusal.
  Route download = documented_route("GET", exports_path + "/{export_id}/download", true,
                                    "Download a stored export", 200, binary_schema(), nullptr,
                                    [services](RequestContext& context) {
                                      return file_attachment(services::get_export_path(
                                          context.session(), services, project_id(context),
                                          context.request().path_param("export_id")));
                                    });
  // Both types are listed because the file's extension decides which one is sent.
  download.doc.success_media_types = {kPdfMediaType, kZipMediaType};
  router.add(std::move(download));
}

void add_template_preview_route(Router& router, const std::string& projects_prefix,
                                const RouteServices& route_services) {
  const services::ProjectServices services{route_services.settings, route_services.library};
  // Renders a library template on the sample project, so this route passes false like the other
  // routes that never call context.session().
  Route preview = documented_route(
      "POST", projects_prefix + "/template-library/preview", false,
      "Preview a library template on the sample project", 200, binary_schema(),
      schemas::schema_ref<schemas::TemplatePreviewRequest>(), [services](RequestContext& context) {
        const auto request = parse_body<schemas::TemplatePreviewRequest>(context.request());
        return pdf_inline(services::preview_template_library_item(services, request),
                          kTemplatePreviewName);
      });
  preview.doc.success_media_types = {kPdfMediaType};
  router.add(std::move(preview));
}

}  // namespace vellora::api
