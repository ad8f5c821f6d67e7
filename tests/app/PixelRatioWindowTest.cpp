// The main window, its pages' controls and the progress window on a screen of device pixel ratio 2
// (QT_SCALE_FACTOR=2, set by the test's registration): drawn at twice the resolution, from the 2x
// skin pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>

#include "app/MainWindow.h"
#include "app/dialogs/ProgressDialog.h"
#include "controls/BandCell.h"
#include "controls/Fader.h"
#include "controls/ImageButton.h"
#include "link/HidTransport.h"
#include "link/LinkWorker.h"
#include "link/UnitController.h"
#include "pages/framework/PageScale.h"
#include "pages/output/OutputPairPage.h"
#include "platform/Skin.h"
#include "tests/app/EditorOnSimUnit.h"
#include "tests/link/LinkTestSupport.h"

namespace {

constexpr int RATIO = 2;
constexpr int FRONT_PAGE = 3;

class AbsentPort : public HidPort {
 public:
  OpenResult open(std::uint16_t, std::uint16_t) override { return {}; }
};

QImage Opaque(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// The part of a picture drawn at the ratio, given in device-independent pixels.
QImage Part(const QImage& picture, const QRect& area) { return Opaque(picture.copy(QRect(area.topLeft() * RATIO, area.size() * RATIO))); }

QImage SkinFile(const char* folder, int id) { return QImage(QStringLiteral(":/%1/%2@2x.png").arg(QLatin1String(folder)).arg(id)); }

class PixelRatioWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(qApp->devicePixelRatio(), RATIO) << "run with QT_SCALE_FACTOR=2";
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    link.setPort(std::make_unique<AbsentPort>());
    window.start();
    window.resize(PageScale::DESIGN_WIDTH, PageScale::DESIGN_HEIGHT);  // the background 1:1
    window.show();
    QApplication::processEvents();
  }
  void TearDown() override { link.stop(); }

  TempFolder runtime;
  UnitController link;
  MainWindow window{link};
};

TEST_F(PixelRatioWindowTest, WindowIsDrawnFromThe2xBackgroundAndFaces) {
  const QImage shown = window.grab().toImage();
  ASSERT_EQ(shown.size(), window.size() * RATIO);

  // The title band between the name and the title buttons.
  const QRect titleBand(300, 4, 500, 26);
  EXPECT_EQ(Part(shown, titleBand), Part(SkinFile("bmp", SKIN_MAIN_BACKGROUND), titleBand));

  // The left end of a page button that is not chosen, clear of its caption.
  ImageButton& button = window.pageButton(4);
  const QRect end(3, 3, 12, 34);
  EXPECT_EQ(Part(shown, end.translated(button.mapTo(&window, QPoint(0, 0)))), Part(SkinFile("png", SKIN_PAGE_BUTTON), end));
}

TEST_F(PixelRatioWindowTest, ProgressWindowIsDrawnFromThe2xPictures) {
  ProgressDialog& progress = window.progress();
  progress.setProgressText("%5.0f %%", 0, "");
  const QImage shown = progress.grab().toImage();
  ASSERT_EQ(shown.size(), progress.size() * RATIO);
  const QRect track(300, 46, 200, 26);  // empty: the bar is short at 0 %
  EXPECT_EQ(Part(shown, track), Part(SkinFile("bmp", SKIN_PROGRESS_BACKGROUND), track));
  const QRect bar(16, 47, 10, 24);  // the bar's start
  EXPECT_EQ(Part(shown, bar), Part(SkinFile("bmp", SKIN_PROGRESS_BAR), bar));
}

// The front page at the window's design size, showing the simulated unit's values: its controls
// paint themselves straight onto the window.
class PixelRatioPageTest : public EditorOnSimUnit {
 protected:
  void SetUp() override {
    ASSERT_EQ(qApp->devicePixelRatio(), RATIO) << "run with QT_SCALE_FACTOR=2";
    startOn(FRONT_PAGE);
  }
  OutputPairPage& front() { return static_cast<OutputPairPage&>(window.page(FRONT_PAGE)); }
};

TEST_F(PixelRatioPageTest, ControlsAreDrawnFromThe2xPictures) {
  Fader& knob = front().knob(0);
  knob.setValue(1e6);  // drawn at the right end: the thumb clear of the part compared
  struct Case {
    const char* name;
    QWidget& control;
    int skin;
    // Where the control shows its picture 1:1 (the controls have their design sizes in a window of the
    // design size), clear of text, thumbs and boxes; the same in the control and in the picture.
    QRect plainPart;
  };
  const Case cases[] = {
      {"band cell", front().cell(0), SKIN_BAND_CELL, QRect(3, 25, 20, 30)},  // left of the thumb, above the type buttons
      {"button", front().button(OutputPairPage::LEFT_MUTE), SKIN_BUTTON, QRect(2, 3, 6, 12)},
      {"fader", knob, SKIN_FADER, QRect(2, 16, 6, 14)},
  };
  const QImage shown = window.grab().toImage();
  ASSERT_EQ(shown.size(), window.size() * RATIO);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QPoint at = c.control.mapTo(&window, QPoint(0, 0));
    EXPECT_EQ(Part(shown, c.plainPart.translated(at)), Part(SkinFile("png", c.skin), c.plainPart));
  }
}

}  // namespace
