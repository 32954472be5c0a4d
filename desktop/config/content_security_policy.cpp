#include "config/content_security_policy.h"

#include "config/app_config.h"

namespace vellora::desktop {
namespace {

constexpr std::string_view kSelf = "'self'";
constexpr std::string_view kUnsafeInline = "'unsafe-inline'";
constexpr std::string_view kBlob = "blob:";

void append_directive(std::string& header, std::string_view name,
                      const std::vector<std::string>& sources) {
  if (!header.empty()) header += "; ";
  header += name;
  for (const std::string& source : sources) header += " " + source;
}

}  // namespace

std::vector<CspDirective> content_security_policy() {
  const std::string self(kSelf), blob(kBlob);
  // No asset protocol serves files from disk here and the command channel is a script message
  // handler, which is no network request: neither needs a source of its own.
  return {
      {"default-src", {self}},     {"style-src", {self, std::string(kUnsafeInline)}},
      {"img-src", {self, blob}},   {"connect-src", {std::string(kBackendOrigin)}},
      {"frame-src", {self, blob}}, {"object-src", {self, blob}},
  };
}

std::string csp_header(std::span<const CspDirective> policy,
                       std::span<const std::string_view> script_hashes,
                       std::span<const std::string> inline_script_hashes) {
  std::string header;
  for (const CspDirective& directive : policy)
    append_directive(header, directive.name, directive.sources);
  std::vector<std::string> script_sources{std::string(kSelf)};
  for (std::string_view hash : script_hashes) script_sources.emplace_back(hash);
  for (const std::string& hash : inline_script_hashes) script_sources.push_back(hash);
  append_directive(header, "script-src", script_sources);
  return header;
}

}  // namespace vellora::desktop
