/*
 * Keeps an off-screen ARGB32 premultiplied picture with the rectangle it covers, filled from a
 * bitmap resource, made blank, or drawn into from other pictures. CopyFrom and StretchFrom first
 * call GrowToReach, which re-creates the picture blank when it falls short of the requested right
 * or bottom edge, then paint with Source composition so the copied pixels replace what was there.
 */
#include "platform/MemDc.h"

#include <QPainter>

#include "platform/Skin.h"

namespace {
const QColor BLANK_FILL(240, 240, 240);
}

CMemDcClass::CMemDcClass(const GdiRect& rect) : m_image(rect.Width(), rect.Height(), QImage::Format_ARGB32_Premultiplied), m_rect(rect), m_bValid(true) {
  m_image.fill(Qt::black);
}

bool CMemDcClass::LoadBitmapResource(int bitmapId) {
  // Released before loading, so a missing resource leaves the picture null and invalid rather than
  // keeping the old one.
  Release();
  QImage picture = LoadBitmapImage(bitmapId);
  if (picture.isNull()) return false;
  m_image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // The bitmap is loaded at ratio 1, so its pixel size is also its device-independent size.
  m_rect = {0, 0, m_image.width(), m_image.height()};
  m_bValid = true;
  return true;
}

void CMemDcClass::CreateBlank(int left, int top, int right, int bottom, qreal devicePixelRatio) {
  if (right - left <= 0 || bottom - top <= 0) return;
  m_rect = {left, top, right, bottom};
  // QSize times a ratio rounds each side: 100 x 50 at ratio 1.5 gives a 150 x 75 pixel image.
  m_image = QImage(QSize(right - left, bottom - top) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
  m_image.setDevicePixelRatio(devicePixelRatio);
  m_image.fill(BLANK_FILL);
  QPainter painter(&m_image);
  painter.setPen(Qt::black);
  // One less than the width and height, so that the right and bottom lines fall on the last column
  // and row inside the exclusive edges.
  painter.drawRect(left, top, right - left - 1, bottom - top - 1);
  m_bValid = true;
}

void CMemDcClass::GrowToReach(int x, int y, int right, int bottom) {
  // The picture is re-created, and its content lost, only when it falls short: with right 100,
  // asking for 120 gives a new blank picture. It keeps the held ratio, or uses 1 when nothing is
  // held.
  if (m_rect.right < right || m_rect.bottom < bottom) CreateBlank(x, y, right, bottom, m_image.isNull() ? 1 : m_image.devicePixelRatio());
  m_rect.right = right;
  m_rect.bottom = bottom;
}

void CMemDcClass::CopyFrom(int x, int y, int right, int bottom, const QImage& source, int sourceX, int sourceY) {
  GrowToReach(x, y, right, bottom);
  // Stays null when nothing was held and the requested rectangle was empty.
  if (m_image.isNull()) return;
  QPainter painter(&m_image);
  // Source composition replaces the target pixels, alpha included, instead of blending over them.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  DrawPicturePart(painter, QRectF(x, y, right - x, bottom - y), source, QRectF(sourceX, sourceY, right - x, bottom - y));
}

void CMemDcClass::StretchFrom(int x, int y, int right, int bottom, const QImage& source, const GdiRect& sourceRect) {
  GrowToReach(x, y, right, bottom);
  if (m_image.isNull()) return;
  QPainter painter(&m_image);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  // The source rectangle may differ in size from the target, so filtering smooths the scaling.
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  DrawPicturePart(painter, QRectF(x, y, right - x, bottom - y), source, QRectF(sourceRect.left, sourceRect.top, sourceRect.Width(), sourceRect.Height()));
}

void CMemDcClass::Release() {
  m_bValid = false;
  m_image = QImage();
}
