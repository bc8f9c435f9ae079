// A short slice of the broken-asset sweep (tools/sweep): one asset of each kind
// removed, halved and randomised, the tour run on each: warnings, nothing worse.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_app.h"

TEST(Sweep, OneAssetOfEachKindBrokenThreeWaysGivesOnlyWarnings) {
  auto o = testrun::runCommand("APP=" + testrun::built("tarimbo-shapes") + " bash " + std::string(TARIMBO_SOURCE_DIR) +
                                "/tools/sweep/sweep.sh img/home-icon.png media/kingVoice1.ogg king-p1.json "
                                "fonts/NotoSansBengali-Regular.ttf data/content.json fonts/fonts.json "
                                "data/figures.json");
  EXPECT_EQ(o.status, 0) << o.text;
  EXPECT_NE(o.text.find("21 runs, 0 failing"), std::string::npos) << o.text;
}
