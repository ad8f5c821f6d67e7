/*
 * Runs the preset-file frame. It lists the ".vor" files of the working folder, copies a clicked or
 * key-chosen entry into the name box, and turns the typed name into a path with typedPath. Save
 * checks rights and the connection, and asks before an existing file is overwritten. Delete asks,
 * removes only a regular file and refills the list. Send reads the file first: it refuses one with
 * a record wider than 16 bits and asks about out-of-range values. The transfers are queued link
 * jobs; an optional callback adds a fourth button for the editor's open file.
 */
#include "pages/system/PresetFileGroup.h"

#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

#include "controls/ImageButton.h"
#include "controls/SkinLabel.h"
#include "controls/UiQText.h"
#include "link/PresetFile.h"
#include "link/UnitController.h"
#include "link/protocol/DspCodes.h"
#include "link/protocol/ParamNames.h"
#include "pages/system/Passwords.h"
#include "platform/Skin.h"
#include "texts/TextFormat.h"
#include "texts/UiText.h"

namespace {
constexpr double NAME_HEIGHT = 22;
const std::string EXTENSION = ".vor";

// Why a file is no preset (after "File format error!"), and the question before values no control
// gives are sent, in the three languages.
constexpr UiText WIDE_RECORD = {"参数 %s 的值 %lld 超出 16 位。", "參數 %s 的值 %lld 超出 16 位。", "Record %s holds %lld, which does not fit 16 bits."};
constexpr UiText SEND_EDITED = {"发送到设备", "發送到設備", "Send to unit"};
constexpr UiText ASK_SEND_OUTSIDE = {"文件中有 %d 个值超出范围,第一个:\n%s = %d(范围 %s)\n是否仍然发送到设备?",
                                     "文件中有 %d 個值超出範圍,第一個:\n%s = %d(範圍 %s)\n是否仍然發送到設備?",
                                     "%d values of the file lie outside their ranges, the first:\n%s = %d (range %s)\nSend the file to the unit all the same?"};

QString Formatted(const UiText& text, std::initializer_list<TextArg> args) { return QString::fromStdString(FormatText(Texts().of(text), args)); }

// A preset file's name ends in ".vor", in any case.
bool HasPresetExtension(std::string_view name) {
  // A name shorter than the extension cannot end in it, and the substr below needs this guarantee.
  if (name.size() < EXTENSION.size()) return false;
  // Only the typed side is lowered, which works because ".vor" is all lower case; "A.VOR" passes.
  return std::ranges::equal(name.substr(name.size() - EXTENSION.size()), EXTENSION,
                            [](char typed, char wanted) { return std::tolower(static_cast<unsigned char>(typed)) == wanted; });
}
}  // namespace

std::vector<std::string> PresetFilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // An unreadable folder sets error and gives an empty range, so the list comes back empty instead
  // of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // An entry whose type cannot be read is left out.
    std::error_code typeError;
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file(typeError) && HasPresetExtension(name)) names.push_back(std::move(name));
  }
  // Names are sorted by byte value, so upper-case names come before lower-case ones.
  std::ranges::sort(names);
  return names;
}

PresetFileGroup::PresetFileGroup(QWidget& page, UnitController& link, const SystemDialogs& dialogs, std::function<bool()> isAdministrator)
    : SystemGroup(page, link, dialogs), m_isAdministrator(std::move(isAdministrator)), m_fileName(new QLineEdit(&page)), m_files(new QListWidget(&page)) {
  // A click always copies the name, whether or not the list has focus.
  QObject::connect(m_files, &QListWidget::itemClicked, [this](QListWidgetItem* item) { m_fileName->setText(item->text()); });
  // Moving through the list with the keys chooses too; a refill of the list chooses nothing.
  QObject::connect(m_files, &QListWidget::currentItemChanged, [this](QListWidgetItem* item) {
    if (item != nullptr && m_files->hasFocus()) m_fileName->setText(item->text());
  });
  // The list is filled once here; deleteFile refills it after each deletion.
  refill();
}

// The label and the buttons on the left, closer together where the editor offers sending the file
// it has open; the name box over the file list on the right.
std::vector<SystemGroup::Placement> PresetFileGroup::placements() {
  // With the fourth button the rows start 36 down and sit 42 apart (36, 78, 120, 162); without it
  // they start at 46 and sit 51 apart (46, 97, 148).
  const int step = m_sendEditedFile ? 42 : 51;
  const int top = m_sendEditedFile ? 36 : 46;
  const auto fileButton = [top, step](int row) { return QRect(0, top + row * step, 150, 25); };
  std::vector<Placement> placements{
      {.rect = {0, 0, 160, 20}, .text = TEXT_LOCAL_MODE_NAME, .name = QStringLiteral("fileNameLabel"), .label = &m_label, .named = m_fileName},
      {.rect = fileButton(0), .text = TEXT_SAVE_LOCAL, .name = QStringLiteral("save"), .button = &m_save, .clicked = [this] { save(); }, .normalImage = SKIN_FILE_BUTTON, .activeImage = SKIN_FILE_BUTTON_ACTIVE},
      {.rect = fileButton(1), .text = TEXT_DELETE_LOCAL, .name = QStringLiteral("delete"), .button = &m_delete, .clicked = [this] { deleteFile(); }, .normalImage = SKIN_FILE_BUTTON, .activeImage = SKIN_FILE_BUTTON_ACTIVE},
      {.rect = fileButton(2), .text = TEXT_SEND_TO_UNIT, .name = QStringLiteral("send"), .button = &m_send, .clicked = [this] { send(); }, .normalImage = SKIN_FILE_BUTTON, .activeImage = SKIN_FILE_BUTTON_ACTIVE}};
  if (m_sendEditedFile) {
    // This entry has no text: its caption comes from setTexts, which formats SEND_EDITED.
    placements.push_back({.rect = fileButton(3), .name = QStringLiteral("sendEdited"), .button = &m_sendEdited, .clicked = [this] { m_sendEditedFile(); }, .normalImage = SKIN_FILE_BUTTON, .activeImage = SKIN_FILE_BUTTON_ACTIVE});
  }
  placements.push_back({.rect = {170, 0, 320, static_cast<int>(NAME_HEIGHT)}, .widget = m_fileName});
  // The list starts right under the name box and ends 190 down, so it is 168 tall.
  placements.push_back({.rect = {170, static_cast<int>(NAME_HEIGHT), 320, 190 - static_cast<int>(NAME_HEIGHT)}, .text = TEXT_LOCAL, .widget = m_files});
  return placements;
}

void PresetFileGroup::setTexts() {
  SystemGroup::setTexts();
  // m_sendEdited is still null when no callback was set, or before placements() has made it.
  if (m_sendEdited != nullptr) m_sendEdited->setText(Formatted(SEND_EDITED, {}));
}

// placements() reads this callback, so it takes effect from the next layout.
void PresetFileGroup::setSendEditedFile(std::function<void()> send) { m_sendEditedFile = std::move(send); }

void PresetFileGroup::refill() {
  m_files->clear();
  // "." is the process's current folder at the time of the call.
  for (const std::string& name : PresetFilesIn(".")) m_files->addItem(QString::fromStdString(name));
}

std::string PresetFileGroup::typedPath() const {
  const std::string name = m_fileName->text().toStdString();
  // "show" becomes "show.vor", while "show.VOR" is kept as typed.
  if (name.empty() || HasPresetExtension(name)) return name;
  return name + EXTENSION;
}

void PresetFileGroup::save() {
  // Rights are checked before the connection and the name, so a user without rights gets that
  // message even when offline.
  if (!MaySavePreset(m_isAdministrator(), m_link.reportedCode(PARAM_CURRENT_MODE))) {
    tell(TEXT_NO_RIGHTS);
    return;
  }
  if (!unitConnected()) return;
  const std::string path = typedPath();
  if (path.empty()) {
    tell(TEXT_ENTER_FILE_NAME);
    return;
  }
  // Whatever the name, an existing target is never overwritten unasked.
  std::error_code error;
  // If exists() fails, the file counts as absent and no question is asked.
  if (std::filesystem::exists(path, error) && !ask(QString::fromStdString(path) + UiQText(TEXT_FILE_EXISTS))) return;
  // The path is relative to the working folder, like the listed names.
  m_link.queuePresetSave(path);
}

void PresetFileGroup::deleteFile() {
  const std::string path = typedPath();
  if (path.empty()) {
    // An empty name gets the delete-failed message and no question.
    tell(TEXT_DELETE_FAILED);
    return;
  }
  // The file is named in the question; only a regular file is removed, never a folder, and the
  // preset path of queued jobs is left alone.
  if (ask(UiQText(TEXT_ASK_DELETE) + QStringLiteral("\n") + QString::fromStdString(path))) {
    std::error_code error;
    // A failing removal, such as for a file already gone, is kept in error and not reported;
    // refill shows the result either way.
    if (std::filesystem::is_regular_file(path, error)) std::filesystem::remove(path, error);
  }
  refill();
}

void PresetFileGroup::send() {
  const std::string path = typedPath();
  if (path.empty()) {
    tell(TEXT_NO_FILES);
    return;
  }
  if (!maySend(path)) return;
  m_link.queuePresetLoad(path);
}

bool PresetFileGroup::maySend(const std::string& path) const {
  // The file is read here only to vet it; the load job reads it on its own.
  const PresetReadResult file = ReadPresetFile(path);
  if (file.error == PresetReadError::WideValue) {
    // A record wider than 16 bits is shown by its label and value, and nothing is queued.
    tell(UiQText(TEXT_FILE_FORMAT_ERROR) + QStringLiteral("\n") + Formatted(WIDE_RECORD, {ParamLabel(file.wideId), static_cast<long long>(file.wideValue)}));
    return false;
  }
  // A missing or short file is the load job's to report.
  if (file.error != PresetReadError::None) return true;
  const std::vector<OutOfRangeValue> outside = PresetValuesOutOfRange(file.values);
  if (outside.empty()) return true;
  const OutOfRangeValue& first = outside.front();
  // Only the first offending value is named, along with the count of all of them; the user's
  // answer decides the send.
  return ask(Formatted(ASK_SEND_OUTSIDE, {static_cast<long long>(outside.size()), ParamLabel(first.id), static_cast<long long>(first.value), ParamRangeOf(first.id).text()}));
}
