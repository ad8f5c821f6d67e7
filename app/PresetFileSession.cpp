/*
 * Opens, saves and sends preset files, and switches the window's link between a file-backed unit
 * and a plugged-in device. Opening a file makes a PresetDocument over its values and reopens the
 * link on a preset unit built from them. Switching to a device drops the document. Any step that
 * would close a document first goes through mayClose, which may save, discard or cancel. The open,
 * save and save-as shortcuts, the menu items, file drops on the window and the system page's send
 * button all lead into these same methods.
 */
#include "app/PresetFileSession.h"

#include <QDropEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QShortcut>
#include <cstdio>

#include "app/MainWindow.h"
#include "app/UnitChoiceAtStart.h"
#include "app/dialogs/MessageBox.h"
#include "controls/UiQText.h"
#include "devices/PortSelection.h"
#include "devices/PresetUnit.h"
#include "link/FileAccess.h"
#include "link/LinkNotify.h"
#include "link/UnitController.h"
#include "link/ports/UsbBus.h"
#include "pages/system/PresetFileGroup.h"
#include "pages/system/SystemPage.h"
#include "texts/UiText.h"
#include "wording/PresetRefusal.h"

namespace {
constexpr UiText OPEN_FILE = {"打开预设文件(&O)...", "打開預設檔案(&O)...", "&Open preset file..."};
constexpr UiText SAVE_FILE = {"保存预设文件(&S)", "儲存預設檔案(&S)", "&Save preset file"};
constexpr UiText SAVE_FILE_AS = {"另存预设文件(&V)...", "另存預設檔案(&V)...", "Sa&ve preset file as..."};
constexpr UiText READ_ONLY = {"%s 是只读文件,不被覆盖。", "%s 是唯讀檔案,不被覆蓋。", "%s is read-only: it is not replaced."};
constexpr UiText SAVE_ELSEWHERE = {"是否保存为其他文件?", "是否儲存為其他檔案?", "Save it as another file?"};
constexpr UiText CONNECT_UNIT = {"连接设备(&C)", "連接設備(&C)", "&Connect to unit"};
constexpr UiText PRESET_FILTER = {"预设文件 (*.vor)", "預設檔案 (*.vor)", "Preset files (*.vor)"};
constexpr UiText UNSAVED = {"%s 有未保存的修改。是否保存?", "%s 有未儲存的修改。是否儲存?", "%s has unsaved changes. Save them?"};

const QKeySequence SAVE_AS_KEYS(Qt::CTRL | Qt::SHIFT | Qt::Key_S);

// A dialog's title: the menu item's text without its mnemonic and dots.
QString DialogTitle(const UiText& menuText) {
  // Example: "Sa&ve preset file as..." becomes "Save preset file as", losing the mnemonic sign and
  // every trailing dot.
  QString title = UiQText(menuText).remove(QLatin1Char('&'));
  while (title.endsWith(QLatin1Char('.'))) title.chop(1);
  return title;
}

}  // namespace

// Shortcuts are bound on the window itself, so they work without the menu being open; accepting
// drops and filtering the window's events lets eventFilter see file drags.
PresetFileSession::PresetFileSession(MainWindow& window) : m_window(window), m_usbBus(std::make_shared<HidapiBus>()) {
  const auto bind = [this](const QKeySequence& key, auto action) {
    auto* shortcut = new QShortcut(key, &m_window);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
  };
  bind(QKeySequence::Open, [this] { chooseFile(); });
  bind(QKeySequence::Save, [this] { save(); });
  bind(SAVE_AS_KEYS, [this] { chooseSaveTarget(); });
  m_window.setAcceptDrops(true);
  m_window.installEventFilter(this);
}

PresetFileSession::~PresetFileSession() = default;

bool PresetFileSession::open(const QString& path) {
  const std::string file = path.toStdString();
  const CheckedPreset checked = CheckPresetFile(file);
  // With values parsed, the refusal is the range check's text, which is empty when nothing is out
  // of range; otherwise it is the checker's own refusal.
  const std::string refusal = checked.values ? OutOfRangeText(file, checked.outside) : checked.refusal;
  if (!refusal.empty()) {
    tell(refusal);
    return false;
  }
  // The file is checked before the unsaved-changes question, so a refused file never asks about
  // the open one.
  if (!mayClose()) return false;
  // The document is made before the link reopens, so it is already connected to the bridge's
  // settingsLoaded when the reopened link reports.
  m_document = std::make_unique<PresetDocument>(file, *checked.values, m_window.link(), m_window.linkBridge());
  connect(m_document.get(), &PresetDocument::titleChanged, this, &PresetFileSession::showTitle);
  m_window.reopenLink(MakePresetUnitPort(*checked.values));
  showTitle();
  return true;
}

bool PresetFileSession::save() {
  if (!m_document) return false;
  // True when the file was written either in place or under a name the user then chose.
  return m_document->save() || offerAnotherName(m_document->path().string());
}

bool PresetFileSession::saveAs(const QString& path) {
  if (!m_document) return false;
  return m_document->saveAs(path.toStdString()) || offerAnotherName(path.toStdString());
}

bool PresetFileSession::offerAnotherName(const std::string& path) {
  const std::string reason = UnwritableFile(path);
  // A read-only file gets its own wording; any other failure gives the save-failed text plus the
  // reason, or the path when no reason is known.
  const std::string refusal = IsReadOnlyFile(path) ? UiQText(READ_ONLY).replace(QStringLiteral("%s"), QString::fromStdString(path)).toStdString()
                                                   : std::string(Texts().of(TEXT_SAVE_FAILED)) + "\n" + (reason.empty() ? path : reason);
  const std::string text = refusal + "\n" + UiQText(SAVE_ELSEWHERE).toStdString();
  // Only a Yes leads to the save dialog, and the result is whether that later save succeeded.
  return ShowMessageBox(text, std::string(), BoxButtons::YesNo) == QMessageBox::Yes && chooseSaveTarget();
}

bool PresetFileSession::chooseSaveTarget() {
  // A headless run opens no dialog and saves nothing.
  if (!m_document || MessageBoxesHeadless()) return false;
  QFileDialog dialog(&m_window, DialogTitle(SAVE_FILE_AS), dialogFolder(), UiQText(PRESET_FILTER));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without a suffix gets ".vor" added, so "live" is saved as "live.vor".
  dialog.setDefaultSuffix(QStringLiteral("vor"));
  dialog.selectFile(QString::fromStdString(m_document->path().filename().string()));
  // A cancelled dialog leaves the document and its path as they were.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  return saveAs(dialog.selectedFiles().first());
}

QString PresetFileSession::dialogFolder() const {
  // Without a document, dialogs start in the current directory.
  return m_document ? QString::fromStdString(std::filesystem::absolute(m_document->path()).parent_path().string()) : QStringLiteral(".");
}

bool PresetFileSession::mayClose() {
  if (!hasUnsavedChanges()) return true;
  // A close question set from outside replaces the message box; Save lets the close go on only if
  // saving, possibly under another name, succeeded.
  switch (m_closeQuestion ? m_closeQuestion() : askAboutUnsavedChanges()) {
    case CloseChoice::Save: return save();
    case CloseChoice::Discard: return true;
    case CloseChoice::Cancel: return false;
  }
  return false;
}

void PresetFileSession::connectToUnit() {
  if (mayClose()) switchToUnit();
}

bool PresetFileSession::switchToUnit() {
  // Asked each time: the units plugged in may have changed since.
  const std::optional<std::string> device = DeviceToOpen(m_unitDevice, m_usbBus, MessageBoxesHeadless());
  if (!device) return false;
  std::string error;
  std::unique_ptr<HidPort> port = MakeHidPort(*device, error, m_usbBus);
  if (!port) {
    tell(error);
    return false;
  }
  // The document is dropped only after the port exists, so a failed open keeps the file and its
  // title.
  m_document.reset();
  m_unitTitle = QString::fromStdString(UnitTitle(*device, *m_usbBus));
  showTitle();
  m_window.reopenLink(std::move(port));
  return true;
}

void PresetFileSession::sendToUnit() {
  if (!m_document) {
    tell(std::string(Texts().of(TEXT_NO_FILES)));
    return;
  }
  // QTemporaryFile replaces the XXXXXX with unique characters, and the file is removed when the
  // object is destroyed.
  auto sent = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("zeltra-XXXXXX.vor")));
  // Encoded before switchToUnit drops the document, so the values sent are the edited ones.
  const std::vector<std::uint8_t> bytes = EncodePreset(m_document->valuesToSave());
  if (!sent->open() || sent->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
      !sent->flush()) {
    tell(std::string(Texts().of(TEXT_SAVE_FAILED)) + "\n" + sent->fileName().toStdString());
    return;
  }
  // If the user cancels here, sent is destroyed and its file removed; m_sent keeps the last sent
  // file in existence for the queued load.
  if (!mayClose() || !switchToUnit()) return;
  m_sent = std::move(sent);
  m_window.link().queuePresetLoad(m_sent->fileName().toStdString());
}

void PresetFileSession::offerSendOn(Page& systemPage) {
  // Pages other than the system page get no send action.
  if (auto* page = dynamic_cast<SystemPage*>(&systemPage)) page->presetFiles().setSendEditedFile([this] { sendToUnit(); });
}

void PresetFileSession::addActions(QMenu& menu) {
  menu.addAction(UiQText(OPEN_FILE), QKeySequence::Open, this, &PresetFileSession::chooseFile);
  // Save and save-as are offered only while a document is open.
  menu.addAction(UiQText(SAVE_FILE), QKeySequence::Save, this, &PresetFileSession::save)->setEnabled(m_document != nullptr);
  menu.addAction(UiQText(SAVE_FILE_AS), SAVE_AS_KEYS, this, &PresetFileSession::chooseSaveTarget)->setEnabled(m_document != nullptr);
  menu.addAction(UiQText(CONNECT_UNIT), this, &PresetFileSession::connectToUnit)->setEnabled(m_document != nullptr);
}

bool PresetFileSession::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::DragEnter) {
    auto* drag = static_cast<QDragEnterEvent*>(event);
    // Accepted only when the first URL is a local file; the event is consumed either way.
    if (drag->mimeData()->hasUrls() && drag->mimeData()->urls().first().isLocalFile()) drag->acceptProposedAction();
    return true;
  }
  if (event->type() == QEvent::Drop) {
    const QList<QUrl> urls = static_cast<QDropEvent*>(event)->mimeData()->urls();
    // Only the first dropped file is opened.
    if (!urls.isEmpty() && urls.first().isLocalFile()) open(urls.first().toLocalFile());
    return true;
  }
  return QObject::eventFilter(watched, event);
}

PresetFileSession::CloseChoice PresetFileSession::askAboutUnsavedChanges() const {
  // chopped(1) drops the "*" that title() appends while the document is modified.
  const QString question = UiQText(UNSAVED).replace(QStringLiteral("%s"), m_document->title().chopped(1));
  // Nobody can answer in a headless run: the question is told and the file stays open.
  if (MessageBoxesHeadless()) {
    std::fprintf(stderr, "%s\n", qPrintable(question));
    return CloseChoice::Cancel;
  }
  // Save is the default button; closing the box falls to Cancel.
  switch (QMessageBox::question(&m_window, QStringLiteral("Zeltra"), question, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save)) {
    case QMessageBox::Save: return CloseChoice::Save;
    case QMessageBox::Discard: return CloseChoice::Discard;
    default: return CloseChoice::Cancel;
  }
}

void PresetFileSession::chooseFile() {
  const QString path = QFileDialog::getOpenFileName(&m_window, DialogTitle(OPEN_FILE), dialogFolder(), UiQText(PRESET_FILTER));
  // An empty path means the dialog was cancelled.
  if (!path.isEmpty()) open(path);
}

QString PresetFileSession::caption() const { return m_document ? QStringLiteral("RM3    ") + m_document->title() : QStringLiteral("RM3"); }

void PresetFileSession::setUnitDevice(std::string device, std::shared_ptr<UsbBus> bus) {
  // A null bus keeps the one already in use.
  if (bus) m_usbBus = std::move(bus);
  m_unitDevice = std::move(device);
  m_unitTitle = QString::fromStdString(UnitTitle(m_unitDevice, *m_usbBus));
  showTitle();
}

void PresetFileSession::showTitle() {
  // Example: a modified "live.vor" with no unit title gives "live.vor* - Zeltra".
  const QString program = m_unitTitle.isEmpty() ? QStringLiteral("Zeltra") : QStringLiteral("Zeltra - ") + m_unitTitle;
  m_window.setWindowTitle(m_document ? m_document->title() + QStringLiteral(" - ") + program : program);
  m_window.update();
}

// Always shown without a caption, with a single OK button.
void PresetFileSession::tell(const std::string& text) const { ShowMessageBox(text, std::string(), BoxButtons::Ok); }
