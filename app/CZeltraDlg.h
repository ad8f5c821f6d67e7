#pragma once
#include <QComboBox>
#include <QWidget>
#include <memory>

#include "app/LinkGlue.h"
#include "app/MasterLevelStrip.h"
#include "app/PageHost.h"
#include "app/PresetFileSession.h"
#include "app/WindowChrome.h"
#include "link/ports/HidPort.h"
#include "pages/framework/CPage.h"

class CJinDuTiao;
class UpdateAndUpgrade;

// The one top-level window, skinned and borderless: its chrome (background, title and page
// buttons), the page host with the master-level strip under the page buttons, and the glue that
// brings the link's events to them.
class CZeltraDlg : public QWidget {
 public:
  explicit CZeltraDlg(UnitLink& link);
  ~CZeltraDlg() override;

  // Start-up after construction: background, pages, first page, link, first text refresh.
  void Start();
  void SelectPage(int index);
  // Takes the place and size of the last run, and keeps them for the next when the window closes.
  void KeepPlacement();

  int CurrentPage() const { return m_pageHost.Current(); }
  // How many times the unit's settings have been loaded into the pages.
  int SettingsLoads() const { return m_linkGlue.SettingsLoads(); }
  CPNG_Button& LinkStateButton() { return m_linkGlue.LinkStateButton(); }
  CPNG_Button& PageButton(int index) { return m_chrome.PageButton(index); }
  CEA_Vor2& Knob(int k) { return m_levels.Knob(k); }
  QComboBox& InputSource() { return m_levels.InputSource(); }
  QComboBox& ChannelConfiguration() { return m_levels.ChannelConfiguration(); }
  Cvor_CStatic& DecoderStatus() { return m_levels.DecoderStatus(); }
  CJinDuTiao& Progress() { return m_linkGlue.Progress(); }
  CPage& Page(int index) { return m_pageHost.Page(index); }
  // Where the link's notices come in.
  CLinkBridge& LinkBridge() { return m_linkGlue.Bridge(); }

  // Rewrites every text in the current language.
  void RefreshTexts();
  // Brings the master levels back within the system page's limits, writing them.
  void RederiveLevels() { m_levels.RederiveLevels(); }
  UnitLink& Link() { return m_link; }
  PresetFileSession& PresetFiles() { return m_presetFiles; }
  // Goes on through another port: the link restarts on it if it was running.
  void ReopenLink(std::unique_ptr<HidPort> port);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void CreatePageKeys();
  void LayOut();
  // The page after (+1) or before (-1) the current one, round the row.
  void StepPage(int step);
  void ShowAbout();
  // Stops the link and lets the window close without asking.
  void ShutDown();

  UnitLink& m_link;
  WindowChrome m_chrome{*this};
  PageHost m_pageHost{*this, m_link};
  MasterLevelStrip m_levels{*this, m_link};
  LinkGlue m_linkGlue{m_link, m_pageHost.Pages()};
  std::unique_ptr<UpdateAndUpgrade> m_updates;
  PresetFileSession m_presetFiles{*this};
  bool m_started = false;
  bool m_closing = false;
  bool m_keepsPlacement = false;
};
