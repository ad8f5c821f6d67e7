#pragma once
#include <cstdint>
#include <string>

#include "link/LinkReport.h"

// Notice codes: what the link worker tells the main window.
inline constexpr int LN_PARAM = 0;
inline constexpr int LN_SETTINGS_LOADED = 1;
inline constexpr int LN_LINK_STATE = 4;
inline constexpr int LN_PROGRESS_RANGE = 5;
inline constexpr int LN_PROGRESS_SHOW = 6;
inline constexpr int LN_PROGRESS_POS = 7;
inline constexpr int LN_PROGRESS_HIDE = 8;
inline constexpr int LN_JOB_FINISHED = 9;  // the main window's own notice of a finished job: the job's bit

// Link states carried by LN_LINK_STATE; the caption is UiText 104 + state.
inline constexpr int LINK_STATE_CONNECTED = 0;
inline constexpr int LINK_STATE_FAILED = 1;
inline constexpr int LINK_STATE_DISCONNECTED = 2;
inline constexpr int LINK_STATE_READY = 3;

// Message box kinds and results.
inline constexpr int MB_KIND_OK = 0;
inline constexpr int MB_KIND_OK_CANCEL = 1;
inline constexpr int MB_KIND_YES = 3;
inline constexpr int MB_KIND_YES_NO = 4;
inline constexpr int MB_RESULT_OK = 1;
inline constexpr int MB_RESULT_CANCEL = 2;
inline constexpr int MB_RESULT_YES = 6;
inline constexpr int MB_RESULT_NO = 7;
// The result of a box closed without a button, or never shown: the second button of a two-button box.
constexpr int DismissedResult(int kind) {
  return kind == MB_KIND_OK_CANCEL ? MB_RESULT_CANCEL : kind == MB_KIND_YES_NO ? MB_RESULT_NO : kind == MB_KIND_YES ? MB_RESULT_YES : MB_RESULT_OK;
}

struct LinkNotice {
  int code = LN_PARAM;
  // LN_PROGRESS_SHOW: the queued job (its LINK_REQ_ bit) the progress is of, 0 for the read after
  // connecting.
  std::int64_t value = 0;
  ProgressStage stage = ProgressStage::ReadingUnit;  // LN_PROGRESS_SHOW: what the progress is of
};

// The window that receives the link's notifications: the editor's main window or the command-line tool.
// Called from the link threads; the implementation brings each call to its own thread. A call that
// waits for another thread must end once the link is stopping or ending (see link/LinkWait.h and
// WriteBeforeStop), and must not let that thread read the caller's stack afterwards.
class LinkListener {
 public:
  virtual ~LinkListener() = default;
  // Asynchronous (posted): parameter, settings loaded, link state, progress hide.
  virtual void PostNotice(const LinkNotice& notice) = 0;
  // Synchronous (sent): progress range, show and position; returns once handled.
  virtual void SendNotice(const LinkNotice& notice) = 0;
  // Tells the user; blocks the calling link thread until the user has read it.
  virtual void Report(const LinkReport& report) = 0;
  // A queued job (one LINK_REQ_ bit) has ended; ok is false when it reported a failure.
  virtual void JobFinished(std::uint32_t job, bool ok) = 0;
};

struct UnitLinkState;

void SetLinkListener(UnitLinkState& link, LinkListener* listener);
void PostLinkNotify(UnitLinkState& link, int code, std::int64_t value = 0);
void SendLinkNotify(UnitLinkState& link, int code, std::int64_t value, ProgressStage stage = {});
// Tells the user, unless the link is stopping.
void ReportToUser(UnitLinkState& link, const LinkReport& report);
void NotifyJobFinished(UnitLinkState& link, std::uint32_t job, bool ok);

// The queued job (its LINK_REQ_ bit) the worker is running, 0 between jobs: progress shown meanwhile
// is that job's.
void SetProgressJob(UnitLinkState& link, std::uint32_t job);
// Progress notifications; skipped while the link is stopped.
void ProgressRange(UnitLinkState& link, int total);
void ProgressShow(UnitLinkState& link, ProgressStage stage);
void ProgressPos(UnitLinkState& link, int position);
void ProgressHide(UnitLinkState& link);
