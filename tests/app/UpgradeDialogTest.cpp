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

#include "app/CUpDown.h"
#include "app/dialogs/MessageBox.h"
#include "link/UnitLink.h"
#include "link/FirmwareUpgrade.h"
#include "link/LinkState.h"
#include "tests/app/EditorOnSimUnit.h"

namespace {

using namespace std::chrono_literals;

// The dialog with recorded messages (those of the skinned box marked), a chosen answer to the
// cancel question and a file chooser that returns what the test says.
class ScriptedUpDown : public CUpDown {
 public:
  using CUpDown::CUpDown;
  std::vector<std::string> told;
  bool confirmCancel = true;
  QString chosen;
  int chooserCalls = 0;

 protected:
  bool ConfirmCancel() override { return confirmCancel; }
  void Tell(const QString& text) override { told.push_back(text.toStdString()); }
  void Refuse(const QString& text) override { told.push_back("skinned: " + text.toStdString()); }
  QString ChoosePackage(int) override {
    ++chooserCalls;
    return chosen;
  }
};

class UpgradeDialog : public testing::Test {
 protected:
  UpgradeDialog() {
    LanguageIndex = LANG_ENGLISH;
    link.State().status.up = 1;
    link.State().status.requests = 0;
  }
  ~UpgradeDialog() override {
    link.State().status.up = 0;
    link.State().status.requests = 0;
  }
  UnitLink link;
  ScriptedUpDown dialog{nullptr, link};
};

TEST_F(UpgradeDialog, QueuesTheTickedTargetsWithTheirPackagesAndPageSizes) {
  EXPECT_EQ(dialog.PageSize(UPGRADE_DSP).text(), QStringLiteral("4096"));
  EXPECT_EQ(dialog.PageSize(UPGRADE_PANEL).text(), QStringLiteral("512"));
  dialog.Ticked(UPGRADE_DSP).setChecked(true);
  dialog.Path(UPGRADE_DSP).setText(QStringLiteral("dsp.SP1"));
  dialog.Ticked(UPGRADE_COMM).setChecked(true);
  dialog.Path(UPGRADE_COMM).setText(QStringLiteral("comm.SP3"));
  dialog.Start();
  EXPECT_TRUE(dialog.told.empty());
  EXPECT_EQ(link.State().status.requests.load(), UpgradeJobBit(UPGRADE_DSP) | UpgradeJobBit(UPGRADE_COMM));
}

TEST_F(UpgradeDialog, RefusesToStartWhatCannotRun) {
  const struct {
    const char* name;
    std::function<void()> arrange;
    const char* message;
  } cases[] = {
      {"busy", [this] { link.State().status.requests = LINK_REQ_UPGRADING; }, "升级中..."},
      {"queued", [this] { link.State().status.requests = UpgradeJobBit(UPGRADE_PANEL); }, "升级中..."},
      {"no unit", [this] { link.State().status.up = 0; }, "没连接设备!"},
      {"page size 100", [this] { dialog.PageSize(UPGRADE_DSP).setText(QStringLiteral("100")); }, "skinned: The page size must be a multiple of 256 from 256 to 65536"},
      {"page size not a number", [this] { dialog.PageSize(UPGRADE_DSP).setText(QStringLiteral("4k")); }, "skinned: The page size must be a multiple of 256 from 256 to 65536"},
      {"page size 0", [this] { dialog.PageSize(UPGRADE_DSP).setText(QStringLiteral("0")); }, "skinned: The page size must be a multiple of 256 from 256 to 65536"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    link.State().status.up = 1;
    link.State().status.requests = 0;
    dialog.told.clear();
    dialog.PageSize(UPGRADE_DSP).setText(QStringLiteral("4096"));
    dialog.Ticked(UPGRADE_DSP).setChecked(true);
    dialog.Path(UPGRADE_DSP).setText(QStringLiteral("dsp.SP1"));
    c.arrange();
    const std::uint32_t before = link.State().status.requests.load();
    dialog.Start();
    EXPECT_EQ(dialog.told, std::vector<std::string>{c.message});
    EXPECT_EQ(link.State().status.requests.load(), before) << "nothing queued";
  }
}

// The dialog as the editor has it: the refused page size shows in the program's own box, in the
// user's language; a headless run writes it to stderr.
TEST_F(UpgradeDialog, ARefusedPageSizeShowsInTheSkinnedBox) {
  CUpDown plain(nullptr, link);
  plain.Ticked(UPGRADE_DSP).setChecked(true);
  plain.Path(UPGRADE_DSP).setText(QStringLiteral("dsp.SP1"));
  plain.PageSize(UPGRADE_DSP).setText(QStringLiteral("300"));
  LanguageIndex = LANG_SIMPLIFIED;
  QString shown;
  QTimer::singleShot(0, [&shown] {
    auto* box = dynamic_cast<CMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr) << "the skinned box, not a plain one";
    shown = box->Text();
    box->Button1()->click();
  });
  plain.Start();
  EXPECT_EQ(shown.toStdString(), "页大小须为 256 的整数倍(256 至 65536)");
  EXPECT_EQ(link.State().status.requests.load(), 0u);

  SetMessageBoxesHeadless(true);
  testing::internal::CaptureStderr();
  plain.Start();
  SetMessageBoxesHeadless(false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "页大小须为 256 的整数倍(256 至 65536)\n");
}

TEST_F(UpgradeDialog, CancelStopsTheTransferAndClosingWaitsForIt) {
  link.State().status.requests = LINK_REQ_UPGRADING;
  dialog.show();
  dialog.reject();
  EXPECT_TRUE(dialog.isVisible()) << "no closing during a transfer";
  EXPECT_EQ(dialog.told, std::vector<std::string>{"升级中..."});
  dialog.confirmCancel = false;
  dialog.CancelTransfer();
  EXPECT_EQ(link.State().status.requests.load(), LINK_REQ_UPGRADING);
  dialog.confirmCancel = true;
  dialog.CancelTransfer();
  EXPECT_EQ(link.State().status.requests.load(), 0u);
  dialog.reject();
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(UpgradeDialog, TickingATargetWithoutAPackageAsksForOne) {
  dialog.chosen = QStringLiteral("/tmp/panel.SP2");
  dialog.Ticked(UPGRADE_PANEL).click();
  EXPECT_EQ(dialog.chooserCalls, 1);
  EXPECT_EQ(dialog.Path(UPGRADE_PANEL).text(), QStringLiteral("/tmp/panel.SP2"));
  EXPECT_TRUE(dialog.Ticked(UPGRADE_PANEL).isChecked());
  dialog.Ticked(UPGRADE_PANEL).click();
  dialog.Ticked(UPGRADE_PANEL).click();
  EXPECT_EQ(dialog.chooserCalls, 1) << "a target with a package is ticked without asking";
}

// A package for a target: header with an alphabet at 16, the target number, the image in symbols.
std::vector<char> Package(int target, const std::vector<std::uint8_t>& image) {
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
    SetMessageBoxesHeadless(true);
    StartOn(0);
  }
  void TearDown() override {
    EditorOnSimUnit::TearDown();
    SetMessageBoxesHeadless(false);
  }
};

TEST_F(UpgradeFromTheEditor, TheUnitReceivesThePackagesImage) {
  std::vector<std::uint8_t> image(3000);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
  const auto path = files.Path() / "panel.SP2";
  const std::vector<char> package = Package(UPGRADE_PANEL, image);
  std::ofstream(path, std::ios::binary).write(package.data(), static_cast<std::streamsize>(package.size()));

  ScriptedUpDown dialog{&window, window.Link()};
  dialog.Ticked(UPGRADE_PANEL).setChecked(true);
  dialog.Path(UPGRADE_PANEL).setText(QString::fromStdString(path.string()));
  dialog.Start();
  ASSERT_TRUE(RunEventsUntil([this] { return !link.UpgradeBusy(); }, 60s));
  const std::vector<std::uint8_t> received = unit->UpgradeImage(UPGRADE_PANEL);
  ASSERT_GE(received.size(), image.size());
  EXPECT_TRUE(std::equal(image.begin(), image.end(), received.begin()));
  EXPECT_TRUE(RunEventsUntil([this] { return link.State().status.up.load() == 1 && NoWritePending(link); }, 10s)) << "the link goes on after the upgrade";
}

}  // namespace
