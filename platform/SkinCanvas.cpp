/*
 * Keeps an off-screen ARGB32 premultiplied picture together with the rectangle it covers. It can
 * be filled from a bitmap resource, made blank, or drawn into from other pictures. copyFrom and
 * stretchFrom first call growToReach, which re-creates the picture blank when it does not reach
 * the requested right or bottom edge, and then paint with Source composition.
 */
#include "platform/SkinCanvas.h"

#include <QPainter>

#include "platform/Skin.h"

namespace {
const QColor BLANK_FILL(240, 240, 240);
}

SkinCanvas::SkinCanvas(const EdgeRect& rect) : m_image(rect.width(), rect.height(), QImage::Format_ARGB32_Premultiplied), m_rect(rect), m_valid(true) {
  m_image.fill(Qt::black);
}

bool SkinCanvas::loadBitmapResource(int bitmapId) {
  // Releasing first means a failed load leaves the canvas null and invalid, not holding the
  // previous picture.
  release();
  QImage picture = LoadBitmapImage(bitmapId);
  if (picture.isNull()) return false;
  m_image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Loaded at ratio 1, the bitmap's pixel size equals its device-independent size.
  m_rect = {0, 0, m_image.width(), m_image.height()};
  m_valid = true;
  return true;
}

void SkinCanvas::createBlank(int left, int top, int right, int bottom, qreal devicePixelRatio) {
  if (right - left <= 0 || bottom - top <= 0) return;
  m_rect = {left, top, right, bottom};
  // Each side is rounded after scaling: 100 x 50 at ratio 1.5 makes 150 x 75 pixels.
  m_image = QImage(QSize(right - left, bottom - top) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
  m_image.setDevicePixelRatio(devicePixelRatio);
  m_image.fill(BLANK_FILL);
  QPainter painter(&m_image);
  painter.setPen(Qt::black);
  // Minus one because right and bottom are exclusive, so the outline's last lines stay inside the
  // picture.
  painter.drawRect(left, top, right - left - 1, bottom - top - 1);
  m_valid = true;
}

void SkinCanvas::growToReach(int x, int y, int right, int bottom) {
  // The content is lost only when the picture falls short, for example asking for right 120 when
  // it reaches 100. The new picture keeps the held ratio, or 1 without an image.
  if (m_rect.right < right || m_rect.bottom < bottom) createBlank(x, y, right, bottom, m_image.isNull() ? 1 : m_image.devicePixelRatio());
  m_rect.right = right;
  m_rect.bottom = bottom;
}

void SkinCanvas::copyFrom(int x, int y, int right, int bottom, const QImage& source, int sourceX, int sourceY) {
  growToReach(x, y, right, bottom);
  // The image is still null if nothing was held and the requested rectangle was empty.
  if (m_image.isNull()) return;
  QPainter painter(&m_image);
  // The copied pixels, alpha included, overwrite the target rather than blend with it.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  DrawPicturePart(painter, QRectF(x, y, right - x, bottom - y), source, QRectF(sourceX, sourceY, right - x, bottom - y));
}

void SkinCanvas::stretchFrom(int x, int y, int right, int bottom, const QImage& source, const EdgeRect& sourceRect) {
  growToReach(x, y, right, bottom);
  if (m_image.isNull()) return;
  QPainter painter(&m_image);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  // The source and target sizes may differ, so smooth filtering is used while scaling.
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  DrawPicturePart(painter, QRectF(x, y, right - x, bottom - y), source, QRectF(sourceRect.left, sourceRect.top, sourceRect.width(), sourceRect.height()));
}

void SkinCanvas::release() {
  m_valid = false;
  m_image = QImage();
}
