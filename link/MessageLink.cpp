/*
 * Sends framed messages to the unit as HID packets and waits on the link's reply semaphore for
 * answers. Each exchange raises the waiting flag through a ReplyWait before it sends and keeps it
 * up until its wait ends. SendDspMessage also judges link health from the time of the last reply.
 */
#include "link/MessageLink.h"

#include <chrono>

#include "link/HidTransport.h"
#include "link/LinkWait.h"
#include "link/UnitLinkState.h"
#include "link/protocol/DspFrame.h"

namespace {
constexpr std::int64_t REPLY_FRESH_MS = 1000;
constexpr int UNANSWERED_LIMIT = 20;
}  // namespace

std::int64_t TickMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SleepMs(UnitLinkState& link, int milliseconds) {
  WaitWhileLinkRuns(link, std::chrono::milliseconds(milliseconds), [] { return false; });
}

void SendDspMessage(UnitLinkState& link, std::uint8_t code, std::span<const std::uint8_t> payload) {
  SendHidPacket(link, BuildDspMessage(code, payload));
  // A reply seen within the last second shows the unit is alive, so the run of unanswered sends
  // starts over.
  if (TickMs() - link.lastReplyTick.load(std::memory_order_acquire) < REPLY_FRESH_MS) {
    link.unansweredSends.store(0, std::memory_order_relaxed);
    return;
  }
  // The message has already gone out before this count. The count restarts after the link is taken
  // down, so a later stretch of silence needs another full run before it acts again.
  if (link.unansweredSends.fetch_add(1, std::memory_order_relaxed) >= UNANSWERED_LIMIT) {
    link.status.up.store(0, std::memory_order_release);
    link.unansweredSends.store(0, std::memory_order_relaxed);
  }
}

WaitResult WaitForReply(UnitLinkState& link, int timeoutMs) {
  // Reporting Signalled here lets ExchangeUntil go round, see the stopped reader or link in its
  // own checks and return false, instead of sleeping out the timeout.
  if (!IsHidReaderRunning(link) || !link.status.isRunning()) return WaitResult::Signalled;
  return link.replySemaphore.tryAcquireFor(std::chrono::milliseconds(timeoutMs)) ? WaitResult::Signalled : WaitResult::TimedOut;
}

ReplyWait::ReplyWait(UnitLinkState& link) : m_link(link) { m_link.waitingForReply.store(1, std::memory_order_release); }

ReplyWait::~ReplyWait() { m_link.waitingForReply.store(0, std::memory_order_release); }

WaitResult ExchangeDspMessage(UnitLinkState& link, std::uint8_t code, std::span<const std::uint8_t> payload, int timeoutMs) {
  ReplyWait wait(link);
  SendDspMessage(link, code, payload);
  return wait.wait(timeoutMs);
}

bool ExchangeUntil(UnitLinkState& link, std::uint8_t code, std::span<const std::uint8_t> payload, int timeoutMs, const std::function<bool()>& arrived) {
  return ExchangeUntil(link, [&] { SendDspMessage(link, code, payload); }, timeoutMs, arrived);
}

bool ExchangeUntil(UnitLinkState& link, const std::function<void()>& send, int timeoutMs, const std::function<bool()>& arrived) {
  ReplyWait wait(link);
  send();
  // The deadline counts from after the send. A wait ended by some other reply goes round with what
  // is left: a 500 ms timeout signalled at 120 ms waits again for 380 ms.
  const std::int64_t deadline = TickMs() + timeoutMs;
  for (;;) {
    if (arrived()) return true;
    const std::int64_t left = deadline - TickMs();
    if (left <= 0 || !link.status.isRunning() || !IsHidReaderRunning(link)) return false;
    if (wait.wait(static_cast<int>(left)) == WaitResult::TimedOut) return arrived();
  }
}
