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
  QWidget* Control(const std::string& name, int x, int y, QWidget* parent = nullptr, int width = 40, int height = 20) {
    auto* widget = new QPushButton(QString::fromStdString(name), parent != nullptr ? parent : &window);
    widget->setGeometry(x, y, width, height);
    names[widget] = name;
    return widget;
  }
  // A widget that takes no focus itself.
  QWidget* Container(int x, int y, int width, int height, QWidget* parent = nullptr) {
    auto* widget = new QWidget(parent != nullptr ? parent : &window);
    widget->setGeometry(x, y, width, height);
    return widget;
  }
  std::vector<std::string> Order() {
    std::vector<std::string> order;
    for (QWidget* widget : ReadingOrder(window)) order.push_back(names.count(widget) ? names[widget] : "?");
    return order;
  }
  // The names Tab visits from the first control, once round.
  std::vector<std::string> TabWalk(QWidget* first, int steps) {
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
  Control("b2", 50, 60);
  Control("a1", 0, 0);
  Control("b1", 50, 0);
  Control("a2", 0, 60);
  EXPECT_THAT(Order(), ElementsAre("a1", "b1", "a2", "b2"));
}

TEST_F(FocusOrderTest, ColumnsFarApartAreReadOneAfterTheOtherTopToBottom) {
  // Columns 100 apart, rows 5 apart: a column is a group.
  Control("b1", 140, 0);
  Control("a2", 0, 25);
  Control("b2", 140, 25);
  Control("a1", 0, 0);
  EXPECT_THAT(Order(), ElementsAre("a1", "a2", "b1", "b2"));
}

TEST_F(FocusOrderTest, TallControlBesideColumnsKeepsThemAsGroupsAndARowUnderThemFollows) {
  // A tall block on the left (like the band cells), two knob columns 1 apart in a column and 10
  // apart side by side, a wide button and a row of buttons under them.
  Control("tall", 0, 0, nullptr, 40, 200);
  Control("c1 top", 60, 0);
  Control("c1 bottom", 60, 21);
  Control("c2 top", 110, 0);
  Control("c2 bottom", 110, 21);
  Control("wide", 60, 60, nullptr, 90, 20);
  Control("row right", 110, 90);
  Control("row left", 60, 90);
  EXPECT_THAT(Order(), ElementsAre("tall", "c1 top", "c1 bottom", "c2 top", "c2 bottom", "wide", "row left", "row right"));
}

TEST_F(FocusOrderTest, GridOfNearlyEvenGapsIsReadByRows) {
  // Columns 15 apart, rows 12 apart (the system page's volume limits): pairs, row by row.
  Control("r1 left", 0, 0);
  Control("r1 right", 55, 0);
  Control("r2 left", 0, 32);
  Control("r2 right", 55, 32);
  EXPECT_THAT(Order(), ElementsAre("r1 left", "r1 right", "r2 left", "r2 right"));
}

TEST_F(FocusOrderTest, ControlsOfAControlFollowItTopToBottom) {
  QWidget* cell = Control("cell", 0, 0, nullptr, 50, 190);
  Control("Q box", 2, 170, cell, 46, 15);
  Control("gain box", 2, 100, cell, 46, 15);
  Control("frequency box", 2, 150, cell, 46, 15);
  Control("next cell", 50, 0, nullptr, 50, 190);
  EXPECT_THAT(Order(), ElementsAre("cell", "gain box", "frequency box", "Q box", "next cell"));
}

TEST_F(FocusOrderTest, WhatTakesNoFocusNeitherJoinsNorPartsGroups) {
  // A label across both columns would tie them into one block of rows if it counted.
  Container(0, 15, 200, 20)->setFocusPolicy(Qt::NoFocus);
  auto* graph = Control("graph", 0, 200, nullptr, 200, 50);
  graph->setFocusPolicy(Qt::ClickFocus);
  Control("a1", 0, 0);
  Control("a2", 0, 30);
  Control("b1", 150, 0);
  Control("b2", 150, 30);
  new QDialog(&window);  // another window: not part of this one's reading
  EXPECT_THAT(Order(), ElementsAre("a1", "a2", "b1", "b2"));
}

// Pages stacked on one place keep their creation order; Tab passes by the hidden one.
TEST_F(FocusOrderTest, StackedPagesAreReadInTurnAndTabVisitsOnlyTheShownOne) {
  QWidget* top = Control("top", 0, 0);
  QWidget* first = Container(0, 30, 200, 100);
  QWidget* second = Container(0, 30, 200, 100);
  Control("first right", 100, 10, first);
  Control("first left", 0, 10, first);
  Control("second left", 0, 10, second);
  EXPECT_THAT(Order(), ElementsAre("top", "first left", "first right", "second left"));

  ChainFocusInReadingOrder(window);
  first->hide();
  EXPECT_THAT(TabWalk(top, 4), ElementsAre("top", "second left", "top", "second left"));
  first->show();
  second->hide();
  EXPECT_THAT(TabWalk(top, 4), ElementsAre("top", "first left", "first right", "top"));
}

TEST_F(FocusOrderTest, FirstControlOfAContainerTakesTheFocusAsTabWould) {
  QWidget* page = Container(0, 0, 200, 100);
  QWidget* disabled = Control("disabled", 0, 0, page);
  disabled->setEnabled(false);
  Control("second", 0, 40, page);
  window.show();
  ASSERT_TRUE(FocusFirstControl(*page));
  EXPECT_EQ(names[window.focusWidget()], "second");
  QWidget* empty = Container(0, 200, 10, 10);
  empty->show();
  EXPECT_FALSE(FocusFirstControl(*empty)) << "nothing to focus";
}

}  // namespace
