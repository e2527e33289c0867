// The wired player end to end over the simulated desktop.
#include "editor/session.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "platform/sim/sim_companion.h"
#include "platform/sim/sim_desktop.h"
#include "quiet_views.h"

namespace orvo {
namespace {

TEST(Session, ScriptFileRowsReachTheScreenAndATargetWindow) {
  sim::SimDesktop sim;
  sim::SimCompanion companion(sim);
  test::SilentPlayerView view;
  sim.SetIniText("C:\\ORVO\\ORVO.ini", "[CONFIG]\r\nSLEEP_KEY_DOWN_AND_UP=0\r\nLANGUAGE=EN\r\n");
  Session s(sim.desktop(), companion, view, "C:\\ORVO");
  s.LoadSettings();

  const Hwnd target = sim.AddWindow({"TargetMain", "Target", {100, 100, 500, 400}, {4, 30}});
  sim::WindowSpec editSpec;
  editSpec.className = "Edit";
  editSpec.parent = target;
  editSpec.rect = {110, 140, 300, 170};
  const Hwnd edit = sim.AddWindow(editSpec);
  const std::string selector = s.targeting.BuildWindowSelector(edit);

  // Two rows written as the editor would, saved and opened again.
  s.grid.SetRows(3);
  const std::string screenRow[17] = {"001", "", "Hi", "", "", "0", "0", "0", "0", "5",
                                     "0", "0", "0", "None", "", "0", ""};
  const std::string windowRow[17] = {"002", "", "{ENTER}", "", "", "0", "0", "20", "15", "5",
                                     "0", "0", "0", "LeftClick", selector, "1", ""};
  for (int c = 0; c < 17; ++c) {
    s.grid.SetTextMatrix(1, c, screenRow[c]);
    s.grid.SetTextMatrix(2, c, windowRow[c]);
  }
  sim.QueueSaveFileName("C:\\two.txt");
  s.document.SaveScript();
  s.grid.Clear();
  ASSERT_TRUE(s.document.OpenScriptFromCommandLine("C:\\two.txt"));
  s.controller.Run();

  // "Hi" typed on the screen: Shift+H, i.
  std::string typed;
  for (const auto& e : sim.InputLog()) {
    if (!(e.flags & 2)) typed.push_back(char(e.vk));
  }
  EXPECT_EQ(typed, "\xA1HI");
  // The window row clicked its window at the row's point.
  ASSERT_EQ(sim.PostedLog().size(), 2u);
  EXPECT_EQ(sim.PostedLog()[0].window, edit);
  EXPECT_EQ(sim.PostedLog()[0].message, 0x0201u);
  EXPECT_EQ(sim.PostedLog()[0].lParam, (15 << 16) | 20);
  EXPECT_EQ(companion.Calls().front().what, "AttachThreadInput");
  EXPECT_EQ(s.controller.State(), RunState::Stop);
}

}  // namespace
}  // namespace orvo

namespace orvo {
namespace {

// A run that ends in any way lets go of what its rows still hold.
TEST(Session, KeysAndButtonsHeldByRowsAreLetGoWhenTheRunEndsStopsOrPauses) {
  enum class End { Stop, Pause, RunsOut };
  for (End end : {End::Stop, End::Pause, End::RunsOut}) {
    SCOPED_TRACE(static_cast<int>(end));
    sim::SimDesktop sim;
    sim::SimCompanion companion(sim);
    test::SilentPlayerView view;
    sim.SetIniText("C:\\ORVO\\ORVO.ini",
                   "[CONFIG]\r\nSLEEP_KEY_DOWN_AND_UP=0\r\nLANGUAGE=EN\r\nCONTROL_HANDLE=0\r\n");
    Session s(sim.desktop(), companion, view, "C:\\ORVO");
    s.LoadSettings();
    s.grid.SetRows(4);
    const std::string rows[3][17] = {
        {"001", "", "", "", "", "50", "60", "0", "0", "0", "0", "0", "0", "RightClickDown", "", "0", ""},
        {"002", "", "", "", "", "50", "60", "0", "0", "0", "0", "0", "0", "LeftClickDown", "", "0", ""},
        {"003", "", "a", "", "", "0", "0", "0", "0", "1000", "0", "0", "0", "None", "", "0", ""}};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 17; ++c) s.grid.SetTextMatrix(r + 1, c, rows[r][c]);
    }
    if (end == End::Stop) sim.AtMs(500, [&] { s.controller.Stop(); });
    if (end == End::Pause) sim.AtMs(500, [&] { s.controller.Pause(); });
    s.controller.Run();

    EXPECT_EQ(sim.GetAsyncKeyState(0x01), 0) << "the left button is up";
    EXPECT_EQ(sim.GetAsyncKeyState(0x02), 0) << "the right button is up";
    // The last pressed goes first.
    const auto& log = sim.InputLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2].flags, 0x0004u);  // MOUSEEVENTF_LEFTUP
    EXPECT_EQ(log.back().flags, 0x0010u);            // MOUSEEVENTF_RIGHTUP
    EXPECT_EQ(s.gate.HeldCount(), 0u);
  }
}

}  // namespace
}  // namespace orvo

namespace orvo {
namespace {

// The player's pieces come only with what they play through: none can be built
// half wired.
static_assert(!std::is_constructible_v<RunController, Desktop&, const Settings&, ScriptGrid&,
                                       PlayerView&>);
static_assert(!std::is_constructible_v<Typer, Desktop&, const Settings&>);
static_assert(!std::is_constructible_v<RowExecutor, Desktop&, const Settings&,
                                       const SettingsStore&, ScriptGrid&, RunController&,
                                       PlayerView&, CompanionLibrary&, ScreenExecutor&>);
static_assert(!std::is_constructible_v<FileScriptRunner, Desktop&, const Settings&,
                                       RunController&, ScreenExecutor&, WindowExecutor&,
                                       WindowTargeting&>);

// A session's pieces reach one another: a window row's Shift goes to the screen
// after its root window comes to the front, the rows' reports go to the trace,
// and a script file's lines too.
TEST(Session, ItsPiecesPlayThroughOneAnother) {
  sim::SimDesktop sim;
  sim::SimCompanion companion(sim);
  test::SilentPlayerView view;
  sim.SetIniText("C:\\ORVO\\ORVO.ini",
                 "[CONFIG]\r\nSLEEP_KEY_DOWN_AND_UP=0\r\nLANGUAGE=EN\r\nCONTROL_HANDLE=1\r\n");
  Session s(sim.desktop(), companion, view, "C:\\ORVO");
  s.LoadSettings();
  const Hwnd target = sim.AddWindow({"TargetMain", "Target", {100, 100, 500, 400}, {4, 30}});
  const Hwnd other = sim.AddWindow({"OtherMain", "Other", {600, 100, 900, 400}, {4, 30}});
  sim.SetForeground(other);
  const std::string selector = s.targeting.BuildWindowSelector(target);
  s.grid.SetRows(2);
  const std::string row[17] = {"001", "", "{LSHIFT}", "", "", "0", "0", "0", "0", "0",
                               "0", "0", "0", "None", selector, "1", ""};
  for (int c = 0; c < 17; ++c) s.grid.SetTextMatrix(1, c, row[c]);
  s.controller.Run();

  EXPECT_EQ(sim.GetForegroundWindow(), target);
  ASSERT_FALSE(sim.InputLog().empty());
  EXPECT_EQ(sim.InputLog().front().vk, 0xA0);  // VK_LSHIFT, on the screen
  EXPECT_TRUE(sim.PostedLog().empty());
  EXPECT_EQ(s.trace.End() - s.trace.First(), 1u);

  sim.QueueSaveFileName("C:\\one.txt");
  s.document.SaveScript();
  s.fileRunner.RunScriptFile("C:\\one.txt");
  EXPECT_EQ(s.trace.End() - s.trace.First(), 2u);
}

}  // namespace
}  // namespace orvo
