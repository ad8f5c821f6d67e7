#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "equaliser/BandSetting.h"
#include "link/protocol/UnitParams.h"

// The equalisers as the pages show them: one per page group, named as `show` names their
// parameters, each writing its bands to every block it covers (the front page both front outputs;
// the music and microphone pages both copies of their input). The first block is the one read back.
// The left and right blocks of the front, side and rear outputs are also channels of their own.
struct EqualiserChannel {
  std::string_view name;
  int bandCount;
  std::vector<ChannelBlock> blocks;
  // The page tab's word where it differs from the name ("center", "surround"); empty where not.
  std::string_view tabName = {};

  // The id of a band's field (BandField) in each block, the read-back block first.
  std::vector<int> bandIds(int band, int field) const;
  // Every band's four ids in the read-back block, band by band in device order.
  std::vector<int> readBackIds() const;
  // Every band id of every block.
  std::vector<int> allBandIds() const;
  // The bands as the read-back block holds them, from a lookup of an id's code.
  std::vector<BandCodes> bandsFrom(const std::function<std::int32_t(int id)>& codeOf) const;
};

std::span<const EqualiserChannel> equaliserChannels();
// The channel of a name or tab name (letter case does not matter); null for none.
const EqualiserChannel* equaliserChannelNamed(std::string_view name);
// "front, side (surround), rear, centre (center), sub, music, mic, echo, reverb, front-left, …".
std::string equaliserChannelNames();
