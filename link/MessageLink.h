#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>

#include "link/ReplySemaphore.h"

// Link health: time of the last valid reply and the sends made since without an answer.
extern std::atomic<std::int64_t> g_lastReplyTick;
extern std::atomic<std::uint8_t> g_unansweredSends;
// Set for the duration of one request-and-answer exchange; the parser then releases the semaphore.
extern std::atomic<std::uint8_t> g_waitingForReply;
extern ReplySemaphore g_replySemaphore;

// Milliseconds of a monotonic clock.
std::int64_t TickMs();
// Sleeps the link's way: returns at once when the link is stopped, or as soon as it is.
void SleepMs(int milliseconds);

// Frames the message, sends it as one HID packet, then counts it for the link health:
// the 21st consecutive send made 1000 ms or more after the last valid reply clears g_linkUp.
void SendDspMessage(std::uint8_t code, std::span<const std::uint8_t> payload);

enum class WaitResult { Signalled, TimedOut };
// Returns at once when no HID reader runs or the link is stopped; StopLink releases the semaphore
// to end a wait in progress.
WaitResult WaitForReply(int timeoutMs);

// Holds the waiting flag for one request-and-answer exchange: set it, send, wait, and it is cleared.
class ReplyWait {
 public:
  ReplyWait();
  ~ReplyWait();
  ReplyWait(const ReplyWait&) = delete;
  ReplyWait& operator=(const ReplyWait&) = delete;
  WaitResult Wait(int timeoutMs) { return WaitForReply(timeoutMs); }
};

// Sends one message and waits until arrived() holds: other replies of the unit that signal the wait
// meanwhile do not end it; the timeout, a lost unit or a stopped link do. Returns arrived().
bool ExchangeUntil(std::uint8_t code, std::span<const std::uint8_t> payload, int timeoutMs, const std::function<bool()>& arrived);
// The same for a message that send() builds and sends.
bool ExchangeUntil(const std::function<void()>& send, int timeoutMs, const std::function<bool()>& arrived);

// Send one message and wait for its answer.
WaitResult ExchangeDspMessage(std::uint8_t code, std::span<const std::uint8_t> payload, int timeoutMs);
