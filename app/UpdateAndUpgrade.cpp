#include "app/UpdateAndUpgrade.h"

#include "app/CAboutDlg.h"
#include "app/CUpDown.h"
#include "app/UpdateRunner.h"

UpdateAndUpgrade::UpdateAndUpgrade(QWidget& window, UnitLink& link, CJinDuTiao& progress, CloseForUpdater closeForUpdater)
    : m_window(window), m_link(link), m_update(std::make_unique<UpdateRunner>(&window, progress, std::move(closeForUpdater))) {}

UpdateAndUpgrade::~UpdateAndUpgrade() = default;

void UpdateAndUpgrade::CheckAtStartUp() { m_update->Start(true); }

void UpdateAndUpgrade::ShowAbout() {
  CAboutDlg about(&m_window);
  switch (about.exec()) {
    case CAboutDlg::UPDATE_PROGRAM:
      m_update->Start(false);
      break;
    case CAboutDlg::UPGRADE_UNIT: {
      CUpDown upgrade(&m_window, m_link);
      upgrade.exec();
      break;
    }
    default:
      break;
  }
}
