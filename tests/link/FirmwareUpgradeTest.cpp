// Firmware upgrades through the real link worker against the simulated unit, with every message the
// PC sends recorded on its way to the unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <thread>

#include "link/FirmwarePackage.h"
#include "link/FirmwareUpgrade.h"
#include "link/LinkState.h"
#include "tests/link/LinkOnSimUnit.h"
#include "texts/UiText.h"
#include "wording/LinkReportText.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Bytes of image data per DSP_CMD_UPGRADE_DATA message; block addresses step by this amount.
constexpr std::size_t BLOCK = 256;

// The same seed always gives the same image, so each test's image is fixed yet varied.
Bytes RandomImage(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes image(size);
  for (std::uint8_t& byte : image) byte = static_cast<std::uint8_t>(random());
  return image;
}

// The begin command carries the target as its only payload byte.
SentMessage Begin(int target) { return {DSP_CMD_UPGRADE_BEGIN, {static_cast<std::uint8_t>(target)}}; }
SentMessage End() { return {DSP_CMD_UPGRADE_END, {0xFF}}; }

// The block at an address as it must go out: the image's bytes, 0xFF past its end.
SentMessage Block(const Bytes& image, std::size_t address) {
  // Three-byte big-endian address, e.g. 0x1F00 (7936) goes out as 0x00, 0x1F, 0x00, followed by
  // 256 data bytes.
  Bytes payload{static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
  for (std::size_t i = address; i < address + BLOCK; ++i) payload.push_back(i < image.size() ? image[i] : 0xFF);
  return {DSP_CMD_UPGRADE_DATA, payload};
}

// The image's size rounded up to whole pages.
std::size_t WholePages(std::size_t imageSize, std::size_t pageSize) { return (imageSize + pageSize - 1) / pageSize * pageSize; }

// Begin, every block of every page in address order (the last page whole), end.
std::vector<SentMessage> WholeTransfer(int target, const Bytes& image, std::size_t pageSize) {
  std::vector<SentMessage> messages{Begin(target)};
  // Blocks run up to the image size rounded up to a page: 1000 bytes in pages of 4096 round to
  // 4096, so 16 blocks go out and bytes 1000 to 4095 are 0xFF.
  for (std::size_t address = 0; address < WholePages(image.size(), pageSize); address += BLOCK) messages.push_back(Block(image, address));
  messages.push_back(End());
  return messages;
}

bool IsUpgradeMessage(const SentMessage& message) {
  return message.code == DSP_CMD_UPGRADE_BEGIN || message.code == DSP_CMD_UPGRADE_DATA || message.code == DSP_CMD_UPGRADE_END;
}

// The messages from the first upgrade message to the last, whatever lies between them.
std::vector<SentMessage> UpgradeStretch(const std::vector<SentMessage>& sent) {
  const auto first = std::find_if(sent.begin(), sent.end(), IsUpgradeMessage);
  // base() of the reverse iterator points just past the last upgrade message, so the range
  // includes that message.
  const auto last = std::find_if(sent.rbegin(), sent.rend(), IsUpgradeMessage).base();
  // With no upgrade message, first is end and last is begin, so the check yields an empty stretch
  // rather than an invalid range.
  return first < last ? std::vector<SentMessage>(first, last) : std::vector<SentMessage>{};
}

std::string Text(int index) { return std::string(Texts().of(index)); }

class FirmwareUpgrade : public LinkOnSimUnit {
 protected:
  void SetUp() override {
    LinkOnSimUnit::SetUp();
    ForgetQueuedJobs(link);
  }

  // The unit behind a port that records what the PC sends, connected and loaded.
  void startRecorded(const SimFaults& faults = {}) {
    unit = std::make_shared<SimUnit>(faults);
    auto port = std::make_unique<RecordingPort>(std::make_unique<SimHidPort>(unit));
    // The raw pointer stays valid after the port moves into the link, because moving the
    // unique_ptr does not move the RecordingPort itself.
    recorder = port.get();
    link.setPort(std::move(port));
    ASSERT_TRUE(link.start(&listener));
    // Upgrades start only once the first load has arrived and no write is pending, so start-up
    // traffic does not fall inside the recorded stretch.
    ASSERT_TRUE(waitForLoads(1));
    ASSERT_TRUE(Eventually([&] { return NoWritePending(link); }, 30s));
  }

  std::string writePackage(const std::string& name, const Bytes& bytes) {
    const auto path = files.path() / name;
    // The temporary ofstream writes and closes the file within this statement, so the file is
    // complete before its path goes to the link.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  std::string writePackage(const std::string& name, int target, const Bytes& image) { return writePackage(name, EncodeFirmwarePackage(target, image)); }

  // Runs the target's job to its end; returns what the PC sent from the first upgrade message to the last.
  std::vector<SentMessage> upgrade(UpgradeTarget target, const std::string& path, std::int32_t pageSize, std::chrono::milliseconds timeout = 60s) {
    // Discards everything recorded so far, so the returned stretch holds only this job's messages.
    recorder->takeMessages();
    link.setUpgradeJob(target, path, pageSize);
    link.queueJobs({UpgradeJobOf(target)});
    EXPECT_TRUE(waitForJob(timeout));
    // A refused job sends no upgrade message, so its stretch is empty.
    return UpgradeStretch(recorder->takeMessages());
  }

  // The progress notices from the upgrade's range on.
  std::vector<LinkNotice> upgradeProgress(std::int64_t imageSize) {
    const std::vector<LinkNotice> notices = listener.notices();
    // Starts at the first ProgressRange whose value is this image size; if there is none, the
    // result is empty.
    const auto range = std::find_if(notices.begin(), notices.end(), [&](const LinkNotice& n) { return n.kind == LinkNoticeKind::ProgressRange && n.value == imageSize; });
    std::vector<LinkNotice> progress;
    // Keeps the kinds from ProgressRange to ProgressHide by enum order and drops every other
    // notice.
    std::copy_if(range, notices.end(), std::back_inserter(progress), [](const LinkNotice& n) { return n.kind >= LinkNoticeKind::ProgressRange && n.kind <= LinkNoticeKind::ProgressHide; });
    return progress;
  }

  RecordingPort* recorder = nullptr;
};

TEST_F(FirmwareUpgrade, ImageGoesOutPageByPageInBlocksWithNothingElseBetween) {
  startRecorded();
  const Bytes image = RandomImage(8192, 1);
  // 8192 bytes in pages of 4096 make two pages and 32 blocks, at addresses 0 to 7936.
  const std::vector<SentMessage> sent = upgrade(UPGRADE_DSP, writePackage("dsp.SP1", UPGRADE_DSP, image), 4096);

  EXPECT_EQ(sent, WholeTransfer(UPGRADE_DSP, image, 4096)) << "blocks 0 to 7936 in order, and no parameter traffic during the transfer";
  EXPECT_EQ(unit->upgradeImage(UPGRADE_DSP), image);
  EXPECT_FALSE(unit->inUpgradeMode());
  EXPECT_EQ(listener.messages(), std::vector<std::string>{"Upgrade success!"});
  EXPECT_EQ(listener.finishedJobs().back(), std::make_pair(LinkJob::UpgradeDsp, true));
  EXPECT_FALSE(link.upgradeBusy());

  std::vector<std::pair<LinkNoticeKind, std::int64_t>> progress;
  for (const LinkNotice& notice : upgradeProgress(8192)) progress.emplace_back(notice.kind, notice.value);
  // A range, a position of 0 before Show, then one position per page start (0 and 4096), then
  // Hide; no position is sent at the image's end.
  const std::vector<std::pair<LinkNoticeKind, std::int64_t>> expected{
      {LinkNoticeKind::ProgressRange, 8192}, {LinkNoticeKind::ProgressPosition, 0}, {LinkNoticeKind::ProgressShow, 0}, {LinkNoticeKind::ProgressPosition, 0}, {LinkNoticeKind::ProgressPosition, 4096}, {LinkNoticeKind::ProgressHide, 0}};
  EXPECT_EQ(progress, expected) << "one position per page";
  // Index 2 is the ProgressShow notice, which carries the job and the stage.
  EXPECT_EQ(upgradeProgress(8192).at(2).job, LinkJob::UpgradeDsp) << "shown as the DSP upgrade's";
  EXPECT_EQ(ProgressCaption(upgradeProgress(8192).at(2).stage), Texts().of(160));
  EXPECT_TRUE(Eventually([this] { return link.parts().status.up.load() == 1 && NoWritePending(link); }, 10s)) << "the link goes on after the upgrade";
}

TEST_F(FirmwareUpgrade, EveryPageGoesOutWholeWithFFPastTheImage) {
  startRecorded();
  const struct {
    std::size_t imageSize;
    std::int32_t pageSize;
    std::size_t blocks;
    std::vector<std::int64_t> pagePositions;
  } cases[] = {
      {8192, 4096, 32, {0, 4096}},
      {1000, 4096, 16, {0}},  // blocks 4..15 lie wholly past the image
      {600, 512, 4, {0, 512}},
      {256, 512, 2, {0}},
  };
  // All cases share one unit and link, so counters and messages are compared with values taken
  // before each upgrade.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.imageSize) + " bytes in pages of " + std::to_string(c.pageSize));
    const Bytes image = RandomImage(c.imageSize, static_cast<unsigned>(c.imageSize));
    const auto blocksBefore = unit->counters().commandsReceived[DSP_CMD_UPGRADE_DATA];
    const std::size_t messagesBefore = listener.messages().size();
    const std::vector<SentMessage> sent = upgrade(UPGRADE_DSP, writePackage("dsp.SP1", UPGRADE_DSP, image), c.pageSize);

    std::vector<std::size_t> addresses;
    for (const SentMessage& message : sent) {
      // Rebuilds each block's address from its three big-endian payload bytes.
      if (message.code == DSP_CMD_UPGRADE_DATA) addresses.push_back(std::size_t{message.payload[0]} << 16 | std::size_t{message.payload[1]} << 8 | message.payload[2]);
    }
    std::vector<std::size_t> expectedAddresses(c.blocks);
    for (std::size_t block = 0; block < c.blocks; ++block) expectedAddresses[block] = block * BLOCK;
    EXPECT_EQ(addresses, expectedAddresses);
    EXPECT_EQ(sent, WholeTransfer(UPGRADE_DSP, image, static_cast<std::size_t>(c.pageSize)));

    EXPECT_EQ(unit->counters().commandsReceived[DSP_CMD_UPGRADE_DATA] - blocksBefore, c.blocks) << "every block reached the unit";
    const Bytes received = unit->upgradeImage(UPGRADE_DSP);
    // The unit keeps every block it received, so its image has the rounded size: 600 bytes in
    // pages of 512 give 4 blocks (1024 bytes), with bytes 600 to 1023 all 0xFF.
    ASSERT_EQ(received.size(), c.blocks * BLOCK);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), received.begin()));
    EXPECT_TRUE(std::all_of(received.begin() + static_cast<std::ptrdiff_t>(c.imageSize), received.end(), [](std::uint8_t byte) { return byte == 0xFF; }));
    EXPECT_FALSE(unit->inUpgradeMode());
    ASSERT_EQ(listener.messages().size(), messagesBefore + 1);
    EXPECT_EQ(listener.messages().back(), "Upgrade success!");

    std::vector<std::int64_t> positions;
    for (const LinkNotice& notice : upgradeProgress(static_cast<std::int64_t>(c.imageSize))) {
      if (notice.kind == LinkNoticeKind::ProgressPosition) positions.push_back(notice.value);
    }
    // One position per page start follows: 256 bytes in pages of 512 is one page, so the positions
    // are 0 and 0.
    std::vector<std::int64_t> expectedPositions{0};  // the start, before the first page
    expectedPositions.insert(expectedPositions.end(), c.pagePositions.begin(), c.pagePositions.end());
    EXPECT_EQ(positions, expectedPositions) << "one position per page, all within the image";
  }
}

TEST_F(FirmwareUpgrade, WhatCannotBeUsedIsRefusedBeforeAnythingIsSent) {
  startRecorded();
  const Bytes image = RandomImage(1000, 3);
  const std::string dsp = writePackage("dsp.SP1", UPGRADE_DSP, image);
  const std::string panel = writePackage("panel.SP2", UPGRADE_PANEL, image);
  const std::string missing = (files.path() / "missing.SP1").string();
  // An empty image encodes to the bare header; dropping its last byte leaves 257 bytes, one short
  // of a header.
  Bytes shortBytes = EncodeFirmwarePackage(UPGRADE_DSP, {});
  shortBytes.pop_back();
  const std::string tooShort = writePackage("short.SP1", shortBytes);
  Bytes alphabetBytes = EncodeFirmwarePackage(UPGRADE_DSP, image);
  // Byte 1 holds the alphabet offset; 241 lets the alphabet run over the target bytes.
  alphabetBytes[1] = 241;
  const std::string alphabetOutside = writePackage("alphabet.SP1", alphabetBytes);
  const std::string headerOnly = writePackage("empty.SP1", UPGRADE_DSP, {});
  const std::string failed = "\nUpgrade failed!";
  // A page-size refusal reads PAGE_SIZE_RULE, ", not ", the size and a full stop, then the failure
  // line.
  const std::string badPageSize = std::string(PAGE_SIZE_RULE) + ", not ";

  const struct {
    const char* name;
    UpgradeTarget target;
    std::string path;
    std::int32_t pageSize;
    std::string message;
  } cases[] = {
      {"panel package for the DSP", UPGRADE_DSP, panel, 4096, Text(220)},
      {"DSP package for the panel", UPGRADE_PANEL, dsp, 512, Text(221)},
      {"DSP package for communication", UPGRADE_COMM, dsp, 512, Text(222)},
      {"missing file", UPGRADE_DSP, missing, 4096, "Open " + missing + " Upgrade failed!"},
      {"257 bytes", UPGRADE_DSP, tooShort, 4096, tooShort + ": " + std::string(DescribePackageError(PackageError::TooShort)) + failed},
      {"alphabet at 241", UPGRADE_DSP, alphabetOutside, 4096, alphabetOutside + ": " + std::string(DescribePackageError(PackageError::AlphabetOutsideHeader)) + failed},
      {"no image", UPGRADE_DSP, headerOnly, 4096, headerOnly + ": the package holds no image" + failed},
      {"page size 0", UPGRADE_DSP, dsp, 0, badPageSize + "0." + failed},
      {"page size -256", UPGRADE_DSP, dsp, -256, badPageSize + "-256." + failed},
      {"page size 100", UPGRADE_DSP, dsp, 100, badPageSize + "100." + failed},
      {"page size 300", UPGRADE_DSP, dsp, 300, badPageSize + "300." + failed},
      {"page size 65792", UPGRADE_DSP, dsp, 65792, badPageSize + "65792." + failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t messagesBefore = listener.messages().size();
    const int showsBefore = listener.noticeCount(LinkNoticeKind::ProgressShow);
    // Each refusal must come before the begin command, so the recorded stretch is empty.
    EXPECT_TRUE(upgrade(c.target, c.path, c.pageSize).empty()) << "nothing of an upgrade sent";
    EXPECT_EQ(listener.finishedJobs().back(), std::make_pair(UpgradeJobOf(c.target), false));
    const std::vector<std::string> messages = listener.messages();
    ASSERT_EQ(messages.size(), messagesBefore + 1);
    EXPECT_EQ(messages.back(), c.message);
    EXPECT_EQ(listener.noticeCount(LinkNoticeKind::ProgressShow), showsBefore) << "no progress shown";
    EXPECT_FALSE(link.upgradeBusy());
  }
  // The counters cover all twelve cases at once: none of the refusals let any upgrade command
  // reach the unit.
  const auto commands = unit->counters().commandsReceived;
  EXPECT_EQ(commands[DSP_CMD_UPGRADE_BEGIN] + commands[DSP_CMD_UPGRADE_DATA] + commands[DSP_CMD_UPGRADE_END], 0u);
  for (int target = UPGRADE_DSP; target <= UPGRADE_COMM; ++target) EXPECT_TRUE(unit->upgradeImage(target).empty());
}

TEST_F(FirmwareUpgrade, TargetsQueuedInAnyOrderRunDspPanelCommunicationAndSucceedOnce) {
  const std::vector<Bytes> images{RandomImage(1000, 4), RandomImage(700, 5), RandomImage(300, 6)};
  for (int target = UPGRADE_DSP; target <= UPGRADE_COMM; ++target) {
    // Each target gets its own package, with pages of 512, before any job is queued.
    link.setUpgradeJob(target, writePackage("package" + std::to_string(target), target, images[target - 1]), 512);
  }
  // Queued before the worker can take any of them.
  for (const UpgradeTarget target : {UPGRADE_COMM, UPGRADE_DSP, UPGRADE_PANEL}) link.queueJobs({UpgradeJobOf(target)});
  // The port starts only after all three jobs are queued, yet they still run in the order DSP,
  // panel, communication.
  startRecorded();
  ASSERT_TRUE(listener.waitFor([](const RecordingListener& l) { return l.jobCount() >= 3; }, 60s));

  const std::vector<std::pair<LinkJob, bool>> order{{LinkJob::UpgradeDsp, true}, {LinkJob::UpgradePanel, true}, {LinkJob::UpgradeComm, true}};
  EXPECT_EQ(listener.finishedJobs(), order);
  // Three successful upgrades still leave a single success message.
  EXPECT_EQ(listener.messages(), std::vector<std::string>{"Upgrade success!"});
  std::vector<SentMessage> expected;
  for (int target = UPGRADE_DSP; target <= UPGRADE_COMM; ++target) {
    const std::vector<SentMessage> transfer = WholeTransfer(target, images[target - 1], 512);
    expected.insert(expected.end(), transfer.begin(), transfer.end());
  }
  // The three transfers follow one another with nothing in between, each whole by pages of 512.
  EXPECT_EQ(UpgradeStretch(recorder->takeMessages()), expected);
  for (int target = UPGRADE_DSP; target <= UPGRADE_COMM; ++target) {
    const Bytes received = unit->upgradeImage(target);
    const Bytes& image = images[target - 1];
    // The unit's image can be longer than the package's, padded to whole pages, so only the
    // package image's length is compared.
    ASSERT_GE(received.size(), image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), received.begin())) << target;
  }
}

TEST_F(FirmwareUpgrade, CancelDuringAPageStopsBeforeTheNextWithoutLeavingUpgradeMode) {
  // Cancelled as the second page starts: that page still goes out whole.
  listener.onSentNotice = [this](const LinkNotice& notice) {
    // Fires from the listener as each notice is sent: the positions are 0, 0, then 1024 at the
    // second page's start, which triggers the cancel.
    if (notice.kind == LinkNoticeKind::ProgressPosition && notice.value >= 1024) link.cancelUpgrade();
  };
  startRecorded();
  const Bytes image = RandomImage(4096, 7);
  const std::vector<SentMessage> sent = upgrade(UPGRADE_DSP, writePackage("dsp.SP1", UPGRADE_DSP, image), 1024);

  std::vector<SentMessage> expected{Begin(UPGRADE_DSP)};
  // Blocks 0 to 1792: pages 0 and 1024 go out whole (8 blocks), then nothing more, not even the
  // end command.
  for (std::size_t address = 0; address < 2048; address += BLOCK) expected.push_back(Block(image, address));
  EXPECT_EQ(sent, expected) << "two pages and no end command";
  EXPECT_EQ(listener.messages(), std::vector<std::string>{"Interrupt to upgrade!"});
  EXPECT_EQ(listener.finishedJobs().back(), std::make_pair(LinkJob::UpgradeDsp, false));
  EXPECT_EQ(upgradeProgress(4096).back().kind, LinkNoticeKind::ProgressHide);
  // Without the end command the unit stays in upgrade mode, holding only the first 2048 bytes.
  EXPECT_TRUE(unit->inUpgradeMode());
  EXPECT_EQ(unit->upgradeImage(UPGRADE_DSP), Bytes(image.begin(), image.begin() + 2048));
  EXPECT_FALSE(link.upgradeBusy());
}

TEST_F(FirmwareUpgrade, LostBlockRepliesAreMadeUpBySendingTheBlockAgain) {
  // Seeded loss of one block reply in ten; each lost reply makes the PC send that block again.
  startRecorded(SimFaults{.seed = 3, .blockReplyLossProbability = 0.1});
  const Bytes image = RandomImage(16 * BLOCK, 8);
  const std::vector<SentMessage> sent = upgrade(UPGRADE_DSP, writePackage("dsp.SP1", UPGRADE_DSP, image), 4096, 120s);

  // More than 16 block messages for 16 blocks means at least one block was resent.
  EXPECT_GT(std::count_if(sent.begin(), sent.end(), [](const SentMessage& m) { return m.code == DSP_CMD_UPGRADE_DATA; }), 16) << "some replies were lost";
  EXPECT_EQ(unit->upgradeImage(UPGRADE_DSP), image);
  EXPECT_EQ(listener.messages(), std::vector<std::string>{"Upgrade success!"});
  EXPECT_FALSE(unit->inUpgradeMode());
}

TEST_F(FirmwareUpgrade, BlockAnsweredWithAnotherAddressIsSentAgainTenTimesAtMost) {
  startRecorded();
  const Bytes image = RandomImage(2 * BLOCK, 9);
  const std::string path = writePackage("comm.SP3", UPGRADE_COMM, image);
  const struct {
    int wrongReplies;
    bool succeeds;
  } cases[] = {{10, true}, {11, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wrongReplies);
    // Faults change on the running unit, so each case starts with its own count of wrong replies.
    unit->setFaults(SimFaults{.wrongAddressReplies = c.wrongReplies});
    const std::size_t messagesBefore = listener.messages().size();
    const std::vector<SentMessage> sent = upgrade(UPGRADE_COMM, path, 512);

    std::vector<SentMessage> expected{Begin(UPGRADE_COMM)};
    // Block 0 goes out 11 times either way: once, plus ten resends. With 10 wrong replies the
    // eleventh is answered correctly, and block 256 and the end command follow; with 11 the job
    // fails at that point.
    expected.insert(expected.end(), 11, Block(image, 0));
    if (c.succeeds) expected.insert(expected.end(), {Block(image, BLOCK), End()});
    EXPECT_EQ(sent, expected);
    ASSERT_EQ(listener.messages().size(), messagesBefore + 1);
    EXPECT_EQ(listener.messages().back(), c.succeeds ? "Upgrade success!" : "Upgrade failed!");
    EXPECT_EQ(listener.finishedJobs().back(), std::make_pair(LinkJob::UpgradeComm, c.succeeds));
    if (c.succeeds) {
      EXPECT_EQ(unit->upgradeImage(UPGRADE_COMM), image);
    }
  }
}

TEST_F(FirmwareUpgrade, UnitThatDoesNotEnterUpgradeModeFailsAfterTwelveBegins) {
  startRecorded(SimFaults{.ignoreUpgradeBegin = true});
  const std::vector<SentMessage> sent = upgrade(UPGRADE_DSP, writePackage("dsp.SP1", UPGRADE_DSP, RandomImage(1024, 10)), 4096);

  // Twelve begin commands, and no block or end command, when the unit never enters upgrade mode.
  EXPECT_EQ(sent, std::vector<SentMessage>(12, Begin(UPGRADE_DSP)));
  EXPECT_EQ(listener.messages(), std::vector<std::string>{"Upgrade failed!"});
  EXPECT_EQ(listener.finishedJobs().back(), std::make_pair(LinkJob::UpgradeDsp, false));
  EXPECT_EQ(upgradeProgress(1024).back().kind, LinkNoticeKind::ProgressHide);
  EXPECT_TRUE(unit->upgradeImage(UPGRADE_DSP).empty());
}

TEST_F(FirmwareUpgrade, StoppingTheLinkEndsTheTransferWithoutSuccess) {
  SimFaults slow;
  // The 2 ms delay keeps the 64 KiB transfer running long enough for the stop to land
  // mid-transfer.
  slow.delayMs = 2;
  startRecorded(slow);
  const Bytes image = RandomImage(64 * 1024, 11);
  link.setUpgradeJob(UPGRADE_DSP, writePackage("dsp.SP1", UPGRADE_DSP, image), 4096);
  link.queueJobs({LinkJob::UpgradeDsp});
  // Position 4096 marks the second page's start, so the transfer is under way.
  ASSERT_TRUE(listener.waitFor([](const RecordingListener& l) { return l.countNotices(LinkNoticeKind::ProgressPosition, 4096) >= 1; }, 60s));

  link.stop();
  const auto received = unit->counters().reportsReceived;
  // The count taken right after stop must not change for 200 ms.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(unit->counters().reportsReceived, received) << "nothing reaches the unit once StopLink has returned";
  EXPECT_EQ(listener.finishedJobs().back(), std::make_pair(LinkJob::UpgradeDsp, false));
  const std::vector<SentMessage> sent = recorder->takeMessages();
  // Checks every message recorded since start, not only the upgrade stretch, for the end command.
  EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const SentMessage& m) { return m.code == DSP_CMD_UPGRADE_END; }));
  EXPECT_TRUE(listener.messages().empty()) << "a stopped link shows nothing";
  EXPECT_FALSE(link.upgradeBusy());
}

}  // namespace
