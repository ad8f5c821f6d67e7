#pragma once
#include <functional>
#include <QObject>
#include <array>

#include "app/PageIndex.h"
#include "pages/framework/PageScale.h"
#include "platform/Skin.h"
#include "platform/SkinCanvas.h"

class ImageButton;
class SkinLabel;
class QContextMenuEvent;
class QMouseEvent;
class QMenu;
class QPainter;
class QWidget;

// The skinned frame of the borderless main window: its background picture, the title buttons
// (minimise, maximise, close, about), the row of page buttons, the program's name, and moving and
// resizing the window by its title band and edges.
class WindowChrome : public QObject {
  Q_OBJECT

 public:
  explicit WindowChrome(QWidget& window) : m_window(window) {}

  void createControls();
  // Renders the background for the window's size and places the title and page buttons.
  void layOut(const PageScale& scale);
  // Shows which page is selected.
  void markPage(int index);
  // Rewrites the page buttons' captions and the title buttons' names in the current language.
  void refreshTexts();

  // The background at the window's size and the screen's pixel ratio, lent to pages and controls.
  SkinCanvas& background() { return m_background; }
  void releaseBackground() { m_background.release(); }
  ImageButton& pageButton(int index) { return *m_pageButtons[static_cast<std::size_t>(index)]; }

  // The window's own events.
  void paint(QPainter& painter, const QString& caption);
  void mousePress(const QMouseEvent& event);
  void mouseMove(const QMouseEvent& event);
  void contextMenu(const QContextMenuEvent& event, const std::function<void(QMenu&)>& addOwnActions);

 signals:
  void pageChosen(int index);
  void aboutAsked();

 private:
  enum TitleButton { TITLE_MINIMISE, TITLE_MAXIMISE, TITLE_CLOSE, TITLE_ABOUT };

  // Stretches the background picture over the window, for the screen's pixel ratio.
  void renderBackground();
  void onTitleButton(int which);
  Qt::Edges edgesAt(const QPoint& point) const;

  QWidget& m_window;
  SkinImage m_skin{SkinFolder::Bitmap, SKIN_MAIN_BACKGROUND};  // the background picture at its design size
  SkinCanvas m_background;
  std::array<ImageButton*, 4> m_titleButtons{};
  std::array<ImageButton*, PAGE_COUNT> m_pageButtons{};
  SkinLabel* m_rowLeft = nullptr;
  SkinLabel* m_rowRight = nullptr;
  PageScale m_scale;
};
