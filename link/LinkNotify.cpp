#include "link/LinkNotify.h"

#include "link/UnitLinkState.h"

void SetLinkListener(UnitLinkState& link, LinkListener* listener) { link.listener.store(listener, std::memory_order_release); }

void PostLinkNotify(UnitLinkState& link, LinkNoticeKind kind, std::int64_t value) {
  if (LinkListener* listener = link.listener.load(std::memory_order_acquire)) listener->postNotice({kind, value, {}});
}

void PostParamChanged(UnitLinkState& link, int id, std::int32_t code) {
  if (LinkListener* listener = link.listener.load(std::memory_order_acquire)) listener->paramChanged(id, code);
}

void SendLinkNotify(UnitLinkState& link, LinkNoticeKind kind, std::int64_t value, ProgressStage stage) {
  if (LinkListener* listener = link.listener.load(std::memory_order_acquire)) listener->sendNotice({kind, value, stage});
}

void ReportToUser(UnitLinkState& link, const LinkReport& report) {
  LinkListener* listener = link.listener.load(std::memory_order_acquire);
  if (listener && link.status.isRunning()) listener->report(report);
}

void NotifyJobFinished(UnitLinkState& link, std::uint32_t job, bool ok) {
  if (LinkListener* listener = link.listener.load(std::memory_order_acquire)) listener->jobFinished(job, ok);
}

void ProgressRange(UnitLinkState& link, int total) {
  if (link.status.isRunning()) SendLinkNotify(link, LinkNoticeKind::ProgressRange, total);
}

void SetProgressJob(UnitLinkState& link, std::uint32_t job) { link.progressJob.store(job, std::memory_order_relaxed); }

void ProgressShow(UnitLinkState& link, ProgressStage stage) {
  if (link.status.isRunning()) SendLinkNotify(link, LinkNoticeKind::ProgressShow, link.progressJob.load(std::memory_order_relaxed), stage);
}

void ProgressPos(UnitLinkState& link, int position) {
  if (link.status.isRunning()) SendLinkNotify(link, LinkNoticeKind::ProgressPosition, position);
}

void ProgressHide(UnitLinkState& link) {
  if (link.status.isRunning()) PostLinkNotify(link, LinkNoticeKind::ProgressHide);
}
