/*
 * Draws and drives the frame of a borderless window. createControls builds the four title buttons
 * and the page row once. layOut, called with each new PageScale, re-renders the stretched
 * background into m_background, clips the window to a rounded outline and places the controls,
 * which take their images from m_background. paint copies that background and draws the caption
 * over it. Mouse handlers turn a press near an edge into a system resize and a press in the top
 * band into a system move.
 */
#include "app/WindowChrome.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include "app/AboutDialog.h"
#include "controls/ImageButton.h"
#include "controls/SkinLabel.h"
#include "controls/UiQText.h"
#include "platform/DrawText.h"
#include "platform/Fonts.h"

namespace {

// In window pixels and not scaled; it also bounds where the context menu opens.
constexpr int DRAG_BAND = 35;
constexpr int RESIZE_MARGIN = 5;

// The ids of the chrome's controls.

struct TitleButtonSkin {
  int normalImage;
  int activeImage;
  double designRight;  // the button's left edge is right·sx − 12·s
};
// The entries follow the TitleButton order. The about entry's right edge of 24 would place it at
// the left, but layOut puts it off screen.
constexpr TitleButtonSkin TITLE_BUTTONS[] = {
    {SKIN_MINIMISE, SKIN_MINIMISE_ACTIVE, 971}, {SKIN_MAXIMISE, SKIN_MAXIMISE_ACTIVE, 991}, {SKIN_CLOSE, SKIN_CLOSE_ACTIVE, 1011}, {SKIN_ABOUT, SKIN_ABOUT, 24}};
// By TitleButton.
const QString TITLE_BUTTON_NAMES[] = {QStringLiteral("minimise"), QStringLiteral("maximise"), QStringLiteral("close"), QStringLiteral("about")};

// What a screen reader calls the maximise button, which has no text of its own in the table.
constexpr UiText MAXIMISE_NAME = {"最大化", "最大化", "Maximize"};

}  // namespace

void WindowChrome::createControls() {
  // Four is the size of TITLE_BUTTONS and m_titleButtons; i is captured by value, so each click
  // passes its own index.
  for (int i = 0; i < 4; ++i) {
    auto* button = new ImageButton(&m_window, TITLE_BUTTON_NAMES[i]);
    button->setImages(&m_background, TITLE_BUTTONS[i].normalImage, TITLE_BUTTONS[i].activeImage);
    connect(button, &ImageButton::clicked, this, [this, i] { onTitleButton(i); });
    m_titleButtons[static_cast<std::size_t>(i)] = button;
  }
  // The about button lies above the window, out of sight: the keyboard does not go there either.
  m_titleButtons[TITLE_ABOUT]->setFocusPolicy(Qt::NoFocus);
  m_rowLeft = new SkinLabel(&m_window, QStringLiteral("pageRowLeft"));
  m_rowLeft->setBackground(&m_background, 0, SKIN_PAGE_ROW_LEFT);
  m_rowLeft->setText(QString());
  for (int i = 0; i < PAGE_COUNT; ++i) {
    auto* button = new ImageButton(&m_window, QStringLiteral("page%1").arg(i));
    // The first button takes face 0, the last face 2 and the others face 1, so three pages get 0,
    // 1 and 2; the skin ids must run left, middle, right in sequence.
    const int face = i == 0 ? 0 : i == PAGE_COUNT - 1 ? 2 : 1;
    button->setImages(&m_background, SKIN_PAGE_BUTTON_LEFT + face, SKIN_PAGE_BUTTON_LEFT_ACTIVE + face);
    connect(button, &ImageButton::clicked, this, [this, i] { emit pageChosen(i); });
    m_pageButtons[static_cast<std::size_t>(i)] = button;
  }
  m_rowRight = new SkinLabel(&m_window, QStringLiteral("pageRowRight"));
  m_rowRight->setBackground(&m_background, 0, SKIN_PAGE_ROW_RIGHT);
  m_rowRight->setText(QString());
}

void WindowChrome::layOut(const PageScale& scale) {
  m_scale = scale;
  renderBackground();

  // The mask clips the window to corners of 8 design units, turned into a pixel polygon.
  const double corner = 8 * scale.s;
  QPainterPath outline;
  outline.addRoundedRect(QRectF(0, 0, m_window.width(), m_window.height()), corner, corner);
  m_window.setMask(QRegion(outline.toFillPolygon().toPolygon()));

  for (int i = 0; i < 4; ++i) {
    // A top of −1000 keeps the about button above the window whatever the scale.
    const int top = i == TITLE_ABOUT ? -1000 : scale.y(11);
    m_titleButtons[static_cast<std::size_t>(i)]->setGeometry(scale.x(TITLE_BUTTONS[i].designRight, -12 * scale.s), top, scale.size(12), scale.size(13));
  }

  // The row is a 19-wide left cap, then each page button 83 wide, then a 19-wide right cap; x adds
  // up the widths, so n pages span 38 + 83·n design units.
  const int rowTop = scale.y(51, 0.5);
  const int rowHeight = scale.size(43);
  int x = scale.x(26);
  m_rowLeft->setGeometry(x, rowTop, scale.size(19), rowHeight);
  x += scale.size(19);
  for (ImageButton* button : m_pageButtons) {
    button->setGeometry(x, rowTop, scale.size(83), rowHeight);
    // The text size follows the scale, so it is set again on every layout.
    button->setTextStyle(scale.size(20), INTERFACE_FAMILY, 0xFAFAFA, CENTRED_LINE, 0x1E1E1E);
    x += scale.size(83);
  }
  m_rowRight->setGeometry(x, rowTop, scale.size(19), rowHeight);
}

void WindowChrome::renderBackground() {
  const qreal ratio = m_window.devicePixelRatio();
  const QImage& skin = m_skin.at(ratio);
  const QSize designSize = skin.deviceIndependentSize().toSize();
  m_background.createBlank(0, 0, m_window.width(), m_window.height(), ratio);
  // The whole design-size picture is stretched over the window; a missing picture leaves the blank
  // canvas.
  if (!skin.isNull()) m_background.stretchFrom(0, 0, m_window.width(), m_window.height(), skin, EdgeRect{0, 0, designSize.width(), designSize.height()});
}

void WindowChrome::markPage(int index) {
  for (int i = 0; i < PAGE_COUNT; ++i) m_pageButtons[static_cast<std::size_t>(i)]->setState(i == index ? ImageButton::STATE_ON : ImageButton::STATE_HOVER);
}

void WindowChrome::refreshTexts() {
  for (int i = 0; i < PAGE_COUNT; ++i) m_pageButtons[static_cast<std::size_t>(i)]->setText(UiQText(PAGE_CAPTIONS[i]));
  m_titleButtons[TITLE_MINIMISE]->setAccessibleName(UiQText(TEXT_MINIMISE));
  m_titleButtons[TITLE_MAXIMISE]->setAccessibleName(UiQText(MAXIMISE_NAME));
  m_titleButtons[TITLE_CLOSE]->setAccessibleName(UiQText(TEXT_EXIT));
  m_titleButtons[TITLE_ABOUT]->setAccessibleName(UiQText(ABOUT_TITLE));
}

void WindowChrome::onTitleButton(int which) {
  switch (which) {
    case TITLE_MINIMISE:
      m_window.showMinimized();
      break;
    case TITLE_MAXIMISE:
      // Toggles between maximised and normal.
      m_window.isMaximized() ? m_window.showNormal() : m_window.showMaximized();
      break;
    case TITLE_CLOSE:
      m_window.close();
      break;
    // TITLE_ABOUT and any other index ask for the about box.
    default:
      emit aboutAsked();
  }
}

void WindowChrome::paint(QPainter& painter, const QString& caption) {
  // On a screen of another pixel ratio the pages and controls take the background afresh.
  if (m_background.image().devicePixelRatio() != m_window.devicePixelRatio()) renderBackground();
  // Source copies the background's pixels, alpha included; SourceOver is restored so the caption
  // blends.
  painter.setCompositionMode(QPainter::CompositionMode_Source);  // opaque: copied, not blended
  painter.drawImage(0, 0, m_background.image());
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setFont(MakeFont(m_scale.size(22), INTERFACE_FAMILY, 0, 500));
  painter.setPen(QColor(80, 80, 80));
  // Edges are truncated design positions 30 to 900 across and 4 to 30 down. With sx = sy = 1 the
  // rectangle is (30, 4, 870, 26); the sizes are differences of truncated edges so each edge
  // rounds once.
  const QRect nameRect(PageScale::trunc(30 * m_scale.sx), PageScale::trunc(4 * m_scale.sy), PageScale::trunc(900 * m_scale.sx) - PageScale::trunc(30 * m_scale.sx), PageScale::trunc(30 * m_scale.sy) - PageScale::trunc(4 * m_scale.sy));
  painter.drawText(nameRect, LEFT_LINE, caption);
}

Qt::Edges WindowChrome::edgesAt(const QPoint& point) const {
  Qt::Edges edges;
  // Near a corner both edges are set: (2, 2) gives Left and Top.
  if (point.x() < RESIZE_MARGIN) edges |= Qt::LeftEdge;
  if (point.x() >= m_window.width() - RESIZE_MARGIN) edges |= Qt::RightEdge;
  if (point.y() < RESIZE_MARGIN) edges |= Qt::TopEdge;
  if (point.y() >= m_window.height() - RESIZE_MARGIN) edges |= Qt::BottomEdge;
  return edges;
}

void WindowChrome::mousePress(const QMouseEvent& event) {
  // Nothing moves or resizes while maximised or before the native window exists. Edges are checked
  // first, so the top 5 pixels resize rather than drag.
  if (event.button() != Qt::LeftButton || m_window.isMaximized() || m_window.windowHandle() == nullptr) return;
  const QPoint at = event.position().toPoint();
  if (const Qt::Edges edges = edgesAt(at); edges != Qt::Edges()) {
    m_window.windowHandle()->startSystemResize(edges);
  } else if (at.y() < DRAG_BAND) {
    m_window.windowHandle()->startSystemMove();
  }
}

void WindowChrome::mouseMove(const QMouseEvent& event) {
  // A maximised window has no edges, so the cursor is reset.
  const Qt::Edges edges = m_window.isMaximized() ? Qt::Edges() : edgesAt(event.position().toPoint());
  const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
  const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
  // Top-left and bottom-right corners take the falling diagonal cursor; the other two corners take
  // the rising one.
  const bool falling = (edges & Qt::LeftEdge && edges & Qt::TopEdge) || (edges & Qt::RightEdge && edges & Qt::BottomEdge);
  if (horizontal && vertical) {
    m_window.setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
  } else if (horizontal || vertical) {
    m_window.setCursor(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
  } else {
    m_window.unsetCursor();
  }
}

void WindowChrome::contextMenu(const QContextMenuEvent& event, const std::function<void(QMenu&)>& addOwnActions) {
  // The menu opens only in the title band; the caller's actions come first, then About.
  if (event.pos().y() >= DRAG_BAND) return;
  QMenu menu(&m_window);
  addOwnActions(menu);
  menu.addAction(UiQText(ABOUT_MENU_ITEM), this, &WindowChrome::aboutAsked);
  // exec blocks until the menu closes; the menu lives on the stack and goes away on return.
  menu.exec(event.globalPos());
}
