/*
 * Drives the mode frame: a list of the modes, with the first LAST_USER_MODE labelled user and the
 * rest system, a name box, and recall and store buttons. Choosing a mode in the list, or the unit
 * reporting its current mode through showCurrentMode, writes a name request to the mode register.
 * The answer is shown later through showName, which reads the link's trimmed mode name. Recall and
 * store only queue link jobs. Store first checks rights, a non-blank name and the link's name
 * check, and tells the user which test failed.
 */
#include "pages/system/ModeGroup.h"

#include <QComboBox>
#include <QLineEdit>

#include "controls/ImageButton.h"
#include "controls/SkinLabel.h"
#include "controls/UiQText.h"
#include "link/LinkState.h"
#include "link/ModeName.h"
#include "link/UnitController.h"
#include "link/protocol/DspCodes.h"
#include "pages/system/Passwords.h"
#include "platform/Skin.h"
#include "texts/UiText.h"

namespace {
constexpr int LAST_USER_MODE = 8;

constexpr UiText ENTER_MODE_NAME = {"请输入模式名称!", "請輸入模式名稱!", "Please enter the mode name!"};

}  // namespace

ModeGroup::ModeGroup(QWidget& page, UnitController& link, const SystemDialogs& dialogs, std::function<bool()> isAdministrator)
    : SystemGroup(page, link, dialogs), m_isAdministrator(std::move(isAdministrator)), m_modes(new QComboBox(&page)), m_name(new QLineEdit(&page)) {
  // List index i holds mode i + 1, which chosenMode relies on; with LAST_USER_MODE at 8, the ninth
  // entry reads "9-SYSTEM".
  for (int mode = 1; mode <= MODE_COUNT; ++mode) m_modes->addItem(QString::asprintf(mode <= LAST_USER_MODE ? "%d-USER" : "%d-SYSTEM", mode));
  m_modes->setCurrentIndex(0);
  // The unit keeps 20 characters of a name: the box takes no more.
  m_name->setMaxLength(static_cast<int>(STORED_NAME_BYTES));
  // activated is emitted only on a user's choice, not on setCurrentIndex, so showCurrentMode has
  // to request the name itself.
  QObject::connect(m_modes, &QComboBox::activated, [this] { requestName(); });
}

// The list and the name 45 apart, each after its label, the two buttons under them.
std::vector<SystemGroup::Placement> ModeGroup::placements() {
  return {{.rect = {0, 0, 70, 20}, .text = TEXT_MODE_NUMBER, .name = QStringLiteral("modeLabel"), .label = &m_modeLabel, .named = m_modes},
          {.rect = {80, 0, 160, 20}, .widget = m_modes},
          {.rect = {0, 45, 70, 20}, .text = TEXT_MODE_NAME, .name = QStringLiteral("nameLabel"), .label = &m_nameLabel, .named = m_name},
          {.rect = {80, 45, 160, 20}, .widget = m_name},
          {.rect = {15, 90, 80, 20}, .text = TEXT_RECALL, .name = QStringLiteral("recall"), .button = &m_recall, .clicked = [this] { recall(); }},
          {.rect = {150, 90, 80, 20}, .text = TEXT_STORE, .name = QStringLiteral("store"), .button = &m_store, .clicked = [this] { store(); }}};
}

// currentIndex is -1 when nothing is chosen, which gives 0 here, the value every action below
// treats as no mode.
int ModeGroup::chosenMode() const { return m_modes->currentIndex() + 1; }

void ModeGroup::showCurrentMode(std::int32_t mode) {
  // Mode 0 (or anything off the list) chooses nothing and asks for no name.
  m_modes->setCurrentIndex(mode >= 1 && mode <= MODE_COUNT ? mode - 1 : -1);
  // requestName sends nothing when no mode is chosen; showName still shows whatever name the link
  // holds.
  requestName();
  showName();
}

void ModeGroup::showName() { m_name->setText(QString::fromStdString(m_link.trimModeName())); }

// The unit answers a name request written to the mode register with the mode's name.
void ModeGroup::requestName() {
  // The command is the name base plus the mode number; mode 3, for example, writes MODE_CMD_NAME +
  // 3.
  if (chosenMode() >= 1) m_link.setParam(PARAM_MODE_COMMAND, MODE_CMD_NAME + chosenMode());
}

void ModeGroup::recall() {
  if (chosenMode() >= 1) m_link.queueModeRecall(chosenMode());
}

void ModeGroup::store() {
  const int mode = chosenMode();
  if (mode < 1) return;
  // The rights depend on both the target mode and the unit's reported current mode. A user without
  // administrator rights may store only into modes 1..8, and only while a mode in 1..8 is current.
  if (!MayStoreMode(m_isAdministrator(), mode, m_link.reportedCode(PARAM_CURRENT_MODE))) {
    tell(TEXT_NO_RIGHTS);
    return;
  }
  if (m_name->text().trimmed().isEmpty()) {
    tell(UiQText(ENTER_MODE_NAME));
    return;
  }
  // Only a name the link reports as Accepted goes on to queue the store job; anything else is told
  // as unsupported.
  if (m_link.prepareModeStore(mode, m_name->text().toStdString()) != ModeNameCheck::Accepted) {
    tell(TEXT_NAME_NOT_SUPPORTED);
    return;
  }
  // The transfer happens later in the queued job; nothing here waits for it.
  m_link.queueJobs({LinkJob::StoreMode});
}
