/*
 * Wraps OpenSSL's EVP block coder to turn bytes into one padded base64 line and back, refusing
 * text whose length is not a multiple of four or that OpenSSL cannot decode.
 */
#include "broker/Base64.h"

#include <openssl/evp.h>

std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
  // One extra byte for the terminating zero that EVP_EncodeBlock writes: 5 bytes need 4 * 2 + 1 =
  // 9, it reports 8 written, and the resize drops the zero.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(written));
  return text;
}

std::optional<std::vector<std::uint8_t>> DecodeBase64(const std::string& text) {
  // EVP_DecodeBlock takes whole groups of four and counts the padding as bytes: both checked here.
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
  const int decoded = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (decoded < 0) return std::nullopt;
  // For 8 characters ending in one '=', OpenSSL reports 6 bytes, so 5 are kept.
  const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  bytes.resize(static_cast<std::size_t>(decoded) - padding);
  return bytes;
}
