/*
 * A frameless, translucent, topmost tool window whose whole look is drawn into one cached image.
 * setProgressText and setProgressPos update the texts and bar width, redraw the image and
 * re-centre the window; paintEvent only copies the image. setRange should come first, since
 * positions are fractions of it. m_hidden mirrors showProgress and hideProgress for other threads.
 */
#include "app/dialogs/ProgressDialog.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include "texts/TextFormat.h"
#include "platform/DrawText.h"
#include "platform/Fonts.h"
#include "platform/Skin.h"

namespace {
constexpr int WIDTH = 541;
constexpr int HEIGHT = 161;
constexpr int BAR_START = 27;
constexpr int BAR_SPAN = 489;
constexpr int CAPTION_TOP = 90;
constexpr int SECOND_TEXT_BAND = 30;
constexpr int CORNER_DIAMETER = 10;
constexpr double OPACITY = 220 / 255.0;
constexpr int TEXT_PIXELS = 33;  // 25 points at 96 dpi
}  // namespace

ProgressDialog::ProgressDialog(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setWindowOpacity(OPACITY);
  setFixedSize(WIDTH, HEIGHT);
}

// A range of 0 or below becomes 1, which keeps the divisions in setProgressPos defined.
void ProgressDialog::setRange(int range) { m_range = std::max(range, 1); }

void ProgressDialog::setProgressPos(int position) {
  // The percentage is position*100/range; 30 of 120 gives 25.0.
  m_captionText = FormatText(m_captionFormat, {position * 100.0 / m_range});
  // The bar starts 27 pixels wide and grows by BAR_SPAN across the range, computed in long long to
  // avoid int overflow. For 30 of 120: 27 + 14670/120 = 149. A position past the range clamps at
  // WIDTH.
  m_barWidth = static_cast<int>(std::clamp<long long>(BAR_START + static_cast<long long>(position) * BAR_SPAN / m_range, 0, WIDTH));
  // The owner may have moved since the last step, so the window is centred again after each
  // redraw.
  drawPicture(devicePixelRatio());
  centreOverTopLevel();
  update();
}

void ProgressDialog::drawPicture(qreal devicePixelRatio) {
  // Drawn again into the same picture at every step of a job.
  const QSize pixels = QSize(WIDTH, HEIGHT) * devicePixelRatio;
  // The image is reallocated only when the pixel size changes; ratio 2 gives 1082x322.
  if (m_picture.size() != pixels) m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  m_picture.setDevicePixelRatio(devicePixelRatio);
  // Cleared each time so nothing from the previous step shows through transparent parts of the
  // background.
  m_picture.fill(Qt::black);
  QPainter painter(&m_picture);
  painter.drawImage(0, 0, m_background.at(devicePixelRatio));
  const QRectF filled(0, 0, m_barWidth, HEIGHT);
  // Copies only the left m_barWidth pixels of the bar image, using the same rectangle as source
  // and target.
  if (m_barWidth > 0) DrawPicturePart(painter, filled, m_bar.at(devicePixelRatio), filled);
  painter.setFont(MakeFont(TEXT_PIXELS, INTERFACE_FAMILY));
  painter.setPen(QColor(255, 0, 0));
  painter.drawText(QRect(0, CAPTION_TOP, WIDTH, HEIGHT - CAPTION_TOP), CENTRED_LINE, QString::fromStdString(m_captionText));
  painter.drawText(QRect(0, 0, WIDTH, SECOND_TEXT_BAND), CENTRED_LINE, QString::fromStdString(m_secondText));
  // Ends the painter so the image is complete before paintEvent copies it.
  painter.end();
}

void ProgressDialog::setProgressText(const std::string& captionFormat, int position, const std::string& secondText) {
  m_captionFormat = captionFormat;
  m_secondText = secondText;
  setProgressPos(position);
}

void ProgressDialog::showProgress() {
  // The release store pairs with the acquire load in isProgressHidden.
  m_hidden.store(false, std::memory_order_release);
  show();
}

void ProgressDialog::hideProgress() {
  m_hidden.store(true, std::memory_order_release);
  hide();
}

void ProgressDialog::centreOverTopLevel() {
  const QWidget* topLevel = parentWidget() ? parentWidget()->window() : nullptr;
  // With no owner, the window centres on its screen's available area.
  const QRect over = topLevel ? topLevel->frameGeometry() : screen()->availableGeometry();
  move(over.center() - rect().center());
}

void ProgressDialog::paintEvent(QPaintEvent*) {
  // Nothing is painted before the first setProgressPos.
  if (m_picture.isNull()) return;
  // After a move to a screen with another pixel ratio, the image is redrawn at that ratio.
  if (m_picture.devicePixelRatio() != devicePixelRatio()) drawPicture(devicePixelRatio());
  QPainter painter(this);
  painter.drawImage(rect(), m_picture);
}

void ProgressDialog::resizeEvent(QResizeEvent*) {
  QPainterPath outline;
  // The mask rounds the corners with a radius of 5.
  outline.addRoundedRect(rect(), CORNER_DIAMETER / 2.0, CORNER_DIAMETER / 2.0);
  setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void ProgressDialog::mousePressEvent(QMouseEvent* event) {
  // A frameless window has no title bar, so a left press starts a system move; the handle is null
  // until the window is created.
  if (event->button() == Qt::LeftButton && windowHandle() != nullptr) windowHandle()->startSystemMove();
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
  // Closing resets both texts and the position to 0, which draws a 27-pixel bar. It then marks the
  // window hidden, since the close itself hides it.
  setProgressText({}, 0, {});
  m_hidden.store(true, std::memory_order_release);
  event->accept();
}
