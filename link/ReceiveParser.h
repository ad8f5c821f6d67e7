#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t RECEIVE_BUFFER_SIZE = 8192;
inline constexpr std::size_t MODE_NAME_CHARS = 25;

// Mode names: filled by the unit's name reply, edited by the system page, sent by a store.
extern std::array<std::atomic<char16_t>, MODE_NAME_CHARS> g_modeNameBuffer;
// Set by the upgrade replies, preset by the firmware transfer before each request.
extern std::atomic<std::uint32_t> g_upgradeReplyValue;

// Replies to the recall and store commands, counted as they arrive: a mode job waits for the count of
// its own kind of reply to grow, whatever other replies arrive meanwhile.
extern std::atomic<std::uint32_t> g_recallReplies;
extern std::atomic<std::uint32_t> g_storeReplies;

// Called by the HID reader with the payload of each complete HID packet.
void ParseReceivedBytes(const std::uint8_t* bytes, std::size_t count);
// Empties the receive buffer (at each connection attempt).
void ResetReceiveBuffer();

// The mode-name buffer as UTF-8 text up to its first 0.
std::string ModeNameText();
