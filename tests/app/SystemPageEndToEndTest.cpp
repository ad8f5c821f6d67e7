// The system page in the running editor against the simulated unit: passwords, limits, modes,
// preset files and the speaker test reach the unit and come back.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>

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
#include "tests/app/EditorOnSimUnit.h"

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
  void Press(int id, int notifyValue = 0) { SendMessage(&System(), id, 0, notifyValue); }
  bool Settled() { return g_linkRequests.load() == 0 && NoWritePending(); }
  std::uint16_t UnitValue(int id) { return unit->Memory().current[static_cast<std::size_t>(id)]; }

  std::filesystem::path previousFolder;
};

TEST_F(SystemPageEndToEnd, APresetSavedAndSentBackLeavesTheUnitAsItWas) {
  const UnitMemory before = unit->Memory();
  System().PresetFiles().FileName().setText(QStringLiteral("room"));
  Press(1070);
  ASSERT_TRUE(RunEventsUntil([this] { return System().PresetFiles().Files().count() == 1; }, 20s)) << "the list shows the saved file";
  EXPECT_TRUE(std::filesystem::is_regular_file("room.vor"));

  SetParam(param::SEND_SUB, 33);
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
  SendMessage(&System(), maximum.Id(), CWin_System::MUSIC_MAX, 40);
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
  Press(4024 + SW, SW);
  EXPECT_TRUE(test.IsRunning());
  ASSERT_TRUE(RunEventsUntil([&] { return test.Button(SW).GetState() == CPNG_Button::STATE_ON; }, 5s)) << "the sounding loudspeaker lights";
  ASSERT_TRUE(RunEventsUntil([&] { return !test.IsRunning(); }, 10s)) << "the run ends after the unit's test";
  EXPECT_EQ(test.Button(SW).GetState(), CPNG_Button::STATE_OFF);
  EXPECT_EQ(test.Button(SpeakerTestGroup::START).Text().toStdString(), "Start");
}

}  // namespace
