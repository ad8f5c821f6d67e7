/*
 * Turns a DT_ format word into QPainter::drawText flags: right wins over centre, and centre over
 * left. Only single-line text honours bottom or vertical centring; other text starts at the top
 * and wraps on DT_WORDBREAK.
 */
#include "platform/DrawText.h"

void DrawFormattedText(QPainter& painter, const QRect& rect, const QString& text, unsigned format) {
  int flags = (format & DT_RIGHT) ? Qt::AlignRight : (format & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
  if (format & DT_SINGLELINE) {
    flags |= Qt::TextSingleLine | ((format & DT_BOTTOM) ? Qt::AlignBottom : (format & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop);
  } else {
    flags |= Qt::AlignTop | ((format & DT_WORDBREAK) ? Qt::TextWordWrap : 0);
  }
  painter.drawText(rect, flags, text);
}
