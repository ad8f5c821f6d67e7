#pragma once
#include <functional>
#include <memory>

class CJinDuTiao;
class QWidget;
class UnitLink;
class UpdateRunner;

// The about box and the two ways it leads on: the program's online update, checked also once at
// start-up, and the unit's firmware upgrade.
class UpdateAndUpgrade {
 public:
  // What the window does to let a saved update's updater run: close without asking.
  using CloseForUpdater = std::function<void()>;

  UpdateAndUpgrade(QWidget& window, UnitLink& link, CJinDuTiao& progress, CloseForUpdater closeForUpdater);
  ~UpdateAndUpgrade();

  // The quiet check after the start-up delay.
  void CheckAtStartUp();
  // Shows the about box and runs what the user chose there.
  void ShowAbout();

 private:
  QWidget& m_window;
  UnitLink& m_link;
  std::unique_ptr<UpdateRunner> m_update;
};
