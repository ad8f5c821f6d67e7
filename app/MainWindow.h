#pragma once
#include <QComboBox>
#include <QWidget>
#include <memory>

#include "app/EqualiserFilterFiles.h"
#include "app/LinkGlue.h"
#include "app/MasterLevelStrip.h"
#include "app/PageHost.h"
#include "app/PresetFileSession.h"
#include "app/WindowChrome.h"
#include "link/ports/HidPort.h"
#include "pages/framework/EditHistory.h"
#include "pages/framework/Page.h"

class ProgressDialog;
class UpdateAndUpgrade;

// The one top-level window, skinned and borderless: its chrome (background, title and page
// buttons), the page host with the master-level strip under the page buttons, and the glue that
// brings the link's events to them.
class MainWindow : public QWidget {
 public:
  explicit MainWindow(UnitController& link);
  ~MainWindow() override;

  // Start-up after construction: background, pages, first page, link, first text refresh.
  void start();
  void selectPage(int index);
  // Takes the place and size of the last run, and keeps them for the next when the window closes.
  void keepPlacement();

  int currentPage() const { return m_pageHost.current(); }
  // How many times the unit's settings have been loaded into the pages.
  int settingsLoads() const { return m_linkGlue.settingsLoads(); }
  ImageButton& linkStateButton() { return m_linkGlue.linkStateButton(); }
  ImageButton& pageButton(int index) { return m_chrome.pageButton(index); }
  Fader& knob(int k) { return m_levels.knob(k); }
  QComboBox& inputSource() { return m_levels.inputSource(); }
  QComboBox& channelConfiguration() { return m_levels.channelConfiguration(); }
  SkinLabel& decoderStatus() { return m_levels.decoderStatus(); }
  ProgressDialog& progress() { return m_linkGlue.progress(); }
  Page& page(int index) { return m_pageHost.page(index); }
  // Where the link's notices come in.
  LinkBridge& linkBridge() { return m_linkGlue.bridge(); }

  // The text of the title band: the model, the open file, and that no unit is connected.
  QString titleCaption() const;
  // Rewrites every text in the current language.
  void refreshTexts();
  // Brings the master levels back within the system page's limits, writing them.
  void rederiveLevels(MasterLevelStrip::Cause cause) { m_levels.rederiveLevels(cause); }
  UnitController& link() { return m_link; }
  PresetFileSession& presetFiles() { return m_presetFiles; }
  EqualiserFilterFiles& filterFiles() { return m_filterFiles; }
  EditHistory& editHistory() { return m_history; }
  // Goes on through another port: the link restarts on it if it was running.
  void reopenLink(std::unique_ptr<HidPort> port);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void createPageKeys();
  // Shows restored values as reported ones, on the page of the first that a page shows.
  void showRestored(const std::vector<ParamValue>& values);
  void layOut();
  // The page after (+1) or before (-1) the current one, round the row.
  void stepPage(int step);
  void showAbout();
  // Lets the controls and the undo keys act, or not, as the unit takes edits or not.
  void showEditable(bool editable);
  // Stops the link and lets the window close without asking.
  void shutDown();

  UnitController& m_link;
  WindowChrome m_chrome{*this};
  EditHistory m_history{m_link};
  PageHost m_pageHost{*this, m_link, m_history};
  MasterLevelStrip m_levels{*this, m_link, m_history};
  LinkGlue m_linkGlue{m_link, m_pageHost.pages()};
  std::unique_ptr<UpdateAndUpgrade> m_updates;
  PresetFileSession m_presetFiles{*this};
  EqualiserFilterFiles m_filterFiles{*this, m_link};
  bool m_started = false;
  bool m_closing = false;
  bool m_keepsPlacement = false;
};
