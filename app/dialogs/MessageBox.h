#pragma once
#include <QDialog>
#include <QString>

#include <string>

#include "app/dialogs/MessageBoxLayout.h"

// Message box kinds and results.
inline constexpr int MB_KIND_OK = 0;
inline constexpr int MB_KIND_OK_CANCEL = 1;
inline constexpr int MB_KIND_YES = 3;
inline constexpr int MB_KIND_YES_NO = 4;
inline constexpr int MB_RESULT_OK = 1;
inline constexpr int MB_RESULT_CANCEL = 2;
inline constexpr int MB_RESULT_YES = 6;
inline constexpr int MB_RESULT_NO = 7;
// The result of a box closed without a button, or never shown: the second button of a two-button box.
constexpr int DismissedResult(int kind) {
  return kind == MB_KIND_OK_CANCEL ? MB_RESULT_CANCEL : kind == MB_KIND_YES_NO ? MB_RESULT_NO : kind == MB_KIND_YES ? MB_RESULT_YES : MB_RESULT_OK;
}

class QPushButton;

// The program's own message box: sized to its text, with OK, OK/Cancel, Yes or Yes/No buttons in
// the box's language. Kinds and results are the MB_KIND_ and MB_RESULT_ values below;
// a kind other than OK/Cancel, Yes and Yes/No shows OK.
class MessageBox : public QDialog {
 public:
  // An empty title keeps the title "RM3". language: 0 simplified, 1 traditional Chinese, 2 English.
  MessageBox(const QString& text, const QString& title, int kind, int language, QWidget* parent = nullptr);

  // The button pressed; closing the box otherwise counts as button 2 when it has two, else button 1.
  int answer() const { return m_result; }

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
  int buttonResult(bool first) const;

  QString m_text;
  int m_kind;
  MessageBoxLayout m_layout;
  QPushButton* m_button1;
  QPushButton* m_button2;
  int m_result = 0;
};

// Shows a box over the active window and returns the result. From a thread other than the UI
// thread, the UI thread shows it while the calling thread waits. Texts are UTF-8.
int ShowMessageBox(const std::string& text, const std::string& title, int kind);
// The platform's standard message box with an OK button; on the UI thread only.
void ShowStandardMessageBox(const std::string& text);

// A headless run (a screenshot) has nobody to answer a box: from then on a box writes its text to
// stderr and counts as dismissed at once.
void SetMessageBoxesHeadless(bool headless);
bool MessageBoxesHeadless();
