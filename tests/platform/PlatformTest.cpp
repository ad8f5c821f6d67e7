/*
 * Checks the skin drawing layer: an off-screen canvas that grows and blanks its picture, skin
 * pictures loaded at the resolution a screen ratio asks for and shared between holders, skinned
 * controls that draw the background under them before their own content, and the list focus frame.
 * A probe control counts its drawings and fills a small square. Each test draws into a black
 * target the size of the window and reads single pixels, telling background, content and untouched
 * target apart.
 */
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

// Builds a one-colour picture in the premultiplied format the drawing tests use, so pixel colours
// compare exactly.
QImage Solid(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  return image;
}

// A 5 by 5 copy fits the 10 by 10 canvas and only overwrites its corner, so (9, 9) stays blue. A
// 15 by 12 copy does not fit, so the picture and its rectangle are replaced by ones of that size.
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
  // Rectangles are given by their edges: (5, 5, 5, 9) has no width and (3, 0, 1, 4) has a right
  // edge left of its left, so neither replaces the picture; the 6 by 6 one does, filled light
  // grey.
  dc.createBlank(5, 5, 5, 9);
  dc.createBlank(3, 0, 1, 4);
  EXPECT_EQ(dc.rect(), (EdgeRect{0, 0, 4, 4}));
  dc.createBlank(0, 0, 6, 6);
  EXPECT_EQ(dc.image().pixelColor(3, 3), QColor(240, 240, 240));
}

TEST(MemDc, MissingBitmapLeavesItEmpty) {
  SkinCanvas dc(EdgeRect{0, 0, 4, 4});
  // 9999 names no bitmap among the test resources, and the failed load leaves the canvas without a
  // picture.
  EXPECT_FALSE(dc.loadBitmapResource(9999));
  EXPECT_FALSE(dc.isValid());
}

// A 10 by 10 rectangle at ratio 2 holds 20 by 20 pixels, so a 2x picture of the same area is
// copied one pixel to one pixel; resampling would blur the single white pixel.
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
// An id with no picture in either size.
constexpr int MISSING = 60013;

TEST(SkinPicture, TheNearestResolutionAtOrAboveTheRatioElse1xCoveringTheSameArea) {
  struct Case {
    int id;
    qreal ratio;
    QColor colour;
    qreal pictureRatio;
  };
  // The 2x picture is taken for every ratio above 1 when it exists, including 1.25 and 3; with
  // only a 1x picture any ratio gets that one. Either way the picture covers 8 by 6
  // device-independent units, so it draws at the same size.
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
  // A missing picture is a null image at any ratio.
  EXPECT_TRUE(LoadSkinPicture(SkinFolder::Png, MISSING, 1).isNull());
  EXPECT_TRUE(LoadSkinPicture(SkinFolder::Png, MISSING, 2).isNull());
}

TEST(SkinPicture, HeldPictureIsLoadedAgainOnlyForAnotherResolution) {
  SkinImage image(SkinFolder::Png, TWO_SIZES);
  // cacheKey identifies the pixel data, so an equal key means the held picture was returned rather
  // than loaded again. Ratio 1.5 reuses the 2x picture, and asking for 1 and then 2 switches
  // between pictures, as the colours show.
  const qint64 at2 = image.at(2).cacheKey();
  EXPECT_EQ(image.at(1.5).cacheKey(), at2) << "the same 2x picture serves 1.5";
  EXPECT_EQ(image.at(1).pixelColor(0, 0), QColor(Qt::green));
  EXPECT_EQ(image.at(2).pixelColor(0, 0), QColor(Qt::blue));
}

TEST(SkinPicture, ThoseWhoDrawTheSamePictureShareItsPixelsWhileTheyHoldIt) {
  SkinImage first(SkinFolder::Png, TWO_SIZES);
  SkinImage second(SkinFolder::Png, TWO_SIZES);
  // Two holders of the same picture at the same resolution see one cacheKey, so they share one set
  // of pixels.
  const qint64 shared = first.at(1).cacheKey();
  EXPECT_EQ(second.at(1).cacheKey(), shared);
  EXPECT_NE(second.at(2).cacheKey(), shared) << "another resolution is another picture";

  // Both holders let go of the picture. Another picture is then loaded, and asking for the first
  // one again must give a new key, since nothing held the old pixels.
  first = SkinImage();
  second = SkinImage();
  SkinImage(SkinFolder::Png, ONLY_1X).at(1);
  EXPECT_NE(SkinImage(SkinFolder::Png, TWO_SIZES).at(1).cacheKey(), shared) << "a picture nobody held was let go and is loaded afresh";
}

// A control that fills a square of its middle with one colour and counts how often it drew it.
class ProbeControl : public SkinnedControl {
 public:
  using SkinnedControl::SkinnedControl;
  // Counts calls of drawContent, so a test can tell how many times one paint drew the content.
  int drawn = 0;
  QColor fill = Qt::yellow;

 protected:
  // Paints in the control's own coordinates: in a 6 by 6 control at (30, 40) the square covers
  // window pixels (32, 42) to (33, 43).
  void drawContent(QPainter& painter) override {
    ++drawn;
    painter.fillRect(QRect(2, 2, 2, 2), fill);
  }
};

class SkinnedControlTest : public testing::Test {
 protected:
  // The background is dark blue with one white pixel exactly under the control's top left corner,
  // so a test can tell which part of the background a control shows.
  void SetUp() override {
    top.resize(100, 100);
    background.copyFrom(0, 0, 100, 100, Solid(100, 100, Qt::darkBlue), 0, 0);
    background.image().setPixelColor(30, 40, Qt::white);
    control.setGeometry(30, 40, 6, 6);
  }
  // The control drawn onto a black picture of the window's size.
  QImage drawn(SkinnedControl& drawnControl, qreal devicePixelRatio = 1) {
    // The target is the window's size times the ratio, and setting the ratio on it lets the
    // painter keep working in window coordinates.
    QImage target(QSize(100, 100) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(devicePixelRatio);
    target.fill(Qt::black);
    QPainter painter(&target);
    drawnControl.paintInto(painter, true);
    return target;
  }
  QImage drawn(qreal devicePixelRatio = 1) { return drawn(control, devicePixelRatio); }
  QWidget top;
  SkinCanvas background;
  ProbeControl control{&top, QStringLiteral("probe")};
};

// The control spans x 30 to 35, so (36, 40) lies just past it and keeps the target's black.
TEST_F(SkinnedControlTest, ShowsTheBackgroundUnderItThenItsDrawing) {
  control.setBackgroundDc(&background);
  const QImage shown = drawn();
  EXPECT_EQ(shown.pixelColor(30, 40), QColor(Qt::white)) << "the background pixel under the control's corner";
  EXPECT_EQ(shown.pixelColor(31, 40), QColor(Qt::darkBlue));
  EXPECT_EQ(shown.pixelColor(33, 43), QColor(Qt::yellow));
  EXPECT_EQ(shown.pixelColor(36, 40), QColor(Qt::black)) << "nothing beside the control";
}

// Half-transparent yellow painted twice must give the same colour both times. That only holds if
// each paint first covers the area with the background rather than blending over the last result.
TEST_F(SkinnedControlTest, ATranslucentDrawingDoesNotBuildUpOverWhatWasDrawnBefore) {
  control.setBackgroundDc(&background);
  control.fill = QColor(255, 255, 0, 128);
  QImage target(100, 100, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::black);
  QPainter painter(&target);
  control.paintInto(painter, true);
  const QColor once = target.pixelColor(33, 43);
  control.paintInto(painter, true);
  EXPECT_EQ(target.pixelColor(33, 43), once);
}

// After the move to (29, 39) the control must copy the background from its new place, so the white
// pixel (30, 40) shows one pixel in from its corner and the corner itself shows dark blue.
TEST_F(SkinnedControlTest, AMovedControlShowsTheBackgroundAtItsNewPlace) {
  control.setBackgroundDc(&background);
  drawn();
  control.move(29, 39);
  EXPECT_EQ(drawn().pixelColor(30, 40), QColor(Qt::white)) << "the white pixel is now one in from the corner";
  EXPECT_EQ(drawn().pixelColor(29, 39), QColor(Qt::darkBlue));
}

// At ratio 2 each window pixel is 2 by 2 target pixels. The white background pixel (61, 81) comes
// through unchanged, and the content's (2, 2) lands at window (32, 42), which is target pixel (64,
// 84). (71, 91) is still inside the control but right of and below the square.
TEST_F(SkinnedControlTest, AtRatio2DrawsTheBackgroundAtItsResolutionAndTheContentInClientCoordinates) {
  background.createBlank(0, 0, 100, 100, 2);
  background.image().fill(Qt::darkBlue);
  background.image().setPixelColor(61, 81, Qt::white);  // the lower right quarter of pixel (30, 40)
  control.setBackgroundDc(&background);
  const QImage shown = drawn(2);
  EXPECT_EQ(shown.pixelColor(61, 81), QColor(Qt::white));
  EXPECT_EQ(shown.pixelColor(60, 80), QColor(Qt::darkBlue));
  EXPECT_EQ(shown.pixelColor(64, 84), QColor(Qt::yellow)) << "the content's (2, 2)";
  EXPECT_EQ(shown.pixelColor(71, 91), QColor(Qt::darkBlue)) << "the background right of the content";
}

// With no background canvas set, the control fills its area with light grey 240, 240, 240, the
// same grey a blank canvas gets.
TEST_F(SkinnedControlTest, WithoutBackgroundShowsLightGrey) {
  EXPECT_EQ(drawn().pixelColor(30, 40), QColor(240, 240, 240));
}

// What each use of the background shows of it, as it is when drawn, and while the control is disabled.
TEST_F(SkinnedControlTest, EachBackgroundUseShowsTheBackgroundAsItIsAndFadesOnlyWhereItSaysSo) {
  struct Case {
    SkinnedControl::Background use;
    QColor underCorner;  // with red under the corner; black is the target's own
    bool fades;
  };
  // The corner is white for the first drawing and is then turned red in place. Fading and Plain
  // show the red at the next drawing, while Covered shows the black target, so it draws no
  // background there. With the window disabled only Fading changes the yellow centre, which then
  // leans towards the dark blue beneath.
  const Case cases[] = {
      {SkinnedControl::Background::Fading, Qt::red, true},
      {SkinnedControl::Background::Plain, Qt::red, false},
      {SkinnedControl::Background::Covered, Qt::black, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "background use " << static_cast<int>(c.use));
    background.image().setPixelColor(30, 40, Qt::white);
    ProbeControl probe(&top, QStringLiteral("probe2"), c.use);
    probe.setGeometry(30, 40, 6, 6);
    probe.setBackgroundDc(&background);
    drawn(probe);
    background.image().setPixelColor(30, 40, Qt::red);
    EXPECT_EQ(drawn(probe).pixelColor(30, 40), c.underCorner) << "the background changed in place shows at the next drawing";

    top.setEnabled(false);
    const QColor disabled = drawn(probe).pixelColor(33, 43);
    // The window is enabled again so the next case starts with an enabled control.
    top.setEnabled(true);
    EXPECT_EQ(disabled != QColor(Qt::yellow), c.fades);
    if (c.fades) {
      EXPECT_GT(disabled.blue(), disabled.red() / 2) << "mostly the dark blue under it";
    }
  }
}

// Disabling changes the drawn picture, and enabling again must give back the same picture pixel
// for pixel, so no fade is kept between paints.
TEST_F(SkinnedControlTest, ADisabledControlComesBackUnfadedWhenEnabled) {
  control.setBackgroundDc(&background);
  const QImage enabled = drawn();
  top.setEnabled(false);
  EXPECT_NE(drawn(), enabled);
  top.setEnabled(true);
  EXPECT_EQ(drawn(), enabled);
}

// A widget that draws the control onto itself in its own paint, as a page does.
class PageLike : public QWidget {
 public:
  using QWidget::QWidget;
  ProbeControl* control = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Draws the control with the second argument false, the way a page paints its controls in its
    // own paintEvent.
    control->paintInto(painter, false);
  }
};

TEST(SkinnedControlOnScreen, IsDrawnOnceByItsOwnPaintOverTheWidgetItIsShownIn) {
  PageLike page;
  page.resize(100, 100);
  SkinCanvas background;
  background.copyFrom(0, 0, 100, 100, Solid(100, 100, Qt::darkBlue), 0, 0);
  ProbeControl control(&page, QStringLiteral("probe1"));
  page.control = &control;
  control.setGeometry(30, 40, 6, 6);
  control.setBackgroundDc(&background);
  page.show();
  // Events are processed first so the paints from showing are finished; the count is then reset so
  // only the grab's paint is counted.
  QApplication::processEvents();
  control.drawn = 0;
  const QImage shown = page.grab().toImage();
  EXPECT_EQ(control.drawn, 1) << "not again through the page";
  EXPECT_EQ(shown.pixelColor(33, 43), QColor(Qt::yellow));
  // This background has no white pixel, so the corner shows dark blue.
  EXPECT_EQ(shown.pixelColor(30, 40), QColor(Qt::darkBlue));
}

}  // namespace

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

  // The focus arrives with a tab reason and Tab then moves it on to the drop-down, so the keyboard
  // counts as in use.
  button->setFocus(Qt::TabFocusReason);
  QTest::keyClick(button, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), dropDown);
  EXPECT_EQ(mark.framed(), dropDown);
  // The drop-down spans x 100 to 179 and y 10 to 29, so (99, 20) and (140, 9) are one pixel
  // outside its left and top edges, where the frame is drawn.
  const QImage shown = window.grab().toImage();
  EXPECT_EQ(shown.pixelColor(99, 20), FOCUS_MARK_COLOUR) << "just left of the list";
  EXPECT_EQ(shown.pixelColor(140, 9), FOCUS_MARK_COLOUR) << "just above it";

  QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(40, 10));
  ASSERT_EQ(QApplication::focusWidget(), list);
  EXPECT_EQ(mark.framed(), nullptr) << "the mouse is in use";
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(mark.framed(), list);
  // Two Backtabs move the focus from the list through the drop-down to the button; the keyboard
  // moved it there, yet the button is not framed.
  QTest::keyClick(list, Qt::Key_Backtab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  ASSERT_EQ(QApplication::focusWidget(), button);
  EXPECT_EQ(mark.framed(), nullptr) << "a button draws its own";
}
