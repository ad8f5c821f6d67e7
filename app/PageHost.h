#pragma once
#include <QObject>
#include <array>
#include <span>

#include "app/PageIndex.h"

class EditHistory;
class SkinCanvas;
class Page;
class QWidget;
class UnitController;

// The nine pages in the window's page area: makes them, shows the one selected and lays them out.
class PageHost : public QObject {
  Q_OBJECT

 public:
  PageHost(QWidget& window, UnitController& link, EditHistory& history) : m_window(window), m_link(link), m_history(history) {}

  // Makes the pages, hidden, in the order the unit's settings expect them.
  void createPages();
  // Shows the page and hides the others. Returns whether the keyboard focus was on the page left.
  bool select(int index);
  void layOut(int top);
  void setBackground(SkinCanvas& background);
  // Whether the pages' controls take edits.
  void setEditable(bool editable);
  // Renames the pages and rewrites their captions in the current language.
  void refreshTexts();

  int current() const { return m_current; }
  Page& page(int index) { return *m_pages[static_cast<std::size_t>(index)]; }
  // By page index; empty until the pages are made.
  std::span<Page* const> pages() const { return m_pages; }

 signals:
  // The system page changed the language.
  void languageChanged();
  // The system page changed the master levels' limits.
  void levelLimitsChanged();

 private:
  Page* createPage(int index);

  QWidget& m_window;
  UnitController& m_link;
  EditHistory& m_history;
  std::array<Page*, PAGE_COUNT> m_pages{};
  int m_current = 0;
};
