#include "sim/ReplyPackager.h"

#include <algorithm>

namespace {

constexpr std::size_t MAX_GARBAGE_BYTES = 8;
constexpr std::size_t MAX_FILLER_AROUND_START = 3;
// Lengths a false frame start announces: those of the replies the unit really sends.
constexpr std::size_t FALSE_LENGTH_MIN = 5;
constexpr std::size_t FALSE_LENGTH_MAX = 16;
constexpr int GARBAGE_ATTEMPTS = 8;

void Append(std::vector<std::uint8_t>& bytes, std::span<const std::uint8_t> more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

}  // namespace

bool ShowsFalseFrame(std::span<const std::uint8_t> stream, std::span<const std::size_t> starts) {
  std::size_t lastEnd = 0;
  if (!starts.empty() && wire::CheckFrameAt(stream, starts.back()) == wire::FrameCheck::Valid) lastEnd = starts.back() + stream[starts.back() + 1] + 2;
  for (std::size_t at = 0; at < stream.size(); ++at) {
    if (std::find(starts.begin(), starts.end(), at) != starts.end()) continue;
    const wire::FrameCheck check = wire::CheckFrameAt(stream, at);
    if (check == wire::FrameCheck::Valid || (check == wire::FrameCheck::Incomplete && at >= lastEnd)) return true;
  }
  return false;
}

ReplyPackager::ReplyPackager(const SimFaults& faults) { setFaults(faults); }

void ReplyPackager::setFaults(const SimFaults& faults) {
  m_faults = faults;
  m_random.seed(faults.seed);
}

bool ReplyPackager::loseReply() { return chance(m_faults.replyLossProbability); }

bool ReplyPackager::chance(double probability) {
  return probability > 0.0 && std::bernoulli_distribution(std::min(probability, 1.0))(m_random);
}

std::size_t ReplyPackager::between(std::size_t low, std::size_t high) { return std::uniform_int_distribution<std::size_t>(low, high)(m_random); }

// Random bytes without the frame start.
std::vector<std::uint8_t> ReplyPackager::filler(std::size_t low, std::size_t high) {
  std::vector<std::uint8_t> bytes(between(low, high));
  std::uniform_int_distribution<int> byteValue(0, 254);
  for (std::uint8_t& byte : bytes) {
    const int value = byteValue(m_random);
    byte = static_cast<std::uint8_t>(value >= wire::FRAME_START ? value + 1 : value);
  }
  return bytes;
}

// A false start here announces a frame that runs on into the real one, so only a PC that steps past a
// bad CRC byte by byte finds the real frame.
std::vector<std::uint8_t> ReplyPackager::garbageBefore() {
  if (!m_faults.falseFrameStarts) return filler(1, MAX_GARBAGE_BYTES);
  std::vector<std::uint8_t> bytes = filler(0, MAX_FILLER_AROUND_START);
  bytes.push_back(wire::FRAME_START);
  bytes.push_back(static_cast<std::uint8_t>(between(FALSE_LENGTH_MIN, FALSE_LENGTH_MAX)));
  Append(bytes, filler(0, MAX_FILLER_AROUND_START));
  return bytes;
}

// A false start here is a whole frame with a wrong CRC: the PC keeps it until a later frame comes.
std::vector<std::uint8_t> ReplyPackager::garbageAfter() {
  if (!m_faults.falseFrameStarts) return filler(1, MAX_GARBAGE_BYTES);
  std::vector<std::uint8_t> falseFrame{wire::FRAME_START, static_cast<std::uint8_t>(between(FALSE_LENGTH_MIN, FALSE_LENGTH_MAX))};
  Append(falseFrame, filler(falseFrame[1] - 2u, falseFrame[1] - 2u));
  const std::uint16_t wrongCrc = static_cast<std::uint16_t>(~wire::Crc16(falseFrame));
  falseFrame.push_back(static_cast<std::uint8_t>(wrongCrc >> 8));
  falseFrame.push_back(static_cast<std::uint8_t>(wrongCrc & 0xFF));
  std::vector<std::uint8_t> bytes = filler(0, MAX_FILLER_AROUND_START);
  Append(bytes, falseFrame);
  Append(bytes, filler(0, MAX_FILLER_AROUND_START));
  return bytes;
}

std::vector<std::uint8_t> ReplyPackager::stream(const ReplyFrames& frames, bool garbage, std::vector<std::size_t>& starts) {
  std::vector<std::uint8_t> bytes;
  starts.clear();
  for (const std::vector<std::uint8_t>& frame : frames) {
    if (garbage && chance(m_faults.garbageProbability)) Append(bytes, garbageBefore());
    starts.push_back(bytes.size());
    Append(bytes, frame);
    if (garbage && chance(m_faults.trailingGarbageProbability)) Append(bytes, garbageAfter());
  }
  return bytes;
}

std::vector<wire::Report> ReplyPackager::package(const ReplyFrames& frames) {
  if (frames.empty()) return {};
  std::size_t framesSize = 0;
  for (const std::vector<std::uint8_t>& frame : frames) framesSize += frame.size();
  std::vector<std::size_t> starts;
  std::vector<std::uint8_t> bytes;
  // Garbage that would pass for a frame is drawn again; after a few tries the frames go out clean.
  for (int attempt = 0; attempt <= GARBAGE_ATTEMPTS; ++attempt) {
    bytes = stream(frames, attempt < GARBAGE_ATTEMPTS, starts);
    if (bytes.size() == framesSize || !ShowsFalseFrame(bytes, starts)) break;
  }

  std::size_t cut = bytes.size();
  if (m_faults.splitFrames) {
    const std::size_t split = between(0, frames.size() - 1);
    cut = between(starts[split] + 1, starts[split] + frames[split].size() - 1);
  }
  const std::span<const std::uint8_t> whole(bytes);
  std::vector<wire::Report> reports = wire::PacketReports(whole.first(cut));
  if (cut < bytes.size()) {
    const std::vector<wire::Report> rest = wire::PacketReports(whole.subspan(cut));
    reports.insert(reports.end(), rest.begin(), rest.end());
  }
  return reports;
}
