/*
 * Checks how OrvoSendKeys turns a key text into keyboard events, using a simulated desktop whose
 * clock, key states and logs can be read back. RecordingPlatform stands between the two and notes
 * what is sent: KEYDOWN and KEYUP lines are messages posted to a window, kbd lines are screen
 * input. The marks + ^ ! # hold a modifier for the next key only, while {SHIFTDOWN} and its like
 * hold it until the matching UP. Around the text the engine attaches threads if a window is given,
 * and puts Caps Lock back as it was. The log grows from one Send to the next, so a test that
 * compares it again clears it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvolib/sendkeys_engine.h"
#include "platform/sim/sim_desktop.h"
#include "sendkeys_test_support.h"

namespace orvo {
namespace {

using Lines = std::vector<std::string>;
using testing_support::RecordingPlatform;

constexpr uint32_t kCallingThread = 1000;  // the simulated desktop's current thread

// The two windows belong to different threads, and the target is not the one in front, so the
// attachment lines show which thread is meant. gtest builds a new fixture for each test, so clock,
// key states and logs start afresh.
class SendKeysTest : public ::testing::Test {
 protected:
  SendKeysTest() {
    sim::WindowSpec front;
    front.className = "Front";
    front.rect = {0, 0, 300, 200};
    front.threadId = 5;
    frontWindow = sim.AddWindow(front);
    sim::WindowSpec spec;
    spec.className = "Target";
    spec.rect = {400, 300, 800, 600};
    spec.threadId = 7;
    target = sim.AddWindow(spec);
    sim.SetForeground(frontWindow);
  }

  int32_t Send(const char* text, Hwnd window = kNoWindow) {
    return orvolib::OrvoSendKeys(platform, state, text, window);
  }

  // The log without what the Caps Lock guard and the attachment add around it.
  Lines Keys() const { return platform.log; }

  // The high bit says that the key is down, the low bit that it is toggled on; Caps Lock can be on
  // while its key is up.
  bool KeyDown(uint8_t vk) { return (sim.GetKeyState(vk) & 0x8000) != 0; }
  bool CapsOn() { return (sim.GetKeyState(win::VK_CAPITAL) & 1) != 0; }

  // Must be declared before platform, whose constructor takes it: members are built in this order.
  sim::SimDesktop sim;
  RecordingPlatform platform{sim};
  orvolib::SendKeysProcessState state;
  Hwnd frontWindow = kNoWindow;
  Hwnd target = kNoWindow;
};

// ---------------------------------------------------------------- to a window

struct WindowCase {
  const char* text;
  Lines expected;
};

// A log line gives the message, the virtual key and the lParam in hexadecimal. In 001E0001 the
// count is 1 and the scan code 1E; the key-up adds the two top bits and becomes C01E0001. An
// extended key adds 01000000, as DEL does in 01530001. Under Alt the message is a SYSKEY one and
// 20000000 is added, so Tab goes up with E00F0001.
TEST_F(SendKeysTest, PostsTheLayoutsKeysWithTheirLParamsToTheWindow) {
  // Several marks are released in the reverse order of pressing. A repeat count below 1 still
  // presses the key once, and key names match in either letter case. A modifier already held by
  // the text is not pressed a second time, and a second UP sends nothing. A name that is not known
  // stands for its first letter, so {xyz down} holds X. A mark with no key behind it sends
  // nothing.
  const WindowCase cases[] = {
      {"abc",
       {"KEYDOWN 41 001E0001", "KEYUP 41 C01E0001", "KEYDOWN 42 00300001", "KEYUP 42 C0300001",
        "KEYDOWN 43 002E0001", "KEYUP 43 C02E0001"}},
      {"+a",
       {"KEYDOWN 10 002A0001", "KEYDOWN 41 001E0001", "KEYUP 41 C01E0001", "KEYUP 10 C02A0001"}},
      {"A",
       {"KEYDOWN 10 002A0001", "KEYDOWN 41 001E0001", "KEYUP 41 C01E0001", "KEYUP 10 C02A0001"}},
      {"^c",
       {"KEYDOWN 11 001D0001", "KEYDOWN 43 002E0001", "KEYUP 43 C02E0001", "KEYUP 11 C01D0001"}},
      {"!{TAB}",
       {"SYSKEYDOWN 12 20380001", "SYSKEYDOWN 09 200F0001", "SYSKEYUP 09 E00F0001",
        "SYSKEYUP 12 E0380001"}},
      // With Ctrl, Alt is no system key.
      {"^!x",
       {"KEYDOWN 11 001D0001", "KEYDOWN 12 00380001", "KEYDOWN 58 002D0001", "KEYUP 58 C02D0001",
        "KEYUP 12 C0380001", "KEYUP 11 C01D0001"}},
      {"#+e",
       {"KEYDOWN 5B 005B0001", "KEYDOWN 10 002A0001", "KEYDOWN 45 00120001", "KEYUP 45 C0120001",
        "KEYUP 10 C02A0001", "KEYUP 5B C05B0001"}},
      {"{ENTER 3}",
       {"KEYDOWN 0D 001C0001", "KEYUP 0D C01C0001", "KEYDOWN 0D 001C0001", "KEYUP 0D C01C0001",
        "KEYDOWN 0D 001C0001", "KEYUP 0D C01C0001"}},
      {"{TAB 0}", {"KEYDOWN 09 000F0001", "KEYUP 09 C00F0001"}},
      {"{tab -4}", {"KEYDOWN 09 000F0001", "KEYUP 09 C00F0001"}},
      {"{DEL}", {"KEYDOWN 2E 01530001", "KEYUP 2E C1530001"}},
      {"{NUMPADENTER}", {"KEYDOWN 0D 011C0001", "KEYUP 0D C11C0001"}},
      {"{NUMPADENTER down}", {"KEYDOWN 0D 001C0001"}},
      {"{NUMPADENTER up}", {"KEYUP 0D C01C0001"}},
      {"{Home down}{home UP}", {"KEYDOWN 24 01470001", "KEYUP 24 C1470001"}},
      {"!{F4 down}", {"SYSKEYDOWN 73 203E0001"}},
      {"{ALT}", {"SYSKEYDOWN 12 20380001", "SYSKEYUP 12 E0380001"}},
      {"{ALT 5}", {"SYSKEYDOWN 12 20380001", "SYSKEYUP 12 E0380001"}},
      {"{ALTDOWN}{ALTDOWN}{ALTUP}{ALTUP}", {"SYSKEYDOWN 12 20380001", "SYSKEYUP 12 E0380001"}},
      {"{SHIFTDOWN}abc{SHIFTUP}",
       {"KEYDOWN 10 002A0001", "KEYDOWN 41 001E0001", "KEYUP 41 C01E0001", "KEYDOWN 42 00300001",
        "KEYUP 42 C0300001", "KEYDOWN 43 002E0001", "KEYUP 43 C02E0001", "KEYUP 10 C02A0001"}},
      // A letter that needs Shift does not press it again while the text holds it.
      {"{SHIFTDOWN}A{SHIFTUP}",
       {"KEYDOWN 10 002A0001", "KEYDOWN 41 001E0001", "KEYUP 41 C01E0001", "KEYUP 10 C02A0001"}},
      {"{CTRLDOWN}{CTRLDOWN}v{CTRLUP}{CTRLUP}",
       {"KEYDOWN 11 001D0001", "KEYDOWN 56 002F0001", "KEYUP 56 C02F0001", "KEYUP 11 C01D0001"}},
      {"{LWINDOWN}r{LWINUP}",
       {"KEYDOWN 5B 015B0001", "KEYDOWN 52 00130001", "KEYUP 52 C0130001", "KEYUP 5B C15B0001"}},
      {"{RWINDOWN}{RWINUP}", {"KEYDOWN 5C 015C0001", "KEYUP 5C C15C0001"}},
      // {SHIFT} is no name: the letter S, with the Shift that VkKeyScanA asks for.
      {"{SHIFT}",
       {"KEYDOWN 10 002A0001", "KEYDOWN 53 001F0001", "KEYUP 53 C01F0001", "KEYUP 10 C02A0001"}},
      {"{a 3}",
       {"KEYDOWN 41 001E0001", "KEYUP 41 C01E0001", "KEYDOWN 41 001E0001", "KEYUP 41 C01E0001",
        "KEYDOWN 41 001E0001", "KEYUP 41 C01E0001"}},
      {"{xyz down}{xyz up}", {"KEYDOWN 58 002D0001", "KEYUP 58 C02D0001"}},
      {"{x on}", {"KEYDOWN 58 002D0001", "KEYUP 58 C02D0001"}},
      // The Shift one-shot goes with the "{" that no "}" closes, not with what follows.
      {"+{ab",
       {"KEYDOWN 10 002A0001", "KEYDOWN DB 001A0001", "KEYUP DB C01A0001", "KEYUP 10 C02A0001",
        "KEYDOWN 41 001E0001", "KEYUP 41 C01E0001", "KEYDOWN 42 00300001", "KEYUP 42 C0300001"}},
      {"a^", {"KEYDOWN 41 001E0001", "KEYUP 41 C01E0001"}},
      {"+", {}},
      {"", {}},
      {"{}", {}},
      {"{ 5}", {}},
      {"{VOLUME_UP}{browser_favorties}",
       {"KEYDOWN AF 01000001", "KEYUP AF C1000001", "KEYDOWN AB 01000001", "KEYUP AB C1000001"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    platform.log.clear();
    EXPECT_EQ(Send(c.text, target), 1);
    EXPECT_EQ(Keys(), c.expected);
  }
}

// A window that translates its key messages makes the characters itself, so a WM_CHAR posted as
// well would type the text twice.
TEST_F(SendKeysTest, NoCharacterMessageIsPostedForText) {
  Send("Hello, world!", target);
  for (const auto& m : sim.PostedLog()) {
    EXPECT_NE(m.message, win::WM_CHAR);
    EXPECT_EQ(m.window, target);
  }
  EXPECT_EQ(sim.InputLog().size(), 0u);
}

TEST_F(SendKeysTest, KeyboardStateArrayShowsTheOneShotModifiersWhileTheKeyIsPosted) {
  Send("+a^b!c#d", target);
  // One entry for each post, with the state array as it was at that moment. The modifier's entry
  // is set before Shift down is posted and cleared only after Shift up, so all four posts of "+a"
  // show S. The engine has to write the array itself, because posted messages do not change the
  // key state a window reads.
  EXPECT_EQ(platform.stateAtPost,
            (Lines{"-S--", "-S--", "-S--", "-S--",     // Shift down, a, a, Shift up
                   "--C-", "--C-", "--C-", "--C-",     // Ctrl
                   "---A", "---A", "---A", "---A",     // Alt
                   "W---", "W---", "W---", "W---"}));  // left Win
  uint8_t keys[256];
  sim.GetKeyboardState(keys);
  EXPECT_EQ(keys[win::VK_SHIFT] | keys[win::VK_CONTROL] | keys[win::VK_MENU] | keys[win::VK_LWIN], 0);
}

TEST_F(SendKeysTest, StaleModifiersInTheStateArrayAreClearedUnlessTheTextHoldsThem) {
  uint8_t keys[256] = {};
  keys[win::VK_CONTROL] = 0x80;
  keys[win::VK_SHIFT] = 0x81;
  keys[win::VK_LWIN] = 0x80;
  sim.SetKeyboardState(keys);
  Send("a", target);
  EXPECT_EQ(platform.stateAtPost, (Lines{"----", "----"}));

  // A held modifier keeps its entry.
  keys[win::VK_CONTROL] = 0x80;
  // keys still has Shift and Win from above, so all three modifiers go in again. The first post,
  // Ctrl down, still sees them as W, S and C; the stale two are cleared before the a, while the
  // held Ctrl stays.
  sim.SetKeyboardState(keys);
  platform.stateAtPost.clear();
  Send("{CTRLDOWN}a", target);
  EXPECT_EQ(platform.stateAtPost, (Lines{"WSC-", "--C-", "--C-"}));
}

TEST_F(SendKeysTest, AttachesTheThreadsForTheCallAndDetachesInReverse) {
  // Three pairs are joined: caller 1000 with the front thread 5, that one with the target's thread
  // 7, and the caller with 7. Together with the two posts for the a they make the eight log
  // entries counted below.
  Send("a", target);
  Lines attach;
  for (const auto& line : sim.Log()) {
    if (line.rfind("AttachThreadInput", 0) == 0) attach.push_back(line);
  }
  EXPECT_EQ(attach, (Lines{"AttachThreadInput 1000 5 on", "AttachThreadInput 5 7 on",
                           "AttachThreadInput 1000 7 on", "AttachThreadInput 1000 7 off",
                           "AttachThreadInput 5 7 off", "AttachThreadInput 1000 5 off"}));
  EXPECT_EQ(state.foregroundThread, 5u);
  EXPECT_EQ(state.targetThread, 7u);
  // The order: attach, then the keys, then detach.
  const auto& log = sim.Log();
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log[3].rfind("PostMessage", 0), 0u);
  EXPECT_EQ(log[4].rfind("PostMessage", 0), 0u);
  (void)kCallingThread;
}

TEST_F(SendKeysTest, NoWindowMeansNoAttachment) {
  Send("a");
  for (const auto& line : sim.Log()) EXPECT_EQ(line.rfind("AttachThreadInput", 0), std::string::npos);
}

TEST_F(SendKeysTest, AscWithAWindowPressesAltOnTheScreenAndPostsTheKeypadDigits) {
  // Keypad digit d has the virtual key 0x60 + d, so 65 goes out as 66 and 65. The digits are plain
  // KEYDOWN messages without the Alt bit, since Alt is pressed as screen input and not posted.
  Send("{ASC 65}", target);
  EXPECT_EQ(Keys(), (Lines{"kbd 12 38 down", "KEYDOWN 66 004D0001", "KEYUP 66 C04D0001",
                           "KEYDOWN 65 004C0001", "KEYUP 65 C04C0001", "kbd 12 38 up"}));
}

TEST_F(SendKeysTest, LockKeysAreNeverPostedAndCapsLockIsPutBack) {
  // Lock keys go out as screen input even when a window is given, because a posted message would
  // not switch the lock.
  Send("{CAPSLOCK on}x", target);
  EXPECT_EQ(Keys(), (Lines{"kbd 14 3A down", "kbd 14 3A up",  // on for the x
                           "KEYDOWN 58 002D0001", "KEYUP 58 C02D0001",
                           "kbd 14 3A down", "kbd 14 3A up"}));  // the guard: off again
  EXPECT_FALSE(CapsOn());

  platform.log.clear();
  // The guard covers Caps Lock only: Num Lock is tapped once and not put back.
  Send("{NUMLOCK}", target);
  EXPECT_EQ(Keys(), (Lines{"kbd 90 45 down", "kbd 90 45 up"}));
}

// ---------------------------------------------------------------- screen input

TEST_F(SendKeysTest, WithoutAWindowTypesAsScreenInput) {
  // A kbd line gives the virtual key, the scan code, the direction and "ext" for an extended key.
  // The order of keys is the same as for a window, but Alt makes no difference to the kind of
  // event. In {ASC 6x5} the x is passed over, so the same keys go out as for {ASC 65}.
  const WindowCase cases[] = {
      {"ab", {"kbd 41 1E down", "kbd 41 1E up", "kbd 42 30 down", "kbd 42 30 up"}},
      {"+a", {"kbd 10 2A down", "kbd 41 1E down", "kbd 41 1E up", "kbd 10 2A up"}},
      {"^!{DEL}",
       {"kbd 11 1D down", "kbd 12 38 down", "kbd 2E 53 down ext", "kbd 2E 53 up ext",
        "kbd 12 38 up", "kbd 11 1D up"}},
      {"#r", {"kbd 5B 5B down", "kbd 52 13 down", "kbd 52 13 up", "kbd 5B 5B up"}},
      {"!{TAB}", {"kbd 12 38 down", "kbd 09 0F down", "kbd 09 0F up", "kbd 12 38 up"}},
      {"{NUMPADENTER}", {"kbd 0D 1C down ext", "kbd 0D 1C up ext"}},
      {"{NUMPADENTER down}{NUMPADENTER up}", {"kbd 0D 1C down", "kbd 0D 1C up"}},
      {"{SHIFTDOWN}abc{SHIFTUP}",
       {"kbd 10 2A down", "kbd 41 1E down", "kbd 41 1E up", "kbd 42 30 down", "kbd 42 30 up",
        "kbd 43 2E down", "kbd 43 2E up", "kbd 10 2A up"}},
      {"{ASC 65}",
       {"kbd 12 38 down", "kbd 66 4D down", "kbd 66 4D up", "kbd 65 4C down", "kbd 65 4C up",
        "kbd 12 38 up"}},
      // Under a held Alt the code goes out without pressing Alt again.
      {"{ALTDOWN}{ASC 7}{ALTUP}",
       {"kbd 12 38 down", "kbd 67 47 down", "kbd 67 47 up", "kbd 12 38 up"}},
      {"{ASC}", {"kbd 12 38 down", "kbd 12 38 up"}},
      // Only digits have keypad keys.
      {"{ASC 6x5}",
       {"kbd 12 38 down", "kbd 66 4D down", "kbd 66 4D up", "kbd 65 4C down", "kbd 65 4C up",
        "kbd 12 38 up"}},
      {"{LWIN}", {"kbd 5B 5B down ext", "kbd 5B 5B up ext"}},
      {"{ALTDOWN}{ALT}{ALTUP}", {"kbd 12 38 down", "kbd 12 38 up"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    platform.log.clear();
    EXPECT_EQ(Send(c.text), 1);
    EXPECT_EQ(Keys(), c.expected);
  }
  EXPECT_EQ(sim.PostedLog().size(), 0u);
}

TEST_F(SendKeysTest, ACharacterTakesTwelveMillisecondsOfFixedDelays) {
  Send("a+b");
  const auto& in = sim.InputLog();
  ASSERT_EQ(in.size(), 6u);
  // a: modifiers pressed (1 ms), down, 1 ms, up, 5 ms, modifiers released (5 ms).
  EXPECT_EQ(in[0].timeUs, 1000u);
  EXPECT_EQ(in[1].timeUs, 2000u);
  // B: Shift at 12 ms, the key 1 ms later, up 1 ms later, Shift up 5 ms later.
  EXPECT_EQ(in[2].timeUs, 12000u);
  EXPECT_EQ(in[3].timeUs, 13000u);
  EXPECT_EQ(in[4].timeUs, 14000u);
  EXPECT_EQ(in[5].timeUs, 19000u);
  // Two characters of 12 ms each; the "+" itself takes no time. The last 5 ms follow the release
  // of Shift at 19 ms.
  EXPECT_EQ(sim.NowUs(), 24000u);
}

// Slow system calls: a layout look-up of 0.7 ms, a post of 0.2 ms.
class SlowPlatform : public RecordingPlatform {
 public:
  SlowPlatform(sim::SimDesktop& sim) : RecordingPlatform(sim), sim_(sim) {}
  // The clock moves before the call is passed on, so the engine sees the cost as time spent inside
  // the call.
  int16_t VkKeyScan(char c) override {
    sim_.AdvanceUs(700);
    return RecordingPlatform::VkKeyScan(c);
  }
  bool PostMessageA(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) override {
    sim_.AdvanceUs(200);
    return RecordingPlatform::PostMessageA(w, msg, wParam, lParam);
  }

 private:
  sim::SimDesktop& sim_;
};

TEST_F(SendKeysTest, CallCostsLieInsideTheDelaysNotOnTopOfThem) {
  SlowPlatform slow(sim);
  orvolib::OrvoSendKeys(slow, state, "abc", target);
  // The engine has to wait until set moments and not for fixed spans. With fixed spans the three
  // look-ups and six posts would add 3 * 0.7 + 6 * 0.2 = 3.3 ms to the 36.
  EXPECT_EQ(sim.NowUs(), 36000u);  // still 12 ms a character
  const auto& posted = sim.PostedLog();
  ASSERT_EQ(posted.size(), 6u);
  for (size_t i = 1; i < posted.size(); ++i) {
    // Making up for lost time must not squeeze two posts together, or a key would go up too soon
    // after going down.
    EXPECT_GE(posted[i].timeUs - posted[i - 1].timeUs, 1000u) << i;  // the key-down delay at least
  }
}

TEST_F(SendKeysTest, TheLayoutIsAskedOnceACharacterPerCall) {
  Send("abcabc{a 3}aaa", target);
  // Three different characters, three look-ups: repeats within one text use the stored answer. The
  // 12 characters typed give 24 posts.
  EXPECT_EQ(platform.vkKeyScanCalls, 3);
  EXPECT_EQ(sim.PostedLog().size(), 24u);
  Send("a", target);  // a new call asks again
  EXPECT_EQ(platform.vkKeyScanCalls, 4);
}

TEST_F(SendKeysTest, AModifierTheUserHoldsIsLetGoBeforeTheKey) {
  sim.KeybdEvent(win::VK_SHIFT, 0x2A, 0);  // the user holds Shift
  sim.KeybdEvent(win::VK_CONTROL, 0x1D, 0);  // and Ctrl
  sim.ClearLogs();
  const uint64_t start = sim.NowUs();
  Send("a");
  // The user's keys are released and not pressed again afterwards. Each release is followed by 5
  // ms, which with the 12 ms of the a makes the 22 ms checked below.
  EXPECT_EQ(Keys(), (Lines{"kbd 11 1D up", "kbd 10 2A up", "kbd 41 1E down", "kbd 41 1E up"}));
  EXPECT_EQ(sim.InputLog()[1].timeUs - sim.InputLog()[0].timeUs, 5000u);  // the key delay after each
  EXPECT_EQ(sim.NowUs() - start, 22000u);
}

// The note of which modifiers the text holds lasts for one call, whereas the key itself stays down
// in the system. A DOWN and its UP therefore have to stand in the same text to work as a pair.
TEST_F(SendKeysTest, HeldModifiersOutliveTheCall) {
  Send("{CTRLDOWN}");
  EXPECT_TRUE(KeyDown(win::VK_CONTROL));
  // A new call does not know the text held it: its CTRLUP sends nothing.
  platform.log.clear();
  Send("{CTRLUP}");
  EXPECT_EQ(Keys(), Lines{});
  EXPECT_TRUE(KeyDown(win::VK_CONTROL));
}

TEST_F(SendKeysTest, CapsLockGuardSwitchesCapsOffForTheTextAndBack) {
  sim.KeybdEvent(win::VK_CAPITAL, 0x3A, 0);
  sim.KeybdEvent(win::VK_CAPITAL, 0x3A, win::KEYEVENTF_KEYUP);
  ASSERT_TRUE(CapsOn());
  Send("a");
  EXPECT_EQ(Keys(), (Lines{"kbd 14 3A down", "kbd 14 3A up", "kbd 41 1E down", "kbd 41 1E up",
                           "kbd 14 3A down", "kbd 14 3A up"}));
  EXPECT_TRUE(CapsOn());

  platform.log.clear();
  Send("{CAPSLOCK off}{CAPSLOCK on}{CAPSLOCK}");  // the text's own changes are undone too
  EXPECT_TRUE(CapsOn());
}

TEST_F(SendKeysTest, CapsLockGuardLetsGoOfACapsLockTheTextHoldsBeforeToggling) {
  // Found by fuzzing: the text leaves Caps Lock down, and a key that is down does
  // not toggle when pressed again.
  const char* const found = "{CAPSLOCK   down}{a up up}\xE6{xyz 25]";
  for (const bool capsBefore : {false, true}) {
    for (const Hwnd w : {kNoWindow, target}) {
      SCOPED_TRACE(testing::Message() << "caps " << capsBefore << " window " << w);
      // Each round leaves Caps Lock as it found it, so the tap is needed just once, when
      // capsBefore changes to true.
      if (CapsOn() != capsBefore) {
        sim.KeybdEvent(win::VK_CAPITAL, 0x3A, 0);
        sim.KeybdEvent(win::VK_CAPITAL, 0x3A, win::KEYEVENTF_KEYUP);
      }
      Send(found, w);
      EXPECT_EQ(CapsOn(), capsBefore);
      EXPECT_FALSE(KeyDown(win::VK_CAPITAL));
    }
  }

  // Caps Lock was off: the text's down switches it on; the guard lets it go and
  // taps it off.
  sim.KeybdEvent(win::VK_CAPITAL, 0x3A, 0);
  // The last round above ended with Caps Lock on, so this tap switches it off.
  sim.KeybdEvent(win::VK_CAPITAL, 0x3A, win::KEYEVENTF_KEYUP);
  ASSERT_FALSE(CapsOn());
  platform.log.clear();
  Send("{CAPSLOCK down}");
  // The first event is the text's own down, which switches Caps Lock on. The guard then sends the
  // up, and the last two are its tap that switches it off.
  EXPECT_EQ(Keys(), (Lines{"kbd 14 3A down", "kbd 14 3A up", "kbd 14 3A down", "kbd 14 3A up"}));
  EXPECT_FALSE(CapsOn());
}

// ---------------------------------------------------------------- untypeable characters

TEST_F(SendKeysTest, UntypeableCharactersGoOutAsAltCodes) {
  // The digits are typed on the keypad while Alt is down, so 0192 shows up as keys 60, 61, 69 and
  // 62. The leading 0 matters: with it Windows takes the number as a code of the ANSI code page,
  // without it as an OEM code, and the same digits can give another character.
  const WindowCase cases[] = {
      // À on an English layout: ASC 0192.
      {"\xC0",
       {"kbd 12 38 down", "kbd 60 52 down", "kbd 60 52 up", "kbd 61 4F down", "kbd 61 4F up",
        "kbd 69 49 down", "kbd 69 49 up", "kbd 62 50 down", "kbd 62 50 up", "kbd 12 38 up"}},
      {"\xE9",  // é: 0233
       {"kbd 12 38 down", "kbd 60 52 down", "kbd 60 52 up", "kbd 62 50 down", "kbd 62 50 up",
        "kbd 63 51 down", "kbd 63 51 up", "kbd 63 51 down", "kbd 63 51 up", "kbd 12 38 up"}},
      // The section sign's entry is its OEM code 21, sent without the leading 0.
      {"\xA7",
       {"kbd 12 38 down", "kbd 62 50 down", "kbd 62 50 up", "kbd 61 4F down", "kbd 61 4F up",
        "kbd 12 38 up"}},
      {"\xB6",
       {"kbd 12 38 down", "kbd 62 50 down", "kbd 62 50 up", "kbd 60 52 down", "kbd 60 52 up",
        "kbd 12 38 up"}},
      // A control character no key types: its code with a leading 0.
      {"\x01",
       {"kbd 12 38 down", "kbd 60 52 down", "kbd 60 52 up", "kbd 61 4F down", "kbd 61 4F up",
        "kbd 12 38 up"}},
      // No key types it, so there is nothing to hold down.
      {"{\xE9 down}{\xE9 up}", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    platform.log.clear();
    Send(c.text);
    EXPECT_EQ(Keys(), c.expected);
  }
}

TEST_F(SendKeysTest, EveryByteIsSentAndLeavesNoKeyDown) {
  // Starts at 1, because a zero byte would end the text.
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char text[2] = {char(code), 0};
    for (Hwnd w : {kNoWindow, target}) {
      platform.log.clear();
      EXPECT_EQ(Send(text, w), 1);
      // A mark alone arms a modifier for a key that never comes, so nothing is sent.
      if (orvolib::IsOneShotMark(text[0])) {
        EXPECT_TRUE(Keys().empty());
        continue;
      }
      EXPECT_FALSE(Keys().empty());
      int balance = 0;
      for (const auto& line : Keys()) {
        const bool down = line.find("down") != std::string::npos ||
                          line.rfind("KEYDOWN", 0) == 0 || line.rfind("SYSKEYDOWN", 0) == 0;
        balance += down ? 1 : -1;
      }
      // Zero says that there are as many downs as ups, in posts and screen input alike, but not
      // that they belong to the same keys. The loop over the key states below covers that for the
      // simulated keyboard.
      EXPECT_EQ(balance, 0);
      for (int vk = 1; vk < 256; ++vk) EXPECT_FALSE(KeyDown(uint8_t(vk))) << vk;
    }
  }
}

// ---------------------------------------------------------------- bad input

TEST_F(SendKeysTest, NullTextAndAHandleThatIsNoWindowSendNothing) {
  sim.KeybdEvent(win::VK_CAPITAL, 0x3A, 0);  // Caps on: the guard would toggle it
  sim.KeybdEvent(win::VK_CAPITAL, 0x3A, win::KEYEVENTF_KEYUP);
  sim.ClearLogs();
  EXPECT_EQ(Send(nullptr), 1);
  EXPECT_EQ(Send(nullptr, target), 1);
  EXPECT_EQ(Send("{CAPSLOCK off}abc{ASC 65}", 0xDEAD0), 1);
  EXPECT_TRUE(sim.Log().empty());
  EXPECT_TRUE(Keys().empty());
  // The clock has not moved either, so the null text and the unknown handle are turned down before
  // any attachment, lock key or delay.
  EXPECT_EQ(sim.NowUs(), 0u);
}

TEST_F(SendKeysTest, UnclosedBracesAreTypedAsCharacters) {
  // Neither brace is closed, so each is typed as a character of its own with Shift pressed and
  // released around it; the a then goes out without Shift.
  Send("{{a", target);
  EXPECT_EQ(Keys(), (Lines{"KEYDOWN 10 002A0001", "KEYDOWN DB 001A0001", "KEYUP DB C01A0001",
                           "KEYUP 10 C02A0001", "KEYDOWN 10 002A0001", "KEYDOWN DB 001A0001",
                           "KEYUP DB C01A0001", "KEYUP 10 C02A0001", "KEYDOWN 41 001E0001",
                           "KEYUP 41 C01E0001"}));
  // "{}}": an empty name, then a closing brace typed as a character.
  platform.log.clear();
  Send("{}}", target);
  EXPECT_EQ(Keys(), (Lines{"KEYDOWN 10 002A0001", "KEYDOWN DD 001B0001", "KEYUP DD C01B0001",
                           "KEYUP 10 C02A0001"}));
}

TEST_F(SendKeysTest, ALongTextOfUnclosedBracesIsSentInOrder) {
  const std::string text(2000, '{');
  Send(text.c_str(), target);
  // Each brace gives four messages: Shift down, key down, key up and Shift up. A single brace
  // dropped or taken as the start of a name would change the total of 8000.
  EXPECT_EQ(sim.PostedLog().size(), 4u * 2000u);
}

}  // namespace
}  // namespace orvo
