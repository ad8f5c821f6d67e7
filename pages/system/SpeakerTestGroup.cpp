#include "pages/system/SpeakerTestGroup.h"

#include "platform/DrawText.h"
#include "texts/UiText.h"
#include "controls/CPNG_Button.h"
#include "controls/UiQText.h"
#include "link/UnitLink.h"
#include "link/ParamTable.h"
#include "link/protocol/UnitParams.h"
#include "platform/Skin.h"

namespace {

constexpr int ID_FIRST = 4024;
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

int ButtonOfBit(int bit) {
  for (int index = 0; index < SpeakerTestGroup::LOUDSPEAKERS; ++index) {
    if (SPEAKER_BUTTONS[index].mask == 1 << bit) return index;
  }
  return -1;
}

}  // namespace

SpeakerTestGroup::SpeakerTestGroup(QWidget& page, UnitLink& link, const SystemDialogs& dialogs) : SystemGroup(page, link, dialogs) {
  m_timer.setInterval(TICK_MS);
  QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
}

void SpeakerTestGroup::PlaceControls() {
  for (int index = 0; index <= START; ++index) {
    const Loudspeaker& speaker = SPEAKER_BUTTONS[index];
    const bool start = index == START;
    CPNG_Button*& button = m_buttons[static_cast<std::size_t>(index)];
    const bool created = button != nullptr;
    const QRect rect(speaker.x, speaker.y, start ? START_WIDTH : LOUDSPEAKER_SIZE, start ? START_HEIGHT : LOUDSPEAKER_SIZE);
    PlaceButton(button, ID_FIRST + index, rect, start ? SKIN_START_BUTTON : SKIN_SPEAKER, start ? SKIN_START_BUTTON_ACTIVE : SKIN_SPEAKER_ACTIVE,
                [this, index] { Press(index); });
    // Light captions: the loudspeaker faces are dark.
    button->SetTextStyle(PageScale::Trunc(CAPTION_HEIGHT * m_scale.s), QStringLiteral("宋体"), start ? 0x000000 : 0xFFFFFF, BUTTON_CAPTION_FORMAT, CAPTION_ACTIVE_COLOUR);
    if (created) continue;
    if (!start) {
      button->SetText(QString::fromLatin1(speaker.caption));
      button->SetState(CPNG_Button::STATE_OFF);
    }
  }
}

void SpeakerTestGroup::SetTexts() {
  if (m_buttons[START] != nullptr) m_buttons[START]->SetText(UiQText(TEXT_TEST_START));
}

void SpeakerTestGroup::Press(int index) {
  if (index < 0 || index > START) return;
  m_idleTicks = 0;
  m_heard.reset();
  if (index == START && (m_link.Device(param::SPEAKER_TEST).Value() & MASK_BITS) != 0) {
    m_link.SetParam(param::SPEAKER_TEST, 0);
    End();
  } else {
    m_link.SetParam(param::SPEAKER_TEST, SPEAKER_BUTTONS[index].mask);
    m_timer.start();
    m_buttons[START]->SetText(UiQText(TEXT_TESTING));
  }
  m_link.RequestParamRead(param::SPEAKER_TEST);
}

void SpeakerTestGroup::Tick() {
  const int value = m_link.Device(param::SPEAKER_TEST).Value();
  int sounding = -1;
  for (int bit = 0; bit < LOUDSPEAKERS; ++bit) {
    if ((value >> 8 & 1 << bit) == 0) continue;
    sounding = ButtonOfBit(bit);
    if (sounding < 0) continue;
    m_heard.set(static_cast<std::size_t>(sounding));
    m_buttons[static_cast<std::size_t>(sounding)]->ToggleState();
    ShowHeard(sounding);
  }
  if ((value & RUNNING_BIT) != 0) {
    m_idleTicks = 0;
    m_buttons[START]->SetText(UiQText(TEXT_TESTING));
    m_link.RequestParamRead(param::SPEAKER_TEST);
    return;
  }
  if (++m_idleTicks < IDLE_TICKS_TO_END) {
    ShowHeard(-1);
    m_link.RequestParamRead(param::SPEAKER_TEST);
    return;
  }
  m_link.Device(param::SPEAKER_TEST).request.store(0);
  m_link.Device(param::SPEAKER_TEST).StoreValue(0);
  End();
}

void SpeakerTestGroup::EndBeforeLinkStops() {
  if (!IsRunning() && m_link.Device(param::SPEAKER_TEST).Value() == 0) return;
  if (IsRunning()) End();
  m_link.WriteBeforeStop(param::SPEAKER_TEST, 0, STOP_CONFIRM_TIMEOUT);
}

void SpeakerTestGroup::End() {
  m_heard.reset();
  m_timer.stop();
  ShowHeard(-1);
  m_buttons[START]->SetText(UiQText(TEXT_TEST_START));
}

void SpeakerTestGroup::ShowHeard(int sounding) {
  for (int index = 0; index < LOUDSPEAKERS; ++index) {
    if (index == sounding) continue;
    const int state = m_heard.test(static_cast<std::size_t>(index)) ? CPNG_Button::STATE_ON : CPNG_Button::STATE_OFF;
    CPNG_Button& button = *m_buttons[static_cast<std::size_t>(index)];
    if (button.GetState() != state) button.SetState(state);
  }
}
