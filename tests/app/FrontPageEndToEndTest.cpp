// The front page in the real editor window, connected to the simulated unit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QThread>
#include <array>
#include <cstdlib>

#include "app/MainWindow.h"
#include "app/dialogs/ProgressDialog.h"
#include "controls/BandCell.h"
#include "controls/BandModel.h"
#include "controls/Fader.h"
#include "controls/ImageButton.h"
#include "controls/ResponseGraph.h"
#include "controls/SkinLabel.h"
#include "link/HidTransport.h"
#include "link/JobInputs.h"
#include "link/LinkState.h"
#include "link/LinkWorker.h"
#include "link/PresetFile.h"
#include "link/protocol/DspCodes.h"
#include "link/protocol/UnitParams.h"
#include "pages/framework/TablePage.h"
#include "pages/framework/ValueScales.h"
#include "pages/input/EffectPage.h"
#include "pages/input/MicrophonePage.h"
#include "pages/input/MusicPage.h"
#include "pages/output/FrontPage.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"
#include "tests/app/EditorOnSimUnit.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/EventLoop.h"
#include "texts/UiText.h"

namespace {

using namespace std::chrono_literals;

constexpr int FRONT_PAGE = 3;
// Id of the first parameter of the front left equaliser's band 0. The tests step 4 ids per band,
// with the gain at +2 and the Q at +3. For example, band 3's gain is FRONT_EQUALISER + 14.
constexpr int FRONT_EQUALISER = param::FRONT_LEFT.band(0);

// The editor window on the simulated unit, started on the front page. The parameterised suites
// below derive from it, keep this start and then select their own page.
class FrontPageEndToEnd : public EditorOnSimUnit {
 protected:
  void SetUp() override { startOn(FRONT_PAGE); }

  // The static_cast holds only while page index 3 is built as a FrontPage. The Front case of the
  // output-page suite uses the same index.
  FrontPage& front() { return static_cast<FrontPage&>(window.page(FRONT_PAGE)); }
};

TEST_F(FrontPageEndToEnd, ShowsTheUnitsValuesWithoutWritingThemBack) {
  // The snapshot is taken before anything is checked, so the last comparison proves that showing
  // the unit's values sent no write.
  const UnitMemory memory = unit->memory();
  for (int band = 0; band < 8; ++band) {
    const int id = FRONT_EQUALISER + 4 * band;
    // Each cell must show the stored code converted by the same helpers the page uses. Q is
    // compared with EXPECT_DOUBLE_EQ because its conversion yields a fractional value.
    EXPECT_EQ(front().cell(band).getValue(0), BandGainFromCode(memory.current[static_cast<std::size_t>(id + 2)])) << band;
    EXPECT_DOUBLE_EQ(front().cell(band).getValue(2), BandQFromCode(memory.current[static_cast<std::size_t>(id + 3)])) << band;
  }
  EXPECT_EQ(front().bindings().shown(param::FRONT.leftLevels + param::LEVEL_MUSIC), memory.current[param::FRONT.leftLevels + param::LEVEL_MUSIC]);
  // Comparing the whole memory catches a write to any parameter, not just the ones checked above.
  EXPECT_EQ(unit->memory(), memory) << "nothing was written back to the unit";
}

TEST_F(FrontPageEndToEnd, DraggingABandReachesTheUnitAndComesBackAfterAReconnect) {
  ResponseGraph& graph = front().graph();
  // Band point FIRST_BAND_POINT + 3 belongs to cell 3, whose gain is read after the drag.
  const QPoint start = graph.pointCentre(ResponseGraph::FIRST_BAND_POINT + 3);
  // The end point is a quarter of the plot height above the start. After the drag the test expects
  // cell 3's gain above 3.
  const QPoint end = start - QPoint(0, graph.plotRect().height() / 4);
  QTest::mousePress(&graph, Qt::LeftButton, {}, start);
  // The moves are built by hand so that each carries Qt::LeftButton in its button state. Step 5 of
  // 10, for example, lands halfway: start + (end - start) * 5 / 10.
  for (int step = 1; step <= 10; ++step) {
    QMouseEvent move(QEvent::MouseMove, QPointF(start + (end - start) * step / 10), graph.mapToGlobal(QPointF(start + (end - start) * step / 10)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&graph, &move);
  }
  QTest::mouseRelease(&graph, Qt::LeftButton, {}, end);
  const double gain = front().cell(3).getValue(0);
  EXPECT_GT(gain, 3) << "the cell follows the point";
  // Only once no write is pending may the unit's memory be compared with the code for the gain the
  // cell shows.
  ASSERT_TRUE(RunEventsUntil([&] { return NoWritePending(link); }, 10s));
  const int gainId = FRONT_EQUALISER + 4 * 3 + 2;
  EXPECT_EQ(unit->memory().current[gainId], BandGainCode(gain));
  // The right channel's gain is 64 ids after the left one, and the drag must reach both.
  EXPECT_EQ(unit->memory().current[gainId + 64], BandGainCode(gain)) << "the right side gets the same value";

  // After unplugging, the wait for status.up to reach 0 makes sure the link has seen the loss
  // before the display is changed.
  unit->unplug();
  ASSERT_TRUE(RunEventsUntil([this] { return link.parts().status.up.load() == 0; }, 5s));
  // The shown gain is overwritten with the code for 0 dB. After the reconnect, only a fresh read
  // from the unit can bring the dragged gain back.
  front().equaliser().bandModel(3).show(BAND_GAIN, BandGainCode(0));
  unit->plugIn();
  // A second settings load (count above 1) marks the full read after plug-in.
  ASSERT_TRUE(RunEventsUntil([this] { return window.settingsLoads() > 1; }, 20s));
  EXPECT_EQ(front().cell(3).getValue(0), gain);
}

TEST_F(FrontPageEndToEnd, ReadBackToAHiddenPageLeavesTheFocusWhereItWasAndKeysWriteNothing) {
  // Page 0 is selected so that the front page is hidden while its parameter is read back.
  window.selectPage(0);
  window.activateWindow();
  window.setFocus();
  QApplication::processEvents();
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);

  // The write is waited for before the read is requested, so the read returns 123 from the unit
  // rather than racing the write.
  link.setParam(param::FRONT.leftDelay, 123);
  ASSERT_TRUE(RunEventsUntil([&] { return NoWritePending(link); }, 10s));
  link.requestParamRead(param::FRONT.leftDelay);
  ASSERT_TRUE(RunEventsUntil([this] { return front().bindings().shown(param::FRONT.leftDelay) == 123; }, 10s)) << "the hidden page shows the unit's value";
  EXPECT_EQ(QApplication::focusWidget(), focused);

  // The keys go to whatever holds the focus. Had the read-back moved the focus into the hidden
  // front page, an arrow key would step a control there and queue a write.
  for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up}) QTest::keyClick(QApplication::focusWidget(), key);
  QApplication::processEvents();
  EXPECT_TRUE(NoWritePending(link)) << "no key reached a control of the hidden page";
}

TEST_F(FrontPageEndToEnd, DecoderSwitchedOnTheUnitIsShownWithoutWritingBack) {
  // This is the count of write commands the unit has received before its decoder is switched on
  // the unit side.
  const auto writes = unit->counters().commandsReceived[DSP_CMD_WRITE];
  // Two switches in turn (3 shows DTS, then 1 shows PCM) prove that the label follows a change and
  // not just the first value.
  for (const auto& [status, shown] : {std::pair{3, "DTS"}, std::pair{1, "PCM"}}) {
    ASSERT_TRUE(unit->changeValue(PARAM_DECODER, static_cast<std::uint16_t>(status)));
    EXPECT_TRUE(RunEventsUntil([&] { return window.decoderStatus().text().toStdString() == shown; }, 5s)) << shown;
  }
  // The predicate never holds, so events run for the full 300 ms. This gives any write-back time
  // to reach the unit before the count is compared.
  RunEventsUntil([] { return false; }, 300ms);
  EXPECT_EQ(unit->counters().commandsReceived[DSP_CMD_WRITE], writes);
}

// Every output page against the simulated unit: it shows the unit's values without writing them
// back, a change reaches the unit, and a reconnect shows it again.
struct OutputPageCase {
  // This name becomes the instance's test-name suffix.
  const char* name;
  int page;
  // The test writes 573 to this id and expects the same 573 back after a reconnect.
  int musicLevel;  // the id the page's music level knob shows
  // The channel block whose band 3 parameter 2 and high-pass slope are checked against the unit.
  ChannelBlock block;
};

class OutputPagesEndToEnd : public FrontPageEndToEnd, public testing::WithParamInterface<OutputPageCase> {
 protected:
  // The cast assumes every page index used by the instances (3 to 7) is a TablePage.
  TablePage& shown() { return static_cast<TablePage&>(window.page(GetParam().page)); }
};

TEST_P(OutputPagesEndToEnd, ShowTheUnitChangeItAndShowItAgainAfterAReconnect) {
  const OutputPageCase& c = GetParam();
  window.selectPage(c.page);
  const UnitMemory memory = unit->memory();
  EXPECT_EQ(shown().bindings().shown(c.musicLevel), memory.current[static_cast<std::size_t>(c.musicLevel)]);
  EXPECT_EQ(shown().bindings().shown(c.block.band(3, 2)), memory.current[static_cast<std::size_t>(c.block.band(3, 2))]);
  EXPECT_EQ(shown().bindings().shown(c.block.highPassSlope()), memory.current[static_cast<std::size_t>(c.block.highPassSlope())]);
  EXPECT_EQ(unit->memory(), memory) << "nothing was written back";

  Fader& music = shown().knob(0);
  // The fader is set to 573 and moved is emitted with that value, so the page acts as on a move by
  // the user. The unit must then store 573 unchanged.
  music.setValue(573);
  emit music.moved(music.getValue());
  ASSERT_TRUE(RunEventsUntil([&] { return NoWritePending(link); }, 10s));
  EXPECT_EQ(unit->memory().current[static_cast<std::size_t>(c.musicLevel)], 573);

  unit->unplug();
  ASSERT_TRUE(RunEventsUntil([this] { return link.parts().status.up.load() == 0; }, 5s));
  // The local 500, set while unplugged, must be replaced by the unit's 573 once the reconnect has
  // loaded the settings again.
  music.setValue(500);
  unit->plugIn();
  ASSERT_TRUE(RunEventsUntil([this] { return window.settingsLoads() > 1; }, 20s));
  EXPECT_EQ(shown().bindings().shown(c.musicLevel), 573);
}

// Each instance is named by its case's name, so a failure reads, for example,
// Pages/OutputPagesEndToEnd.ShowTheUnitChangeItAndShowItAgainAfterAReconnect/Rear.
INSTANTIATE_TEST_SUITE_P(Pages, OutputPagesEndToEnd,
                         testing::Values(OutputPageCase{"Front", 3, param::FRONT.leftLevels, param::FRONT_LEFT},
                                         OutputPageCase{"Centre", 4, param::CENTRE_OUT.levels, param::CENTRE},
                                         OutputPageCase{"Subwoofer", 5, param::SUB_OUT.levels, param::SUB},
                                         OutputPageCase{"Side", 6, param::SIDE.leftLevels, param::SIDE_LEFT},
                                         OutputPageCase{"Rear", 7, param::REAR.leftLevels, param::REAR_LEFT}),
                         [](const testing::TestParamInfo<OutputPageCase>& info) { return info.param.name; });

// An input page against the unit: parameters it shows, and a knob whose move writes a code to the
// parameters named.
struct InputPageCase {
  const char* name;
  int page;
  // Ids whose shown value must equal the unit's memory before anything is written.
  std::vector<int> shown;
  int knob;
  // The position the knob is set to. Each written id must then hold code; for example, microphone
  // high-pass position 143 gives 303 and echo delay 123 gives 1230.
  double position;
  // Every id listed here must receive the same code. Music's send to rear, for example, writes 37
  // to both the A and the B parameter.
  std::vector<int> written;
  std::int32_t code;
};

class InputPagesEndToEnd : public FrontPageEndToEnd, public testing::WithParamInterface<InputPageCase> {};

TEST_P(InputPagesEndToEnd, ShowTheUnitAndTheirKnobsReachIt) {
  const InputPageCase& c = GetParam();
  window.selectPage(c.page);
  auto& page = static_cast<TablePage&>(window.page(c.page));
  const UnitMemory memory = unit->memory();
  for (const int id : c.shown) EXPECT_EQ(page.bindings().shown(id), memory.current[static_cast<std::size_t>(id)]) << "parameter " << id;
  EXPECT_EQ(unit->memory(), memory) << "nothing was written back";

  Fader& knob = page.knob(c.knob);
  knob.setValue(c.position);
  emit knob.moved(knob.getValue());
  ASSERT_TRUE(RunEventsUntil([&] { return NoWritePending(link); }, 10s));
  // Only the listed ids are checked. Other writes the move may cause are neither expected nor
  // ruled out here.
  for (const int id : c.written) EXPECT_EQ(unit->memory().current[static_cast<std::size_t>(id)], c.code) << "parameter " << id;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, InputPagesEndToEnd,
    testing::Values(InputPageCase{"Music",
                                  0,
                                  {param::MUSIC_A.highPassFrequency(), param::MUSIC_A.lowPassSlope(), param::MUSIC_EQ_ON_A, param::SEND_REAR_A},
                                  MusicPage::SEND_REAR,
                                  37,
                                  {param::SEND_REAR_A, param::SEND_REAR_B},
                                  37},
                    InputPageCase{"Microphone",
                                  1,
                                  {param::MIC_A.band(14, 1), param::MIC_A.highPassFrequency(), param::MIC_A.highPassSlope(),
                                   param::MIC_EQ_ON_A, param::MIC_FEEDBACK_ELIMINATOR},
                                  MicrophonePage::HPF,
                                  143,
                                  {param::MIC_A.highPassFrequency(), param::MIC_B.highPassFrequency()},
                                  303},
                    InputPageCase{"Effects",
                                  2,
                                  {param::REVERB.band(1, 2), param::REVERB_TIME, param::ECHO_DELAY_TIME, param::ECHO_EFFECT_LEVEL,
                                   param::ECHO.lowPassFrequency(), param::REVERB_EQ_ON},
                                  EffectPage::ECHO_DELAY_TIME,
                                  123,
                                  {param::ECHO_DELAY_TIME},
                                  1230}),
    [](const testing::TestParamInfo<InputPageCase>& info) { return info.param.name; });

// Stopping from the window while the worker waits for the window (a progress notice) during a job.
struct WindowStopCase {
  const char* name;
  // When true, the job stopped is a preset load from a file written here; when false, it is the
  // full read after a disconnect and reconnect.
  bool presetLoad;
};

class StopFromTheWindow : public FrontPageEndToEnd, public testing::WithParamInterface<WindowStopCase> {};

TEST_P(StopFromTheWindow, ReturnsWithTheWorkerEndedAndTheToggleStartsOneAgain) {
  // Baseline load count. A stopped job must not add to it, and the restart must add exactly one.
  const int loads = window.settingsLoads();
  if (GetParam().presetLoad) {
    PresetValues preset{};
    // Every entry gets its id modulo 300, so id 301, for example, holds 1.
    for (std::size_t id = 0; id < preset.size(); ++id) preset[id] = static_cast<std::int32_t>(id % 300);
    PresetFileWriter writer(files.path() / "room.vor");
    ASSERT_TRUE(writer.open());
    ASSERT_TRUE(writer.commit(preset));
    // This queues loading the file just committed, under the same path the writer used.
    link.queuePresetLoad((files.path() / "room.vor").string());
  } else {
    QTest::mouseClick(&window.linkStateButton(), Qt::LeftButton);  // disconnect
    QTest::mouseClick(&window.linkStateButton(), Qt::LeftButton);  // and connect again: the whole load runs anew
  }
  // The wait ends once the progress dialog is shown, which means the job has reached a progress
  // notice.
  ASSERT_TRUE(RunEventsUntil([this] { return !window.progress().isProgressHidden(); }, 20s)) << "the job is under way";
  // The UI thread sleeps without running events, so the worker's next notice to the window cannot
  // be served.
  QThread::msleep(300);  // the window is busy: the worker now waits for it inside a progress notice

  // stop() is called on the UI thread while the worker waits for that thread. It must still
  // return, with the reader ended.
  link.stop();
  EXPECT_FALSE(link.parts().channel.isReaderRunning());
  // If the report count stays the same over 300 ms of events, no worker is still talking to the
  // unit.
  const auto received = unit->counters().reportsReceived;
  RunEventsUntil([] { return false; }, 300ms);
  EXPECT_EQ(unit->counters().reportsReceived, received) << "the worker ended with StopLink";
  // The interrupted job must not count as a settings load.
  EXPECT_EQ(window.settingsLoads(), loads);

  // One click starts the link again. Exactly one load must follow and no second one within the
  // next 300 ms, showing a single worker.
  QTest::mouseClick(&window.linkStateButton(), Qt::LeftButton);
  ASSERT_TRUE(RunEventsUntil([&] { return window.settingsLoads() == loads + 1; }, 30s));
  RunEventsUntil([] { return false; }, 300ms);
  EXPECT_EQ(window.settingsLoads(), loads + 1) << "one worker loaded once";
  EXPECT_TRUE(window.progress().isProgressHidden());
}

INSTANTIATE_TEST_SUITE_P(Jobs, StopFromTheWindow, testing::Values(WindowStopCase{"InitialRead", false}, WindowStopCase{"PresetLoad", true}),
                         [](const testing::TestParamInfo<WindowStopCase>& info) { return info.param.name; });

}  // namespace
