#pragma once
// The PC's side of an exchange with the simulated unit, for tests: sends commands the way the link
// does and collects the reply frames from the reports it reads.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <span>
#include <vector>

#include "link/ports/HidPort.h"
#include "link/protocol/DspFrame.h"
#include "link/protocol/HidPacket.h"

struct Frame {
  std::uint8_t code = 0;
  std::vector<std::uint8_t> payload;
  bool operator==(const Frame&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Frame& frame) {
  out << "code " << int(frame.code) << " payload";
  for (const std::uint8_t byte : frame.payload) out << ' ' << int(byte);
  return out;
}

inline std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> bytes;
  for (const int value : values) bytes.push_back(static_cast<std::uint8_t>(value));
  return bytes;
}

// (id, value) pairs or ids as the payload carries them: 16 bits each, big-endian.
inline std::vector<std::uint8_t> Words(std::initializer_list<int> values) {
  std::vector<std::uint8_t> bytes;
  for (const int value : values) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  }
  return bytes;
}

// The payload of a firmware block: the 24-bit address, then 256 bytes counting up from seed.
inline std::vector<std::uint8_t> FirmwareBlock(int address, std::uint8_t seed) {
  std::vector<std::uint8_t> payload = Bytes({address >> 16, (address >> 8) & 0xFF, address & 0xFF});
  for (int i = 0; i < 256; ++i) payload.push_back(static_cast<std::uint8_t>(seed + i));
  return payload;
}

// The reports the PC sends for one command.
inline std::vector<HidReport> CommandReports(std::uint8_t code, std::span<const std::uint8_t> payload) {
  return SplitIntoReports(BuildHidPacket(BuildDspMessage(code, payload)));
}

// Reassembles packets and finds frames across them, keeping a frame's first part until the rest comes.
class ReplyStream {
 public:
  // Feeds one input report; returns the frames it completes.
  std::vector<Frame> feed(const HidReport& report) {
    std::vector<Frame> frames;
    const auto payload = m_collector.feed(std::span(report).subspan(1));
    if (!payload) return frames;
    ++m_packets;
    m_buffer.insert(m_buffer.end(), payload->begin(), payload->end());
    const std::size_t used = ScanDspFrames(m_buffer.data(), m_buffer.size(), [&](const DspFrameView& view) {
      frames.push_back(Frame{view.code, {view.payload.begin(), view.payload.end()}});
    });
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(used));
    return frames;
  }

  std::size_t packets() const { return m_packets; }

 private:
  HidPacketCollector m_collector;
  std::vector<std::uint8_t> m_buffer;
  std::size_t m_packets = 0;
};

// Sends commands over a connection and reads what comes back.
class PcSide {
 public:
  explicit PcSide(std::shared_ptr<HidConnection> connection) : m_connection(std::move(connection)) {}

  void sendReports(const std::vector<HidReport>& reports) {
    for (const HidReport& report : reports) {
      std::size_t count = 0;
      m_connection->write(report.data(), report.size(), count);
    }
  }

  void send(std::uint8_t code, std::span<const std::uint8_t> payload) { sendReports(CommandReports(code, payload)); }

  // The reports that are ready now; the first may be awaited for firstTimeoutMs.
  std::vector<HidReport> readReports(int firstTimeoutMs = 0) {
    std::vector<HidReport> reports;
    HidReport report{};
    std::size_t count = 0;
    int timeoutMs = firstTimeoutMs;
    while (m_connection->read(report.data(), report.size(), count, timeoutMs) == ReadStatus::Report) {
      reports.push_back(report);
      timeoutMs = 0;
    }
    return reports;
  }

  std::vector<Frame> frames(const std::vector<HidReport>& reports) {
    std::vector<Frame> frames;
    for (const HidReport& report : reports) {
      const std::vector<Frame> found = m_stream.feed(report);
      frames.insert(frames.end(), found.begin(), found.end());
    }
    return frames;
  }

  // Sends one command and returns the reply frames that are ready right after it.
  std::vector<Frame> exchange(std::uint8_t code, std::span<const std::uint8_t> payload, int firstTimeoutMs = 0) {
    send(code, payload);
    return frames(readReports(firstTimeoutMs));
  }

  std::size_t packetsRead() const { return m_stream.packets(); }

 private:
  std::shared_ptr<HidConnection> m_connection;
  ReplyStream m_stream;
};
