#pragma once
#include <QString>

class CZeltraDlg;

// Shows the window on the given page, waits for the initial load (at most a few seconds), renders
// the whole window to a PNG and returns the exit status.
int RunScreenshot(CZeltraDlg& window, int page, const QString& path);
