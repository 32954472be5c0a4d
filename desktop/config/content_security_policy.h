#pragma once
// The page's content security policy: fixed directives in their order, and the script-src that
// serving adds from the build's script hashes.
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellora::desktop {

struct CspDirective {
  std::string name;
  std::vector<std::string> sources;
};

// default-src, style-src, img-src, connect-src, frame-src, object-src, in that order.
std::vector<CspDirective> content_security_policy();

// The header value for one served page: the policy's directives, then script-src made of 'self',
// every script file's hash and the page's own inline-script hashes.
std::string csp_header(std::span<const CspDirective> policy,
                       std::span<const std::string_view> script_hashes,
                       std::span<const std::string> inline_script_hashes);

}  // namespace vellora::desktop
