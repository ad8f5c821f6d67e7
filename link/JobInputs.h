#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "link/LinkState.h"

// The inputs of one kind of queued job, oldest first; queuing an input queues the job too.
template <typename Input>
class JobQueue {
 public:
  JobQueue(LinkStatus& status, LinkJob job) : m_status(status), m_job(job) {}

  void queue(Input input) {
    std::lock_guard lock(m_mutex);
    m_waiting.push_back(std::move(input));
    m_status.jobs.queue({m_job});
  }

  // The oldest input; queues the job again while more wait.
  std::optional<Input> take() {
    std::lock_guard lock(m_mutex);
    if (m_waiting.empty()) return std::nullopt;
    Input input = std::move(m_waiting.front());
    m_waiting.pop_front();
    if (!m_waiting.empty()) m_status.jobs.queue({m_job});
    return input;
  }

 private:
  LinkStatus& m_status;
  const LinkJob m_job;
  std::mutex m_mutex;
  std::deque<Input> m_waiting;
};

// What a queued job works on travels with the job: every save and every load its own file, every
// recall its own mode. Jobs of one kind queued while an earlier one waits run one after another, in
// the order they were queued; each call queues the job too. The worker's side, once it has taken
// the job, takes the input of the oldest job of that kind, nothing when the job was queued without
// one, and queues the job again while more wait.
class JobInputs {
 public:
  explicit JobInputs(LinkStatus& status) : m_saves(status, LinkJob::SavePresetFile), m_loads(status, LinkJob::LoadPresetFile), m_recalls(status, LinkJob::RecallMode) {}

  void queueSave(const std::string& path) { m_saves.queue(path); }
  void queueLoad(const std::string& path) { m_loads.queue(path); }
  void queueRecall(int mode) { m_recalls.queue(mode); }
  std::optional<std::string> takeSave() { return m_saves.take(); }
  std::optional<std::string> takeLoad() { return m_loads.take(); }
  std::optional<int> takeRecall() { return m_recalls.take(); }

 private:
  JobQueue<std::string> m_saves;
  JobQueue<std::string> m_loads;
  JobQueue<int> m_recalls;
};
