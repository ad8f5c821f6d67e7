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

#include "controls/Fader.h"
#include "controls/ImageButton.h"
#include "link/JobInputs.h"
#include "link/LinkState.h"
#include "link/ModeName.h"
#include "link/PresetFile.h"
#include "link/ReceiveParser.h"
#include "link/UnitController.h"
#include "link/protocol/DspCodes.h"
#include "link/protocol/ParamNames.h"
#include "link/protocol/UnitParams.h"
#include "pages/framework/ReadBackMap.h"
#include "pages/system/ModeGroup.h"
#include "pages/system/PasswordGroups.h"
#include "pages/system/Passwords.h"
#include "pages/system/PresetFileGroup.h"
#include "pages/system/SpeakerTestGroup.h"
#include "pages/system/SystemPage.h"
#include "platform/SkinCanvas.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/pages/BindingCheck.h"
#include "tests/pages/RecordedWrite.h"
#include "tests/support/UserInput.h"
#include "texts/UiText.h"

namespace {

using RecordingSystemPage = RecordingWrites<SystemPage>;

// The page in a folder of its own, a unit connected, every message and question recorded.
class SystemPageTest : public testing::Test {
 protected:
  // Sets English so every expected message below is the English text, marks the unit connected
  // (status.up 1) so password checks and sends are allowed, and makes the temporary folder current
  // so that preset files and the language file are written, listed and deleted there.
  SystemPageTest() {
    Texts().setLanguage(LANG_ENGLISH);
    link.parts().status.up = 1;
    previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    // The first dialog records each message the page tells; the second records each question and
    // answers it with `answer`, which a test may set to false before pressing.
    dialogs = {[this](const QString& text) { told.push_back(text.toStdString()); },
               [this](const QString& text) {
                 asked.push_back(text.toStdString());
                 return answer;
               }};
    // Root and canvas are 1024 x 720, and the page fills them below a 136-pixel top strip (136 +
    // 584 = 720).
    root.resize(1024, 720);
    background.createBlank(0, 0, 1024, 720);
    page = std::make_unique<RecordingSystemPage>(&root, link, dialogs);
    page->setGeometry(0, 136, 1024, 584);
    page->setBackground(&background);
    // Showing the root and processing events lets the page lay itself out before any test looks at
    // its controls.
    root.show();
    QApplication::processEvents();
  }
  // The page goes while the temporary folder is still current; the folder itself, the first
  // member, is destroyed last of all.
  ~SystemPageTest() override {
    page.reset();
    std::filesystem::current_path(previousFolder);
  }

  // A button of the page reporting a click.
  void press(const QString& name) { emit ButtonIn(*page, name).clicked(); }
  // The unit reports a value and it is routed as the main window routes it.
  void report(int id, std::int32_t value) {
    // The code is stored as reported before routing, so confirmed() and any read the page makes
    // from the link see it; an id that no binding of this page shows only changes the link.
    link.setReportedCode(static_cast<std::size_t>(id), value);
    // A map over this one page finds the binding that shows the id, as a map over all pages would.
    Page* const pages[] = {page.get()};
    if (const ParamBinding* binding = ReadBackMap(pages).binding(id)) binding->show(value);
  }
  // Emits moved with the value the fader holds after setValue, so a value it clamps or rounds is
  // what the page receives.
  void moveKnob(int index, double value) {
    Fader& knob = page->knob(index);
    knob.setValue(value);
    emit knob.moved(knob.getValue());
  }
  // dirty, edited and confirmed read three separate views of one id in the link: a write still
  // pending, the last code set and the last code reported.
  bool dirty(int id) { return link.pendingWrite(static_cast<std::size_t>(id)).has_value(); }
  std::int32_t edited(int id) { return link.lastSetCode(id); }
  std::int32_t confirmed(int id) { return link.reportedCode(static_cast<std::size_t>(id)); }
  // Empties the list while returning it, so each check sees only the messages since the previous
  // take.
  std::vector<std::string> takeTold() { return std::exchange(told, {}); }

  // Unlike press, which emits clicked directly, this goes through ClickOn.
  void clickButton(const QString& name) { ClickOn(ButtonIn(*page, name)); }

  // Declared first, so it exists before the constructor body switches into it.
  TempFolder folder;
  std::filesystem::path previousFolder;
  std::vector<std::string> told;
  std::vector<std::string> asked;
  // The answer every question gets; true unless a test changes it.
  bool answer = true;
  SystemDialogs dialogs;
  QWidget root;
  SkinCanvas background;
  UnitController link;
  // Declared after root, dialogs and link, so those are built before the page and outlive it.
  std::unique_ptr<RecordingSystemPage> page;
};

// Object names of the page's buttons, looked up by press and clickButton.
const QString KEY_OK = QStringLiteral("keyOk");
const QString KEY_CHANGE = QStringLiteral("keyChange");
const QString SYSTEM_OK = QStringLiteral("systemOk");
const QString CHANGE_OK = QStringLiteral("changeOk");
const QString RECALL = QStringLiteral("recall");
const QString STORE = QStringLiteral("store");
const QString SAVE_FILE = QStringLiteral("save");
const QString DELETE_FILE = QStringLiteral("delete");
const QString SEND_FILE = QStringLiteral("send");
// The speaker test's buttons by index.
QString Speaker(int index) { return QStringLiteral("speaker%1").arg(index); }

// Each typed character becomes one hex digit: "1234" gives 0x1234 and an empty text gives 0. From
// "1234567890" the result 0x23456789 shows the tenth character dropped and the leading 1 of
// 0x123456789 pushed out of 32 bits.
TEST(PasswordDigits, EachCharacterIsOneDigitAndOnlyNineCount) {
  const struct {
    const char* typed;
    std::uint32_t number;
  } cases[] = {{"1234", 0x1234}, {"123456", 0x123456}, {"0000", 0}, {"", 0}, {"1234567890", 0x23456789}};
  for (const auto& c : cases) EXPECT_EQ(PasswordNumber(QString::fromLatin1(c.typed)), c.number) << c.typed;
  // The two reported parts are joined: 0x12 placed above the sixteen bits of 0x3456 gives
  // 0x123456.
  EXPECT_EQ(SystemPassword(0x12, 0x3456), 0x123456u);
}

// A user may store mode 5 from mode 3, but neither mode 12 nor anything from mode 10; an
// administrator may store mode 12 from mode 10. A user may save a preset in mode 8 but not in 9;
// an administrator may in 16.
TEST(UserRights, UsersStoreOnlyUserModesFromAUserMode) {
  EXPECT_TRUE(MayStoreMode(false, 5, 3));
  EXPECT_FALSE(MayStoreMode(false, 12, 3));
  EXPECT_FALSE(MayStoreMode(false, 5, 10));
  EXPECT_TRUE(MayStoreMode(true, 12, 10));
  EXPECT_TRUE(MaySavePreset(false, 8));
  EXPECT_FALSE(MaySavePreset(false, 9));
  EXPECT_TRUE(MaySavePreset(true, 16));
}

TEST_F(SystemPageTest, KeyboardPasswordIsProvenThenChanged) {
  KeyboardPasswordGroup& keyboard = page->keyboardPassword();
  // The unit's keyboard password is set as reported, so typed text is checked against 0x1234.
  link.setReportedCode(param::KEYBOARD_PASSWORD, 0x1234);
  EXPECT_EQ(keyboard.password().echoMode(), QLineEdit::Password);
  EXPECT_FALSE(keyboard.newPassword().isEnabled());

  // A wrong four-digit text and texts of three or five digits are refused with different messages;
  // each refusal tells exactly one and keeps the new-password box disabled.
  const struct {
    const char* typed;
    const char* message;
  } refused[] = {{"1235", "Wrong password!"}, {"123", "Password only for four figures!"}, {"12345", "Password only for four figures!"}};
  for (const auto& c : refused) {
    keyboard.password().setText(QString::fromLatin1(c.typed));
    press(KEY_OK);
    EXPECT_EQ(takeTold(), std::vector<std::string>{c.message}) << c.typed;
    EXPECT_FALSE(keyboard.newPassword().isEnabled());
  }
  // The right password tells nothing and enables the new-password box.
  keyboard.password().setText(QStringLiteral("1234"));
  press(KEY_OK);
  EXPECT_TRUE(takeTold().empty());
  EXPECT_TRUE(keyboard.newPassword().isEnabled());
  EXPECT_EQ(keyboard.password().text(), QStringLiteral("1234")) << "the box keeps its text";

  // A two-digit new password is refused with a message of its own, distinct from the one for
  // proving.
  keyboard.newPassword().setText(QStringLiteral("43"));
  press(KEY_CHANGE);
  EXPECT_EQ(takeTold(), std::vector<std::string>{"New_T(Password only for four figures!"});
  // With the unit down the change only tells "No Device!" and leaves nothing pending.
  link.parts().status.up = 0;
  keyboard.newPassword().setText(QStringLiteral("4321"));
  press(KEY_CHANGE);
  EXPECT_EQ(takeTold(), std::vector<std::string>{"No Device!"});
  EXPECT_FALSE(dirty(param::KEYBOARD_PASSWORD)) << "nothing is changed without a unit";
  link.parts().status.up = 1;
  // With the unit back, the same new password is set, recorded as reported and left pending for
  // the unit.
  press(KEY_CHANGE);
  EXPECT_EQ(takeTold(), std::vector<std::string>{"Password is changed!"});
  EXPECT_EQ(edited(param::KEYBOARD_PASSWORD), 0x4321);
  EXPECT_EQ(confirmed(param::KEYBOARD_PASSWORD), 0x4321);
  EXPECT_TRUE(dirty(param::KEYBOARD_PASSWORD));
}

// Neither check is made without a unit: each press tells "No Device!" and neither the new keyboard
// password nor the administrator choice is enabled.
TEST_F(SystemPageTest, PasswordChecksNeedAUnit) {
  link.parts().status.up = 0;
  page->keyboardPassword().password().setText(QStringLiteral("1234"));
  press(KEY_OK);
  page->systemPassword().password().setText(QStringLiteral("123456"));
  press(SYSTEM_OK);
  EXPECT_EQ(takeTold(), (std::vector<std::string>{"No Device!", "No Device!"}));
  EXPECT_FALSE(page->keyboardPassword().newPassword().isEnabled());
  EXPECT_FALSE(page->systemPassword().admin().isEnabled());
}

TEST_F(SystemPageTest, SystemPasswordUnlocksTheUserLevelAndItsChange) {
  // The parts make 0x123456, so "123456" is the right system password.
  link.setReportedCode(PARAM_SYSTEM_PASSWORD_A, 0x12);
  link.setReportedCode(PARAM_SYSTEM_PASSWORD_B, 0x3456);
  SystemPasswordGroup& system = page->systemPassword();
  PasswordChangeGroup& change = page->passwordChange();
  // The page starts at user level with the password change locked.
  EXPECT_TRUE(system.user().isChecked());
  EXPECT_FALSE(change.oldPassword().isEnabled());

  // A wrong six-digit text and a five-digit text are refused with their own messages, and the box
  // is emptied after each.
  for (const char* typed : {"123457", "12345"}) {
    system.password().setText(QString::fromLatin1(typed));
    press(SYSTEM_OK);
    EXPECT_TRUE(system.password().text().isEmpty()) << "emptied in every case";
  }
  EXPECT_EQ(takeTold(), (std::vector<std::string>{"Wrong password!", "Password only for six figures!"}));
  EXPECT_FALSE(system.admin().isEnabled());

  // The right password tells nothing, empties the box too, and unlocks both the administrator
  // choice and the password change.
  system.password().setText(QStringLiteral("123456"));
  press(SYSTEM_OK);
  EXPECT_TRUE(takeTold().empty());
  EXPECT_TRUE(system.password().text().isEmpty());
  ASSERT_TRUE(system.admin().isEnabled());
  ASSERT_TRUE(change.oldPassword().isEnabled());
  // Choosing administrator shows, confirms and leaves pending user level 1.
  system.admin().click();
  EXPECT_TRUE(page->isAdministrator());
  EXPECT_EQ(page->bindings().shown(param::USER_LEVEL), 1);
  EXPECT_EQ(confirmed(param::USER_LEVEL), 1);
  EXPECT_TRUE(dirty(param::USER_LEVEL));

  // Refused in turn: an old password of five figures, a wrong old password, a new one of four
  // figures and a confirmation that differs; each tells one message and writes neither part.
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
    change.oldPassword().setText(QString::fromLatin1(c.old));
    change.newPassword().setText(QString::fromLatin1(c.fresh));
    change.confirmation().setText(QString::fromLatin1(c.confirmation));
    press(CHANGE_OK);
    EXPECT_EQ(takeTold(), std::vector<std::string>{c.message}) << c.message;
  }
  EXPECT_FALSE(dirty(PARAM_SYSTEM_PASSWORD_A) || dirty(PARAM_SYSTEM_PASSWORD_B));

  // A valid change with the unit down tells "No Device!" and leaves neither part pending.
  change.oldPassword().setText(QStringLiteral("123456"));
  change.newPassword().setText(QStringLiteral("654321"));
  change.confirmation().setText(QStringLiteral("654321"));
  link.parts().status.up = 0;
  press(CHANGE_OK);
  EXPECT_EQ(takeTold(), std::vector<std::string>{"No Device!"});
  EXPECT_FALSE(dirty(PARAM_SYSTEM_PASSWORD_A) || dirty(PARAM_SYSTEM_PASSWORD_B)) << "not reported as changed without a unit";
  link.parts().status.up = 1;
  // "654321", read as 0x654321, is split into 0x65 for part A and 0x4321 for part B; each is set,
  // recorded as reported and left pending.
  press(CHANGE_OK);
  EXPECT_EQ(takeTold(), std::vector<std::string>{"Password is changed!"});
  for (const auto& [id, value] : {std::pair{PARAM_SYSTEM_PASSWORD_A, 0x65}, std::pair{PARAM_SYSTEM_PASSWORD_B, 0x4321}}) {
    EXPECT_EQ(edited(id), value);
    EXPECT_EQ(confirmed(id), value);
    EXPECT_TRUE(dirty(id));
  }
}

// Showing any code through any binding must not write to the unit.
TEST_F(SystemPageTest, EachBindingShowsExactlyTheCodesItIsGiven) {
  ExpectEachBindingShowsExactlyItsCodes(*page);
  EXPECT_EQ(page->writes, std::vector<Write>{});
}

TEST_F(SystemPageTest, KeyboardLockFollowsTheUnitAndTheUsersChoice) {
  // Code 1 turns the lock on; 0x10 turns it off, its low four bits being 0.
  report(param::KEYBOARD_LOCK, 1);
  EXPECT_TRUE(page->keyboardPassword().lockOn().isChecked());
  report(param::KEYBOARD_LOCK, 0x10);
  EXPECT_TRUE(page->keyboardPassword().lockOff().isChecked()) << "only the low four bits count";
  EXPECT_FALSE(dirty(param::KEYBOARD_LOCK)) << "a read-back never writes back";
  EXPECT_TRUE(page->systemPassword().user().isChecked()) << "the lock and the user level are separate choices";
  // Clicking lock-on by hand does write: code 1, left pending.
  page->keyboardPassword().lockOn().click();
  EXPECT_EQ(edited(param::KEYBOARD_LOCK), 1);
  EXPECT_TRUE(dirty(param::KEYBOARD_LOCK));
}

TEST_F(SystemPageTest, CurrentModeIsShownWithItsName) {
  // Mode 12 appears with its name in the list, and showing it sets the mode command to 0x50C,
  // whose low byte is 12, to ask the unit for that mode's name.
  report(PARAM_CURRENT_MODE, 12);
  EXPECT_EQ(page->modes().modes().currentText(), QStringLiteral("12-SYSTEM"));
  EXPECT_EQ(edited(PARAM_MODE_COMMAND), 0x50C);
  EXPECT_TRUE(dirty(PARAM_MODE_COMMAND)) << "the name is asked for";

  // The unit's name reply is filled with the text, then zeros; reporting the command back makes
  // the page read the name, trailing spaces and tab removed.
  const std::u16string reply = u"Movie Night  \t";
  for (std::size_t i = 0; i < link.parts().replies.names.buffer().size(); ++i) link.parts().replies.names.buffer()[i] = i < reply.size() ? reply[i] : u'\0';
  report(PARAM_MODE_COMMAND, 0x50C);
  EXPECT_EQ(page->modes().name().text(), QStringLiteral("Movie Night"));

  // Mode 0 leaves no mode chosen.
  report(PARAM_CURRENT_MODE, 0);
  EXPECT_EQ(page->modes().chosenMode(), 0) << "mode 0 chooses nothing";
}

TEST_F(SystemPageTest, RecallQueuesTheChosenModeWithTheJob) {
  // Index 4 is taken as mode 5: the recall queues its job and the mode number read at the click.
  page->modes().modes().setCurrentIndex(4);
  press(RECALL);
  EXPECT_EQ(link.parts().status.jobs.waiting(), LinkJobs{LinkJob::RecallMode});
  page->modes().modes().setCurrentIndex(0);
  // takeRecall hands the number over once; the second take finds nothing.
  EXPECT_EQ(link.parts().inputs.takeRecall(), 5) << "choosing another mode after the click changes nothing";
  EXPECT_EQ(link.parts().inputs.takeRecall(), std::nullopt);
}

TEST_F(SystemPageTest, StoreFollowsTheRightsAndTheNameRules) {
  // Current mode 2 and list index 2, mode 3: a user storing a user mode from a user mode.
  link.setReportedCode(PARAM_CURRENT_MODE, 2);
  ModeGroup& modes = page->modes();
  modes.modes().setCurrentIndex(2);
  modes.name().setText(QStringLiteral("Late Night1"));
  press(STORE);
  EXPECT_TRUE(takeTold().empty());
  EXPECT_EQ(link.parts().status.jobs.waiting(), LinkJobs{LinkJob::StoreMode});
  // The prepared store holds mode number 3 first, then the name padded with spaces to 20
  // characters.
  const auto store = link.parts().replies.names.preparedStore();
  EXPECT_EQ(store[0], 3);
  EXPECT_EQ(std::string(store.begin() + 1, store.end()), "Late Night1         ");

  // The refusals below must leave the job list empty, so the queue is cleared first.
  ForgetQueuedJobs(link);
  // Index 11 is mode 12, which a user may not store; next, a name with characters the unit can't
  // take.
  modes.modes().setCurrentIndex(11);
  press(STORE);
  modes.modes().setCurrentIndex(2);
  modes.name().setText(QStringLiteral("卡拉OK"));
  press(STORE);
  EXPECT_EQ(takeTold(), (std::vector<std::string>{"Users do not have permission to operate!", "Type in the name does not support."}));
  EXPECT_EQ(link.parts().status.jobs.waiting(), LinkJobs{}) << "nothing queued";
}

TEST_F(SystemPageTest, TheNameBoxTakesTheTwentyCharactersTheUnitKeepsAndAnEmptyNameIsRefused) {
  link.setReportedCode(PARAM_CURRENT_MODE, 1);
  ModeGroup& modes = page->modes();
  modes.modes().setCurrentIndex(2);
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
  // Typing goes key by key, so the box itself stops at 20 characters and what is shown is what is
  // stored, padded with spaces to 20. Empty and blank names, and unsupported characters, are
  // refused and queue nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Drops the previous case's job so each case's queue is its own.
    ForgetQueuedJobs(link);
    TypeInto(modes.name(), QString::fromUtf8(c.typed));
    EXPECT_EQ(modes.name().text(), QString::fromUtf8(c.shown));
    clickButton(STORE);
    if (c.stored == nullptr) {
      EXPECT_EQ(takeTold(), std::vector<std::string>{c.message});
      EXPECT_EQ(link.parts().status.jobs.waiting(), LinkJobs{}) << "nothing queued";
      continue;
    }
    EXPECT_TRUE(takeTold().empty());
    EXPECT_EQ(link.parts().status.jobs.waiting(), LinkJobs{LinkJob::StoreMode});
    const auto store = link.parts().replies.names.preparedStore();
    EXPECT_EQ(std::string(store.begin() + 1, store.end()), c.stored);
  }
}

TEST_F(SystemPageTest, TheEmptyNameMessageIsInTheCurrentLanguage) {
  const struct {
    Language language;
    const char* message;
  } cases[] = {{LANG_SIMPLIFIED, "请输入模式名称!"}, {LANG_TRADITIONAL, "請輸入模式名稱!"}, {LANG_ENGLISH, "Please enter the mode name!"}};
  // The box is emptied once; each language then gives the same refusal in its own text.
  page->modes().name().clear();
  for (const auto& c : cases) {
    Texts().setLanguage(c.language);
    clickButton(STORE);
    EXPECT_EQ(takeTold(), std::vector<std::string>{c.message});
  }
}

TEST_F(SystemPageTest, UserLevelFollowsWhatTheUnitReports) {
  // Part A 0x12 and part B 0x3456, so "123456" proves the system password.
  link.setReportedCode(PARAM_SYSTEM_PASSWORD_A, 0x12);
  link.setReportedCode(PARAM_SYSTEM_PASSWORD_B, 0x3456);
  SystemPasswordGroup& system = page->systemPassword();
  TypeInto(system.password(), QStringLiteral("123456"));
  clickButton(SYSTEM_OK);
  ClickOn(system.admin());
  ASSERT_TRUE(system.admin().isChecked()) << "raised with the mouse";
  EXPECT_EQ(edited(param::USER_LEVEL), 1);
  // Clearing the flag drops the pending user-level write left by the click, so the dirty checks
  // below see only what the read-backs do.
  link.parts().tables.clearFlags(param::USER_LEVEL, param::USER_LEVEL);

  const struct {
    const char* name;
    std::int32_t reported;
    bool admin;
  } cases[] = {{"a recall put the unit back at user level", 0, false},
               {"the unit raised to administrator", 1, true},
               {"reported again", 1, true},
               {"no level the unit knows: the lesser rights", 2, false}};
  // Each report moves the radio buttons, isAdministrator and the shown code together: 0 is user, 1
  // administrator, a repeat keeps it, and 2, unknown, falls back to user; none becomes pending.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    report(param::USER_LEVEL, c.reported);
    EXPECT_EQ(system.admin().isChecked(), c.admin);
    EXPECT_EQ(system.user().isChecked(), !c.admin);
    EXPECT_EQ(page->isAdministrator(), c.admin);
    EXPECT_EQ(page->bindings().shown(param::USER_LEVEL), c.admin ? 1 : 0);
    EXPECT_FALSE(dirty(param::USER_LEVEL)) << "a read-back never writes back";
  }
}

TEST_F(SystemPageTest, VolumeLimitsKeepEachStartAtMostItsMaximum) {
  EXPECT_EQ(page->knob(SystemPage::MUSIC_MAX).getValue(), 100) << "the maxima start full";
  // Start to 60 writes 1301 = 60; maximum to 40 then lowers the start first (1301 = 40) and writes
  // the maximum after (1300 = 40), so the start never passes the maximum and the music limit
  // becomes 40.
  moveKnob(SystemPage::MUSIC_START, 60);
  moveKnob(SystemPage::MUSIC_MAX, 40);
  EXPECT_EQ(page->writes, (std::vector<Write>{{1301, 60}, {1301, 40}, {1300, 40}}));
  EXPECT_EQ(page->knob(SystemPage::MUSIC_START).getValue(), 40);
  EXPECT_EQ(page->levelLimit(MASTER_MUSIC), 40);

  page->writes.clear();
  // Raising the maximum to 70 writes only 1300; a start moved to 80 is clamped and written as 70.
  moveKnob(SystemPage::MUSIC_MAX, 70);
  moveKnob(SystemPage::MUSIC_START, 80);
  EXPECT_EQ(page->writes, (std::vector<Write>{{1300, 70}, {1301, 70}}));
  EXPECT_EQ(page->knob(SystemPage::MUSIC_START).getValue(), 70);

  // A reported code of 530 reaches the mic maximum as 30, in its caption and in the mic level
  // limit.
  report(param::MIC_MAX_LEVEL, 530);
  EXPECT_EQ(page->knob(SystemPage::MIC_MAX).getValue(), 30);
  EXPECT_EQ(page->knob(SystemPage::MIC_MAX).text().toStdString(), "Mic Max:                                 30%");
  EXPECT_EQ(page->levelLimit(MASTER_MIC), 30);
}

TEST_F(SystemPageTest, ChoosingALanguageWritesTheLanguageFile) {
  // Starting from another language, choosing English switches the texts and writes a two-byte
  // language file into the current folder.
  Texts().setLanguage(LANG_SIMPLIFIED);
  page->languageList().setCurrentIndex(LANG_ENGLISH);
  // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's choice
  // would emit it.
  emit page->languageList().activated(LANG_ENGLISH);
  EXPECT_EQ(Texts().language(), LANG_ENGLISH);
  std::ifstream file("Language.Lag", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, std::string("\x02\x00", 2));
}

TEST_F(SystemPageTest, SavingAPresetAsksBeforeOverwritingAnyExistingFile) {
  PresetFileGroup& files = page->presetFiles();
  // With no room.vor present, the save goes ahead without a question and ".vor" is added.
  files.fileName().setText(QStringLiteral("room"));
  press(SAVE_FILE);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(link.parts().inputs.takeSave(), "room.vor");
  EXPECT_EQ(link.parts().status.jobs.waiting(), LinkJobs{LinkJob::SavePresetFile});

  // room.vor now exists and the answer is no: "./room" names the same file, so the question quotes
  // the name as typed and nothing is queued.
  std::ofstream("room.vor") << "x";
  ForgetQueuedJobs(link);
  answer = false;
  files.fileName().setText(QStringLiteral("./room"));
  press(SAVE_FILE);
  EXPECT_EQ(asked, std::vector<std::string>{"./room.vorFile already exists!\n Whether or not covered!"}) << "another name for an existing file";
  EXPECT_EQ(link.parts().status.jobs.waiting(), LinkJobs{});

  // The last ending is not .vor, so .vor is added; no such file exists, so the no answer never
  // comes into play.
  files.fileName().setText(QStringLiteral("night.vor.bak"));
  press(SAVE_FILE);
  EXPECT_EQ(link.parts().inputs.takeSave(), "night.vor.bak.vor") << "only a name ending in .vor is used as it is";

  ForgetQueuedJobs(link);
  // Three refusals in turn: a user in mode 10, the unit down in mode 1, and an empty name; none
  // queues a job or a file to save.
  link.setReportedCode(PARAM_CURRENT_MODE, 10);
  press(SAVE_FILE);
  link.setReportedCode(PARAM_CURRENT_MODE, 1);
  link.parts().status.up = 0;
  press(SAVE_FILE);
  files.fileName().clear();
  link.parts().status.up = 1;
  press(SAVE_FILE);
  EXPECT_EQ(takeTold(), (std::vector<std::string>{"Users do not have permission to operate!", "No Device!", "Please enter the file name!"}));
  EXPECT_EQ(link.parts().status.jobs.waiting(), LinkJobs{});
  EXPECT_EQ(link.parts().inputs.takeSave(), std::nullopt);
}

// Whatever the name holds, the file is saved, listed, sent and deleted under one name: the typed one
// with ".vor" added unless it ends in it.
TEST_F(SystemPageTest, APresetKeepsItsFileWhateverItsNameHolds) {
  // Each name is saved, its file written here in place of the save job, and the list refilled when
  // the job finishes; "Hall.VOR" and "stage.Vor" kept as typed show the ending matched without
  // regard to case.
  PresetFileGroup& files = page->presetFiles();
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
    TypeInto(files.fileName(), QString::fromUtf8(c.typed));
    clickButton(SAVE_FILE);
    ASSERT_EQ(link.parts().inputs.takeSave(), c.file);
    std::ofstream(c.file) << "x";  // what the save job writes
    page->jobFinished(LinkJob::SavePresetFile);
    const QList<QListWidgetItem*> listed = files.files().findItems(QString::fromUtf8(c.file), Qt::MatchExactly);
    ASSERT_EQ(listed.size(), 1) << "listed";

    // The box is changed first, so that clicking the list item is what brings the file name back.
    TypeInto(files.fileName(), QStringLiteral("another"));
    ClickOn(*files.files().viewport(), files.files().visualItemRect(listed[0]).center());
    EXPECT_EQ(files.fileName().text(), QString::fromUtf8(c.file)) << "chosen from the list";
    clickButton(SEND_FILE);
    EXPECT_EQ(link.parts().inputs.takeLoad(), c.file);
    // answer is still true, so each deletion is confirmed and nothing is told.
    clickButton(DELETE_FILE);
    EXPECT_FALSE(std::filesystem::exists(c.file)) << "deleted";
    EXPECT_TRUE(files.files().findItems(QString::fromUtf8(c.file), Qt::MatchExactly).isEmpty());
  }
  EXPECT_TRUE(told.empty());
}

TEST_F(SystemPageTest, DeletingRemovesOnlyTheNamedRegularFile) {
  // A regular file, a folder with the same ending and a load already queued: only the file is
  // listed.
  std::ofstream("old.vor") << "x";
  std::filesystem::create_directory("folder.vor");
  link.queuePresetLoad("queued.vor");
  page->presetFiles().refill();
  EXPECT_EQ(page->presetFiles().files().count(), 1) << "folders are not listed";

  // "folder" names folder.vor, a directory, which is left in place.
  page->presetFiles().fileName().setText(QStringLiteral("folder"));
  press(DELETE_FILE);
  EXPECT_TRUE(std::filesystem::is_directory("folder.vor"));
  // Deleting old.vor asks with its name, removes the file and its list entry, and leaves the
  // queued load's file name as it was.
  page->presetFiles().fileName().setText(QStringLiteral("old"));
  press(DELETE_FILE);
  EXPECT_FALSE(std::filesystem::exists("old.vor"));
  EXPECT_EQ(asked.back(), "Whether delete files!\nold.vor");
  EXPECT_EQ(link.parts().inputs.takeLoad(), "queued.vor") << "a queued job's file stays as it was";
  EXPECT_EQ(page->presetFiles().files().count(), 0);

  // With an empty name, delete and send each refuse with a message.
  page->presetFiles().fileName().clear();
  press(DELETE_FILE);
  press(SEND_FILE);
  EXPECT_EQ(takeTold(), (std::vector<std::string>{"Delete failed.\n no files!", "No files."}));
  // Send queues a load for room.vor though no such file exists; the load job is left to find that
  // out.
  page->presetFiles().fileName().setText(QStringLiteral("room"));
  press(SEND_FILE);
  EXPECT_EQ(link.parts().inputs.takeLoad(), "room.vor");
  EXPECT_EQ(link.parts().status.jobs.waiting(), LinkJobs{LinkJob::LoadPresetFile});
}

// A preset file of zero values with some records set to any 32-bit word.
void WritePreset(const std::string& name, std::initializer_list<std::pair<int, std::uint32_t>> records) {
  // All records start at zero; each given word is put into its record bit for bit through the cast
  // to the signed type.
  PresetValues values{};
  for (const auto& [id, word] : records) values[static_cast<std::size_t>(id)] = static_cast<std::int32_t>(word);
  const std::vector<std::uint8_t> bytes = EncodePreset(values);
  // Written in binary so no byte is altered on the way to the file.
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(SystemPageTest, SendingAFileRefusesWideRecordsAndAsksBeforeValuesOutsideTheirRanges) {
  // wide.vor holds 0x12345 (74565) in record 12 and 0x10000 in record 900, neither fitting 16
  // bits; outside.vor holds an input source of 16 and a keyboard password of 0xABCD.
  WritePreset("wide.vor", {{12, 0x12345}, {900, 0x10000}});
  WritePreset("outside.vor", {{param::INPUT_SOURCE, 16}, {param::KEYBOARD_PASSWORD, 0xABCD}});
  // The wide file is refused without a question, its message naming its first wide record, 12; the
  // outside file asks once and queues a load only on yes; a missing file queues the load without
  // asking.
  const struct {
    const char* file;
    bool answer;
    std::size_t questions;
    LinkJobs queued;
  } cases[] = {
      {"wide", true, 0, {}},
      {"outside", false, 1, {}},
      {"outside", true, 1, {LinkJob::LoadPresetFile}},
      {"missing", true, 0, {LinkJob::LoadPresetFile}},  // the load job tells "No files."
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.answer ? ", yes" : ", no"));
    // Jobs and questions are cleared and the answer set anew, so each case counts only its own.
    ForgetQueuedJobs(link);
    asked.clear();
    answer = c.answer;
    page->presetFiles().fileName().setText(QString::fromLatin1(c.file));
    press(SEND_FILE);
    EXPECT_EQ(asked.size(), c.questions);
    EXPECT_EQ(link.parts().status.jobs.waiting(), c.queued);
    EXPECT_EQ(link.parts().inputs.takeLoad(), !c.queued.empty() ? std::optional<std::string>(std::string(c.file) + ".vor") : std::nullopt);
    if (std::string(c.file) == "wide") {
      EXPECT_EQ(takeTold(), std::vector<std::string>{"File format error!\nRecord " + ParamLabel(12) + " holds 74565, which does not fit 16 bits."});
    } else {
      EXPECT_TRUE(takeTold().empty());
    }
  }
}

TEST_F(SystemPageTest, TheQuestionNamesHowManyValuesLieOutsideAndTheFirst) {
  PresetValues values{};
  // Every record is 16; PresetValuesOutOfRange itself says which of them fall outside, and the
  // test needs at least two.
  for (int id = 0; id < PARAM_COUNT; ++id) values[static_cast<std::size_t>(id)] = 16;
  const std::vector<OutOfRangeValue> outside = PresetValuesOutOfRange(values);
  ASSERT_GE(outside.size(), 2u);
  const std::vector<std::uint8_t> bytes = EncodePreset(values);
  std::ofstream("sixteen.vor", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  answer = false;
  page->presetFiles().fileName().setText(QStringLiteral("sixteen"));
  // The English question gives the count, then the first value outside with its label, value and
  // range; the Chinese texts are checked by their opening with the count.
  const struct {
    Language language;
    std::string start;
  } cases[] = {
      {LANG_ENGLISH, std::to_string(outside.size()) + " values of the file lie outside their ranges, the first:\n" + ParamLabel(outside[0].id) + " = 16 (range " +
                         ParamRangeOf(outside[0].id).text() + ")\nSend the file to the unit all the same?"},
      {LANG_SIMPLIFIED, "文件中有 " + std::to_string(outside.size()) + " 个值超出范围"},
      {LANG_TRADITIONAL, "文件中有 " + std::to_string(outside.size()) + " 個值超出範圍"},
  };
  for (const auto& c : cases) {
    Texts().setLanguage(c.language);
    asked.clear();
    press(SEND_FILE);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].substr(0, c.start.size()), c.start);
  }
  // answer was false throughout, so no send was queued.
  EXPECT_EQ(link.parts().status.jobs.waiting(), LinkJobs{}) << "nothing queued without a yes";
}

// The speaker test against values the unit reports, one poll at a time.
class SpeakerTest : public SystemPageTest {
 protected:
  // The tests call tick by hand, one poll of the reported code per call, so they control the
  // passing of time exactly.
  SpeakerTestGroup& Test() { return page->speakerTest(); }
  // Sets only the link's reported code, without routing it to the page; the group reads it on its
  // next tick.
  void unitReports(std::int32_t value) { link.setReportedCode(param::SPEAKER_TEST, value); }
  int state(int button) { return Test().button(button).getState(); }
};

// Button indices of the speaker test used below.
constexpr int SW = 3;
constexpr int FL = 0;

TEST_F(SpeakerTest, ASingleLoudspeakerBlinksWhileItSoundsAndTheRunEndsASecondAfterTheUnitStops) {
  // Pressing one speaker writes its code 0x04, left pending, starts a run and changes the start
  // button's text.
  press(Speaker(SW));
  EXPECT_EQ(edited(param::SPEAKER_TEST), 0x04);
  EXPECT_TRUE(dirty(param::SPEAKER_TEST));
  EXPECT_TRUE(Test().isRunning());
  EXPECT_EQ(Test().button(SpeakerTestGroup::START).text().toStdString(), "The_Testing!");

  // While the unit reports the speaker sounding, each tick flips its button, on then off, and the
  // other speakers stay off.
  unitReports(0x0401);
  Test().tick();
  EXPECT_EQ(state(SW), ImageButton::STATE_ON);
  Test().tick();
  EXPECT_EQ(state(SW), ImageButton::STATE_OFF) << "it blinks from tick to tick";
  EXPECT_EQ(state(FL), ImageButton::STATE_OFF);

  // Once the unit reports 0, the run lasts IDLE_TICKS_TO_END ticks: one fewer leaves it running
  // with the heard speaker lit, and the last one ends it, turning the button off and restoring
  // "Start".
  unitReports(0);
  for (int tick = 1; tick < SpeakerTestGroup::IDLE_TICKS_TO_END; ++tick) Test().tick();
  EXPECT_TRUE(Test().isRunning());
  EXPECT_EQ(state(SW), ImageButton::STATE_ON) << "heard, so it stays lit";
  Test().tick();
  EXPECT_FALSE(Test().isRunning());
  EXPECT_EQ(state(SW), ImageButton::STATE_OFF);
  EXPECT_EQ(Test().button(SpeakerTestGroup::START).text().toStdString(), "Start");
}

TEST_F(SpeakerTest, StartTestsAllAndStopsARunningTestAtOnce) {
  // Start writes 0xFF for all speakers; pressed again during a run it writes 0, stops at once and
  // turns the lit buttons off.
  press(Speaker(SpeakerTestGroup::START));
  EXPECT_EQ(edited(param::SPEAKER_TEST), 0xFF);
  unitReports(0x80FF);
  Test().tick();
  EXPECT_EQ(state(FL), ImageButton::STATE_ON);
  press(Speaker(SpeakerTestGroup::START));
  EXPECT_EQ(edited(param::SPEAKER_TEST), 0);
  EXPECT_FALSE(Test().isRunning());
  EXPECT_EQ(state(FL), ImageButton::STATE_OFF);
}

TEST_F(SpeakerTest, ASilentUnitEndsTheRunAfterTenTicks) {
  // With no report ever, the run still ends after IDLE_TICKS_TO_END ticks.
  press(Speaker(FL));
  for (int tick = 0; tick < SpeakerTestGroup::IDLE_TICKS_TO_END; ++tick) Test().tick();
  EXPECT_FALSE(Test().isRunning());
  EXPECT_EQ(Test().button(SpeakerTestGroup::START).text().toStdString(), "Start");
}

}  // namespace
