#include "link/MessageLink.h"

#include <chrono>

#include "link/HidTransport.h"
#include "link/LinkState.h"
#include "link/LinkWait.h"
#include "link/protocol/DspFrame.h"

std::atomic<std::int64_t> g_lastReplyTick{0};
std::atomic<std::uint8_t> g_unansweredSends{0};
std::atomic<std::uint8_t> g_waitingForReply{0};
ReplySemaphore g_replySemaphore;

namespace {
constexpr std::int64_t REPLY_FRESH_MS = 1000;
constexpr int UNANSWERED_LIMIT = 20;
}  // namespace

std::int64_t TickMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SleepMs(int milliseconds) {
  WaitWhileLinkRuns(std::chrono::milliseconds(milliseconds), [] { return false; });
}

void SendDspMessage(std::uint8_t code, std::span<const std::uint8_t> payload) {
  SendHidPacket(BuildDspMessage(code, payload));
  if (TickMs() - g_lastReplyTick.load(std::memory_order_acquire) < REPLY_FRESH_MS) {
    g_unansweredSends.store(0, std::memory_order_relaxed);
    return;
  }
  if (g_unansweredSends.fetch_add(1, std::memory_order_relaxed) >= UNANSWERED_LIMIT) {
    g_linkUp.store(0, std::memory_order_release);
    g_unansweredSends.store(0, std::memory_order_relaxed);
  }
}

WaitResult WaitForReply(int timeoutMs) {
  if (!IsHidReaderRunning() || !IsLinkRunning()) return WaitResult::Signalled;
  return g_replySemaphore.TryAcquireFor(std::chrono::milliseconds(timeoutMs)) ? WaitResult::Signalled : WaitResult::TimedOut;
}

ReplyWait::ReplyWait() { g_waitingForReply.store(1, std::memory_order_release); }

ReplyWait::~ReplyWait() { g_waitingForReply.store(0, std::memory_order_release); }

WaitResult ExchangeDspMessage(std::uint8_t code, std::span<const std::uint8_t> payload, int timeoutMs) {
  ReplyWait wait;
  SendDspMessage(code, payload);
  return wait.Wait(timeoutMs);
}

bool ExchangeUntil(std::uint8_t code, std::span<const std::uint8_t> payload, int timeoutMs, const std::function<bool()>& arrived) {
  return ExchangeUntil([&] { SendDspMessage(code, payload); }, timeoutMs, arrived);
}

bool ExchangeUntil(const std::function<void()>& send, int timeoutMs, const std::function<bool()>& arrived) {
  ReplyWait wait;
  send();
  const std::int64_t deadline = TickMs() + timeoutMs;
  for (;;) {
    if (arrived()) return true;
    const std::int64_t left = deadline - TickMs();
    if (left <= 0 || !IsLinkRunning() || !IsHidReaderRunning()) return false;
    if (wait.Wait(static_cast<int>(left)) == WaitResult::TimedOut) return arrived();
  }
}
