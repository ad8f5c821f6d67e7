#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "platform/FocusMark.h"
#include "platform/Skin.h"
#include "platform/SkinCanvas.h"
#include "platform/SkinnedControl.h"

namespace {

QImage Solid(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  return image;
}

TEST(MemDc, CopyFromGrowsOnlyWhenTheDestinationDoesNotReach) {
  SkinCanvas dc(EdgeRect{0, 0, 10, 10});
  dc.image().fill(Qt::blue);
  dc.copyFrom(0, 0, 5, 5, Solid(20, 20, Qt::red), 0, 0);
  EXPECT_EQ(dc.image().size(), QSize(10, 10)) << "large enough: no new picture";
  EXPECT_EQ(dc.image().pixelColor(9, 9), QColor(Qt::blue));
  EXPECT_EQ(dc.image().pixelColor(4, 4), QColor(Qt::red));

  dc.copyFrom(0, 0, 15, 12, Solid(20, 20, Qt::green), 0, 0);
  EXPECT_EQ(dc.image().size(), QSize(15, 12));
  EXPECT_EQ(dc.rect(), (EdgeRect{0, 0, 15, 12}));
  EXPECT_EQ(dc.image().pixelColor(7, 7), QColor(Qt::green));
}

TEST(MemDc, BlankWithAnEmptyRectangleKeepsThePicture) {
  SkinCanvas dc(EdgeRect{0, 0, 4, 4});
  dc.createBlank(5, 5, 5, 9);
  dc.createBlank(3, 0, 1, 4);
  EXPECT_EQ(dc.rect(), (EdgeRect{0, 0, 4, 4}));
  dc.createBlank(0, 0, 6, 6);
  EXPECT_EQ(dc.image().pixelColor(3, 3), QColor(240, 240, 240));
}

TEST(MemDc, MissingBitmapLeavesItEmpty) {
  SkinCanvas dc(EdgeRect{0, 0, 4, 4});
  EXPECT_FALSE(dc.loadBitmapResource(9999));
  EXPECT_FALSE(dc.isValid());
}

TEST(MemDc, AtRatio2StretchesA2xPictureOntoItsOwnPixels) {
  SkinCanvas dc;
  dc.createBlank(0, 0, 10, 10, 2);
  QImage picture = Solid(20, 20, Qt::darkBlue);
  picture.setDevicePixelRatio(2);
  picture.setPixelColor(3, 5, Qt::white);
  dc.stretchFrom(0, 0, 10, 10, picture, EdgeRect{0, 0, 10, 10});
  EXPECT_EQ(dc.rect(), (EdgeRect{0, 0, 10, 10}));
  ASSERT_EQ(dc.image().size(), QSize(20, 20));
  EXPECT_EQ(dc.image(), picture) << "pixel for pixel, no resampling";
}

// Test pictures: 60011 green at 1x and blue at 2x, 60012 red at 1x only.
constexpr int TWO_SIZES = 60011;
constexpr int ONLY_1X = 60012;
constexpr int MISSING = 60013;

TEST(SkinPicture, TheNearestResolutionAtOrAboveTheRatioElse1xCoveringTheSameArea) {
  struct Case {
    int id;
    qreal ratio;
    QColor colour;
    qreal pictureRatio;
  };
  const Case cases[] = {
      {TWO_SIZES, 1, Qt::green, 1}, {TWO_SIZES, 1.25, Qt::blue, 2}, {TWO_SIZES, 1.5, Qt::blue, 2},
      {TWO_SIZES, 2, Qt::blue, 2},  {TWO_SIZES, 3, Qt::blue, 2},    {ONLY_1X, 1, Qt::red, 1},
      {ONLY_1X, 2, Qt::red, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "picture " << c.id << " at ratio " << c.ratio);
    const QImage picture = LoadSkinPicture(SkinFolder::Png, c.id, c.ratio);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.devicePixelRatio(), c.pictureRatio);
    EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(8, 6));
    EXPECT_EQ(picture.pixelColor(0, 0), c.colour);
  }
  EXPECT_TRUE(LoadSkinPicture(SkinFolder::Png, MISSING, 1).isNull());
  EXPECT_TRUE(LoadSkinPicture(SkinFolder::Png, MISSING, 2).isNull());
}

TEST(SkinPicture, HeldPictureIsLoadedAgainOnlyForAnotherResolution) {
  SkinImage image(SkinFolder::Png, TWO_SIZES);
  const qint64 at2 = image.at(2).cacheKey();
  EXPECT_EQ(image.at(1.5).cacheKey(), at2) << "the same 2x picture serves 1.5";
  EXPECT_EQ(image.at(1).pixelColor(0, 0), QColor(Qt::green));
  EXPECT_EQ(image.at(2).pixelColor(0, 0), QColor(Qt::blue));
}

TEST(SkinPicture, ThoseWhoDrawTheSamePictureShareItsPixelsWhileTheyHoldIt) {
  SkinImage first(SkinFolder::Png, TWO_SIZES);
  SkinImage second(SkinFolder::Png, TWO_SIZES);
  const qint64 shared = first.at(1).cacheKey();
  EXPECT_EQ(second.at(1).cacheKey(), shared);
  EXPECT_NE(second.at(2).cacheKey(), shared) << "another resolution is another picture";

  first = SkinImage();
  second = SkinImage();
  SkinImage(SkinFolder::Png, ONLY_1X).at(1);
  EXPECT_NE(SkinImage(SkinFolder::Png, TWO_SIZES).at(1).cacheKey(), shared) << "a picture nobody held was let go and is loaded afresh";
}

// A control that fills its middle with one colour and counts how often it was composed.
class ProbeControl : public SkinnedControl {
 public:
  using SkinnedControl::SkinnedControl;
  using SkinnedControl::markStale;
  int composed = 0;
  QColor fill = Qt::yellow;

 protected:
  void drawContent(QPainter& painter) override {
    ++composed;
    painter.fillRect(QRect(2, 2, 2, 2), fill);
  }
};

class SkinnedControlTest : public testing::Test {
 protected:
  void SetUp() override {
    top.resize(100, 100);
    background.copyFrom(0, 0, 100, 100, Solid(100, 100, Qt::darkBlue), 0, 0);
    background.image().setPixelColor(30, 40, Qt::white);
    control.setGeometry(30, 40, 6, 6);
  }
  QImage composed(qreal devicePixelRatio = 1) {
    QImage target(QSize(100, 100) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(devicePixelRatio);
    target.fill(Qt::black);
    QPainter painter(&target);
    control.paintInto(painter, true);
    return target;
  }
  QWidget top;
  SkinCanvas background;
  ProbeControl control{&top, QStringLiteral("probe")};
};

TEST_F(SkinnedControlTest, ShowsTheBackgroundUnderItAndRecomposesOnlyWhenStale) {
  control.setBackgroundDc(&background);
  QImage shown = composed();
  EXPECT_EQ(shown.pixelColor(30, 40), QColor(Qt::white)) << "the background pixel under the control's corner";
  EXPECT_EQ(shown.pixelColor(33, 43), QColor(Qt::yellow));
  composed();
  EXPECT_EQ(control.composed, 1);
  control.markStale();
  composed();
  EXPECT_EQ(control.composed, 2);
}

TEST_F(SkinnedControlTest, RecomposingStartsAgainFromTheBackground) {
  control.setBackgroundDc(&background);
  control.fill = QColor(255, 255, 0, 128);
  const QImage first = composed();
  control.markStale();
  EXPECT_EQ(composed(), first) << "a translucent drawing does not build up over the last composition";
  EXPECT_EQ(control.composed, 2);
}

TEST_F(SkinnedControlTest, MovingTakesANewSnapshot) {
  control.setBackgroundDc(&background);
  composed();
  control.move(29, 39);
  EXPECT_EQ(composed().pixelColor(30, 40), QColor(Qt::white)) << "the white pixel is now one in from the corner";
  EXPECT_EQ(composed().pixelColor(29, 39), QColor(Qt::darkBlue));
}

TEST_F(SkinnedControlTest, AtRatio2TakesTheBackgroundAtItsResolutionAndDrawsInClientCoordinates) {
  background.createBlank(0, 0, 100, 100, 2);
  background.image().fill(Qt::darkBlue);
  background.image().setPixelColor(61, 81, Qt::white);  // the lower right quarter of pixel (30, 40)
  control.setBackgroundDc(&background);
  const QImage shown = composed(2);
  EXPECT_EQ(shown.pixelColor(61, 81), QColor(Qt::white));
  EXPECT_EQ(shown.pixelColor(60, 80), QColor(Qt::darkBlue));
  EXPECT_EQ(shown.pixelColor(64, 84), QColor(Qt::yellow)) << "the content's (2, 2)";
  EXPECT_EQ(shown.pixelColor(71, 91), QColor(Qt::darkBlue)) << "the background right of the content";
  EXPECT_EQ(control.composed, 1);
  composed(2);
  EXPECT_EQ(control.composed, 1) << "the same ratio again: nothing to recompose";
  composed(1);
  EXPECT_EQ(control.composed, 2) << "another ratio: composed anew";
}

TEST_F(SkinnedControlTest, WithoutBackgroundShowsLightGrey) {
  EXPECT_EQ(composed().pixelColor(30, 40), QColor(240, 240, 240));
}

TEST_F(SkinnedControlTest, ABackgroundChangedInPlaceShowsWhereTheControlKeepsNoSnapshot) {
  struct Case {
    SkinnedControl::Background use;
    QColor shownAfterTheChange;
  };
  const Case cases[] = {{SkinnedControl::Background::Snapshot, Qt::white}, {SkinnedControl::Background::CopiedEachTime, Qt::red}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "background use " << static_cast<int>(c.use));
    background.image().setPixelColor(30, 40, Qt::white);
    ProbeControl probe(&top, QStringLiteral("probe2"), c.use);
    probe.setGeometry(30, 40, 6, 6);
    probe.setBackgroundDc(&background);
    QImage target(100, 100, QImage::Format_ARGB32_Premultiplied);
    const auto shown = [&] {
      QPainter painter(&target);
      probe.paintInto(painter, true);
      painter.end();
      return target.pixelColor(30, 40);
    };
    EXPECT_EQ(shown(), QColor(Qt::white));
    background.image().setPixelColor(30, 40, Qt::red);
    probe.markStale();
    EXPECT_EQ(shown(), c.shownAfterTheChange);
  }
}

}  // namespace

TEST_F(SkinnedControlTest, ADisabledControlFadesIntoTheBackgroundAndComesBackWhenEnabled) {
  control.setBackgroundDc(&background);
  const QImage enabled = composed();
  top.setEnabled(false);
  const QColor faded = composed().pixelColor(33, 43);
  EXPECT_NE(faded, QColor(Qt::yellow));
  EXPECT_GT(faded.blue(), faded.red() / 2) << "mostly the dark blue under it";
  top.setEnabled(true);
  EXPECT_EQ(composed(), enabled);
}

// The lists' focus mark: reached with the keyboard a list shows the amber frame round it; a press
// of a mouse button takes the frame away, a key brings it back; other widgets get none.
TEST(ListFocusMark, FramesAListThatHoldsTheFocusWhileTheKeyboardIsInUse) {
  QWidget window;
  window.resize(300, 200);
  auto* button = new QPushButton(QStringLiteral("a"), &window);
  button->setGeometry(10, 10, 50, 20);
  auto* dropDown = new QComboBox(&window);
  dropDown->addItems({QStringLiteral("x"), QStringLiteral("y")});
  dropDown->setGeometry(100, 10, 80, 20);
  auto* list = new QListWidget(&window);
  list->addItems({QStringLiteral("one"), QStringLiteral("two")});
  list->setGeometry(100, 60, 80, 100);
  QWidget::setTabOrder(button, dropDown);
  QWidget::setTabOrder(dropDown, list);
  const ListFocusMark mark(window);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  button->setFocus(Qt::TabFocusReason);
  QTest::keyClick(button, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), dropDown);
  EXPECT_EQ(mark.framed(), dropDown);
  const QImage shown = window.grab().toImage();
  EXPECT_EQ(shown.pixelColor(99, 20), FOCUS_MARK_COLOUR) << "just left of the list";
  EXPECT_EQ(shown.pixelColor(140, 9), FOCUS_MARK_COLOUR) << "just above it";

  QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(40, 10));
  ASSERT_EQ(QApplication::focusWidget(), list);
  EXPECT_EQ(mark.framed(), nullptr) << "the mouse is in use";
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(mark.framed(), list);
  QTest::keyClick(list, Qt::Key_Backtab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  ASSERT_EQ(QApplication::focusWidget(), button);
  EXPECT_EQ(mark.framed(), nullptr) << "a button draws its own";
}
