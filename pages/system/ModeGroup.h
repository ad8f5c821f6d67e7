#pragma once
#include <cstdint>
#include <functional>

#include "pages/system/SystemGroup.h"

class QComboBox;

// The unit's sixteen modes: the list ("%d-USER" for 1..8, "%d-SYSTEM" for 9..16) with the chosen
// mode's name, recall ("Use") and store ("Save", with the user's rights and the name rules). The
// transfers are the link's jobs.
class ModeGroup : public SystemGroup {
 public:
  ModeGroup(QWidget& page, UnitController& link, const SystemDialogs& dialogs, std::function<bool()> isAdministrator);


  // The chosen mode number, 0 when none is chosen.
  int chosenMode() const;
  // The unit reported its current mode: choose it and ask for its name.
  void showCurrentMode(std::int32_t mode);
  // A mode name arrived: show it without its trailing blanks.
  void showName();

  QComboBox& modes() { return *m_modes; }
  QLineEdit& name() { return *m_name; }

 protected:
  std::vector<Placement> placements() override;

 private:
  void requestName();
  void recall();
  void store();

  std::function<bool()> m_isAdministrator;
  QComboBox* m_modes;
  QLineEdit* m_name;
  SkinLabel* m_modeLabel = nullptr;
  SkinLabel* m_nameLabel = nullptr;
  ImageButton* m_recall = nullptr;
  ImageButton* m_store = nullptr;
};
