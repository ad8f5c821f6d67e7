#include "pages/system/PasswordGroups.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>

#include "texts/UiText.h"
#include "controls/CPNG_Button.h"
#include "controls/Cvor_CStatic.h"
#include "controls/UiQText.h"
#include "link/UnitLink.h"
#include "link/protocol/UnitParams.h"
#include "pages/system/Passwords.h"
#include "platform/Skin.h"

namespace {

constexpr int KEY_DIGITS = param::KEYBOARD_PASSWORD_DIGITS;
constexpr int SYSTEM_DIGITS = param::SYSTEM_PASSWORD_DIGITS;
constexpr int LOCK_BITS = 0xF;
constexpr int USER_LEVEL = 0;
constexpr int ADMIN_LEVEL = 1;

// Control ids.
constexpr int ID_KEY_OK = 1005;
constexpr int ID_KEY_CHANGE = 1006;
constexpr int ID_KEY_LABEL = 1159;
constexpr int ID_NEW_KEY_LABEL = 1160;
constexpr int ID_SYSTEM_OK = 1151;
constexpr int ID_SYSTEM_LABEL = 1161;
constexpr int ID_CHANGE_OK = 1066;
constexpr int ID_CHANGE_RESET = 1067;
constexpr int ID_OLD_LABEL = 1163;
constexpr int ID_NEW_LABEL = 1164;
constexpr int ID_CONFIRM_LABEL = 1165;

// The new password's length message: "New" followed by the length rule.
QString NewPasswordLengthText(int lengthText) { return UiQText(TEXT_NEW_PREFIX) + UiQText(lengthText); }

// A value the page sets in both tables at once, as if the unit had confirmed it, and sends.
void SetConfirmed(UnitLink& link, int id, std::int32_t value) {
  link.Device(id).StoreValue(value);
  link.SetParam(id, value);
}


// Light text: the radio buttons stand on the dark page surface.
QRadioButton* MakeRadio(QWidget& page) {
  auto* radio = new QRadioButton(&page);
  QPalette palette = radio->palette();
  palette.setColor(QPalette::WindowText, QColor(0xDC, 0xDC, 0xDC));
  // A disabled radio button still shows which level is chosen.
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) palette.setColor(QPalette::Disabled, role, QColor(0x90, 0x90, 0x90));
  // The focus frame in the amber of the skinned controls' focus mark: the style's blue is lost on
  // the dark surface.
  palette.setColor(QPalette::Highlight, QColor(255, 190, 40));
  radio->setPalette(palette);
  return radio;
}

// Radio buttons of one page are exclusive among themselves only within their pair.
void MakePair(QRadioButton* first, QRadioButton* second) {
  auto* pair = new QButtonGroup(first->parent());
  pair->addButton(first);
  pair->addButton(second);
}

}  // namespace

KeyboardPasswordGroup::KeyboardPasswordGroup(QWidget& page, UnitLink& link, const SystemDialogs& dialogs)
    : SystemGroup(page, link, dialogs), m_password(MakePasswordBox(m_ok)), m_newPassword(MakePasswordBox(m_change)), m_lockOn(MakeRadio(page)), m_lockOff(MakeRadio(page)) {
  m_newPassword->setEnabled(false);
  MakePair(m_lockOn, m_lockOff);
  QObject::connect(m_lockOn, &QRadioButton::clicked, [this] { m_link.SetParam(param::KEYBOARD_LOCK, 1); });
  QObject::connect(m_lockOff, &QRadioButton::clicked, [this] { m_link.SetParam(param::KEYBOARD_LOCK, 0); });
}

// Two rows 40 apart: label, box, button and radio button, 10 apart.
void KeyboardPasswordGroup::PlaceControls() {
  PlaceLabel(m_passwordLabel, ID_KEY_LABEL, {0, 0, 80, 20}, m_password);
  PlaceWidget(*m_password, {90, 0, 160, 20});
  PlaceButton(m_ok, ID_KEY_OK, {260, 0, 60, 20}, SKIN_BUTTON, SKIN_BUTTON_BLUE, [this] { Check(); });
  PlaceWidget(*m_lockOn, {330, 0, 60, 20});
  PlaceLabel(m_newLabel, ID_NEW_KEY_LABEL, {0, 40, 80, 20}, m_newPassword)->setEnabled(m_proven);
  PlaceWidget(*m_newPassword, {90, 40, 160, 20});
  PlaceButton(m_change, ID_KEY_CHANGE, {260, 40, 60, 20}, SKIN_BUTTON, SKIN_BUTTON_BLUE, [this] { Change(); })->setEnabled(m_proven);
  PlaceWidget(*m_lockOff, {330, 40, 60, 20});
}

void KeyboardPasswordGroup::SetTexts() {
  if (m_ok == nullptr) return;
  m_passwordLabel->SetText(UiQText(TEXT_KEY_PASSWORD));
  m_newLabel->SetText(UiQText(TEXT_NEW_KEY_PASSWORD));
  m_ok->SetText(UiQText(TEXT_KEY_OK));
  m_change->SetText(UiQText(TEXT_KEY_CHANGE));
  m_lockOn->setText(UiQText(TEXT_LOCK_ENABLE));
  m_lockOff->setText(UiQText(TEXT_LOCK_DISABLE));
}

void KeyboardPasswordGroup::ShowLock(std::int32_t value) {
  const bool on = (value & LOCK_BITS) != 0;
  m_lockOn->setChecked(on);
  m_lockOff->setChecked(!on);
}

void KeyboardPasswordGroup::Check() {
  if (!UnitConnected()) return;
  if (m_password->text().size() != KEY_DIGITS) {
    Tell(TEXT_FOUR_DIGITS);
    return;
  }
  if (static_cast<std::int32_t>(PasswordNumber(m_password->text())) != m_link.Device(param::KEYBOARD_PASSWORD).Value()) {
    Tell(TEXT_WRONG_PASSWORD);
    return;
  }
  m_proven = true;
  m_newLabel->setEnabled(true);
  m_newPassword->setEnabled(true);
  m_change->setEnabled(true);
}

void KeyboardPasswordGroup::Change() {
  if (!m_proven || !UnitConnected()) return;
  if (m_newPassword->text().size() != KEY_DIGITS) {
    Tell(NewPasswordLengthText(TEXT_FOUR_DIGITS));
    return;
  }
  SetConfirmed(m_link, param::KEYBOARD_PASSWORD, static_cast<std::int32_t>(PasswordNumber(m_newPassword->text())));
  Tell(TEXT_PASSWORD_CHANGED);
}

SystemPasswordGroup::SystemPasswordGroup(QWidget& page, UnitLink& link, const SystemDialogs& dialogs, std::function<void()> proven)
    : SystemGroup(page, link, dialogs), m_proven(std::move(proven)), m_password(MakePasswordBox(m_ok)), m_user(MakeRadio(page)), m_admin(MakeRadio(page)) {
  MakePair(m_user, m_admin);
  m_user->setChecked(true);
  m_user->setEnabled(false);
  m_admin->setEnabled(false);
  QObject::connect(m_user, &QRadioButton::clicked, [this] { SetUserLevel(USER_LEVEL); });
  QObject::connect(m_admin, &QRadioButton::clicked, [this] { SetUserLevel(ADMIN_LEVEL); });
}

// The label and box, and 45 below the two user levels and the button, 10 apart.
void SystemPasswordGroup::PlaceControls() {
  PlaceLabel(m_label, ID_SYSTEM_LABEL, {0, 0, 100, 20}, m_password);
  PlaceWidget(*m_password, {110, 0, 140, 20});
  PlaceWidget(*m_user, {0, 45, 80, 20});
  PlaceWidget(*m_admin, {90, 45, 80, 20});
  PlaceButton(m_ok, ID_SYSTEM_OK, {180, 45, 70, 20}, SKIN_BUTTON, SKIN_BUTTON_BLUE, [this] { Check(); });
}

void SystemPasswordGroup::SetTexts() {
  if (m_ok == nullptr) return;
  m_label->SetText(UiQText(TEXT_SYSTEM_PASSWORD));
  m_ok->SetText(UiQText(TEXT_SYSTEM_OK));
  m_user->setText(UiQText(TEXT_USER));
  m_admin->setText(UiQText(TEXT_ADMIN));
}

bool SystemPasswordGroup::IsAdministrator() const { return m_admin->isChecked(); }

void SystemPasswordGroup::ShowUserLevel(std::int32_t level) { (level == ADMIN_LEVEL ? m_admin : m_user)->setChecked(true); }

void SystemPasswordGroup::Check() {
  const std::uint32_t expected = SystemPassword(m_link.Device(PARAM_SYSTEM_PASSWORD_A).Value(), m_link.Device(PARAM_SYSTEM_PASSWORD_B).Value());
  if (!UnitConnected()) return;
  const QString typed = m_password->text();
  m_password->clear();
  if (typed.size() != SYSTEM_DIGITS) {
    Tell(TEXT_SIX_DIGITS);
    return;
  }
  if (PasswordNumber(typed) != expected) {
    Tell(TEXT_WRONG_PASSWORD);
    return;
  }
  m_user->setEnabled(true);
  m_admin->setEnabled(true);
  m_proven();
}

// The level is taken at once in both tables, as if the unit had confirmed it.
void SystemPasswordGroup::SetUserLevel(int level) { SetConfirmed(m_link, param::USER_LEVEL, level); }

PasswordChangeGroup::PasswordChangeGroup(QWidget& page, UnitLink& link, const SystemDialogs& dialogs)
    : SystemGroup(page, link, dialogs), m_old(MakePasswordBox(m_ok)), m_new(MakePasswordBox(m_ok)), m_confirmation(MakePasswordBox(m_ok)) {
  for (QLineEdit* box : {m_old, m_new, m_confirmation}) box->setEnabled(false);
}

// Three rows 45 apart (label 90 wide, box 160 wide, 10 apart), the two buttons under them.
void PasswordChangeGroup::PlaceControls() {
  PlaceLabel(m_oldLabel, ID_OLD_LABEL, {0, 0, 90, 20}, m_old)->setEnabled(m_enabled);
  PlaceWidget(*m_old, {100, 0, 160, 20});
  PlaceLabel(m_newLabel, ID_NEW_LABEL, {0, 45, 90, 20}, m_new)->setEnabled(m_enabled);
  PlaceWidget(*m_new, {100, 45, 160, 20});
  PlaceLabel(m_confirmationLabel, ID_CONFIRM_LABEL, {0, 90, 90, 20}, m_confirmation)->setEnabled(m_enabled);
  PlaceWidget(*m_confirmation, {100, 90, 160, 20});
  PlaceButton(m_reset, ID_CHANGE_RESET, {20, 135, 80, 20}, SKIN_BUTTON, SKIN_BUTTON_BLUE, [this] { Clear(); })->setEnabled(m_enabled);
  PlaceButton(m_ok, ID_CHANGE_OK, {160, 135, 80, 20}, SKIN_BUTTON, SKIN_BUTTON_BLUE, [this] { Change(); })->setEnabled(m_enabled);
}

void PasswordChangeGroup::SetTexts() {
  if (m_ok == nullptr) return;
  m_oldLabel->SetText(UiQText(TEXT_OLD_PASSWORD));
  m_newLabel->SetText(UiQText(TEXT_NEW_SYSTEM_PASSWORD));
  m_confirmationLabel->SetText(UiQText(TEXT_CONFIRM_PASSWORD));
  m_reset->SetText(UiQText(TEXT_PASSWORD_RESET));
  m_ok->SetText(UiQText(TEXT_PASSWORD_OK));
}

void PasswordChangeGroup::Enable() {
  m_enabled = true;
  for (QWidget* control : std::initializer_list<QWidget*>{m_old, m_new, m_confirmation, m_oldLabel, m_newLabel, m_confirmationLabel, m_reset, m_ok}) {
    if (control != nullptr) control->setEnabled(true);
  }
}

void PasswordChangeGroup::Change() {
  if (!m_enabled) return;
  const std::uint32_t expected = SystemPassword(m_link.Device(PARAM_SYSTEM_PASSWORD_A).Value(), m_link.Device(PARAM_SYSTEM_PASSWORD_B).Value());
  if (!UnitConnected()) return;
  if (m_old->text().size() != SYSTEM_DIGITS) {
    Tell(TEXT_SIX_DIGITS);
    return;
  }
  if (PasswordNumber(m_old->text()) != expected) {
    Tell(TEXT_WRONG_PASSWORD);
    return;
  }
  if (m_new->text().size() != SYSTEM_DIGITS) {
    Tell(NewPasswordLengthText(TEXT_SIX_DIGITS));
    return;
  }
  if (m_new->text() != m_confirmation->text()) {
    Tell(TEXT_PASSWORDS_DIFFER);
    return;
  }
  const std::uint32_t number = PasswordNumber(m_new->text());
  SetConfirmed(m_link, PARAM_SYSTEM_PASSWORD_B, static_cast<std::int32_t>(number & 0xFFFF));
  SetConfirmed(m_link, PARAM_SYSTEM_PASSWORD_A, static_cast<std::int32_t>(number >> 16));
  Tell(TEXT_PASSWORD_CHANGED);
}

void PasswordChangeGroup::Clear() {
  for (QLineEdit* box : {m_old, m_new, m_confirmation}) box->clear();
}
