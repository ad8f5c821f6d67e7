#pragma once
#include <functional>
#include <QObject>
#include <array>

#include "app/PageIndex.h"
#include "pages/framework/PageScale.h"
#include "platform/MemDc.h"
#include "platform/Skin.h"

class CPNG_Button;
class Cvor_CStatic;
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

  void CreateControls();
  // Renders the background for the window's size and places the title and page buttons.
  void LayOut(const PageScale& scale);
  // Shows which page is selected.
  void MarkPage(int index);
  // Rewrites the page buttons' captions and the title buttons' names in the current language.
  void RefreshTexts();

  // The background at the window's size and the screen's pixel ratio, lent to pages and controls.
  CMemDcClass& Background() { return m_background; }
  void ReleaseBackground() { m_background.Release(); }
  CPNG_Button& PageButton(int index) { return *m_pageButtons[static_cast<std::size_t>(index)]; }

  // The window's own events.
  void Paint(QPainter& painter, const QString& caption);
  void MousePress(const QMouseEvent& event);
  void MouseMove(const QMouseEvent& event);
  void ContextMenu(const QContextMenuEvent& event, const std::function<void(QMenu&)>& addOwnActions);

 signals:
  void pageChosen(int index);
  void aboutAsked();

 private:
  enum TitleButton { TITLE_MINIMISE, TITLE_MAXIMISE, TITLE_CLOSE, TITLE_ABOUT };

  // Stretches the background picture over the window, for the screen's pixel ratio.
  void RenderBackground();
  void OnTitleButton(int which);
  Qt::Edges EdgesAt(const QPoint& point) const;

  QWidget& m_window;
  SkinImage m_skin{SkinFolder::Bitmap, SKIN_MAIN_BACKGROUND};  // the background picture at its design size
  CMemDcClass m_background;
  std::array<CPNG_Button*, 4> m_titleButtons{};
  std::array<CPNG_Button*, PAGE_COUNT> m_pageButtons{};
  Cvor_CStatic* m_rowLeft = nullptr;
  Cvor_CStatic* m_rowRight = nullptr;
  PageScale m_scale;
};
