// Writes the seed corpus of the fuzz targets into FOLDER/receive, FOLDER/preset, FOLDER/firmware,
// FOLDER/update_mail and FOLDER/filter_text.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "link/FirmwarePackage.h"
#include "link/PresetFile.h"
#include "link/protocol/DspCodes.h"
#include "link/protocol/DspFrame.h"
#include "link/protocol/HidPacket.h"
#include "sim/UnitMemory.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Truncating the file means a rerun over the same folder replaces each seed rather than appending
// to it.
void Write(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void AppendReports(Bytes& out, const Bytes& packetPayload) {
  // The packet's reports are concatenated in order, which is the sequence the receive target walks
  // through.
  for (const HidReport& report : SplitIntoReports(BuildHidPacket(packetPayload))) out.insert(out.end(), report.begin(), report.end());
}

// id/value pairs for count parameters from first on.
Bytes Pairs(int first, int count) {
  Bytes pairs;
  // Each pair takes four bytes: the id's high byte, its low byte, 0x01, then the low byte again as
  // the value. Id 300 gives 0x01 0x2C 0x01 0x2C.
  for (int id = first; id < first + count; ++id) pairs.insert(pairs.end(), {static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id), 0x01, static_cast<std::uint8_t>(id)});
  return pairs;
}

// Each seed: the input reports that carry the given reply frames, one packet per frame.
std::vector<std::pair<std::string, Bytes>> ReceiveSeeds() {
  // Thirteen pairs from id 0 make 52 bytes of payload.
  const Bytes readReply = BuildDspMessage(DSP_CMD_READ, Pairs(0, 13));
  // Sixty-two pairs cover ids 1260 to 1321, which is 248 bytes of payload.
  const Bytes longReply = BuildDspMessage(DSP_CMD_READ, Pairs(1260, 62));  // a packet over several reports
  // A single pair for PARAM_IDENTITY whose high value byte is 0 and whose low value byte is
  // UNIT_IDENTITY.
  const Bytes identity = BuildDspMessage(DSP_CMD_READ, Bytes{PARAM_IDENTITY >> 8, PARAM_IDENTITY & 0xFF, 0, UNIT_IDENTITY});
  const Bytes echo = BuildDspMessage(DSP_CMD_WRITE, Pairs(100, 10));
  const Bytes modeName = BuildDspMessage(DSP_CMD_MODE_NAME, Bytes{3, 'K', 'a', 'r', 'a', 'o', 'k', 'e'});
  const Bytes recall = BuildDspMessage(DSP_CMD_RECALL_MODE, Bytes{2});
  const Bytes store = BuildDspMessage(DSP_CMD_STORE_MODE, Bytes{2});
  const Bytes upgradeBegin = BuildDspMessage(DSP_CMD_UPGRADE_BEGIN, Bytes{0x81});
  const Bytes upgradeData = BuildDspMessage(DSP_CMD_UPGRADE_DATA, Bytes{0x01, 0x1F, 0x00});

  std::vector<std::pair<std::string, Bytes>> seeds;
  // Each frame becomes its own HID packet, so a seed with several frames holds several packets in
  // a row.
  const auto add = [&seeds](std::string name, const std::vector<Bytes>& packets) {
    Bytes reports;
    for (const Bytes& packet : packets) AppendReports(reports, packet);
    seeds.emplace_back(std::move(name), std::move(reports));
  };
  add("read_reply", {readReply});
  add("long_read_reply", {longReply});
  add("identity_then_echo", {identity, echo});
  add("mode_replies", {modeName, recall, store});
  add("upgrade_replies", {upgradeBegin, upgradeData});
  // A frame cut across two packets, with stray bytes before it.
  Bytes garbage{0x11, 0x22, 0x33};
  // The first packet is three stray bytes followed by the first 20 bytes of the read reply.
  garbage.insert(garbage.end(), readReply.begin(), readReply.begin() + 20);
  // The second packet carries the rest of that frame, so the parser has to join the frame across
  // two packets.
  add("split_frame", {garbage, Bytes(readReply.begin() + 20, readReply.end())});
  return seeds;
}

std::vector<std::pair<std::string, Bytes>> PresetSeeds() {
  PresetValues factory{};
  const UnitMemory memory = FactorySettings();
  // The preset takes the current values of the simulator's factory settings.
  for (std::size_t id = 0; id < factory.size(); ++id) factory[id] = memory.current[id];
  PresetValues extremes{};
  // Both INT32_MIN and -1 lie outside 0..0xFFFF, the range the preset target demands of every
  // decoded value.
  for (std::size_t id = 0; id < extremes.size(); ++id) extremes[id] = id % 2 == 0 ? INT32_MIN : -1;
  Bytes shortFile = EncodePreset(factory);
  // Dropping the last byte leaves the file one byte shorter than a full encoding.
  shortFile.pop_back();
  return {{"factory", EncodePreset(factory)}, {"extremes", EncodePreset(extremes)}, {"one_byte_short", shortFile}};
}

std::vector<std::pair<std::string, Bytes>> FirmwareSeeds() {
  Bytes image(1000);
  // The products are truncated to 8 bits: i = 7 gives 270, which is stored as 14.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 37 + 11);
  PackageAlphabet lastInHeader;
  // This is the largest offset the package target accepts; one more would be
  // AlphabetOutsideHeader.
  lastInHeader.offset = PACKAGE_HEADER_BYTES - PACKAGE_ALPHABET_SIZE;
  // The symbols are distinct and the offset is at least 2, which is what the target needs before
  // it writes the package again with this alphabet.
  for (std::size_t i = 0; i < PACKAGE_ALPHABET_SIZE; ++i) lastInHeader.symbols[i] = static_cast<std::uint8_t>(0xF0 + i);
  Bytes oddLength = EncodeFirmwarePackage(1, image);
  // The extra byte makes the length past PACKAGE_IMAGE_OFFSET odd; the target expects (size -
  // PACKAGE_IMAGE_OFFSET) / 2 image bytes, with the odd byte dropped.
  oddLength.push_back('7');
  return {{"dsp", EncodeFirmwarePackage(1, image)},
          {"panel_alphabet_at_240", EncodeFirmwarePackage(2, image, lastInHeader)},
          {"comm_odd_length", oddLength},
          {"header_only", EncodeFirmwarePackage(3, {})}};
}

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// An update mail whose attachment is "Man is" in two lines; one whose first file name is no base64 part.
std::vector<std::pair<std::string, Bytes>> UpdateMailSeeds() {
  // The blank line ends the header, and the boundary line opens the first part.
  const std::string head =
      "From: updates@example.com\r\n"
      "Subject: Norvel_QP410_RM3 Number:105_UpData\r\n"
      "MIME-Version: 1.0\r\n"
      "\r\n"
      "------=_NextPart_000_0001\r\n";
  const std::string attachment =
      "Content-Disposition: attachment; filename=\"UpData.exe\"\r\n"
      "Content-Transfer-Encoding: base64\r\n"
      "\r\n"
      "TWFu\r\n"
      "IGlz\r\n"
      "------=_NextPart_000_0001--\r\n";
  // The name starts with ../, which the update target requires SafeFileName to turn into a plain
  // file name.
  const std::string textPart =
      "Content-Disposition: attachment; filename=\"../notes.txt\"\r\n"
      "Content-Transfer-Encoding: 7bit\r\n"
      "\r\n"
      "TWE=\r\n"
      "------=_NextPart_000_0001\r\n";
  return {{"attachment", BytesOf(head + attachment)}, {"text_part_first", BytesOf(head + textPart + attachment)}};
}

// A leading byte chooses clipping (odd) or not.
std::vector<std::pair<std::string, Bytes>> FilterTextSeeds() {
  // The text uses CRLF line ends and includes a filter set to None, a shelf line with no Q, and a
  // preamp line.
  const std::string measured =
      "\xEF\xBB\xBF" "Filter Settings file\r\n\r\nNotes:\r\n"
      "Filter  1: ON  PK       Fc   63.0 Hz  Gain  -5.0 dB  Q  4.000\r\n"
      "Filter  2: None\r\n"
      "Filter  3: ON  LS       Fc  120.0 Hz  Gain  -4.0 dB\r\n"
      "Preamp: -6.2 dB\r\n";
  // A frequency of 30000 Hz and a Q of 200 are paired with the odd leading byte, so the import
  // runs with clipping on.
  const std::string outOfRange = "Filter 1: ON HSC Fc 30000 Hz Gain 6 dB Q 200\n";
  // Spelling the zero byte as std::string(1, '\0') keeps it; a literal "\0" would give an empty
  // string.
  return {{"measured", BytesOf(std::string(1, '\0') + measured)}, {"clipped", BytesOf(std::string(1, '\1') + outOfRange)}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: seed_corpus FOLDER\n", stderr);
    // Exit status 2 signals a wrong argument count.
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  for (const auto& [kind, seeds] : {std::pair{"receive", ReceiveSeeds()}, std::pair{"preset", PresetSeeds()}, std::pair{"firmware", FirmwareSeeds()},
                                     std::pair{"update_mail", UpdateMailSeeds()}, std::pair{"filter_text", FilterTextSeeds()}}) {
    // Each kind gets its own subfolder; create_directories also makes missing parents and accepts
    // folders that already exist.
    std::filesystem::create_directories(folder / kind);
    // Each seed's name becomes its file name inside the kind's folder.
    for (const auto& [name, bytes] : seeds) Write(folder / kind / name, bytes);
  }
  return 0;
}
