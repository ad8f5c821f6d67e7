#pragma once

class QDialog;
class QDialogButtonBox;
class QPushButton;

// A dialog's "Apply" (the default button, accepting it) and "Cancel" (rejecting it), in the current
// language.
struct ApplyButtons {
  QDialogButtonBox* box;
  QPushButton* apply;
  QPushButton* cancel;
};
ApplyButtons MakeApplyButtons(QDialog& dialog);
