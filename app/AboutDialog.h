#pragma once
#include <QDialog>

#include "texts/UiText.h"

// The about box's name, for its title and for the controls that open it.
inline constexpr UiText ABOUT_TITLE = {"关于 Zeltra", "關於 Zeltra", "About Zeltra"};
// The window menu's item that opens it.
inline constexpr UiText ABOUT_MENU_ITEM = {"关于 Zeltra(&A)...", "關於 Zeltra(&A)...", "&About Zeltra..."};

// The about box: the program's name and version; the way to the update functions. It closes with
// the function chosen as its result.
class AboutDialog : public QDialog {
 public:
  enum Choice { CLOSED = QDialog::Accepted, UPDATE_PROGRAM = 2, UPGRADE_UNIT = 3 };

  explicit AboutDialog(QWidget* parent);
};
