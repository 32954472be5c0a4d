/*
 * Serves the page's own scheme from the embedded assets. register_page_scheme hands WebKit a
 * callback that runs serve for each request, with the AppContext as its data. serve turns the
 * request path into an asset key and looks it up only when the URI's host is localhost.
 * finish_with then wraps the bytes in a memory stream and builds the response with its status,
 * content type and nosniff. A found asset also gets a Content-Security-Policy built from the
 * context's policy, its script hashes and the asset's own inline hashes. A lookup that throws ends
 * the request with an error instead of a response.
 */
#include "window/platform/page_scheme.h"

#include <optional>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "launcher/platform/gobject_ptr.h"
#include "window/platform/uri_origin.h"

namespace vellora::desktop {
namespace {

constexpr const char* kPageHost = "localhost";
constexpr const char* kNotFoundText = "Not found";
constexpr int kHttpOk = 200;
constexpr int kHttpNotFound = 404;

// A null inline_hashes leaves out the Content-Security-Policy header, which only the 404 answer
// does.
void finish_with(const AppContext& context, WebKitURISchemeRequest* request, int status,
                 const std::string& content_type, const std::string& bytes,
                 const std::vector<std::string>* inline_hashes) {
  const gsize size = bytes.size();
  GBytesPtr body(g_bytes_new(bytes.data(), size));
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body.get()));
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  // The header set replaces the response's own, so it carries the content type too.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", content_type.c_str());
  if (inline_hashes != nullptr) {
    const std::string policy = csp_header(context.policy, context.script_hashes, *inline_hashes);
    soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  }
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void serve(const AppContext& context, WebKitURISchemeRequest* request) {
  std::string key = webkit_uri_scheme_request_get_path(request);
  // A request for the root, with path "/" or no path, is served the index asset.
  if (key.empty() || key == "/") key = kPageIndexKey;
  std::optional<ServedAsset> asset;
  // Any other host never reaches the asset store, so its asset stays empty and it is answered 404.
  if (host_of(webkit_uri_scheme_request_get_uri(request)) == kPageHost) {
    try {
      asset = context.assets.serve(key);
    } catch (const std::exception& failure) {
      GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, failure.what()));
      webkit_uri_scheme_request_finish_error(request, error.get());
      return;
    }
  }
  // An empty optional, whether from another host or from the store, answers 404 text/plain.
  if (!asset) {
    finish_with(context, request, kHttpNotFound, "text/plain", kNotFoundText, nullptr);
    return;
  }
  finish_with(context, request, kHttpOk, asset->content_type, asset->bytes,
              &asset->inline_script_hashes);
}

}  // namespace

void register_page_scheme(WebKitWebContext* web_context, const AppContext& context) {
  webkit_web_context_register_uri_scheme(
      web_context, std::string(kPageScheme).c_str(),
      [](WebKitURISchemeRequest* request, gpointer data) {
        // The data is the context given at registration, so the cast back undoes the const_cast
        // below.
        serve(*static_cast<const AppContext*>(data), request);
      },
      const_cast<AppContext*>(&context), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, std::string(kPageScheme).c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security,
                                                              std::string(kPageScheme).c_str());
}

}  // namespace vellora::desktop
