#pragma once
#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <string>

#include "app/dialogs/MessageBoxLayout.h"

// The buttons a message box offers; its answer is the button pressed (Ok, Cancel, Yes or No).
enum class BoxButtons { Ok, OkCancel, Yes, YesNo };
using BoxAnswer = QMessageBox::StandardButton;
// The answer of a box closed without a button, or never shown: the second button of a two-button box.
constexpr BoxAnswer DismissedAnswer(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::OkCancel: return QMessageBox::Cancel;
    case BoxButtons::YesNo: return QMessageBox::No;
    case BoxButtons::Yes: return QMessageBox::Yes;
    case BoxButtons::Ok: break;
  }
  return QMessageBox::Ok;
}

class QPushButton;

// The program's own message box: sized to its text, with OK, OK/Cancel, Yes or Yes/No buttons in
// the box's language.
class MessageBox : public QDialog {
 public:
  // An empty title keeps the title "RM3". language: 0 simplified, 1 traditional Chinese, 2 English.
  MessageBox(const QString& text, const QString& title, BoxButtons buttons, int language, QWidget* parent = nullptr);

  // The button pressed; closing the box otherwise counts as button 2 when it has two, else button 1.
  BoxAnswer answer() const { return m_answer; }

  const QString& text() const { return m_text; }
  QPushButton* button1() const { return m_button1; }
  QPushButton* button2() const { return m_button2; }
  const EdgeRect& textRect() const { return m_layout.textRect; }

  void reject() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool hasTwoButtons() const;
  bool asksYesNo() const;
  BoxAnswer buttonAnswer(bool first) const;

  QString m_text;
  BoxButtons m_buttons;
  MessageBoxLayout m_layout;
  QPushButton* m_button1;
  QPushButton* m_button2;
  BoxAnswer m_answer = QMessageBox::NoButton;
};

// Shows a box over the active window and returns the result. From a thread other than the UI
// thread, the UI thread shows it while the calling thread waits. Texts are UTF-8.
BoxAnswer ShowMessageBox(const std::string& text, const std::string& title, BoxButtons buttons);
// The platform's standard message box with an OK button; on the UI thread only.
void ShowStandardMessageBox(const std::string& text);

// A headless run (a screenshot) has nobody to answer a box: from then on a box writes its text to
// stderr and counts as dismissed at once.
void SetMessageBoxesHeadless(bool headless);
bool MessageBoxesHeadless();
