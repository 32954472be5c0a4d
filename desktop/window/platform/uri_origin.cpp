#include "window/platform/uri_origin.h"

#include <glib.h>

#include <memory>
#include <string_view>

namespace vellora::desktop {
namespace {

constexpr std::string_view kBlobScheme = "blob:";

struct GUriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};

}  // namespace

std::string origin_of(const char* uri_text) {
  if (uri_text == nullptr) return {};
  std::unique_ptr<GUri, GUriUnref> uri(g_uri_parse(uri_text, G_URI_FLAGS_NONE, nullptr));
  if (!uri || g_uri_get_host(uri.get()) == nullptr) return {};
  std::string origin = std::string(g_uri_get_scheme(uri.get())) + "://" + g_uri_get_host(uri.get());
  if (g_uri_get_port(uri.get()) != -1)
    origin.append(":").append(std::to_string(g_uri_get_port(uri.get())));
  return origin;
}

std::string navigation_origin(const char* uri_text) {
  if (uri_text == nullptr) return {};
  const std::string_view uri(uri_text);
  if (uri.starts_with(kBlobScheme))
    return origin_of(std::string(uri.substr(kBlobScheme.size())).c_str());
  return origin_of(uri_text);
}

std::string host_of(const char* uri_text) {
  std::unique_ptr<GUri, GUriUnref> uri(g_uri_parse(uri_text, G_URI_FLAGS_NONE, nullptr));
  if (!uri || g_uri_get_host(uri.get()) == nullptr) return {};
  return g_uri_get_host(uri.get());
}

}  // namespace vellora::desktop
