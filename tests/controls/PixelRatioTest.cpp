// The skinned controls on screens of device pixel ratio 1 and 2: drawn from the skin picture that
// fits the ratio, pixel for pixel where a picture is shown at its design size.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <memory>

#include "ControlTestSupport.h"
#include "GraphOnBands.h"
#include "controls/BandCell.h"
#include "controls/BandModel.h"
#include "controls/Fader.h"
#include "controls/ImageButton.h"
#include "controls/ResponseGraph.h"
#include "controls/SkinLabel.h"
#include "platform/Skin.h"

namespace {

const QString CONTROL_NAME = QStringLiteral("control");

// The skin's own 1x or 2x picture, as the program embeds it.
QImage SkinFile(int id, int scale) {
  const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
  return QImage(QStringLiteral(":/png/%1%2.png").arg(id).arg(suffix)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Pixels of the two pictures that differ, within the area (in pixels of both).
int DifferingPixels(const QImage& a, const QImage& b, const QRect& area) {
  int differing = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  }
  return differing;
}

struct Control {
  const char* name;
  int skin;
  QSize designSize;
  // Where the control shows its skin picture 1:1, clear of text, thumbs and translucent edges; in
  // design pixels, the same in the control and in the picture.
  QRect plainPart;
  std::function<std::unique_ptr<SkinnedControl>(QWidget*)> make;
};

void PrintTo(const Control& control, std::ostream* out) { *out << control.name; }

const Control CONTROLS[] = {
    {"button", SKIN_BUTTON, {81, 18}, QRect(4, 3, 73, 11),
     [](QWidget* parent) {
       auto button = std::make_unique<ImageButton>(parent, CONTROL_NAME);
       button->setImages(nullptr, SKIN_BUTTON, SKIN_BUTTON_BLUE);
       button->setText(QString());
       return button;
     }},
    {"label", SKIN_PAGE_ROW_LEFT, {19, 43}, QRect(3, 3, 13, 36),
     [](QWidget* parent) {
       auto label = std::make_unique<SkinLabel>(parent, CONTROL_NAME);
       label->setBackground(nullptr, 0, SKIN_PAGE_ROW_LEFT);
       label->setText(QString());
       return label;
     }},
    {"fader", SKIN_FADER, {170, 33}, QRect(3, 2, 100, 10),  // the caption band, left of the value
     [](QWidget* parent) {
       auto fader = std::make_unique<Fader>(parent, CONTROL_NAME);
       fader->m_caption = true;
       fader->setSkin(nullptr, SKIN_FADER, 0);
       return fader;
     }},
    {"band cell", SKIN_BAND_CELL, {52, 189}, QRect(3, 25, 22, 38),  // left of the groove, above the type buttons
     [](QWidget* parent) {
       static const BandModel band({BAND_TYPE_PEAKING, 1000, 0, 0.4});
       auto cell = std::make_unique<BandCell>(parent, CONTROL_NAME, band);
       cell->setSkin(nullptr, SKIN_BAND_CELL, 1);
       return cell;
     }},
};

class PixelRatioTest : public testing::TestWithParam<Control> {
 protected:
  void SetUp() override {
    control = GetParam().make(&parent);
    control->setGeometry(QRect(QPoint(10, 10), GetParam().designSize));
  }

  RecordingParent parent;
  std::unique_ptr<SkinnedControl> control;
};

TEST_P(PixelRatioTest, DrawsFromTheSkinPictureOfTheRatio) {
  const Control& c = GetParam();
  for (const int ratio : {1, 2}) {
    SCOPED_TRACE(ratio);
    const QImage picture = Picture(*control, ratio);
    ASSERT_EQ(picture.size(), c.designSize * ratio);
    const QRect part(c.plainPart.topLeft() * ratio, c.plainPart.size() * ratio);
    EXPECT_EQ(DifferingPixels(picture, SkinFile(c.skin, ratio), part), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Controls, PixelRatioTest, testing::ValuesIn(CONTROLS));

// Test faces: TWO_SIZES is green at 1x and blue at 2x; RED_FACE has no 2x picture.
constexpr int TWO_SIZES = 60004;
const QColor GREEN(0, 255, 0);
const QColor BLUE(0, 0, 255);
const QColor RED(255, 0, 0);

TEST(PixelRatio, ControlTakesTheNearestPictureAtOrAboveTheRatioAndFallsBackTo1x) {
  struct Case {
    int face;
    qreal ratio;
    QColor shown;
  };
  const Case cases[] = {
      {TWO_SIZES, 1, GREEN}, {TWO_SIZES, 1.25, BLUE}, {TWO_SIZES, 1.5, BLUE}, {TWO_SIZES, 2, BLUE},
      {TWO_SIZES, 3, BLUE},  // the largest there is, scaled up
      {RED_FACE, 2, RED},    {RED_FACE, 1.5, RED},
  };
  RecordingParent parent;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "face " << c.face << " at ratio " << c.ratio);
    ImageButton button(&parent, CONTROL_NAME);
    button.setGeometry(10, 10, 40, 20);
    button.setImages(nullptr, c.face, c.face);
    button.setText(QString());
    const QImage picture = Picture(button, c.ratio);
    EXPECT_EQ(picture.size(), QSize(40, 20) * c.ratio);
    // Every pixel: the face covers the whole button at any ratio.
    EXPECT_EQ(picture.pixelColor(0, 0), c.shown);
    EXPECT_EQ(picture.pixelColor(picture.width() - 1, picture.height() - 1), c.shown);
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), c.shown);
  }
}

// A window moved to a screen of another ratio: the control composes again, from the other picture.
TEST(PixelRatio, ControlRecomposesWhenTheRatioChanges) {
  RecordingParent parent;
  ImageButton button(&parent, CONTROL_NAME);
  button.setGeometry(10, 10, 40, 20);
  button.setImages(nullptr, TWO_SIZES, TWO_SIZES);
  for (const qreal ratio : {1.0, 2.0, 1.0}) {
    SCOPED_TRACE(ratio);
    EXPECT_EQ(Picture(button, ratio).pixelColor(1, 1), ratio > 1 ? BLUE : GREEN);
  }
}

// The graph draws its grid for the ratio: a one-pixel line at ratio 1 is a sharp two-pixel line at
// ratio 2, not one scaled up and blurred into the rows beside it.
TEST(PixelRatio, ResponseGraphDrawsItsGridAtTheRatio) {
  RecordingParent parent;
  GraphOnBands bands(&parent, CONTROL_NAME, 8);
  ResponseGraph& graph = bands.graph;
  graph.setGeometry(10, 10, 600, 300);
  graph.setAnimation(GraphAnimation::Still);
  const QImage at1 = Picture(graph, 1);
  const QImage at2 = Picture(graph, 2);
  ASSERT_EQ(at2.size(), at1.size() * 2);
  const int x = graph.plotRect().left() + graph.plotRect().width() * 7 / 10;
  const int top = graph.plotRect().top();
  ASSERT_NE(at1.pixel(x, top), at1.pixel(x, top - 1)) << "the plot's top line";
  ASSERT_NE(at1.pixel(x, top), at1.pixel(x, top + 1));
  EXPECT_EQ(at2.pixel(2 * x, 2 * top), at1.pixel(x, top));
  EXPECT_EQ(at2.pixel(2 * x, 2 * top + 1), at1.pixel(x, top));
  EXPECT_EQ(at2.pixel(2 * x, 2 * top - 1), at1.pixel(x, top - 1));
  EXPECT_EQ(at2.pixel(2 * x, 2 * top + 2), at1.pixel(x, top + 1));
}

}  // namespace
