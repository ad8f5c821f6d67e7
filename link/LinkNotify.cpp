#include "link/LinkNotify.h"

#include <atomic>

#include "link/LinkState.h"

namespace {
std::atomic<LinkListener*> g_listener{nullptr};
std::atomic<std::uint32_t> g_progressJob{0};
}  // namespace

void SetLinkListener(LinkListener* listener) { g_listener.store(listener, std::memory_order_release); }

void PostLinkNotify(int code, std::int64_t value) {
  if (LinkListener* listener = g_listener.load(std::memory_order_acquire)) listener->PostNotice({code, value, {}});
}

void SendLinkNotify(int code, std::int64_t value, std::string caption) {
  if (LinkListener* listener = g_listener.load(std::memory_order_acquire)) listener->SendNotice({code, value, std::move(caption)});
}

int ShowLinkMessageBox(const std::string& text, const std::string& caption, int kind) {
  LinkListener* listener = g_listener.load(std::memory_order_acquire);
  return listener && IsLinkRunning() ? listener->ShowMessageBox(text, caption, kind) : DismissedResult(kind);
}

void ShowLinkStandardMessage(const std::string& text) {
  LinkListener* listener = g_listener.load(std::memory_order_acquire);
  if (listener && IsLinkRunning()) listener->ShowStandardMessage(text);
}

void NotifyJobFinished(std::uint32_t job, bool ok) {
  if (LinkListener* listener = g_listener.load(std::memory_order_acquire)) listener->JobFinished(job, ok);
}

void ProgressRange(int total) {
  if (IsLinkRunning()) SendLinkNotify(LN_PROGRESS_RANGE, total);
}

void SetProgressJob(std::uint32_t job) { g_progressJob.store(job, std::memory_order_relaxed); }

void ProgressShow(const std::string& caption) {
  if (IsLinkRunning()) SendLinkNotify(LN_PROGRESS_SHOW, g_progressJob.load(std::memory_order_relaxed), caption);
}

void ProgressPos(int position) {
  if (IsLinkRunning()) SendLinkNotify(LN_PROGRESS_POS, position);
}

void ProgressHide() {
  if (IsLinkRunning()) PostLinkNotify(LN_PROGRESS_HIDE);
}
