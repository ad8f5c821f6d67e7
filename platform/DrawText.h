#pragma once
#include <QPainter>
#include <QRect>
#include <QString>

// The bits of a skinned control's text format. The DT_ bits place the text. The pages' formats
// also carry bits of the window style their controls were first made with; drawing ignores those.
enum TextFormatBit : unsigned {
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  // Text may run past the rectangle. No effect: the rectangle is the control's whole area, beyond
  // which nothing is drawn anyway.
  DT_NOCLIP = 0x100,
  // The control is shown, and is a child of its page or window. No effect: every control is a
  // child widget, shown with its page. A format of these bits alone is not 0, though, so it is not
  // the control's default format but top-left placement.
  WINDOW_VISIBLE = 0x10000000,
  WINDOW_CHILD = 0x40000000,
};

// The caption of a skinned button, centred on one line.
inline constexpr unsigned BUTTON_CAPTION_FORMAT = WINDOW_CHILD | WINDOW_VISIBLE | DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// Draws text into the rectangle with the painter's font and pen, aligned as the format says.
void DrawFormattedText(QPainter& painter, const QRect& rect, const QString& text, unsigned format);
