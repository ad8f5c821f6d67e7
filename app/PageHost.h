#pragma once
#include <QObject>
#include <array>
#include <span>

#include "app/PageIndex.h"

class CMemDcClass;
class CPage;
class QWidget;
class UnitLink;

// The nine pages in the window's page area: makes them, shows the one selected and lays them out.
class PageHost : public QObject {
  Q_OBJECT

 public:
  PageHost(QWidget& window, UnitLink& link) : m_window(window), m_link(link) {}

  // Makes the pages, hidden, in the order the unit's settings expect them.
  void CreatePages();
  // Shows the page and hides the others. Returns whether the keyboard focus was on the page left.
  bool Select(int index);
  void LayOut(int top);
  void SetBackground(CMemDcClass& background);
  // Renames the pages and rewrites their captions in the current language.
  void RefreshTexts();

  int Current() const { return m_current; }
  CPage& Page(int index) { return *m_pages[static_cast<std::size_t>(index)]; }
  // By page index; empty until the pages are made.
  std::span<CPage* const> Pages() const { return m_pages; }

 signals:
  // The system page changed the language.
  void languageChanged();
  // The system page changed the master levels' limits.
  void levelLimitsChanged();

 private:
  CPage* CreatePage(int index);

  QWidget& m_window;
  UnitLink& m_link;
  std::array<CPage*, PAGE_COUNT> m_pages{};
  int m_current = 0;
};
