/*
 * Tests of the label's composed picture: its default text and colours, how the placement flags
 * position the text, and when a fill colour or skin image is laid. They also check that the text
 * colour is read as a COLORREF and that the page background is copied from the label's place each
 * time it changes.
 */
#include "controls/SkinLabel.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "ControlTestSupport.h"
#include "platform/DrawText.h"
#include "platform/Fonts.h"

namespace {

const QString LABEL_NAME = QStringLiteral("label");
const QColor RED(255, 0, 0);
const QColor BLUE(0, 0, 255);

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override { label.setGeometry(20, 20, 120, 24); }

  RecordingParent parent;
  SkinLabel label{&parent, LABEL_NAME};
};

TEST_F(LabelTest, WithoutSetUpShowsItsDefaultTextInBlackOverLightGrey) {
  EXPECT_EQ(label.text(), QStringLiteral("静态"));
  const QImage picture = Picture(label);
  EXPECT_EQ(picture.pixelColor(1, 1), NO_BACKGROUND);
  const QColor text = DarkestPixel(picture, QRect(0, 0, 40, 24));
  EXPECT_LT(text.value(), 50);
  EXPECT_EQ(text.hsvSaturation(), 0);  // black, not a dark colour
  EXPECT_FALSE(HasDarkPixel(picture, QRect(60, 0, 60, 24)));  // left-aligned
}

TEST_F(LabelTest, FormatPlacesTheText) {
  struct Case {
    TextPlacement placement;
    bool left, centre, right;
  };
  // Placement 0 left-aligns like the default; CENTRED_LINE puts the text in the middle third.
  const Case cases[] = {
      {0, true, false, false},
      {Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, false, false, true},
      {CENTRED_LINE, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "placement 0x" << std::hex << c.placement);
    label.setTextStyle(12, INTERFACE_FAMILY, 0, c.placement);
    const QImage picture = Picture(label);
    EXPECT_EQ(HasDarkPixel(picture, QRect(0, 0, 40, 24)), c.left);
    EXPECT_EQ(HasDarkPixel(picture, QRect(40, 0, 40, 24)), c.centre);
    EXPECT_EQ(HasDarkPixel(picture, QRect(80, 0, 40, 24)), c.right);
  }
}

TEST_F(LabelTest, FillIsLaidOnlyWhenItsAlphaIsNotZero) {
  struct Case {
    QRgb fill;
    QColor shown;
  };
  // The top byte is alpha: both zero-alpha fills leave the default background.
  const Case cases[] = {{0x00FF0000, NO_BACKGROUND}, {0xFFFF0000, RED}, {0x00000000, NO_BACKGROUND}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fill 0x" << std::hex << c.fill);
    label.setBackground(nullptr, c.fill, 0);
    EXPECT_EQ(Picture(label).pixelColor(1, 1), c.shown);
  }
  // Half alpha over the 240 grey gives red near 247 and green near (0 + 240) / 2 = 120.
  label.setBackground(nullptr, 0x80FF0000, 0);
  const QColor half = Picture(label).pixelColor(1, 1);
  EXPECT_GT(half.red(), 240);
  EXPECT_NEAR(half.green(), 120, 3);
}

TEST_F(LabelTest, PngIdZeroKeepsTheImage) {
  label.setBackground(nullptr, 0, BLUE_FACE);
  EXPECT_EQ(Picture(label).pixelColor(1, 1), BLUE);
  // Image id 0 leaves the previous image in place.
  label.setBackground(nullptr, 0, 0);
  EXPECT_EQ(Picture(label).pixelColor(1, 1), BLUE);
  label.setBackground(nullptr, 0, RED_FACE);
  EXPECT_EQ(Picture(label).pixelColor(1, 1), RED);
}

TEST_F(LabelTest, TextColourIsAColorRef) {
  // A COLORREF holds blue, green, red from the high byte down, so 0x0000FF is red.
  label.setTextStyle(20, INTERFACE_FAMILY, 0x0000FF, 0);
  const QImage picture = Picture(label);
  EXPECT_TRUE(HasPixel(picture, RED, picture.rect()));
  EXPECT_FALSE(HasPixel(picture, BLUE, picture.rect()));
}

TEST_F(LabelTest, ShowsThePageBackgroundAtItsPlaceTakenAfreshOnEveryChange) {
  SkinCanvas page(EdgeRect{0, 0, 400, 200});
  page.image().fill(Qt::blue);
  QPainter(&page.image()).fillRect(label.geometry(), Qt::green);
  label.setBackground(&page, 0, 0);
  EXPECT_EQ(Picture(label).pixelColor(1, 1), QColor(Qt::green));

  // The page changes without the label being told, and setText alone makes it copy the yellow.
  page.image().fill(Qt::yellow);
  label.setText(QStringLiteral("AC-3"));
  EXPECT_EQ(Picture(label).pixelColor(1, 1), QColor(Qt::yellow));
  EXPECT_EQ(label.text(), QStringLiteral("AC-3"));
}

}  // namespace
