#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "link/DeviceLock.h"
#include "link/HidTransport.h"
#include "link/LinkState.h"
#include "link/PacketSink.h"
#include "link/ReplySemaphore.h"
#include "link/UnitAccess.h"

enum class WaitResult { Signalled, TimedOut };

// The way to the unit and back: the connections, the reader thread that hands the unit's packets to
// the sink, the framing of messages, the reply wait, the link health, and the lock that keeps other
// programs of this machine off the unit.
class UnitChannel {
 public:
  explicit UnitChannel(LinkStatus& status) : m_status(status) {}
  ~UnitChannel();
  UnitChannel(const UnitChannel&) = delete;
  UnitChannel& operator=(const UnitChannel&) = delete;

  // Where the reader hands each complete packet; set once, before the reader starts.
  void setSink(PacketSink& sink) { m_sink = &sink; }
  HidUnitConnections& io() { return m_hid.io(); }

  // Frames the message, sends it as one HID packet, then counts it for the link health: the 21st
  // consecutive send made 1000 ms or more after the last valid reply takes the link down.
  void send(std::uint8_t code, std::span<const std::uint8_t> payload);
  // Sends one message and waits until arrived() holds: other replies of the unit that signal the wait
  // meanwhile do not end it; the timeout, a lost unit or a stopped link do. Returns arrived().
  bool exchangeUntil(std::uint8_t code, std::span<const std::uint8_t> payload, int timeoutMs, const std::function<bool()>& arrived);
  // The same for a message that send() builds and sends.
  bool exchangeUntil(const std::function<void()>& send, int timeoutMs, const std::function<bool()>& arrived);
  // Returns at once when no reader runs or the link is stopped; releaseReplyWait ends a wait in progress.
  WaitResult waitForReply(int timeoutMs);
  void releaseReplyWait() { m_replySemaphore.release(); }

  // The parser's side: a valid frame arrived.
  void noteValidFrame();
  // At each connection attempt: the health counts from now, and no old reply is waiting.
  void restartHealth();
  int unansweredSends() const { return m_unansweredSends.load(std::memory_order_relaxed); }

  bool isReaderRunning() const { return m_readerRunning.load(std::memory_order_acquire); }
  void startReader();
  // Waits for the reader to end; it does so within a poll interval once the link stops running.
  void joinReader();
  // Drops the write connection; the read connection stays until the next open replaces it.
  void closeWrite() { io().closeWrite(); }
  // Closes both sides of the unit, for a link that stops: call it once the reader has ended.
  void close() { io().close(); }

  // One attempt to take the lock; Taken also when it is held already or the unit needs none. A lock
  // still held for the same unit is kept: letting it go would let another program in.
  UnitLockAttempt takeLock();
  void releaseLock() { m_lock.reset(); }

 private:
  friend class ReplyWait;
  void readReports();

  LinkStatus& m_status;
  HidCommandWriter m_hid;
  PacketSink* m_sink = nullptr;
  std::atomic<bool> m_readerRunning{false};
  std::thread m_reader;
  std::mutex m_readerThreadMutex;  // guards the thread object only, between the worker and the stop
  std::optional<NamedLock> m_lock;
  // Time of the last valid reply and the sends made since without an answer.
  std::atomic<std::int64_t> m_lastReplyTick{0};
  std::atomic<std::uint8_t> m_unansweredSends{0};
  // Set for the duration of one request-and-answer exchange; a valid frame then releases the semaphore.
  std::atomic<std::uint8_t> m_waitingForReply{0};
  ReplySemaphore m_replySemaphore;
};

// Holds the waiting flag for one request-and-answer exchange: set it, send, wait, and it is cleared.
class ReplyWait {
 public:
  explicit ReplyWait(UnitChannel& channel) : m_channel(channel) { m_channel.m_waitingForReply.store(1, std::memory_order_release); }
  ~ReplyWait() { m_channel.m_waitingForReply.store(0, std::memory_order_release); }
  ReplyWait(const ReplyWait&) = delete;
  ReplyWait& operator=(const ReplyWait&) = delete;
  WaitResult wait(int timeoutMs) { return m_channel.waitForReply(timeoutMs); }

 private:
  UnitChannel& m_channel;
};
