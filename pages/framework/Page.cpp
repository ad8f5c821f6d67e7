#include "pages/framework/Page.h"

#include <QPainter>

#include "platform/Skin.h"
#include "platform/SkinnedControl.h"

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
  // The page's part of the background, then its controls at their places in top-level
  // coordinates, shifted onto the page.
  const QPoint at = mapTo(window(), QPoint(0, 0));
  QPainter painter(this);
  DrawPicturePart(painter, QRectF(QPointF(0, 0), size()), m_background->image(), QRectF(at, size()));
  painter.translate(-at);
  paintControls(painter);
}

void Page::paintControls(QPainter& painter) {
  // The controls have no meta-object of their own: find them by their C++ type.
  for (QObject* child : children()) {
    auto* control = dynamic_cast<SkinnedControl*>(child);
    if (control != nullptr && !control->isHidden()) control->paintInto(painter, true);
  }
}
