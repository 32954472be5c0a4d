/*
 * Serves the interactive API documentation. A GET of kDocsPath answers a generated HTML page that
 * loads the Swagger UI files from below that path and points them at kOpenApiPath. A GET of
 * kDocsPath/name answers one of four fixed files read from docs_assets_dir. Any other request, or
 * a listed file that cannot be opened, gets std::nullopt so that dispatch goes on to the router.
 */
#include "api/docs_page.h"

#include <array>
#include <fstream>
#include <sstream>
#include <string_view>

#include "text/html_escape.h"

namespace vellora::api {
namespace {

struct DocsFile {
  std::string_view name;
  std::string_view media_type;
};

// Only these files are served: a request never names a path on disk.
constexpr std::array<DocsFile, 4> kDocsFiles = {{
    {"swagger-ui.css", "text/css; charset=utf-8"},
    {"swagger-ui-bundle.js", "text/javascript; charset=utf-8"},
    {"swagger-ui-standalone-preset.js", "text/javascript; charset=utf-8"},
    {"favicon-32x32.png", "image/png"},
}};

// Only the title is HTML-escaped; the paths written into the page are compile-time constants.
std::string docs_page(const std::string& title) {
  std::ostringstream page;
  page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
       << "<title>" << text::html_escape(title) << " - API documentation</title>\n"
       << "<link rel=\"icon\" href=\"" << kDocsPath << "/favicon-32x32.png\">\n"
       << "<link rel=\"stylesheet\" href=\"" << kDocsPath << "/swagger-ui.css\">\n"
       << "</head>\n<body>\n<div id=\"swagger-ui\"></div>\n"
       << "<script src=\"" << kDocsPath << "/swagger-ui-bundle.js\"></script>\n"
       << "<script src=\"" << kDocsPath << "/swagger-ui-standalone-preset.js\"></script>\n"
       << "<script>\nwindow.ui = SwaggerUIBundle({url: '" << kOpenApiPath
       << "', dom_id: '#swagger-ui', presets: [SwaggerUIBundle.presets.apis, "
          "SwaggerUIStandalonePreset], layout: 'BaseLayout', deepLinking: true});\n</script>\n"
       << "</body>\n</html>\n";
  return page.str();
}

}  // namespace

std::optional<HttpResponse> answer_docs(const HttpRequest& request,
                                        const std::filesystem::path& docs_assets_dir,
                                        const std::string& title) {
  if (request.method != "GET") return std::nullopt;
  const std::string_view path = request.path;
  if (path == kDocsPath)
    return HttpResponse::bytes(200, "text/html; charset=utf-8", docs_page(title));

  // The trailing slash keeps a path like "/api/docsx" from matching.
  const std::string prefix = std::string(kDocsPath) + "/";
  if (!path.starts_with(prefix)) return std::nullopt;
  // For example, "/api/docs/swagger-ui.css" gives "swagger-ui.css". A name such as "../x" matches
  // no entry, so no disk path is ever built from it.
  const std::string_view name = path.substr(prefix.size());
  for (const DocsFile& file : kDocsFiles) {
    if (file.name != name) continue;
    std::ifstream in(docs_assets_dir / file.name, std::ios::binary);
    // An unreadable file is not an error here; the request falls through to routing.
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    HttpResponse response = HttpResponse::bytes(200, std::string(file.media_type), content.str());
    // Lets the browser keep these files for an hour.
    response.headers.emplace_back("Cache-Control", "max-age=3600");
    return response;
  }
  return std::nullopt;
}

}  // namespace vellora::api
