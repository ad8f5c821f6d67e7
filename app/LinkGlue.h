#pragma once
#include <QObject>
#include <cstdint>
#include <span>

#include "app/CLinkBridge.h"
#include "pages/framework/ReadBackMap.h"

class CJinDuTiao;
class CMemDcClass;
class CPNG_Button;
class CPage;
struct PageScale;
class QWidget;
class UnitLink;

// Carries the link's events to the window: reported values to the pages (and on, for the window's
// own controls), the progress of long jobs to the progress box, the link's state to its button,
// finished jobs to the pages. Starts and stops the link, the pages first ending what must not
// outlive it.
class LinkGlue : public QObject {
  Q_OBJECT

 public:
  // The pages by page index, filled in once the page host has made them.
  LinkGlue(UnitLink& link, std::span<CPage* const> pages);

  // The progress box, owned by the window.
  void CreateProgress(QWidget& window);
  // The button that shows the link's state and stops or starts it.
  void CreateLinkStateButton(QWidget& window, CMemDcClass& background);
  void LayOut(const PageScale& scale);
  // Rewrites the link state in the current language, keeping its meaning.
  void RefreshTexts();

  void StartLink();
  // Stops the link once the pages have ended on the unit what must not outlive it.
  void StopLinkAfterPages();

  CLinkBridge& Bridge() { return m_bridge; }
  CPNG_Button& LinkStateButton() { return *m_linkState; }
  CJinDuTiao& Progress() { return *m_progress; }
  // How many times the unit's settings have been loaded into the pages.
  int SettingsLoads() const { return m_settingsLoads; }

 signals:
  // The unit reported a value, after the pages have shown it.
  void paramReported(int id, std::int32_t value);
  void settingsLoaded();

 private:
  void ConnectBridge();
  void OnLinkState(int state);
  void OnParam(int id);
  void ToggleLink();

  UnitLink& m_link;
  std::span<CPage* const> m_pages;
  ReadBackMap m_readBack;  // the page control of every reported id
  CLinkBridge m_bridge{m_link};
  CPNG_Button* m_linkState = nullptr;
  CJinDuTiao* m_progress = nullptr;
  int m_settingsLoads = 0;
};
