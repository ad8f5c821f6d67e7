/*
 * Builds JSON text by plain string concatenation. JsonString escapes a text into a quoted JSON
 * string. JsonObject keeps its members already rendered as "key":value pairs joined by commas, and
 * adds the braces only in text(). Every add method renders its value and passes it to addRaw.
 * Nested objects and arrays are copied as text at the time of the call, so later changes to the
 * inner object are not seen.
 */
#include "cli/JsonText.h"

#include <cstdio>

#include "equaliser/NumberText.h"
#include "link/Utf8.h"

std::string JsonString(std::string_view text) {
  constexpr char32_t REPLACEMENT = U'\uFFFD';
  std::string json = "\"";
  for (char32_t c : DecodeUtf8(std::string(text))) {
    // Code points in the surrogate range or above U+10FFFF cannot be written as UTF-8, so they
    // become U+FFFD before escaping.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = REPLACEMENT;
    switch (c) {
      case U'"': json += "\\\""; break;
      case U'\\': json += "\\\\"; break;
      case U'\n': json += "\\n"; break;
      case U'\r': json += "\\r"; break;
      case U'\t': json += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escaped[16];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          json += escaped;
        } else {
          AppendUtf8(json, c);
        }
    }
  }
  return json + "\"";
}

JsonObject& JsonObject::addRaw(std::string_view key, std::string_view json) {
  // The comma goes before every member but the first. The value is inserted as given, so callers
  // must pass valid JSON. Duplicate keys are not checked.
  if (!m_members.empty()) m_members += ',';
  m_members += JsonString(key);
  m_members += ':';
  m_members += json;
  return *this;
}

JsonObject& JsonObject::addString(std::string_view key, std::string_view text) { return addRaw(key, JsonString(text)); }

JsonObject& JsonObject::addNumber(std::string_view key, std::int64_t number) { return addRaw(key, std::to_string(number)); }

JsonObject& JsonObject::addDecimal(std::string_view key, double number, int decimals) { return addRaw(key, fixedNumber(number, decimals)); }

JsonObject& JsonObject::addBool(std::string_view key, bool flag) { return addRaw(key, flag ? "true" : "false"); }

JsonObject& JsonObject::addNull(std::string_view key) { return addRaw(key, "null"); }

JsonObject& JsonObject::addObject(std::string_view key, const JsonObject& object) { return addRaw(key, object.text()); }

JsonObject& JsonObject::addArray(std::string_view key, const std::vector<JsonObject>& objects) {
  std::string array = "[";
  for (const JsonObject& object : objects) {
    // A size above 1 means an element already follows the '[', so commas fall only between
    // elements; an empty list gives [].
    if (array.size() > 1) array += ',';
    array += object.text();
  }
  return addRaw(key, array + "]");
}

JsonObject& JsonObject::addStrings(std::string_view key, std::span<const std::string> texts) {
  std::string array = "[";
  for (const std::string& text : texts) {
    if (array.size() > 1) array += ',';
    array += JsonString(text);
  }
  return addRaw(key, array + "]");
}

JsonObject& JsonObject::append(const JsonObject& other) {
  // The comma is added only when both sides have members, so appending an empty object, or
  // appending to one, leaves no stray comma.
  if (!m_members.empty() && !other.m_members.empty()) m_members += ',';
  m_members += other.m_members;
  return *this;
}

std::string JsonObject::text() const { return "{" + m_members + "}"; }
