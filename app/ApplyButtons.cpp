/*
 * Adds a button box to the dialog with Apply and Cancel wired to accept and reject, and returns
 * the box and both buttons.
 */
#include "app/ApplyButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "controls/UiQText.h"

namespace {

constexpr UiText APPLY = {"应用", "套用", "Apply"};
constexpr UiText CANCEL = {"取消", "取消", "Cancel"};

}  // namespace

ApplyButtons MakeApplyButtons(QDialog& dialog) {
  auto* box = new QDialogButtonBox(&dialog);
  // The roles make the box emit accepted or rejected, which the connections below pass on to the
  // dialog.
  QPushButton* apply = box->addButton(UiQText(APPLY), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = box->addButton(UiQText(CANCEL), QDialogButtonBox::RejectRole);
  apply->setDefault(true);
  QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return {box, apply, cancel};
}
