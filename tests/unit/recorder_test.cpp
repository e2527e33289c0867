// The recorder: key texts, the hooks' states and buttons, and the rows that
// clicks and keys make through the main window's editor, with their waits and
// the merge of keys into the last key row.
#include "aids/recorder.h"

#include <gtest/gtest.h>

#include "aids/editor_record_sink.h"
#include "aids/hotkeys.h"
#include "editor/script_editor.h"
#include "editor/session.h"
#include "platform/sim/sim_companion.h"
#include "platform/sim/sim_desktop.h"
#include "platform/win_constants.h"
#include "quiet_views.h"
#include "script/row_colour.h"
#include "trace/trace.h"

namespace orvo {
namespace {

// The toolbar opens at the top right corner of the monitor that shows ORVO.
TEST(RecorderToolbarCorner, TopRightOfTheMonitorOfTheMainWindow) {
  const std::vector<Monitor> monitors = {{{0, 0, 1280, 1024}, 144, true, {0, 0, 1280, 984}},
                                         {{-1024, 128, 0, 896}, 144, false, {}}};
  const struct {
    const char* why;
    Rect main;
    Point corner;
  } cases[] = {
      {"on the primary: top 0, flush with the screen's right edge", {830, 0, 1280, 994}, {1166, 0}},
      {"on the second", {-924, 148, -474, 648}, {-114, 128}},
      {"mostly on the second", {-300, 200, 150, 500}, {-114, 128}},
      {"on no monitor: the nearest", {3000, 0, 3450, 600}, {1166, 0}},
  };
  for (const auto& c : cases) {
    const Point p = RecorderToolbarCorner(c.main, monitors, 114);
    EXPECT_EQ(p.x, c.corner.x) << c.why;
    EXPECT_EQ(p.y, c.corner.y) << c.why;
  }
}

TEST(RecordedKeyText, NamedKeysDigitsAndPunctuation) {
  const struct {
    uint32_t vk;
    bool shifted;
    const char* text;
  } cases[] = {
      {8, false, "{BACKSPACE}"}, {9, false, "{TAB}"},        {12, false, "{CLEAR}"},
      {13, true, "{ENTER}"},     {16, false, "{LSHIFT}"},    {17, false, "{LCTRL}"},
      {18, false, "{LALT}"},     {19, false, "{PAUSE}"},     {20, false, "{CAPSLOCK}"},
      {27, false, "{ESC}"},      {32, false, " "},           {33, false, "{PAGEUP}"},
      {36, false, "{HOME}"},     {40, false, "{DOWN}"},      {41, false, "{SELECT}"},
      {42, false, "{PRINTSCREEN}"}, {44, false, "{SNAPSHOT}"}, {46, false, "{DELETE}"},
      {47, false, "{HELP}"},     {48, false, "0"},           {48, true, ")"},
      {49, true, "!"},           {50, true, "@"},            {54, true, "^"},
      {57, false, "9"},          {57, true, "("},            {91, false, "{LWINDOW}"},
      {92, false, "{RWINDOW}"},  {96, false, "{NUMPAD0}"},   {105, true, "{NUMPAD9}"},
      {106, false, "{NUMPAD*}"}, {107, false, "{NUMPAD+}"},  {108, false, "{NUMPADENTER}"},
      {109, false, "{NUMPAD-}"}, {110, false, "{NUMPAD.}"},  {111, false, "{NUMPAD/}"},
      {112, false, "{F1}"},      {127, false, "{F16}"},      {144, false, "{NUMLOCK}"},
      {186, false, ";"},         {186, true, ":"},           {187, true, "+"},
      {188, false, ","},         {189, true, "_"},           {190, true, ">"},
      {191, true, "?"},          {192, false, "`"},          {192, true, "~"},
      {219, false, "["},         {219, true, "{"},           {220, false, "\\"},
      {220, true, "|"},          {221, true, "}"},           {222, false, "'"},
      {222, true, "\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RecordedKeyText(c.vk, c.shifted, 0), c.text) << c.vk << (c.shifted ? " shifted" : "");
  }
}

TEST(RecordedKeyText, LettersAndOtherKeysComeFromTheLayout) {
  const struct {
    uint32_t vk;
    bool shifted;
    uint32_t layoutChar;
    const char* text;
  } cases[] = {
      {'A', false, 'A', "a"},
      {'A', true, 'A', "a"},  // the caller upper-cases a shifted key's text
      {'Q', false, 'A', "a"},  // a layout with A on that key
      {'A', false, 0xC0, "\xE0"},  // a capital with an accent, in lower case
      {'Z', false, 0, ""},
      {226, false, '<', "<"},  // the extra key of European keyboards, case kept
      {226, false, 'X', "X"},
      {0xDF, false, 0x8000005E, "^"},  // a dead key keeps its character
      // No character in the layout: nothing, rather than a character of code 0.
      {160, true, 0, ""}, {161, false, 0, ""}, {162, false, 0, ""}, {163, false, 0, ""},
      {164, false, 0, ""}, {165, false, 0, ""}, {93, false, 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordedKeyText(c.vk, c.shifted, c.layoutChar), c.text) << c.vk;
}

// The recorder writing through a main window's editor, its panel as at start-up.
class RecorderTest : public ::testing::Test {
 protected:
  RecorderTest() {
    notepad = sim.AddWindow({"Notepad", "Untitled", {100, 100, 500, 400}, {4, 30}});
    other = sim.AddWindow({"Other", "Other", {600, 100, 900, 400}, {4, 30}});
    toolbar = sim.AddWindow({"ORVORecorder", "Mouse & Keyboard", {1180, 0, 1280, 30}, {0, 0}});
    sim.SetForeground(notepad);
    editor.SetStartupWait();
    editor.SetStartupHandle();
    editor.SelectStartupAction();
    editor.isRecorderWindow = [this](Hwnd w) { return w == toolbar; };
  }

  void AdvanceMs(double ms) { sim.AdvanceUs(static_cast<uint64_t>(ms * 1000)); }
  void Click(int32_t x, int32_t y, uint32_t down = win::MOUSEEVENTF_LEFTDOWN,
             uint32_t up = win::MOUSEEVENTF_LEFTUP) {
    sim.SetCursorPos(x, y);
    sim.MouseEvent(down, 0, 0, 0);
    sim.MouseEvent(up, 0, 0, 0);
  }
  void Press(uint8_t vk) {
    sim.KeybdEvent(vk, 0, 0);
    sim.KeybdEvent(vk, 0, win::KEYEVENTF_KEYUP);
  }
  void Type(const std::string& letters) {
    for (char c : letters) Press(static_cast<uint8_t>(c));
  }
  // "Values|Wait|Code|Ctrl" of each script row.
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    for (int32_t r = 1; r < grid.Rows(); ++r) {
      out.push_back(grid.Text(r, kColValues) + "|" + grid.Text(r, kColWait) + "|" +
                    grid.Text(r, kColMouseEvent) + "|" + grid.Text(r, kColCtrl));
    }
    return out;
  }

  sim::SimDesktop sim;
  sim::SimCompanion companion{sim};
  test::SilentPlayerView player;
  Session session{sim.desktop(), companion, player, "C:\\ORVO"};
  Settings& settings = session.settings;
  ScriptGrid& grid = session.grid;
  WindowTargeting& targeting = session.targeting;
  test::QuietEditorView view;
  ScriptEditor editor{session, view};
  EditorRecordSink sink{editor};
  Recorder recorder{sim.desktop(), settings, sink};
  Hwnd notepad = kNoWindow, other = kNoWindow, toolbar = kNoWindow;
};

TEST_F(RecorderTest, StartPauseAndStopSetTheHooksTheStateAndTheButtons) {
  EXPECT_EQ(recorder.State(), RecorderState::Stop);
  recorder.Start();
  EXPECT_EQ(RecorderStateText(recorder.State()), std::string("RUN"));
  EXPECT_TRUE(recorder.MouseHookInstalled());
  EXPECT_TRUE(recorder.KeyboardHookInstalled());
  EXPECT_EQ(recorder.Buttons(), (RecorderButtons{false, true, true}));
  recorder.Pause();
  EXPECT_EQ(RecorderStateText(recorder.State()), std::string("PAUSE"));
  EXPECT_FALSE(recorder.MouseHookInstalled());
  EXPECT_FALSE(recorder.KeyboardHookInstalled());
  EXPECT_EQ(recorder.Buttons(), (RecorderButtons{true, false, true}));
  Type("AB");
  Click(150, 150);
  EXPECT_EQ(grid.Rows(), 1) << "nothing recorded while paused";
  recorder.Start();
  recorder.Start();  // no second pair of hooks: one key, one row
  Press('A');
  EXPECT_EQ(grid.Rows(), 2);
  recorder.Stop();
  EXPECT_EQ(RecorderStateText(recorder.State()), std::string("STOP"));
  EXPECT_FALSE(recorder.MouseHookInstalled());
  Press('A');
  EXPECT_EQ(grid.Rows(), 2);
}

TEST_F(RecorderTest, AClickAndHelloEnterGiveAClickRowAndOneKeyRow) {
  settings.controlHandle = 1;
  recorder.Start();
  AdvanceMs(1234.4);
  Click(150, 130);
  AdvanceMs(500.6);
  Type("HELLO");
  AdvanceMs(80);
  Press(win::VK_RETURN);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"|1234|LeftClick|0", "hello{ENTER}|501|None|0"}));
  // The click row, as the panel would compose it for the window under the point.
  EXPECT_EQ(grid.Text(1, kColNumber), "001");
  EXPECT_EQ(grid.Text(2, kColNumber), "002");
  EXPECT_EQ(grid.Text(1, kColX), "50");
  EXPECT_EQ(grid.Text(1, kColY), "30");
  EXPECT_EQ(grid.Text(1, kColMouseX), "150");
  EXPECT_EQ(grid.Text(1, kColMouseY), "130");
  EXPECT_EQ(grid.Text(1, kColPosX), "50");
  EXPECT_EQ(grid.Text(1, kColPosY), "30");
  EXPECT_EQ(grid.Text(1, kColHandle), "1");
  EXPECT_EQ(grid.Text(1, kColSyntax), targeting.BuildWindowSelector(notepad));
  EXPECT_EQ(grid.Text(2, kColSyntax), grid.Text(1, kColSyntax));
  EXPECT_EQ(grid.CellBackColour(1, 1), RowColour("LeftClick"));
}

TEST_F(RecorderTest, FirstTwoKeysIntoAnEmptyGridGiveTwoRowsThenKeysMerge) {
  recorder.Start();
  AdvanceMs(10);
  Press('A');
  AdvanceMs(20);
  Press('B');
  AdvanceMs(30);
  Press('C');
  // The third key joins the second row, which keeps its own wait.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a|10|None|0", "bc|20|None|0"}));
}

TEST_F(RecorderTest, ACtrlChangeAClickOrAnotherWindowStartsANewKeyRow) {
  recorder.Start();
  Click(150, 150);
  Type("AB");  // one row "ab"
  AdvanceMs(5);
  sim.KeybdEvent(win::VK_LCONTROL, 0, 0);  // the sided code records nothing
  AdvanceMs(5);
  Press('C');
  AdvanceMs(5);
  Press('V');
  sim.KeybdEvent(win::VK_LCONTROL, 0, win::KEYEVENTF_KEYUP);
  Type("X");
  Click(160, 150);
  AdvanceMs(7);
  Type("Y");
  Type("Z");
  Click(700, 150);
  Type("Q");
  EXPECT_EQ(Rows(), (std::vector<std::string>{
                        "|0|LeftClick|0", "ab|0|None|0", "cv|10|None|1", "x|0|None|0",
                        "|0|LeftClick|0", "yz|7|None|0", "|0|LeftClick|0", "q|0|None|0"}));
  // A click row carries the Ctrl state of the last recorded key.
  sim.KeybdEvent(win::VK_LCONTROL, 0, 0);
  Press('K');
  sim.KeybdEvent(win::VK_LCONTROL, 0, win::KEYEVENTF_KEYUP);
  Click(710, 150);
  EXPECT_EQ(Rows().back(), "|0|LeftClick|1");
}

TEST_F(RecorderTest, ShiftCapsLockAndShiftedPunctuation) {
  recorder.Start();
  Click(150, 150);
  sim.KeybdEvent(win::VK_LSHIFT, 0, 0);
  Press('A');
  Press('1');
  Press(186);
  sim.KeybdEvent(win::VK_LSHIFT, 0, win::KEYEVENTF_KEYUP);
  Press(win::VK_CAPITAL);
  Press('A');
  EXPECT_EQ(grid.Text(2, kColValues), "A!:{CAPSLOCK}a");
}

TEST_F(RecorderTest, LettersFollowTheForegroundWindowsLayout) {
  sim::WindowSpec spec{"Other", "Layout", {600, 500, 900, 700}, {4, 30}};
  spec.threadId = 7;
  const Hwnd w = sim.AddWindow(spec);
  sim.SetThreadLayout(7, {{'A', 0xC0}, {226, '<'}});
  sim.SetForeground(w);
  recorder.Start();
  Press('A');
  Press(226);
  Press('B');  // no character in that layout
  sim.SetForeground(notepad);
  Press(226);  // none in the US layout either
  Press('B');
  EXPECT_EQ(Rows(), (std::vector<std::string>{"\xE0|0|None|0", "<b|0|None|0"}));
}

TEST_F(RecorderTest, MovesReleasesWheelAndExtraButtonsMakeNoRowsAndDoubleClicksTwo) {
  recorder.Start();
  sim.SetCursorPos(150, 150);
  sim.MouseEvent(win::MOUSEEVENTF_MOVE, 0, 0, 0);
  sim.MouseEvent(win::MOUSEEVENTF_WHEEL, 0, 0, 120);
  sim.MouseEvent(win::MOUSEEVENTF_LEFTUP, 0, 0, 0);
  EXPECT_EQ(grid.Rows(), 1);
  Click(150, 150, win::MOUSEEVENTF_RIGHTDOWN, win::MOUSEEVENTF_RIGHTUP);
  Click(150, 150, win::MOUSEEVENTF_MIDDLEDOWN, win::MOUSEEVENTF_MIDDLEUP);
  Click(150, 150);
  Click(150, 150);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"|0|RightClick|0", "|0|MiddleClick|0",
                                              "|0|LeftClick|0", "|0|LeftClick|0"}));
}

TEST_F(RecorderTest, PressesOnTheToolbarMakeNoRowButRenewTheClock) {
  recorder.Start();
  AdvanceMs(300);
  Click(1200, 10);
  EXPECT_EQ(grid.Rows(), 1);
  AdvanceMs(40);
  Click(150, 150);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"|40|LeftClick|0"}));
}

TEST_F(RecorderTest, AfterPauseAndStartTheNextWaitCountsFromTheStart) {
  recorder.Start();
  AdvanceMs(100);
  Click(150, 150);
  recorder.Pause();
  AdvanceMs(5000);
  recorder.Start();
  AdvanceMs(250);
  Click(150, 150);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"|100|LeftClick|0", "|250|LeftClick|0"}));
}

TEST_F(RecorderTest, TheConfiguredKeyActionIsTheCodeOfKeyRowsAndAClickOneIsNot) {
  settings.recordKeyEvent = "KeyBoardChar";
  recorder.Start();
  Click(150, 150);
  Type("AB");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"|0|LeftClick|0", "ab|0|KeyBoardChar|0"}));

  grid.SetRows(1);
  settings.recordKeyEvent = "RightClick";  // a button action would carry no keys
  Click(150, 150);
  Type("A");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"|0|LeftClick|0", "a|0|None|0"}));
}

TEST_F(RecorderTest, ClickRowsTakeThePixelColourWhenAsked) {
  settings.autoGetColor = true;
  sim.SetPixel(notepad, 46, 30, Rgb(1, 2, 3));
  sim.SetScreenPixel(160, 140, Rgb(4, 5, 6));
  recorder.Start();
  Click(146, 130);
  editor.Panel().SetHandle(false);
  Click(160, 140);
  EXPECT_EQ(grid.Text(1, kColColor), std::to_string(Rgb(1, 2, 3)));
  EXPECT_EQ(grid.Text(2, kColColor), std::to_string(Rgb(4, 5, 6)));
  EXPECT_EQ(grid.Text(2, kColX), "160") << "screen values in X and Y without the handle box";
}

// A hotkey target that only counts.
using test::CountingTarget;

TEST_F(RecorderTest, WithTheHotkeyHookABoundKeyIsRecordedAndTriggersItsBinding) {
  sim.SetIniText("C:\\ORVO\\ORVO.ini", "[HOTKEY]\r\nF5=HOTKEY_RUN\r\n");
  SettingsStore store(sim.desktop().profiles, "C:\\ORVO");
  CountingTarget target;
  HotkeyHook hotkeys(sim.desktop(), store, target);
  hotkeys.SetEnabled(true);
  recorder.Start();
  Press(116);
  EXPECT_EQ(target.runs, 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"{F5}|0|None|0"}));
  recorder.Stop();
  EXPECT_TRUE(hotkeys.Installed()) << "the recorder's hooks are its own";
  Press(116);
  EXPECT_EQ(target.runs, 2);
}

TEST_F(RecorderTest, HooksThatCannotBeInstalledLeaveAWarningInTheTrace) {
  Trace trace(sim);
  SetWarningTrace(&trace);
  sim.FailHookInstalls(true);
  SettingsStore store(sim.desktop().profiles, "C:\\ORVO");
  CountingTarget target;
  HotkeyHook hotkeys(sim.desktop(), store, target);
  hotkeys.SetEnabled(true);
  recorder.Start();
  SetWarningTrace(nullptr);
  EXPECT_FALSE(hotkeys.Installed());
  std::vector<std::string> lines;
  TraceEntry e;
  for (uint64_t n = trace.First(); n < trace.End(); ++n) {
    ASSERT_TRUE(trace.Get(n, &e));
    EXPECT_TRUE(e.IsWarning());
    lines.push_back(trace.Text(e.detail));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "the hotkey hook could not be installed: the hotkeys do nothing",
                       "the recorder's mouse hook could not be installed: no click is recorded",
                       "the recorder's keyboard hook could not be installed: no key is recorded"}));
}

}  // namespace
}  // namespace orvo
