#pragma once
#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

// What a filter import will do, one line per band as the command-line tool prints it, in a
// fixed-pitch font: "Apply" accepts the dialog, "Cancel" or closing it rejects it.
class FilterReportDialog : public QDialog {
 public:
  FilterReportDialog(const QString& title, const QString& report, QWidget* parent);

  QString report() const;
  QPushButton* applyButton() const { return m_apply; }
  QPushButton* cancelButton() const { return m_cancel; }

 private:
  QPlainTextEdit* m_report;
  QPushButton* m_apply;
  QPushButton* m_cancel;
};
