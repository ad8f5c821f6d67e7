/*
 * Keeps the main window's normal geometry and maximised flag in per-user native settings between
 * runs. Restore refuses a saved rectangle that is invalid, or whose top drag band lies on no
 * screen's available area, so a restored window can always be dragged.
 */
#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {

// The band at the top of the window by which it is dragged.
constexpr int MOVE_BAND = 35;

const QString GEOMETRY_KEY = QStringLiteral("window/geometry");
const QString MAXIMISED_KEY = QStringLiteral("window/maximised");

QSettings UserSettings() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("zeltra"), QStringLiteral("zeltra")); }

bool OnSomeScreen(const QRect& geometry) {
  // The band is the window's full width by its top MOVE_BAND pixels. For example, geometry (100,
  // -2000, 800x600) gives a band from y -2000 to -1965, which meets no screen, so the place is
  // refused.
  const QRect moveBand(geometry.topLeft(), QSize(geometry.width(), MOVE_BAND));
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen->availableGeometry().intersects(moveBand)) return true;
  }
  return false;
}

}  // namespace

namespace WindowPlacement {

void Save(const QWidget& window) {
  QSettings settings = UserSettings();
  const bool maximised = window.isMaximized();
  // While maximised, geometry() is the maximised size, so the normal rectangle is stored instead;
  // un-maximising after a restore then returns to it.
  settings.setValue(GEOMETRY_KEY, maximised ? window.normalGeometry() : window.geometry());
  settings.setValue(MAXIMISED_KEY, maximised);
}

bool Restore(QWidget& window) {
  const QSettings settings = UserSettings();
  const QRect geometry = settings.value(GEOMETRY_KEY).toRect();
  // A missing key converts to an invalid QRect, so a first run falls through to false.
  if (!geometry.isValid() || !OnSomeScreen(geometry)) return false;
  window.setGeometry(geometry);
  // The geometry is set before maximising so that the normal rectangle is the saved one. The flag
  // is OR'd in so the window's other state flags are kept.
  if (settings.value(MAXIMISED_KEY).toBool()) window.setWindowState(window.windowState() | Qt::WindowMaximized);
  return true;
}

}  // namespace WindowPlacement
