#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "orvolib/precise_delay.h"
#include "orvolib/sendkeys_parser.h"
#include "orvolib/sendkeys_tables.h"
#include "platform/sim/sim_desktop.h"
#include "sendkeys_test_support.h"

namespace orvo::orvolib {
namespace {

// One token as "kind:text", e.g. "+", "c:a", "k:ENTER|3".
std::vector<std::string> Tokens(std::string_view text) {
  std::vector<std::string> out;
  SendKeysParser parser(text);
  SendKeysToken t;
  size_t covered = 0;
  while (parser.Next(&t)) {
    EXPECT_EQ(t.offset, covered);
    covered += t.length;
    switch (t.kind) {
      case SendKeysToken::Kind::OneShot: out.push_back(std::string(1, t.character)); break;
      case SendKeysToken::Kind::Character: out.push_back("c:" + std::string(1, t.character)); break;
      case SendKeysToken::Kind::KeyName:
        out.push_back("k:" + std::string(t.name) + "|" + std::string(t.argument));
        break;
    }
  }
  EXPECT_EQ(covered, text.size());
  return out;
}

TEST(SendKeysParser, ReadsMarksCharactersAndNames) {
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"abc", {"c:a", "c:b", "c:c"}},
      {"^+!#a", {"^", "+", "!", "#", "c:a"}},
      {"{ENTER 3}", {"k:ENTER|3"}},
      {"{ENTER}", {"k:ENTER|"}},
      {"{a   \t 5 x}", {"k:a|5 x"}},       // spaces and tabs skipped after the first space
      {"{TAB\t3}", {"k:TAB\t3|"}},         // only a space ends the name
      {"{}", {"k:|"}},
      {"{ 5}", {"k:|5"}},
      {"{}}", {"k:|", "c:}"}},
      {"{{}", {"k:{|"}},
      {"{", {"c:{"}},
      {"+{abc", {"+", "c:{", "c:a", "c:b", "c:c"}},
      {"{a{b}", {"k:a{b|"}},               // the next "}" closes, whatever lies between
      {"x{y", {"c:x", "c:{", "c:y"}},
      {"}{", {"c:}", "c:{"}},
      {"{ASC 0192}z", {"k:ASC|0192", "c:z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Tokens(c.text), c.tokens);
  }
}

TEST(SendKeysParser, ArgumentsSelectAFormOrGiveACountOfAtLeastOne) {
  struct Case {
    const char* argument;
    KeyForm form;
    int32_t count;
  };
  const Case cases[] = {
      {"", KeyForm::Count, 1},          {"3", KeyForm::Count, 3},
      {"0", KeyForm::Count, 1},         {"-7", KeyForm::Count, 1},
      {"12abc", KeyForm::Count, 12},    {"x12", KeyForm::Count, 1},
      {"+4", KeyForm::Count, 4},        {"DOWN", KeyForm::Down, 1},
      {"Up", KeyForm::Up, 1},           {"on", KeyForm::On, 1},
      {"oFF", KeyForm::Off, 1},         {"down ", KeyForm::Count, 1},
      {"2147483647", KeyForm::Count, 2147483647},
      {"2147483648", KeyForm::Count, 2147483647},
      {"99999999999999999999999999999999", KeyForm::Count, 2147483647},
      {"-99999999999999999999999999999999", KeyForm::Count, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    const KeyArgument a = ParseKeyArgument(c.argument);
    EXPECT_EQ(a.form, c.form);
    EXPECT_EQ(a.count, c.count);
  }
  EXPECT_EQ(LeadingInteger("-2147483648"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(LeadingInteger("-"), 0);
}

TEST(SendKeysParser, TakesLinearTimeOnUnclosedBraces) {
  // A quadratic search would take minutes here.
  const std::string text(1 << 20, '{');
  SendKeysParser parser(text);
  SendKeysToken t;
  size_t n = 0;
  while (parser.Next(&t)) ++n;
  EXPECT_EQ(n, text.size());
}

TEST(SendKeysNames, TableHas93UniqueNamesFoundInAnyCase) {
  std::set<std::string> seen;
  for (const auto& e : kSendKeysNames) {
    EXPECT_TRUE(seen.insert(std::string(e.name)).second) << e.name;
    ASSERT_EQ(FindSendKeysName(e.name), &e);
  }
  EXPECT_EQ(seen.size(), 93u);
  struct Case {
    const char* name;
    int vk;
  };
  const Case cases[] = {
      {"bs", 8},          {"Delete", 46},       {"pgdn", 34},         {"PrintScreen", 44},
      {"appskey", 93},    {"ctrlbreak", 3},     {"numpaddiv", 111},   {"numpadsub", 109},
      {"rshift", 161},    {"ralt", 165},        {"sleep", 95},        {"browser_back", 166},
      {"BROWSER_HOME", 172}, {"volume_mute", 173}, {"media_play_pause", 179}, {"launch_app2", 183},
      {"f12", 123},       {"numpad9", 105},     {"scrolllock", 145},  {"pause", 19},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SendKeysName* e = FindSendKeysName(c.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->vk, c.vk);
    EXPECT_EQ(e->special, SpecialKey::None);
  }
  for (const char* none : {"SHIFT", "CTRL", "CONTROL", "", "F13", "ENTER ", "BROWSER_FAVORITES"}) {
    EXPECT_EQ(FindSendKeysName(none), nullptr) << none;
  }
  EXPECT_EQ(FindSendKeysName("asc")->special, SpecialKey::Asc);
  EXPECT_EQ(FindSendKeysName("NumpadEnter")->special, SpecialKey::NumpadEnter);
}

TEST(SendKeysNames, ExtendedKeysAreTheNavigationWinAndMediaKeys) {
  std::set<int> extended;
  for (int vk = 0; vk < 256; ++vk) {
    if (IsExtendedKey(vk)) extended.insert(vk);
  }
  std::set<int> expected = {33, 34, 35, 36, 37, 38, 39, 40, 45, 46, 91, 92, 93, 95, 111, 163, 165};
  for (int vk = 166; vk <= 183; ++vk) expected.insert(vk);
  EXPECT_EQ(extended, expected);
}

TEST(SendKeysNames, AccentTableComposesTheListedLettersOnly) {
  int compositions = 0;
  for (int i = 0; i < 128; ++i) {
    const uint8_t e = kAccentTable.entries[i];
    if (e >= 32 && e < 128) {
      ++compositions;
      EXPECT_NE(kBaseLetters[e % 16], ' ') << i + 128;
    } else if (e >= 128) {
      EXPECT_EQ(e, i + 128);
    }
  }
  EXPECT_EQ(compositions, 22);
  EXPECT_EQ(kAccentTable.entries[0xC0 - 128], 0x62);  // grave + A
  EXPECT_EQ(kAccentTable.entries[0xFD - 128], 0x2B);  // acute + y
  EXPECT_EQ(kAccentTable.entries[0xA7 - 128], 0x15);
  EXPECT_EQ(DeadKeyTable{}.keys[6], '`');
}

// ---------------------------------------------------------------- PreciseDelay

class SendKeysDelayTest : public ::testing::Test {
 protected:
  sim::SimDesktop sim;
  testing_support::RecordingPlatform platform{sim};
};

TEST_F(SendKeysDelayTest, ShortWaitsSpinOnTheCounterLongOnesSleep) {
  sim.SetSleepOvershootUs(700);  // a real Sleep oversleeps; a spin does not
  struct Case {
    int32_t ms;
    uint64_t us;
  };
  const Case cases[] = {{-5, 0}, {0, 700}, {1, 1000}, {5, 5000}, {9, 9000}, {10, 10700}, {250, 250700}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    const uint64_t start = sim.NowUs();
    PreciseDelay(platform, c.ms);
    EXPECT_EQ(sim.NowUs() - start, c.us);
  }
}

class OldPlatform : public testing_support::RecordingPlatform {
 public:
  using RecordingPlatform::RecordingPlatform;
  uint32_t SpinThresholdMs() override { return 55; }
  bool HasPerformanceCounter() override { return counter; }
  bool counter = true;
};

TEST_F(SendKeysDelayTest, ThresholdFollowsThePlatformAndNeedsACounter) {
  sim.SetSleepOvershootUs(700);
  OldPlatform old(sim);
  uint64_t start = sim.NowUs();
  PreciseDelay(old, 54);
  EXPECT_EQ(sim.NowUs() - start, 54000u);
  old.counter = false;
  start = sim.NowUs();
  PreciseDelay(old, 5);
  EXPECT_EQ(sim.NowUs() - start, 5700u);
}

}  // namespace
}  // namespace orvo::orvolib
