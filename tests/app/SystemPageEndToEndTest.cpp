// The system page in the running editor against the simulated unit: passwords, limits, modes,
// preset files and the speaker test reach the unit and come back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "app/dialogs/MessageBox.h"
#include "controls/Fader.h"
#include "controls/ImageButton.h"
#include "link/LinkState.h"
#include "link/protocol/DspCodes.h"
#include "link/protocol/UnitParams.h"
#include "pages/system/ModeGroup.h"
#include "pages/system/PasswordGroups.h"
#include "pages/system/PresetFileGroup.h"
#include "pages/system/SpeakerTestGroup.h"
#include "pages/system/SystemPage.h"
#include "sim/SimHidPort.h"
#include "tests/app/EditorOnSimUnit.h"
#include "tests/sim/PcSide.h"
#include "tests/support/UserInput.h"

namespace {

using namespace std::chrono_literals;

constexpr int SYSTEM_PAGE = 8;

class SystemPageEndToEnd : public EditorOnSimUnit {
 protected:
  void SetUp() override {
    SetMessageBoxesHeadless(true);
    previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(files.path());
    SimFaults faults;
    faults.speakerDwell = 150ms;
    unit->setFaults(faults);
    startOn(SYSTEM_PAGE);
  }
  void TearDown() override {
    EditorOnSimUnit::TearDown();
    std::filesystem::current_path(previousFolder);
    SetMessageBoxesHeadless(false);
  }

  SystemPage& system() { return static_cast<SystemPage&>(window.page(SYSTEM_PAGE)); }
  void press(const QString& name) { emit ButtonIn(system(), name).clicked(); }
  bool settled() { return link.parts().status.jobs.waiting().empty() && NoWritePending(link); }
  std::uint16_t unitValue(int id) { return unit->memory().current[static_cast<std::size_t>(id)]; }

  // What the unit answers to a read of the id, on a connection of its own.
  std::optional<int> unitReads(int id) {
    PcSide pc{SimHidPort(unit).open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).connection};
    for (const Frame& frame : pc.exchange(DSP_CMD_READ, Words({id}), 1000)) {
      if (frame.code == DSP_CMD_READ && frame.payload.size() == 4) return frame.payload[2] << 8 | frame.payload[3];
    }
    return std::nullopt;
  }

  std::filesystem::path previousFolder;
};

TEST_F(SystemPageEndToEnd, APresetSavedAndSentBackLeavesTheUnitAsItWas) {
  const UnitMemory before = unit->memory();
  system().presetFiles().fileName().setText(QStringLiteral("room"));
  press(QStringLiteral("save"));
  ASSERT_TRUE(RunEventsUntil([this] { return system().presetFiles().files().count() == 1; }, 20s)) << "the list shows the saved file";
  EXPECT_TRUE(std::filesystem::is_regular_file("room.vor"));

  link.setParam(param::SEND_SUB, 33);
  ASSERT_TRUE(RunEventsUntil([this] { return settled() && unitValue(param::SEND_SUB) == 33; }, 10s));
  press(QStringLiteral("send"));
  EXPECT_TRUE(RunEventsUntil([&] { return unit->memory().current == before.current; }, 30s)) << "the file brought the unit back";
}

TEST_F(SystemPageEndToEnd, KeyboardPasswordProvenAndChangedOnTheUnit) {
  KeyboardPasswordGroup& keyboard = system().keyboardPassword();
  keyboard.password().setText(QStringLiteral("1234"));
  press(QStringLiteral("keyOk"));
  ASSERT_TRUE(keyboard.newPassword().isEnabled()) << "the factory password is 1234";
  keyboard.newPassword().setText(QStringLiteral("2580"));
  press(QStringLiteral("keyChange"));
  ASSERT_TRUE(RunEventsUntil([this] { return settled(); }, 10s));
  EXPECT_EQ(unitValue(param::KEYBOARD_PASSWORD), 0x2580);
}

TEST_F(SystemPageEndToEnd, ALoweredMaximumReachesTheUnitAndHoldsTheMasterControl) {
  Fader& maximum = system().knob(SystemPage::MUSIC_MAX);
  maximum.setValue(40);
  emit maximum.moved(maximum.getValue());
  ASSERT_TRUE(RunEventsUntil([this] { return settled() && window.knob(MASTER_MUSIC).getTotal() == 40; }, 10s));
  EXPECT_EQ(unitValue(param::MUSIC_MAX_LEVEL), 40);
  EXPECT_EQ(unitValue(param::MUSIC_START_LEVEL), 40) << "the start followed its maximum";
  EXPECT_EQ(unitValue(param::MUSIC_LEVEL_A), 540);
}

TEST_F(SystemPageEndToEnd, ModesAreStoredAndRecalledFromThePage) {
  ModeGroup& modes = system().modes();
  modes.modes().setCurrentIndex(2);
  modes.name().setText(QStringLiteral("Late Night"));
  press(QStringLiteral("store"));
  ASSERT_TRUE(RunEventsUntil([this] { return settled(); }, 10s));
  EXPECT_EQ(unit->memory().modes[2].name, MakeModeName("Late Night"));

  const int loads = window.settingsLoads();
  modes.modes().setCurrentIndex(4);
  press(QStringLiteral("recall"));
  ASSERT_TRUE(RunEventsUntil([&] { return window.settingsLoads() > loads && settled(); }, 30s));
  EXPECT_EQ(unitValue(PARAM_CURRENT_MODE), 5);
  EXPECT_TRUE(RunEventsUntil([&] { return modes.chosenMode() == 5 && !modes.name().text().isEmpty(); }, 10s)) << "the page shows the recalled mode and its name";
}

TEST_F(SystemPageEndToEnd, SpeakerTestFollowsTheUnitToItsEnd) {
  SpeakerTestGroup& test = system().speakerTest();
  constexpr int SW = 3;
  press(QStringLiteral("speaker%1").arg(SW));
  EXPECT_TRUE(test.isRunning());
  ASSERT_TRUE(RunEventsUntil([&] { return test.button(SW).getState() == ImageButton::STATE_ON; }, 5s)) << "the sounding loudspeaker lights";
  ASSERT_TRUE(RunEventsUntil([&] { return !test.isRunning(); }, 10s)) << "the run ends after the unit's test";
  EXPECT_EQ(test.button(SW).getState(), ImageButton::STATE_OFF);
  EXPECT_EQ(test.button(SpeakerTestGroup::START).text().toStdString(), "Start");
}

// A loudspeaker test does not outlive the link: closing the window (OK to the question) and the
// connect toggle stop it on the unit first; a unit that does not answer holds neither up for long.
TEST_F(SystemPageEndToEnd, ClosingOrDisconnectingDuringASpeakerTestLeavesTheUnitSilent) {
  enum class Action { CloseButton, ConnectToggle };
  const struct {
    const char* name;
    int button;  // the loudspeaker button that starts the test
    Action action;
    bool unitSilent;
    bool testEnded;
  } cases[] = {
      {"all loudspeakers, connect toggle", SpeakerTestGroup::START, Action::ConnectToggle, false, true},
      {"all loudspeakers, connect toggle, unit silent", SpeakerTestGroup::START, Action::ConnectToggle, true, false},
      // A loudspeaker button starts a test whatever the unit still plays; last: the window is gone afterwards.
      {"SW, close button", 3, Action::CloseButton, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (link.parts().status.running.load() == 0) {
      const int loads = window.settingsLoads();
      ClickOn(window.linkStateButton());
      ASSERT_TRUE(RunEventsUntil([&] { return window.settingsLoads() > loads && settled(); }, 20s)) << "connected again";
    }
    SimFaults longTest;
    longTest.speakerDwell = 3600s;  // only the stop can end it
    unit->setFaults(longTest);
    SpeakerTestGroup& test = system().speakerTest();
    ClickOn(test.button(c.button));
    ASSERT_TRUE(RunEventsUntil([this] { return (link.reportedCode(param::SPEAKER_TEST) & 0x01) != 0; }, 5s)) << "the unit reports the test running";
    ASSERT_TRUE(test.isRunning());
    unit->setSilent(c.unitSilent);

    if (c.action == Action::CloseButton) {
      SetMessageBoxesHeadless(false);
      QTimer answer;  // OK to "Whether to exit the program!" once it shows
      answer.callOnTimeout([&answer] {
        if (auto* box = dynamic_cast<MessageBox*>(QApplication::activeModalWidget())) {
          answer.stop();
          box->button1()->click();
        }
      });
      answer.start(10);
      ClickOn(ButtonIn(window, QStringLiteral("close")));
      EXPECT_TRUE(RunEventsUntil([this] { return !window.isVisible(); }, 5s)) << "the window closed";
      SetMessageBoxesHeadless(true);
    } else {
      ClickOn(window.linkStateButton());
    }
    EXPECT_EQ(link.parts().status.running.load(), 0) << "the link stopped";
    EXPECT_FALSE(test.isRunning());
    unit->setSilent(false);
    const std::optional<int> register1316 = unitReads(param::SPEAKER_TEST);
    ASSERT_TRUE(register1316.has_value());
    if (c.testEnded) {
      EXPECT_EQ(*register1316, 0) << "the unit confirmed the stop before the link went";
    } else {
      EXPECT_NE(*register1316, 0) << "the unit never heard the stop";
    }
  }
}

// The User/Admin choice is the unit's user level: raised with the mouse once the system password is
// typed, and back to "User" when a recalled mode puts the unit back at user level.
TEST_F(SystemPageEndToEnd, UserLevelFollowsTheUnitAfterARecall) {
  SystemPasswordGroup& password = system().systemPassword();
  TypeInto(password.password(), QStringLiteral("123456"));
  ClickOn(ButtonIn(system(), QStringLiteral("systemOk")));
  ASSERT_TRUE(password.admin().isEnabled()) << "the factory system password is 123456";
  ClickOn(password.admin());
  ASSERT_TRUE(password.admin().isChecked());
  ASSERT_TRUE(RunEventsUntil([this] { return settled() && unitValue(param::USER_LEVEL) == 1; }, 10s));

  const int loads = window.settingsLoads();
  system().modes().modes().setCurrentIndex(3);
  ClickOn(ButtonIn(system(), QStringLiteral("recall")));
  ASSERT_TRUE(RunEventsUntil([&] { return window.settingsLoads() > loads && settled(); }, 30s));
  EXPECT_EQ(unitValue(param::USER_LEVEL), 0) << "the recalled mode holds the user level";
  EXPECT_TRUE(RunEventsUntil([&] { return password.user().isChecked(); }, 5s)) << "the page shows what the unit holds";
  EXPECT_FALSE(system().isAdministrator());
  RunEventsUntil([] { return false; }, 300ms);
  EXPECT_EQ(unitValue(param::USER_LEVEL), 0) << "the read-back was not written back";
}

// A name holding ".vor" inside gets the extension: saved under that name, listed, chosen from the
// list with the mouse and sent back to the unit.
TEST_F(SystemPageEndToEnd, APresetNamedWithVorInsideIsSavedListedAndSent) {
  PresetFileGroup& files = system().presetFiles();
  TypeInto(files.fileName(), QStringLiteral("my.vorlage"));
  ClickOn(ButtonIn(system(), QStringLiteral("save")));
  ASSERT_TRUE(RunEventsUntil([&] { return settled() && files.files().count() == 1; }, 20s)) << "the saved file is listed";
  EXPECT_TRUE(std::filesystem::is_regular_file("my.vorlage.vor"));
  EXPECT_FALSE(std::filesystem::exists("my.vorlage"));
  QListWidgetItem* listed = files.files().item(0);
  ASSERT_EQ(listed->text(), QStringLiteral("my.vorlage.vor"));

  const UnitMemory saved = unit->memory();
  link.setParam(param::SEND_SUB, 33);
  ASSERT_TRUE(RunEventsUntil([this] { return settled() && unitValue(param::SEND_SUB) == 33; }, 10s));
  TypeInto(files.fileName(), QStringLiteral("something else"));
  ClickOn(*files.files().viewport(), files.files().visualItemRect(listed).center());
  EXPECT_EQ(files.fileName().text(), QStringLiteral("my.vorlage.vor"));
  ClickOn(ButtonIn(system(), QStringLiteral("send")));
  EXPECT_TRUE(RunEventsUntil([&] { return unit->memory().current == saved.current; }, 30s)) << "the file brought the unit back";
}

// The name box takes the 20 characters the unit keeps; a name typed longer is stored as the box
// shows it, and an empty one is not stored.
TEST_F(SystemPageEndToEnd, ModeNamesReachTheUnitAsTheBoxShowsThem) {
  ModeGroup& modes = system().modes();
  const struct {
    int mode;
    const char* typed;
    const char* stored;  // nullptr: the mode keeps its name
  } cases[] = {
      {2, "Twenty-three letters!!!", "Twenty-three letters"},
      {3, "Party", "Party"},
      {4, "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const ModeName before = unit->memory().modes[static_cast<std::size_t>(c.mode - 1)].name;
    modes.modes().setCurrentIndex(c.mode - 1);
    TypeInto(modes.name(), QString::fromLatin1(c.typed));
    ClickOn(ButtonIn(system(), QStringLiteral("store")));
    ASSERT_TRUE(RunEventsUntil([this] { return settled(); }, 10s));
    EXPECT_EQ(unit->memory().modes[static_cast<std::size_t>(c.mode - 1)].name, c.stored != nullptr ? MakeModeName(c.stored) : before);
  }
}

}  // namespace
