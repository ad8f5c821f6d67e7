#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "link/ControllerParts.h"
#include "link/LinkNotify.h"
#include "link/UnitController.h"
#include "link/ports/HidPort.h"
#include "link/protocol/DspCodes.h"

struct SentMessage {
  std::uint8_t code;
  std::vector<std::uint8_t> payload;
  bool operator==(const SentMessage&) const = default;
};
// The code, the payload's size and its first bytes.
void PrintTo(const SentMessage& message, std::ostream* out);

// The jobs by number, for the messages of failed expectations.
void PrintTo(LinkJob job, std::ostream* out);
void PrintTo(const LinkJobs& jobs, std::ostream* out);

// A port that records what the PC writes. Alone it answers nothing; in front of the port of a unit it
// passes every report on and hands back the unit's answers.
class RecordingPort : public HidPort {
 public:
  explicit RecordingPort(std::unique_ptr<HidPort> unit = nullptr) : m_unit(std::move(unit)) {}
  OpenResult open(std::uint16_t vendorId, std::uint16_t productId) override;
  // The messages written since the last call, decoded from the reports.
  std::vector<SentMessage> takeMessages();
  std::vector<std::vector<std::uint8_t>> takeReports();

 private:
  class Connection;
  std::unique_ptr<HidPort> m_unit;
  std::shared_ptr<Connection> m_connection;
};

// A port in front of the port of a unit that shows each message the PC sends, as the unit receives
// it, to an observer, with the time the first report of its packet arrived. The observer is called on
// the thread that writes (the link worker, or a TCP server's thread).
class FrameObservingPort : public HidPort {
 public:
  using Observer = std::function<void(const SentMessage& message, std::chrono::steady_clock::time_point at)>;
  FrameObservingPort(std::unique_ptr<HidPort> unit, Observer observer) : m_unit(std::move(unit)), m_observer(std::move(observer)) {}
  OpenResult open(std::uint16_t vendorId, std::uint16_t productId) override;

 private:
  class Connection;
  std::unique_ptr<HidPort> m_unit;
  Observer m_observer;
};

// Opens a RecordingPort on the link; returns it for inspection.
RecordingPort& InstallRecordingPort(UnitController& link);

// Records every notification, and every report as the editor words it ("caption|text" where it has a caption).
class RecordingListener : public LinkListener {
 public:
  void paramChanged(int id, std::int32_t code) override;
  void postNotice(const LinkNotice& notice) override;
  void sendNotice(const LinkNotice& notice) override;
  void report(const LinkReport& report) override;
  void jobFinished(LinkJob job, bool ok) override;

  // The reported parameters as (id, code), in the order they were told.
  std::vector<std::pair<int, std::int32_t>> reports();
  std::vector<LinkNotice> notices();
  std::vector<std::string> messages();
  std::vector<std::pair<LinkJob, bool>> finishedJobs();
  // Waits until the predicate over the recorded notices holds.
  bool waitFor(const std::function<bool(const RecordingListener&)>& done, std::chrono::milliseconds timeout);

  int reportCount(int id);
  int noticeCount(LinkNoticeKind kind, std::int64_t value);
  int noticeCount(LinkNoticeKind kind);

  // Called on the link thread with each synchronous notice once it is recorded; set before the link starts.
  std::function<void(const LinkNotice&)> onSentNotice;

  // Accessors for predicates (called with the lock held by WaitFor).
  int countReports(int id) const;
  int countNotices(LinkNoticeKind kind, std::int64_t value) const;
  int countNotices(LinkNoticeKind kind) const;
  std::size_t messageCount() const { return m_messages.size(); }
  const std::vector<LinkNotice>& noticesLocked() const { return m_notices; }
  std::size_t jobCount() const { return m_jobs.size(); }

 private:
  void record(const LinkNotice& notice);

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::pair<int, std::int32_t>> m_reports;
  std::vector<LinkNotice> m_notices;
  std::vector<std::string> m_messages;
  std::vector<std::pair<LinkJob, bool>> m_jobs;
};

// A temporary folder, removed with its content.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// The records of the controller's two tables, for tests of their rules.
inline ParamRecord& EditRecord(UnitController& link, ParamId id) { return link.parts().tables.edit(static_cast<std::size_t>(id)); }
inline ParamRecord& DeviceRecord(UnitController& link, ParamId id) { return link.parts().tables.device(static_cast<std::size_t>(id)); }

// True when no write to the unit is pending (every dirty flag clear).
bool NoWritePending(UnitController& link);

// Forgets every queued job and its input, and a transfer under way, between the cases of one test on
// one link.
void ForgetQueuedJobs(UnitController& link);
// Marks an upgrade transfer under way, as the worker does when it takes an upgrade job.
void MarkTransferUnderWay(UnitController& link);

// Polls a condition every few milliseconds until it holds or the timeout passes.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// The link states the listener was told, in order.
std::vector<LinkState> LinkStatesOf(RecordingListener& listener);

// Ids whose device-table value differs from the unit's.
std::vector<int> DeviceTableMismatches(UnitController& link, std::span<const std::uint16_t, PARAM_COUNT> unitValues);
