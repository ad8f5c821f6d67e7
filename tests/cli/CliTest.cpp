// zeltra-cli as a user runs it: against the simulated unit in its own process, and against
// zeltra-sim over TCP, where the unit outlives each command.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "link/FirmwarePackage.h"
#include "link/FirmwareUpgrade.h"
#include "link/PresetFile.h"
#include "link/protocol/ParamNames.h"
#include "link/protocol/UnitParams.h"
#include "tests/cli/SimServer.h"
#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own per instance, named by process id and a counter so two instances in one
// process never share it; it is removed with its contents on destruction, and removal errors are
// ignored.
class TempDir {
 public:
  TempDir() : m_path(fs::temp_directory_path() / ("zeltra-cli-test-" + std::to_string(getpid()) + "-" + std::to_string(s_next++))) {
    fs::create_directories(m_path);
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
  }
  const fs::path& path() const { return m_path; }

 private:
  // Shared by every TempDir of the process; each constructor takes the next number.
  static inline int s_next = 0;
  fs::path m_path;
};

// Each test gets its own locks folder and files folder, both removed when the test ends.
class CliTest : public testing::Test {
 protected:
  // Device locks in a folder of the test's own.
  void SetUp() override { setenv("ZELTRA_LOCK_DIR", locks.path().c_str(), 1); }

  // A package of `size` image bytes for the target, in the files folder.
  std::string package(const std::string& name, int target, std::size_t size) const {
    std::vector<std::uint8_t> image(size);
    // A pattern rather than zeros: i * 13 kept to 8 bits, e.g. i = 20 gives 260, stored as 4.
    for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<std::uint8_t>(i * 13);
    // The image wrapped as a firmware package for the given target, so a wrong target can be
    // detected.
    const std::vector<std::uint8_t> bytes = EncodeFirmwarePackage(target, image);
    const fs::path path = files.path() / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  static ProgramResult cli(const std::string& device, std::vector<std::string> args) {
    // Every command gets the program, the device and a 20-second timeout ahead of its own
    // arguments.
    args.insert(args.begin(), {ZELTRA_CLI_PROGRAM, "--device", device, "--timeout", "20"});
    return RunProgram(std::move(args));
  }

  TempDir locks;
  TempDir files;
};

TEST_F(CliTest, InfoNamesTheUnitItsModeAndDecoder) {
  const ProgramResult result = cli("sim", {"info"});
  ASSERT_EQ(result.status, 0) << result.err;
  // Identity 17, mode 1 with a non-empty quoted name, and one of four decoder names.
  EXPECT_TRUE(std::regex_match(result.out, std::regex("identity 17\nmode 1 \"[^\"]+\"\ndecoder (PCM|AC3|DTS|none)\n"))) << result.out;
}

TEST_F(CliTest, ModesListsSixteenNamedModes) {
  const ProgramResult result = cli("sim", {"modes"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::istringstream lines(result.out);
  std::string line;
  int expected = 1;
  while (std::getline(lines, line)) {
    // The name as the unit sent it, without the blanks it pads names with.
    EXPECT_TRUE(std::regex_match(line, std::regex(std::to_string(expected) + " \"[^\" ]([^\"]*[^\" ])?\""))) << line;
    ++expected;
  }
  // The numbers start at 1 and count up by one per line, so 17 here means exactly 16 modes,
  // numbered 1 to 16.
  EXPECT_EQ(expected, 17);
}

TEST_F(CliTest, ChangesReachTheUnitAndOutliveTheCommand) {
  // A unit in its own process that keeps its state between commands, so each command sees what the
  // last one left.
  SimServer server;
  ASSERT_FALSE(server.device().empty());
  // 65535, the largest 16-bit value, must also be taken and read back unchanged.
  ASSERT_EQ(cli(server.device(), {"set", "85=730", "1328=65535"}).status, 0);
  const ProgramResult read = cli(server.device(), {"get", "85", "1328"});
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "85 730\n1328 65535\n");

  ASSERT_EQ(cli(server.device(), {"store", "3", "Late Night"}).status, 0);
  const ProgramResult modes = cli(server.device(), {"modes"});
  EXPECT_NE(modes.out.find("3 \"Late Night\"\n"), std::string::npos) << modes.out;
  // recall makes the stored mode the current one, which info then names.
  ASSERT_EQ(cli(server.device(), {"recall", "3"}).status, 0);
  EXPECT_NE(cli(server.device(), {"info"}).out.find("mode 3 \"Late Night\""), std::string::npos);
}

TEST_F(CliTest, PresetFileRoundTrip) {
  SimServer server;
  const fs::path preset = files.path() / "room.vor";
  ASSERT_EQ(cli(server.device(), {"set", "200=777"}).status, 0);
  const ProgramResult saved = cli(server.device(), {"save", preset.string()});
  ASSERT_EQ(saved.status, 0) << saved.err;
  // 5316 bytes is the size of a preset file, the same figure the short-file message below states.
  EXPECT_EQ(fs::file_size(preset), 5316u);

  // The value is changed after the save, so reading 777 afterwards shows that load wrote the
  // file's values back.
  ASSERT_EQ(cli(server.device(), {"set", "200=1"}).status, 0);
  const ProgramResult loaded = cli(server.device(), {"load", preset.string()});
  ASSERT_EQ(loaded.status, 0) << loaded.err;
  EXPECT_EQ(cli(server.device(), {"get", "200"}).out, "200 777\n");
}

std::vector<std::string> FolderListing(const fs::path& folder) {
  std::vector<std::string> names;
  // Only names, sorted, so a listing can be compared whatever order the directory gives.
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string FileText(const fs::path& path) {
  // The whole file as raw bytes.
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The exit status tells the truth about the file: a unit lost early or late in the save's read fails
// with status 1, at once, and leaves the old file as it was.
TEST_F(CliTest, SaveWhoseUnitIsLostFailsAndKeepsTheOldFile) {
  const struct {
    const char* reports;
    const char* told;
  } losses[] = {{"10", "values did not arrive from the unit"}, {"120", "values did not arrive from the unit"}};
  // The target and a file under the .part name already hold the user's text; a failed save must
  // change neither and add no other file.
  for (const auto& [reports, told] : losses) {
    SimServer server({"--unplug-after", reports});
    const fs::path path = files.path() / "v.vor";
    std::ofstream(path) << "the user's file";
    std::ofstream(files.path() / "v.vor.part") << "also the user's";
    const ProgramResult saved = cli(server.device(), {"save", path.string()});
    EXPECT_EQ(saved.status, 1) << reports << ": " << saved.err;
    // No success message may appear when the save failed.
    EXPECT_EQ(saved.err.find("Save successfully"), std::string::npos) << reports;
    EXPECT_NE(saved.err.find(told), std::string::npos) << reports << ": " << saved.err;
    EXPECT_EQ(FileText(path), "the user's file") << reports;
    EXPECT_EQ(FileText(files.path() / "v.vor.part"), "also the user's") << reports;
    EXPECT_EQ(FolderListing(files.path()), (std::vector<std::string>{"v.vor", "v.vor.part"})) << reports;
  }
}

// Ctrl-C in the middle of a save leaves no temporary file, and the old file as it was.
TEST_F(CliTest, InterruptedSaveLeavesNothingBehind) {
  // A slowed unit, so the save is still running when it is interrupted.
  SimServer server({"--delay", "2"});
  const fs::path path = files.path() / "v.vor";
  std::ofstream(path) << "old";
  ChildProcess cli({ZELTRA_CLI_PROGRAM, "--device", server.device(), "--timeout", "60", "save", path.string()});
  // Anything beyond the one old file is the save's temporary file, showing the save has started
  // writing.
  const auto temporaryExists = [&] { return FolderListing(files.path()).size() > 1; };
  // Polls every 10 ms, at most 3000 times, so up to 30 s.
  for (int wait = 0; wait < 3000 && !temporaryExists(); ++wait) usleep(10000);
  ASSERT_TRUE(temporaryExists()) << "the save began";
  // The same signal Ctrl-C sends.
  cli.signal(SIGINT);
  cli.wait();
  EXPECT_EQ(FolderListing(files.path()), std::vector<std::string>{"v.vor"});
  EXPECT_EQ(FileText(path), "old");
}

// The values of a preset file, or none.
PresetValues ReadValues(const fs::path& path) {
  const PresetReadResult read = ReadPresetFile(path);
  // A read error fails the test but still returns read.values.
  EXPECT_EQ(read.error, PresetReadError::None) << path;
  return read.values;
}

void WriteRecords(const fs::path& path, PresetValues values, std::initializer_list<std::pair<int, std::uint32_t>> records) {
  // Entries are replaced by id; a word such as 0x10000 passes through the cast as 65536, so a
  // record wider than 16 bits can be written.
  for (const auto& [id, word] : records) values[static_cast<std::size_t>(id)] = static_cast<std::int32_t>(word);
  // The whole preset is encoded again, so the file has the normal size and differs only in the
  // given records.
  const std::vector<std::uint8_t> bytes = EncodePreset(values);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(CliTest, AFileSavedFromTheFactorySettingsHoldsNothingOutOfRange) {
  const fs::path preset = files.path() / "factory.vor";
  const ProgramResult saved = cli("sim", {"save", preset.string()});
  ASSERT_EQ(saved.status, 0) << saved.err;
  const std::vector<OutOfRangeValue> outside = PresetValuesOutOfRange(ReadValues(preset));
  // front() is streamed only when the check fails, that is when the list is not empty.
  EXPECT_TRUE(outside.empty()) << outside.size() << " values, the first " << outside.front().id << "=" << outside.front().value;
  const ProgramResult shown = cli("sim", {"show", preset.string()});
  EXPECT_EQ(shown.status, 0);
  // show marks out-of-range values with "[outside"; the factory file must have none and no
  // warnings.
  EXPECT_EQ(shown.out.find("[outside"), std::string::npos);
  EXPECT_EQ(shown.err, "");
}

// What a load sends: nothing from a file with a record wider than 16 bits, nothing from one with
// values outside their ranges unless forced.
TEST_F(CliTest, LoadRefusesWideRecordsAndValuesOutsideTheirRangesUnlessForced) {
  SimServer server;
  const fs::path saved = files.path() / "saved.vor";
  ASSERT_EQ(cli(server.device(), {"save", saved.string()}).status, 0);
  // The unit's own values, so each test file differs from the unit only in its chosen records.
  const PresetValues unit = ReadValues(saved);
  const fs::path wide = files.path() / "wide.vor";
  const fs::path outside = files.path() / "outside.vor";
  // Both files also set 85 to 730, so any load that sent values would change what get 85 reads.
  WriteRecords(wide, unit, {{85, 730}, {1327, 0x10000}});
  // Two values outside their ranges: INPUT_SOURCE at 16 and a band gain at 65535.
  WriteRecords(outside, unit, {{85, 730}, {param::INPUT_SOURCE, 16}, {param::FRONT_LEFT.band(3, 2), 65535}});

  const struct {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> told;
    // What get 85 prints after the case; the unit's saved value is 0, so "85 0" means nothing was
    // sent.
    std::string delayAfter;
  } cases[] = {
      {{"load", wide.string()}, 1, {"wide.vor: File format error! Record 1327 holds 65536, which does not fit 16 bits."}, "85 0\n"},
      {{"load", wide.string(), "--force"}, 1, {"File format error!"}, "85 0\n"},
      {{"load", outside.string()},
       2,
       {"outside.vor: 2 values lie outside their ranges, the first: 832 Front L EQ band 4 gain: 65535 is outside 260..620", "--force"},
       "85 0\n"},
      {{"load", "--force", outside.string()}, 0, {}, "85 730\n"},
  };
  // The cases run in order on the same unit; only the last, the forced load of outside.vor, sends
  // anything.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ProgramResult result = cli(server.device(), c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    for (const std::string& text : c.told) EXPECT_NE(result.err.find(text), std::string::npos) << result.err;
    // A refused load sends nothing at all, not just the bad records.
    EXPECT_EQ(cli(server.device(), {"get", "85"}).out, c.delayAfter);
  }
  // A forced load sends out-of-range values as they are.
  EXPECT_EQ(cli(server.device(), {"get", std::to_string(param::INPUT_SOURCE)}).out, std::to_string(param::INPUT_SOURCE) + " 16\n") << "forced: sent as it is";
}

TEST_F(CliTest, SetRefusesValuesOutsideTheirRangesAndIdsOnlyTheUnitSets) {
  const struct {
    std::vector<std::string> args;
    std::string told;
  } cases[] = {
      {{"set", "832=65535"}, "832 Front L EQ band 4 gain: 65535 is outside 260..620"},
      {{"set", "832=620", "1305=7"}, "1305 Music input: 7 is outside 0..6"},
      {{"set", "1308=4666"}, "1308 Keyboard password: 4666 is outside BCD 0000..9999"},
      {{"set", "1322=1"}, "1322 Decoder is set only by the unit"},
      {{"set", "1329=17"}, "1329 Identity is set only by the unit"},
  };
  for (const auto& c : cases) {
    // No unit listens there: the value is refused before any connection is tried.
    std::vector<std::string> command{ZELTRA_CLI_PROGRAM, "--device", "tcp:127.0.0.1:1"};
    command.insert(command.end(), c.args.begin(), c.args.end());
    const ProgramResult result = RunProgram(command);
    // A refused value is a usage error with status 2; 4666, written in hex as 0x123A, has a digit
    // above 9 and so is not BCD.
    EXPECT_EQ(result.status, 2) << testing::PrintToString(c.args);
    EXPECT_NE(result.err.find(c.told), std::string::npos) << result.err;
  }
}

TEST_F(CliTest, UpgradeRunsEveryTargetAndTellsTheSuccessOnce) {
  // Two targets in one run, and a page size given for dsp between the packages.
  const ProgramResult result = cli("sim", {"upgrade", "comm=" + package("c.SP3", UPGRADE_COMM, 700), "--page-size", "dsp=256",
                                           "dsp=" + package("d.SP1", UPGRADE_DSP, 3000)});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string success = "Upgrade success!";
  const std::size_t at = result.err.find(success);
  ASSERT_NE(at, std::string::npos) << result.err;
  // A second search from just past the first hit must find nothing, so the success text appears
  // exactly once.
  EXPECT_EQ(result.err.find(success, at + 1), std::string::npos) << result.err;
}

TEST_F(CliTest, BadPageSizeIsAUsageErrorBeforeTheUnitIsReached) {
  // Each is refused, while 256 is taken in the test above.
  for (const std::string size : {"0", "-256", "100", "300", "65792", "4k"}) {
    // No unit listens there: a usage error is found before any connection is tried.
    const ProgramResult result = RunProgram({ZELTRA_CLI_PROGRAM, "--device", "tcp:127.0.0.1:1", "upgrade", "--page-size", "panel=" + size, "panel=p.SP2"});
    // Refused with status 2 and the rule text, though no unit listens on port 1.
    EXPECT_EQ(result.status, 2) << size;
    EXPECT_NE(result.err.find("bad page size panel=" + size + ": " + std::string(PAGE_SIZE_RULE)), std::string::npos) << result.err;
  }
}

TEST_F(CliTest, FailuresEndWithStatusOneAndTheUnitsText) {
  const fs::path bad = files.path() / "bad.vor";
  std::ofstream(bad) << "not a preset";
  // A unit reporting identity 5 rather than the 17 the CLI expects.
  SimServer wrongUnit({"--identity", "5"});
  SimServer wrongAddresses({"--wrong-addresses", "11"});
  const std::string missing = (files.path() / "missing.SP2").string();

  const struct {
    std::string device;
    std::vector<std::string> args;
    std::string text;
  } cases[] = {
      {"sim", {"load", bad.string()}, "File format error!"},
      {"sim", {"load", (files.path() / "missing.vor").string()}, "No files."},
      {"sim", {"save", (files.path() / "no-such-folder" / "x.vor").string()}, "Save Failed!\nHard disk unable to write data."},
      {wrongUnit.device(), {"info"}, "Equipment model is wrong!"},
      {"sim", {"upgrade", "dsp=" + package("p.SP2", UPGRADE_PANEL, 600)}, "File not DSP1 upgrade package!Please make sure the upgrade again!"},
      {"sim", {"upgrade", "panel=" + missing}, "Open " + missing + " Upgrade failed!"},
      {wrongAddresses.device(), {"upgrade", "dsp=" + package("d.SP1", UPGRADE_DSP, 600)}, "Upgrade failed!"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = cli(c.device, c.args);
    // Each case must end with status 1 and contain the unit's text.
    EXPECT_EQ(result.status, 1) << c.args[0];
    EXPECT_NE(result.err.find(c.text), std::string::npos) << c.args[0] << ": " << result.err;
  }
}

// Holds the lock another program would take for a unit, as that program does.
class HeldLock {
 public:
  // Created if missing, with O_CLOEXEC so child programs do not inherit it; the exclusive lock is
  // taken without waiting.
  HeldLock(const fs::path& folder, const std::string& name) : m_fd(open((folder / (name + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (m_fd >= 0) flock(m_fd, LOCK_EX | LOCK_NB);
  }
  ~HeldLock() {
    // Closing the descriptor releases the lock.
    if (m_fd >= 0) close(m_fd);
  }

 private:
  int m_fd;
};

TEST_F(CliTest, OnlyProgramsSharingAUnitBlockEachOther) {
  SimServer server;
  const std::string endpoint = server.device().substr(4);
  const std::string port = endpoint.substr(endpoint.rfind(':') + 1);
  // The lock a program would hold for a USB unit; it must not block the in-process simulated unit.
  HeldLock usbUnit(locks.path(), "HID_VID_4084_PID_4357");
  // The lock a program would hold for this server's TCP unit.
  HeldLock standIn(locks.path(), "TCP_127.0.0.1_" + port);

  const ProgramResult own = cli("sim", {"info"});
  EXPECT_EQ(own.status, 0) << "the simulated unit of a process is its own: " << own.err;
  for (const std::string& spelling : {"127.0.0.1", "localhost"}) {
    const ProgramResult shared = cli("tcp:" + spelling + ":" + port, {"info"});
    EXPECT_EQ(shared.status, 1) << spelling;
    EXPECT_NE(shared.err.find("TCP_127.0.0.1_" + port + " Channel is Blocked!"), std::string::npos) << spelling << ": " << shared.err;
  }
}

TEST_F(CliTest, LockThatCannotBeOpenedIsToldWithItsPathNotAsABlockedChannel) {
  SimServer server;
  const fs::path missing = locks.path() / "missing";
  // A lock folder that does not exist, so the lock file cannot be opened at all.
  setenv("ZELTRA_LOCK_DIR", missing.c_str(), 1);
  const ProgramResult result = cli(server.device(), {"info"});
  EXPECT_EQ(result.status, 1);
  const std::string endpoint = server.device().substr(4);
  const std::string lockFile = (missing / ("TCP_127.0.0.1_" + endpoint.substr(endpoint.rfind(':') + 1) + ".lock")).string();
  // The error names the lock file's full path and the system's reason, and does not claim the
  // channel is blocked.
  EXPECT_NE(result.err.find("cannot be opened (" + lockFile + ": No such file or directory)"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("Blocked"), std::string::npos) << result.err;
}

// A usage error is one line naming the mistake and a pointer to the help, before any unit is tried.
TEST_F(CliTest, UsageErrorsNameTheMistakeAndEndWithStatusTwo) {
  const struct {
    std::vector<std::string> args;
    std::string mistake;
  } cases[] = {
      {{}, "no command"},
      {{"frobnicate"}, "unknown command: frobnicate"},
      {{"get"}, "get needs at least one parameter id"},
      {{"get", "1330"}, "not a parameter id (0..1329): 1330"},
      {{"set", "1330=1"}, "not a parameter id (0..1329): 1330"},
      {{"set", "100"}, "not ID=VALUE"},
      {{"set", "1329=17"}, "1329 Identity is set only by the unit"},
      {{"set", "5=65536"}, "65536 is outside"},
      {{"set", "centre-delay"}, "not ID=VALUE or NAME=VALUE: centre-delay"},
      {{"get", "front-l-eq-band-4-gian"}, "unknown parameter: front-l-eq-band-4-gian (did you mean front-l-eq-band-4-gain or "},
      {{"set", "Front L EQ band 44 gain=+6dB"}, "unknown parameter: Front L EQ band 44 gain (did you mean front-l-eq-band-4-gain"},
      {{"get", "idendity"}, "unknown parameter: idendity (did you mean identity"},
      {{"set", "decoder=1"}, "1322 Decoder is set only by the unit"},
      {{"set", "832=+6.15dB"}, "832 Front L EQ band 4 gain: +6.15dB is not a step: the nearest are +6.1 dB and +6.2 dB"},
      {{"set", "front-l-eq-band-4-gain=+13 dB"}, "832 Front L EQ band 4 gain: +13 dB is outside -24.0 dB..+12.0 dB"},
      {{"set", "85=12.55ms"}, "85 Centre delay: 12.55ms is not a step: the nearest are 12.5 ms and 12.6 ms"},
      {{"set", "Centre mute=on"}, "Centre mute, which takes sounding, muted"},
      {{"set", "--json", "832=620"}, "--json is not available for set"},
      {{"--json", "upgrade", "dsp=a.SP1"}, "--json is not available for upgrade"},
      {{"recall", "0"}, "recall needs a mode number 1..16"},
      {{"store", "17", "x"}, "store needs a mode number 1..16 and a name"},
      {{"store", "2", "卡拉OK"}, "Type in the name does not support. A mode name has 1 to 20 characters, each 0x20..0x7F: \"卡拉OK\""},
      {{"store", "2", ""}, "A mode name has 1 to 20 characters"},
      {{"store", "2", "Twenty-one characters"}, "A mode name has 1 to 20 characters"},
      {{"store", "2", "tab\there"}, "A mode name has 1 to 20 characters"},
      {{"--device", "serial", "info"}, "serial"},
      {{"--lang", "fr", "info"}, "unknown language fr"},
      {{"--lang=fr", "info"}, "unknown language fr"},
      {{"info", "--lang"}, "--lang needs a value"},
      {{"--timeout", "-3", "info"}, "--timeout takes a whole number of seconds, 1 or more: -3"},
      {{"--timeout", "0", "info"}, "--timeout takes a whole number of seconds, 1 or more: 0"},
      {{"--timeout", "2.5", "info"}, "--timeout takes a whole number of seconds, 1 or more: 2.5"},
      {{"--timeout", "5s", "info"}, "--timeout takes a whole number of seconds, 1 or more: 5s"},
      {{"--timeout=", "info"}, "--timeout takes a whole number of seconds, 1 or more: "},
      {{"--wait", "-1", "info"}, "--wait takes a whole number of seconds, 0 or more: -1"},
      {{"--wait", "99999999999", "info"}, "--wait takes a whole number of seconds, 0 or more: 99999999999"},
      {{"--frobnicate", "info"}, "unknown option --frobnicate"},
      {{"info", "--force"}, "info takes no arguments"},
      {{"--", "info", "--device", "sim"}, "info takes no arguments"},
      {{"upgrade"}, "upgrade needs at least one TARGET=FILE"},
      {{"upgrade", "flash=f.SP1"}, "not TARGET=FILE"},
      {{"upgrade", "dsp="}, "not TARGET=FILE"},
      {{"upgrade", "dsp=a.SP1", "dsp=b.SP1"}, "two packages for dsp"},
      {{"upgrade", "dsp=a.SP1", "--page-size"}, "--page-size needs TARGET=N"},
      {{"upgrade", "dsp=a.SP1", "--page-size", "4096"}, "--page-size needs TARGET=N"},
      {{"upgrade", "dsp=a.SP1", "--page-size", "dsp=512", "--page-size", "dsp=1024"}, "two page sizes for dsp"},
      {{"upgrade", "dsp=a.SP1", "--page-size", "panel=512"}, "a page size for panel, which is not upgraded"},
  };
  // Each case runs against port 1, where no unit listens, so any failure must come from the
  // arguments alone; "--" ends the options, which is why the --device after info counts as an
  // argument.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> command{ZELTRA_CLI_PROGRAM, "--device", "tcp:127.0.0.1:1", "--timeout", "2"};
    command.insert(command.end(), c.args.begin(), c.args.end());
    const ProgramResult result = RunProgram(command);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("zeltra-cli: ")) << result.err;
    EXPECT_NE(result.err.find(c.mistake), std::string::npos) << result.err;
    EXPECT_TRUE(result.err.ends_with("\ntry 'zeltra-cli --help'\n")) << result.err;
    // Exactly two newlines: one ends the mistake, one ends the pointer to the help, so the mistake
    // fits on one line.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
  }
}

TEST_F(CliTest, HelpGoesToStandardOutput) {
  // Help anywhere on the line, even with an unknown command after it, wins: status 0, usage on
  // stdout, nothing on stderr.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-h"}, {"info", "--help"}, {"--device", "sim", "-h", "frobnicate"}}) {
    std::vector<std::string> command{ZELTRA_CLI_PROGRAM};
    command.insert(command.end(), args.begin(), args.end());
    const ProgramResult result = RunProgram(command);
    EXPECT_EQ(result.status, 0) << testing::PrintToString(args);
    EXPECT_TRUE(result.out.starts_with("usage: zeltra-cli ")) << result.out;
    EXPECT_NE(result.out.find("  store N NAME"), std::string::npos);
    EXPECT_EQ(result.err, "");
  }
}

// The tool's options in either spelling, on either side of the command.
TEST_F(CliTest, OptionsComeInEitherSpellingBeforeOrAfterTheCommand) {
  // Options joined with = or given as two words, before or after the command, and in any order.
  const std::vector<std::string> spellings[] = {
      {"--device=sim", "--timeout=20", "info"},
      {"info", "--device", "sim"},
      {"--lang=zh-tw", "info", "--timeout", "20", "--device=sim"},
      {"--timeout", "20", "info", "--lang", "en", "--device=sim"},
  };
  for (const auto& args : spellings) {
    std::vector<std::string> command{ZELTRA_CLI_PROGRAM};
    command.insert(command.end(), args.begin(), args.end());
    const ProgramResult result = RunProgram(command);
    EXPECT_EQ(result.status, 0) << testing::PrintToString(args) << result.err;
    EXPECT_TRUE(result.out.starts_with("identity 17\n")) << result.out;
  }
}

TEST_F(CliTest, ModeNamesAreQuotedWithQuotesAndBackslashesEscaped) {
  SimServer server;
  // A raw string, so the name holds quotes and a backslash as typed.
  ASSERT_EQ(cli(server.device(), {"store", "4", R"(Say "Hi" \o/)"}).status, 0);
  const ProgramResult modes = cli(server.device(), {"modes"});
  ASSERT_EQ(modes.status, 0) << modes.err;
  EXPECT_NE(modes.out.find(R"(4 "Say \"Hi\" \\o/")" "\n"), std::string::npos) << modes.out;
}

// What needs no unit is checked first: no unit listens at the device, and the file's own fault is
// told with its path and the system's reason, or its first bad record.
TEST_F(CliTest, FileFaultsAreToldBeforeAnyUnitIsTried) {
  const fs::path shortFile = files.path() / "short.vor";
  std::ofstream(shortFile) << "short";
  const fs::path plainFile = files.path() / "plain";
  std::ofstream(plainFile) << "a file";
  const std::string missing = (files.path() / "missing.vor").string();
  const std::string missingPackage = (files.path() / "missing.SP2").string();
  const std::string folder = files.path().string();
  // Every save case expects this text before the system's reason.
  const std::string saveFailed = "Save Failed!\nHard disk unable to write data.\n";

  struct Case {
    std::vector<std::string> args;
    int status;
    std::string told;
  };
  std::vector<Case> cases = {
      {{"load", missing}, 1, "No files.\ncannot read " + missing + ": no such file or directory\n"},
      {{"load", folder, "--force"}, 1, "No files.\ncannot read " + folder + ": is a directory\n"},
      {{"load", shortFile.string()}, 1, shortFile.string() + ": File format error! It holds 5 bytes, a preset file 5316.\n"},
      {{"save", (files.path() / "none" / "x.vor").string()}, 1, saveFailed + "cannot write " + (files.path() / "none" / "x.vor").string() + ": no such file or directory\n"},
      {{"save", (plainFile / "x.vor").string()}, 1, saveFailed + "cannot write " + (plainFile / "x.vor").string() + ": not a directory\n"},
      {{"save", folder}, 1, saveFailed + "cannot write " + folder + ": is a directory\n"},
      {{"upgrade", "panel=" + missingPackage}, 1, "Open " + missingPackage + " Upgrade failed!\ncannot read " + missingPackage + ": no such file or directory\n"},
      {{"upgrade", "dsp=" + package("p.SP2", UPGRADE_PANEL, 600)}, 1, "File not DSP1 upgrade package!Please make sure the upgrade again!\n"},
      {{"upgrade", "comm=" + package("e.SP3", UPGRADE_COMM, 0)}, 1, "e.SP3: the package holds no image\nUpgrade failed!\n"},
  };
  // Skipped for the superuser, who can write into a read-only folder.
  if (geteuid() != 0) {  // the superuser writes anywhere
    const fs::path locked = files.path() / "locked";
    fs::create_directory(locked);
    // Read and enter only, no write, so saving inside it is denied.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    cases.push_back({{"save", (locked / "x.vor").string()}, 1, saveFailed + "cannot write " + (locked / "x.vor").string() + ": permission denied\n"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> command{ZELTRA_CLI_PROGRAM, "--device", "tcp:127.0.0.1:1", "--timeout", "2"};
    command.insert(command.end(), c.args.begin(), c.args.end());
    const ProgramResult result = RunProgram(command);
    EXPECT_EQ(result.status, c.status);
    // ends_with checks the whole of the final message, including the system's reason.
    EXPECT_TRUE(result.err.ends_with(c.told)) << result.err;
    // The unit was never tried, so no message about a missing device.
    EXPECT_EQ(result.err.find("No Device!"), std::string::npos) << result.err;
  }
  // Saving "into" the plain file must leave it as it was.
  EXPECT_EQ(FileText(plainFile), "a file");
}

TEST_F(CliTest, MessagesFollowTheChosenLanguage) {
  const fs::path bad = files.path() / "bad.vor";
  std::ofstream(bad) << "short";
  // --lang zh-cn switches the messages, so the format error comes in that language.
  const ProgramResult result = RunProgram({ZELTRA_CLI_PROGRAM, "--device", "sim", "--lang", "zh-cn", "load", bad.string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("文件格式错误!"), std::string::npos) << result.err;
}

// get and set name parameters by id, name or slug; set takes values as codes or in the units show
// prints; get still prints ID CODE.
TEST_F(CliTest, GetAndSetTakeNamesSlugsAndValuesInUnits) {
  SimServer server;
  ASSERT_FALSE(server.device().empty());
  // The mute's id is looked up by name rather than written out.
  const std::string mute = std::to_string(ParamIdOfName("Front L mute"));
  const struct {
    std::vector<std::string> set;
    std::vector<std::string> get;
    std::string read;
  } cases[] = {
      {{"832=+6dB"}, {"832"}, "832 560\n"},
      {{"Front L EQ band 4 gain=-3.5 dB"}, {"front-l-eq-band-4-gain"}, "832 465\n"},
      {{"FRONT-L-EQ-BAND-4-GAIN=620", "85=12.5ms"}, {"Front L EQ band 4 gain", "centre-delay"}, "832 620\n85 125\n"},
      {{"music-hpf-frequency=OFF", "Sub HPF slope=Link Riley 24db", "echo-effect-level=on 40 %"}, {"627", "914", "31"}, "627 32768\n914 24\n31 540\n"},
      {{"front-l-mute=muted"}, {"Front L mute"}, mute + " 1\n"},
      {{"front-l-mute=0"}, {"front-l-mute"}, mute + " 0\n"},
      {{"831=1kHz", "Echo EQ band 1 frequency=1.5 kHz"}, {"831", "echo-eq-band-1-frequency"}, "831 1000\n" + std::to_string(ParamIdOfName("echo-eq-band-1-frequency")) + " 1500\n"},
      {{"front-l-eq-band-4-type=LSC"}, {"830"}, "830 6\n"},
      {{}, {"identity"}, "1329 17\n"},
  };
  // In these cases a gain code is 500 plus 10 per dB: +6 dB gives 560, -3.5 dB 465, +12 dB 620; a
  // delay code counts tenths of a millisecond, so 12.5 ms gives 125.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.set));
    std::vector<std::string> set{"set"};
    set.insert(set.end(), c.set.begin(), c.set.end());
    // An empty set list skips the write, leaving only the read of identity.
    if (!c.set.empty()) {
      const ProgramResult written = cli(server.device(), set);
      ASSERT_EQ(written.status, 0) << written.err;
    }
    std::vector<std::string> get{"get"};
    get.insert(get.end(), c.get.begin(), c.get.end());
    const ProgramResult read = cli(server.device(), get);
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, c.read);
  }
}

QJsonObject JsonDocument(const ProgramResult& result) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(result.out), &error);
  // Parse errors are reported along with the output that failed to parse.
  EXPECT_EQ(error.error, QJsonParseError::NoError) << result.out << error.errorString().toStdString();
  // Exactly one newline, after the closing brace, so the document is a single line.
  EXPECT_TRUE(result.out.ends_with("}\n") && std::count(result.out.begin(), result.out.end(), '\n') == 1) << "one line: " << result.out;
  return document.object();
}

QStringList Keys(const QJsonObject& object) {
  // Sorted, so key lists compare whatever order the object holds them in.
  QStringList keys = object.keys();
  keys.sort();
  return keys;
}

// --json prints one document; its fields say what the text lines say.
TEST_F(CliTest, JsonDocumentsCarryWhatTheLinesSay) {
  SimServer server;
  ASSERT_FALSE(server.device().empty());
  ASSERT_EQ(cli(server.device(), {"set", "832=620", "85=125"}).status, 0);
  ASSERT_EQ(cli(server.device(), {"store", "4", R"(Say "Hi" \o/)"}).status, 0);

  const ProgramResult infoText = cli(server.device(), {"info"});
  std::smatch fields;
  // The text form split into its four fields, to compare against the JSON form of the same unit.
  ASSERT_TRUE(std::regex_match(infoText.out, fields, std::regex("identity (\\d+)\nmode (\\d+) \"(.*)\"\ndecoder (\\w+)\n"))) << infoText.out;
  const QJsonObject info = JsonDocument(cli(server.device(), {"info", "--json"}));
  EXPECT_EQ(Keys(info), (QStringList{"decoder", "identity", "mode"}));
  EXPECT_EQ(info["identity"].toInt(), std::stoi(fields[1]));
  EXPECT_EQ(info["mode"].toObject()["number"].toInt(), std::stoi(fields[2]));
  EXPECT_EQ(info["mode"].toObject()["name"].toString().toStdString(), fields[3]);
  EXPECT_EQ(info["decoder"].toString().toStdString(), fields[4]);

  // --json before the command, and ids given as numbers, a slug and a name.
  const QJsonObject got = JsonDocument(cli(server.device(), {"--json", "get", "832", "centre-delay", "1328", "830", "decoder"}));
  EXPECT_EQ(Keys(got), QStringList{"parameters"});
  const QJsonArray parameters = got["parameters"].toArray();
  ASSERT_EQ(parameters.size(), 5);
  const struct {
    int id;
    QJsonValue name;
    QJsonValue slug;
    int code;
    QString value;
  } expected[] = {
      {832, "Front L EQ band 4 gain", "front-l-eq-band-4-gain", 620, "+12.0 dB"},
      {85, "Centre delay", "centre-delay", 125, "12.5 ms"},
      {1328, QJsonValue::Null, QJsonValue::Null, 0, "0"},
      {830, "Front L EQ band 4 type", "front-l-eq-band-4-type", 7, "PK"},
      {1322, "Decoder", "decoder", 1, QString::fromStdString(fields[4])},
  };
  // Parameters come back in the order they were asked for.
  for (int i = 0; i < 5; ++i) {
    const QJsonObject parameter = parameters[i].toObject();
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(Keys(parameter), (QStringList{"code", "id", "name", "slug", "value"}));
    EXPECT_EQ(parameter["id"].toInt(), expected[i].id);
    EXPECT_EQ(parameter["name"], expected[i].name);
    EXPECT_EQ(parameter["slug"], expected[i].slug);
    EXPECT_EQ(parameter["code"].toInt(), expected[i].code);
    EXPECT_EQ(parameter["value"].toString(), expected[i].value);
  }

  const ProgramResult modesText = cli(server.device(), {"modes"});
  const QJsonArray modes = JsonDocument(cli(server.device(), {"modes", "--json"}))["modes"].toArray();
  ASSERT_EQ(modes.size(), 16);
  std::string lines;
  for (int i = 0; i < 16; ++i) {
    const QJsonObject mode = modes[i].toObject();
    EXPECT_EQ(Keys(mode), (QStringList{"name", "number"}));
    EXPECT_EQ(mode["number"].toInt(), i + 1);
    QString quoted = mode["name"].toString();
    // The names are escaped as the text output escapes them, so the rebuilt lines must equal the
    // modes output exactly.
    quoted.replace("\\", "\\\\").replace("\"", "\\\"");
    lines += std::to_string(i + 1) + " \"" + quoted.toStdString() + "\"\n";
  }
  // The fourth mode keeps its name unescaped in JSON.
  EXPECT_EQ(modes[3].toObject()["name"].toString(), R"(Say "Hi" \o/)");
  EXPECT_EQ(lines, modesText.out);
}

// With --json a failure prints nothing on stdout: the message goes to stderr with the usual status.
TEST_F(CliTest, JsonFailuresLeaveStandardOutputEmpty) {
  const std::string missing = (files.path() / "missing.vor").string();
  const struct {
    std::vector<std::string> args;
    int status;
    std::string told;
  } cases[] = {
      {{"--json", "get", "5000"}, 2, "not a parameter id (0..1329): 5000"},
      {{"--json", "save", "x.vor"}, 2, "--json is not available for save"},
      {{"--json", "show", missing}, 2, "cannot read " + missing},
      {{"--json", "diff", missing, missing}, 2, "cannot read " + missing},
      {{"--json", "info"}, 1, ""},
      {{"modes", "--json"}, 1, ""},
  };
  // No unit listens on port 1, so info and modes fail with status 1; their expected text is empty
  // because find("") always matches.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> command{ZELTRA_CLI_PROGRAM, "--device", "tcp:127.0.0.1:1", "--timeout", "2"};
    command.insert(command.end(), c.args.begin(), c.args.end());
    const ProgramResult result = RunProgram(command);
    EXPECT_EQ(result.status, c.status);
    // Whatever the failure, stdout stays empty and the message goes to stderr.
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(result.err.empty());
    EXPECT_NE(result.err.find(c.told), std::string::npos) << result.err;
  }
}

}  // namespace
