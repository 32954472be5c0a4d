#pragma once
// Base64 decoding for the renderer's binary payloads.
#include <optional>
#include <string>
#include <string_view>

namespace vellora::generators {

// The bytes that the standard Base64 text encodes; std::nullopt when the text is not Base64.
std::optional<std::string> decode_base64(std::string_view text);

}  // namespace vellora::generators
