#pragma once
#include <cstdint>
#include <functional>

#include "pages/system/SystemGroup.h"

class QRadioButton;

// The keyboard password (four digits, parameter 1308) and the automatic keyboard lock (1309).
// Proving the password unlocks its change. The lock is a setting the page writes as it writes its
// other controls.
class KeyboardPasswordGroup : public SystemGroup {
 public:
  using WriteSetting = std::function<void(int id, std::int32_t value)>;
  KeyboardPasswordGroup(QWidget& page, UnitController& link, const SystemDialogs& dialogs, WriteSetting writeSetting);

  // The unit reported its keyboard lock.
  void showLock(std::int32_t value);

  QLineEdit& password() { return *m_password; }
  QLineEdit& newPassword() { return *m_newPassword; }
  QRadioButton& lockOn() { return *m_lockOn; }
  QRadioButton& lockOff() { return *m_lockOff; }

 protected:
  std::vector<Placement> placements() override;

 private:
  void check();
  void change();

  ImageButton* m_ok = nullptr;
  ImageButton* m_change = nullptr;
  QLineEdit* m_password;
  QLineEdit* m_newPassword;
  QRadioButton* m_lockOn;
  QRadioButton* m_lockOff;
  SkinLabel* m_passwordLabel = nullptr;
  SkinLabel* m_newLabel = nullptr;
  bool m_proven = false;
};

// The system password (six digits, parameters 1310 and 1311) and the user level (1312). Proving
// the password unlocks the user level and the change of the password; nothing locks them again.
class SystemPasswordGroup : public SystemGroup {
 public:
  SystemPasswordGroup(QWidget& page, UnitController& link, const SystemDialogs& dialogs, std::function<void()> proven);

  bool isAdministrator() const;
  // The unit reported its user level: the choice follows it, whoever changed it.
  void showUserLevel(std::int32_t level);

  QLineEdit& password() { return *m_password; }
  QRadioButton& user() { return *m_user; }
  QRadioButton& admin() { return *m_admin; }

 protected:
  std::vector<Placement> placements() override;

 private:
  void check();
  void setUserLevel(int level);

  std::function<void()> m_proven;
  ImageButton* m_ok = nullptr;
  QLineEdit* m_password;
  QRadioButton* m_user;
  QRadioButton* m_admin;
  SkinLabel* m_label = nullptr;
};

// The change of the system password: the old one, the new one twice.
class PasswordChangeGroup : public SystemGroup {
 public:
  PasswordChangeGroup(QWidget& page, UnitController& link, const SystemDialogs& dialogs);

  void enable();

  QLineEdit& oldPassword() { return *m_old; }
  QLineEdit& newPassword() { return *m_new; }
  QLineEdit& confirmation() { return *m_confirmation; }

 protected:
  std::vector<Placement> placements() override;

 private:
  void change();
  void clear();

  ImageButton* m_reset = nullptr;
  ImageButton* m_ok = nullptr;
  QLineEdit* m_old;
  QLineEdit* m_new;
  QLineEdit* m_confirmation;
  SkinLabel* m_oldLabel = nullptr;
  SkinLabel* m_newLabel = nullptr;
  SkinLabel* m_confirmationLabel = nullptr;
  bool m_enabled = false;
};
