#include "link/ModeName.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "link/ReceiveParser.h"
#include "link/UnitController.h"
#include "link/UnitLinkState.h"
#include "link/Utf8.h"

namespace {

constexpr std::size_t NAME_TEXT_CHARS = 24;  // plus a terminating 0
constexpr std::size_t TRIM_FROM = 19;

ModeNameCheck FillModeNameBuffer(ModeNameBuffer& buffer, const std::string& name) {
  const std::vector<char32_t> text = DecodeUtf8(name);
  const std::size_t copied = std::min(text.size(), NAME_TEXT_CHARS);
  for (std::size_t i = 0; i < copied; ++i) buffer[i].store(static_cast<char16_t>(text[i] & 0xFFFF), std::memory_order_relaxed);
  buffer[copied].store(0, std::memory_order_relaxed);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = i < copied ? buffer[i].load(std::memory_order_relaxed) : 0;
    if (text[i] > 0xFFFF || c < 0x20 || c > 0x80) return ModeNameCheck::Unsupported;
  }
  for (std::size_t i = copied; i < MODE_NAME_CHARS; ++i) buffer[i].store(u' ', std::memory_order_relaxed);
  return ModeNameCheck::Accepted;
}

}  // namespace

ModeNameCheck PrepareModeStore(UnitLinkState& link, int mode, const std::string& name) {
  if (FillModeNameBuffer(link.modeName, name) != ModeNameCheck::Accepted) return ModeNameCheck::Unsupported;
  std::lock_guard lock(link.storeMutex);
  link.preparedStore[0] = static_cast<std::uint8_t>(mode & 0xFF);
  for (std::size_t i = 0; i < STORED_NAME_BYTES; ++i) link.preparedStore[i + 1] = static_cast<std::uint8_t>(link.modeName[i].load(std::memory_order_relaxed) & 0xFF);
  return ModeNameCheck::Accepted;
}

PreparedStore PreparedModeStore(UnitLinkState& link) {
  std::lock_guard lock(link.storeMutex);
  return link.preparedStore;
}

std::string TrimModeNameBuffer(UnitLinkState& link) {
  for (std::size_t i = TRIM_FROM; i >= 1; --i) {
    if (link.modeName[i].load(std::memory_order_relaxed) > 0x20) break;
    link.modeName[i].store(0, std::memory_order_relaxed);
  }
  return ModeNameText(link.modeName);
}

std::string UnitModeName(const UnitController& link) {
  std::string name = link.modeName();
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}
