#include <gtest/gtest.h>

#include <set>

#include "keyboard/key_names.h"
#include "keyboard/typing.h"
#include "platform/sim/sim_desktop.h"
#include "platform/win_constants.h"
#include "run_fakes.h"

namespace orvo {
namespace {

using Lines = std::vector<std::string>;

TEST(KeyNameTable, LooksUpTokensInAnyCase) {
  struct Case { const char* text; int vk; };
  const Case cases[] = {
      {"{f5}", 116},        {"{Enter}", 13},      {"{NUMPADENTER}", 108}, {"{MENU}", 93},
      {"{PRINTSCREEN}", 42}, {"{SNAPSHOT}", 44},  {"{PRINT}", 42},        {"{F1}", 112},
      {"{F24}", 135},       {"{NUMPAD0}", 96},    {"{numpad9}", 105},     {"{SEPARATOR}", 108},
      {"{LCTRL}", 17},      {"{RALT}", 18},       {"{LWINDOW}", 91},      {"{SPACEBAR}", 32},
      {"{ESC}", 27},        {"{ESCAPE}", 27},     {"{SCROLLLOCK}", 145},  {"{OEM_CLEAR}", 254},
      {":", 186},           {";", 186},           {"?", 191},             {"~", 192},
      {"{", 219},           {"|", 220},           {"}", 221},             {"\"", 222},
      {">", 190},           {"<", 188},           {"+", 187},             {"_", 189},
      {"!", 49},            {"(", 57},            {")", 48},              {"a", 65},
      {"A", 65},            {"7", 55},            {" ", 32},              {"\xE9", 0xC9},  // é is É's code
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(KeyOfText(c.text).has_value());
    EXPECT_EQ(*KeyOfText(c.text), c.vk);
  }
  EXPECT_FALSE(KeyOfText("{F25}").has_value());
  EXPECT_FALSE(KeyOfText("{F5}{F6}").has_value());
  EXPECT_FALSE(KeyOfText("").has_value());
}

TEST(KeyNameTable, EntriesAreUniqueUpperCaseTexts) {
  std::set<std::string> seen;
  for (const auto& e : KeyNameTable()) {
    EXPECT_TRUE(seen.insert(e.text).second) << e.text;
    EXPECT_EQ(e.text, AnsiUpper(e.text));
  }
}

class KeyboardTest : public ::testing::Test {
 protected:
  sim::SimDesktop sim;
  Desktop& d = sim.desktop();
  Settings settings;
  test::FakeRootFocus focus;
  Typer typer{d, settings, focus};

  // Milliseconds between consecutive input events.
  std::vector<uint64_t> Gaps() const {
    std::vector<uint64_t> gaps;
    const auto& log = sim.InputLog();
    for (size_t i = 1; i < log.size(); ++i) gaps.push_back((log[i].timeUs - log[i - 1].timeUs) / 1000);
    return gaps;
  }
};

TEST_F(KeyboardTest, PressByNameNeverAddsShift) {
  PressKeyByName(d, ":");
  PressKeyByName(d, "{numpadenter}");
  PressKeyByName(d, "a");
  EXPECT_EQ(sim.Log(), (Lines{"keybd_event 0xBA scan=0x27 down", "keybd_event 0x6C scan=0x0 down",
                              "keybd_event 0x41 scan=0x1E down"}));
  EXPECT_EQ(sim.NowUs(), 0u);
}

TEST_F(KeyboardTest, TextThatIsNoTokenIsPressedCharacterByCharacter) {
  PressKeyByName(d, "{F5}{F6}");
  ASSERT_EQ(sim.InputLog().size(), 8u);
  EXPECT_EQ(sim.InputLog()[0].vk, 219u);  // "{"
  EXPECT_EQ(sim.InputLog()[1].vk, 'F');
  EXPECT_EQ(sim.NowUs(), 8 * 70'000u);
  EXPECT_EQ(Gaps(), (std::vector<uint64_t>(7, 70)));
}

TEST_F(KeyboardTest, EmptyTextSendsNothingAndDoesNotPause) {
  PressKeyByName(d, "");
  ReleaseKeyByName(d, "");
  typer.TapKey("");
  EXPECT_TRUE(sim.InputLog().empty());
  EXPECT_EQ(sim.NowUs(), 0u);
}

TEST_F(KeyboardTest, ReleasePausesAfterPlainCharactersOnly) {
  ReleaseKeyByName(d, "-");  // a table entry: one key-up, no pause
  EXPECT_EQ(sim.Log(), Lines{"keybd_event 0xBD scan=0xC up"});
  EXPECT_EQ(sim.NowUs(), 0u);
  ReleaseKeyByName(d, "a");
  EXPECT_EQ(sim.NowUs(), 70'000u);
  ReleaseKeyByName(d, "bc");  // each character 70 ms, and 70 ms more after each
  EXPECT_EQ(sim.NowUs(), 70'000u + 4 * 70'000u);
  ReleaseKeyByName(d, "{F5}");
  EXPECT_EQ(sim.Log().back(), "keybd_event 0x74 scan=0x3F up");
}

TEST_F(KeyboardTest, TapKeyTypesCapitalsWithRightShift) {
  settings.sleepKeyDownAndUp = 1;
  settings.sleepBetweenKeys = 0;
  typer.TapKey("Hello");
  EXPECT_EQ(sim.Log(), (Lines{
      "keybd_event 0xA1 scan=0x36 down", "keybd_event 0x48 scan=0x23 down",
      "keybd_event 0x48 scan=0x23 up",   "keybd_event 0xA1 scan=0x36 up",
      "keybd_event 0x45 scan=0x12 down", "keybd_event 0x45 scan=0x12 up",
      "keybd_event 0x4C scan=0x26 down", "keybd_event 0x4C scan=0x26 up",
      "keybd_event 0x4C scan=0x26 down", "keybd_event 0x4C scan=0x26 up",
      "keybd_event 0x4F scan=0x18 down", "keybd_event 0x4F scan=0x18 up"}));
  EXPECT_EQ(Gaps(), (std::vector<uint64_t>{0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1}));
}

TEST_F(KeyboardTest, TapKeyWaitsBeforeAndBetweenCharactersOfARun) {
  settings.sleepKeyDownAndUp = 0;
  settings.sleepBetweenKeys = 50;
  typer.TapKey("ab");
  ASSERT_EQ(sim.InputLog().size(), 4u);
  EXPECT_EQ(sim.InputLog()[0].timeUs / 1000, 50u);
  EXPECT_EQ(Gaps(), (std::vector<uint64_t>{0, 100, 0}));  // 50 between, 50 before the next
}

TEST_F(KeyboardTest, TapKeyOfTokensAndPunctuation) {
  settings.sleepKeyDownAndUp = 2;
  typer.TapKey("{SPACEBAR}");
  typer.TapKey(" ");
  EXPECT_EQ(sim.InputLog()[0].vk, 32u);
  EXPECT_EQ(sim.InputLog()[2].vk, 32u);
  sim.ClearLogs();
  typer.TapKey(":");
  EXPECT_EQ(sim.Log(), (Lines{"keybd_event 0xA1 scan=0x36 down", "keybd_event 0xBA scan=0x27 down",
                              "keybd_event 0xBA scan=0x27 up", "keybd_event 0xA1 scan=0x36 up"}));
  EXPECT_EQ(Gaps(), (std::vector<uint64_t>{2, 2, 0}));
  sim.ClearLogs();
  typer.TapKey("\xE9");  // é: the upper-cased code, no composition
  EXPECT_EQ(sim.InputLog()[0].vk, 0xC9u);
  EXPECT_EQ(sim.InputLog().size(), 2u);
}

TEST_F(KeyboardTest, PostKeyToWindowTable) {
  const Hwnd w = sim.AddWindow({});
  struct Case { const char* piece; bool keyUp; Lines messages; };
  const Case cases[] = {
      {"{ESC}", true, {"WM_KEYDOWN 0x1B 0x1C0001"}},
      {"{f5}", false, {"WM_KEYDOWN 0x74 0x1C0001"}},
      {"{BACKSPACE}", false, {"WM_KEYDOWN 0x8 0x1C0001"}},
      {"{ENTER}", true, {"WM_KEYDOWN 0xD 0x0"}},
      {"{NUMPADENTER}", false, {"WM_KEYDOWN 0xD 0x0"}},
      {"{RCTRL}", false, {"WM_KEYDOWN 0x11 0x0"}},
      {"{LALT}", false, {"WM_KEYDOWN 0x12 0x0"}},
      {"{MENU}", false, {"WM_KEYDOWN 0x5D 0x0"}},
      {"{NUMPAD0}", true, {"WM_KEYDOWN 0x60 0x0"}},
      {"{NUMPAD5}", false, {"WM_KEYDOWN 0x65 0x0"}},
      {"{NUMPAD5}", true, {"WM_KEYDOWN 0x65 0x0", "WM_KEYUP 0x65 0x0"}},
      {"x", false, {"WM_CHAR 0x78 0x0"}},
      {"x", true, {"WM_KEYDOWN 0x58 0x0", "WM_CHAR 0x78 0x0", "WM_KEYUP 0x58 0x0"}},
      {"{F13}", false, {"WM_CHAR 0x7B 0x0", "WM_CHAR 0x46 0x0", "WM_CHAR 0x31 0x0",
                        "WM_CHAR 0x33 0x0", "WM_CHAR 0x7D 0x0"}},
      {"{ADD}", false, {"WM_CHAR 0x7B 0x0", "WM_CHAR 0x41 0x0", "WM_CHAR 0x44 0x0",
                        "WM_CHAR 0x44 0x0", "WM_CHAR 0x7D 0x0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.piece) + (c.keyUp ? " KEY_UP" : ""));
    sim.ClearLogs();
    settings.keyUp = c.keyUp;
    typer.PostKeyToWindow(w, c.piece);
    Lines got;
    for (const auto& m : sim.Log()) got.push_back(m.substr(std::string("PostMessage 0x10010 ").size()));
    EXPECT_EQ(got, c.messages);
  }
}

TEST_F(KeyboardTest, ShiftAndWindowsTokensAreTypedOnTheScreen) {
  const Hwnd w = sim.AddWindow({});
  std::vector<std::string> focused;
  focus.typed = [&](Hwnd, const std::string& p) { focused.push_back(p); };
  typer.PostKeyToWindow(w, "{LSHIFT}");
  typer.PostKeyToWindow(w, "{rwindow}");
  EXPECT_EQ(focused, (Lines{"{LSHIFT}", "{rwindow}"}));
  EXPECT_TRUE(sim.PostedLog().empty());
}

TEST_F(KeyboardTest, PostedRunWaitsBetweenCharactersOnly) {
  const Hwnd w = sim.AddWindow({});
  settings.sleepBetweenKeys = 10;
  typer.PostKeyToWindow(w, "abc");
  ASSERT_EQ(sim.PostedLog().size(), 3u);
  EXPECT_EQ(sim.PostedLog()[0].timeUs, 0u);
  EXPECT_GE(sim.PostedLog()[2].timeUs, 20'000u);
  EXPECT_LT(sim.PostedLog()[2].timeUs, 21'000u);
  EXPECT_LT(sim.NowUs(), 21'000u);  // nothing after the last
}

}  // namespace
}  // namespace orvo
