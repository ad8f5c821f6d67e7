/*
 * Forwards the link's events to the listener set last, loading the pointer once per call; while
 * none is set, every event is dropped. Reports and progress notices are also dropped once the
 * running flag is cleared, so a stopping link never waits on the listener for them. Progress show
 * notices carry the job the worker has set as running.
 */
#include "link/LinkNotify.h"

#include "link/LinkState.h"

void LinkEvents::paramChanged(int id, std::int32_t code) {
  if (LinkListener* listener = m_listener.load(std::memory_order_acquire)) listener->paramChanged(id, code);
}

void LinkEvents::post(LinkNoticeKind kind, std::int64_t value) {
  if (LinkListener* listener = m_listener.load(std::memory_order_acquire)) listener->postNotice({kind, value, {}});
}

void LinkEvents::send(const LinkNotice& notice) {
  if (LinkListener* listener = m_listener.load(std::memory_order_acquire)) listener->sendNotice(notice);
}

void LinkEvents::report(const LinkReport& report) {
  LinkListener* listener = m_listener.load(std::memory_order_acquire);
  // A report blocks until the user has read it, so a stopping link makes none.
  if (listener && m_status.isRunning()) listener->report(report);
}

void LinkEvents::jobFinished(LinkJob job, bool ok) {
  if (LinkListener* listener = m_listener.load(std::memory_order_acquire)) listener->jobFinished(job, ok);
}

void LinkEvents::progressRange(int total) {
  if (m_status.isRunning()) send({.kind = LinkNoticeKind::ProgressRange, .value = total});
}

void LinkEvents::progressShow(ProgressStage stage) {
  if (m_status.isRunning()) send({.kind = LinkNoticeKind::ProgressShow, .stage = stage, .job = progressJob()});
}

void LinkEvents::progressPosition(int position) {
  if (m_status.isRunning()) send({.kind = LinkNoticeKind::ProgressPosition, .value = position});
}

void LinkEvents::progressHide() {
  // Hide is posted, not sent, so the worker does not wait for the listener to handle it.
  if (m_status.isRunning()) post(LinkNoticeKind::ProgressHide);
}

std::optional<LinkJob> LinkEvents::progressJob() const {
  const int job = m_progressJob.load(std::memory_order_relaxed);
  // NO_JOB, -1, means none; any other number is a LinkJob's.
  if (job == NO_JOB) return std::nullopt;
  return static_cast<LinkJob>(job);
}
