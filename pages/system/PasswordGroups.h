#pragma once
#include <cstdint>
#include <functional>

#include "pages/system/SystemGroup.h"

class QRadioButton;

// The keyboard password (four digits, parameter 1308) and the automatic keyboard lock (1309).
// Proving the password unlocks its change.
class KeyboardPasswordGroup : public SystemGroup {
 public:
  KeyboardPasswordGroup(QWidget& page, UnitLink& link, const SystemDialogs& dialogs);

  // The unit reported its keyboard lock.
  void ShowLock(std::int32_t value);

  QLineEdit& Password() { return *m_password; }
  QLineEdit& NewPassword() { return *m_newPassword; }
  QRadioButton& LockOn() { return *m_lockOn; }
  QRadioButton& LockOff() { return *m_lockOff; }

 protected:
  std::vector<Placement> Placements() override;

 private:
  void Check();
  void Change();

  CPNG_Button* m_ok = nullptr;
  CPNG_Button* m_change = nullptr;
  QLineEdit* m_password;
  QLineEdit* m_newPassword;
  QRadioButton* m_lockOn;
  QRadioButton* m_lockOff;
  Cvor_CStatic* m_passwordLabel = nullptr;
  Cvor_CStatic* m_newLabel = nullptr;
  bool m_proven = false;
};

// The system password (six digits, parameters 1310 and 1311) and the user level (1312). Proving
// the password unlocks the user level and the change of the password; nothing locks them again.
class SystemPasswordGroup : public SystemGroup {
 public:
  SystemPasswordGroup(QWidget& page, UnitLink& link, const SystemDialogs& dialogs, std::function<void()> proven);

  bool IsAdministrator() const;
  // The unit reported its user level: the choice follows it, whoever changed it.
  void ShowUserLevel(std::int32_t level);

  QLineEdit& Password() { return *m_password; }
  QRadioButton& User() { return *m_user; }
  QRadioButton& Admin() { return *m_admin; }

 protected:
  std::vector<Placement> Placements() override;

 private:
  void Check();
  void SetUserLevel(int level);

  std::function<void()> m_proven;
  CPNG_Button* m_ok = nullptr;
  QLineEdit* m_password;
  QRadioButton* m_user;
  QRadioButton* m_admin;
  Cvor_CStatic* m_label = nullptr;
};

// The change of the system password: the old one, the new one twice.
class PasswordChangeGroup : public SystemGroup {
 public:
  PasswordChangeGroup(QWidget& page, UnitLink& link, const SystemDialogs& dialogs);

  void Enable();

  QLineEdit& OldPassword() { return *m_old; }
  QLineEdit& NewPassword() { return *m_new; }
  QLineEdit& Confirmation() { return *m_confirmation; }

 protected:
  std::vector<Placement> Placements() override;

 private:
  void Change();
  void Clear();

  CPNG_Button* m_reset = nullptr;
  CPNG_Button* m_ok = nullptr;
  QLineEdit* m_old;
  QLineEdit* m_new;
  QLineEdit* m_confirmation;
  Cvor_CStatic* m_oldLabel = nullptr;
  Cvor_CStatic* m_newLabel = nullptr;
  Cvor_CStatic* m_confirmationLabel = nullptr;
  bool m_enabled = false;
};
