/*
 * Lets the HidPort interface reach a SimUnit in the same process. open accepts only the unit's
 * vendor and product ids and a plugged-in unit. It binds the returned connection to the session
 * current at that moment. Each read and write of the connection goes to the unit's session-checked
 * calls, so it fails once that session ends. interrupt cuts off only the readers of its own
 * connection.
 */
#include "sim/SimHidPort.h"

#include <atomic>

#include "link/protocol/DspCodes.h"

namespace {

class SimConnection : public HidConnection {
 public:
  SimConnection(std::shared_ptr<SimUnit> unit, SimSession session) : m_unit(std::move(unit)), m_session(session) {}

  // Passing this connection's own flag means an interrupt ends its reads but not those of other
  // connections.
  ReadStatus read(std::uint8_t* report, std::size_t size, std::size_t& count, int timeoutMs) override {
    return m_unit->nextReport(m_session, report, size, count, timeoutMs, &m_interrupted);
  }

  void interrupt() override {
    // The flag is stored before the wake, so a woken reader sees it and returns Gone rather than
    // waiting again. The release store pairs with the acquire load in nextReport.
    m_interrupted.store(true, std::memory_order_release);
    m_unit->wakeReaders();
  }

  bool write(const std::uint8_t* report, std::size_t size, std::size_t& count) override {
    // count stays 0 when the unit refuses the report or the session has ended.
    count = 0;
    if (!m_unit->receiveReport(m_session, report, size)) return false;
    count = size;
    return true;
  }

 private:
  std::shared_ptr<SimUnit> m_unit;
  SimSession m_session;
  std::atomic<bool> m_interrupted{false};
};

}  // namespace

SimHidPort::SimHidPort(std::shared_ptr<SimUnit> unit) : m_unit(std::move(unit)) {}

OpenResult SimHidPort::open(std::uint16_t vendorId, std::uint16_t productId) {
  OpenResult result;
  if (vendorId != ZELTRA_VENDOR_ID || productId != ZELTRA_PRODUCT_ID) {
    result.detail = "the simulated unit is not a device with these vendor and product ids";
    return result;
  }
  // The session is fixed here, so after an unplug this connection stays dead even once the unit is
  // plugged in again.
  const auto session = m_unit->currentSession();
  if (!session) {
    result.detail = "the simulated unit is unplugged";
    return result;
  }
  result.status = OpenStatus::Opened;
  result.connection = std::make_shared<SimConnection>(m_unit, *session);
  return result;
}
