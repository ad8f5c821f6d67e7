#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

enum class ReadStatus { Report, Timeout, Gone };

// One opened unit. One thread may read while another writes.
class HidConnection {
 public:
  virtual ~HidConnection() = default;
  // Waits at most timeoutMs for one input report; count includes the report id byte.
  // Gone means the unit was unplugged or the connection closed: no report will ever come.
  virtual ReadStatus read(std::uint8_t* report, std::size_t size, std::size_t& count, int timeoutMs) = 0;
  // Writes one output report (byte 0 the report id); false when the unit is gone.
  virtual bool write(const std::uint8_t* report, std::size_t size, std::size_t& count) = 0;
  // The link is stopping: a Read under way may end at once with Gone, and so does every later one.
  // A connection that cannot cut a read short leaves it to its timeout.
  virtual void interrupt() {}
};

enum class OpenStatus { Opened, NotPresent, NoAccess };

struct OpenResult {
  OpenStatus status = OpenStatus::NotPresent;
  std::shared_ptr<HidConnection> connection;  // set when opened
  std::string detail;                         // what could not be opened, for the user
  std::string reason;                         // why, as the system words it, where it says
};

// A way of reaching the unit: USB, the simulated unit, or a stand-in over TCP.
class HidPort {
 public:
  virtual ~HidPort() = default;
  virtual OpenResult open(std::uint16_t vendorId, std::uint16_t productId) = 0;
  // The name of the lock that keeps other programs of this machine off the same unit while one uses
  // it; empty for a unit that belongs to this process alone.
  virtual std::string lockName(std::uint16_t /*vendorId*/, std::uint16_t /*productId*/) const { return {}; }
};
