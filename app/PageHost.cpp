#include "app/PageHost.h"

#include <QApplication>

#include "app/dialogs/MessageBox.h"
#include "controls/CVor_Scope.h"
#include "controls/UiQText.h"
#include "link/LinkNotify.h"
#include "pages/framework/CPage.h"
#include "pages/input/CWin_Effect.h"
#include "pages/input/CWin_MIC.h"
#include "pages/input/CWin_Music.h"
#include "pages/output/CWin_BASS.h"
#include "pages/output/CWin_CEN.h"
#include "pages/output/CWin_Main.h"
#include "pages/output/CWin_Round.h"
#include "pages/system/CWin_System.h"

namespace {

// Pages are created front, sub, centre, side surround, rear surround, music, mic, effect, system.
constexpr int PAGE_CREATION_ORDER[PAGE_COUNT] = {PAGE_FRONT, PAGE_SUB, PAGE_CENTRE, PAGE_SIDE, PAGE_REAR, PAGE_MUSIC, PAGE_MIC, PAGE_EFFECT, PAGE_SYSTEM};

// The system page's messages in the program's skinned boxes: no caption for messages, "Warning!"
// for questions.
SystemDialogs SkinnedSystemDialogs() {
  return {[](const QString& text) { ShowMessageBox(text.toStdString(), {}, MB_KIND_OK); },
          [](const QString& text) { return ShowMessageBox(text.toStdString(), std::string(UiTextOf(TEXT_WARNING)), MB_KIND_YES_NO) == MB_RESULT_YES; }};
}

}  // namespace

void PageHost::CreatePages() {
  for (const int index : PAGE_CREATION_ORDER) {
    CPage* page = CreatePage(index);
    page->hide();
    m_pages[static_cast<std::size_t>(index)] = page;
    connect(page, &CPage::languageChanged, this, &PageHost::languageChanged);
    connect(page, &CPage::levelLimitsChanged, this, &PageHost::levelLimitsChanged);
  }
}

CPage* PageHost::CreatePage(int index) {
  QWidget* window = &m_window;
  switch (index) {
    case PAGE_MUSIC: return new CWin_Music(window, m_link);
    case PAGE_MIC: return new CWin_MIC(window, m_link);
    case PAGE_EFFECT: return new CWin_Effect(window, m_link);
    case PAGE_FRONT: return new CWin_Main(window, m_link);
    case PAGE_CENTRE: return new CWin_CEN(window, m_link);
    case PAGE_SUB: return new CWin_BASS(window, m_link);
    case PAGE_SIDE: return new CWin_Round(window, m_link, CWin_Round::SIDE);
    case PAGE_REAR: return new CWin_Round(window, m_link, CWin_Round::REAR);
    default: return new CWin_System(window, m_link, SkinnedSystemDialogs());
  }
}

bool PageHost::Select(int index) {
  const QWidget* focus = QApplication::focusWidget();
  const bool focusLeaves = index != m_current && focus != nullptr && m_pages[static_cast<std::size_t>(m_current)]->isAncestorOf(focus);
  m_current = index;
  for (int i = 0; i < PAGE_COUNT; ++i) {
    m_pages[static_cast<std::size_t>(i)]->setVisible(i == index);
    m_pages[static_cast<std::size_t>(i)]->SetAnimation(i == index ? CVor_Scope::ANIMATION_FROM_BAND_0 : CVor_Scope::ANIMATION_STILL);
  }
  return focusLeaves;
}

void PageHost::LayOut(int top) {
  for (CPage* page : m_pages) {
    if (page == nullptr) continue;
    page->setGeometry(0, top, m_window.width(), m_window.height() - top);
    page->LayOut();
  }
}

void PageHost::SetBackground(CMemDcClass& background) {
  for (CPage* page : m_pages) page->SetBackground(&background);
}

void PageHost::RefreshTexts() {
  for (int i = 0; i < PAGE_COUNT; ++i) m_pages[static_cast<std::size_t>(i)]->setAccessibleName(UiQText(PAGE_CAPTIONS[i]));
  for (CPage* page : m_pages) {
    for (int item = 0; item < 20; ++item) page->UpdateCaption(item, false, 0);
  }
}
