#include "link/HidTransport.h"

#include <algorithm>
#include <mutex>

#include "link/LinkState.h"
#include "link/protocol/HidPacket.h"

CHidCmd g_hidCmd;

namespace {

std::atomic<bool> g_readerRunning{false};
std::thread g_readerThread;
std::mutex g_readerThreadMutex;  // guards the thread object only, between the worker and StopLink

// A silent unit makes the read time out; the reader then checks whether the link still runs.
constexpr int READ_POLL_MS = 50;

void HidReaderThread(PacketSink* sink) {
  HidPacketCollector collector;
  while (g_linkRunning.load(std::memory_order_acquire) && g_readerRunning.load(std::memory_order_acquire)) {
    HidReport report{};
    std::size_t count = 0;
    const ReadStatus status = g_hidCmd.Io().ReadReport(report.data(), report.size(), count, READ_POLL_MS);
    if (status == ReadStatus::Gone) break;
    if (status == ReadStatus::Report) FeedInputReport(collector, *sink, report.data(), std::min(count, report.size()));
  }
  g_linkUp.store(0, std::memory_order_release);
  g_readerRunning.store(false, std::memory_order_release);
}

}  // namespace

void FeedInputReport(HidPacketCollector& collector, PacketSink& sink, const std::uint8_t* report, std::size_t count) {
  if (count < 2) return;
  if (auto packet = collector.Feed(std::span<const std::uint8_t>(report + 1, count - 1))) sink.OnPacket(*packet);
}

OpenResult CHidIO::OpenDevice(std::uint16_t vendorId, std::uint16_t productId) {
  m_read.store(nullptr);
  m_write.store(nullptr);
  if (!m_port) return {};
  OpenResult result = m_port->Open(vendorId, productId);
  if (result.status == OpenStatus::Opened) {
    m_read.store(result.connection);
    m_write.store(result.connection);
  }
  return result;
}

ReadStatus CHidIO::ReadReport(std::uint8_t* buffer, std::size_t size, std::size_t& count, int timeoutMs) {
  count = 0;
  const std::shared_ptr<HidConnection> connection = m_read.load();
  if (!connection) return ReadStatus::Gone;
  return connection->Read(buffer, size, count, timeoutMs);
}

bool CHidIO::WriteReport(const std::uint8_t* buffer, std::size_t size, std::size_t& count) {
  count = 0;
  const std::shared_ptr<HidConnection> connection = m_write.load();
  return connection && connection->Write(buffer, size, count);
}

void CHidIO::InterruptRead() {
  if (const std::shared_ptr<HidConnection> connection = m_read.load()) connection->Interrupt();
}

void CHidIO::CloseWrite() { m_write.store(nullptr); }

void CHidIO::Close() {
  m_read.store(nullptr);
  m_write.store(nullptr);
}

std::string CHidIO::LockName(std::uint16_t vendorId, std::uint16_t productId) const { return m_port ? m_port->LockName(vendorId, productId) : std::string(); }

void CHidIO::SetPort(std::unique_ptr<HidPort> port) {
  Close();
  m_port = std::move(port);
}

bool CHidCmd::WriteData(std::span<const std::uint8_t> bytes, std::size_t& written) {
  written = 0;
  bool ok = true;
  for (const HidReport& report : SplitIntoReports(bytes)) {
    std::size_t transferred = 0;
    ok = m_io.WriteReport(report.data(), report.size(), transferred);
    if (!ok) break;
    written += transferred > 0 ? transferred - 1 : 0;
  }
  return ok;
}

void SendHidPacket(std::span<const std::uint8_t> payload) {
  std::size_t written = 0;
  g_hidCmd.WriteData(BuildHidPacket(payload), written);
}

void CloseHidDevice() { g_hidCmd.Io().CloseWrite(); }

void CloseHidUnit() { g_hidCmd.Io().Close(); }

bool IsHidReaderRunning() { return g_readerRunning.load(std::memory_order_acquire); }

void StartHidReader(PacketSink& sink) {
  std::lock_guard lock(g_readerThreadMutex);
  if (g_readerRunning.load(std::memory_order_acquire)) return;
  if (g_readerThread.joinable()) g_readerThread.join();
  g_readerRunning.store(true, std::memory_order_release);
  g_readerThread = std::thread(HidReaderThread, &sink);
}

void JoinHidReader() {
  std::lock_guard lock(g_readerThreadMutex);
  if (g_readerThread.joinable()) g_readerThread.join();
}
