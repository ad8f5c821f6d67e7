#include "sim/SpeakerTest.h"

#include <algorithm>
#include <bit>

namespace {

// The bit of the loudspeaker that sounds in the given step, counting from the highest bit; 0 once
// every loudspeaker of the mask has sounded.
unsigned SpeakerOfStep(std::uint8_t mask, long long step) {
  for (unsigned bit = 0x80; bit != 0; bit >>= 1) {
    if ((mask & bit) != 0 && step-- == 0) return bit;
  }
  return 0;
}

}  // namespace

SpeakerTest::SpeakerTest(std::chrono::milliseconds dwell) { setDwell(dwell); }

void SpeakerTest::setDwell(std::chrono::milliseconds dwell) { m_dwell = std::max(dwell, std::chrono::milliseconds(1)); }

void SpeakerTest::start(std::uint16_t mask, Clock::time_point at) {
  m_mask = static_cast<std::uint8_t>(mask & 0xFF);
  m_start = at;
}

std::uint16_t SpeakerTest::valueAt(Clock::time_point now) const {
  const Clock::duration elapsed = std::max(now - m_start, Clock::duration::zero());
  const unsigned speaker = SpeakerOfStep(m_mask, elapsed / m_dwell);
  if (speaker == 0) return 0;
  const unsigned running = std::has_single_bit(m_mask) ? 0x01u : (m_mask | 0x01u);
  return static_cast<std::uint16_t>(speaker << 8 | running);
}
