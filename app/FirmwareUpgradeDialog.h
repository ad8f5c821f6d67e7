#pragma once
#include <QDialog>
#include <QString>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class UnitController;

// The firmware upgrade dialog: a package and a page size per target (DSP, panel, communication),
// ticked targets queued as the link's upgrade jobs, which run one after the other on the worker.
// It can cancel the running transfer and cannot be closed while one runs.
class FirmwareUpgradeDialog : public QDialog {
 public:
  FirmwareUpgradeDialog(QWidget* parent, UnitController& link);

  QCheckBox& ticked(int target) { return *m_rows[index(target)].ticked; }
  QLineEdit& path(int target) { return *m_rows[index(target)].path; }
  QLineEdit& pageSize(int target) { return *m_rows[index(target)].pageSize; }
  void start();
  void cancelTransfer();
  void reject() override;

 protected:
  // The user's answers and the messages; the program's boxes unless a test says otherwise. What
  // the dialog is doing ("upgrading", no unit) comes in the standard box, an entry it refuses in
  // the program's skinned one.
  virtual bool confirmCancel();
  virtual void tell(const QString& text);
  virtual void refuse(const QString& text);
  virtual QString choosePackage(int target);

 private:
  struct Row {
    QCheckBox* ticked;
    QLineEdit* path;
    QLineEdit* pageSize;
    QPushButton* browse;
  };
  UnitController& m_link;
  static std::size_t index(int target) { return static_cast<std::size_t>(target - 1); }
  void browse(int target);

  std::array<Row, 3> m_rows{};
};
