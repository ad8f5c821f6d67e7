#include "app/BackgroundFit.h"

#include <cmath>
#include <utility>

namespace {

// Progress is passed on in steps of this size, however often the fit tells it.
constexpr double PROGRESS_STEP = 0.01;

}  // namespace

BackgroundFit::~BackgroundFit() { stop(); }

void BackgroundFit::start(Fit fit) {
  cancel();
  const int id = ++m_lastId;
  m_current = id;
  m_runs.push_back({id, std::jthread([this, id, fit = std::move(fit)](const std::stop_token& stop) {
                      double told = 0;
                      const Progress progress = [&](double fraction) {
                        if (stop.stop_requested()) return false;
                        if (std::abs(fraction - told) >= PROGRESS_STEP) {
                          told = fraction;
                          QMetaObject::invokeMethod(this, [this, id, fraction] {
                            if (id == m_current) emit progressed(fraction);
                          }, Qt::QueuedConnection);
                        }
                        return true;
                      };
                      ChannelFit result = fit(progress);
                      // This object outlives the worker: its destructor joins it.
                      QMetaObject::invokeMethod(this, [this, id, result = std::move(result)] { ended(id, result); }, Qt::QueuedConnection);
                    })});
}

void BackgroundFit::cancel() {
  for (Run& run : m_runs) run.thread.request_stop();
  m_current = NONE;
}

void BackgroundFit::stop() {
  cancel();
  // Each worker stops at its next word of progress.
  m_runs.clear();
}

void BackgroundFit::ended(int id, const ChannelFit& fit) {
  // Its worker is past its last word: joining it takes no time.
  std::erase_if(m_runs, [id](const Run& run) { return run.id == id; });
  if (id != m_current) return;
  m_current = NONE;
  if (!fit.cancelled) emit finished(fit);
}
