#pragma once
#include <filesystem>

class QWidget;

// Qt's offscreen platform with two screens side by side, of device pixel ratios 1 and 2, so that one
// run measures a window at both. Called before the application is made; the screens' description is
// written into the folder, which must outlive the application's start.
void UseScreensOfRatios1And2(const std::filesystem::path& folder);

// Puts a window on the screen of the ratio (1 or 2); called after any placement of its own and before
// it is shown.
void PutOnScreenOfRatio(QWidget& window, int ratio);
