// The system page on a 1024 x 720 stand-in of the main window, with recorded messages and answers:
// passwords and the user level, modes, preset files in a folder of its own, volume limits, the
// language and the speaker test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <fstream>
#include <unistd.h>

#include "texts/UiText.h"
#include "controls/CEA_Vor2.h"
#include "controls/CPNG_Button.h"
#include "link/UnitLink.h"
#include "link/JobInputs.h"
#include "link/LinkState.h"
#include "link/ModeName.h"
#include "link/ParamTable.h"
#include "link/PresetFile.h"
#include "link/ReceiveParser.h"
#include "link/protocol/ParamNames.h"
#include "link/protocol/UnitParams.h"
#include "pages/system/CWin_System.h"
#include "pages/system/ModeGroup.h"
#include "pages/system/PasswordGroups.h"
#include "pages/system/Passwords.h"
#include "pages/system/PresetFileGroup.h"
#include "pages/framework/ReadBackMap.h"
#include "pages/system/SpeakerTestGroup.h"
#include "platform/MemDc.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/pages/RecordedWrite.h"
#include "tests/support/UserInput.h"

namespace {

using RecordingSystemPage = RecordingWrites<CWin_System>;

// The page in a folder of its own, a unit connected, every message and question recorded.
class SystemPage : public testing::Test {
 protected:
  SystemPage() {
    LanguageIndex = LANG_ENGLISH;
    link.State().status.up = 1;
    previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    dialogs = {[this](const QString& text) { told.push_back(text.toStdString()); },
               [this](const QString& text) {
                 asked.push_back(text.toStdString());
                 return answer;
               }};
    root.resize(1024, 720);
    background.CreateBlank(0, 0, 1024, 720);
    page = std::make_unique<RecordingSystemPage>(&root, link, dialogs);
    page->setGeometry(0, 136, 1024, 584);
    page->SetBackground(&background);
    root.show();
    QApplication::processEvents();
  }
  ~SystemPage() override {
    page.reset();
    std::filesystem::current_path(previousFolder);
  }

  // A button of the page reporting a click.
  void Press(int id) { emit ButtonIn(*page, id).clicked(); }
  // The unit reports a value and it is routed as the main window routes it.
  void Report(int id, std::int32_t value) {
    link.Device(static_cast<std::size_t>(id)).StoreValue(value);
    CPage* const pages[] = {page.get()};
    ReadBackMap(pages).Show(id, value);
  }
  void MoveKnob(int index, double value) {
    CEA_Vor2& knob = page->Knob(index);
    knob.SetValue(value);
    emit knob.moved(knob.GetValue());
  }
  bool Dirty(int id) { return link.Edited(static_cast<std::size_t>(id)).IsFlagSet(); }
  std::int32_t Edited(int id) { return link.Edited(static_cast<std::size_t>(id)).Value(); }
  std::int32_t Confirmed(int id) { return link.Device(static_cast<std::size_t>(id)).Value(); }
  std::vector<std::string> TakeTold() { return std::exchange(told, {}); }

  void ClickButton(int id) { ClickOn(ButtonIn(*page, id)); }

  TempFolder folder;
  std::filesystem::path previousFolder;
  std::vector<std::string> told;
  std::vector<std::string> asked;
  bool answer = true;
  SystemDialogs dialogs;
  QWidget root;
  CMemDcClass background;
  UnitLink link;
  std::unique_ptr<RecordingSystemPage> page;
};

constexpr int KEY_OK = 1005;
constexpr int KEY_CHANGE = 1006;
constexpr int SYSTEM_OK = 1151;
constexpr int CHANGE_OK = 1066;
constexpr int RECALL = 1068;
constexpr int STORE = 1069;
constexpr int SAVE_FILE = 1070;
constexpr int DELETE_FILE = 1071;
constexpr int SEND_FILE = 1072;
constexpr int SPEAKER_FIRST = 4024;

TEST(PasswordDigits, EachCharacterIsOneDigitAndOnlyNineCount) {
  const struct {
    const char* typed;
    std::uint32_t number;
  } cases[] = {{"1234", 0x1234}, {"123456", 0x123456}, {"0000", 0}, {"", 0}, {"1234567890", 0x23456789}};
  for (const auto& c : cases) EXPECT_EQ(PasswordNumber(QString::fromLatin1(c.typed)), c.number) << c.typed;
  EXPECT_EQ(SystemPassword(0x12, 0x3456), 0x123456u);
}

TEST(UserRights, UsersStoreOnlyUserModesFromAUserMode) {
  EXPECT_TRUE(MayStoreMode(false, 5, 3));
  EXPECT_FALSE(MayStoreMode(false, 12, 3));
  EXPECT_FALSE(MayStoreMode(false, 5, 10));
  EXPECT_TRUE(MayStoreMode(true, 12, 10));
  EXPECT_TRUE(MaySavePreset(false, 8));
  EXPECT_FALSE(MaySavePreset(false, 9));
  EXPECT_TRUE(MaySavePreset(true, 16));
}

TEST_F(SystemPage, KeyboardPasswordIsProvenThenChanged) {
  KeyboardPasswordGroup& keyboard = page->KeyboardPassword();
  link.Device(param::KEYBOARD_PASSWORD).StoreValue(0x1234);
  EXPECT_EQ(keyboard.Password().echoMode(), QLineEdit::Password);
  EXPECT_FALSE(keyboard.NewPassword().isEnabled());

  const struct {
    const char* typed;
    const char* message;
  } refused[] = {{"1235", "Wrong password!"}, {"123", "Password only for four figures!"}, {"12345", "Password only for four figures!"}};
  for (const auto& c : refused) {
    keyboard.Password().setText(QString::fromLatin1(c.typed));
    Press(KEY_OK);
    EXPECT_EQ(TakeTold(), std::vector<std::string>{c.message}) << c.typed;
    EXPECT_FALSE(keyboard.NewPassword().isEnabled());
  }
  keyboard.Password().setText(QStringLiteral("1234"));
  Press(KEY_OK);
  EXPECT_TRUE(TakeTold().empty());
  EXPECT_TRUE(keyboard.NewPassword().isEnabled());
  EXPECT_EQ(keyboard.Password().text(), QStringLiteral("1234")) << "the box keeps its text";

  keyboard.NewPassword().setText(QStringLiteral("43"));
  Press(KEY_CHANGE);
  EXPECT_EQ(TakeTold(), std::vector<std::string>{"New_T(Password only for four figures!"});
  link.State().status.up = 0;
  keyboard.NewPassword().setText(QStringLiteral("4321"));
  Press(KEY_CHANGE);
  EXPECT_EQ(TakeTold(), std::vector<std::string>{"No Device!"});
  EXPECT_FALSE(Dirty(param::KEYBOARD_PASSWORD)) << "nothing is changed without a unit";
  link.State().status.up = 1;
  Press(KEY_CHANGE);
  EXPECT_EQ(TakeTold(), std::vector<std::string>{"Password is changed!"});
  EXPECT_EQ(Edited(param::KEYBOARD_PASSWORD), 0x4321);
  EXPECT_EQ(Confirmed(param::KEYBOARD_PASSWORD), 0x4321);
  EXPECT_TRUE(Dirty(param::KEYBOARD_PASSWORD));
}

TEST_F(SystemPage, PasswordChecksNeedAUnit) {
  link.State().status.up = 0;
  page->KeyboardPassword().Password().setText(QStringLiteral("1234"));
  Press(KEY_OK);
  page->SystemPassword().Password().setText(QStringLiteral("123456"));
  Press(SYSTEM_OK);
  EXPECT_EQ(TakeTold(), (std::vector<std::string>{"No Device!", "No Device!"}));
  EXPECT_FALSE(page->KeyboardPassword().NewPassword().isEnabled());
  EXPECT_FALSE(page->SystemPassword().Admin().isEnabled());
}

TEST_F(SystemPage, SystemPasswordUnlocksTheUserLevelAndItsChange) {
  link.Device(PARAM_SYSTEM_PASSWORD_A).StoreValue(0x12);
  link.Device(PARAM_SYSTEM_PASSWORD_B).StoreValue(0x3456);
  SystemPasswordGroup& system = page->SystemPassword();
  PasswordChangeGroup& change = page->PasswordChange();
  EXPECT_TRUE(system.User().isChecked());
  EXPECT_FALSE(change.OldPassword().isEnabled());

  for (const char* typed : {"123457", "12345"}) {
    system.Password().setText(QString::fromLatin1(typed));
    Press(SYSTEM_OK);
    EXPECT_TRUE(system.Password().text().isEmpty()) << "emptied in every case";
  }
  EXPECT_EQ(TakeTold(), (std::vector<std::string>{"Wrong password!", "Password only for six figures!"}));
  EXPECT_FALSE(system.Admin().isEnabled());

  system.Password().setText(QStringLiteral("123456"));
  Press(SYSTEM_OK);
  EXPECT_TRUE(TakeTold().empty());
  EXPECT_TRUE(system.Password().text().isEmpty());
  ASSERT_TRUE(system.Admin().isEnabled());
  ASSERT_TRUE(change.OldPassword().isEnabled());
  system.Admin().click();
  EXPECT_TRUE(page->IsAdministrator());
  EXPECT_EQ(page->ControlValue(110, 0), 1);
  EXPECT_EQ(Confirmed(param::USER_LEVEL), 1);
  EXPECT_TRUE(Dirty(param::USER_LEVEL));

  const struct {
    const char* old;
    const char* fresh;
    const char* confirmation;
    const char* message;
  } refused[] = {{"12345", "654321", "654321", "Password only for six figures!"},
                 {"123455", "654321", "654321", "Wrong password!"},
                 {"123456", "6543", "6543", "New_T(Password only for six figures!"},
                 {"123456", "654321", "654322", "The new passwords don't match!"}};
  for (const auto& c : refused) {
    change.OldPassword().setText(QString::fromLatin1(c.old));
    change.NewPassword().setText(QString::fromLatin1(c.fresh));
    change.Confirmation().setText(QString::fromLatin1(c.confirmation));
    Press(CHANGE_OK);
    EXPECT_EQ(TakeTold(), std::vector<std::string>{c.message}) << c.message;
  }
  EXPECT_FALSE(Dirty(PARAM_SYSTEM_PASSWORD_A) || Dirty(PARAM_SYSTEM_PASSWORD_B));

  change.OldPassword().setText(QStringLiteral("123456"));
  change.NewPassword().setText(QStringLiteral("654321"));
  change.Confirmation().setText(QStringLiteral("654321"));
  link.State().status.up = 0;
  Press(CHANGE_OK);
  EXPECT_EQ(TakeTold(), std::vector<std::string>{"No Device!"});
  EXPECT_FALSE(Dirty(PARAM_SYSTEM_PASSWORD_A) || Dirty(PARAM_SYSTEM_PASSWORD_B)) << "not reported as changed without a unit";
  link.State().status.up = 1;
  Press(CHANGE_OK);
  EXPECT_EQ(TakeTold(), std::vector<std::string>{"Password is changed!"});
  for (const auto& [id, value] : {std::pair{PARAM_SYSTEM_PASSWORD_A, 0x65}, std::pair{PARAM_SYSTEM_PASSWORD_B, 0x4321}}) {
    EXPECT_EQ(Edited(id), value);
    EXPECT_EQ(Confirmed(id), value);
    EXPECT_TRUE(Dirty(id));
  }
}

TEST_F(SystemPage, KeyboardLockFollowsTheUnitAndTheUsersChoice) {
  Report(param::KEYBOARD_LOCK, 1);
  EXPECT_TRUE(page->KeyboardPassword().LockOn().isChecked());
  Report(param::KEYBOARD_LOCK, 0x10);
  EXPECT_TRUE(page->KeyboardPassword().LockOff().isChecked()) << "only the low four bits count";
  EXPECT_FALSE(Dirty(param::KEYBOARD_LOCK)) << "a read-back never writes back";
  EXPECT_TRUE(page->SystemPassword().User().isChecked()) << "the lock and the user level are separate choices";
  page->KeyboardPassword().LockOn().click();
  EXPECT_EQ(Edited(param::KEYBOARD_LOCK), 1);
  EXPECT_TRUE(Dirty(param::KEYBOARD_LOCK));
}

TEST_F(SystemPage, CurrentModeIsShownWithItsName) {
  Report(PARAM_CURRENT_MODE, 12);
  EXPECT_EQ(page->Modes().Modes().currentText(), QStringLiteral("12-SYSTEM"));
  EXPECT_EQ(Edited(PARAM_MODE_COMMAND), 0x50C);
  EXPECT_TRUE(Dirty(PARAM_MODE_COMMAND)) << "the name is asked for";

  const std::u16string reply = u"Movie Night  \t";
  for (std::size_t i = 0; i < link.State().modeName.size(); ++i) link.State().modeName[i] = i < reply.size() ? reply[i] : u'\0';
  Report(PARAM_MODE_COMMAND, 0x50C);
  EXPECT_EQ(page->Modes().Name().text(), QStringLiteral("Movie Night"));

  Report(PARAM_CURRENT_MODE, 0);
  EXPECT_EQ(page->Modes().ChosenMode(), 0) << "mode 0 chooses nothing";
}

TEST_F(SystemPage, RecallQueuesTheChosenModeWithTheJob) {
  page->Modes().Modes().setCurrentIndex(4);
  Press(RECALL);
  EXPECT_EQ(link.State().status.requests.load(), LINK_REQ_RECALL_MODE);
  page->Modes().Modes().setCurrentIndex(0);
  EXPECT_EQ(TakeModeRecall(link.State()), 5) << "choosing another mode after the click changes nothing";
  EXPECT_EQ(TakeModeRecall(link.State()), std::nullopt);
}

TEST_F(SystemPage, StoreFollowsTheRightsAndTheNameRules) {
  link.Device(PARAM_CURRENT_MODE).StoreValue(2);
  ModeGroup& modes = page->Modes();
  modes.Modes().setCurrentIndex(2);
  modes.Name().setText(QStringLiteral("Late Night1"));
  Press(STORE);
  EXPECT_TRUE(TakeTold().empty());
  EXPECT_EQ(link.State().status.requests.load(), LINK_REQ_STORE_MODE);
  const auto store = PreparedModeStore(link.State());
  EXPECT_EQ(store[0], 3);
  EXPECT_EQ(std::string(store.begin() + 1, store.end()), "Late Night1         ");

  link.State().status.requests = 0;
  modes.Modes().setCurrentIndex(11);
  Press(STORE);
  modes.Modes().setCurrentIndex(2);
  modes.Name().setText(QStringLiteral("卡拉OK"));
  Press(STORE);
  EXPECT_EQ(TakeTold(), (std::vector<std::string>{"Users do not have permission to operate!", "Type in the name does not support."}));
  EXPECT_EQ(link.State().status.requests.load(), 0u) << "nothing queued";
}

TEST_F(SystemPage, TheNameBoxTakesTheTwentyCharactersTheUnitKeepsAndAnEmptyNameIsRefused) {
  link.Device(PARAM_CURRENT_MODE).StoreValue(1);
  ModeGroup& modes = page->Modes();
  modes.Modes().setCurrentIndex(2);
  const struct {
    const char* typed;
    const char* shown;
    const char* stored;  // the store's name bytes; nullptr: refused
    const char* message;
  } cases[] = {
      {"Late Night1", "Late Night1", "Late Night1         ", nullptr},
      {"Exactly twenty chars", "Exactly twenty chars", "Exactly twenty chars", nullptr},
      {"Twenty-one characters", "Twenty-one character", "Twenty-one character", nullptr},
      {"A name of thirty characters ..", "A name of thirty cha", "A name of thirty cha", nullptr},
      {"", "", nullptr, "Please enter the mode name!"},
      {"   ", "   ", nullptr, "Please enter the mode name!"},
      {"卡拉OK", "卡拉OK", nullptr, "Type in the name does not support."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ForgetQueuedJobs(link);
    TypeInto(modes.Name(), QString::fromUtf8(c.typed));
    EXPECT_EQ(modes.Name().text(), QString::fromUtf8(c.shown));
    ClickButton(STORE);
    if (c.stored == nullptr) {
      EXPECT_EQ(TakeTold(), std::vector<std::string>{c.message});
      EXPECT_EQ(link.State().status.requests.load(), 0u) << "nothing queued";
      continue;
    }
    EXPECT_TRUE(TakeTold().empty());
    EXPECT_EQ(link.State().status.requests.load(), LINK_REQ_STORE_MODE);
    const auto store = PreparedModeStore(link.State());
    EXPECT_EQ(std::string(store.begin() + 1, store.end()), c.stored);
  }
}

TEST_F(SystemPage, TheEmptyNameMessageIsInTheCurrentLanguage) {
  const struct {
    std::uint8_t language;
    const char* message;
  } cases[] = {{LANG_SIMPLIFIED, "请输入模式名称!"}, {LANG_TRADITIONAL, "請輸入模式名稱!"}, {LANG_ENGLISH, "Please enter the mode name!"}};
  page->Modes().Name().clear();
  for (const auto& c : cases) {
    LanguageIndex = c.language;
    ClickButton(STORE);
    EXPECT_EQ(TakeTold(), std::vector<std::string>{c.message});
  }
}

TEST_F(SystemPage, UserLevelFollowsWhatTheUnitReports) {
  link.Device(PARAM_SYSTEM_PASSWORD_A).StoreValue(0x12);
  link.Device(PARAM_SYSTEM_PASSWORD_B).StoreValue(0x3456);
  SystemPasswordGroup& system = page->SystemPassword();
  TypeInto(system.Password(), QStringLiteral("123456"));
  ClickButton(SYSTEM_OK);
  ClickOn(system.Admin());
  ASSERT_TRUE(system.Admin().isChecked()) << "raised with the mouse";
  EXPECT_EQ(Edited(param::USER_LEVEL), 1);
  ClearParamFlags(link.State(), param::USER_LEVEL, param::USER_LEVEL);

  const struct {
    const char* name;
    std::int32_t reported;
    bool admin;
  } cases[] = {{"a recall put the unit back at user level", 0, false},
               {"the unit raised to administrator", 1, true},
               {"reported again", 1, true},
               {"no level the unit knows: the lesser rights", 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Report(param::USER_LEVEL, c.reported);
    EXPECT_EQ(system.Admin().isChecked(), c.admin);
    EXPECT_EQ(system.User().isChecked(), !c.admin);
    EXPECT_EQ(page->IsAdministrator(), c.admin);
    EXPECT_EQ(page->ControlValue(110, 0), c.admin ? 1 : 0);
    EXPECT_FALSE(Dirty(param::USER_LEVEL)) << "a read-back never writes back";
  }
}

TEST_F(SystemPage, VolumeLimitsKeepEachStartAtMostItsMaximum) {
  EXPECT_EQ(page->Knob(CWin_System::MUSIC_MAX).GetValue(), 100) << "the maxima start full";
  MoveKnob(CWin_System::MUSIC_START, 60);
  MoveKnob(CWin_System::MUSIC_MAX, 40);
  EXPECT_EQ(page->writes, (std::vector<Write>{{1301, 60}, {1301, 40}, {1300, 40}}));
  EXPECT_EQ(page->Knob(CWin_System::MUSIC_START).GetValue(), 40);
  EXPECT_EQ(page->LevelLimit(MASTER_MUSIC), 40);

  page->writes.clear();
  MoveKnob(CWin_System::MUSIC_MAX, 70);
  MoveKnob(CWin_System::MUSIC_START, 80);
  EXPECT_EQ(page->writes, (std::vector<Write>{{1300, 70}, {1301, 70}}));
  EXPECT_EQ(page->Knob(CWin_System::MUSIC_START).GetValue(), 70);

  Report(param::MIC_MAX_LEVEL, 530);
  EXPECT_EQ(page->Knob(CWin_System::MIC_MAX).GetValue(), 30);
  EXPECT_EQ(page->Knob(CWin_System::MIC_MAX).Text().toStdString(), "Mic Max:                                 30%");
  EXPECT_EQ(page->LevelLimit(MASTER_MIC), 30);
}

TEST_F(SystemPage, ChoosingALanguageWritesTheLanguageFile) {
  LanguageIndex = LANG_SIMPLIFIED;
  page->LanguageList().setCurrentIndex(LANG_ENGLISH);
  emit page->LanguageList().activated(LANG_ENGLISH);
  EXPECT_EQ(LanguageIndex.load(), LANG_ENGLISH);
  std::ifstream file("Language.Lag", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, std::string("\x02\x00", 2));
}

TEST_F(SystemPage, SavingAPresetAsksBeforeOverwritingAnyExistingFile) {
  PresetFileGroup& files = page->PresetFiles();
  files.FileName().setText(QStringLiteral("room"));
  Press(SAVE_FILE);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(TakePresetSave(link.State()), "room.vor");
  EXPECT_EQ(link.State().status.requests.load(), LINK_REQ_SAVE_FILE);

  std::ofstream("room.vor") << "x";
  link.State().status.requests = 0;
  answer = false;
  files.FileName().setText(QStringLiteral("./room"));
  Press(SAVE_FILE);
  EXPECT_EQ(asked, std::vector<std::string>{"./room.vorFile already exists!\n Whether or not covered!"}) << "another name for an existing file";
  EXPECT_EQ(link.State().status.requests.load(), 0u);

  files.FileName().setText(QStringLiteral("night.vor.bak"));
  Press(SAVE_FILE);
  EXPECT_EQ(TakePresetSave(link.State()), "night.vor.bak.vor") << "only a name ending in .vor is used as it is";

  link.State().status.requests = 0;
  link.Device(PARAM_CURRENT_MODE).StoreValue(10);
  Press(SAVE_FILE);
  link.Device(PARAM_CURRENT_MODE).StoreValue(1);
  link.State().status.up = 0;
  Press(SAVE_FILE);
  files.FileName().clear();
  link.State().status.up = 1;
  Press(SAVE_FILE);
  EXPECT_EQ(TakeTold(), (std::vector<std::string>{"Users do not have permission to operate!", "No Device!", "Please enter the file name!"}));
  EXPECT_EQ(link.State().status.requests.load(), 0u);
  EXPECT_EQ(TakePresetSave(link.State()), std::nullopt);
}

// Whatever the name holds, the file is saved, listed, sent and deleted under one name: the typed one
// with ".vor" added unless it ends in it.
TEST_F(SystemPage, APresetKeepsItsFileWhateverItsNameHolds) {
  PresetFileGroup& files = page->PresetFiles();
  const struct {
    const char* typed;
    const char* file;
  } cases[] = {
      {"my.vorlage", "my.vorlage.vor"}, {"night.vor.bak", "night.vor.bak.vor"}, {"room", "room.vor"},
      {"hall.vor", "hall.vor"},         {"Hall.VOR", "Hall.VOR"},               {"stage.Vor", "stage.Vor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ForgetQueuedJobs(link);
    TypeInto(files.FileName(), QString::fromUtf8(c.typed));
    ClickButton(SAVE_FILE);
    ASSERT_EQ(TakePresetSave(link.State()), c.file);
    std::ofstream(c.file) << "x";  // what the save job writes
    page->JobFinished(LINK_REQ_SAVE_FILE);
    const QList<QListWidgetItem*> listed = files.Files().findItems(QString::fromUtf8(c.file), Qt::MatchExactly);
    ASSERT_EQ(listed.size(), 1) << "listed";

    TypeInto(files.FileName(), QStringLiteral("another"));
    ClickOn(*files.Files().viewport(), files.Files().visualItemRect(listed[0]).center());
    EXPECT_EQ(files.FileName().text(), QString::fromUtf8(c.file)) << "chosen from the list";
    ClickButton(SEND_FILE);
    EXPECT_EQ(TakePresetLoad(link.State()), c.file);
    ClickButton(DELETE_FILE);
    EXPECT_FALSE(std::filesystem::exists(c.file)) << "deleted";
    EXPECT_TRUE(files.Files().findItems(QString::fromUtf8(c.file), Qt::MatchExactly).isEmpty());
  }
  EXPECT_TRUE(told.empty());
}

TEST_F(SystemPage, DeletingRemovesOnlyTheNamedRegularFile) {
  std::ofstream("old.vor") << "x";
  std::filesystem::create_directory("folder.vor");
  link.QueuePresetLoad("queued.vor");
  page->PresetFiles().Refill();
  EXPECT_EQ(page->PresetFiles().Files().count(), 1) << "folders are not listed";

  page->PresetFiles().FileName().setText(QStringLiteral("folder"));
  Press(DELETE_FILE);
  EXPECT_TRUE(std::filesystem::is_directory("folder.vor"));
  page->PresetFiles().FileName().setText(QStringLiteral("old"));
  Press(DELETE_FILE);
  EXPECT_FALSE(std::filesystem::exists("old.vor"));
  EXPECT_EQ(asked.back(), "Whether delete files!\nold.vor");
  EXPECT_EQ(TakePresetLoad(link.State()), "queued.vor") << "a queued job's file stays as it was";
  EXPECT_EQ(page->PresetFiles().Files().count(), 0);

  page->PresetFiles().FileName().clear();
  Press(DELETE_FILE);
  Press(SEND_FILE);
  EXPECT_EQ(TakeTold(), (std::vector<std::string>{"Delete failed.\n no files!", "No files."}));
  page->PresetFiles().FileName().setText(QStringLiteral("room"));
  Press(SEND_FILE);
  EXPECT_EQ(TakePresetLoad(link.State()), "room.vor");
  EXPECT_EQ(link.State().status.requests.load(), LINK_REQ_LOAD_FILE);
}

// A preset file of zero values with some records set to any 32-bit word.
void WritePreset(const std::string& name, std::initializer_list<std::pair<int, std::uint32_t>> records) {
  PresetValues values{};
  for (const auto& [id, word] : records) values[static_cast<std::size_t>(id)] = static_cast<std::int32_t>(word);
  const std::vector<std::uint8_t> bytes = EncodePreset(values);
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(SystemPage, SendingAFileRefusesWideRecordsAndAsksBeforeValuesOutsideTheirRanges) {
  WritePreset("wide.vor", {{12, 0x12345}, {900, 0x10000}});
  WritePreset("outside.vor", {{param::INPUT_SOURCE, 16}, {param::KEYBOARD_PASSWORD, 0xABCD}});
  const struct {
    const char* file;
    bool answer;
    std::size_t questions;
    std::uint32_t queued;
  } cases[] = {
      {"wide", true, 0, 0},
      {"outside", false, 1, 0},
      {"outside", true, 1, LINK_REQ_LOAD_FILE},
      {"missing", true, 0, LINK_REQ_LOAD_FILE},  // the load job tells "No files."
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.answer ? ", yes" : ", no"));
    ForgetQueuedJobs(link);
    asked.clear();
    answer = c.answer;
    page->PresetFiles().FileName().setText(QString::fromLatin1(c.file));
    Press(SEND_FILE);
    EXPECT_EQ(asked.size(), c.questions);
    EXPECT_EQ(link.State().status.requests.load(), c.queued);
    EXPECT_EQ(TakePresetLoad(link.State()), c.queued != 0 ? std::optional<std::string>(std::string(c.file) + ".vor") : std::nullopt);
    if (std::string(c.file) == "wide") {
      EXPECT_EQ(TakeTold(), std::vector<std::string>{"File format error!\nRecord " + ParamLabel(12) + " holds 74565, which does not fit 16 bits."});
    } else {
      EXPECT_TRUE(TakeTold().empty());
    }
  }
}

TEST_F(SystemPage, TheQuestionNamesHowManyValuesLieOutsideAndTheFirst) {
  PresetValues values{};
  for (int id = 0; id < PARAM_COUNT; ++id) values[static_cast<std::size_t>(id)] = 16;
  const std::vector<OutOfRangeValue> outside = PresetValuesOutOfRange(values);
  ASSERT_GE(outside.size(), 2u);
  const std::vector<std::uint8_t> bytes = EncodePreset(values);
  std::ofstream("sixteen.vor", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  answer = false;
  page->PresetFiles().FileName().setText(QStringLiteral("sixteen"));
  const struct {
    std::uint8_t language;
    std::string start;
  } cases[] = {
      {LANG_ENGLISH, std::to_string(outside.size()) + " values of the file lie outside their ranges, the first:\n" + ParamLabel(outside[0].id) + " = 16 (range " +
                         ParamRangeOf(outside[0].id).Text() + ")\nSend the file to the unit all the same?"},
      {LANG_SIMPLIFIED, "文件中有 " + std::to_string(outside.size()) + " 个值超出范围"},
      {LANG_TRADITIONAL, "文件中有 " + std::to_string(outside.size()) + " 個值超出範圍"},
  };
  for (const auto& c : cases) {
    LanguageIndex = c.language;
    asked.clear();
    Press(SEND_FILE);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].substr(0, c.start.size()), c.start);
  }
  EXPECT_EQ(link.State().status.requests.load(), 0u) << "nothing queued without a yes";
}

// The speaker test against values the unit reports, one poll at a time.
class SpeakerTest : public SystemPage {
 protected:
  SpeakerTestGroup& Test() { return page->SpeakerTest(); }
  void UnitReports(std::int32_t value) { link.Device(param::SPEAKER_TEST).StoreValue(value); }
  int State(int button) { return Test().Button(button).GetState(); }
};

constexpr int SW = 3;
constexpr int FL = 0;

TEST_F(SpeakerTest, ASingleLoudspeakerBlinksWhileItSoundsAndTheRunEndsASecondAfterTheUnitStops) {
  Press(SPEAKER_FIRST + SW);
  EXPECT_EQ(Edited(param::SPEAKER_TEST), 0x04);
  EXPECT_TRUE(Dirty(param::SPEAKER_TEST));
  EXPECT_TRUE(Test().IsRunning());
  EXPECT_EQ(Test().Button(SpeakerTestGroup::START).Text().toStdString(), "The_Testing!");

  UnitReports(0x0401);
  Test().Tick();
  EXPECT_EQ(State(SW), CPNG_Button::STATE_ON);
  Test().Tick();
  EXPECT_EQ(State(SW), CPNG_Button::STATE_OFF) << "it blinks from tick to tick";
  EXPECT_EQ(State(FL), CPNG_Button::STATE_OFF);

  UnitReports(0);
  for (int tick = 1; tick < SpeakerTestGroup::IDLE_TICKS_TO_END; ++tick) Test().Tick();
  EXPECT_TRUE(Test().IsRunning());
  EXPECT_EQ(State(SW), CPNG_Button::STATE_ON) << "heard, so it stays lit";
  Test().Tick();
  EXPECT_FALSE(Test().IsRunning());
  EXPECT_EQ(State(SW), CPNG_Button::STATE_OFF);
  EXPECT_EQ(Test().Button(SpeakerTestGroup::START).Text().toStdString(), "Start");
}

TEST_F(SpeakerTest, StartTestsAllAndStopsARunningTestAtOnce) {
  Press(SPEAKER_FIRST + SpeakerTestGroup::START);
  EXPECT_EQ(Edited(param::SPEAKER_TEST), 0xFF);
  UnitReports(0x80FF);
  Test().Tick();
  EXPECT_EQ(State(FL), CPNG_Button::STATE_ON);
  Press(SPEAKER_FIRST + SpeakerTestGroup::START);
  EXPECT_EQ(Edited(param::SPEAKER_TEST), 0);
  EXPECT_FALSE(Test().IsRunning());
  EXPECT_EQ(State(FL), CPNG_Button::STATE_OFF);
}

TEST_F(SpeakerTest, ASilentUnitEndsTheRunAfterTenTicks) {
  Press(SPEAKER_FIRST + FL);
  for (int tick = 0; tick < SpeakerTestGroup::IDLE_TICKS_TO_END; ++tick) Test().Tick();
  EXPECT_FALSE(Test().IsRunning());
  EXPECT_EQ(Test().Button(SpeakerTestGroup::START).Text().toStdString(), "Start");
}

}  // namespace
