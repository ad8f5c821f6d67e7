/*
 * Links the about box to what it leads on to. One UpdateRunner, parented to the window, serves
 * both the start-up check and checks asked for in the box. A firmware upgrade opens a modal dialog
 * on the link.
 */
#include "app/UpdateAndUpgrade.h"

#include "app/AboutDialog.h"
#include "app/FirmwareUpgradeDialog.h"
#include "app/UpdateRunner.h"

UpdateAndUpgrade::UpdateAndUpgrade(QWidget& window, UnitController& link, ProgressDialog& progress, CloseForUpdater closeForUpdater)
    : m_window(window), m_link(link), m_update(std::make_unique<UpdateRunner>(&window, progress, std::move(closeForUpdater))) {}

UpdateAndUpgrade::~UpdateAndUpgrade() = default;

void UpdateAndUpgrade::checkAtStartUp() { m_update->start(true); }

void UpdateAndUpgrade::showAbout() {
  AboutDialog about(&m_window);
  switch (about.exec()) {
    case AboutDialog::UPDATE_PROGRAM:
      m_update->start(false);
      break;
    case AboutDialog::UPGRADE_UNIT: {
      FirmwareUpgradeDialog upgrade(&m_window, m_link);
      upgrade.exec();
      break;
    }
    // Any other result of the about box, such as closing it, does nothing.
    default:
      break;
  }
}
