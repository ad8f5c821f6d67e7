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
  ModeGroup(QWidget& page, UnitLink& link, const SystemDialogs& dialogs, std::function<bool()> isAdministrator);


  // The chosen mode number, 0 when none is chosen.
  int ChosenMode() const;
  // The unit reported its current mode: choose it and ask for its name.
  void ShowCurrentMode(std::int32_t mode);
  // A mode name arrived: show it without its trailing blanks.
  void ShowName();

  QComboBox& Modes() { return *m_modes; }
  QLineEdit& Name() { return *m_name; }

 protected:
  std::vector<Placement> Placements() override;

 private:
  void RequestName();
  void Recall();
  void Store();

  std::function<bool()> m_isAdministrator;
  QComboBox* m_modes;
  QLineEdit* m_name;
  Cvor_CStatic* m_modeLabel = nullptr;
  Cvor_CStatic* m_nameLabel = nullptr;
  CPNG_Button* m_recall = nullptr;
  CPNG_Button* m_store = nullptr;
};
