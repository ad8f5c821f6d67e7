#pragma once

class QWidget;

// Where the main window stood and how large it was, kept between runs in the user's settings
// (~/.config/zeltra/zeltra.conf, or under $XDG_CONFIG_HOME).
namespace WindowPlacement {

void Save(const QWidget& window);
// Puts the window where it was saved: true when it was. A place that no screen shows (its top band,
// by which it is moved, off every screen) is not taken, nor is a missing or unreadable one.
bool Restore(QWidget& window);

}  // namespace WindowPlacement
