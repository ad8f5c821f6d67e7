#pragma once
#include <QSize>
#include <QStringView>

#include "platform/SkinCanvas.h"

// Where the message box puts its text and buttons, sized to the text.
struct MessageBoxLayout {
  EdgeRect textRect;
  EdgeRect button1;
  EdgeRect button2;  // empty for one-button boxes
  QSize window;
};

// The widest line of the text in half-width character cells; a full-width (CJK) character takes two.
int LongestLineCells(QStringView text);

// lineHeight is the height of a line in the box's font.
MessageBoxLayout LayOutMessageBox(QStringView text, int lineHeight, bool twoButtons);
