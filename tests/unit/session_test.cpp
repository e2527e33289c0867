// The wired player end to end over the simulated desktop.
#include "editor/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/sim/sim_companion.h"
#include "platform/sim/sim_desktop.h"
#include "quiet_views.h"

namespace orvo {
namespace {

// A session over the simulated desktop with ORVO.ini's few test settings, and a
// target program whose Edit the rows are bound to.
struct SessionScene {
  explicit SessionScene(uint32_t targetThread = 1) {
    sim.SetIniText("C:\\ORVO\\ORVO.ini", "[CONFIG]\r\nSLEEP_KEY_DOWN_AND_UP=0\r\nLANGUAGE=EN\r\n");
    s.LoadSettings();
    target = sim.AddWindow(
        {"TargetMain", "Target", {100, 100, 500, 400}, {4, 30}, 0, 0, targetThread, targetThread});
    sim::WindowSpec editSpec;
    editSpec.className = "Edit";
    editSpec.parent = target;
    editSpec.rect = {110, 140, 300, 170};
    editSpec.processId = editSpec.threadId = targetThread;
    edit = sim.AddWindow(editSpec);
  }
  sim::SimDesktop sim;
  sim::SimCompanion companion{sim};
  test::SilentPlayerView view;
  Session s{sim.desktop(), companion, view, "C:\\ORVO"};
  Hwnd target = kNoWindow;
  Hwnd edit = kNoWindow;
};

TEST(Session, ScriptFileRowsReachTheScreenAndATargetWindow) {
  SessionScene scene;
  auto& sim = scene.sim;
  auto& companion = scene.companion;
  auto& s = scene.s;
  const Hwnd edit = scene.edit;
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
  // A new desktop and session for each ending keep held buttons and logged input of one pass out
  // of the next.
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
    // The callback is scheduled before Run because Run does not come back here until the run is
    // over or paused; 500 ms on the virtual clock falls within the 1000 of the third row.
    if (end == End::Stop) sim.AtMs(500, [&] { s.controller.Stop(); });
    if (end == End::Pause) sim.AtMs(500, [&] { s.controller.Pause(); });
    s.controller.Run();

    EXPECT_EQ(sim.GetAsyncKeyState(0x01), 0) << "the left button is up";
    EXPECT_EQ(sim.GetAsyncKeyState(0x02), 0) << "the right button is up";
    // The last pressed goes first.
    const auto& log = sim.InputLog();
    ASSERT_GE(log.size(), 2u);
    // Right went down in row 1 and left in row 2, so the releases come left then right; the size
    // check above keeps size() - 2 from wrapping below zero.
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

// Zero-wait rows into one window share one attachment; a wait, a screen row, a
// Pause, a Stop and the run's end each let it go, so nothing stays attached.
TEST(Session, BoundRowsShareOneAttachmentUntilAWaitAScreenRowOrTheRunsEnd) {
  enum class End { RunsOut, Stop, Pause };
  struct Case {
    const char* name;
    std::vector<std::string> rows;  // per row: "w" bound, "s" screen, "w1000" bound after 1 s
    End end;
    std::vector<std::string> calls;  // the library's attach calls: "1", "0"
  };
  const Case cases[] = {
      {"four rows", {"w", "w", "w", "w"}, End::RunsOut, {"1", "0"}},
      {"a wait", {"w", "w", "w1000", "w"}, End::RunsOut, {"1", "0", "1", "0"}},
      {"a screen row", {"w", "s", "w", "w"}, End::RunsOut, {"1", "0", "1", "0"}},
      {"a Stop in a wait", {"w", "w", "w1000", "w"}, End::Stop, {"1", "0"}},
      {"a Pause in a wait", {"w", "w", "w1000", "w"}, End::Pause, {"1", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionScene scene(7);
    auto& sim = scene.sim;
    auto& companion = scene.companion;
    auto& s = scene.s;
    const Hwnd target = scene.target, edit = scene.edit;
    ASSERT_TRUE(s.settings.attachThreadInput && s.settings.checkWindowLag);
    sim.SetForeground(target);
    const std::string selector = s.targeting.BuildWindowSelector(edit);

    s.grid.SetRows(int32_t(c.rows.size()) + 1);
    for (size_t r = 0; r < c.rows.size(); ++r) {
      const bool bound = c.rows[r][0] == 'w';
      const std::string wait = c.rows[r].size() > 1 ? c.rows[r].substr(1) : "0";
      const std::string cells[17] = {"00" + std::to_string(r + 1), "", "", "", "", "50", "60",
                                     "20", "15", wait, "0", "0", "0",
                                     bound ? "LeftClick" : "Move", bound ? selector : "",
                                     bound ? "1" : "0", ""};
      for (int col = 0; col < 17; ++col) s.grid.SetTextMatrix(int32_t(r) + 1, col, cells[col]);
    }
    if (c.end == End::Stop) sim.AtMs(sim.NowUs() / 1000 + 500, [&] { s.controller.Stop(); });
    if (c.end == End::Pause) sim.AtMs(sim.NowUs() / 1000 + 500, [&] { s.controller.Pause(); });
    s.controller.Run();

    std::vector<std::string> calls;
    for (const auto& call : companion.Calls()) {
      if (call.what == "AttachThreadInput" && call.window == edit) calls.push_back(std::to_string(call.a));
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(s.window.AttachedWindow(), kNoWindow) << "nothing attached after the run";
    size_t clicks = 0;
    for (const auto& m : sim.PostedLog()) clicks += m.window == edit && m.message == 0x0202u;
    const size_t bound = size_t(std::count_if(c.rows.begin(), c.rows.end(),
                                              [](const std::string& r) { return r[0] == 'w'; }));
    EXPECT_EQ(clicks, c.end == End::RunsOut ? bound : 2u);
  }
}

// The input log as short words: "+A0" key down, "-A0" key up, "L+" left button
// down, "@50,60" the cursor set there.
std::vector<std::string> InputWords(const sim::SimDesktop& sim) {
  std::vector<std::string> words;
  for (const auto& e : sim.InputLog()) {
    char buf[32];
    switch (e.kind) {
      case sim::InputEvent::Kind::Key:
        std::snprintf(buf, sizeof buf, "%c%02X", (e.flags & 2) ? '-' : '+', e.vk);
        break;
      case sim::InputEvent::Kind::Mouse:
        std::snprintf(buf, sizeof buf, "%s", e.flags == 2 ? "L+" : e.flags == 4 ? "L-" : "M?");
        break;
      case sim::InputEvent::Kind::Cursor:
        std::snprintf(buf, sizeof buf, "@%d,%d", e.point.x, e.point.y);
        break;
    }
    words.emplace_back(buf);
  }
  return words;
}

// A row that holds a modifier, interrupted in one of its step waits of a second
// or more: the Pause or Stop lets go of its keys at once, and the row presses
// nothing more. Cut before its click, it plays again from its first press when
// the run resumes; cut after its button went down, the click is over and the
// run resumes with the next row.
TEST(Session, ARowHoldingKeysInterruptedInItsStepWaitPressesThemAgainWhenItPlaysOn) {
  struct Case {
    const char* name;
    const char* waits;       // the step wait settings
    const char* value;       // the row's keys
    const char* ctrl;
    const char* shift;
    int interruptAtMs;
    bool stop;               // Stop, else Pause
    int resumeAtMs;          // a Run during the wait; 0: Run after the run unwound; -1: none
    std::vector<std::string> events;
  };
  const char* stepWait = "SLEEP_MOUSE_DOWN_AND_UP=1000\r\nSLEEP_MOUSE_And_KEYBOARD=0\r\n";
  const char* keyWait = "SLEEP_MOUSE_DOWN_AND_UP=0\r\nSLEEP_MOUSE_And_KEYBOARD=1000\r\n";
  const Case cases[] = {
      {"Shift+click, Pause before the button, Run later", stepWait, "", "0", "1", 500, false, 0,
       {"+A0", "@50,60", "-A0", "@0,0",  // cut: the cursor goes back, nothing is pressed
        "+A0", "@50,60", "L+", "L-", "@0,0", "-A0", "+42", "-42"}},
      {"Shift+click, Stop before the button", stepWait, "", "0", "1", 500, true, -1,
       {"+A0", "@50,60", "-A0", "@0,0"}},
      {"Shift+click, Pause and Run inside the wait", stepWait, "", "0", "1", 300, false, 600,
       {"+A0", "@50,60", "-A0",
        "+A0", "@50,60", "L+", "L-", "@50,60", "-A0", "+42", "-42",  // the resumed run
        "@0,0"}},  // the cut row only puts the cursor back
      {"Shift+click, Pause with the button down", stepWait, "", "0", "1", 1500, false, 0,
       {"+A0", "@50,60", "L+", "L-", "-A0", "@0,0", "+42", "-42"}},
      {"Ctrl+key and click, Pause in the key wait", keyWait, "a", "1", "0", 500, false, 0,
       {"+A2", "+41", "-41", "-A2",
        "+A2", "+41", "@50,60", "L+", "L-", "@0,0", "-41", "-A2", "+42", "-42"}},
      {"Ctrl+key and click, Stop in the key wait", keyWait, "a", "1", "0", 500, true, -1,
       {"+A2", "+41", "-41", "-A2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimDesktop sim;
    sim::SimCompanion companion(sim);
    test::SilentPlayerView view;
    sim.SetIniText("C:\\ORVO\\ORVO.ini", std::string("[CONFIG]\r\nSLEEP_KEY_DOWN_AND_UP=0\r\n") +
                                             c.waits + "LANGUAGE=EN\r\nCONTROL_HANDLE=0\r\nTICKER=0\r\n");
    Session s(sim.desktop(), companion, view, "C:\\ORVO");
    s.LoadSettings();
    s.grid.SetRows(3);
    const std::string rows[2][17] = {
        {"001", "", c.value, "", "", "50", "60", "0", "0", "0", c.ctrl, c.shift, "0", "LeftClick", "", "0", ""},
        {"002", "", "b", "", "", "0", "0", "0", "0", "0", "0", "0", "0", "None", "", "0", ""}};
    for (int r = 0; r < 2; ++r) {
      for (int col = 0; col < 17; ++col) s.grid.SetTextMatrix(r + 1, col, rows[r][col]);
    }
    sim.AtMs(c.interruptAtMs, [&] { c.stop ? s.controller.Stop() : s.controller.Pause(); });
    if (c.resumeAtMs > 0) sim.AtMs(c.resumeAtMs, [&] { s.controller.Run(); });
    s.controller.Run();
    if (c.resumeAtMs == 0) {
      EXPECT_EQ(s.controller.State(), RunState::Pause);
      s.controller.Run();
    }

    EXPECT_EQ(InputWords(sim), c.events);
    EXPECT_EQ(s.gate.HeldCount(), 0u);
    for (int vk : {0x01, 0x41, 0xA0, 0xA2}) EXPECT_EQ(sim.GetAsyncKeyState(vk), 0) << vk;
    EXPECT_EQ(s.controller.State(), RunState::Stop);
  }
}

}  // namespace
}  // namespace orvo
