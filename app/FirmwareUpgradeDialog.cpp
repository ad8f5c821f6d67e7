/*
 * Builds one grid row per upgrade target, each with a tick box, a package path, a browse button
 * and a page size, with Upgrade and Cancel below them. start() checks every ticked row before it
 * touches the link, then gives the link each path and page size and only then queues the jobs.
 * Cancel asks first, and closing is refused while a transfer runs.
 */
#include "app/FirmwareUpgradeDialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/dialogs/MessageBox.h"
#include "controls/UiQText.h"
#include "link/FirmwareUpgrade.h"
#include "link/LinkState.h"
#include "link/UnitController.h"

namespace {

// One table row per target: the tick-box caption, the file-dialog filter and the page size first
// shown.
struct TargetRow {
  UiText caption;
  UiText filter;
  const char* defaultPageSize;
};
// By target: DSP, panel, communication.
constexpr TargetRow TARGET_ROWS[] = {
    {{"升级DSP", "升級DSP", "Upgrade DSP"}, {"文本文件(*.SP1);;所有文件 (*.*)", "文字檔案(*.SP1);;所有檔案 (*.*)", "Packages (*.SP1);;All files (*.*)"}, "4096"},
    {{"升级面板", "升級面板", "Upgrade panel"}, {"文本文件(*.SP2);;所有文件 (*.*)", "文字檔案(*.SP2);;所有檔案 (*.*)", "Packages (*.SP2);;All files (*.*)"}, "512"},
    {{"升级通信", "升級通信", "Upgrade communication"}, {"文本文件(*.SP3);;所有文件 (*.*)", "文字檔案(*.SP3);;所有檔案 (*.*)", "Packages (*.SP3);;All files (*.*)"}, "512"}};
constexpr UiText TITLE = {"升级设备", "升級設備", "UpDownDevice"};
constexpr UiText START = {"升级", "升級", "Upgrade"};
constexpr UiText CANCEL = {"取消升级", "取消升級", "Cancel upgrade"};
constexpr UiText UPGRADING = {"升级中...", "升級中...", "Upgrading..."};
constexpr UiText NO_UNIT = {"没连接设备!", "沒連接設備!", "No Device!"};
constexpr UiText ASK_CANCEL = {"是否取消升级!", "是否取消升級!", "Cancel the upgrade?"};
// Page sizes the dialog refuses before anything is queued, in the three languages.
constexpr UiText BAD_PAGE_SIZE = {"页大小须为 256 的整数倍(256 至 65536)", "頁大小須為 256 的整數倍(256 至 65536)", PAGE_SIZE_RULE};


}  // namespace

FirmwareUpgradeDialog::FirmwareUpgradeDialog(QWidget* parent, UnitController& link) : QDialog(parent), m_link(link) {
  setWindowTitle(UiQText(TITLE));
  auto* layout = new QGridLayout(this);
  // index() is target - 1 into an array of three, so targets must lie in 1..3; they fill grid rows
  // 0–2.
  for (int target = UPGRADE_DSP; target <= UPGRADE_COMM; ++target) {
    const TargetRow& spec = TARGET_ROWS[index(target)];
    Row& row = m_rows[index(target)];
    const int line = target - 1;
    row.ticked = new QCheckBox(UiQText(spec.caption), this);
    row.path = new QLineEdit(this);
    row.path->setMinimumWidth(320);
    row.browse = new QPushButton(QStringLiteral("..."), this);
    row.pageSize = new QLineEdit(QString::fromLatin1(spec.defaultPageSize), this);
    row.pageSize->setMaximumWidth(80);
    layout->addWidget(row.ticked, line, 0);
    layout->addWidget(row.path, line, 1);
    layout->addWidget(row.browse, line, 2);
    layout->addWidget(row.pageSize, line, 3);
    connect(row.browse, &QPushButton::clicked, this, [this, target] { browse(target); });
    // Ticking a row with no path opens the file dialog; if that is cancelled, the box stays ticked
    // with an empty path.
    connect(row.ticked, &QCheckBox::clicked, this, [this, target](bool ticked) {
      if (ticked && path(target).text().isEmpty()) browse(target);
    });
  }
  auto* start = new QPushButton(UiQText(START), this);
  auto* cancel = new QPushButton(UiQText(CANCEL), this);
  // Row 3 is the first row below the three targets.
  layout->addWidget(start, 3, 1);
  layout->addWidget(cancel, 3, 3);
  connect(start, &QPushButton::clicked, this, &FirmwareUpgradeDialog::start);
  connect(cancel, &QPushButton::clicked, this, &FirmwareUpgradeDialog::cancelTransfer);
}

void FirmwareUpgradeDialog::browse(int target) {
  const QString chosen = choosePackage(target);
  // A cancelled choice leaves both the path and the tick box unchanged.
  if (chosen.isEmpty()) return;
  path(target).setText(chosen);
  ticked(target).setChecked(true);
}

// The dialog opens at the path already typed in the row.
QString FirmwareUpgradeDialog::choosePackage(int target) { return QFileDialog::getOpenFileName(this, {}, path(target).text(), UiQText(TARGET_ROWS[index(target)].filter)); }

// Paths and page sizes go to the worker before the jobs are queued; nothing is queued while another
// upgrade is queued or running, or with a page size the transfer cannot use.
void FirmwareUpgradeDialog::start() {
  // A queued or running upgrade is reported before a missing unit.
  if (m_link.upgradeBusy()) {
    tell(UiQText(UPGRADING));
    return;
  }
  if (!m_link.isUp()) {
    tell(UiQText(NO_UNIT));
    return;
  }
  LinkJobs jobs;
  // The first pass checks every ticked row, and one bad page size refuses the whole start before
  // anything reaches the link; text such as "4k" fails toLongLong.
  for (const UpgradeTarget target : UPGRADE_TARGETS) {
    if (!ticked(target).isChecked()) continue;
    bool number = false;
    const qlonglong typed = pageSize(target).text().trimmed().toLongLong(&number);
    if (!number || !IsValidPageSize(typed)) {
      refuse(UiQText(BAD_PAGE_SIZE));
      return;
    }
    jobs.add(UpgradeJobOf(target));
  }
  // The second pass parses the text again, which the first pass has already accepted.
  for (const UpgradeTarget target : UPGRADE_TARGETS) {
    if (jobs.contains(UpgradeJobOf(target))) m_link.setUpgradeJob(target, path(target).text().toStdString(), static_cast<std::int32_t>(pageSize(target).text().trimmed().toLongLong()));
  }
  // With no row ticked, the empty job set is still handed on.
  m_link.queueJobs(jobs);
}

void FirmwareUpgradeDialog::cancelTransfer() {
  if (confirmCancel()) m_link.cancelUpgrade();
}

void FirmwareUpgradeDialog::reject() {
  // This covers Escape and the close button; only a transfer that is running blocks it, while one
  // that is merely queued does not.
  if (m_link.upgradeTransferring()) {
    tell(UiQText(UPGRADING));
    return;
  }
  QDialog::reject();
}

// True only when the user presses Ok.
bool FirmwareUpgradeDialog::confirmCancel() { return ShowMessageBox(UiQText(ASK_CANCEL).toStdString(), std::string(Texts().of(TEXT_WARNING)), BoxButtons::OkCancel) == QMessageBox::Ok; }

void FirmwareUpgradeDialog::tell(const QString& text) { ShowStandardMessageBox(text.toStdString()); }

void FirmwareUpgradeDialog::refuse(const QString& text) { ShowMessageBox(text.toStdString(), {}, BoxButtons::Ok); }
