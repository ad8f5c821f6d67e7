// zeltra-cli diff and show: preset files read and named without a unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "link/PresetFile.h"
#include "link/protocol/ParamNames.h"
#include "link/protocol/UnitParams.h"
#include "tests/support/ChildProcess.h"
#include "tests/update/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Each test writes preset files into its own TempFolder and runs the built zeltra-cli on them as a
// child process. base holds the codes those files start from.
class PresetCliTest : public testing::Test {
 protected:
  // Seven ids get non-zero codes here. Every other id stays 0 from base's value-initialisation,
  // which is why id 1324 shows 0 in the diffs. band(3, 2) and band(3, 0) are ids 832 and 830,
  // printed as Front L EQ band 4 gain and type.
  PresetCliTest() {
    base[param::FRONT_LEFT.band(3, 2)] = 500;
    base[param::CENTRE_OUT.delay] = 0;
    base[param::MUSIC_A.highPassFrequency()] = 0x8000;
    base[param::ECHO_EFFECT_LEVEL] = 600;
    base[param::SUB.highPassSlope()] = 22;
    base[param::FRONT_LEFT.band(3, 0)] = 7;
    base[PARAM_DECODER] = 1;
  }
  // Writes VALUES through PresetFileWriter, which must both open and commit. A failure is recorded
  // as a failed expectation, and the path is returned either way.
  fs::path write(const std::string& name, const PresetValues& values) {
    const fs::path path = folder / name;
    PresetFileWriter writer(path);
    EXPECT_TRUE(writer.open() && writer.commit(values));
    return path;
  }
  // A unit that cannot be reached: preset files need none.
  static ProgramResult cli(std::vector<std::string> args) {
    // --lang en fixes the language of the parameter names and value texts that the expectations
    // compare against.
    args.insert(args.begin(), {ZELTRA_CLI_PROGRAM, "--device", "tcp:127.0.0.1:1", "--lang", "en"});
    return RunProgram(std::move(args));
  }

  TempFolder folder;
  PresetValues base{};
};

// diff exits with status 1 when the files differ and 0 when they agree. It prints one line per
// differing id in ascending id order, whatever order the values were changed in.
TEST_F(PresetCliTest, DiffNamesEachDifferenceInIdOrderWithBothValues) {
  PresetValues changed = base;
  changed[param::FRONT_LEFT.band(3, 2)] = 620;
  changed[param::CENTRE_OUT.delay] = 730;
  changed[param::MUSIC_A.highPassFrequency()] = 1000;
  changed[param::ECHO_EFFECT_LEVEL] = 540;
  changed[param::SUB.highPassSlope()] = 36;
  changed[param::FRONT_LEFT.band(3, 0)] = 6;
  changed[PARAM_DECODER] = 0;
  // 1324 has no name, so its line shows only the id and the raw codes.
  changed[1324] = 5;
  const fs::path a = write("a.vor", base);
  const fs::path b = write("b.vor", changed);

  const ProgramResult result = cli({"diff", a.string(), b.string()});
  EXPECT_EQ(result.status, 1) << result.err;
  // Codes appear in their display forms. Gain codes 500 and 620 read +0.0 and +12.0 dB, delay 730
  // reads 73.0 ms, and the high-pass frequency code 0x8000 reads OFF.
  EXPECT_EQ(result.out,
            "31 Echo effect level: on 100 % -> on 40 %\n"
            "85 Centre delay: 0.0 ms -> 73.0 ms\n"
            "627 Music HPF frequency: OFF -> 1000 Hz\n"
            "830 Front L EQ band 4 type: PK -> LSC\n"
            "832 Front L EQ band 4 gain: +0.0 dB -> +12.0 dB\n"
            "914 Sub HPF slope: Bessel 24db -> USER 24db\n"
            "1322 Decoder: PCM -> none\n"
            "1324: 0 -> 5\n");

  const ProgramResult same = cli({"diff", a.string(), a.string()});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, "");
}

TEST_F(PresetCliTest, RandomBytesAreNoPresetForShowOrDiff) {
  // A fixed seed gives the same bytes on every run, so the reader refuses the same record each
  // time.
  std::mt19937 random(11);
  // The noise has exactly the size of a preset file. The size check therefore passes, and the
  // reader fails later, on a value, with WideValue.
  std::vector<char> noise(PRESET_FILE_BYTES);
  for (char& byte : noise) byte = static_cast<char>(random());
  const fs::path junk = folder / "noise.vor";
  std::ofstream(junk, std::ios::binary).write(noise.data(), static_cast<std::streamsize>(noise.size()));
  // The test reads the file itself to learn which record the reader names in wideId. It then
  // demands that both show and diff name that same record.
  const PresetReadResult read = ReadPresetFile(junk);
  ASSERT_EQ(read.error, PresetReadError::WideValue);
  const fs::path a = write("a.vor", base);
  // diff gets the noise as its second file, so a good first file cannot hide the refusal.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"show", junk.string()}, {"diff", a.string(), junk.string()}}) {
    const ProgramResult refused = cli(args);
    // A refused file ends with status 2 and leaves standard output empty, with no partial listing.
    EXPECT_EQ(refused.status, 2) << args[0];
    EXPECT_EQ(refused.out, "") << args[0];
    EXPECT_NE(refused.err.find("noise.vor: File format error! Record " + std::to_string(read.wideId)), std::string::npos) << refused.err;
  }
}

TEST_F(PresetCliTest, ShowMarksTheValuesALoadWouldSendOutsideTheirRanges) {
  // The file of zero bytes: every value 16.
  PresetValues sixteen;
  sixteen.fill(16);
  const fs::path path = write("sixteen.vor", sixteen);
  const ProgramResult shown = cli({"show", path.string()});
  EXPECT_EQ(shown.status, 0) << shown.err;
  // A value outside its range is followed by two spaces and [outside lo..hi]. A value inside its
  // range gets no mark.
  EXPECT_NE(shown.out.find("\n1305 Music input: 16  [outside 0..6]\n"), std::string::npos);
  EXPECT_NE(shown.out.find("\n210 Mic EQ band 1 type: 16  [outside 5..7]\n"), std::string::npos) << "a code of no type by its number";
  EXPECT_NE(shown.out.find("\n1300 Music maximum level: 16 %\n"), std::string::npos) << "in range";
  EXPECT_NE(shown.out.find("\n1308 Keyboard password: 16\n"), std::string::npos) << "never sent by a load";
  // Counting '[' counts the marks, which relies on that character appearing only in marks. The
  // count must equal what PresetValuesOutOfRange finds, and stderr must give the same number
  // before naming the first value.
  const std::size_t marks = static_cast<std::size_t>(std::count(shown.out.begin(), shown.out.end(), '['));
  EXPECT_EQ(marks, PresetValuesOutOfRange(sixteen).size());
  EXPECT_NE(shown.err.find(std::to_string(marks) + " values lie outside their ranges, the first: "), std::string::npos) << shown.err;
}

TEST_F(PresetCliTest, ShowPrintsEverySettingAndBadFilesAreRefused) {
  const fs::path a = write("a.vor", base);
  const ProgramResult shown = cli({"show", a.string()});
  EXPECT_EQ(shown.status, 0) << shown.err;
  // Show prints one line per parameter, PARAM_COUNT lines in all, each ending in a newline.
  EXPECT_EQ(std::count(shown.out.begin(), shown.out.end(), '\n'), PARAM_COUNT);
  EXPECT_NE(shown.out.find("\n832 Front L EQ band 4 gain: +0.0 dB\n"), std::string::npos);
  EXPECT_NE(shown.out.find("\n830 Front L EQ band 4 type: PK\n"), std::string::npos);
  EXPECT_NE(shown.out.find("\n1322 Decoder: PCM\n"), std::string::npos);

  // A file that cannot be read is told apart from one that is no preset.
  const std::string junk = (folder / "junk.vor").string();
  // The 12 bytes of "not a preset" fail the size check against the 5316 bytes of a preset file,
  // which is a format error. A missing path or a directory is a read error that carries the
  // system's reason.
  std::ofstream(junk) << "not a preset";
  const std::string none = (folder / "none.vor").string();
  const std::string aFolder = folder.path().string();
  const struct {
    std::vector<std::string> args;
    std::string told;
  } cases[] = {
      {{"diff", a.string(), junk}, junk + ": File format error! It holds 12 bytes, a preset file 5316.\n"},
      {{"show", junk}, junk + ": File format error! It holds 12 bytes, a preset file 5316.\n"},
      {{"show", none}, "cannot read " + none + ": no such file or directory\n"},
      {{"diff", none, a.string()}, "cannot read " + none + ": no such file or directory\n"},
      {{"diff", a.string(), aFolder}, "cannot read " + aFolder + ": is a directory\n"},
  };
  // Every refusal ends with status 2, writes nothing to standard output and writes exactly the
  // expected line to stderr.
  for (const auto& c : cases) {
    const ProgramResult refused = cli(c.args);
    EXPECT_EQ(refused.status, 2) << testing::PrintToString(c.args);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, c.told);
  }
  EXPECT_EQ(cli({"diff", a.string()}).status, 2) << "diff takes two files";
}

// Parses the CLI's standard output as JSON. A parse error fails the calling test, and the object
// returned is then empty.
QJsonObject JsonDocument(const ProgramResult& result) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(result.out), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << result.out << error.errorString().toStdString();
  return document.object();
}

// show and diff in JSON: every field of the text lines, the files named.
TEST_F(PresetCliTest, JsonDocumentsOfShowAndDiff) {
  // Five ids differ from base. One of them is INPUT_SOURCE at 16, which lies outside its range, so
  // its JSON entry must carry inRange false.
  PresetValues changed = base;
  changed[param::FRONT_LEFT.band(3, 2)] = 620;
  changed[param::SUB.highPassSlope()] = 36;
  changed[param::INPUT_SOURCE] = 16;
  changed[param::FRONT_LEFT.band(3, 0)] = 5;
  changed[1324] = 5;
  const fs::path a = write("a.vor", base);
  const fs::path b = write("b.vor", changed);

  // The text form of the same run is the reference: each JSON parameter must rebuild its text line
  // field by field.
  const ProgramResult shownText = cli({"show", b.string()});
  // --json is accepted after the command here, before it in the diff below, and after the files in
  // the last call.
  const ProgramResult shownJson = cli({"show", "--json", b.string()});
  EXPECT_EQ(shownJson.status, 0);
  EXPECT_EQ(shownJson.err, shownText.err) << "the values outside their ranges are told on stderr still";
  const QJsonObject shown = JsonDocument(shownJson);
  EXPECT_EQ(shown["file"].toString().toStdString(), b.string());
  const QJsonArray parameters = shown["parameters"].toArray();
  ASSERT_EQ(parameters.size(), PARAM_COUNT);
  std::istringstream lines(shownText.out);
  // parameters is indexed by id, so entry id must describe that id and match line id of the text
  // output. A null name means the text line has nothing between the id and the colon.
  for (int id = 0; id < PARAM_COUNT; ++id) {
    const QJsonObject parameter = parameters[id].toObject();
    std::string line;
    std::getline(lines, line);
    const std::string name = parameter["name"].isNull() ? "" : " " + parameter["name"].toString().toStdString();
    const std::string mark = parameter["inRange"].toBool() ? "" : "  [outside " + ParamRangeOf(id).text() + "]";
    EXPECT_EQ(parameter["id"].toInt(), id);
    EXPECT_EQ(parameter["code"].toInt(), changed[static_cast<std::size_t>(id)]) << id;
    EXPECT_EQ(std::to_string(id) + name + ": " + parameter["value"].toString().toStdString() + mark, line);
    EXPECT_EQ(parameter["slug"].toString().toStdString(), ParamSlug(id));
  }
  EXPECT_FALSE(parameters[param::INPUT_SOURCE].toObject()["inRange"].toBool());

  const QJsonObject diff = JsonDocument(cli({"--json", "diff", a.string(), b.string()}));
  EXPECT_EQ(diff["a"].toString().toStdString(), a.string());
  EXPECT_EQ(diff["b"].toString().toStdString(), b.string());
  const QJsonArray differences = diff["differences"].toArray();
  // The differences must come in the order of this table, each with both codes and their display
  // texts. INPUT_SOURCE and 1324 show their bare codes as values.
  const struct {
    int id;
    int a;
    QString aValue;
    int b;
    QString bValue;
  } expected[] = {
      {param::FRONT_LEFT.band(3, 0), 7, "PK", 5, "HSC"},
      {param::FRONT_LEFT.band(3, 2), 500, "+0.0 dB", 620, "+12.0 dB"},
      {param::SUB.highPassSlope(), 22, "Bessel 24db", 36, "USER 24db"},
      {param::INPUT_SOURCE, 0, "0", 16, "16"},
      {1324, 0, "0", 5, "5"},
  };
  ASSERT_EQ(differences.size(), std::ssize(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const QJsonObject difference = differences[static_cast<qsizetype>(i)].toObject();
    SCOPED_TRACE(expected[i].id);
    // Sorting the keys makes the check independent of member order: each difference has exactly a,
    // b, id, name and slug.
    QStringList keys = difference.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"a", "b", "id", "name", "slug"}));
    EXPECT_EQ(difference["id"].toInt(), expected[i].id);
    EXPECT_EQ(difference["a"].toObject()["code"].toInt(), expected[i].a);
    EXPECT_EQ(difference["a"].toObject()["value"].toString(), expected[i].aValue);
    EXPECT_EQ(difference["b"].toObject()["code"].toInt(), expected[i].b);
    EXPECT_EQ(difference["b"].toObject()["value"].toString(), expected[i].bValue);
  }
  EXPECT_EQ(JsonDocument(cli({"diff", a.string(), a.string(), "--json"}))["differences"].toArray().size(), 0) << "equal files";
}

}  // namespace
