#include "pages/framework/Page.h"

#include <QPainter>

#include "platform/Skin.h"

namespace {
constexpr double FULL_LEVEL = 100.0;
}

Page::Page(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

void Page::setBackground(SkinCanvas* background) {
  m_background = background;
  layOut();
  update();
}

void Page::layOut() {}

void Page::resizeEvent(QResizeEvent*) { layOut(); }

double Page::levelLimit(MasterLevel) const { return FULL_LEVEL; }

void Page::paintEvent(QPaintEvent*) {
  if (m_background == nullptr || !m_background->isValid()) return;
  // The page's part of the background, then what the page draws over it, in top-level coordinates
  // shifted onto the page. The controls paint themselves after it.
  const QPoint at = mapTo(window(), QPoint(0, 0));
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);  // opaque: copied, not blended
  DrawPicturePart(painter, QRectF(QPointF(0, 0), size()), m_background->image(), QRectF(at, size()));
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.translate(-at);
  paintControls(painter);
}
