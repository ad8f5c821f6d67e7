// The front page's equaliser in the real editor window on the simulated unit, driven with the
// mouse and keys: what reaches the unit.
#include <gtest/gtest.h>

#include <QApplication>

#include <QLineEdit>
#include <QTest>

#include "controls/CEQ_Vor0.h"
#include "controls/CVor_Scope.h"
#include "link/ParamTable.h"
#include "link/protocol/ParamCodes.h"
#include "link/protocol/UnitParams.h"
#include "pages/output/CWin_Main.h"
#include "tests/app/EditorOnSimUnit.h"

namespace {

using namespace std::chrono_literals;

constexpr int FRONT_PAGE = 3;
constexpr int BAND = 5;

class EqualiserByMouseEndToEnd : public EditorOnSimUnit {
 protected:
  void SetUp() override { StartOn(FRONT_PAGE); }

  CWin_Main& Front() { return static_cast<CWin_Main&>(window.Page(FRONT_PAGE)); }
  std::uint16_t OnUnit(int field) const { return unit->Memory().current[static_cast<std::size_t>(param::FRONT_LEFT.Band(BAND, field))]; }
  // A value changed on the unit, once the editor shows it.
  void ChangeOnUnit(int field, std::uint16_t value, const std::function<bool()>& shown) {
    ASSERT_TRUE(unit->ChangeValue(param::FRONT_LEFT.Band(BAND, field), value));
    ASSERT_TRUE(RunEventsUntil(shown, 5s));
  }
  void Settle() { ASSERT_TRUE(RunEventsUntil([&] { return NoWritePending(link); }, 10s)); }
};

// A band the unit reports on the shown page changes its cell, not where the keyboard is.
TEST_F(EqualiserByMouseEndToEnd, BandReadFromTheUnitLeavesTheFocusWhereTheUserPutIt) {
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  CEQ_Vor0& chosen = Front().Cell(BAND + 1);
  chosen.setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(RunEventsUntil([&chosen] { return QApplication::focusWidget() == &chosen; }, 5s));
  ChangeOnUnit(BAND_GAIN, static_cast<std::uint16_t>(BandGainCode(-3.0)), [this] { return Front().Cell(BAND).GetValue(CEQ_Vor0::FIELD_GAIN) == -3.0; });
  EXPECT_EQ(QApplication::focusWidget(), &chosen);
  QTest::keyClick(&chosen, Qt::Key_Up);
  Settle();
  EXPECT_EQ(OnUnit(BAND_GAIN), BandGainCode(-3.0)) << "the key moved the band the user chose";
}

TEST_F(EqualiserByMouseEndToEnd, ShelfReadFromTheUnitIsNotBoostedByTheUpKey) {
  ChangeOnUnit(BAND_GAIN, static_cast<std::uint16_t>(BandGainCode(-0.4)), [this] { return Front().Cell(BAND).GetValue(CEQ_Vor0::FIELD_GAIN) == -0.4; });
  ChangeOnUnit(BAND_TYPE, BAND_TYPE_LOW_SHELF, [this] { return Front().Cell(BAND).GetValue(CEQ_Vor0::FIELD_TYPE) == BAND_TYPE_LOW_SHELF; });
  CEQ_Vor0& cell = Front().Cell(BAND);
  cell.setFocus();
  for (int key = 0; key < 5; ++key) QTest::keyClick(&cell, Qt::Key_Up);
  Settle();
  EXPECT_EQ(OnUnit(BAND_GAIN), BandGainCode(0.0));
}

TEST_F(EqualiserByMouseEndToEnd, ClickOnAGraphPointAndAnEmptiedBoxWriteNothing) {
  ChangeOnUnit(BAND_FREQUENCY, 1003, [this] { return Front().Cell(BAND).GetValue(CEQ_Vor0::FIELD_FREQUENCY) == 1020; });
  const UnitMemory before = unit->Memory();

  CVor_Scope& graph = Front().Graph();
  const QPoint point = graph.PointCentre(CVor_Scope::FIRST_BAND_POINT + BAND);
  QTest::mousePress(&graph, Qt::LeftButton, {}, point + QPoint(0, 3));
  QTest::mouseRelease(&graph, Qt::LeftButton, {}, point + QPoint(0, 3));

  auto* box = Front().Cell(BAND).findChild<QLineEdit*>(QStringLiteral("frequencyBox"));
  for (const char* typed : {"", "1,000"}) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QString::fromLatin1(typed));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->text().toStdString(), "1020") << typed;
  }
  RunEventsUntil([] { return false; }, 300ms);
  Settle();
  EXPECT_EQ(unit->Memory(), before);
  EXPECT_EQ(OnUnit(BAND_FREQUENCY), 1003);
}

}  // namespace
