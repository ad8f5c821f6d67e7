#pragma once
#include <QDialog>

// The about box: the program's name and version; the way to the update functions.
class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent);
};
