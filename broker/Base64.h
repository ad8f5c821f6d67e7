#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Base64 as MQTT payloads carry files (OpenSSL's coder): one line, padded.
std::string EncodeBase64(std::span<const std::uint8_t> bytes);
// Nothing for a text that is not base64.
std::optional<std::vector<std::uint8_t>> DecodeBase64(const std::string& text);
