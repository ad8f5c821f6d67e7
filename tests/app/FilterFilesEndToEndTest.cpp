// Equaliser filters imported from and exported to text in the editor window, on the simulated unit:
// what reaches the unit, what a refused file leaves, and the requested response on the graph.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/PageIndex.h"
#include "app/dialogs/MessageBox.h"
#include "controls/BandModel.h"
#include "controls/ImageButton.h"
#include "controls/ResponseGraph.h"
#include "controls/UiQText.h"
#include "equaliser/EqualiserChannels.h"
#include "equaliser/FilterImport.h"
#include "equaliser/FilterReport.h"
#include "link/PresetFile.h"
#include "link/protocol/ParamCodes.h"
#include "link/protocol/ParamDescription.h"
#include "pages/framework/EqualiserGroup.h"
#include "pages/framework/TablePage.h"
#include "tests/app/EditorOnSimUnit.h"
#include "tests/controls/ControlTestSupport.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Off the unit's steps: each value snaps. The low shelf takes the shelves' own Q.
constexpr const char* ROOM_FILTERS =
    "Filter Settings file\r\n"
    "\r\n"
    "Filter  1: ON  PK       Fc   63.3 Hz  Gain  -4.93 dB  Q  4.130\r\n"
    "Filter  2: ON  LSC      Fc  118 Hz    Gain  -3.1 dB\r\n"
    "Filter  3: ON  PK       Fc  2470 Hz   Gain   2.5 dB  Q  1.93\r\n"
    "Filter  4: None\r\n";
constexpr int ROOM_FILTER_COUNT = 3;

struct ImportCase {
  const char* name;
  int page;
  int group;
  const char* channel;
};

void PrintTo(const ImportCase& c, std::ostream* out) { *out << c.name; }

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Plot pixels in the overlay's colour: bright green and blue, little red. Nothing else on the graph
// is drawn in it.
int OverlayPixels(ResponseGraph& graph) {
  const QImage picture = Picture(graph);
  const QRect plot = graph.plotRect().intersected(picture.rect());
  int count = 0;
  for (int y = plot.top(); y <= plot.bottom(); ++y) {
    for (int x = plot.left(); x <= plot.right(); ++x) {
      const QColor colour = picture.pixelColor(x, y);
      if (colour.red() < 90 && colour.green() > 160 && colour.blue() > 160) ++count;
    }
  }
  return count;
}

class FilterFilesEndToEnd : public EditorOnSimUnit {
 protected:
  void start(int page, int group, const char* channel) {
    SetMessageBoxesHeadless(true);
    startOn(page);
    m_group = &static_cast<TablePage&>(window.page(page)).equaliser(group);
    m_channel = equaliserChannelNamed(channel);
    ASSERT_NE(m_channel, nullptr);
    window.filterFiles().setFileChooser([this](EqualiserFilterFiles::FileUse) { return QString::fromStdString(chosen.string()); });
  }
  void TearDown() override {
    EditorOnSimUnit::TearDown();
    SetMessageBoxesHeadless(false);
  }

  EqualiserGroup& group() { return *m_group; }
  // "Import filters..." or "Export filters..." from the graph's context menu.
  void trigger(int item) {
    const QList<QAction*> actions = group().graph().actions();
    ASSERT_EQ(actions.size(), 3);
    actions[item]->trigger();
  }
  void settle() { ASSERT_TRUE(RunEventsUntil([&] { return NoWritePending(link); }, 10s)); }
  std::uint16_t onUnit(int id) const { return unit->memory().current[static_cast<std::size_t>(id)]; }
  // The channel's bands as the unit holds them, from the read-back block.
  std::vector<BandCodes> unitBands() const { return m_channel->bandsFrom([this](int id) { return onUnit(id); }); }
  // Every id whose value differs between two states of the unit.
  static std::map<int, std::int32_t> Changes(const UnitMemory& before, const UnitMemory& after) {
    std::map<int, std::int32_t> changes;
    for (std::size_t id = 0; id < before.current.size(); ++id) {
      if (before.current[id] != after.current[id]) changes[static_cast<int>(id)] = after.current[id];
    }
    return changes;
  }
  // The ids written and not yet confirmed, with their values.
  std::map<int, std::int32_t> PendingWrites() {
    std::map<int, std::int32_t> pending;
    for (ParamId id = 0; id < PARAM_COUNT; ++id) {
      if (const auto code = link.pendingWrite(id)) pending[id] = *code;
    }
    return pending;
  }
  void importAndApply() {
    trigger(0);
    FilterReportDialog* report = window.filterFiles().openReport();
    ASSERT_NE(report, nullptr);
    report->applyButton()->click();
    settle();
  }

  static constexpr int IMPORT = 0;
  static constexpr int EXPORT = 1;
  static constexpr int FIT = 2;
  fs::path chosen = files.path() / "room.txt";
  const EqualiserChannel* m_channel = nullptr;

 private:
  EqualiserGroup* m_group = nullptr;
};

class FilterImportOnPage : public FilterFilesEndToEnd, public testing::WithParamInterface<ImportCase> {
 protected:
  void SetUp() override { start(GetParam().page, GetParam().group, GetParam().channel); }
};

// Each id of every block the channel writes whose value on the unit differs from its band's new code.
std::map<int, std::int32_t> ExpectedChanges(const EqualiserChannel& channel, const UnitMemory& unit, const std::vector<BandCodes>& after) {
  std::map<int, std::int32_t> changes;
  for (int band = 0; band < channel.bandCount; ++band) {
    for (int field = 0; field < 4; ++field) {
      const unsigned code = after[static_cast<std::size_t>(band)][static_cast<std::size_t>(field)];
      for (const int id : channel.bandIds(band, field)) {
        if (unit.current[static_cast<std::size_t>(id)] != code) changes[id] = static_cast<std::int32_t>(code);
      }
    }
  }
  return changes;
}

// The report shows what the command-line tool prints; "Apply" writes exactly the band ids that
// change, in every block the page writes, and the unit holds the snapped codes.
TEST_P(FilterImportOnPage, ApplyWritesExactlyTheChangedBandIds) {
  WriteText(chosen, ROOM_FILTERS);
  const std::vector<BandCodes> before = unitBands();
  auto prepared = FilterImport::prepare(ROOM_FILTERS, m_channel->bandCount, false);
  const FilterImport& filters = std::get<FilterImport>(prepared);
  const std::vector<BandCodes> after = filters.codesFrom(before);
  const UnitMemory memoryBefore = unit->memory();
  const std::map<int, std::int32_t> expected = ExpectedChanges(*m_channel, memoryBefore, after);
  ASSERT_FALSE(expected.empty());

  trigger(IMPORT);
  FilterReportDialog* report = window.filterFiles().openReport();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->report().toStdString(), FilterReport(filters, after).text());
  EXPECT_TRUE(report->report().contains(QStringLiteral("band 1: PK 63.3 Hz -4.93 dB Q 4.130 -> PK")));
  RunEventsUntil([] { return false; }, 100ms);
  EXPECT_EQ(unit->memory(), memoryBefore) << "nothing is written before Apply";

  // The unit neither takes nor confirms the writes, so every id written stays pending.
  SimFaults ignoring;
  ignoring.ignoreWrites = true;
  unit->setFaults(ignoring);
  report->applyButton()->click();
  RunEventsUntil([] { return false; }, 300ms);
  EXPECT_EQ(window.filterFiles().openReport(), nullptr);
  EXPECT_EQ(PendingWrites(), expected);

  unit->setFaults({});
  settle();
  EXPECT_EQ(Changes(memoryBefore, unit->memory()), expected);
  EXPECT_EQ(unitBands(), after);
  EXPECT_EQ(onUnit(m_channel->bandIds(0, BAND_GAIN).front()), BandGainCode(-5.0));
  EXPECT_EQ(onUnit(m_channel->bandIds(1, BAND_TYPE).front()), BAND_TYPE_LOW_SHELF);
  for (int band = 0; band < ROOM_FILTER_COUNT; ++band) {
    for (int field = 0; field < 4; ++field) {
      EXPECT_EQ(group().bandModel(band).code(static_cast<BandField>(field)), after[static_cast<std::size_t>(band)][static_cast<std::size_t>(field)])
          << "the cells and graph show band " << band + 1 << " field " << field;
    }
  }

  // The same file again changes nothing, and writes nothing.
  unit->setFaults(ignoring);
  importAndApply();
  RunEventsUntil([] { return false; }, 200ms);
  EXPECT_TRUE(PendingWrites().empty());
  unit->setFaults({});
}

INSTANTIATE_TEST_SUITE_P(Channels, FilterImportOnPage,
                         testing::Values(ImportCase{"FrontBothBlocks", PAGE_FRONT, 0, "front"}, ImportCase{"Centre", PAGE_CENTRE, 0, "centre"},
                                         ImportCase{"MicBothCopies", PAGE_MIC, 0, "mic"}, ImportCase{"ReverbSecondGroup", PAGE_EFFECT, 1, "reverb"}),
                         [](const testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.name); });

class FilterFilesOnFrontPage : public FilterFilesEndToEnd {
 protected:
  void SetUp() override { start(PAGE_FRONT, 0, "front"); }
};

// A refused file is told with its line and fault; no report opens and nothing reaches the unit.
TEST_F(FilterFilesOnFrontPage, RefusedFileChangesNothing) {
  struct Refusal {
    const char* text;  // null: no file at all
    const char* told;
  };
  const Refusal refusals[] = {
      {"Filter 1: ON PK Fc 100 Hz Gain -3 dB Q 1\nFilter 2: ON HP Fc 30 Hz\n", "line 2: "},
      {"Filter 1: ON PK Fc 100 Hz Gain 14 dB Q 1\n", "line 1: "},
      {"Filter 1: ON LSC Fc 100 Hz Gain 3 dB\n", "line 1: "},
      {"Filter 1: ON PK Fc 1OO Hz Gain -3 dB Q 1\n", "line 1: "},
      {"Filter 9: ON PK Fc 100 Hz Gain -3 dB Q 1\n"
       "Filter 9: ON PK Fc 100 Hz Gain -3 dB Q 1\nFilter 9: ON PK Fc 100 Hz Gain -3 dB Q 1\nFilter 9: ON PK Fc 100 Hz Gain -3 dB Q 1\n"
       "Filter 9: ON PK Fc 100 Hz Gain -3 dB Q 1\nFilter 9: ON PK Fc 100 Hz Gain -3 dB Q 1\nFilter 9: ON PK Fc 100 Hz Gain -3 dB Q 1\n"
       "Filter 9: ON PK Fc 100 Hz Gain -3 dB Q 1\nFilter 9: ON PK Fc 100 Hz Gain -3 dB Q 1\n",
       "line 9: "},
      {nullptr, "cannot read"},
  };
  const UnitMemory before = unit->memory();
  for (const Refusal& refusal : refusals) {
    fs::remove(chosen);
    if (refusal.text != nullptr) WriteText(chosen, refusal.text);
    testing::internal::CaptureStderr();
    trigger(IMPORT);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find(refusal.told), std::string::npos) << told;
    EXPECT_NE(told.find("Nothing was changed."), std::string::npos) << told;
    EXPECT_EQ(window.filterFiles().openReport(), nullptr) << told;
    EXPECT_FALSE(group().graph().hasOverlay()) << told;
  }
  RunEventsUntil([] { return false; }, 200ms);
  EXPECT_TRUE(PendingWrites().empty());
  EXPECT_EQ(unit->memory(), before);
}

// While the report is open the graph draws the filters as written over the unit's response; the
// line goes with the report, and Cancel writes nothing.
TEST_F(FilterFilesOnFrontPage, RequestedResponseIsOverlaidWhileTheReportIsOpen) {
  WriteText(chosen, ROOM_FILTERS);
  ResponseGraph& graph = group().graph();
  const int plain = OverlayPixels(graph);
  const UnitMemory before = unit->memory();

  trigger(IMPORT);
  ASSERT_NE(window.filterFiles().openReport(), nullptr);
  EXPECT_GT(OverlayPixels(graph), plain + graph.plotRect().width() / 2) << "a line across the plot";
  // It follows the filters as written: 4.93 dB down at 63.3 Hz, not the sum of the bands as they are.
  const std::span<const int> overlay = graph.overlayCurve();
  ASSERT_EQ(overlay.size(), graph.sumCurve().size());
  EXPECT_NE(std::vector<int>(overlay.begin(), overlay.end()), std::vector<int>(graph.sumCurve().begin(), graph.sumCurve().end()));

  window.filterFiles().openReport()->cancelButton()->click();
  RunEventsUntil([] { return false; }, 200ms);
  EXPECT_EQ(window.filterFiles().openReport(), nullptr);
  EXPECT_FALSE(graph.hasOverlay());
  EXPECT_EQ(OverlayPixels(graph), plain);
  EXPECT_TRUE(PendingWrites().empty());
  EXPECT_EQ(unit->memory(), before);
}

// The exported bands come back as the same codes, whatever was set in between: the factory's, off
// the scales' steps (25.0, 158 Hz …), and others.
TEST_F(FilterFilesOnFrontPage, ExportThenImportGivesTheSameCodes) {
  const std::vector<BandCodes> factory = unitBands();
  chosen = files.path() / "factory.txt";
  trigger(EXPORT);
  SimFaults ignoring;
  ignoring.ignoreWrites = true;
  unit->setFaults(ignoring);
  importAndApply();
  RunEventsUntil([] { return false; }, 200ms);
  EXPECT_TRUE(PendingWrites().empty()) << "nothing to write";
  unit->setFaults({});
  EXPECT_EQ(unitBands(), factory);

  chosen = files.path() / "room.txt";
  WriteText(chosen,
            "Filter 1: ON PK Fc 63.3 Hz Gain -4.93 dB Q 4.13\nFilter 2: ON LSC Fc 118 Hz Gain -3.1 dB\n"
            "Filter 3: ON PK Fc 2470 Hz Gain 2.5 dB Q 1.93\nFilter 4: ON PK Fc 19.2 Hz Gain 0.3 dB Q 0.4\n"
            "Filter 5: ON PK Fc 31.7 Hz Gain -11.3 dB Q 0.52\nFilter 6: ON HS Fc 9000 Hz Gain -1.1 dB Q 0.9\n"
            "Filter 7: ON PEQ Fc 19990 Hz Gain 11.9 dB Q 12\nFilter 8: ON PK Fc 440 Hz Gain -23.9 dB Q 127\n");
  importAndApply();
  const std::vector<BandCodes> exported = unitBands();

  chosen = files.path() / "front.txt";
  trigger(EXPORT);
  ASSERT_TRUE(fs::exists(chosen));
  const fs::path exportedFile = chosen;

  chosen = files.path() / "flat.txt";
  WriteText(chosen, "Filter 1: ON PK Fc 1000 Hz Gain 0 dB Q 1\n");
  importAndApply();
  ASSERT_NE(unitBands(), exported);

  chosen = exportedFile;
  importAndApply();
  EXPECT_EQ(unitBands(), exported);
}

// The menu entries follow the language the user chooses while the editor runs.
TEST_F(FilterFilesOnFrontPage, MenuEntriesFollowTheLanguage) {
  const struct {
    Language language;
    const char* importText;
    const char* exportText;
    const char* fitText;
  } cases[] = {{LANG_SIMPLIFIED, "导入滤波器(&I)...", "导出滤波器(&E)...", "拟合到测量..."},
               {LANG_TRADITIONAL, "匯入濾波器(&I)...", "匯出濾波器(&E)...", "擬合到量測..."},
               {LANG_ENGLISH, "&Import filters...", "&Export filters...", "Fit to measurement..."}};
  for (const auto& c : cases) {
    Texts().setLanguage(c.language);
    window.refreshTexts();
    const QList<QAction*> actions = group().graph().actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[IMPORT]->text(), QString::fromUtf8(c.importText));
    EXPECT_EQ(actions[EXPORT]->text(), QString::fromUtf8(c.exportText));
    EXPECT_EQ(actions[FIT]->text(), QString::fromUtf8(c.fitText));
  }
}

// "Apply" clicked with the mouse is one step: undo puts every band back on the unit, redo sets them again.
TEST_F(FilterFilesOnFrontPage, ApplyIsOneUndoStep) {
  WriteText(chosen, ROOM_FILTERS);
  const std::vector<BandCodes> before = unitBands();
  const int steps = window.editHistory().count();
  trigger(IMPORT);
  FilterReportDialog* report = window.filterFiles().openReport();
  ASSERT_NE(report, nullptr);
  Click(report->applyButton(), report->applyButton()->rect().center());
  settle();
  const std::vector<BandCodes> applied = unitBands();
  ASSERT_NE(applied, before);
  EXPECT_EQ(window.editHistory().count(), steps + 1);

  window.editHistory().undo();
  settle();
  EXPECT_EQ(unitBands(), before);
  window.editHistory().redo();
  settle();
  EXPECT_EQ(unitBands(), applied);
}

// Codes no band takes would go out as text that no import reads back: the export is refused, naming
// the band and its codes, and no file is written.
TEST_F(FilterFilesOnFrontPage, BandsHoldingCodesOutsideTheirRangesAreNotExported) {
  for (const int field : {BAND_TYPE, BAND_GAIN}) unit->changeValue(m_channel->bandIds(2, field).front(), 0);
  ASSERT_TRUE(RunEventsUntil([&] { return link.reportedCode(m_channel->bandIds(2, BAND_GAIN).front()) == 0; }, 10s));
  chosen = files.path() / "front.txt";
  int asked = 0;
  window.filterFiles().setFileChooser([&](EqualiserFilterFiles::FileUse) {
    ++asked;
    return QString::fromStdString(chosen.string());
  });
  testing::internal::CaptureStderr();
  trigger(EXPORT);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("The filters were not exported.\nband 3 holds codes the unit's bands do not take: type 0 (outside 5..7), gain 0 (outside 260..620)"),
            std::string::npos)
      << told;
  EXPECT_EQ(asked, 0) << "told before a file is asked for";
  EXPECT_FALSE(fs::exists(chosen));
}

// An export that cannot be written says why and leaves the old file as it was.
TEST_F(FilterFilesOnFrontPage, FailedExportIsToldAndLeavesTheFile) {
  chosen = files.path() / "missing" / "front.txt";
  testing::internal::CaptureStderr();
  trigger(EXPORT);
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("The filters were not exported."), std::string::npos) << told;
  EXPECT_NE(told.find("missing"), std::string::npos) << told;
  EXPECT_FALSE(fs::exists(files.path() / "missing"));

  chosen = files.path() / "folder";
  fs::create_directory(chosen);
  testing::internal::CaptureStderr();
  trigger(EXPORT);
  told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("The filters were not exported."), std::string::npos) << told;
  EXPECT_TRUE(fs::is_directory(chosen));
}

// A file dropped at a point of the window, as a drag from a file manager ends.
void Drop(QWidget& window, const QPoint& at, const fs::path& file) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
}

QPoint InWindow(QWidget& window, const QWidget& widget, const QPoint& point) { return widget.mapTo(&window, point); }

// A filter file dropped on an equaliser's graph does what "Import filters..." does for it: the same
// report with the filters overlaid, "Apply" one undo step.
TEST_F(FilterFilesOnFrontPage, AFileDroppedOnTheGraphIsImportedIntoItsChannel) {
  WriteText(chosen, ROOM_FILTERS);
  const std::vector<BandCodes> before = unitBands();
  const FilterImport filters = std::get<FilterImport>(FilterImport::prepare(ROOM_FILTERS, m_channel->bandCount, false));
  const std::vector<BandCodes> after = filters.codesFrom(before);
  ResponseGraph& graph = group().graph();
  const int steps = window.editHistory().count();

  Drop(window, InWindow(window, graph, graph.plotRect().center()), chosen);
  FilterReportDialog* report = window.filterFiles().openReport();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->windowTitle(), QStringLiteral("Import filters: front"));
  EXPECT_EQ(report->report().toStdString(), FilterReport(filters, after).text());
  EXPECT_TRUE(graph.hasOverlay());
  EXPECT_EQ(window.presetFiles().document(), nullptr) << "not opened as a preset";
  Click(report->applyButton(), report->applyButton()->rect().center());
  settle();
  EXPECT_EQ(unitBands(), after);
  EXPECT_EQ(window.editHistory().count(), steps + 1);
  window.editHistory().undo();
  settle();
  EXPECT_EQ(unitBands(), before);
}

// Without a unit the graph takes no filters: a drop on it opens nothing and writes nothing.
TEST_F(FilterFilesOnFrontPage, AFileDroppedWithoutAUnitChangesNothing) {
  WriteText(chosen, ROOM_FILTERS);
  const std::vector<BandCodes> before = unitBands();
  QTest::mouseClick(&window.linkStateButton(), Qt::LeftButton);  // disconnect
  ASSERT_TRUE(RunEventsUntil([&] { return window.linkStateButton().text() == UiQText(TEXT_LINK_DISCONNECTED); }, 10s));
  const ResponseGraph& graph = group().graph();
  Drop(window, InWindow(window, graph, graph.plotRect().center()), chosen);
  EXPECT_EQ(window.filterFiles().openReport(), nullptr);
  EXPECT_EQ(window.presetFiles().document(), nullptr);
  RunEventsUntil([] { return false; }, 100ms);
  EXPECT_EQ(unitBands(), before);
}

// Beside the graph a dropped file is a preset, as it was; a preset dropped on the graph opens too.
TEST_F(FilterFilesOnFrontPage, PresetFilesAndDropsBesideTheGraphOpenAsPresets) {
  WriteText(chosen, ROOM_FILTERS);
  const ResponseGraph& graph = group().graph();
  testing::internal::CaptureStderr();
  Drop(window, InWindow(window, graph, QPoint(graph.width() / 2, -5)), chosen);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("File format error!"), std::string::npos) << told;
  EXPECT_EQ(window.filterFiles().openReport(), nullptr);

  PresetValues values{};
  for (int id = 0; id < PARAM_COUNT; ++id) values[static_cast<std::size_t>(id)] = DescriptionOf(id).factory;
  const fs::path preset = files.path() / "Mode.VOR";
  PresetFileWriter writer(preset);
  ASSERT_TRUE(writer.open() && writer.commit(values));
  Drop(window, InWindow(window, graph, graph.plotRect().center()), preset);
  EXPECT_EQ(window.filterFiles().openReport(), nullptr);
  ASSERT_NE(window.presetFiles().document(), nullptr);
  EXPECT_EQ(window.presetFiles().document()->path(), preset);
}

class FilterFilesOnEffectPage : public FilterFilesEndToEnd {
 protected:
  void SetUp() override { start(PAGE_EFFECT, 1, "reverb"); }
};

// Of two graphs on a page, the one under the drop takes the filters.
TEST_F(FilterFilesOnEffectPage, TheGraphUnderTheDropTakesTheFilters) {
  WriteText(chosen, ROOM_FILTERS);
  const EqualiserChannel& echo = *equaliserChannelNamed("echo");
  const auto echoBands = [&] {
    std::vector<std::uint16_t> codes;
    for (const int id : echo.allBandIds()) codes.push_back(onUnit(id));
    return codes;
  };
  const std::vector<std::uint16_t> echoBefore = echoBands();
  const std::vector<BandCodes> before = unitBands();
  const ResponseGraph& graph = group().graph();
  Drop(window, InWindow(window, graph, graph.plotRect().center()), chosen);
  FilterReportDialog* report = window.filterFiles().openReport();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->windowTitle(), QStringLiteral("Import filters: reverb"));
  report->applyButton()->click();
  settle();
  EXPECT_NE(unitBands(), before);
  EXPECT_EQ(echoBands(), echoBefore);
}

}  // namespace
