#include "equaliser/FilterRefit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string Fixture(const std::string& name) {
  std::ostringstream text;
  text << std::ifstream(std::string(FILTER_FIXTURES) + "/" + name).rdbuf();
  return text.str();
}

// Room and headphone filter sets as measurement programs write them: off the unit's steps, one
// with more filters than bands and a boosting shelf. The bands set come within half a dB of the
// filters as written, and never further than the filters snapped one by one.
TEST(FilterRefit, MeetsTheFiltersAndIsNeverWorseThanTheSnap) {
  const struct {
    const char* file;
    bool snappable;
  } cases[] = {{"bookshelf-left.txt", true}, {"subwoofer-corner.txt", true}, {"tower-right.txt", true}, {"headphone-closed.txt", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const FilterRefitRead read = RefitFilterText(Fixture(c.file), c.file, {}, {8, 6});
    ASSERT_TRUE(read.refit) << read.refusal;
    const FilterRefit& refit = *read.refit;
    EXPECT_EQ(refit.snapped.has_value(), c.snappable) << refit.snapRefusal;
    const double set = refit.snapSet ? refit.snapped->db : refit.fitted.db;
    EXPECT_LT(set, 0.6);
    if (refit.snapped) {
      EXPECT_LE(set, refit.snapped->db);
    }
    EXPECT_EQ(refit.set.bands.size(), 8u);
    EXPECT_LT(refit.set.after.rmsDb, refit.set.before.rmsDb);
  }
}

TEST(FilterRefit, ARefusedTextNamesTheFileAndLine) {
  EXPECT_EQ(RefitFilterText("Filter 1: ON PK Fc 63 Hz Gain -5 dB Q 4\nFilter 2: ON XX Fc 1 Hz\n", "room.txt", {}, {8, 6}).refusal.substr(0, 17),
            "room.txt, line 2:");
  EXPECT_EQ(RefitFilterText("no filters here\n", "room.txt", {}, {8, 6}).refusal, "room.txt: no Filter line");
}

}  // namespace
