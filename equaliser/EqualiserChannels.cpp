/*
 * Keeps a fixed table of equaliser channels, each with a name, a band count, the parameter blocks
 * it covers and an optional tab name, and turns a channel into parameter ids. Each id comes from a
 * block's band(band, field). Writes cover every block, while reads use only the first. Lookup
 * matches either name regardless of case.
 */
#include "equaliser/EqualiserChannels.h"

#include <algorithm>
#include <cctype>

#include "link/protocol/ParamCodes.h"

namespace {

using namespace param;

// The optional last item is the tab name, which is matched and listed alongside the name.
const std::vector<EqualiserChannel> CHANNELS = {
    {"front", OUTPUT_BANDS, {FRONT_LEFT, FRONT_RIGHT}}, {"side", OUTPUT_BANDS, {SIDE_LEFT, SIDE_RIGHT}, "surround"},
    {"rear", OUTPUT_BANDS, {REAR_LEFT, REAR_RIGHT}},    {"centre", OUTPUT_BANDS, {CENTRE}, "center"},
    {"sub", OUTPUT_BANDS, {SUB}},                        {"music", MUSIC_BANDS, {MUSIC_A, MUSIC_B}},
    {"mic", MIC_BANDS, {MIC_A, MIC_B}},                  {"echo", EFFECT_BANDS, {ECHO}},
    {"reverb", EFFECT_BANDS, {REVERB}},
    // Each block of a pair on its own, after the pairs: a page's group finds its pair first.
    {"front-left", OUTPUT_BANDS, {FRONT_LEFT}}, {"front-right", OUTPUT_BANDS, {FRONT_RIGHT}},
    {"side-left", OUTPUT_BANDS, {SIDE_LEFT}, "surround-left"}, {"side-right", OUTPUT_BANDS, {SIDE_RIGHT}, "surround-right"},
    {"rear-left", OUTPUT_BANDS, {REAR_LEFT}}, {"rear-right", OUTPUT_BANDS, {REAR_RIGHT}},
};

// An empty name never matches, so channels without a tab name are not found by an empty string;
// ranges of different length are unequal.
bool SameName(std::string_view a, std::string_view b) {
  return !a.empty() && std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

constexpr int BAND_FIELDS = 4;

}  // namespace

std::vector<int> EqualiserChannel::bandIds(int band, int field) const {
  std::vector<int> ids;
  for (const ChannelBlock& block : blocks) ids.push_back(block.band(band, field));
  return ids;
}

// Ids of the first block only, band by band with four fields each: a channel of n bands gives 4n
// ids.
std::vector<int> EqualiserChannel::readBackIds() const {
  std::vector<int> ids;
  for (int band = 0; band < bandCount; ++band) {
    for (int field = BAND_TYPE; field < BAND_FIELDS; ++field) ids.push_back(blocks.front().band(band, field));
  }
  return ids;
}

// Every block's ids, block after block, so a pair of n bands gives 8n ids.
std::vector<int> EqualiserChannel::allBandIds() const {
  std::vector<int> ids;
  for (const ChannelBlock& block : blocks) {
    for (int band = 0; band < bandCount; ++band) {
      for (int field = BAND_TYPE; field < BAND_FIELDS; ++field) ids.push_back(block.band(band, field));
    }
  }
  return ids;
}

// Codes come from the first block only, each signed value from codeOf cast to unsigned.
std::vector<BandCodes> EqualiserChannel::bandsFrom(const std::function<std::int32_t(int id)>& codeOf) const {
  std::vector<BandCodes> bands(static_cast<std::size_t>(bandCount));
  for (int band = 0; band < bandCount; ++band) {
    for (int field = BAND_TYPE; field < BAND_FIELDS; ++field) {
      bands[static_cast<std::size_t>(band)][static_cast<std::size_t>(field)] = static_cast<unsigned>(codeOf(blocks.front().band(band, field)));
    }
  }
  return bands;
}

std::span<const EqualiserChannel> equaliserChannels() { return CHANNELS; }

// Returns a pointer into the static table, or nullptr when neither name matches; the first match
// in table order wins.
const EqualiserChannel* equaliserChannelNamed(std::string_view name) {
  const auto found = std::ranges::find_if(CHANNELS, [&](const EqualiserChannel& channel) { return SameName(channel.name, name) || SameName(channel.tabName, name); });
  return found == CHANNELS.end() ? nullptr : &*found;
}

// Comma-separated names, each followed by its tab name in parentheses when it has one.
std::string equaliserChannelNames() {
  std::string names;
  for (const EqualiserChannel& channel : CHANNELS) {
    names += (names.empty() ? "" : ", ") + std::string(channel.name);
    if (!channel.tabName.empty()) names += " (" + std::string(channel.tabName) + ")";
  }
  return names;
}
