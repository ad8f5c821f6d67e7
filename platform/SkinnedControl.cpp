#include "platform/SkinnedControl.h"

#include <QPainter>

#include "platform/Skin.h"

namespace {
const QColor NO_BACKGROUND(240, 240, 240);
}

CSkinnedControl::CSkinnedControl(QWidget* parent, int id) : CWindow(parent, id) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

void CSkinnedControl::SetBackgroundDC(CMemDcClass* background) {
  m_pBackgroundDC = background;
  MarkBackgroundStale();
}

void CSkinnedControl::MarkStale() {
  m_bCacheValid = false;
  update();
}

void CSkinnedControl::MarkBackgroundStale() {
  m_bBackgroundTaken = false;
  MarkStale();
}

void CSkinnedControl::resizeEvent(QResizeEvent*) { MarkBackgroundStale(); }

void CSkinnedControl::moveEvent(QMoveEvent*) { MarkBackgroundStale(); }

void CSkinnedControl::Compose(qreal devicePixelRatio) {
  // A hidden control gets no move or resize events: compare with where the snapshot was taken.
  const QPoint topLeft = mapTo(window(), QPoint(0, 0));
  const QSize pixels = size() * devicePixelRatio;
  if (topLeft != m_snapshotAt || pixels != m_snapshot.size() || devicePixelRatio != m_snapshot.devicePixelRatio()) {
    m_bBackgroundTaken = false;
    m_bCacheValid = false;
  }
  if (m_bCacheValid) return;
  m_bCacheValid = true;
  if (!m_bBackgroundTaken) {
    m_bBackgroundTaken = true;
    m_snapshotAt = topLeft;
    m_snapshot = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_snapshot.setDevicePixelRatio(devicePixelRatio);
    m_snapshot.fill(NO_BACKGROUND);
    if (m_pBackgroundDC != nullptr && m_pBackgroundDC->IsValid()) {
      QPainter painter(&m_snapshot);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      DrawPicturePart(painter, QRectF(QPointF(0, 0), size()), m_pBackgroundDC->Image(), QRectF(topLeft, size()));
    }
  }
  // Recomposed into the same picture: a new one on every change would leave the heap fragmented.
  if (m_composed.size() != pixels) m_composed = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  m_composed.setDevicePixelRatio(devicePixelRatio);
  QPainter painter(&m_composed);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, m_snapshot);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  DrawContent(painter);
}

void CSkinnedControl::paintEvent(QPaintEvent*) {
  if (!IsReadyToPaint() || size().isEmpty()) return;
  Compose(devicePixelRatio());
  QPainter(this).drawImage(0, 0, m_composed);
}

void CSkinnedControl::PaintInto(QPainter& target, bool rootRelative) {
  if (!IsReadyToPaint() || size().isEmpty()) return;
  Compose(target.device()->devicePixelRatio());
  const QPoint at = rootRelative ? mapTo(window(), QPoint(0, 0)) : pos();
  target.drawImage(at, m_composed);
}
