#pragma once
#include <cstdint>
#include <string>

// The parameters of `get` and `set` as people write them: an id 0..1329 (the identity last), a name
// as `show` prints it ("Front L EQ band 4 gain", one shell word) or its slug
// ("front-l-eq-band-4-gain"); a value as its code or in the unit `show` prints ("+6dB", "12.5ms",
// "on", "24db").

struct ParamArg {
  int id = -1;
  std::string error;  // empty when the word names a parameter
};
ParamArg ParseParamArg(const std::string& word);

struct ParamWrite {
  int id = -1;
  std::int32_t code = 0;
  std::string error;  // empty when the word is a write the unit may take
};
// "ID=VALUE" or "NAME=VALUE", split at the first '=' (names hold none).
ParamWrite ParseParamWrite(const std::string& word);
// The parameter (id, name or slug) and its value apart.
ParamWrite ParseParamWrite(const std::string& name, const std::string& text);
