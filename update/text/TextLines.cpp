/*
 * Text helpers for settings and messages: a line reader that splits without copying, blank
 * trimming, and a printable copy of text for error messages.
 */
#include "update/text/TextLines.h"

bool LineReader::next(std::string_view& line) {
  if (m_rest.empty()) return false;
  const std::size_t end = m_rest.find('\n');
  line = m_rest.substr(0, end);
  // Without a final break the last line takes the rest and the reader ends; "a\n" gives only "a".
  m_rest = end == std::string_view::npos ? std::string_view() : m_rest.substr(end + 1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  ++m_number;
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Printable(std::string_view text, std::size_t longest) {
  std::string out;
  for (const char c : text.substr(0, longest)) out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
  if (text.size() > longest) out += "...";
  return out;
}
