#pragma once
#include <QComboBox>
#include <array>
#include <memory>
#include <string>

#include "app/CLinkBridge.h"
#include "app/PresetFileSession.h"
#include "link/ports/HidPort.h"
#include "pages/framework/CPage.h"
#include "pages/framework/PageScale.h"
#include "platform/MemDc.h"
#include "platform/Skin.h"

class CPNG_Button;
class Cvor_CStatic;
class CEA_Vor2;
class CJinDuTiao;
class UnitLink;
class UpdateRunner;

inline constexpr int PAGE_COUNT = 9;

// The one top-level window: skinned, borderless; hosts the nine pages, the page buttons, the three
// level knobs, the input and channel selectors, the decoder status and the link state, and turns
// the link's notifications into page updates, texts and progress.
class CZeltraDlg : public QWidget {
 public:
  explicit CZeltraDlg(UnitLink& link);
  ~CZeltraDlg() override;

  // Start-up after construction: background, pages, first page, link, first text refresh.
  void Start();
  void SelectPage(int index);
  // Takes the place and size of the last run, and keeps them for the next when the window closes.
  void KeepPlacement();

  int CurrentPage() const { return m_currentPage; }
  // How many times the unit's settings have been loaded into the pages.
  int SettingsLoads() const { return m_settingsLoads; }
  CPNG_Button& LinkStateButton() { return *m_linkState; }
  CPNG_Button& PageButton(int index) { return *m_pageButtons[static_cast<std::size_t>(index)]; }
  CEA_Vor2& Knob(int k) { return *m_knobs[static_cast<std::size_t>(k)]; }
  QComboBox& InputSource() { return *m_inputSource; }
  QComboBox& ChannelConfiguration() { return *m_channelConfig; }
  Cvor_CStatic& DecoderStatus() { return *m_decoder; }
  CJinDuTiao& Progress() { return *m_progress; }
  CPage& Page(int index) { return *m_pages[static_cast<std::size_t>(index)]; }
  // Where the link's notices come in.
  CLinkBridge& LinkBridge() { return m_linkBridge; }

  // Rewrites every text in the current language.
  void RefreshTexts();
  // Brings the master levels back within the system page's limits, writing them.
  void RederiveLevels();
  UnitLink& Link() { return m_link; }
  PresetFileSession& PresetFiles() { return m_presetFiles; }
  // Goes on through another port: the link restarts on it if it was running.
  void ReopenLink(std::unique_ptr<HidPort> port);

 protected:
  // Makes the page shown at a page index.
  virtual CPage* CreatePage(int index);
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void CreateControls();
  void CreatePageKeys();
  void LayOut();
  // Stretches the background picture over the client area, for the screen's pixel ratio.
  void RenderBackground();
  // The page after (+1) or before (-1) the current one, round the row.
  void StepPage(int step);
  // Minimise, maximise or restore, close, about (a TitleButton).
  void OnTitleButton(int which);
  void ConnectLink();
  void OnLinkState(int state);
  void OnParam(int id);
  void ShowParam(int id, std::int32_t value);
  void RouteToPage(int id, std::int32_t value);
  void OnKnobMoved(int k);
  void RefreshKnobCaption(int k);
  void ToggleLink();
  void ShowAbout();
  // Stops the link and lets the window close without asking.
  void ShutDown();
  // Stops the link once the pages have ended on the unit what must not outlive it.
  void StopLinkAfterPages();
  Qt::Edges EdgesAt(const QPoint& point) const;

  SkinImage m_skin{SkinFolder::Bitmap, SKIN_MAIN_BACKGROUND};  // the background picture at its design size
  CMemDcClass m_background;    // the background at the client size and the screen's pixel ratio, lent to pages and controls
  UnitLink& m_link;
  CLinkBridge m_linkBridge;
  PresetFileSession m_presetFiles{*this};
  std::array<CPNG_Button*, 4> m_titleButtons{};
  std::array<CPNG_Button*, PAGE_COUNT> m_pageButtons{};
  Cvor_CStatic* m_rowLeft = nullptr;
  Cvor_CStatic* m_rowRight = nullptr;
  std::array<CPage*, PAGE_COUNT> m_pages{};  // by page index (page-button order)
  std::array<CEA_Vor2*, 3> m_knobs{};
  Cvor_CStatic* m_inputCaption = nullptr;
  QComboBox* m_inputSource = nullptr;
  Cvor_CStatic* m_channelCaption = nullptr;
  QComboBox* m_channelConfig = nullptr;
  Cvor_CStatic* m_decoder = nullptr;
  CPNG_Button* m_linkState = nullptr;
  CJinDuTiao* m_progress = nullptr;
  std::unique_ptr<UpdateRunner> m_update;
  QFont m_listFont;
  int m_currentPage = 0;
  int m_settingsLoads = 0;
  PageScale m_scale;
  bool m_closing = false;
  bool m_keepsPlacement = false;
};
