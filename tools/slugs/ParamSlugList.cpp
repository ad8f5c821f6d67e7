// Prints the slug of every named parameter, one a line, for the shell completion of `get` and `set`:
//   zeltra-param-slugs [--writable]
// With --writable only those the PC may write (not those only the unit sets).
#include <cstdio>
#include <cstring>
#include <string>

#include "link/protocol/DspCodes.h"
#include "link/protocol/ParamNames.h"

int main(int argc, char** argv) {
  const bool writableOnly = argc == 2 && std::strcmp(argv[1], "--writable") == 0;
  if (argc > 2 || (argc == 2 && !writableOnly)) {
    std::fprintf(stderr, "usage: zeltra-param-slugs [--writable]\n");
    return 2;
  }
  for (int id = 0; id < PARAM_COUNT; ++id) {
    const std::string slug = ParamSlug(id);
    if (slug.empty() || (writableOnly && ParamIsUnitOnly(id))) continue;
    std::printf("%s\n", slug.c_str());
  }
  return 0;
}
