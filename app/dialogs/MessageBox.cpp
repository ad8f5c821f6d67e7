/*
 * Builds the program's own fixed-size message box and shows it through ShowMessageBox. The answer
 * is set either by button 1's handler or by reject(), which covers button 2, Escape and closing.
 * In headless mode a box is never built: its text goes to stderr and DismissedAnswer is returned.
 * From a non-UI thread, the box runs on the application's thread while the caller blocks.
 */
#include "app/dialogs/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QThread>

#include <array>
#include <atomic>
#include <cstdio>
#include <string_view>

#include "texts/UiText.h"
#include "platform/DrawText.h"
#include "platform/Fonts.h"

namespace {
constexpr int FONT_PIXELS = 12;

// Button captions in simplified Chinese, traditional Chinese and English.
using Caption = std::array<std::string_view, LANGUAGE_COUNT>;
constexpr Caption CAPTION_OK{"确定", "確定", "OK"};
constexpr Caption CAPTION_YES{"是(Y)", "是(Y)", "YES"};
constexpr Caption CAPTION_CANCEL{"取消", "取消", "Cancel"};
constexpr Caption CAPTION_NO{"否(N)", "否(N)", "NO"};

QString CaptionIn(const Caption& caption, int language) {
  // An out-of-range language falls back to simplified Chinese; for example, 5 reads index 0.
  const std::string_view text = caption[(language >= 0 && language < LANGUAGE_COUNT) ? language : LANG_SIMPLIFIED];
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Converts edge form to QRect's origin-and-size form through EdgeRect's width() and height().
QRect ToQRect(const EdgeRect& rect) { return {rect.left, rect.top, rect.width(), rect.height()}; }
}  // namespace

// Carriage-return/line-feed pairs become single newlines so the layout's line count matches the
// lines drawn. m_buttons is declared before m_button1, so asksYesNo() reads it already set in the
// initialiser list; reordering the fields would break the captions.
MessageBox::MessageBox(const QString& text, const QString& title, BoxButtons buttons, int language, QWidget* parent)
    : QDialog(parent),
      m_text(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))),
      m_buttons(buttons),
      m_button1(new QPushButton(CaptionIn(asksYesNo() ? CAPTION_YES : CAPTION_OK, language), this)),
      m_button2(new QPushButton(CaptionIn(m_buttons == BoxButtons::OkCancel ? CAPTION_CANCEL : CAPTION_NO, language), this)) {
  setFont(MakeFont(FONT_PIXELS));
  setWindowTitle(title.isEmpty() ? QStringLiteral("RM3") : title);

  // Needs the font set first, because the line height comes from fontMetrics().
  m_layout = LayOutMessageBox(m_text, fontMetrics().height(), hasTwoButtons());
  setFixedSize(m_layout.window);
  m_button1->setGeometry(ToQRect(m_layout.button1));
  m_button1->setDefault(true);
  m_button2->setGeometry(ToQRect(m_layout.button2));
  // Button 2 always exists but is hidden for one-button boxes, whose layout leaves button2 empty.
  m_button2->setVisible(hasTwoButtons());

  // Only button 1 records its answer here; button 2 goes through reject().
  connect(m_button1, &QPushButton::clicked, this, [this] {
    m_answer = buttonAnswer(true);
    accept();
  });
  connect(m_button2, &QPushButton::clicked, this, &MessageBox::reject);
}

bool MessageBox::hasTwoButtons() const { return m_buttons == BoxButtons::OkCancel || m_buttons == BoxButtons::YesNo; }

bool MessageBox::asksYesNo() const { return m_buttons == BoxButtons::Yes || m_buttons == BoxButtons::YesNo; }

BoxAnswer MessageBox::buttonAnswer(bool first) const {
  if (asksYesNo()) return first ? QMessageBox::Yes : QMessageBox::No;
  return first ? QMessageBox::Ok : QMessageBox::Cancel;
}

// Button 2, Escape and the window's close button.
void MessageBox::reject() {
  // A two-button box answers Cancel or No; a one-button box answers Ok or Yes. This matches
  // DismissedAnswer.
  m_answer = buttonAnswer(!hasTwoButtons());
  QDialog::reject();
}

void MessageBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // White runs only down to the text rectangle's bottom edge; the button strip keeps the dialog's
  // own background.
  painter.fillRect(0, 0, width(), m_layout.textRect.bottom, Qt::white);
  painter.setPen(Qt::black);
  painter.drawText(ToQRect(m_layout.textRect), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_text);
}

namespace {
// Atomic because ShowMessageBox may run on any thread.
std::atomic<bool> g_headless{false};

void WriteToStderr(const std::string& title, const std::string& text) {
  std::fprintf(stderr, "%s%s%s\n", title.c_str(), title.empty() ? "" : ": ", text.c_str());
}
}  // namespace

void SetMessageBoxesHeadless(bool headless) { g_headless = headless; }
bool MessageBoxesHeadless() { return g_headless; }

BoxAnswer ShowMessageBox(const std::string& text, const std::string& title, BoxButtons buttons) {
  if (g_headless) {
    WriteToStderr(title, text);
    return DismissedAnswer(buttons);
  }
  const auto run = [&] {
    MessageBox box(QString::fromStdString(text), QString::fromStdString(title), buttons, Texts().language(), QApplication::activeWindow());
    box.exec();
    return box.answer();
  };
  // On the UI thread the box runs directly, since a blocking queued call to the same thread would
  // deadlock.
  if (QThread::currentThread() == QCoreApplication::instance()->thread()) return run();
  BoxAnswer result = QMessageBox::Ok;
  // The caller blocks until the lambda has run, so capturing result and run by reference stays
  // valid.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { result = run(); }, Qt::BlockingQueuedConnection);
  return result;
}

void ShowStandardMessageBox(const std::string& text) {
  if (g_headless) {
    WriteToStderr({}, text);
    return;
  }
  // Not routed to the UI thread, unlike ShowMessageBox.
  QMessageBox::warning(nullptr, QStringLiteral("Zeltra"), QString::fromStdString(text));
}
