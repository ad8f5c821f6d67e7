/*
 * Configures Qt's offscreen platform from a JSON description written into a folder, gives its two
 * screens scale factors 1 and 2, and later moves a window onto whichever screen reports the
 * requested ratio.
 */
#include "bench/PixelRatioScreens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <fstream>

namespace {
// Two screens side by side, in the platform's description.
constexpr const char* SCREENS = R"({"screens": [
  {"name": "left", "x": 0, "y": 0, "width": 1920, "height": 1080},
  {"name": "right", "x": 1920, "y": 0, "width": 3840, "height": 2160}
]})";
}  // namespace

void UseScreensOfRatios1And2(const std::filesystem::path& folder) {
  const std::filesystem::path description = folder / "screens.json";
  std::ofstream(description) << SCREENS;
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray::fromStdString(description.string()));
  // Scaled by Qt as QT_SCALE_FACTOR scales every screen.
  qputenv("QT_SCREEN_SCALE_FACTORS", "1;2");
}

void PutOnScreenOfRatio(QWidget& window, int ratio) {
  for (QScreen* screen : QGuiApplication::screens()) {
    // When no screen matches, the window is left where it was; callers find this out by checking
    // its devicePixelRatio.
    if (screen->devicePixelRatio() != ratio) continue;
    window.setScreen(screen);
    window.move(screen->geometry().topLeft());
    return;
  }
}
