#pragma once
// Standard padded Base64: decoding the renderer's binary payloads, encoding data: URIs.
#include <optional>
#include <string>
#include <string_view>

namespace vellora::generators {

// The bytes that the standard Base64 text encodes; std::nullopt when the text is not Base64.
std::optional<std::string> decode_base64(std::string_view text);

// The standard padded Base64 text of `bytes`.
std::string encode_base64(std::string_view bytes);

}  // namespace vellora::generators
