#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "link/ports/HidPort.h"
#include "sim/ReplyPackager.h"
#include "sim/SimFaults.h"
#include "sim/UnitCommands.h"
#include "sim/UnitMemory.h"
#include "sim/UnitWire.h"
#include "sim/UpgradeFaults.h"

struct SimCounters {
  std::uint64_t reportsReceived = 0;  // output reports accepted from the PC
  std::uint64_t reportsRefused = 0;   // output reports not of 65 bytes or not of report id 0
  std::uint64_t reportsRead = 0;      // input reports the PC has read
  std::array<std::uint64_t, 256> commandsReceived{};  // by command code
  std::uint64_t repliesSent = 0;  // unsolicited ones included
  std::uint64_t repliesLost = 0;  // dropped by the reply loss fault
  std::uint64_t reportsDropped = 0;  // input reports the PC left unread too long
};

// Connections opened while the unit is plugged in belong to one session; the session ends when the
// unit is unplugged, and a new one begins with the next PlugIn.
using SimSession = std::uint64_t;

// The simulated unit: takes the PC's output reports, answers each command with input reports, reports
// the values changed on its own panel, and shows the configured faults. Safe to use from several
// threads at once.
class SimUnit {
 public:
  explicit SimUnit(const SimFaults& faults = {});

  void setFaults(const SimFaults& faults);  // reseeds the fault generator and rearms the unplug count
  SimFaults faults() const;
  void setSilent(bool silent);

  void unplug();
  void plugIn();
  // The session of the unit as it is plugged in now; nothing while it is unplugged.
  std::optional<SimSession> currentSession() const;

  // One 65-byte output report of report id 0; any other report is refused. Blocks for the report
  // delay; ignored while the unit is unplugged.
  void receiveReport(const std::uint8_t* report, std::size_t size);
  // The same for a connection of the given session: false once that session has ended or when the
  // report is refused.
  bool receiveReport(SimSession session, const std::uint8_t* report, std::size_t size);

  // A value changed on the unit's panel: stored, and reported to the PC by an unsolicited reply 6
  // unless the unit is silent or unplugged. False, changing nothing, when the id is not a device
  // parameter 0..1328; a value the unit already holds is not reported again.
  bool changeValue(int id, std::uint16_t value);

  // Waits at most timeoutMs (no limit when negative) for the next input report that is due.
  ReadStatus nextReport(std::uint8_t* report, std::size_t size, std::size_t& count, int timeoutMs);
  // The same for a connection of the given session: Gone once that session has ended.
  // A reader whose `interrupted` flag is raised gets Gone; raise it, then WakeReaders.
  ReadStatus nextReport(SimSession session, std::uint8_t* report, std::size_t size, std::size_t& count, int timeoutMs,
                        const std::atomic<bool>* interrupted = nullptr);
  void wakeReaders();

  // A missing file keeps the present memory and succeeds; a bad one keeps it and fails with the reason.
  bool loadState(const std::string& path, std::string& error);
  bool saveState(const std::string& path, std::string& error) const;

  UnitMemory memory() const;
  // Replaces the current parameters 0..1328, the stored modes kept, without telling the PC.
  void setCurrentValues(const ParamValues& values);
  std::vector<std::uint8_t> upgradeImage(int target) const;
  bool inUpgradeMode() const;
  SimCounters counters() const;

 private:
  using Clock = std::chrono::steady_clock;

  struct PendingReport {
    wire::Report report;
    Clock::time_point due;
  };

  bool isLive(SimSession session) const { return m_pluggedIn && session == m_session; }
  void handlePacket(std::span<const std::uint8_t> payload);
  void queueReply(std::vector<std::uint8_t> frame);
  // Puts the waiting replies on the wire.
  void sendReplies();
  void countReportRead();
  void unplugWhenCountReached();
  void unplugLocked();

  mutable std::mutex m_mutex;
  std::condition_variable m_reportQueued;
  SimFaults m_faults;
  UnitCommands m_commands;
  ReplyPackager m_packager;
  UpgradeFaults m_upgradeFaults;
  wire::PacketCollector m_collector;
  ReplyFrames m_waitingReplies;
  std::deque<PendingReport> m_output;
  bool m_pluggedIn = true;
  SimSession m_session = 1;
  std::uint64_t m_readsSinceFaultsSet = 0;
  SimCounters m_counters;
};
