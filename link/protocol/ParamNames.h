#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/protocol/ParamRange.h"

// Parameters for people: what a setting is and its value as the pages show it.

// "Front L EQ band 4 gain", "Centre delay", "Music send to Sub"…; empty for an id nothing names.
std::string ParamName(int id);
// "front-l-eq-band-4-gain": the name in lower case, each run of other characters one hyphen; empty
// for an id nothing names.
std::string ParamSlug(int id);
// The id a name or slug stands for (letter case and the run of blanks or hyphens do not matter);
// -1 if none.
int ParamIdOfName(const std::string& nameOrSlug);
// Up to three ids whose slugs lie a few letters from the text's (as a slug), closest first: what
// a misspelt name may have meant.
std::vector<int> ParamIdsNamedLike(const std::string& nameOrSlug);
// "832 Front L EQ band 4 gain"; an id nothing names stands by its number alone.
std::string ParamLabel(int id);
// "+12.0 dB", "1000 Hz", "OFF", "on 100 %", "12db", "LSC", "PCM"…; the code itself where the setting
// has no unit.
std::string ParamValueText(int id, std::int32_t code);
// The code a value text stands for, the inverse of ParamValueText: "+6dB", "+6.0 dB", "12.5ms",
// "1000Hz", "on", "muted", "24db", "on 80 %", "LSC". Letter case and blanks do not matter; the unit is
// written as ParamValueText writes it, a frequency in kilohertz too ("1.5 kHz"). A bare unsigned integer is the code itself. Refused, with the
// reason: a text that is no value of the id, a value between two steps of its scale (naming the two
// nearest) and a value outside its range.
struct ParamCodeOfTextResult {
  std::optional<std::int32_t> code;
  std::string refusal;  // "+6.15 dB is not a step: the nearest are +6.1 dB and +6.2 dB"
};
ParamCodeOfTextResult ParamCodeOfText(int id, const std::string& text);
// The codes the id may hold, as the pages' controls give them; every 16-bit code where no control
// or rule limits it. Ids 0..1329, the identity included.
const ParamRange& ParamRangeOf(int id);
// Set only by the unit (current mode, decoder status, identity): never written by the PC.
bool ParamIsUnitOnly(int id);
