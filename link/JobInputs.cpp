#include "link/JobInputs.h"

#include <cstdint>
#include <deque>
#include <mutex>

#include "link/LinkState.h"

namespace {

template <typename Input>
class JobQueue {
 public:
  explicit JobQueue(std::uint32_t job) : m_job(job) {}

  void Queue(Input input) {
    std::lock_guard lock(m_mutex);
    m_waiting.push_back(std::move(input));
    QueueLinkJob(m_job);
  }

  std::optional<Input> Take() {
    std::lock_guard lock(m_mutex);
    if (m_waiting.empty()) return std::nullopt;
    Input input = std::move(m_waiting.front());
    m_waiting.pop_front();
    if (!m_waiting.empty()) QueueLinkJob(m_job);
    return input;
  }

 private:
  const std::uint32_t m_job;
  std::mutex m_mutex;
  std::deque<Input> m_waiting;
};

JobQueue<std::string> g_saves(LINK_REQ_SAVE_FILE);
JobQueue<std::string> g_loads(LINK_REQ_LOAD_FILE);
JobQueue<int> g_recalls(LINK_REQ_RECALL_MODE);

}  // namespace

void QueuePresetSave(const std::string& path) { g_saves.Queue(path); }
void QueuePresetLoad(const std::string& path) { g_loads.Queue(path); }
void QueueModeRecall(int mode) { g_recalls.Queue(mode); }

std::optional<std::string> TakePresetSave() { return g_saves.Take(); }
std::optional<std::string> TakePresetLoad() { return g_loads.Take(); }
std::optional<int> TakeModeRecall() { return g_recalls.Take(); }
