#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// "text" as a JSON string: '"', '\\' and control characters escaped, bytes that are not UTF-8 as
// U+FFFD, so that any text gives valid JSON.
std::string JsonString(std::string_view text);

// A JSON object written member by member, in the order given.
class JsonObject {
 public:
  JsonObject& addString(std::string_view key, std::string_view text);
  JsonObject& addNumber(std::string_view key, std::int64_t number);
  // The number with the given decimals (1000.0 with 1 decimal is 1000.0).
  JsonObject& addDecimal(std::string_view key, double number, int decimals);
  JsonObject& addBool(std::string_view key, bool flag);
  JsonObject& addNull(std::string_view key);
  JsonObject& addObject(std::string_view key, const JsonObject& object);
  JsonObject& addArray(std::string_view key, const std::vector<JsonObject>& objects);
  JsonObject& addStrings(std::string_view key, std::span<const std::string> texts);
  // The other object's members after these.
  JsonObject& append(const JsonObject& other);
  std::string text() const;

 private:
  JsonObject& addRaw(std::string_view key, std::string_view json);

  std::string m_members;
};
