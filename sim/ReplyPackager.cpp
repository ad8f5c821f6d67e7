#include "sim/ReplyPackager.h"

#include <algorithm>

#include "link/protocol/DspFrame.h"

namespace {
constexpr int MAX_GARBAGE_BYTES = 8;

void AppendPacket(std::vector<HidReport>& reports, std::span<const std::uint8_t> payload) {
  const std::vector<HidReport> packetReports = SplitIntoReports(BuildHidPacket(payload));
  reports.insert(reports.end(), packetReports.begin(), packetReports.end());
}
}  // namespace

ReplyPackager::ReplyPackager(const SimFaults& faults) { SetFaults(faults); }

void ReplyPackager::SetFaults(const SimFaults& faults) {
  m_faults = faults;
  m_random.seed(faults.seed);
}

bool ReplyPackager::Chance(double probability) {
  return probability > 0.0 && std::bernoulli_distribution(std::min(probability, 1.0))(m_random);
}

// Any byte but the frame start, so garbage can never pass for the beginning of a frame.
std::vector<std::uint8_t> ReplyPackager::Garbage() {
  std::vector<std::uint8_t> bytes(std::uniform_int_distribution<int>(1, MAX_GARBAGE_BYTES)(m_random));
  std::uniform_int_distribution<int> byteValue(0, 254);
  for (std::uint8_t& byte : bytes) {
    const int value = byteValue(m_random);
    byte = static_cast<std::uint8_t>(value >= DSP_FRAME_START ? value + 1 : value);
  }
  return bytes;
}

std::vector<HidReport> ReplyPackager::Package(std::span<const std::uint8_t> frame) {
  if (Chance(m_faults.replyLossProbability)) return {};
  std::vector<std::uint8_t> payload = Chance(m_faults.garbageProbability) ? Garbage() : std::vector<std::uint8_t>{};
  std::size_t cut = frame.size();
  if (m_faults.splitFrames && frame.size() > 1) {
    cut = std::uniform_int_distribution<std::size_t>(1, frame.size() - 1)(m_random);
  }
  payload.insert(payload.end(), frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(cut));
  std::vector<HidReport> reports;
  AppendPacket(reports, payload);
  if (cut < frame.size()) AppendPacket(reports, frame.subspan(cut));
  return reports;
}
