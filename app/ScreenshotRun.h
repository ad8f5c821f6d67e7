#pragma once
#include <QString>

class MainWindow;

// Shows the window on the given page, waits for the initial load (at most a few seconds), renders
// the whole window to a PNG and returns the exit status: 1 when the picture could not be written or
// the settings never loaded.
int RunScreenshot(MainWindow& window, int page, const QString& path);
