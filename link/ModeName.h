#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

inline constexpr std::size_t MODE_NAME_CHARS = 25;
// Mode names: filled by the unit's name reply, edited by the system page, sent by a store.
using ModeNameBuffer = std::array<std::atomic<char16_t>, MODE_NAME_CHARS>;

enum class ModeNameCheck { Accepted, Unsupported };

// What the store job sends: the mode number and the low bytes of the name's first 20 characters.
inline constexpr std::size_t STORED_NAME_BYTES = 20;
using PreparedStore = std::array<std::uint8_t, 1 + STORED_NAME_BYTES>;

// The mode-name buffer, and the store prepared from it.
class ModeNames {
 public:
  ModeNameBuffer& buffer() { return m_buffer; }
  // The buffer as UTF-8 text up to its first 0.
  std::string text() const;
  // The buffer as shown: trailing characters of 0x20 or less in 1..19 become 0 (character 0 is
  // kept). Returns the text up to the first 0.
  std::string trim();
  // Prepares a store of the current settings as a mode from the typed name (UTF-8): the buffer takes
  // at most 24 characters, each in 0x20..0x80, then spaces to 25 characters. An accepted name is also
  // kept, with the mode number, for the store job, so that a name reply arriving before the job runs
  // cannot change what is stored. A refused name leaves the buffer holding what was copied (the text
  // is then UiText 200) and the store as it was.
  ModeNameCheck prepareStore(int mode, const std::string& name);
  PreparedStore preparedStore() const;

 private:
  ModeNameBuffer m_buffer{};
  mutable std::mutex m_storeMutex;
  PreparedStore m_prepared{};
};

// What the unit's replies leave besides the tables: the mode name (filled by the name reply), the
// value of the last upgrade reply (preset by the firmware transfer before each request), and the
// replies to the recall and store commands, counted as they arrive, so that a mode job waits for the
// count of its own kind to grow.
struct UnitReplies {
  ModeNames names;
  std::atomic<std::uint32_t> upgrade{0};
  std::atomic<std::uint32_t> recalls{0};
  std::atomic<std::uint32_t> stores{0};
};


// In double quotes, with '"' and '\\' escaped by a backslash: a name as a line of text shows it.
std::string Quoted(const std::string& text);
