// Equaliser bands fitted to a room measurement in the editor window, on the simulated unit: the
// dialog's inputs and refusals, the lines it puts on the graph, the fit in the background, and what
// "Apply" and "Cancel" leave on the unit.
#include <gtest/gtest.h>

#include <QAction>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <optional>
#include <string_view>

#include "app/PageIndex.h"
#include "app/dialogs/MessageBox.h"
#include "controls/ImageButton.h"
#include "controls/ResponseGraph.h"
#include "controls/UiQText.h"
#include "equaliser/BandValues.h"
#include "equaliser/EqualiserChannels.h"
#include "equaliser/ResponseDeviation.h"
#include "equaliser/ResponseSum.h"
#include "link/protocol/ControlScales.h"
#include "link/protocol/ParamCodes.h"
#include "pages/framework/EqualiserGroup.h"
#include "pages/framework/TablePage.h"
#include "tests/app/EditorOnSimUnit.h"
#include "tests/controls/ControlTestSupport.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const QString FIT_ENTRY = QStringLiteral("Fit to measurement...");

// A room with two modes and a dip: what a fit of the front's eight bands should largely undo.
const std::vector<BandSetting> ROOM = {{BAND_TYPE_PEAKING, 63, 8, 5}, {BAND_TYPE_PEAKING, 180, 5, 3}, {BAND_TYPE_PEAKING, 3000, -3, 1.5}};
constexpr double ROOM_LEVEL_DB = 75;

// The room's response as a measurement program exports it: comments, then frequency, level and phase
// from 10 Hz to 24 kHz, 24 points to the octave.
std::string MeasurementText(std::span<const BandSetting> room) {
  const std::vector<Section> sections = bandSections(room);
  std::string text = "* Measurement data measured by a room program\n* Freq(Hz)  SPL(dB)  Phase(degrees)\n";
  for (double frequency = 10; frequency <= 24000; frequency *= std::pow(2.0, 1.0 / 24)) {
    char line[64];
    std::snprintf(line, sizeof line, "%.3f %.3f 0.0\n", frequency, ROOM_LEVEL_DB + SummedGainDb(sections, frequency));
    text += line;
  }
  return text;
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

double Mean(std::span<const double> values) { return std::reduce(values.begin(), values.end()) / static_cast<double>(values.size()); }

// The RMS of the difference of two level curves once their means are taken out.
double RmsApart(std::span<const double> a, std::span<const double> b) {
  const double offset = Mean(a) - Mean(b);
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += std::pow(a[i] - b[i] - offset, 2);
  return std::sqrt(sum / static_cast<double>(a.size()));
}

// The level of a curve at the point nearest a frequency.
double LevelNear(const FrequencyResponse& curve, double frequency) {
  std::size_t nearest = 0;
  for (std::size_t i = 0; i < curve.frequencies.size(); ++i) {
    if (std::abs(std::log(curve.frequencies[i] / frequency)) < std::abs(std::log(curve.frequencies[nearest] / frequency))) nearest = i;
  }
  return curve.levelsDb[nearest];
}

// Plot pixels close to a colour: the thin lines' own, smoothed by at most a little.
int PixelsLike(ResponseGraph& graph, QRgb colour) {
  const QImage picture = Picture(graph);
  const QRect plot = graph.plotRect().intersected(picture.rect());
  int count = 0;
  for (int y = plot.top(); y <= plot.bottom(); ++y) {
    for (int x = plot.left(); x <= plot.right(); ++x) {
      const QRgb pixel = picture.pixel(x, y);
      if (std::abs(qRed(pixel) - qRed(colour)) < 30 && std::abs(qGreen(pixel) - qGreen(colour)) < 30 && std::abs(qBlue(pixel) - qBlue(colour)) < 30) ++count;
    }
  }
  return count;
}

class MeasurementFitOnFrontPage : public EditorOnSimUnit {
 protected:
  void SetUp() override {
    SetMessageBoxesHeadless(true);
    startOn(PAGE_FRONT);
    m_group = &static_cast<TablePage&>(window.page(PAGE_FRONT)).equaliser(0);
    m_channel = equaliserChannelNamed("front");
    ASSERT_NE(m_channel, nullptr);
    WriteText(room, MeasurementText(ROOM));
  }
  void TearDown() override {
    EditorOnSimUnit::TearDown();
    SetMessageBoxesHeadless(false);
  }

  ResponseGraph& graph() { return m_group->graph(); }
  // "Fit to measurement..." from the graph's context menu; its file dialogs choose `chosen`.
  MeasurementFitDialog& open() {
    const QList<QAction*> actions = graph().actions();
    const auto fit = std::ranges::find_if(actions, [](const QAction* action) { return action->text() == FIT_ENTRY; });
    EXPECT_NE(fit, actions.end());
    if (fit != actions.end()) (*fit)->trigger();
    MeasurementFitDialog* dialog = window.filterFiles().openFit();
    EXPECT_NE(dialog, nullptr);
    dialog->setFileChooser([this](MeasurementFitDialog::FileUse) { return chosen; });
    return *dialog;
  }
  void add(MeasurementFitDialog& dialog, const fs::path& file) {
    chosen = {QString::fromStdString(file.string())};
    dialog.addButton()->click();
  }
  static bool FitEnds(const MeasurementFitDialog& dialog) { return RunEventsUntil([&] { return !dialog.isFitting(); }, 60s); }
  // The dialog opened on the room's measurement, its fit done.
  MeasurementFitDialog& fitted() {
    MeasurementFitDialog& dialog = open();
    add(dialog, room);
    EXPECT_TRUE(FitEnds(dialog));
    EXPECT_FALSE(dialog.fittedBands().empty()) << dialog.status().toStdString();
    return dialog;
  }
  void settle() { ASSERT_TRUE(RunEventsUntil([&] { return NoWritePending(link); }, 10s)); }
  std::uint16_t onUnit(int id) const { return unit->memory().current[static_cast<std::size_t>(id)]; }
  std::vector<BandCodes> unitBands() const { return m_channel->bandsFrom([this](int id) { return onUnit(id); }); }
  std::map<int, std::int32_t> pendingWrites() {
    std::map<int, std::int32_t> pending;
    for (ParamId id = 0; id < PARAM_COUNT; ++id) {
      if (const auto code = link.pendingWrite(id)) pending[id] = *code;
    }
    return pending;
  }
  bool dialogGone() { return RunEventsUntil([&] { return window.filterFiles().openFit() == nullptr; }, 2s); }

  fs::path room = files.path() / "room.txt";
  QStringList chosen;
  const EqualiserChannel* m_channel = nullptr;

 private:
  EqualiserGroup* m_group = nullptr;
};

// Every equaliser graph that imports and exports filters offers the fit beside them.
TEST_F(MeasurementFitOnFrontPage, EveryEqualiserGraphOffersTheFit) {
  std::size_t offered = 0;
  for (int page = 0; page < PAGE_COUNT; ++page) {
    auto* tablePage = dynamic_cast<TablePage*>(&window.page(page));
    if (tablePage == nullptr) continue;
    for (int index = 0; index < tablePage->equaliserCount(); ++index) {
      const QList<QAction*> actions = tablePage->equaliser(index).graph().actions();
      if (actions.isEmpty()) continue;
      ASSERT_EQ(actions.size(), 3) << "page " << page;
      EXPECT_EQ(actions[0]->text(), QStringLiteral("&Import filters..."));
      EXPECT_EQ(actions[2]->text(), FIT_ENTRY);
      ++offered;
    }
  }
  // Front, side, rear, centre, sub, music and mic, and the effect page's echo and reverb.
  EXPECT_EQ(offered, 9u);
}

// While the dialog is open the graph shows the measurement levelled to the target, the target and,
// once the fit is done, the predicted levels, each in its colour; the table and the errors show the
// fit. Cancel takes the lines away and changes nothing on the unit.
TEST_F(MeasurementFitOnFrontPage, WhileOpenTheGraphShowsTheFitAndCancelChangesNothing) {
  const UnitMemory before = unit->memory();
  const QRgb colours[] = {MeasurementFitDialog::MEASUREMENT_COLOUR, MeasurementFitDialog::TARGET_COLOUR, MeasurementFitDialog::PREDICTED_COLOUR};
  std::vector<int> plain;
  for (const QRgb colour : colours) plain.push_back(PixelsLike(graph(), colour));

  MeasurementFitDialog& dialog = open();
  EXPECT_TRUE(graph().guides().empty());
  EXPECT_FALSE(dialog.applyButton()->isEnabled());
  add(dialog, room);
  ASSERT_EQ(dialog.measurementList()->count(), 1);
  EXPECT_EQ(dialog.measurementList()->item(0)->text(), QStringLiteral("room.txt"));
  ASSERT_EQ(graph().guides().size(), 2u) << dialog.status().toStdString();
  const FrequencyResponse measured = graph().guides()[0].levels;
  const FrequencyResponse target = graph().guides()[1].levels;
  EXPECT_EQ(graph().guides()[0].colour, MeasurementFitDialog::MEASUREMENT_COLOUR);
  EXPECT_EQ(graph().guides()[1].colour, MeasurementFitDialog::TARGET_COLOUR);
  // From 20 Hz to 20 kHz; the room's mode 8 dB above the midrange, levelled onto the flat target.
  EXPECT_NEAR(measured.frequencies.front(), 20, 0.01);
  EXPECT_NEAR(measured.frequencies.back(), 20000, 1);
  EXPECT_NEAR(LevelNear(measured, 63) - LevelNear(measured, 1000), 8, 0.5);
  EXPECT_NEAR(Mean(measured.levelsDb), 0, 0.01);
  for (const double level : target.levelsDb) EXPECT_EQ(level, 0);
  // The fit's result has not been taken in yet: only those two lines are drawn.
  for (std::size_t colour = 0; colour < 2; ++colour) {
    EXPECT_GT(PixelsLike(graph(), colours[colour]), plain[colour] + graph().plotRect().width() / 4) << "a line in colour " << colour;
  }

  ASSERT_TRUE(FitEnds(dialog));
  ASSERT_EQ(dialog.fittedBands().size(), 8u) << dialog.status().toStdString();
  EXPECT_EQ(dialog.status(), QStringLiteral("Fitted 8 bands."));
  EXPECT_EQ(dialog.progressBar()->value(), dialog.progressBar()->maximum());
  ASSERT_EQ(graph().guides().size(), 3u);
  const FrequencyResponse& predicted = graph().guides()[2].levels;
  EXPECT_EQ(graph().guides()[2].colour, MeasurementFitDialog::PREDICTED_COLOUR);
  EXPECT_LT(RmsApart(predicted.levelsDb, target.levelsDb), RmsApart(measured.levelsDb, target.levelsDb) / 2) << "the fit flattens the room";
  EXPECT_NEAR(Mean(predicted.levelsDb), Mean(target.levelsDb), 0.01) << "levelled as the fit levels it";
  // Drawn last, the prediction lies over the flat target it meets.
  EXPECT_GT(PixelsLike(graph(), colours[2]), plain[2] + graph().plotRect().width() / 4) << "the prediction's line";

  // Each band as the band cell writes it.
  ASSERT_EQ(dialog.bandTable()->rowCount(), 8);
  for (int row = 0; row < 8; ++row) {
    const BandSetting band = bandSettingOf(bandCodesOf(dialog.fittedBands()[static_cast<std::size_t>(row)]));
    EXPECT_EQ(dialog.bandTable()->item(row, 0)->text().toStdString(), BandTypeName(static_cast<unsigned>(band.type)));
    EXPECT_EQ(dialog.bandTable()->item(row, 1)->text().toStdString(), bandFrequencyString(band.frequency));
    EXPECT_EQ(dialog.bandTable()->item(row, 2)->text().toStdString(), bandGainString(band.gain));
    EXPECT_EQ(dialog.bandTable()->item(row, 3)->text().toStdString(), bandQString(band.q));
  }
  const QStringList errors = dialog.errorText().split(QLatin1Char('\n'));
  ASSERT_EQ(errors.size(), 2);
  EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Before: RMS deviation "))) << errors[0].toStdString();
  EXPECT_TRUE(errors[1].startsWith(QStringLiteral("After: RMS deviation "))) << errors[1].toStdString();
  EXPECT_TRUE(dialog.applyButton()->isEnabled());

  dialog.cancelButton()->click();
  ASSERT_TRUE(dialogGone());
  EXPECT_TRUE(graph().guides().empty());
  for (std::size_t colour = 0; colour < std::size(colours); ++colour) EXPECT_EQ(PixelsLike(graph(), colours[colour]), plain[colour]);
  RunEventsUntil([] { return false; }, 200ms);
  EXPECT_TRUE(pendingWrites().empty());
  EXPECT_EQ(unit->memory(), before);
}

// "Apply" writes each band id whose code changes, in both blocks of the front, once; one undo puts
// every band back, and redo sets them again.
TEST_F(MeasurementFitOnFrontPage, ApplyWritesTheChannelAsOneUndoStep) {
  const std::vector<BandCodes> before = unitBands();
  const UnitMemory memoryBefore = unit->memory();
  const int steps = window.editHistory().count();
  MeasurementFitDialog& dialog = fitted();
  std::vector<BandCodes> after;
  for (const BandSetting& band : dialog.fittedBands()) after.push_back(bandCodesOf(band));
  std::map<int, std::int32_t> expected;
  for (int band = 0; band < m_channel->bandCount; ++band) {
    for (int field = 0; field < 4; ++field) {
      const unsigned code = after[static_cast<std::size_t>(band)][static_cast<std::size_t>(field)];
      for (const int id : m_channel->bandIds(band, field)) {
        if (memoryBefore.current[static_cast<std::size_t>(id)] != code) expected[id] = static_cast<std::int32_t>(code);
      }
    }
  }
  ASSERT_FALSE(expected.empty());

  // The unit neither takes nor confirms the writes, so every id written stays pending.
  SimFaults ignoring;
  ignoring.ignoreWrites = true;
  unit->setFaults(ignoring);
  Click(dialog.applyButton(), dialog.applyButton()->rect().center());
  ASSERT_TRUE(dialogGone());
  EXPECT_TRUE(graph().guides().empty());
  RunEventsUntil([] { return false; }, 300ms);
  EXPECT_EQ(pendingWrites(), expected);
  unit->setFaults({});
  settle();
  EXPECT_EQ(unitBands(), after);
  EXPECT_EQ(window.editHistory().count(), steps + 1);

  window.editHistory().undo();
  settle();
  EXPECT_EQ(unitBands(), before);
  EXPECT_EQ(unit->memory(), memoryBefore);
  window.editHistory().redo();
  settle();
  EXPECT_EQ(unitBands(), after);
}

// A file the reader refuses is told in the dialog, by name and line where one applies; nothing is
// fitted, no line is drawn and Apply stays off. So for a match range that runs the wrong way.
TEST_F(MeasurementFitOnFrontPage, RefusedInputIsToldInTheDialogAndLeavesApplyOff) {
  using namespace std::string_view_literals;
  const struct {
    const char* name;
    std::optional<std::string_view> text;  // none: no file
    const char* told;
  } refusals[] = {
      {"words.txt", "* header\n20 70\n30 71\nthirty 72\n"sv, "line 4"},
      {"falling.frd", "100 70\n90 71\n80 72\n"sv, "falling.frd"},
      {"binary.txt", "\x01\x02\x00\x03\xff"sv, "binary.txt"},
      {"missing.txt", std::nullopt, "missing.txt"},
  };
  MeasurementFitDialog& dialog = open();
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    const fs::path file = files.path() / refusal.name;
    if (refusal.text) WriteText(file, std::string(*refusal.text));
    dialog.measurementList()->selectAll();
    dialog.removeButton()->click();
    add(dialog, file);
    EXPECT_TRUE(dialog.status().contains(QString::fromUtf8(refusal.told))) << dialog.status().toStdString();
    EXPECT_TRUE(dialog.status().contains(QString::fromUtf8(refusal.name))) << dialog.status().toStdString();
    EXPECT_FALSE(dialog.isFitting());
    EXPECT_TRUE(graph().guides().empty());
    EXPECT_FALSE(dialog.applyButton()->isEnabled());
  }

  // A good measurement with a refused target: the target is named.
  dialog.measurementList()->selectAll();
  dialog.removeButton()->click();
  add(dialog, room);
  chosen = {QString::fromStdString((files.path() / "words.txt").string())};
  dialog.targetButton()->click();
  EXPECT_TRUE(dialog.status().contains(QStringLiteral("words.txt"))) << dialog.status().toStdString();
  EXPECT_FALSE(dialog.isFitting());
  dialog.flatButton()->click();
  ASSERT_TRUE(FitEnds(dialog));
  EXPECT_TRUE(dialog.applyButton()->isEnabled()) << dialog.status().toStdString();

  dialog.lowFrequency()->setValue(5000);
  dialog.highFrequency()->setValue(1000);
  EXPECT_EQ(dialog.status(), QStringLiteral("The match range's low frequency must lie below its high one."));
  EXPECT_FALSE(dialog.isFitting());
  EXPECT_TRUE(graph().guides().empty());
  EXPECT_FALSE(dialog.applyButton()->isEnabled());
  // The range keeps within 10 Hz and 24 kHz.
  dialog.lowFrequency()->setValue(1);
  dialog.highFrequency()->setValue(90000);
  EXPECT_EQ(dialog.lowFrequency()->value(), 10);
  EXPECT_EQ(dialog.highFrequency()->value(), 24000);
  ASSERT_TRUE(FitEnds(dialog));
  EXPECT_TRUE(dialog.applyButton()->isEnabled());
  dialog.reject();
}

// "Cancel fit" stops the fit under way: nothing of it arrives, and "Fit" starts it again. A change of
// input while a fit runs starts it afresh with the new input; closing the dialog stops the fit.
TEST_F(MeasurementFitOnFrontPage, CancellingARunningFitStopsIt) {
  MeasurementFitDialog& dialog = open();
  add(dialog, room);
  // Its result can arrive only through the event loop, which has not run since.
  ASSERT_TRUE(dialog.isFitting());
  EXPECT_EQ(dialog.fitButton()->text(), QStringLiteral("&Cancel fit"));
  dialog.fitButton()->click();
  EXPECT_FALSE(dialog.isFitting());
  EXPECT_EQ(dialog.status(), QStringLiteral("The fit was cancelled."));
  RunEventsUntil([] { return false; }, 300ms);
  EXPECT_TRUE(dialog.fittedBands().empty());
  EXPECT_EQ(graph().guides().size(), 2u) << "no prediction";
  EXPECT_FALSE(dialog.applyButton()->isEnabled());

  EXPECT_EQ(dialog.fitButton()->text(), QStringLiteral("&Fit"));
  dialog.fitButton()->click();
  EXPECT_TRUE(dialog.isFitting());
  // No boost at all: the fit started afresh only cuts.
  dialog.maxBoost()->setValue(0);
  EXPECT_TRUE(dialog.isFitting());
  ASSERT_TRUE(FitEnds(dialog));
  ASSERT_FALSE(dialog.fittedBands().empty());
  for (const BandSetting& band : dialog.fittedBands()) EXPECT_LE(band.gain, 0);

  // A boost off its half-decibel steps goes onto them.
  dialog.maxBoost()->setValue(3.3);
  EXPECT_EQ(dialog.maxBoost()->value(), 3.5);
  ASSERT_TRUE(dialog.isFitting());
  dialog.cancelButton()->click();
  EXPECT_FALSE(dialog.isFitting());
  ASSERT_TRUE(dialogGone());
  EXPECT_TRUE(graph().guides().empty());
}

// Without a unit the bands cannot be set: Apply waits for the link.
TEST_F(MeasurementFitOnFrontPage, ApplyIsOffWhileNoUnitTakesEdits) {
  MeasurementFitDialog& dialog = fitted();
  ASSERT_TRUE(dialog.applyButton()->isEnabled());
  const std::vector<BandCodes> before = unitBands();
  QTest::mouseClick(&window.linkStateButton(), Qt::LeftButton);  // disconnect
  ASSERT_TRUE(RunEventsUntil([&] { return window.linkStateButton().text() == UiQText(TEXT_LINK_DISCONNECTED); }, 10s));
  EXPECT_FALSE(dialog.applyButton()->isEnabled());
  QTest::mouseClick(&window.linkStateButton(), Qt::LeftButton);  // connect again
  ASSERT_TRUE(RunEventsUntil([&] { return dialog.applyButton()->isEnabled(); }, 20s));
  dialog.reject();
  EXPECT_EQ(unitBands(), before);
}

}  // namespace
