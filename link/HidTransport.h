#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "link/ports/HidPort.h"

// The opened unit: a connection for reading and one for writing, opened per attempt.
class HidUnitConnections {
 public:
  virtual ~HidUnitConnections() = default;

  // Opens the unit through the chosen port. Returns the port's result.
  OpenResult openDevice(std::uint16_t vendorId, std::uint16_t productId);
  // One report; count includes the report id. Timeout means no report arrived in time.
  ReadStatus readReport(std::uint8_t* buffer, std::size_t size, std::size_t& count, int timeoutMs);
  bool writeReport(const std::uint8_t* buffer, std::size_t size, std::size_t& count);
  // Drops the write connection; the read connection stays until the next open replaces it.
  void closeWrite();
  // Cuts short the read under way, where the connection can: the link is stopping.
  void interruptRead();
  // Drops both connections: the unit is closed once no reader uses it any more.
  void close();

  void setPort(std::unique_ptr<HidPort> port);
  // The lock that guards the unit of the chosen port; empty when it needs none.
  std::string lockName(std::uint16_t vendorId, std::uint16_t productId) const;

 private:
  std::unique_ptr<HidPort> m_port;
  std::atomic<std::shared_ptr<HidConnection>> m_read;
  std::atomic<std::shared_ptr<HidConnection>> m_write;
};

class HidCommandWriter {
 public:
  virtual ~HidCommandWriter() = default;
  // Cuts the bytes into reports; returns whether the last report write succeeded.
  bool writeData(std::span<const std::uint8_t> bytes, std::size_t& written);
  HidUnitConnections& io() { return m_io; }

 private:
  HidUnitConnections m_io;
};

