/*
 * Runs the loudspeaker test: eight loudspeaker buttons and a start button in a fixed plan, each
 * writing its bit mask to the test parameter. A timer then polls that parameter. Its second byte
 * marks loudspeakers sounding now, whose buttons toggle on each tick and stay lit as heard, and
 * its lowest bit marks a test in progress. The test ends after IDLE_TICKS_TO_END polls without
 * that bit, or when start is pressed while a mask bit is reported. Ending resets the buttons and
 * the start caption.
 */
#include "pages/system/SpeakerTestGroup.h"

#include "controls/ImageButton.h"
#include "controls/UiQText.h"
#include "link/UnitController.h"
#include "link/protocol/DspCodes.h"
#include "link/protocol/UnitParams.h"
#include "platform/DrawText.h"
#include "platform/Fonts.h"
#include "platform/Skin.h"
#include "texts/UiText.h"

namespace {

constexpr double CAPTION_HEIGHT = 16;
constexpr std::int64_t CAPTION_ACTIVE_COLOUR = 0x01FFFFFF;
constexpr int MASK_BITS = param::SPEAKER_TEST_ALL;
constexpr int RUNNING_BIT = 0x1;

struct Loudspeaker {
  const char* caption;
  int mask;
  int x;
  int y;
};
// By button index; the start button tests them all.
constexpr Loudspeaker SPEAKER_BUTTONS[] = {{"FL", 0x80, 10, 5},  {"C", 0x40, 190, 10}, {"FR", 0x20, 370, 5}, {"SW", 0x04, 280, 30}, {"SL", 0x01, 0, 90},
                                        {"SR", 0x10, 380, 90}, {"BL", 0x02, 50, 160}, {"BR", 0x08, 330, 160}, {nullptr, MASK_BITS, 175, 100}};
constexpr int LOUDSPEAKER_SIZE = 50;
constexpr int START_WIDTH = 80;
constexpr int START_HEIGHT = 25;
constexpr std::chrono::milliseconds STOP_CONFIRM_TIMEOUT{1000};

// Maps a reported sounding bit to its button, or -1 when no loudspeaker has that mask. Bit 2
// (0x04), for example, gives index 3, SW.
int ButtonOfBit(int bit) {
  for (int index = 0; index < SpeakerTestGroup::LOUDSPEAKERS; ++index) {
    if (SPEAKER_BUTTONS[index].mask == 1 << bit) return index;
  }
  return -1;
}

}  // namespace

SpeakerTestGroup::SpeakerTestGroup(QWidget& page, UnitController& link, const SystemDialogs& dialogs) : SystemGroup(page, link, dialogs) {
  m_timer.setInterval(TICK_MS);
  QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
}

void SpeakerTestGroup::placeControls() {
  for (int index = 0; index <= START; ++index) {
    const Loudspeaker& speaker = SPEAKER_BUTTONS[index];
    const bool start = index == START;
    ImageButton*& button = m_buttons[static_cast<std::size_t>(index)];
    // True when the button existed before this call. Only a first placement sets the caption and
    // the off state, so a new layout keeps the current states.
    const bool created = button != nullptr;
    const QRect rect(speaker.x, speaker.y, start ? START_WIDTH : LOUDSPEAKER_SIZE, start ? START_HEIGHT : LOUDSPEAKER_SIZE);
    placeButton(button, QStringLiteral("speaker%1").arg(index), rect, start ? SKIN_START_BUTTON : SKIN_SPEAKER, start ? SKIN_START_BUTTON_ACTIVE : SKIN_SPEAKER_ACTIVE,
                [this, index] { press(index); });
    // Light captions: the loudspeaker faces are dark.
    button->setTextStyle(PageScale::trunc(CAPTION_HEIGHT * m_scale.s), INTERFACE_FAMILY, start ? 0x000000 : 0xFFFFFF, CENTRED_LINE, CAPTION_ACTIVE_COLOUR);
    if (created) continue;
    if (!start) {
      button->setText(QString::fromLatin1(speaker.caption));
      button->setState(ImageButton::STATE_OFF);
    }
  }
}

void SpeakerTestGroup::setTexts() {
  if (m_buttons[START] != nullptr) m_buttons[START]->setText(UiQText(TEXT_TEST_START));
}

void SpeakerTestGroup::press(int index) {
  if (index < 0 || index > START) return;
  m_idleTicks = 0;
  m_heard.reset();
  // Start stops the test when the unit reports any mask bit; otherwise it falls to the else branch
  // and sends the all-loudspeaker mask.
  if (index == START && (m_link.reportedCode(param::SPEAKER_TEST) & MASK_BITS) != 0) {
    m_link.setParam(param::SPEAKER_TEST, 0);
    end();
  } else {
    m_link.setParam(param::SPEAKER_TEST, SPEAKER_BUTTONS[index].mask);
    m_timer.start();
    m_buttons[START]->setText(UiQText(TEXT_TESTING));
  }
  // Either way the value is read back, and the timer's ticks keep reading it.
  m_link.requestParamRead(param::SPEAKER_TEST);
}

void SpeakerTestGroup::tick() {
  const int value = m_link.reportedCode(param::SPEAKER_TEST);
  int sounding = -1;
  for (int bit = 0; bit < LOUDSPEAKERS; ++bit) {
    // Sounding bits sit eight above the mask bits: 0x0401 means bit 2 (SW) sounds while the test
    // runs.
    if ((value >> 8 & 1 << bit) == 0) continue;
    sounding = ButtonOfBit(bit);
    if (sounding < 0) continue;
    m_heard.set(static_cast<std::size_t>(sounding));
    m_buttons[static_cast<std::size_t>(sounding)]->toggleState();
    showHeard(sounding);
  }
  // While the unit reports a running test, the idle count restarts and polling goes on.
  if ((value & RUNNING_BIT) != 0) {
    m_idleTicks = 0;
    m_buttons[START]->setText(UiQText(TEXT_TESTING));
    m_link.requestParamRead(param::SPEAKER_TEST);
    return;
  }
  // After the running bit clears, polling continues for IDLE_TICKS_TO_END ticks before the test
  // ends.
  if (++m_idleTicks < IDLE_TICKS_TO_END) {
    showHeard(-1);
    m_link.requestParamRead(param::SPEAKER_TEST);
    return;
  }
  m_link.cancelParamRead(param::SPEAKER_TEST);
  // Clearing the reported code makes the next start press begin a new test instead of stopping
  // one.
  m_link.setReportedCode(param::SPEAKER_TEST, 0);
  end();
}

void SpeakerTestGroup::endBeforeLinkStops() {
  // There is nothing to do when no test runs and the unit reports none.
  if (!isRunning() && m_link.reportedCode(param::SPEAKER_TEST) == 0) return;
  if (isRunning()) end();
  // The zero is written with a one-second timeout, so a test left running on the unit is also
  // ended.
  m_link.writeBeforeStop(param::SPEAKER_TEST, 0, STOP_CONFIRM_TIMEOUT);
}

void SpeakerTestGroup::end() {
  m_heard.reset();
  m_timer.stop();
  showHeard(-1);
  m_buttons[START]->setText(UiQText(TEXT_TEST_START));
}

void SpeakerTestGroup::showHeard(int sounding) {
  for (int index = 0; index < LOUDSPEAKERS; ++index) {
    // The sounding button is skipped, so the toggle it got in tick stays visible.
    if (index == sounding) continue;
    const int state = m_heard.test(static_cast<std::size_t>(index)) ? ImageButton::STATE_ON : ImageButton::STATE_OFF;
    ImageButton& button = *m_buttons[static_cast<std::size_t>(index)];
    if (button.getState() != state) button.setState(state);
  }
}
