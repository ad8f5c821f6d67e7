// The main window with the real link, a unit that is not there, so that nothing but the test moves
// values; and with the simulated unit where the test needs a connection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/CLinkBridge.h"
#include "app/CZeltraDlg.h"
#include "link/UnitLink.h"
#include "app/dialogs/JinDuTiao.h"
#include "app/dialogs/MessageBox.h"
#include "texts/UiText.h"
#include "controls/CEA_Vor2.h"
#include "controls/CPNG_Button.h"
#include "controls/Cvor_CStatic.h"
#include "link/HidTransport.h"
#include "link/LinkNotify.h"
#include "link/LinkState.h"
#include "link/LinkWorker.h"
#include "link/ParamTable.h"
#include "link/protocol/UnitParams.h"
#include "pages/framework/CPage.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/EventLoop.h"

namespace {

class AbsentPort : public HidPort {
 public:
  OpenResult Open(std::uint16_t, std::uint16_t) override { return {}; }
};

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    LanguageIndex = LANG_SIMPLIFIED;
    link.SetPort(std::make_unique<AbsentPort>());
    window.Start();
    window.show();
    QApplication::processEvents();
  }
  void TearDown() override { link.Stop(); }

  // The unit reports a value: the device table holds it and the worker posts its id.
  void Report(int id, std::int32_t value) {
    link.Device(static_cast<std::size_t>(id)).StoreValue(value);
    window.LinkBridge().SendNotice({LinkNoticeKind::Param, id, {}});
  }

  TempFolder runtime;
  UnitLink link;
  CZeltraDlg window{link};
};

TEST_F(MainWindowTest, KnobAboveTheSystemPagesMaximumIsHeldThereAndWritesItsParameters) {
  Report(param::MUSIC_MAX_LEVEL, 560);  // a maximum of 60 %, the switch offset as the unit may send it
  CEA_Vor2& music = window.Knob(0);
  music.SetValue(80);
  emit music.moved(music.GetValue());
  EXPECT_EQ(music.GetTotal(), 60);
  EXPECT_EQ(link.GetParam(23), 560);
  EXPECT_EQ(link.GetParam(24), 560);
  EXPECT_TRUE(link.Edited(23).IsFlagSet());
  EXPECT_EQ(music.Text().toStdString(), "音乐: 60%");
}

TEST_F(MainWindowTest, LevelsFromTheUnitLoseTheirSwitchOffsetAndAreNotWrittenBack) {
  ClearParamTables(link.State());
  Report(23, 573);
  Report(29, 45);
  EXPECT_EQ(window.Knob(0).GetTotal(), 73);
  EXPECT_EQ(window.Knob(2).GetTotal(), 45);
  EXPECT_FALSE(link.Edited(23).IsFlagSet());
}

// A reported value goes to one page control: no two pages show the same parameter.
TEST_F(MainWindowTest, EachReportedParameterIsShownByOnePage) {
  std::map<int, int> pageOfId;
  for (int index = 0; index < PAGE_COUNT; ++index) {
    for (const CPage::ReadBackBinding& binding : window.Page(index).ReadBackBindings()) {
      const auto [shownOn, first] = pageOfId.try_emplace(binding.id, index);
      EXPECT_TRUE(first || shownOn->second == index) << "parameter " << binding.id << " on pages " << shownOn->second << " and " << index;
    }
  }
  EXPECT_GT(pageOfId.size(), 400u) << "every page's bands, knobs and lists";
}

TEST_F(MainWindowTest, SelectorsFollowTheUnit) {
  Report(1320, 0xF500);
  EXPECT_EQ(window.ChannelConfiguration().currentText(), "5.1CH");
  Report(1320, 0x1234);
  EXPECT_EQ(window.ChannelConfiguration().currentText(), "5.1CH") << "an unknown mask changes nothing";
  Report(1305, 4);
  EXPECT_EQ(window.InputSource().currentText(), "HDMI1");

  const struct {
    std::int32_t value;
    const char* shown;
  } decoders[] = {{1, "PCM"}, {2, "AC3"}, {3, "DTS"}, {0, "无信号"}, {9, "无信号"}};
  for (const auto& decoder : decoders) {
    Report(1322, decoder.value);
    EXPECT_EQ(window.DecoderStatus().Text().toStdString(), decoder.shown) << decoder.value;
  }
}

TEST_F(MainWindowTest, ChoosingAnInputOrChannelConfigurationWritesIt) {
  ClearParamTables(link.State());
  QComboBox& input = window.InputSource();
  input.setCurrentIndex(2);
  emit input.activated(2);
  EXPECT_EQ(link.GetParam(1305), 2);
  EXPECT_TRUE(link.Edited(1307).IsFlagSet());
  QComboBox& channels = window.ChannelConfiguration();
  emit channels.activated(1);
  EXPECT_EQ(link.GetParam(1320), 0xA400);
}

TEST_F(MainWindowTest, PageButtonsSelectTheirPage) {
  QTest::mouseClick(&window.PageButton(3), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(window.CurrentPage(), 3);
  EXPECT_TRUE(window.Page(3).isVisible());
  EXPECT_FALSE(window.Page(0).isVisible());
  EXPECT_EQ(window.PageButton(3).GetState(), 1);
  EXPECT_EQ(window.PageButton(0).GetState(), 0);
}

TEST_F(MainWindowTest, LanguageChangeRewritesTextsAndKeepsTheLinkStateMeaning) {
  window.LinkBridge().SendNotice({LinkNoticeKind::LinkState, LINK_STATE_FAILED, {}});
  EXPECT_EQ(window.LinkStateButton().Text().toStdString(), "连接失败");
  LanguageIndex = LANG_ENGLISH;
  window.RefreshTexts();
  EXPECT_EQ(window.LinkStateButton().Text().toStdString(), "Fail");
  EXPECT_EQ(window.PageButton(0).Text().toStdString(), "Music");
  EXPECT_EQ(window.PageButton(8).Text().toStdString(), "System");
  EXPECT_EQ(window.Knob(1).Text().left(4).toStdString(), "Mic:");
}

TEST_F(MainWindowTest, ProgressFollowsTheLink) {
  CLinkBridge& link = window.LinkBridge();
  link.SendNotice({LinkNoticeKind::ProgressRange, 1329, {}});
  link.SendNotice({LinkNoticeKind::ProgressShow, 0, ProgressStage::ReadingUnit});
  link.SendNotice({LinkNoticeKind::ProgressPosition, 1329, {}});
  EXPECT_FALSE(window.Progress().IsHidden());
  EXPECT_EQ(window.Progress().BarWidth(), 516);
  link.SendNotice({LinkNoticeKind::ProgressHide, 0, {}});
  EXPECT_TRUE(window.Progress().IsHidden());
}

TEST_F(MainWindowTest, ResizingFarBelowAndAboveTheDesignSizeKeepsEveryPageDrawable) {
  for (const QSize size : {QSize(320, 240), QSize(1, 1), QSize(2048, 1440), QSize(1024, 720)}) {
    window.resize(size);
    for (int page = 0; page < PAGE_COUNT; ++page) {
      window.SelectPage(page);
      EXPECT_FALSE(window.grab().isNull()) << size.width() << "x" << size.height() << " page " << page;
    }
  }
  EXPECT_EQ(window.size(), QSize(1024, 720));
}

TEST_F(MainWindowTest, LinkStateButtonStopsAndStartsTheLink) {
  QTest::mouseClick(&window.LinkStateButton(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(link.State().status.running.load(), 0);
  EXPECT_EQ(window.LinkStateButton().Text().toStdString(), "断开连接");
  QTest::mouseClick(&window.LinkStateButton(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(link.State().status.running.load(), 1);
  EXPECT_TRUE(RunEventsUntil([this] { return window.LinkStateButton().Text().toStdString() == "连接失败"; }, std::chrono::seconds(5)))
      << "searching for the unit again";
}

// Answers the exit question, once it is shown, with one of its two buttons.
void AnswerExitQuestion(bool ok) {
  QTimer::singleShot(0, [ok] {
    auto* box = dynamic_cast<CMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    (ok ? box->Button1() : box->Button2())->click();
  });
}

TEST_F(MainWindowTest, ClosingAsksFirstAndCancelKeepsTheLinkRunning) {
  AnswerExitQuestion(false);
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(link.State().status.running.load(), 1);

  AnswerExitQuestion(true);
  EXPECT_TRUE(window.close());
  EXPECT_EQ(link.State().status.running.load(), 0);
}

// While the UI thread waits for a write the unit must confirm before the link stops, a link thread
// that waits for the UI thread (a progress notice, a message box) is let go at once.
TEST(LinkBridge, ALinkThreadWaitingForTheUiThreadIsLetGoWhileTheUiThreadWaitsForAWrite) {
  using namespace std::chrono_literals;
  UnitLink link;
  CLinkBridge bridge{link};
  link.State().status.up = 1;  // and no worker: nothing confirms the write
  auto progress = std::async(std::launch::async, [&bridge] { bridge.SendNotice({LinkNoticeKind::ProgressRange, 1329, {}}); });
  EXPECT_FALSE(link.WriteBeforeStop(param::SPEAKER_TEST, 0, 200ms));
  EXPECT_EQ(progress.wait_for(10s), std::future_status::ready) << "the link thread still waits for the UI thread";
  link.Stop();
}

// The bridge's signals as the window sees them, with whether each came on the UI thread.
struct BridgeRecord {
  explicit BridgeRecord(CLinkBridge& bridge) {
    QObject::connect(&bridge, &CLinkBridge::paramReported, [this](int id) { Note("param " + std::to_string(id)); });
    QObject::connect(&bridge, &CLinkBridge::linkStateChanged, [this](int state) { Note("state " + std::to_string(state)); });
    QObject::connect(&bridge, &CLinkBridge::settingsLoaded, [this] { Note("loaded"); });
    QObject::connect(&bridge, &CLinkBridge::jobFinished, [this](std::uint32_t job) { Note("job " + std::to_string(job)); });
    QObject::connect(&bridge, &CLinkBridge::progressShown, [this](const std::string& caption) { Note("progress " + caption); });
  }
  void Note(std::string what) {
    onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    received.push_back(std::move(what));
  }
  std::vector<std::string> received;
  bool onUiThread = true;
};

TEST(LinkBridge, PostedNoticesArriveOnceTheUiThreadRunsItsEventsInTheirOrder) {
  UnitLink unitLink;
  CLinkBridge bridge{unitLink};
  BridgeRecord record(bridge);
  std::thread link([&bridge] {
    bridge.PostNotice({LinkNoticeKind::Param, param::MUSIC_LEVEL_A, {}});
    bridge.PostNotice({LinkNoticeKind::LinkState, LINK_STATE_READY, {}});
    bridge.PostNotice({LinkNoticeKind::SettingsLoaded, 0, {}});
    bridge.JobFinished(LINK_REQ_SAVE_FILE, true);
  });
  link.join();
  bridge.PostNotice({LinkNoticeKind::Param, param::MIC_LEVEL_A, {}});  // posted on the UI thread: queued all the same
  EXPECT_TRUE(record.received.empty());
  QApplication::processEvents();
  EXPECT_EQ(record.received, (std::vector<std::string>{"param " + std::to_string(param::MUSIC_LEVEL_A), "state 3", "loaded",
                                                        "job " + std::to_string(LINK_REQ_SAVE_FILE), "param " + std::to_string(param::MIC_LEVEL_A)}));
  EXPECT_TRUE(record.onUiThread);
}

TEST(LinkBridge, AProgressCaptionSentFromALinkThreadIsShownOnTheUiThreadBeforeTheLinkGoesOn) {
  using namespace std::chrono_literals;
  UnitLink link;
  CLinkBridge bridge{link};
  BridgeRecord record(bridge);
  std::atomic<bool> returned{false};
  auto sender = std::async(std::launch::async, [&] {
    bridge.SendNotice({LinkNoticeKind::ProgressShow, 0, ProgressStage::ReadingUnit});
    returned = true;
  });
  EXPECT_TRUE(RunEventsUntil([&] { return returned.load(); }, 10s));
  sender.get();
  EXPECT_EQ(record.received, std::vector<std::string>{"progress " + std::string(UiTextOf(TEXT_READING_DEVICE))});
  EXPECT_TRUE(record.onUiThread);
  link.Stop();
}

}  // namespace
