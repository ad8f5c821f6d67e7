/*
 * Builds and drives the main window. The constructor only wires the chrome, page host, level strip
 * and link glue together. Start must follow to create their controls, lay them out, pick the music
 * page and start the link. Layout comes from the window's size through PageScale and runs only
 * once Start has set m_started. Closing asks first; ShutDown then saves the placement, hides the
 * window and stops the link after the pages, and the destructor stops it again in case the program
 * ends some other way.
 */
#include "app/CZeltraDlg.h"

#include <QCloseEvent>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QThread>

#include "app/UpdateAndUpgrade.h"
#include "app/WindowPlacement.h"
#include "app/dialogs/MessageBox.h"
#include "link/UnitLink.h"
#include "controls/CPNG_Button.h"
#include "pages/framework/FocusOrder.h"
#include "pages/framework/PageScale.h"
#include "platform/Skin.h"

namespace {

constexpr double PAGE_AREA_TOP = 136;

}  // namespace

CZeltraDlg::CZeltraDlg(UnitLink& link) : QWidget(nullptr), m_link(link) {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle(QStringLiteral("Zeltra"));
  setWindowIcon(QIcon(QPixmap::fromImage(LoadIconImage(SKIN_APP_ICON))));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setMinimumSize(PageScale::MINIMUM_WIDTH, PageScale::MINIMUM_HEIGHT);

  CreatePageKeys();
  connect(&m_chrome, &WindowChrome::pageChosen, this, &CZeltraDlg::SelectPage);
  connect(&m_chrome, &WindowChrome::aboutAsked, this, &CZeltraDlg::ShowAbout);
  connect(&m_pageHost, &PageHost::languageChanged, this, &CZeltraDlg::RefreshTexts);
  // Queued, so the levels are rederived from the event loop after the emitting call has returned,
  // not inside it.
  connect(&m_pageHost, &PageHost::levelLimitsChanged, this, &CZeltraDlg::RederiveLevels, Qt::QueuedConnection);
  connect(&m_linkGlue, &LinkGlue::paramReported, &m_levels, &MasterLevelStrip::ShowParam);
  connect(&m_linkGlue, &LinkGlue::settingsLoaded, this, &CZeltraDlg::RederiveLevels, Qt::QueuedConnection);
}

// Ctrl+Tab and Ctrl+PgDn step to the next page, Ctrl+Shift+Tab and Ctrl+PgUp back, Ctrl+1 … Ctrl+9
// choose one, from wherever the focus is in the window.
void CZeltraDlg::CreatePageKeys() {
  // The window-wide context makes each shortcut fire whichever child holds the focus.
  const auto bind = [this](const QList<QKeySequence>& keys, auto action) {
    auto* shortcut = new QShortcut(this);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
  };
  bind({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, [this] { StepPage(1); });
  // Shift+Tab usually arrives as Backtab, so both forms are bound.
  bind({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
       [this] { StepPage(-1); });
  // Ctrl+1 selects index 0, Ctrl+2 index 1, and so on.
  for (int index = 0; index < PAGE_COUNT; ++index) bind({QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + index))}, [this, index] { SelectPage(index); });
}

// Adding PAGE_COUNT keeps the sum non-negative before the modulo: with five pages, stepping back
// from 0 gives (0 − 1 + 5) % 5 = 4, the last page.
void CZeltraDlg::StepPage(int step) { SelectPage((CurrentPage() + step + PAGE_COUNT) % PAGE_COUNT); }

void CZeltraDlg::KeepPlacement() {
  WindowPlacement::Restore(*this);
  // From now on ShutDown saves the place and size.
  m_keepsPlacement = true;
}

// Whatever way the program ends, a loudspeaker test does not outlive it.
CZeltraDlg::~CZeltraDlg() { m_linkGlue.StopLinkAfterPages(); }

void CZeltraDlg::Start() {
  m_pageHost.CreatePages();
  m_presetFiles.offerSendOn(m_pageHost.Page(PAGE_SYSTEM));
  m_linkGlue.CreateProgress(*this);
  m_chrome.CreateControls();
  m_linkGlue.CreateLinkStateButton(*this, m_chrome.Background());
  m_levels.CreateControls(m_chrome.Background(), m_pageHost.Page(PAGE_SYSTEM));
  // Set before the geometry changes, so any later resize lays the window out.
  m_started = true;
  setGeometry(0, 0, PageScale::DESIGN_WIDTH, PageScale::DESIGN_HEIGHT);
  // Called directly, rather than left to a resize event.
  LayOut();
  m_pageHost.SetBackground(m_chrome.Background());
  SelectPage(PAGE_MUSIC);
  // Runs after every control exists, so the focus chain covers them all.
  ChainFocusInReadingOrder(*this);
  m_linkGlue.StartLink();
  // Queued, so the first refresh runs once the event loop is going.
  QMetaObject::invokeMethod(this, &CZeltraDlg::RefreshTexts, Qt::QueuedConnection);
  // close() then passes straight through closeEvent without asking, because ShutDown has set
  // m_closing.
  m_updates = std::make_unique<UpdateAndUpgrade>(*this, m_link, m_linkGlue.Progress(), [this] {
    ShutDown();
    close();
  });
  m_updates->CheckAtStartUp();
}

void CZeltraDlg::LayOut() {
  // A window with no area has nothing to scale to.
  if (width() <= 0 || height() <= 0) return;
  // Positions follow the width and height, sizes and texts the smaller factor, so that nothing
  // changes its proportions or runs into its neighbour at any size.
  const PageScale scale = PageScale::Of(width(), height());
  m_chrome.LayOut(scale);
  m_linkGlue.LayOut(scale);
  m_levels.LayOut(scale);
  m_pageHost.LayOut(scale.Y(PAGE_AREA_TOP));
  ChainFocusInReadingOrder(*this);
  update();
}

void CZeltraDlg::SelectPage(int index) {
  if (index < 0 || index >= PAGE_COUNT) return;
  // Select reports whether the focus was in the page being left. If the new page has no control to
  // focus, its page button takes the focus.
  const bool focusLeft = m_pageHost.Select(index);
  m_chrome.MarkPage(index);
  // The keyboard follows into the page shown, as in a tab widget.
  if (focusLeft && !FocusFirstControl(m_pageHost.Page(index))) m_chrome.PageButton(index).setFocus(Qt::TabFocusReason);
}

void CZeltraDlg::RefreshTexts() {
  m_chrome.RefreshTexts();
  m_levels.RefreshTexts();
  m_linkGlue.RefreshTexts();
  m_pageHost.RefreshTexts();
}

void CZeltraDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  m_chrome.Paint(painter, m_presetFiles.caption());
}

void CZeltraDlg::resizeEvent(QResizeEvent*) {
  if (m_started) LayOut();
}

void CZeltraDlg::mousePressEvent(QMouseEvent* event) { m_chrome.MousePress(*event); }

void CZeltraDlg::mouseMoveEvent(QMouseEvent* event) { m_chrome.MouseMove(*event); }

void CZeltraDlg::contextMenuEvent(QContextMenuEvent* event) {
  m_chrome.ContextMenu(*event, [this](QMenu& menu) { m_presetFiles.addActions(menu); });
}

void CZeltraDlg::closeEvent(QCloseEvent* event) {
  // After ShutDown, a close is never questioned again and stays accepted.
  if (m_closing) return;
  // The question about a preset file's unsaved changes takes the place of the one whether to exit.
  const bool closes = m_presetFiles.hasUnsavedChanges()
                          ? m_presetFiles.mayClose()
                          : ::ShowMessageBox(std::string(UiTextOf(TEXT_ASK_EXIT)), std::string(UiTextOf(TEXT_TIP)), MB_KIND_OK_CANCEL) == MB_RESULT_OK;
  if (!closes) {
    event->ignore();
    return;
  }
  ShutDown();
  event->accept();
}

void CZeltraDlg::ShutDown() {
  // Saved only on the first shutdown, and before hide, while the window still has its place and
  // size.
  if (m_keepsPlacement && !m_closing) WindowPlacement::Save(*this);
  m_closing = true;
  hide();
  m_linkGlue.StopLinkAfterPages();
  m_chrome.ReleaseBackground();
  QThread::msleep(30);
}

void CZeltraDlg::ShowAbout() { m_updates->ShowAbout(); }

void CZeltraDlg::ReopenLink(std::unique_ptr<HidPort> port) {
  // Before Start the link has not run: Start opens the new port.
  const bool running = m_started && m_link.IsRunning();
  // The link is stopped before the port is swapped and started again afterwards, so it never runs
  // while its port is being replaced.
  if (running) m_linkGlue.StopLinkAfterPages();
  m_link.SetPort(std::move(port));
  if (running) m_linkGlue.StartLink();
}
