/*
 * Builds the nine pages in a fixed creation order and files each under its own page index. It then
 * drives them together: showing one, laying them out, and passing on background, editability and
 * language. createPages must run first, because only layOut checks for pages not yet made. Each
 * page's language and level-limit signals reach the host's own signals.
 */
#include "app/PageHost.h"

#include <QApplication>

#include "app/dialogs/MessageBox.h"
#include "controls/ResponseGraph.h"
#include "controls/UiQText.h"
#include "pages/framework/Page.h"
#include "pages/input/EffectPage.h"
#include "pages/input/MicrophonePage.h"
#include "pages/input/MusicPage.h"
#include "pages/output/CentrePage.h"
#include "pages/output/FrontPage.h"
#include "pages/output/SubwooferPage.h"
#include "pages/output/SurroundPage.h"
#include "pages/system/SystemPage.h"

namespace {

// Pages are created front, sub, centre, side surround, rear surround, music, mic, effect, system.
constexpr int PAGE_CREATION_ORDER[PAGE_COUNT] = {PAGE_FRONT, PAGE_SUB, PAGE_CENTRE, PAGE_SIDE, PAGE_REAR, PAGE_MUSIC, PAGE_MIC, PAGE_EFFECT, PAGE_SYSTEM};

// The system page's messages in the program's skinned boxes: no caption for messages, "Warning!"
// for questions.
SystemDialogs SkinnedSystemDialogs() {
  // The message box has no caption; the question gives true only for Yes, and any other answer
  // gives false.
  return {[](const QString& text) { ShowMessageBox(text.toStdString(), {}, BoxButtons::Ok); },
          [](const QString& text) { return ShowMessageBox(text.toStdString(), std::string(Texts().of(TEXT_WARNING)), BoxButtons::YesNo) == QMessageBox::Yes; }};
}

}  // namespace

void PageHost::createPages() {
  for (const int index : PAGE_CREATION_ORDER) {
    Page* page = createPage(index);
    page->hide();
    page->setEditHistory(&m_history);
    // Stored by page index, not creation order, so m_pages[PAGE_MUSIC] holds the music page
    // although it is made sixth.
    m_pages[static_cast<std::size_t>(index)] = page;
    connect(page, &Page::languageChanged, this, &PageHost::languageChanged);
    connect(page, &Page::levelLimitsChanged, this, &PageHost::levelLimitsChanged);
  }
}

Page* PageHost::createPage(int index) {
  QWidget* window = &m_window;
  switch (index) {
    case PAGE_MUSIC: return new MusicPage(window, m_link);
    case PAGE_MIC: return new MicrophonePage(window, m_link);
    case PAGE_EFFECT: return new EffectPage(window, m_link);
    case PAGE_FRONT: return new FrontPage(window, m_link);
    case PAGE_CENTRE: return new CentrePage(window, m_link);
    case PAGE_SUB: return new SubwooferPage(window, m_link);
    case PAGE_SIDE: return new SurroundPage(window, m_link, SurroundPage::SIDE);
    case PAGE_REAR: return new SurroundPage(window, m_link, SurroundPage::REAR);
    // PAGE_SYSTEM, and any index the cases do not list, gets the system page.
    default: return new SystemPage(window, m_link, SkinnedSystemDialogs());
  }
}

bool PageHost::select(int index) {
  const QWidget* focus = QApplication::focusWidget();
  // Computed before m_current moves: true only when switching to a different page while focus sits
  // inside the page being left.
  const bool focusLeaves = index != m_current && focus != nullptr && m_pages[static_cast<std::size_t>(m_current)]->isAncestorOf(focus);
  m_current = index;
  for (int i = 0; i < PAGE_COUNT; ++i) {
    m_pages[static_cast<std::size_t>(i)]->setVisible(i == index);
    // Only the shown page animates from its first band.
    m_pages[static_cast<std::size_t>(i)]->setAnimation(i == index ? GraphAnimation::FromFirstBand : GraphAnimation::Still);
  }
  return focusLeaves;
}

void PageHost::layOut(int top) {
  for (Page* page : m_pages) {
    if (page == nullptr) continue;
    // Example: an 800×600 window with top 40 gives each page the rectangle at (0, 40), 800×560.
    page->setGeometry(0, top, m_window.width(), m_window.height() - top);
    page->layOut();
  }
}

void PageHost::setBackground(SkinCanvas& background) {
  for (Page* page : m_pages) page->setBackground(&background);
}

void PageHost::setEditable(bool editable) {
  for (Page* page : m_pages) page->setEditable(editable);
}

void PageHost::refreshTexts() {
  for (int i = 0; i < PAGE_COUNT; ++i) m_pages[static_cast<std::size_t>(i)]->setAccessibleName(UiQText(PAGE_CAPTIONS[i]));
  for (Page* page : m_pages) page->retranslate();
}
