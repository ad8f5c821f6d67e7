/*
 * Drives an image button through real mouse, key and focus input, and reads back both the notices
 * its parent records and the pictures it paints. The fixture gives the button a red face for the
 * normal look and a blue face for hover and on, shows the parent active, and parks the pointer
 * away from the button. Click notices arrive only after the event loop runs, so each check that
 * counts them first calls processEvents. Caption colours are given as COLORREF values, whose bytes
 * read blue, green, red from high to low.
 */
#include "controls/ImageButton.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <functional>

#include "ControlTestSupport.h"
#include "platform/Fonts.h"

namespace {

using ::testing::IsEmpty;

const QString BUTTON_NAME = QStringLiteral("button");
const QColor RED(255, 0, 0);
const QColor BLUE(0, 0, 255);

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    button.setGeometry(50, 50, 80, 30);
    button.setImages(nullptr, RED_FACE, BLUE_FACE);
    parent.record(button);
    ASSERT_TRUE(parent.showActive());
    // Starting with the pointer off the button means no test begins in hover.
    MoveTo(&parent, AWAY);
  }

  // A corner of the face, clear of the caption.
  QColor face() { return Picture(button).pixelColor(3, 3); }
  // These are the notices that `RecordingParent::record` pushes for `count` clicks: each one is
  // the button's name with zeros.
  std::vector<Notice> clicks(int count) { return std::vector<Notice>(count, Notice{BUTTON_NAME, 0, 0}); }

  // CENTRE is the middle of the 80×30 button. OFF_BUTTON lies left of and above the button but
  // still inside the parent. AWAY is inside the parent and clear of the button.
  static constexpr QPoint CENTRE{40, 15};
  static constexpr QPoint OFF_BUTTON{-20, -20};
  static constexpr QPoint AWAY{300, 150};

  RecordingParent parent;
  ImageButton button{&parent, BUTTON_NAME};
};

TEST_F(ButtonTest, EveryCompletedClickIsReportedOnce) {
  struct Case {
    const char* gesture;
    std::function<void(ImageButton*)> perform;
    int clicks;
  };
  // A press that starts on the button still counts as a click when released off it, but a press
  // that starts off it does not. A double click counts twice, and the right button never counts.
  const Case cases[] = {
      {"click", [](ImageButton* b) { Click(b, CENTRE); }, 1},
      {"press, leave, release off the button",
       [](ImageButton* b) {
         Press(b, CENTRE);
         MoveTo(b, OFF_BUTTON);
         Release(b, OFF_BUTTON);
       },
       1},
      {"press off the button, release on it",
       [](ImageButton* b) {
         Press(b, OFF_BUTTON);
         MoveTo(b, CENTRE);
         Release(b, CENTRE);
       },
       0},
      {"double click", [](ImageButton* b) { DoubleClick(b, CENTRE); }, 2},
      {"right click", [](ImageButton* b) { Click(b, CENTRE, Qt::RightButton); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gesture);
    parent.notices.clear();
    c.perform(&button);
    // Notices are posted, so they exist only after the event loop has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.notices, clicks(c.clicks));
    // No gesture, not even a click, moves the state away from hover.
    EXPECT_EQ(button.getState(), ImageButton::STATE_HOVER);  // the page decides about the state
  }
}

TEST_F(ButtonTest, NotificationIsPostedNotSent) {
  QTest::mousePress(&button, Qt::LeftButton, {}, CENTRE);
  QTest::mouseRelease(&button, Qt::LeftButton, {}, CENTRE);
  EXPECT_THAT(parent.notices, IsEmpty());
  QCoreApplication::processEvents();
  EXPECT_EQ(parent.notices, clicks(1));
}

TEST_F(ButtonTest, LatchedStatesShowTheirFaceWhereverThePointerIs) {
  struct Case {
    int state;
    bool pointerOver;
    QColor face;
  };
  // A hover state shows blue only while the pointer is over the button. On is blue and off is red
  // whatever the pointer does.
  const Case cases[] = {
      {ImageButton::STATE_HOVER, false, RED}, {ImageButton::STATE_HOVER, true, BLUE}, {ImageButton::STATE_ON, false, BLUE},
      {ImageButton::STATE_ON, true, BLUE},    {ImageButton::STATE_OFF, false, RED},   {ImageButton::STATE_OFF, true, RED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << (c.pointerOver ? ", pointer over" : ", pointer away"));
    button.setState(c.state);
    // Moving away first clears any hover left by the previous case.
    MoveTo(&parent, AWAY);
    if (c.pointerOver) MoveTo(&button, CENTRE);
    EXPECT_EQ(face(), c.face);
  }
}

TEST_F(ButtonTest, ToggleStateLatchesOnAndOff) {
  // Toggling from hover or off latches on, and toggling from on latches off.
  const std::pair<int, int> transitions[] = {
      {ImageButton::STATE_HOVER, ImageButton::STATE_ON}, {ImageButton::STATE_ON, ImageButton::STATE_OFF}, {ImageButton::STATE_OFF, ImageButton::STATE_ON}};
  for (const auto& [from, to] : transitions) {
    button.setState(from);
    button.toggleState();
    EXPECT_EQ(button.getState(), to) << "from " << from;
  }
}

TEST_F(ButtonTest, HoverFaceEndsAfterAClickUntilThePointerMovesAgain) {
  MoveTo(&button, CENTRE);
  ASSERT_EQ(face(), BLUE);
  Click(&button, CENTRE);
  EXPECT_EQ(face(), RED);
  // A move of a single pixel is enough to bring the hover face back.
  MoveTo(&button, CENTRE + QPoint(1, 0));
  EXPECT_EQ(face(), BLUE);
}

TEST_F(ButtonTest, HoverFaceEndsWhenThePointerLeavesAcrossTheEdge) {
  MoveTo(&button, CENTRE);
  ASSERT_EQ(face(), BLUE);
  // Column 0 counts as outside the button for hover.
  MoveTo(&button, QPoint(0, 15));  // on the outermost pixel
  EXPECT_EQ(face(), RED);
}

TEST_F(ButtonTest, LosingTheFocusEndsTheHover) {
  ImageButton other(&parent, BUTTON_NAME + QStringLiteral("2"));
  other.show();
  MoveTo(&button, CENTRE);
  button.setFocus();
  ASSERT_EQ(face(), BLUE);
  // The pointer stays over the button; only the focus moves.
  other.setFocus();
  EXPECT_EQ(face(), RED);
}

TEST_F(ButtonTest, DrawsNothingBeforeTheImagesAreSet) {
  ImageButton bare(&parent, BUTTON_NAME + QStringLiteral("2"));
  bare.setGeometry(0, 0, 40, 20);
  bare.setText(QStringLiteral("Mute"));
  const QImage picture = Picture(bare);
  // Both the corner and the middle, where the caption would sit, stay fully transparent, so the
  // caption is not drawn either.
  EXPECT_EQ(picture.pixelColor(3, 3).alpha(), 0);
  EXPECT_EQ(picture.pixelColor(20, 10).alpha(), 0);
}

TEST_F(ButtonTest, MissingImagesLeaveTheCaptionOverTheBackground) {
  // The test's name treats these ids as naming no image. The corner then shows NO_BACKGROUND,
  // while the caption still draws dark.
  button.setImages(nullptr, 59998, 59999);
  button.setText(QStringLiteral("静态"));
  const QImage picture = Picture(button);
  EXPECT_EQ(picture.pixelColor(3, 3), NO_BACKGROUND);
  EXPECT_TRUE(HasDarkPixel(picture, picture.rect()));
}

TEST_F(ButtonTest, ActiveColourOutOfRangeGivesTheCaptionTheNormalColour) {
  const COLORREF NORMAL = 0xFFFF00;  // cyan
  const QColor CYAN(0, 255, 255);
  const QColor GREEN(0, 255, 0);
  struct Case {
    std::int64_t activeColour;
    QColor onActiveFace;
  };
  // Only an active colour within 0 to 0xFFFFFF is used. Values just above that range, the largest
  // int and -1 all give the caption the normal cyan.
  const Case cases[] = {{0x00FF00, GREEN}, {0xFFFFFF + 1, CYAN}, {0x7FFFFFFF, CYAN}, {-1, CYAN}};
  button.setText(QStringLiteral("静态"));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "active colour " << c.activeColour);
    button.setTextStyle(24, INTERFACE_FAMILY, NORMAL, 0, c.activeColour);
    button.setState(ImageButton::STATE_ON);
    const QImage active = Picture(button);
    EXPECT_TRUE(HasPixel(active, c.onActiveFace, active.rect()));
    // Checking that the other colour is absent proves only one of the two colours was used.
    EXPECT_FALSE(HasPixel(active, c.onActiveFace == CYAN ? GREEN : CYAN, active.rect()));
    button.setState(ImageButton::STATE_OFF);
    const QImage normal = Picture(button);
    // The normal face always uses the normal colour, whatever active colour was given.
    EXPECT_TRUE(HasPixel(normal, CYAN, normal.rect()));
  }
}

TEST_F(ButtonTest, CaptionColoursAreColorRefs) {
  button.setText(QStringLiteral("静态"));
  button.setTextStyle(24, INTERFACE_FAMILY, 0xFF0000, 0, 0x0000FF);  // blue on the normal face, red on the active one
  button.setState(ImageButton::STATE_OFF);
  const QImage normal = Picture(button);
  EXPECT_TRUE(HasPixel(normal, BLUE, normal.rect()));
  button.setState(ImageButton::STATE_ON);
  const QImage active = Picture(button);
  EXPECT_TRUE(HasPixel(active, RED, active.rect()));
}

TEST_F(ButtonTest, SpaceOrEnterOnTheFocusedButtonIsOneClick) {
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    int clicks;
  } cases[] = {
      {"Space", Qt::Key_Space, Qt::NoModifier, false, 1},
      {"Return", Qt::Key_Return, Qt::NoModifier, false, 1},
      {"Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier, false, 1},
      {"Space held down, repeating", Qt::Key_Space, Qt::NoModifier, true, 0},
      {"a letter", Qt::Key_A, Qt::NoModifier, false, 0},
  };
  // The reason is Tab, as it is in the focus mark test, where that reason decides whether the mark
  // shows.
  button.setFocus(Qt::TabFocusReason);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    parent.notices.clear();
    // Building the event by hand lets the test set its auto-repeat flag. A repeated Space must not
    // click again.
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString(), c.autoRepeat);
    QCoreApplication::sendEvent(&button, &press);
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.notices, clicks(c.clicks));
  }
}

TEST_F(ButtonTest, DisabledButtonIsNotClicked) {
  button.setEnabled(false);
  button.click();
  QCoreApplication::processEvents();
  EXPECT_THAT(parent.notices, IsEmpty());
}

// The mark lies along the button's edge, over the face.
TEST_F(ButtonTest, FocusMarkShowsWhileTheKeyboardIsInUse) {
  const QColor mark(255, 190, 40);
  // Only the top two rows of the 80-pixel width are searched for the mark's colour.
  const auto marked = [&] { return HasPixel(Picture(button), mark, QRect(0, 0, 80, 2)); };
  EXPECT_FALSE(marked()) << "without the focus";
  button.setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(marked()) << "reached with Tab";
  EXPECT_EQ(face(), RED) << "the face stays as it is inside the mark";
  // A mouse press and release hides the mark until a key is pressed.
  Press(&button, CENTRE);
  Release(&button, CENTRE);
  EXPECT_FALSE(marked()) << "after a click";
  QTest::keyClick(&button, Qt::Key_Right);
  EXPECT_TRUE(marked()) << "a key brings it back";
  button.clearFocus();
  EXPECT_FALSE(marked()) << "after the focus left";
  button.setFocus(Qt::MouseFocusReason);
  // Focus given by the mouse never shows the mark.
  EXPECT_FALSE(marked()) << "focused by the mouse";
}

}  // namespace
