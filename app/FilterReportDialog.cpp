#include "app/FilterReportDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/UiQText.h"

namespace {

constexpr UiText APPLY = {"应用", "套用", "Apply"};
constexpr UiText CANCEL = {"取消", "取消", "Cancel"};
// Room for the longest report line and every line of the report, with one to spare.
constexpr int REPORT_COLUMNS = 96;

}  // namespace

FilterReportDialog::FilterReportDialog(const QString& title, const QString& report, QWidget* parent)
    : QDialog(parent), m_report(new QPlainTextEdit(report, this)) {
  setWindowTitle(title);
  m_report->setReadOnly(true);
  m_report->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_report->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const QFontMetrics metrics(m_report->font());
  m_report->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('0')) * REPORT_COLUMNS, metrics.lineSpacing() * static_cast<int>(report.count(QLatin1Char('\n')) + 2));
  m_report->setAccessibleName(title);

  auto* buttons = new QDialogButtonBox(this);
  m_apply = buttons->addButton(UiQText(APPLY), QDialogButtonBox::AcceptRole);
  m_cancel = buttons->addButton(UiQText(CANCEL), QDialogButtonBox::RejectRole);
  m_apply->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_report);
  layout->addWidget(buttons);
}

QString FilterReportDialog::report() const { return m_report->toPlainText(); }
