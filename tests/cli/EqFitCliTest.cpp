// zeltra-cli eq fit and eq import --refit: what the unit and preset files receive, what is refused,
// and the report.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "equaliser/ResponseDeviation.h"
#include "equaliser/ResponseSum.h"
#include "link/PresetFile.h"
#include "link/protocol/ControlScales.h"
#include "link/protocol/UnitParams.h"
#include "tests/cli/EqCliFixture.h"
#include "tests/cli/FactoryPreset.h"
#include "tests/cli/SimServer.h"

namespace {

namespace fs = std::filesystem;

// A room the unit's own bands can correct: what they boost, the room cuts, and the other way round.
const std::vector<BandSetting> ROOM_FAULTS = {
    {BAND_TYPE_PEAKING, 63.7, 6.0, 4.0}, {BAND_TYPE_PEAKING, 250, -4.0, 1.0}, {BAND_TYPE_PEAKING, 2520, 3.0, 2.0}, {BAND_LOW_SHELF, 8000, -3.0, 0.71}};

// A measurement program's text export of the room at 12 points per octave, 75 dB where it is flat.
std::string Measurement(const std::vector<BandSetting>& faults) {
  const std::vector<Section> sections = bandSections(faults);
  std::ostringstream text;
  text << "* Measurement data measured by a test\n* Freq(Hz) SPL(dB) Phase(degrees)\n";
  for (double frequency = 15; frequency < 22000; frequency *= std::pow(2.0, 1.0 / 12)) {
    text << frequency << " " << 75 + SummedGainDb(sections, frequency) << " 0.0\n";
  }
  return text.str();
}

class EqFitCliTest : public EqCliFixture {
 protected:
  void SetUp() override {
    EqCliFixture::SetUp();
    measurement = write("room.txt", Measurement(ROOM_FAULTS));
  }

  static QJsonObject Json(const std::string& out) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << out;
    return document.object();
  }

  std::string measurement;
};

// The left front block takes the fit, the right keeps its bands; the match is near perfect, as the
// room's faults are the bands' own shapes; a second fit changes nothing.
TEST_F(EqFitCliTest, FitSetsTheLeftBlockAloneAndMeetsTheTarget) {
  SimServer server;
  const Codes right = bands(server.device(), {param::FRONT_RIGHT});
  const Codes left = bands(server.device(), {param::FRONT_LEFT});
  const ProgramResult fitted = cli(server.device(), {"eq", "fit", "front-left", measurement, "--json"});
  ASSERT_EQ(fitted.status, 0) << fitted.err;
  const QJsonObject report = Json(fitted.out);
  EXPECT_EQ(report["channel"].toString(), "front-left");
  EXPECT_EQ(report["bands"].toArray().size(), param::OUTPUT_BANDS);
  EXPECT_GT(report["before"].toObject()["rms"].toDouble(), 1.0);
  EXPECT_LT(report["after"].toObject()["rms"].toDouble(), 0.1) << fitted.out;
  EXPECT_TRUE(report["done"].toBool());
  EXPECT_GT(report["changes"].toInt(), 0);
  EXPECT_EQ(bands(server.device(), {param::FRONT_RIGHT}), right) << "the right block untouched";
  EXPECT_NE(bands(server.device(), {param::FRONT_LEFT}), left);

  const ProgramResult again = cli(server.device(), {"eq", "fit", "front-left", measurement});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("\nnothing to change\n"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("\nafter: RMS 0.0"), std::string::npos) << again.out;
}

// No band boosts more than asked; a dry run and a unit that confirms nothing.
TEST_F(EqFitCliTest, FitKeepsToTheMaximumBoostAndSucceedsOnlyWhenConfirmed) {
  const std::string deep = write("deep.txt", Measurement({{BAND_TYPE_PEAKING, 1000, -12.0, 1.0}}));
  SimServer ignoring({"--ignore-writes"});
  const Codes before = bands(ignoring.device(), {param::CENTRE});
  const ProgramResult dryRun = cli(ignoring.device(), {"eq", "fit", "centre", deep, "--max-boost", "3", "--dry-run", "--json"});
  ASSERT_EQ(dryRun.status, 0) << dryRun.err;
  const QJsonObject report = Json(dryRun.out);
  for (const auto band : report["bands"].toArray()) EXPECT_LE(band.toObject()["gain"].toDouble(), 3.0) << dryRun.out;
  EXPECT_TRUE(report["dryRun"].toBool());
  EXPECT_FALSE(report["done"].toBool());
  EXPECT_EQ(dryRun.err, "") << "nothing was sent";

  const ProgramResult unconfirmed = cli(ignoring.device(), {"eq", "fit", "centre", deep});
  EXPECT_EQ(unconfirmed.status, 1);
  EXPECT_NE(unconfirmed.err.find("did not confirm"), std::string::npos) << unconfirmed.err;
  EXPECT_EQ(bands(ignoring.device(), {param::CENTRE}), before);
}

// Every refused input ends 2 before a unit is asked for, naming the file and the line.
TEST_F(EqFitCliTest, RefusedInputsEndTwoNamingTheFileAndLine) {
  const std::string unreachable = "tcp:127.0.0.1:" + std::to_string(UnusedPort());
  const std::string falling = write("falling.txt", "* header\n20 70\n40 71\n30 72\n");
  const std::string word = write("word.txt", "20 70\n40 seventy\n");
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"eq", "fit", "front", falling}, falling + ", line 4"},
      {{"eq", "fit", "front", measurement, word}, word + ", line 2"},
      {{"eq", "fit", "front", measurement, "--target", word}, word + ", line 2"},
      {{"eq", "fit", "front", (folder / "missing.txt").string()}, "missing.txt"},
      {{"eq", "fit", "front", measurement, "--range", "200-100"}, "--range needs LOW-HIGH"},
      {{"eq", "fit", "front", measurement, "--max-boost", "13"}, "--max-boost needs a gain"},
      {{"eq", "fit", "front"}, "eq fit needs one or more measurement files"},
      {{"eq", "export", "front", "--json"}, "are options of eq fit and eq import --refit"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = cli(unreachable, c.args);
    EXPECT_EQ(result.status, 2) << c.err;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

// On a preset file only the channel's band records change, through a complete new file; --export
// writes the bands set as filter text.
TEST_F(EqFitCliTest, FitOnAPresetChangesOnlyTheChannelsBands) {
  const PresetValues original = FactoryValues();
  const fs::path preset = folder / "mode.vor";
  PresetFileWriter writer(preset);
  ASSERT_TRUE(writer.open() && writer.commit(original));
  const std::string unreachable = "tcp:127.0.0.1:" + std::to_string(UnusedPort());
  const std::string bytes = Bytes(preset);
  ASSERT_EQ(cli(unreachable, {"eq", "fit", "rear-right", measurement, "--preset", preset.string(), "--dry-run"}).status, 0);
  EXPECT_EQ(Bytes(preset), bytes);

  const fs::path exported = folder / "rear-right.txt";
  const ProgramResult fitted = cli(unreachable, {"eq", "fit", "rear-right", measurement, "--preset", preset.string(), "--export", exported.string()});
  ASSERT_EQ(fitted.status, 0) << fitted.err;
  const PresetReadResult read = ReadPresetFile(preset);
  ASSERT_EQ(read.error, PresetReadError::None);
  for (int id = 0; id < PARAM_COUNT; ++id) {
    const bool rearRightBand = id >= param::REAR_RIGHT.band(0) && id < param::REAR_RIGHT.band(param::OUTPUT_BANDS);
    if (rearRightBand) continue;
    EXPECT_EQ(read.values[static_cast<std::size_t>(id)], original[static_cast<std::size_t>(id)]) << id;
  }
  EXPECT_TRUE(Bytes(exported).starts_with("Filter 1: ON ")) << Bytes(exported);
  const ProgramResult exportedAgain = cli(unreachable, {"eq", "export", "rear-right", "--preset", preset.string()});
  EXPECT_EQ(exportedAgain.out, Bytes(exported));
}

// Ten filters do not go onto eight bands one by one; re-fitted, they do. Where the filters can be
// snapped, the refit is never further from them than the snap.
TEST_F(EqFitCliTest, RefitTakesMoreFiltersThanBandsAndIsNeverWorseThanTheSnap) {
  std::string ten;
  for (int filter = 1; filter <= 10; ++filter) {
    ten += "Filter " + std::to_string(filter) + ": ON PK Fc " + std::to_string(40 * (1 << (filter - 1)) / 2 + 30) + " Hz Gain " +
           (filter % 2 == 0 ? "-3.5" : "2.5") + " dB Q 1.8\n";
  }
  const std::string tooMany = write("ten.txt", ten);
  const std::string unreachable = "tcp:127.0.0.1:" + std::to_string(UnusedPort());
  EXPECT_EQ(cli(unreachable, {"eq", "import", "front", tooMany}).status, 2);

  SimServer server;
  const ProgramResult refit = cli(server.device(), {"eq", "import", "front", tooMany, "--refit", "--json"});
  ASSERT_EQ(refit.status, 0) << refit.err;
  const QJsonObject tooManyReport = Json(refit.out);
  EXPECT_FALSE(tooManyReport["refit"].toObject()["snapRefused"].toString().isEmpty());
  // Ten filters on eight bands cannot be met exactly, but closely.
  EXPECT_LT(tooManyReport["refit"].toObject()["fitted"].toObject()["largest"].toDouble(), 2.0) << refit.out;

  const std::string snappable = write("snappable.txt",
                                      "Filter 1: ON PK Fc 63.3 Hz Gain -5.1 dB Q 4.13\nFilter 2: ON LSC Fc 120 Hz Gain -4.0 dB Q 0.71\n"
                                      "Filter 3: ON PK Fc 1234 Hz Gain 3.3 dB Q 2.7\n");
  const ProgramResult both = cli(server.device(), {"eq", "import", "front", snappable, "--refit", "--json"});
  ASSERT_EQ(both.status, 0) << both.err;
  const QJsonObject report = Json(both.out)["refit"].toObject();
  const double set = report[report["set"].toString()].toObject()["largest"].toDouble();
  EXPECT_LE(set, report["snapped"].toObject()["largest"].toDouble()) << both.out;
}

}  // namespace
