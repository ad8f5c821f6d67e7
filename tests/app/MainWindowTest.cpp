// The main window with the real link, a unit that is not there, so that nothing but the test moves
// values; and with the simulated unit where the test needs a connection.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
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

#include "app/AboutDialog.h"
#include "app/FirmwareUpgradeDialog.h"
#include "app/LinkBridge.h"
#include "app/MainWindow.h"
#include "app/dialogs/MessageBox.h"
#include "app/dialogs/ProgressDialog.h"
#include "controls/Fader.h"
#include "controls/ImageButton.h"
#include "controls/SkinLabel.h"
#include "controls/UiQText.h"
#include "link/HidTransport.h"
#include "link/LinkNotify.h"
#include "link/LinkState.h"
#include "link/LinkWorker.h"
#include "link/UnitController.h"
#include "link/protocol/DspCodes.h"
#include "link/protocol/UnitParams.h"
#include "pages/framework/TablePage.h"
#include "pages/system/ModeGroup.h"
#include "pages/system/PasswordGroups.h"
#include "pages/system/PresetFileGroup.h"
#include "pages/system/SystemPage.h"
#include "platform/SkinnedControl.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/EventLoop.h"
#include "texts/UiText.h"

namespace {

// Wraps a link state in a LinkState notice, with the state as its 64-bit value and an empty third
// member.
LinkNotice LinkStateNotice(LinkState state) { return {LinkNoticeKind::LinkState, static_cast<std::int64_t>(state), {}}; }

// This port's open returns a default OpenResult, so the link never connects and only the test
// changes values.
class AbsentPort : public HidPort {
 public:
  OpenResult open(std::uint16_t, std::uint16_t) override { return {}; }
};

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // XDG_RUNTIME_DIR points at the test's temporary folder; the last argument 1 replaces any
    // value already set.
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    // Simplified Chinese is set first because several checks compare Chinese texts.
    Texts().setLanguage(LANG_SIMPLIFIED);
    // The absent port is set before the window starts the link.
    link.setPort(std::make_unique<AbsentPort>());
    window.start();
    window.show();
    QApplication::processEvents();
  }
  // The link is stopped after each test, whatever state the test left it in.
  void TearDown() override { link.stop(); }

  // The unit reports a value: the device table holds it and the bridge tells the window.
  void report(int id, std::int32_t value) {
    // The device table is set before the signal is emitted, so the window's handlers see the new
    // code in the table.
    link.setReportedCode(static_cast<std::size_t>(id), value);
    emit window.linkBridge().paramReported(id, value);
  }

  TempFolder runtime;
  UnitController link;
  // The window is declared after the link it is built on, so it is destroyed first.
  MainWindow window{link};
};

TEST_F(MainWindowTest, KnobAboveTheSystemPagesMaximumIsHeldThereAndWritesItsParameters) {
  // With the switch offset of 500, the code 560 is a maximum of 60. Knob 0 set to 80 is therefore
  // held at 60, and ids 23 and 24 are both written as 560.
  report(param::MUSIC_MAX_LEVEL, 560);  // a maximum of 60 %, the switch offset as the unit may send it
  Fader& music = window.knob(0);
  music.setValue(80);
  emit music.moved(music.getValue());
  EXPECT_EQ(music.getTotal(), 60);
  EXPECT_EQ(link.lastSetCode(23), 560);
  EXPECT_EQ(link.lastSetCode(24), 560);
  EXPECT_TRUE(link.pendingWrite(23).has_value());
  EXPECT_EQ(music.text().toStdString(), "音乐: 60%");
}

TEST_F(MainWindowTest, LevelsFromTheUnitLoseTheirSwitchOffsetAndAreNotWrittenBack) {
  // The link's tables start empty, so no earlier flag marks a write on its way.
  link.parts().tables.clear();
  // A report of 573 shows as 73 after the offset is removed. Id 29's 45 is shown as is, and
  // neither report queues a write.
  report(23, 573);
  report(29, 45);
  EXPECT_EQ(window.knob(0).getTotal(), 73);
  EXPECT_EQ(window.knob(2).getTotal(), 45);
  EXPECT_FALSE(link.pendingWrite(23).has_value());
}

// The unit answers a read sent before the user's write arrived: the control keeps the user's value
// and the history its step; once no write is on its way, reports are shown again.
TEST_F(MainWindowTest, AReportOlderThanTheUsersWriteOnItsWayIsNotShownOverIt) {
  link.parts().tables.clear();
  // The control starts from a reported 73, and the user's move to 40 then queues a write of its
  // code on id 23.
  report(23, 573);
  Fader& music = window.knob(0);
  music.setValue(40);
  emit music.moved(music.getValue());
  ASSERT_TRUE(link.pendingWrite(23).has_value());
  const std::int32_t written = link.lastSetCode(23);
  ASSERT_TRUE(window.editHistory().canUndo());

  // Both the old 573 and the code of the write itself arrive while that write is pending. Neither
  // may replace the user's 40 or drop the undo step.
  report(23, 573);
  EXPECT_EQ(music.getTotal(), 40);
  EXPECT_TRUE(window.editHistory().canUndo());
  report(23, written);
  EXPECT_EQ(music.getTotal(), 40);

  // Clearing the flags of ids 23 to 23 marks no write as on its way. The next report of 573 is
  // then shown as 73.
  link.parts().tables.clearFlags(23, 23);
  report(23, 573);
  EXPECT_EQ(music.getTotal(), 73);
}

// A reported value goes to one page control: no two pages show the same parameter.
TEST_F(MainWindowTest, EachReportedParameterIsShownByOnePage) {
  // Maps each parameter id to the first page that binds it. try_emplace fails on a second page,
  // and the message names both pages.
  std::map<int, int> pageOfId;
  for (int index = 0; index < PAGE_COUNT; ++index) {
    for (const auto& [id, binding] : window.page(index).bindings()) {
      const auto [shownOn, first] = pageOfId.try_emplace(id, index);
      EXPECT_TRUE(first) << "parameter " << id << " on pages " << shownOn->second << " and " << index;
    }
  }
  // More than 400 ids in total keeps the check from passing on pages that bind nothing.
  EXPECT_GT(pageOfId.size(), 400u) << "every page's bands, knobs and lists";
}

TEST_F(MainWindowTest, SelectorsFollowTheUnit) {
  // Id 1320 holds the channel configuration. 0xF500 must show "5.1CH"; a mask that is not in the
  // list keeps the selection, and 0 clears it to index -1.
  report(1320, 0xF500);
  EXPECT_EQ(window.channelConfiguration().currentText(), "5.1CH");
  report(1320, 0x1234);
  EXPECT_EQ(window.channelConfiguration().currentText(), "5.1CH") << "an unknown mask changes nothing";
  report(1320, 0);
  EXPECT_EQ(window.channelConfiguration().currentIndex(), -1) << "no configuration, as no selection writes it";
  // Id 1305 with the value 4 must select the entry "HDMI1".
  report(1305, 4);
  EXPECT_EQ(window.inputSource().currentText(), "HDMI1");

  const struct {
    std::int32_t value;
    const char* shown;
  } decoders[] = {{1, "PCM"}, {2, "AC3"}, {3, "DTS"}, {0, "无信号"}, {9, "无信号"}};
  for (const auto& decoder : decoders) {
    report(1322, decoder.value);
    EXPECT_EQ(window.decoderStatus().text().toStdString(), decoder.shown) << decoder.value;
  }
}

TEST_F(MainWindowTest, ChoosingAnInputOrChannelConfigurationWritesIt) {
  link.parts().tables.clear();
  QComboBox& input = window.inputSource();
  // In Qt, activated is emitted only on a choice by the user, so it is emitted by hand after the
  // index is set. This choice writes 2 to 1305 and also queues a write on 1307.
  input.setCurrentIndex(2);
  emit input.activated(2);
  EXPECT_EQ(link.lastSetCode(1305), 2);
  EXPECT_TRUE(link.pendingWrite(1307).has_value());
  QComboBox& channels = window.channelConfiguration();
  // Channel configuration index 1 must write 0xA400 to id 1320.
  emit channels.activated(1);
  EXPECT_EQ(link.lastSetCode(1320), 0xA400);
}

TEST_F(MainWindowTest, PageButtonsSelectTheirPage) {
  QTest::mouseClick(&window.pageButton(3), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(window.currentPage(), 3);
  EXPECT_TRUE(window.page(3).isVisible());
  EXPECT_FALSE(window.page(0).isVisible());
  // The clicked page button is in state 1 and the other buttons in state 0.
  EXPECT_EQ(window.pageButton(3).getState(), 1);
  EXPECT_EQ(window.pageButton(0).getState(), 0);
}

TEST_F(MainWindowTest, LanguageChangeRewritesTextsAndKeepsTheLinkStateMeaning) {
  // The button shows the Chinese text for a failed link. After the switch to English it must show
  // "Fail", so the window keeps the state, not just the text.
  window.linkBridge().sendNotice(LinkStateNotice(LinkState::Failed));
  EXPECT_EQ(window.linkStateButton().text().toStdString(), "连接失败");
  Texts().setLanguage(LANG_ENGLISH);
  window.refreshTexts();
  EXPECT_EQ(window.linkStateButton().text().toStdString(), "Fail");
  EXPECT_EQ(window.pageButton(0).text().toStdString(), "Music");
  EXPECT_EQ(window.pageButton(8).text().toStdString(), "System");
  EXPECT_EQ(window.knob(1).text().left(4).toStdString(), "Mic:");
}

// Before a unit is found the controls take no edit, and the window says that no unit is connected.
TEST_F(MainWindowTest, BeforeAUnitIsFoundTheControlsTakeNoEdit) {
  link.parts().tables.clear();
  window.selectPage(PAGE_FRONT);
  auto& front = static_cast<TablePage&>(window.page(PAGE_FRONT));
  for (Fader* fader : {&front.knob(0), &window.knob(0)}) {
    const double value = fader->getValue();
    // The click lands near the fader's lower right corner and is followed by a Left key. Neither
    // may change the value while no unit is found.
    QTest::mouseClick(fader, Qt::LeftButton, {}, QPoint(fader->width() - 20, fader->height() - 8));
    QTest::keyClick(fader, Qt::Key_Left);
    EXPECT_EQ(fader->getValue(), value);
  }
  QTest::keyClick(&window.inputSource(), Qt::Key_Down);
  QApplication::processEvents();
  // Every parameter id is checked, so an edit from any of the controls tried would be caught.
  for (int id = 0; id < PARAM_COUNT; ++id) EXPECT_FALSE(link.pendingWrite(id).has_value()) << id;
  EXPECT_TRUE(window.titleCaption().contains(UiQText(TEXT_NO_DEVICE)));
}

// Without a unit the system page keeps the language and the preset files at hand; what waits for
// the unit comes back as it was, a control disabled of its own staying so.
TEST_F(MainWindowTest, WithoutAUnitTheSystemPageKeepsWhatNeedsNoUnit) {
  window.selectPage(PAGE_SYSTEM);
  auto& system = static_cast<SystemPage&>(window.page(PAGE_SYSTEM));
  EXPECT_TRUE(system.languageList().isEnabled());
  EXPECT_TRUE(system.presetFiles().fileName().isEnabled());
  // Controls that need the unit are disabled, while the language list and the preset file name
  // stay enabled.
  EXPECT_FALSE(system.knob(SystemPage::MUSIC_MAX).isEnabled());
  EXPECT_FALSE(system.modes().modes().isEnabled());
  EXPECT_FALSE(system.passwordChange().oldPassword().isEnabled());

  // A settings-loaded notice enables the unit's controls, apart from the old-password box, which
  // stays disabled until the system password is proven.
  window.linkBridge().sendNotice({LinkNoticeKind::SettingsLoaded, 0, {}});
  EXPECT_TRUE(system.knob(SystemPage::MUSIC_MAX).isEnabled());
  EXPECT_TRUE(system.modes().modes().isEnabled());
  EXPECT_FALSE(system.passwordChange().oldPassword().isEnabled()) << "until the system password is proven";
  EXPECT_FALSE(window.titleCaption().contains(UiQText(TEXT_NO_DEVICE)));
  // A failed link state disables the unit's controls again.
  window.linkBridge().sendNotice(LinkStateNotice(LinkState::Failed));
  EXPECT_FALSE(system.knob(SystemPage::MUSIC_MAX).isEnabled());
}

// Every text a widget shows or is named by, with where it was found.
void CollectTexts(QWidget& root, const QWidget* skipped, std::vector<std::pair<std::string, QString>>& texts) {
  std::vector<QWidget*> widgets{&root};
  // findChildren searches recursively by default, so every descendant of the root is collected.
  for (QWidget* child : root.findChildren<QWidget*>()) widgets.push_back(child);
  for (QWidget* widget : widgets) {
    // Texts of the skipped widget are left out entirely.
    if (widget == skipped) continue;
    const std::string where = widget->metaObject()->className() + std::string(" ") + widget->objectName().toStdString();
    // Window title, accessible name and tooltip are collected for every widget, even when empty.
    // Empty texts hold no Han characters and so pass.
    for (const QString& text : {widget->windowTitle(), widget->accessibleName(), widget->toolTip()}) texts.emplace_back(where, text);
    // Each kind adds the texts it shows, and a widget of several kinds adds them all.
    if (const auto* control = dynamic_cast<SkinnedControl*>(widget)) texts.emplace_back(where, control->accessibleText());
    if (const auto* button = qobject_cast<QAbstractButton*>(widget)) texts.emplace_back(where, button->text());
    if (const auto* label = qobject_cast<QLabel*>(widget)) texts.emplace_back(where, label->text());
    if (const auto* list = qobject_cast<QComboBox*>(widget)) {
      for (int item = 0; item < list->count(); ++item) texts.emplace_back(where, list->itemText(item));
    }
  }
}

// In English no text is left in Chinese: not in the window, its pages, its menu, its about box or
// the upgrade dialog (the language list names each language in its own).
TEST_F(MainWindowTest, EveryTextFollowsTheLanguage) {
  Texts().setLanguage(LANG_ENGLISH);
  window.refreshTexts();
  std::vector<std::pair<std::string, QString>> texts;
  // The language list is skipped because it names each language in its own script.
  CollectTexts(window, &static_cast<SystemPage&>(window.page(PAGE_SYSTEM)).languageList(), texts);
  AboutDialog about(&window);
  CollectTexts(about, nullptr, texts);
  std::vector<std::string> aboutButtons;
  for (const QAbstractButton* button : about.findChildren<QAbstractButton*>()) aboutButtons.push_back(button->text().toStdString());
  // The about box must have exactly these three buttons, in this order, with these English texts.
  EXPECT_EQ(aboutButtons, (std::vector<std::string>{"Close", "UpDownPC", "UpDownDevice"}));
  FirmwareUpgradeDialog upgrade(&window, link);
  CollectTexts(upgrade, nullptr, texts);
  // The zero timer is armed before the event is sent. It is expected to run while the menu opened
  // by that event is the active popup, to read its actions and then close it.
  QTimer::singleShot(0, [&texts] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (const QAction* action : menu->actions()) texts.emplace_back("window menu", action->text());
    menu->close();
  });
  QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, QPoint(300, 10), window.mapToGlobal(QPoint(300, 10)));
  QApplication::sendEvent(&window, &menuAsked);

  // More than 300 texts guards against a collection that is nearly empty passing the check.
  EXPECT_GT(texts.size(), 300u);
  for (const auto& [where, text] : texts) {
    // Any character of the Han script fails the check, and the message names the widget's class
    // and object name.
    EXPECT_FALSE(std::ranges::any_of(text, [](QChar c) { return c.script() == QChar::Script_Han; })) << where << ": " << text.toStdString();
  }
}

TEST_F(MainWindowTest, ProgressFollowsTheLink) {
  LinkBridge& link = window.linkBridge();
  // The position equals the range, so the bar is full, which the test expects to be 516 pixels
  // wide.
  link.sendNotice({LinkNoticeKind::ProgressRange, 1329, {}});
  link.sendNotice({LinkNoticeKind::ProgressShow, 0, ProgressStage::ReadingUnit});
  link.sendNotice({LinkNoticeKind::ProgressPosition, 1329, {}});
  EXPECT_FALSE(window.progress().isProgressHidden());
  EXPECT_EQ(window.progress().barWidth(), 516);
  link.sendNotice({LinkNoticeKind::ProgressHide, 0, {}});
  EXPECT_TRUE(window.progress().isProgressHidden());
}

TEST_F(MainWindowTest, ResizingFarBelowAndAboveTheDesignSizeKeepsEveryPageDrawable) {
  // Sizes include 1x1 and one far above the design size. The last size is 1024x720, and the window
  // must end at it.
  for (const QSize size : {QSize(320, 240), QSize(1, 1), QSize(2048, 1440), QSize(1024, 720)}) {
    window.resize(size);
    for (int page = 0; page < PAGE_COUNT; ++page) {
      window.selectPage(page);
      EXPECT_FALSE(window.grab().isNull()) << size.width() << "x" << size.height() << " page " << page;
    }
  }
  EXPECT_EQ(window.size(), QSize(1024, 720));
}

TEST_F(MainWindowTest, LinkStateButtonStopsAndStartsTheLink) {
  // The worker's last notice reaches the window only after the click has stopped the link.
  QObject::connect(&window.linkStateButton(), &ImageButton::clicked, &window, [this] { window.linkBridge().postNotice(LinkStateNotice(LinkState::Failed)); },
                   Qt::SingleShotConnection);
  QTest::mouseClick(&window.linkStateButton(), Qt::LeftButton);
  RunEventsUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(link.parts().status.running.load(), 0);
  // The late Failed notice must not replace the disconnected text once the link is stopped.
  EXPECT_EQ(window.linkStateButton().text().toStdString(), "断开连接");
  // The second click starts the link again. Because the port is absent, the search ends in the
  // failed text within 5 s.
  QTest::mouseClick(&window.linkStateButton(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(link.parts().status.running.load(), 1);
  EXPECT_TRUE(RunEventsUntil([this] { return window.linkStateButton().text().toStdString() == "连接失败"; }, std::chrono::seconds(5)))
      << "searching for the unit again";
}

// Answers the exit question, once it is shown, with one of its two buttons.
void AnswerExitQuestion(bool ok) {
  // The zero timer runs inside the message box's modal loop that close() opens. button1 is taken
  // as OK and button2 as Cancel.
  QTimer::singleShot(0, [ok] {
    auto* box = dynamic_cast<MessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    (ok ? box->button1() : box->button2())->click();
  });
}

TEST_F(MainWindowTest, ClosingAsksFirstAndCancelKeepsTheLinkRunning) {
  AnswerExitQuestion(false);
  // Cancel must make close() return false, leave the window shown and keep the link running.
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(link.parts().status.running.load(), 1);

  AnswerExitQuestion(true);
  EXPECT_TRUE(window.close());
  EXPECT_EQ(link.parts().status.running.load(), 0);
}

// While the UI thread waits for a write the unit must confirm before the link stops, a link thread
// that waits for the UI thread (a progress notice, a message box) is let go at once.
TEST(LinkBridge, ALinkThreadWaitingForTheUiThreadIsLetGoWhileTheUiThreadWaitsForAWrite) {
  using namespace std::chrono_literals;
  UnitController link;
  LinkBridge bridge{link};
  // The link counts as up, but no worker runs.
  link.parts().status.up = 1;  // and no worker: nothing confirms the write
  // A progress notice sent from another thread waits for the UI thread, while the UI thread waits
  // 200 ms for a write that nothing confirms.
  auto progress = std::async(std::launch::async, [&bridge] { bridge.sendNotice({LinkNoticeKind::ProgressRange, 1329, {}}); });
  // writeBeforeStop must report the unconfirmed write as false, and the waiting link thread must
  // be released within 10 s.
  EXPECT_FALSE(link.writeBeforeStop(param::SPEAKER_TEST, 0, 200ms));
  EXPECT_EQ(progress.wait_for(10s), std::future_status::ready) << "the link thread still waits for the UI thread";
  link.stop();
}

// The bridge's signals as the window sees them, with whether each came on the UI thread.
struct BridgeRecord {
  explicit BridgeRecord(LinkBridge& bridge) {
    // The connections have no context object, so each lambda runs in the emitting thread, and note
    // can tell whether that was the UI thread.
    QObject::connect(&bridge, &LinkBridge::paramReported, [this](int id, std::int32_t code) { note("param " + std::to_string(id) + "=" + std::to_string(code)); });
    QObject::connect(&bridge, &LinkBridge::linkStateChanged, [this](LinkState state) { note("state " + std::to_string(static_cast<int>(state))); });
    QObject::connect(&bridge, &LinkBridge::settingsLoaded, [this] { note("loaded"); });
    QObject::connect(&bridge, &LinkBridge::jobEnded, [this](LinkJob job) { note("job " + std::to_string(static_cast<int>(job))); });
    QObject::connect(&bridge, &LinkBridge::progressShown, [this](const std::string& caption) { note("progress " + caption); });
  }
  void note(std::string what) {
    // onUiThread stays false once any signal has come on another thread.
    onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    received.push_back(std::move(what));
  }
  std::vector<std::string> received;
  bool onUiThread = true;
};

TEST(LinkBridge, PostedNoticesArriveOnceTheUiThreadRunsItsEventsInTheirOrder) {
  UnitController unitLink;
  LinkBridge bridge{unitLink};
  BridgeRecord record(bridge);
  // Every call on this thread queues its notice, and none is delivered before the UI thread runs
  // its events.
  std::thread link([&bridge] {
    bridge.paramChanged(param::MUSIC_LEVEL_A, 7);
    bridge.postNotice(LinkStateNotice(LinkState::Ready));
    bridge.postNotice({LinkNoticeKind::SettingsLoaded, 0, {}});
    bridge.jobFinished(LinkJob::SavePresetFile, true);
  });
  link.join();
  // Even on the UI thread this change is queued, so the list is still empty afterwards.
  bridge.paramChanged(param::MIC_LEVEL_A, 9);  // posted on the UI thread: queued all the same
  EXPECT_TRUE(record.received.empty());
  QApplication::processEvents();
  // The notices arrive in the order they were sent, the UI thread's change last.
  EXPECT_EQ(record.received, (std::vector<std::string>{"param " + std::to_string(param::MUSIC_LEVEL_A) + "=7", "state 3", "loaded",
                                                        "job " + std::to_string(static_cast<int>(LinkJob::SavePresetFile)), "param " + std::to_string(param::MIC_LEVEL_A) + "=9"}));
  EXPECT_TRUE(record.onUiThread);
}

TEST(LinkBridge, AProgressCaptionSentFromALinkThreadIsShownOnTheUiThreadBeforeTheLinkGoesOn) {
  using namespace std::chrono_literals;
  UnitController link;
  LinkBridge bridge{link};
  BridgeRecord record(bridge);
  std::atomic<bool> returned{false};
  // sendNotice blocks until the UI thread has shown the caption. The loop below runs the UI
  // thread's events so that the call can return.
  auto sender = std::async(std::launch::async, [&] {
    bridge.sendNotice({LinkNoticeKind::ProgressShow, 0, ProgressStage::ReadingUnit});
    returned = true;
  });
  EXPECT_TRUE(RunEventsUntil([&] { return returned.load(); }, 10s));
  sender.get();
  // Exactly one signal: the caption for the reading stage, in the current language.
  EXPECT_EQ(record.received, std::vector<std::string>{"progress " + std::string(Texts().of(TEXT_READING_DEVICE))});
  EXPECT_TRUE(record.onUiThread);
  link.stop();
}

}  // namespace
