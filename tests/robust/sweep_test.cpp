// A short slice of the broken-asset sweep (tools/sweep): one asset of each kind
// removed, halved and randomised, the tour run on each: warnings, nothing worse.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(Sweep, OneAssetOfEachKindBrokenThreeWaysGivesOnlyWarnings) {
  std::string cmd = "APP=" + std::string(TARIMBO_BUILD_DIR) + "/tarimbo-shapes bash " +
                    std::string(TARIMBO_SOURCE_DIR) +
                    "/tools/sweep/sweep.sh img/home-icon.png media/kingVoice1.ogg king-p1.json fonts/NotoSansBengali-Regular.ttf"
                    " data/content.json fonts/fonts.json 2>&1";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  size_t n;
  while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int st = p ? pclose(p) : -1;
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << out;
  EXPECT_NE(out.find("18 runs, 0 failing"), std::string::npos) << out;
}
