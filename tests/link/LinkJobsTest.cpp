/*
 * Tests QueuedJobs, which holds the link jobs waiting to run. take removes a queued job once and
 * reports false when it is not waiting. Taking an upgrade job sets a transfer mark that
 * endTransfer or cancelUpgrades clears. cancelUpgrades also drops the waiting upgrade jobs and
 * leaves every other job queued. The first two tests loop over EVERY_JOB, so each job kind goes
 * through the same steps.
 */
#include "link/LinkJobs.h"

#include <gtest/gtest.h>

#include "tests/link/LinkTestSupport.h"

namespace {

constexpr LinkJob EVERY_JOB[] = {LinkJob::SavePresetFile, LinkJob::LoadPresetFile, LinkJob::RecallMode, LinkJob::StoreMode,
                                 LinkJob::UpgradeDsp,     LinkJob::UpgradePanel,   LinkJob::UpgradeComm};

TEST(QueuedJobs, AJobIsTakenOnceAndOnlyWhenQueued) {
  for (const LinkJob job : EVERY_JOB) {
    SCOPED_TRACE(testing::PrintToString(job));
    QueuedJobs jobs;
    EXPECT_FALSE(jobs.take(job));
    jobs.queue({job, LinkJob::StoreMode});
    EXPECT_TRUE(jobs.take(job));
    EXPECT_FALSE(jobs.take(job));
    // When job is StoreMode itself, the queue gets {StoreMode, StoreMode}, which holds it only
    // once, so after one take nothing is left waiting.
    EXPECT_EQ(jobs.waiting(), job == LinkJob::StoreMode ? LinkJobs{} : LinkJobs{LinkJob::StoreMode}) << "the other job still waits";
  }
}

TEST(QueuedJobs, TakingAnUpgradeMarksItsTransferUntilItEnds) {
  for (const LinkJob job : EVERY_JOB) {
    SCOPED_TRACE(testing::PrintToString(job));
    QueuedJobs jobs;
    jobs.queue({job});
    jobs.take(job);
    EXPECT_EQ(jobs.transferring(), UPGRADE_JOBS.contains(job));
    EXPECT_EQ(jobs.waiting(), LinkJobs{}) << "the mark is no job";
    jobs.endTransfer();
    EXPECT_FALSE(jobs.transferring());
  }
}

TEST(QueuedJobs, ACancelEndsTheTransferAndDropsTheWaitingUpgradesAlone) {
  QueuedJobs jobs;
  jobs.queue({LinkJob::UpgradeDsp, LinkJob::UpgradeComm, LinkJob::SavePresetFile, LinkJob::RecallMode});
  ASSERT_TRUE(jobs.take(LinkJob::UpgradeDsp));
  jobs.cancelUpgrades();
  EXPECT_FALSE(jobs.transferring());
  EXPECT_EQ(jobs.waiting(), (LinkJobs{LinkJob::SavePresetFile, LinkJob::RecallMode}));
  // A dropped upgrade cannot be taken later, even though it was queued before the cancel.
  EXPECT_FALSE(jobs.take(LinkJob::UpgradeComm));
}

}  // namespace
