#include "app/LinkGlue.h"

#include <algorithm>

#include "app/dialogs/ProgressDialog.h"
#include "controls/ImageButton.h"
#include "controls/UiQText.h"
#include "link/LinkState.h"
#include "link/UnitController.h"
#include "pages/framework/Page.h"
#include "pages/framework/PageScale.h"
#include "platform/DrawText.h"
#include "platform/Fonts.h"
#include "platform/Skin.h"

namespace {

// The link button while the values are a preset file's.
constexpr UiText EDITING_FILE = {"预设文件", "預設檔案", "Preset file"};

int LinkStateText(LinkState state) {
  switch (state) {
    case LinkState::Connected: return TEXT_LINK_CONNECTED;
    case LinkState::Failed: return TEXT_LINK_FAILED;
    case LinkState::Disconnected: return TEXT_LINK_DISCONNECTED;
    case LinkState::Ready: break;
  }
  return TEXT_LINK_READY;
}

}  // namespace

LinkGlue::LinkGlue(UnitController& link, std::span<Page* const> pages) : m_link(link), m_pages(pages) { connectBridge(); }

void LinkGlue::createProgress(QWidget& window) { m_progress = new ProgressDialog(&window); }

void LinkGlue::createLinkStateButton(QWidget& window, SkinCanvas& background) {
  m_linkState = new ImageButton(&window, QStringLiteral("linkState"));
  m_linkState->setImages(&background, SKIN_LINK_STATE, SKIN_LINK_STATE);
  // Nothing is connected yet: the link starts by looking for the unit.
  showLinkState(LinkState::Ready);
  connect(m_linkState, &ImageButton::clicked, this, &LinkGlue::toggleLink);
}

void LinkGlue::layOut(const PageScale& scale) {
  m_linkState->setGeometry(scale.x(905), scale.y(39), scale.size(72), scale.size(26));
  m_linkState->setTextStyle(scale.size(12), INTERFACE_FAMILY, 0xE8E8E8, CENTRED_LINE, 0xFFFFFF);
}

void LinkGlue::refreshTexts() {
  if (m_editingFile) {
    m_linkState->setText(UiQText(EDITING_FILE));
    return;
  }
  // The link state keeps its meaning in the new language.
  const QString linkText = m_linkState->text();
  for (int entry = TEXT_LINK_CONNECTED; entry <= TEXT_LINK_READY; ++entry) {
    for (int language = 0; language < LANGUAGE_COUNT; ++language) {
      if (linkText == UiQText(entry, language)) m_linkState->setText(UiQText(entry));
    }
  }
}

void LinkGlue::connectBridge() {
  connect(&m_bridge, &LinkBridge::paramReported, this, &LinkGlue::onParam);
  connect(&m_bridge, &LinkBridge::settingsLoaded, this, [this] {
    ++m_settingsLoads;
    setEditable(true);
    emit settingsLoaded();
  });
  connect(&m_bridge, &LinkBridge::linkStateChanged, this, &LinkGlue::onLinkState);
  connect(&m_bridge, &LinkBridge::progressRangeSet, this, [this](int total) { m_progress->setRange(total); });
  connect(&m_bridge, &LinkBridge::progressShown, this, [this](const std::string& caption) {
    m_progress->setProgressText(caption, 0, std::string());
    m_progress->showProgress();
  });
  connect(&m_bridge, &LinkBridge::progressMoved, this, [this](int position) { m_progress->setProgressPos(position); });
  connect(&m_bridge, &LinkBridge::progressHidden, this, [this] { m_progress->hideProgress(); });
  connect(&m_bridge, &LinkBridge::jobEnded, this, [this](LinkJob job) {
    for (Page* page : m_pages) page->jobFinished(job);
  });
}

void LinkGlue::onLinkState(LinkState state) {
  // A state posted before the link was stopped must not cover the button's "Disconnect".
  if (!m_link.isRunning()) return;
  // Connected, the unit takes edits once its values have loaded; a connection lost or not yet made takes none.
  if (state != LinkState::Connected) setEditable(false);
  showLinkState(state);
}

void LinkGlue::showLinkState(LinkState state) {
  if (m_linkState != nullptr) m_linkState->setText(m_editingFile ? UiQText(EDITING_FILE) : UiQText(LinkStateText(state)));
}

void LinkGlue::setEditingFile(bool editingFile) {
  m_editingFile = editingFile;
  if (m_linkState != nullptr) refreshTexts();
}

void LinkGlue::setEditable(bool editable) {
  if (editable == m_editable) return;
  m_editable = editable;
  emit editableChanged(editable);
}

void LinkGlue::onParam(int id, std::int32_t code) {
  if (id < 0 || id >= PARAM_COUNT) return;
  // While a write of the id is on its way the unit is about to hold the written value: one it
  // reported before taking the write (a read answered meanwhile, a panel turn) would show a value
  // the unit no longer holds once the write lands.
  if (const std::optional<std::int32_t> pending = m_link.pendingWrite(id); pending && *pending != code) return;
  showValue(id, code);
  emit paramReported(id, code);
}

void LinkGlue::showValue(int id, std::int32_t value) {
  if (const ParamBinding* binding = m_readBack.binding(id)) binding->show(value);
  emit valueShown(id, value);
}

int LinkGlue::pageShowing(int id) const {
  const Page* showing = m_readBack.pageShowing(id);
  if (showing == nullptr) return -1;
  const auto page = std::ranges::find(m_pages, showing);
  return page == m_pages.end() ? -1 : static_cast<int>(page - m_pages.begin());
}

void LinkGlue::startLink() {
  // The pages exist by now: the ids they show are mapped once, before any is reported.
  m_readBack = ReadBackMap(m_pages);
  m_link.start(&m_bridge);
}

void LinkGlue::toggleLink() {
  if (m_editingFile) {
    emit unitAsked();
  } else if (m_link.isRunning()) {
    stopLinkAfterPages();
    showLinkState(LinkState::Disconnected);
  } else {
    startLink();
  }
}

void LinkGlue::stopLinkAfterPages() {
  setEditable(false);
  for (Page* page : m_pages) {
    if (page != nullptr) page->endBeforeLinkStops();
  }
  m_link.stop();
}
