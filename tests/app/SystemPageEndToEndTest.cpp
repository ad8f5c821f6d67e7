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
#include "controls/CEA_Vor2.h"
#include "controls/CPNG_Button.h"
#include "link/LinkState.h"
#include "link/ParamTable.h"
#include "link/protocol/UnitParams.h"
#include "pages/system/CWin_System.h"
#include "pages/system/ModeGroup.h"
#include "pages/system/PasswordGroups.h"
#include "pages/system/PresetFileGroup.h"
#include "pages/system/SpeakerTestGroup.h"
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
    std::filesystem::current_path(files.Path());
    SimFaults faults;
    faults.speakerDwell = 150ms;
    unit->SetFaults(faults);
    StartOn(SYSTEM_PAGE);
  }
  void TearDown() override {
    EditorOnSimUnit::TearDown();
    std::filesystem::current_path(previousFolder);
    SetMessageBoxesHeadless(false);
  }

  CWin_System& System() { return static_cast<CWin_System&>(window.Page(SYSTEM_PAGE)); }
  void Press(int id) { emit ButtonIn(System(), id).clicked(); }
  bool Settled() { return link.State().status.requests.load() == 0 && NoWritePending(link); }
  std::uint16_t UnitValue(int id) { return unit->Memory().current[static_cast<std::size_t>(id)]; }

  // What the unit answers to a read of the id, on a connection of its own.
  std::optional<int> UnitReads(int id) {
    PcSide pc{SimHidPort(unit).Open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).connection};
    for (const Frame& frame : pc.Exchange(DSP_CMD_READ, Words({id}), 1000)) {
      if (frame.code == DSP_CMD_READ && frame.payload.size() == 4) return frame.payload[2] << 8 | frame.payload[3];
    }
    return std::nullopt;
  }

  std::filesystem::path previousFolder;
};

TEST_F(SystemPageEndToEnd, APresetSavedAndSentBackLeavesTheUnitAsItWas) {
  const UnitMemory before = unit->Memory();
  System().PresetFiles().FileName().setText(QStringLiteral("room"));
  Press(1070);
  ASSERT_TRUE(RunEventsUntil([this] { return System().PresetFiles().Files().count() == 1; }, 20s)) << "the list shows the saved file";
  EXPECT_TRUE(std::filesystem::is_regular_file("room.vor"));

  link.SetParam(param::SEND_SUB, 33);
  ASSERT_TRUE(RunEventsUntil([this] { return Settled() && UnitValue(param::SEND_SUB) == 33; }, 10s));
  Press(1072);
  EXPECT_TRUE(RunEventsUntil([&] { return unit->Memory().current == before.current; }, 30s)) << "the file brought the unit back";
}

TEST_F(SystemPageEndToEnd, KeyboardPasswordProvenAndChangedOnTheUnit) {
  KeyboardPasswordGroup& keyboard = System().KeyboardPassword();
  keyboard.Password().setText(QStringLiteral("1234"));
  Press(1005);
  ASSERT_TRUE(keyboard.NewPassword().isEnabled()) << "the factory password is 1234";
  keyboard.NewPassword().setText(QStringLiteral("2580"));
  Press(1006);
  ASSERT_TRUE(RunEventsUntil([this] { return Settled(); }, 10s));
  EXPECT_EQ(UnitValue(param::KEYBOARD_PASSWORD), 0x2580);
}

TEST_F(SystemPageEndToEnd, ALoweredMaximumReachesTheUnitAndHoldsTheMasterControl) {
  CEA_Vor2& maximum = System().Knob(CWin_System::MUSIC_MAX);
  maximum.SetValue(40);
  emit maximum.moved(maximum.GetValue());
  ASSERT_TRUE(RunEventsUntil([this] { return Settled() && window.Knob(MASTER_MUSIC).GetTotal() == 40; }, 10s));
  EXPECT_EQ(UnitValue(param::MUSIC_MAX_LEVEL), 40);
  EXPECT_EQ(UnitValue(param::MUSIC_START_LEVEL), 40) << "the start followed its maximum";
  EXPECT_EQ(UnitValue(param::MUSIC_LEVEL_A), 540);
}

TEST_F(SystemPageEndToEnd, ModesAreStoredAndRecalledFromThePage) {
  ModeGroup& modes = System().Modes();
  modes.Modes().setCurrentIndex(2);
  modes.Name().setText(QStringLiteral("Late Night"));
  Press(1069);
  ASSERT_TRUE(RunEventsUntil([this] { return Settled(); }, 10s));
  EXPECT_EQ(unit->Memory().modes[2].name, MakeModeName("Late Night"));

  const int loads = window.SettingsLoads();
  modes.Modes().setCurrentIndex(4);
  Press(1068);
  ASSERT_TRUE(RunEventsUntil([&] { return window.SettingsLoads() > loads && Settled(); }, 30s));
  EXPECT_EQ(UnitValue(PARAM_CURRENT_MODE), 5);
  EXPECT_TRUE(RunEventsUntil([&] { return modes.ChosenMode() == 5 && !modes.Name().text().isEmpty(); }, 10s)) << "the page shows the recalled mode and its name";
}

TEST_F(SystemPageEndToEnd, SpeakerTestFollowsTheUnitToItsEnd) {
  SpeakerTestGroup& test = System().SpeakerTest();
  constexpr int SW = 3;
  Press(4024 + SW);
  EXPECT_TRUE(test.IsRunning());
  ASSERT_TRUE(RunEventsUntil([&] { return test.Button(SW).GetState() == CPNG_Button::STATE_ON; }, 5s)) << "the sounding loudspeaker lights";
  ASSERT_TRUE(RunEventsUntil([&] { return !test.IsRunning(); }, 10s)) << "the run ends after the unit's test";
  EXPECT_EQ(test.Button(SW).GetState(), CPNG_Button::STATE_OFF);
  EXPECT_EQ(test.Button(SpeakerTestGroup::START).Text().toStdString(), "Start");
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
    if (link.State().status.running.load() == 0) {
      const int loads = window.SettingsLoads();
      ClickOn(window.LinkStateButton());
      ASSERT_TRUE(RunEventsUntil([&] { return window.SettingsLoads() > loads && Settled(); }, 20s)) << "connected again";
    }
    SimFaults longTest;
    longTest.speakerDwell = 3600s;  // only the stop can end it
    unit->SetFaults(longTest);
    SpeakerTestGroup& test = System().SpeakerTest();
    ClickOn(test.Button(c.button));
    ASSERT_TRUE(RunEventsUntil([this] { return (link.Device(param::SPEAKER_TEST).Value() & 0x01) != 0; }, 5s)) << "the unit reports the test running";
    ASSERT_TRUE(test.IsRunning());
    unit->SetSilent(c.unitSilent);

    if (c.action == Action::CloseButton) {
      SetMessageBoxesHeadless(false);
      QTimer answer;  // OK to "Whether to exit the program!" once it shows
      answer.callOnTimeout([&answer] {
        if (auto* box = dynamic_cast<CMessageBox*>(QApplication::activeModalWidget())) {
          answer.stop();
          box->Button1()->click();
        }
      });
      answer.start(10);
      ClickOn(ButtonIn(window, 2026));
      EXPECT_TRUE(RunEventsUntil([this] { return !window.isVisible(); }, 5s)) << "the window closed";
      SetMessageBoxesHeadless(true);
    } else {
      ClickOn(window.LinkStateButton());
    }
    EXPECT_EQ(link.State().status.running.load(), 0) << "the link stopped";
    EXPECT_FALSE(test.IsRunning());
    unit->SetSilent(false);
    const std::optional<int> register1316 = UnitReads(param::SPEAKER_TEST);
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
  SystemPasswordGroup& system = System().SystemPassword();
  TypeInto(system.Password(), QStringLiteral("123456"));
  ClickOn(ButtonIn(System(), 1151));
  ASSERT_TRUE(system.Admin().isEnabled()) << "the factory system password is 123456";
  ClickOn(system.Admin());
  ASSERT_TRUE(system.Admin().isChecked());
  ASSERT_TRUE(RunEventsUntil([this] { return Settled() && UnitValue(param::USER_LEVEL) == 1; }, 10s));

  const int loads = window.SettingsLoads();
  System().Modes().Modes().setCurrentIndex(3);
  ClickOn(ButtonIn(System(), 1068));
  ASSERT_TRUE(RunEventsUntil([&] { return window.SettingsLoads() > loads && Settled(); }, 30s));
  EXPECT_EQ(UnitValue(param::USER_LEVEL), 0) << "the recalled mode holds the user level";
  EXPECT_TRUE(RunEventsUntil([&] { return system.User().isChecked(); }, 5s)) << "the page shows what the unit holds";
  EXPECT_FALSE(System().IsAdministrator());
  RunEventsUntil([] { return false; }, 300ms);
  EXPECT_EQ(UnitValue(param::USER_LEVEL), 0) << "the read-back was not written back";
}

// A name holding ".vor" inside gets the extension: saved under that name, listed, chosen from the
// list with the mouse and sent back to the unit.
TEST_F(SystemPageEndToEnd, APresetNamedWithVorInsideIsSavedListedAndSent) {
  PresetFileGroup& files = System().PresetFiles();
  TypeInto(files.FileName(), QStringLiteral("my.vorlage"));
  ClickOn(ButtonIn(System(), 1070));
  ASSERT_TRUE(RunEventsUntil([&] { return Settled() && files.Files().count() == 1; }, 20s)) << "the saved file is listed";
  EXPECT_TRUE(std::filesystem::is_regular_file("my.vorlage.vor"));
  EXPECT_FALSE(std::filesystem::exists("my.vorlage"));
  QListWidgetItem* listed = files.Files().item(0);
  ASSERT_EQ(listed->text(), QStringLiteral("my.vorlage.vor"));

  const UnitMemory saved = unit->Memory();
  link.SetParam(param::SEND_SUB, 33);
  ASSERT_TRUE(RunEventsUntil([this] { return Settled() && UnitValue(param::SEND_SUB) == 33; }, 10s));
  TypeInto(files.FileName(), QStringLiteral("something else"));
  ClickOn(*files.Files().viewport(), files.Files().visualItemRect(listed).center());
  EXPECT_EQ(files.FileName().text(), QStringLiteral("my.vorlage.vor"));
  ClickOn(ButtonIn(System(), 1072));
  EXPECT_TRUE(RunEventsUntil([&] { return unit->Memory().current == saved.current; }, 30s)) << "the file brought the unit back";
}

// The name box takes the 20 characters the unit keeps; a name typed longer is stored as the box
// shows it, and an empty one is not stored.
TEST_F(SystemPageEndToEnd, ModeNamesReachTheUnitAsTheBoxShowsThem) {
  ModeGroup& modes = System().Modes();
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
    const ModeName before = unit->Memory().modes[static_cast<std::size_t>(c.mode - 1)].name;
    modes.Modes().setCurrentIndex(c.mode - 1);
    TypeInto(modes.Name(), QString::fromLatin1(c.typed));
    ClickOn(ButtonIn(System(), 1069));
    ASSERT_TRUE(RunEventsUntil([this] { return Settled(); }, 10s));
    EXPECT_EQ(unit->Memory().modes[static_cast<std::size_t>(c.mode - 1)].name, c.stored != nullptr ? MakeModeName(c.stored) : before);
  }
}

}  // namespace
