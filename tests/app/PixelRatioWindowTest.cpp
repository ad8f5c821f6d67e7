// The main window and the progress window on a screen of device pixel ratio 2 (QT_SCALE_FACTOR=2,
// set by the test's registration): drawn at twice the resolution, from the 2x skin pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>

#include "app/MainWindow.h"
#include "app/dialogs/ProgressDialog.h"
#include "controls/ImageButton.h"
#include "link/HidTransport.h"
#include "link/LinkWorker.h"
#include "link/UnitController.h"
#include "pages/framework/PageScale.h"
#include "platform/Skin.h"
#include "tests/link/LinkTestSupport.h"

namespace {

constexpr int RATIO = 2;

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

}  // namespace
