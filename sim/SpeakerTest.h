#pragma once
#include <chrono>
#include <cstdint>

// The unit's loudspeaker test: the loudspeakers of a mask (bits 7..0: FL, C, FR, SR, BR, SW, BL, SL)
// sound one after another, highest bit first, each for the dwell time; then the test is over.
class SpeakerTest {
 public:
  using Clock = std::chrono::steady_clock;

  explicit SpeakerTest(std::chrono::milliseconds dwell);

  void setDwell(std::chrono::milliseconds dwell);  // at least 1 ms
  // Starts the loudspeakers of the mask's low byte at the given time, in place of any test running;
  // a mask without loudspeakers stops the test.
  void start(std::uint16_t mask, Clock::time_point at);
  // The test register at the given time: the sounding loudspeaker's bit in bits 15..8, and in the low
  // byte 0x01 for a single loudspeaker or the mask with bit 0 set for several; 0 when no test runs.
  std::uint16_t valueAt(Clock::time_point now) const;

 private:
  std::uint8_t m_mask = 0;
  Clock::time_point m_start;
  std::chrono::milliseconds m_dwell;
};
