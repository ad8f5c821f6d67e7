#include "app/LinkGlue.h"

#include "app/dialogs/JinDuTiao.h"
#include "controls/CPNG_Button.h"
#include "controls/UiQText.h"
#include "link/LinkState.h"
#include "link/ParamTable.h"
#include "link/UnitLink.h"
#include "pages/framework/CPage.h"
#include "pages/framework/PageScale.h"
#include "platform/DrawText.h"
#include "platform/Skin.h"

namespace {

constexpr int ID_LINK_STATE = 13324;

}  // namespace

LinkGlue::LinkGlue(UnitLink& link, std::span<CPage* const> pages) : m_link(link), m_pages(pages) { ConnectBridge(); }

void LinkGlue::CreateProgress(QWidget& window) { m_progress = new CJinDuTiao(&window); }

void LinkGlue::CreateLinkStateButton(QWidget& window, CMemDcClass& background) {
  m_linkState = new CPNG_Button(&window, ID_LINK_STATE);
  m_linkState->SetImages(&background, SKIN_LINK_STATE, SKIN_LINK_STATE);
  m_linkState->SetText(QStringLiteral("连接成功!"));
  connect(m_linkState, &CPNG_Button::clicked, this, &LinkGlue::ToggleLink);
}

void LinkGlue::LayOut(const PageScale& scale) {
  m_linkState->setGeometry(scale.X(905), scale.Y(39), scale.Size(72), scale.Size(26));
  m_linkState->SetTextStyle(scale.Size(12), QStringLiteral("宋体"), 0xE8E8E8, BUTTON_CAPTION_FORMAT, 0xFFFFFF);
}

void LinkGlue::RefreshTexts() {
  // The link state keeps its meaning in the new language.
  const QString linkText = m_linkState->Text();
  for (int entry = TEXT_LINK_CONNECTED; entry <= TEXT_LINK_READY; ++entry) {
    for (int language = 0; language < LANGUAGE_COUNT; ++language) {
      if (linkText == UiQText(entry, language)) m_linkState->SetText(UiQText(entry));
    }
  }
}

void LinkGlue::ConnectBridge() {
  connect(&m_bridge, &CLinkBridge::paramReported, this, &LinkGlue::OnParam);
  connect(&m_bridge, &CLinkBridge::settingsLoaded, this, [this] {
    ++m_settingsLoads;
    emit settingsLoaded();
  });
  connect(&m_bridge, &CLinkBridge::linkStateChanged, this, &LinkGlue::OnLinkState);
  connect(&m_bridge, &CLinkBridge::progressRangeSet, this, [this](int total) { m_progress->SetRange(total); });
  connect(&m_bridge, &CLinkBridge::progressShown, this, [this](const std::string& caption) {
    m_progress->SetProgressText(caption, 0, std::string());
    m_progress->ShowProgress();
  });
  connect(&m_bridge, &CLinkBridge::progressMoved, this, [this](int position) { m_progress->SetProgressPos(position); });
  connect(&m_bridge, &CLinkBridge::progressHidden, this, [this] { m_progress->HideProgress(); });
  connect(&m_bridge, &CLinkBridge::jobFinished, this, [this](std::uint32_t job) {
    for (CPage* page : m_pages) page->JobFinished(job);
  });
}

void LinkGlue::OnLinkState(int state) {
  if (state >= 0 && state <= LINK_STATE_READY) m_linkState->SetText(UiQText(TEXT_LINK_CONNECTED + state));
}

void LinkGlue::OnParam(int id) {
  if (id < 0 || id >= PARAM_COUNT) return;
  const std::int32_t value = m_link.Device(id).Value();
  m_readBack.Show(id, value);
  emit paramReported(id, value);
}

void LinkGlue::StartLink() {
  // The pages exist by now: the ids they show are mapped once, before any is reported.
  m_readBack = ReadBackMap(m_pages);
  m_link.Start(&m_bridge);
}

void LinkGlue::ToggleLink() {
  if (m_link.IsRunning()) {
    StopLinkAfterPages();
    m_linkState->SetText(UiQText(TEXT_LINK_DISCONNECTED));
  } else {
    StartLink();
  }
}

void LinkGlue::StopLinkAfterPages() {
  for (CPage* page : m_pages) {
    if (page != nullptr) page->EndBeforeLinkStops();
  }
  m_link.Stop();
}
