// Editing a preset file without the unit: the editor on a simulated unit holding the file's values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "app/MainWindow.h"
#include "app/PresetFileSession.h"
#include "app/dialogs/MessageBox.h"
#include "controls/ImageButton.h"
#include "link/LinkWorker.h"
#include "link/PresetFile.h"
#include "link/UnitController.h"
#include "pages/output/OutputPairPage.h"
#include "sim/UnitMemory.h"
#include "tests/link/FakeUsbBus.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EventLoop.h"
#include "texts/UiText.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using CloseChoice = PresetFileSession::CloseChoice;

constexpr int BAND_GAIN = 832;          // front left, band 4
constexpr int MUSIC_START_LEVEL = 1301;  // a volume limit of the system page

// Reads the whole file as raw bytes, so two files can be compared byte for byte; if the file
// cannot be opened, the stream reads nothing and the vector is empty.
std::vector<char> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The unit's factory settings as a preset file.
void WriteFactoryPreset(const fs::path& path) {
  // The factory values are copied into a value-initialized PresetValues, so any entries past the
  // factory set stay zero; the copy needs PresetValues to be at least as long as the factory set.
  const ParamValues factory = FactorySettings().current;
  PresetValues values{};
  std::copy(factory.begin(), factory.end(), values.begin());
  // The writer must be opened before commit writes the values; a failed ASSERT here returns only
  // from this helper, not from the caller.
  PresetFileWriter writer(path);
  ASSERT_TRUE(writer.open());
  ASSERT_TRUE(writer.commit(values));
}

// Each test gets a fresh folder holding "original.vor" with the factory settings and "room.vor", a
// byte-identical copy that is the file edited; comparing the two tells whether anything was
// written.
class PresetFileEditingTest : public testing::Test {
 protected:
  void SetUp() override {
    // The editor's runtime folder is a temporary one per test.
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    Texts().setLanguage(LANG_ENGLISH);
    // With boxes headless, their texts are what the tests below find on stderr; TearDown turns
    // this off again so it does not carry into other tests.
    SetMessageBoxesHeadless(true);
    // The original is written first, because the edited file is made by copying it.
    WriteFactoryPreset(original);
    fs::copy_file(original, edited);
  }
  void TearDown() override {
    // The link is stopped while the window built on it still exists; the window member is
    // destroyed before the link because it is declared after it.
    link.stop();
    SetMessageBoxesHeadless(false);
  }

  // Opens the file and waits for its values to load and settle.
  void openAndStart(const fs::path& path) {
    // The file is opened before start, so the editor starts on the file's values.
    ASSERT_TRUE(window.presetFiles().open(QString::fromStdString(path.string())));
    window.start();
    // Waits for the first settings load, then for every write to the unit to drain.
    ASSERT_TRUE(RunEventsUntil([this] { return window.settingsLoads() > 0; }, 20s));
    ASSERT_TRUE(RunEventsUntil([this] { return NoWritePending(link); }, 10s));
    // A condition that never holds makes RunEventsUntil just run events for 200 ms; its result is
    // ignored.
    RunEventsUntil([] { return false; }, 200ms);  // the level knobs are re-derived after the load
  }
  // An edit as the pages make it, confirmed by the unit.
  void edit(int id, std::int32_t value) {
    // The unit must report exactly the value written, with no write still pending; a failure
    // prints the id.
    link.setParam(id, value);
    ASSERT_TRUE(RunEventsUntil([&] { return link.reportedCode(id) == value && NoWritePending(link); }, 10s)) << id;
    // The result is ignored: the wait only lets queued events run.
    RunEventsUntil([] { return false; }, 400ms);  // the document looks at the unit's values
  }
  void editBandAndLimit() {
    // A rise of 60 codes shows in the diff below as +0.0 dB -> +6.0 dB, so this record moves 0.1
    // dB per code; the limit's code 40 is shown as 40 %.
    ASSERT_NO_FATAL_FAILURE(edit(BAND_GAIN, link.reportedCode(BAND_GAIN) + 60));
    ASSERT_NO_FATAL_FAILURE(edit(MUSIC_START_LEVEL, 40));
  }
  // Dereferences without a check, so it needs a file to be open.
  PresetDocument& document() { return *window.presetFiles().document(); }

  TempFolder runtime;
  TempFolder files;
  // These paths need files to be built first, which its earlier declaration ensures.
  const fs::path original = files.path() / "original.vor";
  const fs::path edited = files.path() / "room.vor";
  UnitController link;
  // The window keeps a reference to link, so link is declared, and thus built, before it.
  MainWindow window{link};
};

TEST_F(PresetFileEditingTest, ShowsTheFileAndSavesExactlyTheEditedRecords) {
  ASSERT_NO_FATAL_FAILURE(openAndStart(edited));
  EXPECT_EQ(window.windowTitle().toStdString(), "room.vor - Zeltra");
  EXPECT_FALSE(document().isModified()) << "loading the file's values changes nothing";

  ASSERT_NO_FATAL_FAILURE(editBandAndLimit());
  EXPECT_EQ(window.windowTitle().toStdString(), "room.vor* - Zeltra");
  // Edits live only in the document until a save.
  EXPECT_EQ(Bytes(edited), Bytes(original)) << "nothing is written before a save";

  ASSERT_TRUE(window.presetFiles().save());
  EXPECT_EQ(window.windowTitle().toStdString(), "room.vor - Zeltra");
  // A save writes the full preset file, not just the changed records.
  EXPECT_EQ(fs::file_size(edited), PRESET_FILE_BYTES);
  // The command-line tool compares the two files; status 1 with exactly these two lines shows that
  // only the edited records differ.
  const ProgramResult diff = RunProgram({ZELTRA_CLI_PROGRAM, "diff", original.string(), edited.string()});
  EXPECT_EQ(diff.status, 1);
  EXPECT_EQ(diff.out,
            "832 Front L EQ band 4 gain: +0.0 dB -> +6.0 dB\n"
            "1301 Music start level: 50 % -> 40 %\n");
}

TEST_F(PresetFileEditingTest, EditingBackToTheFileClearsTheMark) {
  ASSERT_NO_FATAL_FAILURE(openAndStart(edited));
  // Editing up by one and back again shows that the mark comes from comparing values with the
  // file, not from counting edits.
  const std::int32_t gain = link.reportedCode(BAND_GAIN);
  ASSERT_NO_FATAL_FAILURE(edit(BAND_GAIN, gain + 1));
  EXPECT_TRUE(document().isModified());
  ASSERT_NO_FATAL_FAILURE(edit(BAND_GAIN, gain));
  EXPECT_FALSE(document().isModified());
  EXPECT_EQ(window.windowTitle().toStdString(), "room.vor - Zeltra");
}

TEST_F(PresetFileEditingTest, UndoAndRedoChangeTheFilesValuesAndTheMarkFollows) {
  ASSERT_NO_FATAL_FAILURE(openAndStart(edited));
  constexpr int FRONT_PAGE = 3;
  window.selectPage(FRONT_PAGE);
  window.show();
  // A real click on the left mute button, so the change goes through the page and into the edit
  // history that undo and redo use below.
  QTest::mouseClick(&static_cast<OutputPairPage&>(window.page(FRONT_PAGE)).button(OutputPairPage::LEFT_MUTE), Qt::LeftButton);
  // A step counts as settled only when no write is pending and the mark has reached the expected
  // state.
  const auto settled = [this](bool modified) {
    return RunEventsUntil([&] { return NoWritePending(link) && document().isModified() == modified; }, 10s);
  };
  ASSERT_TRUE(settled(true)) << "the mute changed the file's values";
  // Redo must bring back exactly these values.
  const PresetValues muted = document().valuesToSave();

  window.editHistory().undo();
  EXPECT_TRUE(settled(false));
  EXPECT_EQ(window.windowTitle().toStdString(), "room.vor - Zeltra");
  window.editHistory().redo();
  EXPECT_TRUE(settled(true));
  EXPECT_EQ(window.windowTitle().toStdString(), "room.vor* - Zeltra");
  EXPECT_EQ(document().valuesToSave(), muted);
}

// The link button tells that a file is edited, not a unit; a click on it goes to the unit, asking
// first about unsaved changes.
TEST_F(PresetFileEditingTest, TheLinkButtonTellsThatAFileIsEditedAndGoesToTheUnit) {
  ASSERT_NO_FATAL_FAILURE(openAndStart(edited));
  window.show();
  // The link button's text follows the language after refreshTexts; English is set back so the
  // text checks that follow still match.
  EXPECT_EQ(window.linkStateButton().text().toStdString(), "Preset file");
  EXPECT_EQ(window.titleCaption().toStdString(), "RM3    room.vor") << "the file's values are there to edit";
  Texts().setLanguage(LANG_SIMPLIFIED);
  window.refreshTexts();
  EXPECT_EQ(window.linkStateButton().text().toStdString(), "预设文件");
  Texts().setLanguage(LANG_ENGLISH);
  window.refreshTexts();

  ASSERT_NO_FATAL_FAILURE(edit(MUSIC_START_LEVEL, 40));
  int asked = 0;
  // A question that counts how often it is asked and always answers Cancel.
  window.presetFiles().setCloseQuestion([&] {
    ++asked;
    return CloseChoice::Cancel;
  });
  QTest::mouseClick(&window.linkStateButton(), Qt::LeftButton);
  // The click is handled through events, so the test waits for the question.
  ASSERT_TRUE(RunEventsUntil([&] { return asked == 1; }, 5s));
  EXPECT_NE(window.presetFiles().document(), nullptr) << "the answer kept the file open";
  EXPECT_EQ(window.linkStateButton().text().toStdString(), "Preset file");
}

// Whatever the answer, the question comes once, and only a save changes the file.
TEST_F(PresetFileEditingTest, UnsavedChangesAreAskedAboutBeforeTheFileCloses) {
  ASSERT_NO_FATAL_FAILURE(openAndStart(edited));
  int asked = 0;
  CloseChoice answer = CloseChoice::Cancel;
  window.presetFiles().setCloseQuestion([&] {
    ++asked;
    return answer;
  });
  // Without changes mayClose allows closing without asking.
  EXPECT_TRUE(window.presetFiles().mayClose());
  EXPECT_EQ(asked, 0) << "no question without changes";

  ASSERT_NO_FATAL_FAILURE(editBandAndLimit());
  struct Case {
    CloseChoice answer;
    bool closes;
    bool fileChanged;
  };
  // The three answers run in this order on one document: Cancel keeps it open, Discard allows
  // closing but writes nothing and keeps the changes, since the Save case is still asked, and Save
  // writes the file.
  for (const Case& c : {Case{CloseChoice::Cancel, false, false}, Case{CloseChoice::Discard, true, false}, Case{CloseChoice::Save, true, true}}) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    asked = 0;
    answer = c.answer;
    EXPECT_EQ(window.presetFiles().mayClose(), c.closes);
    EXPECT_EQ(asked, 1);
    // A change is judged over the file's whole bytes.
    EXPECT_EQ(Bytes(edited) != Bytes(original), c.fileChanged);
  }
  EXPECT_FALSE(document().isModified());
}

// The question about unsaved changes is the only one: discarding them closes the window (the
// question whether to exit, dismissed in a headless run, would keep it open).
TEST_F(PresetFileEditingTest, ClosingTheWindowWithUnsavedChangesAsksOnlyAboutThem) {
  ASSERT_NO_FATAL_FAILURE(openAndStart(edited));
  window.show();
  ASSERT_NO_FATAL_FAILURE(editBandAndLimit());
  int asked = 0;
  CloseChoice answer = CloseChoice::Cancel;
  window.presetFiles().setCloseQuestion([&] {
    ++asked;
    return answer;
  });
  // With Cancel, close() is refused after one question, and the window and link keep running.
  EXPECT_FALSE(window.close());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(link.isRunning());

  answer = CloseChoice::Discard;
  // Discard closes the window and stops the link without writing the file.
  EXPECT_TRUE(window.close());
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(link.isRunning());
  EXPECT_EQ(Bytes(edited), Bytes(original));
}

// A file dropped on the window is opened in place of the one open, after the question about its
// unsaved changes.
TEST_F(PresetFileEditingTest, AFileDroppedOnTheWindowIsOpened) {
  ASSERT_NO_FATAL_FAILURE(openAndStart(edited));
  window.show();
  ASSERT_NO_FATAL_FAILURE(edit(MUSIC_START_LEVEL, 40));
  std::vector<char> bytes = Bytes(original);
  // Records are 4 bytes each; this sets the first byte of the music start level record to 30 ^
  // 0x10, which the wait below expects the unit to report as 30.
  bytes[4 * MUSIC_START_LEVEL] = static_cast<char>(30 ^ 0x10);
  const fs::path dropped = files.path() / "party.vor";
  std::ofstream(dropped, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  int asked = 0;
  window.presetFiles().setCloseQuestion([&] {
    ++asked;
    return CloseChoice::Discard;
  });

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped.string()))});
  // The drag must be accepted on entering for the drop to count; both events carry the dropped
  // file's URL at the same point.
  QDragEnterEvent enter(QPoint(500, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(500, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);

  // One question, because room.vor had unsaved changes; Discard then lets the dropped file replace
  // it.
  EXPECT_EQ(asked, 1);
  ASSERT_NE(window.presetFiles().document(), nullptr);
  EXPECT_EQ(window.presetFiles().document()->path(), dropped);
  EXPECT_EQ(window.windowTitle().toStdString(), "party.vor - Zeltra");
  // A second settings load, with the dropped file's value 30 reaching the unit.
  ASSERT_TRUE(RunEventsUntil([&] { return window.settingsLoads() > 1 && link.reportedCode(MUSIC_START_LEVEL) == 30; }, 20s));
  EXPECT_EQ(Bytes(edited), Bytes(original));
}

// The temporary file beside the target cannot be made: the file stays as it was, the mark stays on.
TEST_F(PresetFileEditingTest, ASaveThatCannotWriteLeavesTheFileAsItWas) {
  struct Case {
    std::string what;
    fs::path folder;
    std::string name;
  };
  // 248 characters plus ".vor" make a 252-character name, which leaves no room for a longer
  // temporary name under the usual 255-byte name limit.
  std::vector<Case> cases{{"a name leaving no room for the temporary file's", files.path() / "long", std::string(248, 'n') + ".vor"}};
  if (geteuid() != 0) cases.push_back({"a folder that cannot be written", files.path() / "locked", "room.vor"});  // the superuser writes anywhere
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directory(c.folder);
    const fs::path path = c.folder / c.name;
    fs::copy_file(original, path);
    // Read and search only: the file inside can be read, but no new entry can be made in the
    // folder.
    if (c.folder.filename() == "locked") fs::permissions(c.folder, fs::perms::owner_read | fs::perms::owner_exec);
    // The fixture's link is stopped; each case runs its own controller and window on its own file,
    // with the controller declared first so it outlives the window.
    link.stop();
    UnitController caseLink;
    MainWindow caseWindow{caseLink};
    ASSERT_TRUE(caseWindow.presetFiles().open(QString::fromStdString(path.string())));
    caseWindow.start();
    ASSERT_TRUE(RunEventsUntil([&] { return caseWindow.settingsLoads() > 0; }, 20s));
    ASSERT_TRUE(RunEventsUntil([&] { return NoWritePending(caseLink); }, 10s));
    // Any change of the band gain is enough to set the mark.
    caseLink.setParam(BAND_GAIN, caseLink.reportedCode(BAND_GAIN) + 12);
    ASSERT_TRUE(RunEventsUntil([&] { return caseWindow.presetFiles().document()->isModified(); }, 10s));

    // The save's failure text is found on stderr.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(caseWindow.presetFiles().save());
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find(Texts().of(TEXT_SAVE_FAILED)), std::string::npos) << told;
    EXPECT_EQ(Bytes(path), Bytes(original));
    // The folder holds only the target file, one entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(c.folder), fs::directory_iterator()), 1) << "no temporary file left behind";
    EXPECT_TRUE(caseWindow.presetFiles().document()->isModified());
    // Write permission is given back so the folder can be emptied and removed afterwards.
    fs::permissions(c.folder, fs::perms::owner_all);
    caseLink.stop();
  }
}

// A file made read-only (mode 0444) in a folder that takes writes is refused by name, and the
// changes can go to another file, which becomes the open file; Open and Save As start in its folder.
TEST_F(PresetFileEditingTest, AReadOnlyFileIsRefusedAndTheChangesCanBeSavedAsAnotherFile) {
  // With no file opened yet, the file dialogs start in ".".
  EXPECT_EQ(window.presetFiles().dialogFolder().toStdString(), ".");
  // Mode 0444: nobody can write the file, while its folder still takes writes.
  fs::permissions(edited, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ASSERT_NO_FATAL_FAILURE(openAndStart(edited));
  ASSERT_NO_FATAL_FAILURE(editBandAndLimit());

  testing::internal::CaptureStderr();
  EXPECT_FALSE(window.presetFiles().save());
  const std::string told = testing::internal::GetCapturedStderr();
  // The refusal names the file's path.
  EXPECT_NE(told.find(edited.string() + " is read-only: it is not replaced."), std::string::npos) << told;
  EXPECT_EQ(Bytes(edited), Bytes(original));
  EXPECT_TRUE(document().isModified());

  const fs::path copy = files.path() / "copy.vor";
  testing::internal::CaptureStderr();
  // Save As onto the same read-only path is refused too; its stderr is captured and dropped.
  EXPECT_FALSE(window.presetFiles().saveAs(QString::fromStdString(edited.string()))) << "not by Save As either";
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(window.presetFiles().saveAs(QString::fromStdString(copy.string())));
  EXPECT_EQ(Bytes(edited), Bytes(original));
  EXPECT_EQ(document().path(), copy);
  EXPECT_FALSE(document().isModified());
  EXPECT_EQ(window.windowTitle().toStdString(), "copy.vor - Zeltra");
  // After Save As, the dialogs start in the new file's folder.
  EXPECT_EQ(window.presetFiles().dialogFolder().toStdString(), files.path().string());
  const ProgramResult diff = RunProgram({ZELTRA_CLI_PROGRAM, "diff", original.string(), copy.string()});
  EXPECT_EQ(diff.out,
            "832 Front L EQ band 4 gain: +0.0 dB -> +6.0 dB\n"
            "1301 Music start level: 50 % -> 40 %\n");
  // Write permission is given back for the cleanup.
  fs::permissions(edited, fs::perms::owner_all);
}

// The edited values reach a unit as a load puts them there, and the editor goes on with that unit.
TEST_F(PresetFileEditingTest, SendToUnitPutsTheEditedValuesOnTheUnit) {
  // Port 0 lets the system choose a free port; the simulator's first output line is "listening on
  // " followed by its address, and substr(13) drops those 13 characters.
  ChildProcess unit({ZELTRA_SIM_PROGRAM, "--listen", "127.0.0.1:0"});
  const std::string listening = unit.outputLine();
  ASSERT_TRUE(listening.starts_with("listening on ")) << listening;
  const std::string device = "tcp:" + listening.substr(13);
  ASSERT_NO_FATAL_FAILURE(openAndStart(edited));
  ASSERT_NO_FATAL_FAILURE(editBandAndLimit());
  // The edited gain, which the unit must hold afterwards.
  const std::int32_t gain = link.reportedCode(BAND_GAIN);
  // Discard: the changes are sent to the unit but never written into the file.
  window.presetFiles().setCloseQuestion([] { return CloseChoice::Discard; });
  window.presetFiles().setUnitDevice(device);

  // Sending closes the document, and the title then names the device.
  window.presetFiles().sendToUnit();
  EXPECT_EQ(window.presetFiles().document(), nullptr);
  EXPECT_EQ(window.windowTitle().toStdString(), "Zeltra - " + device);
  EXPECT_EQ(Bytes(edited), Bytes(original)) << "the discarded changes went to the unit, not into the file";
  // A second load, with the edited limit 40 on the unit and nothing left to write.
  ASSERT_TRUE(RunEventsUntil([&] { return window.settingsLoads() > 1 && link.reportedCode(MUSIC_START_LEVEL) == 40 && NoWritePending(link); }, 30s));
  link.stop();  // the unit is the editor's while it runs
  const ProgramResult read = RunProgram({ZELTRA_CLI_PROGRAM, "--device", device, "get", std::to_string(BAND_GAIN), std::to_string(MUSIC_START_LEVEL)});
  EXPECT_EQ(read.status, 0) << read.err;
  // The tool prints each record as its id and value, one per line.
  EXPECT_EQ(read.out, std::to_string(BAND_GAIN) + " " + std::to_string(gain) + "\n" + std::to_string(MUSIC_START_LEVEL) + " 40\n");
}

// Among several units, "Connect to unit" and "Send to unit" ask which; a run that cannot ask refuses
// with the list, and the edited file stays open with its changes, nothing sent or opened.
TEST_F(PresetFileEditingTest, AmongSeveralUnitsTheFileStaysOpenUntilOneIsChosen) {
  auto bus = std::make_shared<FakeUsbBus>();
  // Two units on the fake bus, so neither action can pick one by itself.
  bus->plugIn({"/dev/hidraw3", "ZL0001", "1-2.4"});
  bus->plugIn({"/dev/hidraw5", "ZL0002", "1-3"});
  ASSERT_NO_FATAL_FAILURE(openAndStart(edited));
  ASSERT_NO_FATAL_FAILURE(editBandAndLimit());
  window.presetFiles().setCloseQuestion([] { return CloseChoice::Discard; });
  window.presetFiles().setUnitDevice("usb", bus);

  // Both actions are called through member pointers, so they get the same checks.
  for (const auto& action : {&PresetFileSession::sendToUnit, &PresetFileSession::connectToUnit}) {
    testing::internal::CaptureStderr();
    (window.presetFiles().*action)();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("several units found"), std::string::npos) << told;
    ASSERT_NE(window.presetFiles().document(), nullptr);
    EXPECT_TRUE(document().isModified());
  }
  // No unit was opened by either action.
  EXPECT_TRUE(bus->opened().empty());
  EXPECT_EQ(Bytes(edited), Bytes(original));
}

// A refused file is told as load tells it, and what was open stays open.
TEST_F(PresetFileEditingTest, FilesThatLoadRefusesAreRefusedWithItsWords) {
  ASSERT_NO_FATAL_FAILURE(openAndStart(edited));
  std::vector<char> wide = Bytes(original);
  wide[4 * 10 + 3] = 0x01;  // record 10 no longer fits 16 bits
  std::vector<char> outside = Bytes(original);
  outside[4 * 1305] = static_cast<char>(16 ^ 0x10);  // music input 16
  struct Case {
    std::string name;
    std::vector<char> bytes;
  };
  // The missing file has no bytes, so nothing is written for it and it does not exist.
  for (const Case& c : {Case{"short.vor", std::vector<char>(100, 0)}, Case{"wide.vor", wide}, Case{"outside.vor", outside}, Case{"missing.vor", {}}}) {
    SCOPED_TRACE(c.name);
    const fs::path path = files.path() / c.name;
    if (!c.bytes.empty()) std::ofstream(path, std::ios::binary).write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    // Loading through the command-line tool gives the words the editor must repeat.
    const ProgramResult load = RunProgram({ZELTRA_CLI_PROGRAM, "--device", "sim", "load", path.string()});
    ASSERT_NE(load.status, 0);
    // For the missing file the refusal is its first two lines of stderr, for the others only its
    // first line: the second find starts after the first newline only in that case.
    const std::string refusal = load.err.substr(0, load.err.find('\n', c.name == "missing.vor" ? load.err.find('\n') + 1 : 0));

    testing::internal::CaptureStderr();
    // The editor refuses the same file with the same words, and room.vor stays open.
    EXPECT_FALSE(window.presetFiles().open(QString::fromStdString(path.string())));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(refusal), std::string::npos) << refusal;
    EXPECT_EQ(document().path(), edited);

    // The editor reads its language from its working folder: English there, as the command-line tool speaks.
    std::ofstream(files.path() / "Language.Lag", std::ios::binary).write("\x02\x00", 2);
    // sh receives the folder, the editor and the file as $0 to $2; it changes into the folder and
    // then runs the editor on the refused file, which must end with status 1 and write no picture.
    const ProgramResult headless = RunProgram({"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" \"$2\" --screenshot shot.png", files.path().string(), ZELTRA_PROGRAM, path.string()});
    EXPECT_EQ(headless.status, 1);
    EXPECT_NE(headless.err.find(refusal), std::string::npos) << headless.err;
    EXPECT_FALSE(fs::exists(files.path() / "shot.png"));
  }
}

TEST_F(PresetFileEditingTest, AHeadlessRunRendersTheFilesValues) {
  std::vector<char> bytes = Bytes(original);
  // Only the band 4 gain record's first byte changes, by 12.
  bytes[4 * BAND_GAIN] = static_cast<char>(bytes[4 * BAND_GAIN] + 12);  // still within its range
  std::ofstream(edited, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const fs::path shots[] = {files.path() / "file.png", files.path() / "factory.png"};
  EXPECT_EQ(RunProgram({ZELTRA_PROGRAM, edited.string(), "--screenshot", shots[0].string(), "--page", "3"}).status, 0);
  EXPECT_EQ(RunProgram({ZELTRA_PROGRAM, original.string(), "--screenshot", shots[1].string(), "--page", "3"}).status, 0);
  const QImage file(QString::fromStdString(shots[0].string()));
  const QImage factory(QString::fromStdString(shots[1].string()));
  ASSERT_FALSE(file.isNull());
  ASSERT_EQ(file.size(), factory.size());
  // The same page of the same size, differing only through the file's values.
  EXPECT_NE(file, factory) << "the front page shows the file's band 4 gain";
}

}  // namespace
