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

#include "link/LinkNotify.h"
#include "link/UnitLink.h"
#include "link/UnitLinkState.h"
#include "link/protocol/DspCodes.h"
#include "link/ports/HidPort.h"

struct SentMessage {
  std::uint8_t code;
  std::vector<std::uint8_t> payload;
  bool operator==(const SentMessage&) const = default;
};
// The code, the payload's size and its first bytes.
void PrintTo(const SentMessage& message, std::ostream* out);

// A port that records what the PC writes. Alone it answers nothing; in front of the port of a unit it
// passes every report on and hands back the unit's answers.
class RecordingPort : public HidPort {
 public:
  explicit RecordingPort(std::unique_ptr<HidPort> unit = nullptr) : m_unit(std::move(unit)) {}
  OpenResult Open(std::uint16_t vendorId, std::uint16_t productId) override;
  // The messages written since the last call, decoded from the reports.
  std::vector<SentMessage> TakeMessages();
  std::vector<std::vector<std::uint8_t>> TakeReports();

 private:
  class Connection;
  std::unique_ptr<HidPort> m_unit;
  std::shared_ptr<Connection> m_connection;
};

// Opens a RecordingPort on the link; returns it for inspection.
RecordingPort& InstallRecordingPort(UnitLink& link);

// Records every notification, and every report as the editor words it ("caption|text" where it has a caption).
class RecordingListener : public LinkListener {
 public:
  void PostNotice(const LinkNotice& notice) override;
  void SendNotice(const LinkNotice& notice) override;
  void Report(const LinkReport& report) override;
  void JobFinished(std::uint32_t job, bool ok) override;

  std::vector<LinkNotice> Notices();
  std::vector<std::string> Messages();
  std::vector<std::pair<std::uint32_t, bool>> FinishedJobs();
  // Waits until the predicate over the recorded notices holds.
  bool WaitFor(const std::function<bool(const RecordingListener&)>& done, std::chrono::milliseconds timeout);

  int NoticeCount(LinkNoticeKind kind, std::int64_t value);
  int NoticeCount(LinkNoticeKind kind);

  // Called on the link thread with each synchronous notice once it is recorded; set before the link starts.
  std::function<void(const LinkNotice&)> onSentNotice;

  // Accessors for predicates (called with the lock held by WaitFor).
  int CountNotices(LinkNoticeKind kind, std::int64_t value) const;
  int CountNotices(LinkNoticeKind kind) const;
  std::size_t MessageCount() const { return m_messages.size(); }
  const std::vector<LinkNotice>& NoticesLocked() const { return m_notices; }
  std::size_t JobCount() const { return m_jobs.size(); }

 private:
  void Record(const LinkNotice& notice);

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<LinkNotice> m_notices;
  std::vector<std::string> m_messages;
  std::vector<std::pair<std::uint32_t, bool>> m_jobs;
};

// A temporary folder, removed with its content.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// True when no write to the unit is pending (every dirty flag clear).
bool NoWritePending(UnitLink& link);

// Forgets every queued job and its input, between the cases of one test on one link.
void ForgetQueuedJobs(UnitLink& link);

// Polls a condition every few milliseconds until it holds or the timeout passes.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// The link states the listener was told, in order.
std::vector<std::int64_t> LinkStatesOf(RecordingListener& listener);

// Ids whose device-table value differs from the unit's.
std::vector<int> DeviceTableMismatches(UnitLink& link, std::span<const std::uint16_t, PARAM_COUNT> unitValues);
