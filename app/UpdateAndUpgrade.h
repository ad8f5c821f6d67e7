#pragma once
#include <functional>
#include <memory>

class ProgressDialog;
class QWidget;
class UnitController;
class UpdateRunner;

// The about box and the two ways it leads on: the program's online update, checked also once at
// start-up, and the unit's firmware upgrade.
class UpdateAndUpgrade {
 public:
  // What the window does to let a saved update's updater run: close without asking.
  using CloseForUpdater = std::function<void()>;

  UpdateAndUpgrade(QWidget& window, UnitController& link, ProgressDialog& progress, CloseForUpdater closeForUpdater);
  ~UpdateAndUpgrade();

  // The quiet check after the start-up delay.
  void checkAtStartUp();
  // Shows the about box and runs what the user chose there.
  void showAbout();

 private:
  QWidget& m_window;
  UnitController& m_link;
  std::unique_ptr<UpdateRunner> m_update;
};
