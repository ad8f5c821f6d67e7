// The front page's equaliser in the real editor window on the simulated unit, driven with the
// mouse and keys: what reaches the unit.
#include <gtest/gtest.h>

#include <QApplication>

#include <QLineEdit>
#include <QTest>

#include "controls/BandCell.h"
#include "controls/ResponseGraph.h"
#include "link/protocol/DspCodes.h"
#include "link/protocol/ParamCodes.h"
#include "link/protocol/UnitParams.h"
#include "pages/output/FrontPage.h"
#include "tests/app/EditorOnSimUnit.h"

namespace {

using namespace std::chrono_literals;

// Page index passed to startOn and to window.page(); the cast in front() relies on it being the
// front page.
constexpr int FRONT_PAGE = 3;
// Zero-based band on the front-left channel; the focus test uses BAND + 1, the neighbouring cell.
constexpr int BAND = 5;

class EqualiserByMouseEndToEnd : public EditorOnSimUnit {
 protected:
  void SetUp() override { startOn(FRONT_PAGE); }

  FrontPage& front() { return static_cast<FrontPage&>(window.page(FRONT_PAGE)); }
  // Reads the simulated unit's memory directly, so it shows what reached the unit rather than what
  // the editor displays.
  std::uint16_t onUnit(int field) const { return unit->memory().current[static_cast<std::size_t>(param::FRONT_LEFT.band(BAND, field))]; }
  // A value changed on the unit, once the editor shows it.
  void changeOnUnit(int field, std::uint16_t value, const std::function<bool()>& shown) {
    // changeValue stands for a change made on the unit itself; the editor learns of it by reading
    // it back, which is why the call then waits up to 5 seconds for the predicate.
    ASSERT_TRUE(unit->changeValue(param::FRONT_LEFT.band(BAND, field), value));
    ASSERT_TRUE(RunEventsUntil(shown, 5s));
  }
  // Every write the editor sent has been confirmed, so reads of the unit after this are final.
  void settle() { ASSERT_TRUE(RunEventsUntil([&] { return NoWritePending(link); }, 10s)); }
};

// A band the unit reports on the shown page changes its cell, not where the keyboard is.
TEST_F(EqualiserByMouseEndToEnd, BandReadFromTheUnitLeavesTheFocusWhereTheUserPutIt) {
  // Key events reach the focus widget only in the active window, so the window is activated and
  // awaited first.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  BandCell& chosen = front().cell(BAND + 1);
  chosen.setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(RunEventsUntil([&chosen] { return QApplication::focusWidget() == &chosen; }, 5s));
  changeOnUnit(BAND_GAIN, static_cast<std::uint16_t>(BandGainCode(-3.0)), [this] { return front().cell(BAND).getValue(BandCell::FIELD_GAIN) == -3.0; });
  EXPECT_EQ(QApplication::focusWidget(), &chosen);
  // The unit still holds -3.0 for BAND afterwards, so the Up key acted on BAND + 1, not on the
  // cell the read-back just refreshed.
  QTest::keyClick(&chosen, Qt::Key_Up);
  settle();
  EXPECT_EQ(onUnit(BAND_GAIN), BandGainCode(-3.0)) << "the key moved the band the user chose";
}

TEST_F(EqualiserByMouseEndToEnd, ShelfReadFromTheUnitIsNotBoostedByTheUpKey) {
  // The gain is set before the type, so the cell is a low shelf holding -0.4 dB; after five Up
  // presses the unit must hold the code for 0.0 dB.
  changeOnUnit(BAND_GAIN, static_cast<std::uint16_t>(BandGainCode(-0.4)), [this] { return front().cell(BAND).getValue(BandCell::FIELD_GAIN) == -0.4; });
  changeOnUnit(BAND_TYPE, BAND_TYPE_LOW_SHELF, [this] { return front().cell(BAND).getValue(BandCell::FIELD_TYPE) == BAND_TYPE_LOW_SHELF; });
  BandCell& cell = front().cell(BAND);
  cell.setFocus();
  for (int key = 0; key < 5; ++key) QTest::keyClick(&cell, Qt::Key_Up);
  settle();
  EXPECT_EQ(onUnit(BAND_GAIN), BandGainCode(0.0));
}

TEST_F(EqualiserByMouseEndToEnd, ClickOnAGraphPointAndAnEmptiedBoxWriteNothing) {
  // 1003 is not a value typed below, so any write of 1000 would show in the unit's memory.
  changeOnUnit(BAND_FREQUENCY, 1003, [this] { return front().cell(BAND).getValue(BandCell::FIELD_FREQUENCY) == 1003; });
  const UnitMemory before = unit->memory();

  ResponseGraph& graph = front().graph();
  const QPoint point = graph.pointCentre(ResponseGraph::FIRST_BAND_POINT + BAND);
  // Press and release at the same point, 3 pixels below the point's centre: a click with no drag.
  QTest::mousePress(&graph, Qt::LeftButton, {}, point + QPoint(0, 3));
  QTest::mouseRelease(&graph, Qt::LeftButton, {}, point + QPoint(0, 3));

  auto* box = front().cell(BAND).findChild<QLineEdit*>(QStringLiteral("frequencyBox"));
  // Each entry, an emptied box or "1,000", must leave the box back at 1003.
  for (const char* typed : {"", "1,000"}) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QString::fromLatin1(typed));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->text().toStdString(), "1003") << typed;
  }
  // The pause lets any delayed write go out before settle and the memory comparison, which
  // compares every parameter, not only this band.
  RunEventsUntil([] { return false; }, 300ms);
  settle();
  EXPECT_EQ(unit->memory(), before);
  EXPECT_EQ(onUnit(BAND_FREQUENCY), 1003);
}

}  // namespace
