#pragma once
#include <QImage>
#include <QKeyEvent>
#include <QPoint>
#include <vector>

#include "platform/SkinnedControl.h"

class Fader;
class BandCell;
class ImageButton;
class ResponseGraph;

// Test skin pictures built into the test program (skin/).
inline constexpr int RED_FACE = 60001;
inline constexpr int BLUE_FACE = 60002;
// A fader skin with flat columns: background, focused thumb, idle thumb, switch on, switch off.
inline constexpr int FADER_SKIN = 60003;
inline const QColor FADER_BACKGROUND(200, 200, 200);
inline const QColor FOCUSED_THUMB(0, 255, 255);
inline const QColor IDLE_THUMB(255, 0, 255);
inline const QColor SWITCH_ON(255, 128, 0);
inline const QColor SWITCH_OFF(128, 0, 0);
// What a control shows where there is no page background.
inline const QColor NO_BACKGROUND(240, 240, 240);

// A control's signal as a page sees it: the control's name and what the signal says. A button's
// click says nothing; a fader's move gives its value, truncated, in value; a band cell gives its field
// in which; a graph gives 1 in which for the high-pass point, 2 for the low-pass point, 0 and the band
// in value for a band point.
struct Notice {
  QString control;
  int which;
  int value;
  bool operator==(const Notice&) const = default;
};
void PrintTo(const Notice& notice, std::ostream* out);

// A page that records its controls' signals and the keys that reach it.
class RecordingParent : public QWidget {
 public:
  RecordingParent();
  // Shows the page as the active window, so that focus and pointer events behave as on screen.
  bool showActive();
  // Records the control's signals from now on. A band cell's signal must carry the value the cell
  // then holds.
  void record(ImageButton& button);
  void record(Fader& fader);
  void record(BandCell& cell);
  void record(ResponseGraph& graph);

  std::vector<Notice> notices;
  std::vector<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// The control's composed picture, as a page paints it on a device of the given pixel ratio.
QImage Picture(SkinnedControl& control, qreal devicePixelRatio = 1);
bool HasPixel(const QImage& picture, const QColor& colour, const QRect& area);
QColor DarkestPixel(const QImage& picture, const QRect& area);
bool HasDarkPixel(const QImage& picture, const QRect& area);

// The pointer, driven through the top-level window as the window system does it: Qt routes the
// events (enter and leave, the widget under the pointer, the mouse held by the pressed widget).
// Points are in the widget's coordinates.
void MoveTo(QWidget* widget, QPoint at);
void Press(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void Release(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void Click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
// Press, release, press (Qt makes it a double click), release.
void DoubleClick(QWidget* widget, QPoint at);
void Wheel(QWidget* widget, int angleDelta);
