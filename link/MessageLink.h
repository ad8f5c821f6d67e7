#pragma once
#include <cstdint>
#include <functional>
#include <span>

struct UnitLinkState;

// Milliseconds of a monotonic clock.
std::int64_t TickMs();
// Sleeps the link's way: returns at once when the link is stopped, or as soon as it is.
void SleepMs(UnitLinkState& link, int milliseconds);

// Frames the message, sends it as one HID packet, then counts it for the link health:
// the 21st consecutive send made 1000 ms or more after the last valid reply takes the link down.
void SendDspMessage(UnitLinkState& link, std::uint8_t code, std::span<const std::uint8_t> payload);

enum class WaitResult { Signalled, TimedOut };
// Returns at once when no HID reader runs or the link is stopped; StopLink releases the semaphore
// to end a wait in progress.
WaitResult WaitForReply(UnitLinkState& link, int timeoutMs);

// Holds the waiting flag for one request-and-answer exchange: set it, send, wait, and it is cleared.
class ReplyWait {
 public:
  explicit ReplyWait(UnitLinkState& link);
  ~ReplyWait();
  ReplyWait(const ReplyWait&) = delete;
  ReplyWait& operator=(const ReplyWait&) = delete;
  WaitResult wait(int timeoutMs) { return WaitForReply(m_link, timeoutMs); }

 private:
  UnitLinkState& m_link;
};

// Sends one message and waits until arrived() holds: other replies of the unit that signal the wait
// meanwhile do not end it; the timeout, a lost unit or a stopped link do. Returns arrived().
bool ExchangeUntil(UnitLinkState& link, std::uint8_t code, std::span<const std::uint8_t> payload, int timeoutMs, const std::function<bool()>& arrived);
// The same for a message that send() builds and sends.
bool ExchangeUntil(UnitLinkState& link, const std::function<void()>& send, int timeoutMs, const std::function<bool()>& arrived);

// Send one message and wait for its answer.
WaitResult ExchangeDspMessage(UnitLinkState& link, std::uint8_t code, std::span<const std::uint8_t> payload, int timeoutMs);
