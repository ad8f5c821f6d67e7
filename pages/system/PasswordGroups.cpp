/*
 * Implements the three password frames of the system page. The keyboard group compares a
 * four-digit entry with the unit's reported keyboard password and, once it is proven, lets a new
 * one be written; its lock radio pair goes through the page's write callback. The system group
 * compares a six-digit entry with the password assembled from two reported parameters. Once that
 * is proven, it enables the user-level pair and calls the callback it was given. The change group
 * checks the old password, the new one and the confirmation before writing both halves. Every
 * password or level write goes through SetConfirmed, so the reported table agrees at once.
 */
#include "pages/system/PasswordGroups.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>

#include "controls/ImageButton.h"
#include "controls/SkinLabel.h"
#include "controls/UiQText.h"
#include "link/UnitController.h"
#include "link/protocol/UnitParams.h"
#include "pages/system/Passwords.h"
#include "platform/FocusMark.h"
#include "platform/Skin.h"
#include "texts/UiText.h"

namespace {

constexpr int KEY_DIGITS = param::KEYBOARD_PASSWORD_DIGITS;
constexpr int SYSTEM_DIGITS = param::SYSTEM_PASSWORD_DIGITS;
// Only the low four bits of the reported lock value decide on or off.
constexpr int LOCK_BITS = 0xF;
constexpr int USER_LEVEL = 0;
constexpr int ADMIN_LEVEL = 1;

// Control ids.

// The new password's length message: "New" followed by the length rule.
QString NewPasswordLengthText(int lengthText) { return UiQText(TEXT_NEW_PREFIX) + UiQText(lengthText); }

// A value the page sets in both tables at once, as if the unit had confirmed it, and sends.
void SetConfirmed(UnitController& link, int id, std::int32_t value) {
  // The reported code is set before sending, so checks that read reportedCode, such as the next
  // password check, see the new value before the unit answers.
  link.setReportedCode(id, value);
  link.setParam(id, value);
}


// Light text: the radio buttons stand on the dark page surface.
QRadioButton* MakeRadio(QWidget& page) {
  // The button is parented to the page, which owns it in Qt's parent-child scheme.
  auto* radio = new QRadioButton(&page);
  QPalette palette = radio->palette();
  palette.setColor(QPalette::WindowText, QColor(0xDC, 0xDC, 0xDC));
  // A disabled radio button still shows which level is chosen.
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) palette.setColor(QPalette::Disabled, role, QColor(0x90, 0x90, 0x90));
  // The focus frame in the amber of the skinned controls' focus mark: the style's blue is lost on
  // the dark surface.
  palette.setColor(QPalette::Highlight, FOCUS_MARK_COLOUR);
  radio->setPalette(palette);
  return radio;
}

// Radio buttons of one page are exclusive among themselves only within their pair.
void MakePair(QRadioButton* first, QRadioButton* second) {
  // Qt makes auto-exclusive radio buttons with the same parent exclusive with each other. All
  // radios here share the page as parent, so without this group every radio on the page would
  // exclude every other. The group is parented to that page.
  auto* pair = new QButtonGroup(first->parent());
  pair->addButton(first);
  pair->addButton(second);
}

}  // namespace

// m_ok and m_change are declared before the boxes, so they are already null when makePasswordBox
// receives them; placements() fills them in later.
KeyboardPasswordGroup::KeyboardPasswordGroup(QWidget& page, UnitController& link, const SystemDialogs& dialogs, WriteSetting writeSetting)
    : SystemGroup(page, link, dialogs), m_password(makePasswordBox(m_ok)), m_newPassword(makePasswordBox(m_change)), m_lockOn(MakeRadio(page)), m_lockOff(MakeRadio(page)) {
  // The new-password box stays disabled until check() accepts the current password.
  m_newPassword->setEnabled(false);
  MakePair(m_lockOn, m_lockOff);
  // The lock is not sent from here: writeSetting is the page's own setting writer, given at
  // construction.
  QObject::connect(m_lockOn, &QRadioButton::clicked, [writeSetting] { writeSetting(param::KEYBOARD_LOCK, 1); });
  QObject::connect(m_lockOff, &QRadioButton::clicked, [writeSetting] { writeSetting(param::KEYBOARD_LOCK, 0); });
}

// Two rows 40 apart: label, box, button and radio button, 10 apart.
std::vector<SystemGroup::Placement> KeyboardPasswordGroup::placements() {
  return {{.rect = {0, 0, 80, 20}, .text = TEXT_KEY_PASSWORD, .name = QStringLiteral("keyLabel"), .label = &m_passwordLabel, .named = m_password},
          {.rect = {90, 0, 160, 20}, .widget = m_password},
          {.rect = {260, 0, 60, 20}, .text = TEXT_KEY_OK, .name = QStringLiteral("keyOk"), .button = &m_ok, .clicked = [this] { check(); }},
          {.rect = {330, 0, 60, 20}, .text = TEXT_LOCK_ENABLE, .widget = m_lockOn},
          {.rect = {0, 40, 80, 20}, .text = TEXT_NEW_KEY_PASSWORD, .name = QStringLiteral("newKeyLabel"), .label = &m_newLabel, .named = m_newPassword, .enabledBy = &m_proven},
          {.rect = {90, 40, 160, 20}, .widget = m_newPassword},
          {.rect = {260, 40, 60, 20}, .text = TEXT_KEY_CHANGE, .name = QStringLiteral("keyChange"), .button = &m_change, .clicked = [this] { change(); }, .enabledBy = &m_proven},
          {.rect = {330, 40, 60, 20}, .text = TEXT_LOCK_DISABLE, .widget = m_lockOff}};
}

void KeyboardPasswordGroup::showLock(std::int32_t value) {
  // Any of the low four bits counts as locked. For example, 0x2 checks lockOn, while 0x10 checks
  // lockOff.
  const bool on = (value & LOCK_BITS) != 0;
  m_lockOn->setChecked(on);
  m_lockOff->setChecked(!on);
}

void KeyboardPasswordGroup::check() {
  // While the unit is not connected, nothing is checked and nothing is told.
  if (!unitConnected()) return;
  if (m_password->text().size() != KEY_DIGITS) {
    tell(TEXT_FOUR_DIGITS);
    return;
  }
  // The typed digits become binary-coded digits ("1234" gives 0x1234), compared with the reported
  // parameter as a signed value.
  if (static_cast<std::int32_t>(PasswordNumber(m_password->text())) != m_link.reportedCode(param::KEYBOARD_PASSWORD)) {
    tell(TEXT_WRONG_PASSWORD);
    return;
  }
  // No shown code clears m_proven again, so once proven the change controls stay open.
  m_proven = true;
  m_newLabel->setEnabled(true);
  m_newPassword->setEnabled(true);
  m_change->setEnabled(true);
}

void KeyboardPasswordGroup::change() {
  if (!m_proven || !unitConnected()) return;
  if (m_newPassword->text().size() != KEY_DIGITS) {
    tell(NewPasswordLengthText(TEXT_FOUR_DIGITS));
    return;
  }
  // The new password goes into the reported table and is sent at once; the entry box keeps its
  // text.
  SetConfirmed(m_link, param::KEYBOARD_PASSWORD, static_cast<std::int32_t>(PasswordNumber(m_newPassword->text())));
  tell(TEXT_PASSWORD_CHANGED);
}

// Both levels start disabled, with user checked, until check() succeeds.
SystemPasswordGroup::SystemPasswordGroup(QWidget& page, UnitController& link, const SystemDialogs& dialogs, std::function<void()> proven)
    : SystemGroup(page, link, dialogs), m_proven(std::move(proven)), m_password(makePasswordBox(m_ok)), m_user(MakeRadio(page)), m_admin(MakeRadio(page)) {
  MakePair(m_user, m_admin);
  m_user->setChecked(true);
  m_user->setEnabled(false);
  m_admin->setEnabled(false);
  // A click writes the level straight away, with no further confirmation.
  QObject::connect(m_user, &QRadioButton::clicked, [this] { setUserLevel(USER_LEVEL); });
  QObject::connect(m_admin, &QRadioButton::clicked, [this] { setUserLevel(ADMIN_LEVEL); });
}

// The label and box, and 45 below the two user levels and the button, 10 apart.
std::vector<SystemGroup::Placement> SystemPasswordGroup::placements() {
  return {{.rect = {0, 0, 100, 20}, .text = TEXT_SYSTEM_PASSWORD, .name = QStringLiteral("systemLabel"), .label = &m_label, .named = m_password},
          {.rect = {110, 0, 140, 20}, .widget = m_password},
          {.rect = {0, 45, 80, 20}, .text = TEXT_USER, .widget = m_user},
          {.rect = {90, 45, 80, 20}, .text = TEXT_ADMIN, .widget = m_admin},
          {.rect = {180, 45, 70, 20}, .text = TEXT_SYSTEM_OK, .name = QStringLiteral("systemOk"), .button = &m_ok, .clicked = [this] { check(); }}};
}

// The level is read from the radio pair, which showUserLevel keeps in step with the unit.
bool SystemPasswordGroup::isAdministrator() const { return m_admin->isChecked(); }

// Any level other than ADMIN_LEVEL, not only 0, checks the user button.
void SystemPasswordGroup::showUserLevel(std::int32_t level) { (level == ADMIN_LEVEL ? m_admin : m_user)->setChecked(true); }

void SystemPasswordGroup::check() {
  // The unit holds the password split over two parameters. A = 0x12 and B = 0x3456 give 0x123456,
  // the binary-coded form of "123456".
  const std::uint32_t expected = SystemPassword(m_link.reportedCode(PARAM_SYSTEM_PASSWORD_A), m_link.reportedCode(PARAM_SYSTEM_PASSWORD_B));
  if (!unitConnected()) return;
  const QString typed = m_password->text();
  // The entry is cleared before any check, so a short or wrong entry must be typed again.
  m_password->clear();
  if (typed.size() != SYSTEM_DIGITS) {
    tell(TEXT_SIX_DIGITS);
    return;
  }
  if (PasswordNumber(typed) != expected) {
    tell(TEXT_WRONG_PASSWORD);
    return;
  }
  m_user->setEnabled(true);
  m_admin->setEnabled(true);
  // Enabling anything beyond the level pair is left to the callback.
  m_proven();
}

// The level is taken at once in both tables, as if the unit had confirmed it.
void SystemPasswordGroup::setUserLevel(int level) { SetConfirmed(m_link, param::USER_LEVEL, level); }

PasswordChangeGroup::PasswordChangeGroup(QWidget& page, UnitController& link, const SystemDialogs& dialogs)
    : SystemGroup(page, link, dialogs), m_old(makePasswordBox(m_ok)), m_new(makePasswordBox(m_ok)), m_confirmation(makePasswordBox(m_ok)) {
  // All three boxes stay disabled until enable() is called.
  for (QLineEdit* box : {m_old, m_new, m_confirmation}) box->setEnabled(false);
}

// Three rows 45 apart (label 90 wide, box 160 wide, 10 apart), the two buttons under them.
std::vector<SystemGroup::Placement> PasswordChangeGroup::placements() {
  return {{.rect = {0, 0, 90, 20}, .text = TEXT_OLD_PASSWORD, .name = QStringLiteral("oldLabel"), .label = &m_oldLabel, .named = m_old, .enabledBy = &m_enabled},
          {.rect = {100, 0, 160, 20}, .widget = m_old},
          {.rect = {0, 45, 90, 20}, .text = TEXT_NEW_SYSTEM_PASSWORD, .name = QStringLiteral("newLabel"), .label = &m_newLabel, .named = m_new, .enabledBy = &m_enabled},
          {.rect = {100, 45, 160, 20}, .widget = m_new},
          {.rect = {0, 90, 90, 20}, .text = TEXT_CONFIRM_PASSWORD, .name = QStringLiteral("confirmLabel"), .label = &m_confirmationLabel, .named = m_confirmation, .enabledBy = &m_enabled},
          {.rect = {100, 90, 160, 20}, .widget = m_confirmation},
          {.rect = {20, 135, 80, 20}, .text = TEXT_PASSWORD_RESET, .name = QStringLiteral("changeReset"), .button = &m_reset, .clicked = [this] { clear(); }, .enabledBy = &m_enabled},
          {.rect = {160, 135, 80, 20}, .text = TEXT_PASSWORD_OK, .name = QStringLiteral("changeOk"), .button = &m_ok, .clicked = [this] { change(); }, .enabledBy = &m_enabled}};
}

void PasswordChangeGroup::enable() {
  m_enabled = true;
  // Labels and buttons are null until placements() has run, hence the test; the boxes already
  // exist from the constructor.
  for (QWidget* control : std::initializer_list<QWidget*>{m_old, m_new, m_confirmation, m_oldLabel, m_newLabel, m_confirmationLabel, m_reset, m_ok}) {
    if (control != nullptr) control->setEnabled(true);
  }
}

void PasswordChangeGroup::change() {
  if (!m_enabled) return;
  // The expected password is assembled from the same two parameters as in the system group's
  // check.
  const std::uint32_t expected = SystemPassword(m_link.reportedCode(PARAM_SYSTEM_PASSWORD_A), m_link.reportedCode(PARAM_SYSTEM_PASSWORD_B));
  if (!unitConnected()) return;
  if (m_old->text().size() != SYSTEM_DIGITS) {
    tell(TEXT_SIX_DIGITS);
    return;
  }
  if (PasswordNumber(m_old->text()) != expected) {
    tell(TEXT_WRONG_PASSWORD);
    return;
  }
  if (m_new->text().size() != SYSTEM_DIGITS) {
    tell(NewPasswordLengthText(TEXT_SIX_DIGITS));
    return;
  }
  // The confirmation must match as text, before any conversion to a number.
  if (m_new->text() != m_confirmation->text()) {
    tell(TEXT_PASSWORDS_DIFFER);
    return;
  }
  const std::uint32_t number = PasswordNumber(m_new->text());
  // "654321" gives 0x654321, so B gets 0x4321 (the last four digits) and A gets 0x65 (the first
  // two). B is written before A.
  SetConfirmed(m_link, PARAM_SYSTEM_PASSWORD_B, static_cast<std::int32_t>(number & 0xFFFF));
  SetConfirmed(m_link, PARAM_SYSTEM_PASSWORD_A, static_cast<std::int32_t>(number >> 16));
  tell(TEXT_PASSWORD_CHANGED);
}

void PasswordChangeGroup::clear() {
  // Only the boxes are emptied; m_enabled stays set.
  for (QLineEdit* box : {m_old, m_new, m_confirmation}) box->clear();
}
