/*
 * Builds the borderless main window from its chrome, page host, master-level strip, link glue,
 * edit history and preset and filter file sessions, and wires their signals together in the
 * constructor. start() then creates their controls in a fixed order, lays them out, shows the
 * music page and starts the link. layOut and refreshTexts pass each call on to every part. Whether
 * edits are allowed comes from the glue's editableChanged and reaches the pages, the strip and the
 * history through showEditable. Closing asks first in closeEvent, then shutDown saves the
 * placement once, hides the window and stops the link after the pages.
 */
#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QThread>

#include "app/UndoKeys.h"
#include "app/UpdateAndUpgrade.h"
#include "app/WindowPlacement.h"
#include "app/dialogs/MessageBox.h"
#include "controls/ImageButton.h"
#include "controls/UiQText.h"
#include "link/UnitController.h"
#include "pages/framework/FocusOrder.h"
#include "pages/framework/PageScale.h"
#include "platform/FocusMark.h"
#include "platform/Skin.h"

namespace {

// Top of the page area in design units; layOut scales it with PageScale::y, so the pages start
// below the strip, which sits at design y 102.
constexpr double PAGE_AREA_TOP = 136;

}  // namespace

MainWindow::MainWindow(UnitController& link) : QWidget(nullptr), m_link(link) {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle(QStringLiteral("Zeltra"));
  setWindowIcon(QIcon(QPixmap::fromImage(LoadIconImage(SKIN_APP_ICON))));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setMinimumSize(PageScale::MINIMUM_WIDTH, PageScale::MINIMUM_HEIGHT);

  createPageKeys();
  new UndoKeys(*this, m_history);
  new ListFocusMark(*this);
  connect(&m_chrome, &WindowChrome::pageChosen, this, &MainWindow::selectPage);
  connect(&m_chrome, &WindowChrome::aboutAsked, this, &MainWindow::showAbout);
  connect(&m_pageHost, &PageHost::languageChanged, this, &MainWindow::refreshTexts);
  // Queued: the levels are rederived from the event loop after the limit edit's signal has
  // finished, not from inside it.
  connect(&m_pageHost, &PageHost::levelLimitsChanged, this, [this] { rederiveLevels(MasterLevelStrip::Cause::LimitEdited); }, Qt::QueuedConnection);
  connect(&m_linkGlue, &LinkGlue::valueShown, &m_levels, &MasterLevelStrip::showParam);
  // The history hears each reported value only after the pages have shown it, since the glue emits
  // paramReported at that point.
  connect(&m_linkGlue, &LinkGlue::paramReported, &m_history, &EditHistory::unitReported);
  connect(&m_history, &EditHistory::restored, this, &MainWindow::showRestored);
  // Queued as well, so rederiving the levels after a load runs only once the load's own signal
  // handling is over.
  connect(&m_linkGlue, &LinkGlue::settingsLoaded, this, [this] { rederiveLevels(MasterLevelStrip::Cause::UnitLoaded); }, Qt::QueuedConnection);
  connect(&m_linkGlue, &LinkGlue::editableChanged, this, &MainWindow::showEditable);
  // While a preset file is edited, a click on the link button asks the preset session to connect
  // to the unit instead of toggling the link.
  connect(&m_linkGlue, &LinkGlue::unitAsked, &m_presetFiles, &PresetFileSession::connectToUnit);
}

// Ctrl+Tab and Ctrl+PgDn step to the next page, Ctrl+Shift+Tab and Ctrl+PgUp back, Ctrl+1 … Ctrl+9
// choose one, from wherever the focus is in the window.
void MainWindow::createPageKeys() {
  // Each call binds one action to a list of key sequences, in window context, so the keys work
  // from whichever child has the focus.
  const auto bind = [this](const QList<QKeySequence>& keys, auto action) {
    auto* shortcut = new QShortcut(this);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
  };
  bind({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, [this] { stepPage(1); });
  // Ctrl+Shift+Tab can arrive as either Backtab or Tab, so both forms are bound.
  bind({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
       [this] { stepPage(-1); });
  // Key_1 + index maps Ctrl+1 to page 0, Ctrl+2 to page 1, and so on.
  for (int index = 0; index < PAGE_COUNT; ++index) bind({QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + index))}, [this, index] { selectPage(index); });
}

void MainWindow::showRestored(const std::vector<ParamValue>& values) {
  for (const ParamValue& value : values) {
    // Only the first value that some page shows picks the page; values no page shows (index -1)
    // are skipped, and the loop ends at the first hit.
    const int page = m_linkGlue.pageShowing(value.id);
    if (page < 0) continue;
    if (page != currentPage()) selectPage(page);
    break;
  }
  // Every value is then shown, whichever page it belongs to, through the same path as a reported
  // value.
  for (const ParamValue& value : values) m_linkGlue.showValue(value.id, value.value);
}

// PAGE_COUNT is added so the sum cannot go negative before the modulo: with 5 pages, stepping -1
// from page 0 gives (0 - 1 + 5) % 5 = 4.
void MainWindow::stepPage(int step) { selectPage((currentPage() + step + PAGE_COUNT) % PAGE_COUNT); }

void MainWindow::keepPlacement() {
  WindowPlacement::Restore(*this);
  // This flag makes shutDown save the place and size for the next run.
  m_keepsPlacement = true;
}

// Whatever way the program ends, a loudspeaker test does not outlive it.
MainWindow::~MainWindow() { m_linkGlue.stopLinkAfterPages(); }

// The pages must exist before the preset session, the strip and the filter files are handed them,
// and the chrome's background before the link button and the strip. m_started lets resizeEvent lay
// out from here on, and layOut is also called directly after setGeometry. The link starts only
// once the pages and focus chain are ready, and the first text refresh is queued until the event
// loop runs.
void MainWindow::start() {
  m_pageHost.createPages();
  m_presetFiles.offerSendOn(m_pageHost.page(PAGE_SYSTEM));
  m_linkGlue.createProgress(*this);
  m_chrome.createControls();
  m_linkGlue.createLinkStateButton(*this, m_chrome.background());
  m_levels.createControls(m_chrome.background(), m_pageHost.page(PAGE_SYSTEM));
  showEditable(m_linkGlue.isEditable());
  m_started = true;
  setGeometry(0, 0, PageScale::DESIGN_WIDTH, PageScale::DESIGN_HEIGHT);
  layOut();
  m_pageHost.setBackground(m_chrome.background());
  m_filterFiles.offerOn(m_pageHost.pages());
  selectPage(PAGE_MUSIC);
  ChainFocusInReadingOrder(*this);
  m_linkGlue.startLink();
  QMetaObject::invokeMethod(this, &MainWindow::refreshTexts, Qt::QueuedConnection);
  // The update callback shuts down without asking, then closes; the closeEvent that follows
  // returns at once, because shutDown has set m_closing.
  m_updates = std::make_unique<UpdateAndUpgrade>(*this, m_link, m_linkGlue.progress(), [this] {
    shutDown();
    close();
  });
  m_updates->checkAtStartUp();
}

void MainWindow::layOut() {
  // Without a positive size there is no scale to compute, so layout waits for a real size.
  if (width() <= 0 || height() <= 0) return;
  // Positions follow the width and height, sizes and texts the smaller factor, so that nothing
  // changes its proportions or runs into its neighbour at any size.
  const PageScale scale = PageScale::of(width(), height());
  m_chrome.layOut(scale);
  m_linkGlue.layOut(scale);
  m_levels.layOut(scale);
  m_pageHost.layOut(scale.y(PAGE_AREA_TOP));
  // The focus chain is rebuilt after each layout, because moved controls change the reading order.
  ChainFocusInReadingOrder(*this);
  update();
}

void MainWindow::selectPage(int index) {
  if (index < 0 || index >= PAGE_COUNT) return;
  // select reports whether the focus was on the page being left; only then does the focus move, to
  // the new page's first control or else to its page button.
  const bool focusLeft = m_pageHost.select(index);
  m_chrome.markPage(index);
  // The keyboard follows into the page shown, as in a tab widget.
  if (focusLeft && !FocusFirstControl(m_pageHost.page(index))) m_chrome.pageButton(index).setFocus(Qt::TabFocusReason);
}

void MainWindow::refreshTexts() {
  m_chrome.refreshTexts();
  m_levels.refreshTexts();
  m_linkGlue.refreshTexts();
  m_pageHost.refreshTexts();
  m_filterFiles.refreshTexts();
  update();  // the title band
}

void MainWindow::showEditable(bool editable) {
  m_pageHost.setEditable(editable);
  m_levels.setEditable(editable);
  m_history.setWritable(editable);
  update();
}

// The no-device note is appended only when the unit takes no edits and no preset file is open.
QString MainWindow::titleCaption() const {
  const QString caption = m_presetFiles.caption();
  // A preset file's values stand in for the unit: they take edits as soon as they are loaded.
  if (m_linkGlue.isEditable() || m_presetFiles.document() != nullptr) return caption;
  return caption + QStringLiteral("    ") + UiQText(TEXT_NO_DEVICE);
}

void MainWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  m_chrome.paint(painter, titleCaption());
}

void MainWindow::resizeEvent(QResizeEvent*) {
  if (m_started) layOut();
}

void MainWindow::mousePressEvent(QMouseEvent* event) { m_chrome.mousePress(*event); }

void MainWindow::mouseMoveEvent(QMouseEvent* event) { m_chrome.mouseMove(*event); }

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  m_chrome.contextMenu(*event, [this](QMenu& menu) { m_presetFiles.addActions(menu); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // m_closing means shutDown has already run, so the close goes on without a question.
  if (m_closing) return;
  // The question about a preset file's unsaved changes takes the place of the one whether to exit.
  const bool closes = m_presetFiles.hasUnsavedChanges()
                          ? m_presetFiles.mayClose()
                          : ::ShowMessageBox(std::string(Texts().of(TEXT_ASK_EXIT)), std::string(Texts().of(TEXT_TIP)), BoxButtons::OkCancel) == QMessageBox::Ok;
  if (!closes) {
    event->ignore();
    return;
  }
  shutDown();
  event->accept();
}

void MainWindow::shutDown() {
  // The placement is saved only on the first shutDown and only after keepPlacement; the window is
  // hidden before the link stops and the background is released.
  if (m_keepsPlacement && !m_closing) WindowPlacement::Save(*this);
  m_closing = true;
  hide();
  m_linkGlue.stopLinkAfterPages();
  m_chrome.releaseBackground();
  QThread::msleep(30);
}

void MainWindow::showAbout() { m_updates->showAbout(); }

void MainWindow::reopenLink(std::unique_ptr<HidPort> port) {
  // Before Start the link has not run: Start opens the new port.
  m_linkGlue.setEditingFile(m_presetFiles.document() != nullptr);
  // A running link is stopped before the port is swapped and restarted on the new one afterwards.
  const bool running = m_started && m_link.isRunning();
  if (running) m_linkGlue.stopLinkAfterPages();
  m_link.setPort(std::move(port));
  if (running) m_linkGlue.startLink();
}
