/*
 * Holds the link's open HID connection in two atomic shared pointers, one for reads and one for
 * writes. A successful open sets both, and close clears both. Each call loads its own pointer and
 * keeps that connection alive for the call's length, so closeWrite stops writes while a read still
 * runs. HidCommandWriter splits a byte stream into HID reports and writes them in order through
 * these connections.
 */
#include "link/HidTransport.h"

#include <algorithm>

#include "link/protocol/HidPacket.h"

OpenResult HidUnitConnections::openDevice(std::uint16_t vendorId, std::uint16_t productId) {
  // Both are cleared first, so a failed open leaves no earlier connection in use.
  m_read.store(nullptr);
  m_write.store(nullptr);
  // Without a port, the default OpenResult is returned.
  if (!m_port) return {};
  OpenResult result = m_port->open(vendorId, productId);
  if (result.status == OpenStatus::Opened) {
    m_read.store(result.connection);
    m_write.store(result.connection);
  }
  return result;
}

ReadStatus HidUnitConnections::readReport(std::uint8_t* buffer, std::size_t size, std::size_t& count, int timeoutMs) {
  count = 0;
  const std::shared_ptr<HidConnection> connection = m_read.load();
  // Nothing open, or a connection already closed, reads as Gone with count 0.
  if (!connection) return ReadStatus::Gone;
  return connection->read(buffer, size, count, timeoutMs);
}

bool HidUnitConnections::writeReport(const std::uint8_t* buffer, std::size_t size, std::size_t& count) {
  count = 0;
  const std::shared_ptr<HidConnection> connection = m_write.load();
  return connection && connection->write(buffer, size, count);
}

void HidUnitConnections::interruptRead() {
  // Wakes a read blocked in the connection; with nothing open it does nothing.
  if (const std::shared_ptr<HidConnection> connection = m_read.load()) connection->interrupt();
}

void HidUnitConnections::closeWrite() { m_write.store(nullptr); }

void HidUnitConnections::close() {
  m_read.store(nullptr);
  m_write.store(nullptr);
}

std::string HidUnitConnections::lockName(std::uint16_t vendorId, std::uint16_t productId) const { return m_port ? m_port->lockName(vendorId, productId) : std::string(); }

void HidUnitConnections::setPort(std::unique_ptr<HidPort> port) {
  // The old port's connections are dropped before the port is replaced.
  close();
  m_port = std::move(port);
}

bool HidCommandWriter::writeData(std::span<const std::uint8_t> bytes, std::size_t& written) {
  written = 0;
  bool ok = true;
  for (const HidReport& report : SplitIntoReports(bytes)) {
    std::size_t transferred = 0;
    ok = m_io.writeReport(report.data(), report.size(), transferred);
    // Stops at the first failed report; written then counts only the reports before it.
    if (!ok) break;
    // One byte of each report's transfer is left out of the data count: a report written as 65
    // bytes adds 64.
    written += transferred > 0 ? transferred - 1 : 0;
  }
  return ok;
}
