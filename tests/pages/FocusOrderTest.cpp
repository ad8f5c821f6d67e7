// The reading order Tab follows, on small layouts of plain widgets.
#include "pages/framework/FocusOrder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <map>
#include <string>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class FocusOrderTest : public ::testing::Test {
 protected:
  // A focusable control named name at (x, y), 40 x 20 unless given.
  QWidget* control(const std::string& name, int x, int y, QWidget* parent = nullptr, int width = 40, int height = 20) {
    auto* widget = new QPushButton(QString::fromStdString(name), parent != nullptr ? parent : &window);
    widget->setGeometry(x, y, width, height);
    names[widget] = name;
    return widget;
  }
  // A widget that takes no focus itself.
  QWidget* container(int x, int y, int width, int height, QWidget* parent = nullptr) {
    auto* widget = new QWidget(parent != nullptr ? parent : &window);
    widget->setGeometry(x, y, width, height);
    return widget;
  }
  std::vector<std::string> order() {
    std::vector<std::string> order;
    for (QWidget* widget : ReadingOrder(window)) order.push_back(names.count(widget) ? names[widget] : "?");
    return order;
  }
  // The names Tab visits from the first control, once round.
  std::vector<std::string> tabWalk(QWidget* first, int steps) {
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus(Qt::TabFocusReason);
    std::vector<std::string> walk;
    for (int step = 0; step < steps; ++step) {
      walk.push_back(names[QApplication::focusWidget()]);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return walk;
  }

  QWidget window;
  std::map<QWidget*, std::string> names;
};

TEST_F(FocusOrderTest, RowFarApartFromTheNextIsReadLeftToRightFirst) {
  // Created in no particular order; two rows 30 apart, columns 10 apart.
  control("b2", 50, 60);
  control("a1", 0, 0);
  control("b1", 50, 0);
  control("a2", 0, 60);
  EXPECT_THAT(order(), ElementsAre("a1", "b1", "a2", "b2"));
}

TEST_F(FocusOrderTest, ColumnsFarApartAreReadOneAfterTheOtherTopToBottom) {
  // Columns 100 apart, rows 5 apart: a column is a group.
  control("b1", 140, 0);
  control("a2", 0, 25);
  control("b2", 140, 25);
  control("a1", 0, 0);
  EXPECT_THAT(order(), ElementsAre("a1", "a2", "b1", "b2"));
}

TEST_F(FocusOrderTest, TallControlBesideColumnsKeepsThemAsGroupsAndARowUnderThemFollows) {
  // A tall block on the left (like the band cells), two knob columns 1 apart in a column and 10
  // apart side by side, a wide button and a row of buttons under them.
  control("tall", 0, 0, nullptr, 40, 200);
  control("c1 top", 60, 0);
  control("c1 bottom", 60, 21);
  control("c2 top", 110, 0);
  control("c2 bottom", 110, 21);
  control("wide", 60, 60, nullptr, 90, 20);
  control("row right", 110, 90);
  control("row left", 60, 90);
  EXPECT_THAT(order(), ElementsAre("tall", "c1 top", "c1 bottom", "c2 top", "c2 bottom", "wide", "row left", "row right"));
}

TEST_F(FocusOrderTest, GridOfNearlyEvenGapsIsReadByRows) {
  // Columns 15 apart, rows 12 apart (the system page's volume limits): pairs, row by row.
  control("r1 left", 0, 0);
  control("r1 right", 55, 0);
  control("r2 left", 0, 32);
  control("r2 right", 55, 32);
  EXPECT_THAT(order(), ElementsAre("r1 left", "r1 right", "r2 left", "r2 right"));
}

// A group of buttons is read row by row whatever its gaps: the output pages' mutes over their
// reset and bypass, columns 9 apart, rows 3 apart.
TEST_F(FocusOrderTest, GroupReadByRowsIsReadRowByRowWhateverItsGaps) {
  control("left mute", 0, 0, nullptr, 81, 18);
  control("right mute", 90, 0, nullptr, 81, 18);
  control("reset", 0, 21, nullptr, 81, 18);
  control("bypass", 90, 21, nullptr, 81, 18);
  control("below", 0, 60);
  EXPECT_THAT(order(), ElementsAre("left mute", "reset", "right mute", "bypass", "below")) << "columns set apart";
  SetReadingRows(window, {QRect(0, 0, 171, 39)});
  EXPECT_THAT(order(), ElementsAre("left mute", "right mute", "reset", "bypass", "below"));
}

TEST_F(FocusOrderTest, ControlsOfAControlFollowItTopToBottom) {
  QWidget* cell = control("cell", 0, 0, nullptr, 50, 190);
  control("Q box", 2, 170, cell, 46, 15);
  control("gain box", 2, 100, cell, 46, 15);
  control("frequency box", 2, 150, cell, 46, 15);
  control("next cell", 50, 0, nullptr, 50, 190);
  EXPECT_THAT(order(), ElementsAre("cell", "gain box", "frequency box", "Q box", "next cell"));
}

TEST_F(FocusOrderTest, WhatTakesNoFocusNeitherJoinsNorPartsGroups) {
  // A label across both columns would tie them into one block of rows if it counted.
  container(0, 15, 200, 20)->setFocusPolicy(Qt::NoFocus);
  auto* graph = control("graph", 0, 200, nullptr, 200, 50);
  graph->setFocusPolicy(Qt::ClickFocus);
  control("a1", 0, 0);
  control("a2", 0, 30);
  control("b1", 150, 0);
  control("b2", 150, 30);
  new QDialog(&window);  // another window: not part of this one's reading
  EXPECT_THAT(order(), ElementsAre("a1", "a2", "b1", "b2"));
}

// Pages stacked on one place keep their creation order; Tab passes by the hidden one.
TEST_F(FocusOrderTest, StackedPagesAreReadInTurnAndTabVisitsOnlyTheShownOne) {
  QWidget* top = control("top", 0, 0);
  QWidget* first = container(0, 30, 200, 100);
  QWidget* second = container(0, 30, 200, 100);
  control("first right", 100, 10, first);
  control("first left", 0, 10, first);
  control("second left", 0, 10, second);
  EXPECT_THAT(order(), ElementsAre("top", "first left", "first right", "second left"));

  ChainFocusInReadingOrder(window);
  first->hide();
  EXPECT_THAT(tabWalk(top, 4), ElementsAre("top", "second left", "top", "second left"));
  first->show();
  second->hide();
  EXPECT_THAT(tabWalk(top, 4), ElementsAre("top", "first left", "first right", "top"));
}

TEST_F(FocusOrderTest, FirstControlOfAContainerTakesTheFocusAsTabWould) {
  QWidget* page = container(0, 0, 200, 100);
  QWidget* disabled = control("disabled", 0, 0, page);
  disabled->setEnabled(false);
  control("second", 0, 40, page);
  window.show();
  ASSERT_TRUE(FocusFirstControl(*page));
  EXPECT_EQ(names[window.focusWidget()], "second");
  QWidget* empty = container(0, 200, 10, 10);
  empty->show();
  EXPECT_FALSE(FocusFirstControl(*empty)) << "nothing to focus";
}

}  // namespace
