#include "platform/profile_cache.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_desktop.h"

namespace orvo {
namespace {

constexpr const char* kIni = "C:\\ORVO\\ORVO.ini";

class ProfileCacheTest : public ::testing::Test {
 protected:
  std::string Read(const std::string& key, const std::string& def = "-") {
    return cache.GetString(kIni, "CONFIG", key, def, 255);
  }
  sim::SimDesktop sim;
  CachedProfiles cache{sim, sim};
};

TEST_F(ProfileCacheTest, AnswersFromMemoryWhileTheFileIsUnchanged) {
  sim.SetIniText(kIni, "[CONFIG]\r\nTICKER=5\r\n");
  EXPECT_EQ(Read("TICKER"), "5");
  EXPECT_EQ(Read("TICKER"), "5");
  // Letter case of the path, section and key does not make a new read; a different
  // default or buffer size does (the answer may differ).
  EXPECT_EQ(cache.GetString("c:\\orvo\\orvo.INI", "config", "ticker", "-", 255), "5");
  EXPECT_EQ(cache.InnerReads(), 1u);
  EXPECT_EQ(Read("MISSING", "a"), "a");
  EXPECT_EQ(Read("MISSING", "b"), "b");
  EXPECT_EQ(cache.InnerReads(), 3u);
}

TEST_F(ProfileCacheTest, ChangesByAnyWriterActAtTheNextRead) {
  // No file: the defaults, kept as such until the file appears.
  EXPECT_EQ(Read("TICKER"), "-");
  sim.SetIniText(kIni, "[CONFIG]\r\nTICKER=5\r\n");
  EXPECT_EQ(Read("TICKER"), "5");
  // Edited outside the program, to a text of the same size.
  sim.SetIniText(kIni, "[CONFIG]\r\nTICKER=7\r\n");
  EXPECT_EQ(Read("TICKER"), "7");
  // Written through the cache.
  EXPECT_TRUE(cache.WriteString(kIni, "CONFIG", "TICKER", "9"));
  EXPECT_EQ(Read("TICKER"), "9");
  EXPECT_EQ(sim.GetString(kIni, "CONFIG", "TICKER", "", 255), "9");
  // Written by another ProfileOps (another program's WritePrivateProfileString).
  sim.WriteString(kIni, "CONFIG", "TICKER", "11");
  EXPECT_EQ(Read("TICKER"), "11");
}

TEST_F(ProfileCacheTest, AHoldReadsOneStateOfTheFileAndTheNextReadAfterItSeesChanges) {
  sim.SetIniText(kIni, "[CONFIG]\r\nA=1\r\nB=2\r\n");
  EXPECT_EQ(Read("A"), "1");
  cache.HoldFileStates();
  cache.HoldFileStates();  // holds nest
  EXPECT_EQ(Read("A"), "1");
  // Changed in the middle of a row's reads: the row reads the state it began with,
  // values it had not read before included (read from the file behind).
  sim.SetIniText(kIni, "[CONFIG]\r\nA=7\r\nB=8\r\nC=9\r\n");
  EXPECT_EQ(Read("A"), "1");
  cache.ReleaseFileStates();
  EXPECT_EQ(Read("A"), "1");  // still inside the outer hold
  cache.ReleaseFileStates();
  EXPECT_EQ(Read("A"), "7");
  EXPECT_EQ(Read("B"), "8");
  // A write through the cache in a hold is read back at once.
  cache.HoldFileStates();
  EXPECT_EQ(Read("C"), "9");
  EXPECT_TRUE(cache.WriteString(kIni, "CONFIG", "C", "10"));
  EXPECT_EQ(Read("C"), "10");
  cache.ReleaseFileStates();
  cache.ReleaseFileStates();  // one too many: no harm
  sim.SetIniText(kIni, "[CONFIG]\r\nC=11\r\n");
  EXPECT_EQ(Read("C"), "11");
}

TEST_F(ProfileCacheTest, KeepsTheRulesOfTheReadsBehindIt) {
  // First duplicate wins, quotes go, values are cut to the buffer.
  sim.SetIniText(kIni, "[CONFIG]\r\nA=1\r\nA=2\r\nQ=\"quoted\"\r\nL=" + std::string(300, 'x') + "\r\n");
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(Read("A"), "1");
    EXPECT_EQ(Read("Q"), "quoted");
    EXPECT_EQ(Read("L").size(), 254u);
  }
  EXPECT_EQ(cache.InnerReads(), 3u);
}

}  // namespace
}  // namespace orvo
