#include "actions/screen_executor.h"

#include <gtest/gtest.h>

#include "platform/busy_wait.h"
#include "platform/sim/sim_desktop.h"
#include "run_fakes.h"

namespace orvo {
namespace {

using Lines = std::vector<std::string>;

class ScreenExecutorTest : public ::testing::Test {
 protected:
  ScreenExecutorTest() {
    settings.sleepMouseDownAndUp = 0;
    settings.sleepMouseAndKeyboard = 0;
    settings.sleepKeyDownAndUp = 0;
    sim.SetCursorPos(5, 6);
    sim.ClearLogs();
  }
  void Run(const std::string& code, const std::string& value = "", const std::string& ctrl = "0",
           const std::string& shift = "0", const std::string& alt = "0") {
    screen.ExecuteOnScreen(code, 100, 200, value, ctrl, shift, alt);
  }

  sim::SimDesktop sim;
  Settings settings;
  test::FakeRootFocus focus;
  Typer typer{sim.desktop(), settings, focus};
  ScreenExecutor screen{sim.desktop(), settings, typer};
};

TEST_F(ScreenExecutorTest, MouseActionsOfEveryCode) {
  const std::string to = "SetCursorPos 100,200";
  const std::string back = "SetCursorPos 5,6";
  const std::string ld = "mouse_event 0x2", lu = "mouse_event 0x4", rd = "mouse_event 0x8",
                    ru = "mouse_event 0x10", md = "mouse_event 0x20", mu = "mouse_event 0x40";
  struct Case { const char* code; Lines events; };
  const Case cases[] = {
      {"Move", {to}},
      {"MouseMove", {to}},
      {"mousemove", {to}},  // the executor ignores case
      {"LeftClickDown", {to, ld}},
      {"LeftClickUp", {lu}},
      {"RightClickDown", {to, rd}},
      {"RightClickUp", {ru}},
      {"LeftClick", {to, ld, lu, back}},
      {"LEFTCLICK", {to, ld, lu, back}},
      {"LeftDoubleClick", {to, ld, lu, ld, lu}},
      {"RightClick", {to, rd, ru}},
      {"RightDoubleClick", {to, rd, ru, rd, ru}},
      {"DragAndDrop", {ld, to, lu}},
      {"MiddleClick", {to, md, mu}},
      {"MiddleDoubleClick", {to, md, mu, md, mu}},
      {"MiddleDown", {to, md}},
      {"MiddleUp", {mu}},
      {"None", {}},
      {"", {}},
      {"WheelDown", {}},
      {"FControlMove", {}},
      {"FSleepScript", {}},
      {"KeyBoardChar", {}},
      {"Bogus", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    sim.SetCursorPos(5, 6);
    sim.ClearLogs();
    Run(c.code);
    EXPECT_EQ(sim.Log(), c.events);
  }
}

TEST_F(ScreenExecutorTest, StepWaitsSeparateTheStepsOfAClick) {
  settings.sleepMouseDownAndUp = 10;
  Run("LeftClick");
  const auto& log = sim.InputLog();
  ASSERT_EQ(log.size(), 4u);
  std::vector<uint64_t> at;
  for (const auto& e : log) at.push_back(e.timeUs / 1000);
  EXPECT_EQ(at, (std::vector<uint64_t>{0, 10, 20, 30}));  // the cursor goes back after the last wait
  EXPECT_EQ(sim.GetCursorPos(), (Point{5, 6}));
}

TEST_F(ScreenExecutorTest, OnlyTheLeftClickPutsTheCursorBack) {
  Run("RightClick");
  EXPECT_EQ(sim.GetCursorPos(), (Point{100, 200}));
  Run("LeftClickUp");
  EXPECT_EQ(sim.GetCursorPos(), (Point{100, 200}));
}

TEST_F(ScreenExecutorTest, ValueIsTypedAfterTheMouseActionWhateverTheCode) {
  Run("None", "abc");
  EXPECT_EQ(sim.Log(), (Lines{"keybd_event 0x41 scan=0x1E down", "keybd_event 0x41 scan=0x1E up",
                              "keybd_event 0x42 scan=0x30 down", "keybd_event 0x42 scan=0x30 up",
                              "keybd_event 0x43 scan=0x2E down", "keybd_event 0x43 scan=0x2E up"}));
  sim.ClearLogs();
  Run("RightClick", "{ENTER}");
  EXPECT_EQ(sim.Log(), (Lines{"SetCursorPos 100,200", "mouse_event 0x8", "mouse_event 0x10",
                              "keybd_event 0xD scan=0x1C down", "keybd_event 0xD scan=0x1C up"}));
}

TEST_F(ScreenExecutorTest, HeldModifiersWrapNamedKeysAndTheClick) {
  settings.sleepMouseAndKeyboard = 5;
  Run("LeftClick", "{SHIFT}a", "1");
  EXPECT_EQ(sim.Log(), (Lines{
      "keybd_event 0xA2 scan=0x1D down",  // Ctrl
      "keybd_event 0x10 scan=0x2A down",  // {SHIFT}
      "keybd_event 0x41 scan=0x1E down",  // a
      "SetCursorPos 100,200", "mouse_event 0x2", "mouse_event 0x4", "SetCursorPos 5,6",
      "keybd_event 0x10 scan=0x2A up",
      "keybd_event 0x41 scan=0x1E up",
      "keybd_event 0xA2 scan=0x1D up"}));
  const auto& log = sim.InputLog();
  EXPECT_EQ(log[3].timeUs - log[2].timeUs, 5000u);   // SLEEP_MOUSE_And_KEYBOARD
  EXPECT_EQ(log[9].timeUs - log[8].timeUs, 70'000u);  // released "a" pauses
}

TEST_F(ScreenExecutorTest, ModifiersPressInOrderAndReleaseInReverse) {
  Run("", "", "1", "1", "1");
  EXPECT_EQ(sim.Log(), (Lines{"keybd_event 0xA2 scan=0x1D down", "keybd_event 0xA0 scan=0x2A down",
                              "keybd_event 0xA4 scan=0x38 down", "keybd_event 0xA4 scan=0x38 up",
                              "keybd_event 0xA0 scan=0x2A up", "keybd_event 0xA2 scan=0x1D up"}));
}

TEST_F(ScreenExecutorTest, HeldRowsCarryOutOnlyMovesAndSingleClicks) {
  Run("LeftDoubleClick", "", "0", "1");
  EXPECT_EQ(sim.Log(), (Lines{"keybd_event 0xA0 scan=0x2A down", "keybd_event 0xA0 scan=0x2A up"}));
  sim.ClearLogs();
  Run("MiddleClick", "", "0", "0", "1");
  EXPECT_EQ(sim.Log()[1], "SetCursorPos 100,200");
  EXPECT_EQ(sim.Log()[2], "mouse_event 0x20");
}

TEST_F(ScreenExecutorTest, FlagsOtherThanExactlyOneDoNotHold) {
  Run("", "", "2", "true", " 1");
  EXPECT_TRUE(sim.Log().empty());
}

TEST(BusyWait, SpinsForTheWaitAndPumpsOnlyForLongOnes) {
  sim::SimDesktop sim;
  BusyWait(sim, 0);
  BusyWait(sim, -5);
  EXPECT_EQ(sim.NowUs(), 0u);
  BusyWait(sim, 999);
  EXPECT_GE(sim.NowUs(), 999'000u);
  EXPECT_EQ(sim.PumpCount(), 0);
  BusyWait(sim, 1000);
  EXPECT_GT(sim.PumpCount(), 0);
}

}  // namespace
}  // namespace orvo
