/*
 * Converts typed mode names between UTF-8 and a fixed 25-character UTF-16 buffer. An accepted name
 * is copied, with its mode number, into a snapshot under a mutex for the store job. text and trim
 * read the buffer back for display.
 */
#include "link/ModeName.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "link/Utf8.h"

namespace {

constexpr std::size_t NAME_TEXT_CHARS = 24;  // plus a terminating 0
constexpr std::size_t TRIM_FROM = 19;

ModeNameCheck FillModeNameBuffer(ModeNameBuffer& buffer, const std::string& name) {
  const std::vector<char32_t> text = DecodeUtf8(name);
  const std::size_t copied = std::min(text.size(), NAME_TEXT_CHARS);
  // Code points above 0xFFFF are cut to 16 bits here and then refused by the check below.
  for (std::size_t i = 0; i < copied; ++i) buffer[i].store(static_cast<char16_t>(text[i] & 0xFFFF), std::memory_order_relaxed);
  buffer[copied].store(0, std::memory_order_relaxed);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Positions past the copied part read as 0, so any name longer than 24 characters fails the
    // 0x20 bound. A 30-character name is refused at its 25th character.
    const char32_t c = i < copied ? buffer[i].load(std::memory_order_relaxed) : 0;
    if (text[i] > 0xFFFF || c < 0x20 || c > 0x80) return ModeNameCheck::Unsupported;
  }
  // Padding starts on the terminator written above, so an accepted name fills all 25 characters
  // with no 0, and text() returns all of them.
  for (std::size_t i = copied; i < MODE_NAME_CHARS; ++i) buffer[i].store(u' ', std::memory_order_relaxed);
  return ModeNameCheck::Accepted;
}

}  // namespace

std::string ModeNames::text() const {
  std::string text;
  for (const auto& ch : m_buffer) {
    const char16_t c = ch.load(std::memory_order_relaxed);
    if (c == 0) break;
    AppendUtf8(text, c);
  }
  return text;
}

ModeNameCheck ModeNames::prepareStore(int mode, const std::string& name) {
  if (FillModeNameBuffer(m_buffer, name) != ModeNameCheck::Accepted) return ModeNameCheck::Unsupported;
  std::lock_guard lock(m_storeMutex);
  m_prepared[0] = static_cast<std::uint8_t>(mode & 0xFF);
  for (std::size_t i = 0; i < STORED_NAME_BYTES; ++i) m_prepared[i + 1] = static_cast<std::uint8_t>(m_buffer[i].load(std::memory_order_relaxed) & 0xFF);
  return ModeNameCheck::Accepted;
}

PreparedStore ModeNames::preparedStore() const {
  std::lock_guard lock(m_storeMutex);
  return m_prepared;
}

std::string ModeNames::trim() {
  for (std::size_t i = TRIM_FROM; i >= 1; --i) {
    if (m_buffer[i].load(std::memory_order_relaxed) > 0x20) break;
    m_buffer[i].store(0, std::memory_order_relaxed);
  }
  return text();
}

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  // For example, a"b becomes "a\"b".
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}
