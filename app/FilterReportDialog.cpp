/*
 * Shows an import report in a read-only, unwrapped, fixed-pitch view sized to the report, with
 * Apply and Cancel buttons from MakeApplyButtons below it.
 */
#include "app/FilterReportDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ApplyButtons.h"

namespace {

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
  // The width is 96 widths of '0'; the height is the newline count plus 2 line spacings, so a
  // report with 3 newlines gets 5.
  m_report->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('0')) * REPORT_COLUMNS, metrics.lineSpacing() * static_cast<int>(report.count(QLatin1Char('\n')) + 2));
  m_report->setAccessibleName(title);

  const ApplyButtons buttons = MakeApplyButtons(*this);
  m_apply = buttons.apply;
  m_cancel = buttons.cancel;

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_report);
  layout->addWidget(buttons.box);
}

QString FilterReportDialog::report() const { return m_report->toPlainText(); }
