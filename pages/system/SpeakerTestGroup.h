#pragma once
#include <QTimer>
#include <array>
#include <bitset>

#include "pages/system/SystemGroup.h"

// The loudspeaker test: eight loudspeaker buttons laid out like the room and "Start" (all of them).
// A press writes the loudspeakers' mask to the test register; while the unit reports the test
// running, the register is read every 100 ms and the sounding loudspeaker blinks, those already
// heard stay lit. A second after the unit last reported it running, the test is over.
class SpeakerTestGroup : public SystemGroup {
 public:
  static constexpr int LOUDSPEAKERS = 8;
  static constexpr int START = LOUDSPEAKERS;  // the start button's index
  static constexpr int TICK_MS = 100;
  static constexpr int IDLE_TICKS_TO_END = 10;

  SpeakerTestGroup(QWidget& page, UnitController& link, const SystemDialogs& dialogs);

  void setTexts() override;

  ImageButton& button(int index) { return *m_buttons[static_cast<std::size_t>(index)]; }
  bool isRunning() const { return m_timer.isActive(); }
  // One poll of the test register, as the timer does it.
  void tick();
  // The link is about to stop: a test the page runs or the unit reports is stopped, and the unit
  // confirms it before the link goes.
  void endBeforeLinkStops();

 protected:
  void placeControls() override;

 private:
  void press(int index);
  void end();
  // Lit for the loudspeakers heard in this run, off for the others; the sounding one is left alone.
  void showHeard(int sounding);

  std::array<ImageButton*, LOUDSPEAKERS + 1> m_buttons{};
  std::bitset<LOUDSPEAKERS> m_heard;
  int m_idleTicks = 0;
  QTimer m_timer;
};
