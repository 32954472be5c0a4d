/*
 * Padded standard Base64 is decoded and encoded through OpenSSL's block functions, with buffers
 * sized from the ratio of four characters to three bytes.
 */
#include "generators/document/base64.h"

#include <openssl/evp.h>

namespace vellora::generators {

std::optional<std::string> decode_base64(std::string_view text) {
  constexpr std::size_t kQuantum = 4;
  // Only whole quanta are accepted, so unpadded text is refused before OpenSSL sees it.
  if (text.size() % kQuantum != 0) return std::nullopt;
  std::string bytes(text.size() / kQuantum * 3, '\0');
  const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                      reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<int>(text.size()));
  if (written < 0) return std::nullopt;
  // EVP_DecodeBlock counts the "=" padding as output bytes.
  std::size_t padding = 0;
  // At most two trailing "=" are counted: "QQ==" gives written 3, padding 2, one byte kept.
  for (auto it = text.rbegin(); it != text.rend() && *it == '=' && padding < 2; ++it) ++padding;
  bytes.resize(static_cast<std::size_t>(written) - padding);
  return bytes;
}

std::string encode_base64(std::string_view bytes) {
  constexpr std::size_t kQuantum = 4;
  // EVP_EncodeBlock also writes a terminating NUL.
  std::string out(kQuantum * ((bytes.size() + 2) / 3) + 1, '\0');
  // For 4 input bytes the buffer is 4 * 2 + 1 = 9, and written is 8.
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()));
  // Drops the terminating NUL from the string's size.
  out.resize(static_cast<std::size_t>(written));
  return out;
}

}  // namespace vellora::generators
