/*
 * Keeps every queued job as one bit of a single atomic word, at the bit of its LinkJob number,
 * with TRANSFER_MARK one bit above the seven job bits. Every change is one atomic
 * read-modify-write, so a queue, take or cancel from another thread never tears the word.
 */
#include "link/LinkJobs.h"

void QueuedJobs::queue(const LinkJobs& jobs) { m_word.fetch_or(wordOf(jobs), std::memory_order_release); }

bool QueuedJobs::take(LinkJob job) {
  const unsigned long bit = wordOf({job});
  // An upgrade job raises the mark in the same exchange that clears its bit: taking UpgradeDsp,
  // number 4, clears 1 << 4 and sets 1 << 7.
  const unsigned long marks = UPGRADE_JOBS.contains(job) ? TRANSFER_MARK : 0;
  unsigned long queued = m_word.load(std::memory_order_relaxed);
  // A failed exchange reloads queued, so the bit test runs again on the value another thread just
  // wrote.
  do {
    if ((queued & bit) == 0) return false;
  } while (!m_word.compare_exchange_weak(queued, (queued & ~bit) | marks, std::memory_order_acq_rel, std::memory_order_relaxed));
  return true;
}

// The mark is masked off, so the set holds only job bits.
LinkJobs QueuedJobs::waiting() const { return LinkJobs(LinkJobs::Members(m_word.load(std::memory_order_acquire) & ~TRANSFER_MARK)); }

bool QueuedJobs::transferring() const { return (m_word.load(std::memory_order_acquire) & TRANSFER_MARK) != 0; }

void QueuedJobs::endTransfer() { m_word.fetch_and(~TRANSFER_MARK, std::memory_order_acq_rel); }

void QueuedJobs::cancelUpgrades() { m_word.fetch_and(~(TRANSFER_MARK | wordOf(UPGRADE_JOBS)), std::memory_order_acq_rel); }
