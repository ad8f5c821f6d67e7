/*
 * Shows real MessageBox windows under a running Qt application and checks them: button captions
 * per language, the answer given by a click, Escape or close, geometry from the font's line
 * height, font, title, painting, placement over the active window and use from another thread.
 * ShowMessageBox blocks in a modal loop. So each test first queues a callback through WhenBoxIsUp,
 * which finds the box once it is the active modal widget and acts on it to end that loop.
 * InLanguage swaps the shared interface language for one test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "app/dialogs/MessageBox.h"
#include "platform/Fonts.h"
#include "texts/UiText.h"

namespace {

// Runs act on the message box once it is up as the modal window, on the UI thread.
void WhenBoxIsUp(std::function<void(MessageBox&)> act) {
  // Each callback runs on the event loop, inside the box's modal loop once the box is up. Until a
  // visible MessageBox is the active modal widget, it schedules itself again 1 ms later. act is
  // captured by value, so every rescheduled callback holds its own copy.
  QTimer::singleShot(1, [act] {
    if (auto* box = dynamic_cast<MessageBox*>(QApplication::activeModalWidget()); box != nullptr && box->isVisible()) {
      act(*box);
    } else {
      WhenBoxIsUp(act);
    }
  });
}

// Sets the interface language for one test.
class InLanguage {
 public:
  // Saves the current language before switching, so the destructor restores it even when an
  // assertion leaves the test early.
  explicit InLanguage(Language language) : m_saved(Texts().language()) { Texts().setLanguage(language); }
  ~InLanguage() { Texts().setLanguage(m_saved); }

 private:
  Language m_saved;
};

// Filled in while the box is up and checked after ShowMessageBox has returned.
struct Seen {
  QString caption1;
  QString caption2;
  bool button2Shown = false;
  QString title;
};

struct ButtonCase {
  BoxButtons buttons;
  Language language;
  const char* caption1;
  const char* caption2;  // nullptr: button 2 hidden
  bool pressFirst;
  BoxAnswer answer;
};

class ButtonPress : public testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonPress, ShowsCaptionsInTheLanguageAndReturnsTheButtonPressed) {
  const ButtonCase& c = GetParam();
  InLanguage language(c.language);
  Seen seen;
  WhenBoxIsUp([&](MessageBox& box) {
    // Button 2 is read even when hidden. Its visibility is recorded to check that single-button
    // kinds hide it.
    seen = {box.button1()->text(), box.button2()->text(), box.button2()->isVisible(), box.windowTitle()};
    QTest::mouseClick(c.pressFirst ? box.button1() : box.button2(), Qt::LeftButton);
  });
  // Blocks until the queued click ends the box. The empty title argument leaves the default title.
  EXPECT_EQ(ShowMessageBox("Whether delete files!", "", c.buttons), c.answer);
  EXPECT_EQ(seen.caption1, QString::fromUtf8(c.caption1));
  EXPECT_EQ(seen.button2Shown, c.caption2 != nullptr);
  if (c.caption2 != nullptr) {
    EXPECT_EQ(seen.caption2, QString::fromUtf8(c.caption2));
  }
  EXPECT_EQ(seen.title, "RM3");
}

// Answers are QMessageBox standard buttons. The second button answers Cancel or No.
INSTANTIATE_TEST_SUITE_P(Kinds, ButtonPress,
                         testing::Values(ButtonCase{BoxButtons::Ok, LANG_ENGLISH, "OK", nullptr, true, QMessageBox::Ok},
                                         ButtonCase{BoxButtons::Ok, LANG_SIMPLIFIED, "确定", nullptr, true, QMessageBox::Ok},
                                         ButtonCase{BoxButtons::OkCancel, LANG_SIMPLIFIED, "确定", "取消", false, QMessageBox::Cancel},
                                         ButtonCase{BoxButtons::OkCancel, LANG_TRADITIONAL, "確定", "取消", true, QMessageBox::Ok},
                                         ButtonCase{BoxButtons::OkCancel, LANG_ENGLISH, "OK", "Cancel", false, QMessageBox::Cancel},
                                         ButtonCase{BoxButtons::Yes, LANG_ENGLISH, "YES", nullptr, true, QMessageBox::Yes},
                                         ButtonCase{BoxButtons::YesNo, LANG_ENGLISH, "YES", "NO", false, QMessageBox::No},
                                         ButtonCase{BoxButtons::YesNo, LANG_TRADITIONAL, "是(Y)", "否(N)", true, QMessageBox::Yes},
                                         ButtonCase{BoxButtons::YesNo, LANG_SIMPLIFIED, "是(Y)", "否(N)", false, QMessageBox::No}));

enum class Dismissal { Escape, CloseButton };

struct DismissCase {
  BoxButtons buttons;
  Dismissal how;
  BoxAnswer answer;
};

class Dismiss : public testing::TestWithParam<DismissCase> {};

TEST_P(Dismiss, CountsAsButtonTwoWhenThereAreTwoElseAsButtonOne) {
  const DismissCase& c = GetParam();
  WhenBoxIsUp([&](MessageBox& box) {
    if (c.how == Dismissal::Escape) {
      QTest::keyClick(&box, Qt::Key_Escape);
    } else {
      box.close();
    }
  });
  EXPECT_EQ(ShowMessageBox("Tip!", "", c.buttons), c.answer);
}

// With one button, Escape and closing both give that button's answer, Ok or Yes.
INSTANTIATE_TEST_SUITE_P(Kinds, Dismiss,
                         testing::Values(DismissCase{BoxButtons::Ok, Dismissal::Escape, QMessageBox::Ok},
                                         DismissCase{BoxButtons::OkCancel, Dismissal::Escape, QMessageBox::Cancel},
                                         DismissCase{BoxButtons::Yes, Dismissal::CloseButton, QMessageBox::Yes},
                                         DismissCase{BoxButtons::YesNo, Dismissal::CloseButton, QMessageBox::No},
                                         DismissCase{BoxButtons::OkCancel, Dismissal::CloseButton, QMessageBox::Cancel}));

// "Tip text!!" is 10 cells of h/2 pixels, narrower than the 170 minimum for one button, so right =
// 10 + h + 170. Button 1 ends 5 px inside right, h + 75 down.
TEST(MessageBox, TenEnglishCharactersWidenToTheOneButtonMinimum) {
  MessageBox box("Tip text!!", "", BoxButtons::Ok, LANG_ENGLISH);
  const int h = box.fontMetrics().height();
  const int right = 10 + h + 170;
  EXPECT_EQ(box.textRect(), (EdgeRect{10, 30, right, h + 60}));
  EXPECT_EQ(box.size(), QSize(205, h + 150));
  EXPECT_EQ(box.button1()->geometry(), QRect(right - 90, h + 75, 85, 30));
  EXPECT_EQ(box.button1()->text(), "OK");
  EXPECT_TRUE(box.button2()->isHidden());
}

// The geometry checks above are taken with this 12 px font on both the box and its button.
TEST(MessageBox, MeasuresWithTheTwelvePixelSongTiFont) {
  MessageBox box("Tip!", "", BoxButtons::Ok, LANG_ENGLISH);
  EXPECT_EQ(box.font().family(), INTERFACE_FAMILY);
  EXPECT_EQ(box.font().pixelSize(), 12);
  EXPECT_EQ(box.button1()->font().pixelSize(), 12);
}

// Three lines put the text bottom at 3h + 60. Two buttons place button 1 95 px left of button 2.
TEST(MessageBox, TwoLineFeedsMeasureAsThreeLines) {
  MessageBox box("File already exists!\n Whether or not covered!\nLast", "", BoxButtons::YesNo, LANG_ENGLISH);
  const int h = box.fontMetrics().height();
  const int right = 10 + h + 200;
  EXPECT_EQ(box.textRect(), (EdgeRect{10, 30, right, 3 * h + 60}));
  EXPECT_EQ(box.size(), QSize(235, 3 * h + 150));
  EXPECT_EQ(box.button1()->geometry(), QRect(right - 185, 3 * h + 75, 85, 30));
  EXPECT_EQ(box.button2()->geometry(), QRect(right - 90, 3 * h + 75, 85, 30));
}

// "\r\n" counts as one break, so there are two lines. The longer, 44 characters, sets the width at
// h/2 per character.
TEST(MessageBox, CarriageReturnLineFeedIsOneLineBreak) {
  MessageBox box("Update failed!\r\nPlease run the software as an administrator!", "", BoxButtons::Ok, LANG_ENGLISH);
  const int h = box.fontMetrics().height();
  EXPECT_EQ(box.textRect(), (EdgeRect{10, 30, 10 + h + (h / 2) * 44, 2 * h + 60}));
}

TEST(MessageBox, TitleIsRm3UnlessGiven) {
  EXPECT_EQ(MessageBox("Tip!", "", BoxButtons::Ok, LANG_ENGLISH).windowTitle(), "RM3");
  EXPECT_EQ(MessageBox("Tip!", QString::fromUtf8("提示!"), BoxButtons::Ok, LANG_SIMPLIFIED).windowTitle(), QString::fromUtf8("提示!"));
}

// The white area ends at the text rectangle: pixel (2,2) and the row just above the text bottom
// are white, but a row 5 px below it is not. Some dark pixel inside the rectangle shows the text
// was painted.
TEST(MessageBox, PaintsItsTextOnWhite) {
  MessageBox box("Whether to exit the program!", "", BoxButtons::YesNo, LANG_ENGLISH);
  const QImage image = box.grab().toImage();
  const EdgeRect text = box.textRect();
  EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(2, text.bottom - 1), QColor(Qt::white));
  EXPECT_NE(image.pixelColor(2, text.bottom + 5), QColor(Qt::white));
  bool inked = false;
  for (int y = text.top; y < text.bottom && !inked; ++y) {
    for (int x = text.left; x < text.right && !inked; ++x) inked = image.pixelColor(x, y).lightness() < 128;
  }
  EXPECT_TRUE(inked);
}

TEST(MessageBox, CentresOnTheActiveWindow) {
  QWidget parent;
  parent.setGeometry(100, 80, 900, 700);
  parent.show();
  parent.activateWindow();
  // ShowMessageBox is expected to take the active window as parent, so the test waits until the
  // parent really is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
  QPoint offset;
  const QWidget* boxParent = nullptr;
  WhenBoxIsUp([&](MessageBox& box) {
    boxParent = box.parentWidget();
    offset = box.frameGeometry().center() - parent.frameGeometry().center();
    QTest::mouseClick(box.button1(), Qt::LeftButton);
  });
  ShowMessageBox("Save successfully!", "", BoxButtons::Ok);
  EXPECT_EQ(boxParent, &parent);
  EXPECT_LE(offset.manhattanLength(), 2);
}

// The worker thread blocks in ShowMessageBox while the main thread spins its event loop in
// qWaitFor. That loop runs the WhenBoxIsUp callback, so both the box and the click must turn out
// to be on the UI thread.
TEST(MessageBox, AskedFromAnotherThreadIsShownByTheUiThread) {
  InLanguage language(LANG_ENGLISH);
  const QThread* boxThread = nullptr;
  const QThread* clickThread = nullptr;
  WhenBoxIsUp([&](MessageBox& box) {
    boxThread = box.thread();
    clickThread = QThread::currentThread();
    QTest::mouseClick(box.button2(), Qt::LeftButton);
  });

  // answered is atomic because the worker writes it while the main thread polls it. result is read
  // only after join.
  std::atomic<bool> answered{false};
  BoxAnswer result = QMessageBox::NoButton;
  std::thread asker([&] {
    result = ShowMessageBox("Whether to exit the program!", "", BoxButtons::YesNo);
    answered.store(true);
  });
  // Waits up to 60 s. join comes before the assertion, because an early return past a joinable
  // std::thread would call std::terminate.
  const bool done = QTest::qWaitFor([&] { return answered.load(); }, 60'000);
  asker.join();
  ASSERT_TRUE(done);
  EXPECT_EQ(result, QMessageBox::No);
  EXPECT_EQ(boxThread, qApp->thread());
  EXPECT_EQ(clickThread, qApp->thread());
}

}  // namespace
