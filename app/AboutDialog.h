#pragma once
#include <QDialog>

// The about box: the program's name and version; the way to the update functions. It closes with
// the function chosen as its result.
class AboutDialog : public QDialog {
 public:
  enum Choice { CLOSED = QDialog::Accepted, UPDATE_PROGRAM = 2, UPGRADE_UNIT = 3 };
  explicit AboutDialog(QWidget* parent);
};
