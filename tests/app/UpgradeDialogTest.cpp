// The firmware upgrade dialog: what it queues for the link's upgrade jobs, what it refuses, and a
// whole upgrade from the dialog in the running editor against the simulated unit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <fstream>
#include <vector>

#include "app/FirmwareUpgradeDialog.h"
#include "app/dialogs/MessageBox.h"
#include "link/FirmwareUpgrade.h"
#include "link/LinkState.h"
#include "link/UnitController.h"
#include "tests/app/EditorOnSimUnit.h"

namespace {

using namespace std::chrono_literals;

// The dialog with recorded messages (those of the skinned box marked), a chosen answer to the
// cancel question and a file chooser that returns what the test says.
class ScriptedUpDown : public FirmwareUpgradeDialog {
 public:
  using FirmwareUpgradeDialog::FirmwareUpgradeDialog;
  // Messages from tell and refuse both land here, with refuse's prefixed "skinned: ", so a test
  // can tell which path a message took.
  std::vector<std::string> told;
  // The answer to the cancel question. The cancel test turns it off and on again to check both
  // answers.
  bool confirmsCancel = true;
  QString chosen;
  int chooserCalls = 0;

 protected:
  bool confirmCancel() override { return confirmsCancel; }
  void tell(const QString& text) override { told.push_back(text.toStdString()); }
  void refuse(const QString& text) override { told.push_back("skinned: " + text.toStdString()); }
  // The target number is ignored. Each call is counted so a test can check the chooser was asked
  // only when no package was set.
  QString choosePackage(int) override {
    ++chooserCalls;
    return chosen;
  }
};

class UpgradeDialog : public testing::Test {
 protected:
  // Each test starts with the unit marked up and nothing queued. The destructor sets up back to 0
  // and clears the queue before link itself is destroyed.
  UpgradeDialog() {
    Texts().setLanguage(LANG_ENGLISH);
    link.parts().status.up = 1;
    ForgetQueuedJobs(link);
  }
  ~UpgradeDialog() override {
    link.parts().status.up = 0;
    ForgetQueuedJobs(link);
  }
  UnitController link;
  // Declared after link, because the dialog takes the link at construction.
  ScriptedUpDown dialog{nullptr, link};
};

TEST_F(UpgradeDialog, QueuesTheTickedTargetsWithTheirPackagesAndPageSizes) {
  // The default page sizes: 4096 for the DSP and 512 for the panel.
  EXPECT_EQ(dialog.pageSize(UPGRADE_DSP).text(), QStringLiteral("4096"));
  EXPECT_EQ(dialog.pageSize(UPGRADE_PANEL).text(), QStringLiteral("512"));
  dialog.ticked(UPGRADE_DSP).setChecked(true);
  dialog.path(UPGRADE_DSP).setText(QStringLiteral("dsp.SP1"));
  dialog.ticked(UPGRADE_COMM).setChecked(true);
  dialog.path(UPGRADE_COMM).setText(QStringLiteral("comm.SP3"));
  dialog.start();
  EXPECT_TRUE(dialog.told.empty());
  // Only the ticked targets are queued, DSP before COMM, and no message is shown.
  EXPECT_EQ(link.parts().status.jobs.waiting(), (LinkJobs{LinkJob::UpgradeDsp, LinkJob::UpgradeComm}));
}

TEST_F(UpgradeDialog, RefusesToStartWhatCannotRun) {
  const struct {
    const char* name;
    std::function<void()> arrange;
    const char* message;
  } cases[] = {
      {"busy", [this] { MarkTransferUnderWay(link); }, "Upgrading..."},
      {"queued", [this] { link.queueJobs({LinkJob::UpgradePanel}); }, "Upgrading..."},
      {"no unit", [this] { link.parts().status.up = 0; }, "No Device!"},
      {"page size 100", [this] { dialog.pageSize(UPGRADE_DSP).setText(QStringLiteral("100")); }, "skinned: The page size must be a multiple of 256 from 256 to 65536"},
      {"page size not a number", [this] { dialog.pageSize(UPGRADE_DSP).setText(QStringLiteral("4k")); }, "skinned: The page size must be a multiple of 256 from 256 to 65536"},
      {"page size 0", [this] { dialog.pageSize(UPGRADE_DSP).setText(QStringLiteral("0")); }, "skinned: The page size must be a multiple of 256 from 256 to 65536"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets everything to a start that would succeed, so only the case's own arrangement makes
    // start() refuse.
    link.parts().status.up = 1;
    ForgetQueuedJobs(link);
    dialog.told.clear();
    dialog.pageSize(UPGRADE_DSP).setText(QStringLiteral("4096"));
    dialog.ticked(UPGRADE_DSP).setChecked(true);
    dialog.path(UPGRADE_DSP).setText(QStringLiteral("dsp.SP1"));
    c.arrange();
    // Read after the arrangement, because the "queued" case adds a job itself. The check is that
    // start() adds nothing, not that the queue is empty.
    const LinkJobs before = link.parts().status.jobs.waiting();
    dialog.start();
    EXPECT_EQ(dialog.told, std::vector<std::string>{c.message});
    EXPECT_EQ(link.parts().status.jobs.waiting(), before) << "nothing queued";
  }
}

// The dialog as the editor has it: the refused page size shows in the program's own box, in the
// user's language; a headless run writes it to stderr.
TEST_F(UpgradeDialog, ARefusedPageSizeShowsInTheSkinnedBox) {
  // Not the scripted subclass, so refusals go through the real message box.
  FirmwareUpgradeDialog plain(nullptr, link);
  plain.ticked(UPGRADE_DSP).setChecked(true);
  plain.path(UPGRADE_DSP).setText(QStringLiteral("dsp.SP1"));
  // 300 lies in the range 256 to 65536 but is not a multiple of 256.
  plain.pageSize(UPGRADE_DSP).setText(QStringLiteral("300"));
  Texts().setLanguage(LANG_SIMPLIFIED);
  QString shown;
  // shown is checked right after start(), so the box must have been answered by then. The
  // zero-delay timer fires inside the modal box's event loop, records the text and clicks the
  // first button. A failed ASSERT here returns only from the lambda.
  QTimer::singleShot(0, [&shown] {
    auto* box = dynamic_cast<MessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr) << "the skinned box, not a plain one";
    shown = box->text();
    box->button1()->click();
  });
  plain.start();
  EXPECT_EQ(shown.toStdString(), "页大小须为 256 的整数倍(256 至 65536)");
  EXPECT_EQ(link.parts().status.jobs.waiting(), LinkJobs{});

  // Headless, the same refusal goes to stderr, followed by a newline, instead of a box.
  SetMessageBoxesHeadless(true);
  testing::internal::CaptureStderr();
  plain.start();
  SetMessageBoxesHeadless(false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "页大小须为 256 的整数倍(256 至 65536)\n");
}

TEST_F(UpgradeDialog, CancelStopsTheTransferAndClosingWaitsForIt) {
  MarkTransferUnderWay(link);
  dialog.show();
  // During a transfer reject() keeps the dialog open and says so.
  dialog.reject();
  EXPECT_TRUE(dialog.isVisible()) << "no closing during a transfer";
  EXPECT_EQ(dialog.told, std::vector<std::string>{"Upgrading..."});
  dialog.confirmsCancel = false;
  // Cancelling stops the transfer only when the user confirms the question.
  dialog.cancelTransfer();
  EXPECT_TRUE(link.upgradeTransferring());
  dialog.confirmsCancel = true;
  dialog.cancelTransfer();
  EXPECT_FALSE(link.upgradeTransferring());
  dialog.reject();
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(UpgradeDialog, TickingATargetWithoutAPackageAsksForOne) {
  dialog.chosen = QStringLiteral("/tmp/panel.SP2");
  dialog.ticked(UPGRADE_PANEL).click();
  EXPECT_EQ(dialog.chooserCalls, 1);
  EXPECT_EQ(dialog.path(UPGRADE_PANEL).text(), QStringLiteral("/tmp/panel.SP2"));
  EXPECT_TRUE(dialog.ticked(UPGRADE_PANEL).isChecked());
  // Unticks and ticks again. The path is now set, so the chooser is not called a second time.
  dialog.ticked(UPGRADE_PANEL).click();
  dialog.ticked(UPGRADE_PANEL).click();
  EXPECT_EQ(dialog.chooserCalls, 1) << "a target with a package is ticked without asking";
}

// A package for a target: header with an alphabet at 16, the target number, the image in symbols.
std::vector<char> Package(int target, const std::vector<std::uint8_t>& image) {
  // 258 zero bytes. Byte 1 holds 16, bytes 16 to 31 hold the letters A to P, byte 256 holds the
  // target, and byte 257 stays 0. Each image byte follows as two letters, high nibble first: 0x3C
  // becomes "DM".
  std::vector<char> bytes(258, 0);
  bytes[1] = 16;
  for (int i = 0; i < 16; ++i) bytes[static_cast<std::size_t>(16 + i)] = static_cast<char>('A' + i);
  bytes[256] = static_cast<char>(target);
  for (const std::uint8_t byte : image) {
    bytes.push_back(static_cast<char>('A' + (byte >> 4)));
    bytes.push_back(static_cast<char>('A' + (byte & 0xF)));
  }
  return bytes;
}

class UpgradeFromTheEditor : public EditorOnSimUnit {
 protected:
  void SetUp() override {
    // Set before startOn(0), so any box raised during the run is printed instead of waiting for a
    // click. TearDown turns it off only after the base teardown.
    SetMessageBoxesHeadless(true);
    startOn(0);
  }
  void TearDown() override {
    EditorOnSimUnit::TearDown();
    SetMessageBoxesHeadless(false);
  }
};

TEST_F(UpgradeFromTheEditor, TheUnitReceivesThePackagesImage) {
  std::vector<std::uint8_t> image(3000);
  // i * 7 wraps to 8 bits, so i = 40 gives 280, stored as 24. The varied bytes make a shifted or
  // dropped byte show.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
  const auto path = files.path() / "panel.SP2";
  const std::vector<char> package = Package(UPGRADE_PANEL, image);
  std::ofstream(path, std::ios::binary).write(package.data(), static_cast<std::streamsize>(package.size()));

  ScriptedUpDown dialog{&window, window.link()};
  dialog.ticked(UPGRADE_PANEL).setChecked(true);
  dialog.path(UPGRADE_PANEL).setText(QString::fromStdString(path.string()));
  dialog.start();
  // Waits up to 60 seconds for the upgrade to end.
  ASSERT_TRUE(RunEventsUntil([this] { return !link.upgradeBusy(); }, 60s));
  const std::vector<std::uint8_t> received = unit->upgradeImage(UPGRADE_PANEL);
  // The unit may hold more than the image, so only its first image.size() bytes are compared.
  ASSERT_GE(received.size(), image.size());
  EXPECT_TRUE(std::equal(image.begin(), image.end(), received.begin()));
  // After the upgrade the link must be up again with no write pending.
  EXPECT_TRUE(RunEventsUntil([this] { return link.parts().status.up.load() == 1 && NoWritePending(link); }, 10s)) << "the link goes on after the upgrade";
}

}  // namespace
