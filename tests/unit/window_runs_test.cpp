// One script on every matching window at once, over the simulated desktop: its
// threads take turns on the virtual clock, so each test runs the same every time.
#include "player/window_runs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "editor/session.h"
#include "editor/trace_view_model.h"
#include "player/trace_file.h"
#include "platform/sim/sim_companion.h"
#include "platform/sim/sim_desktop.h"
#include "keyboard/ansi.h"
#include "platform/win_constants.h"
#include "quiet_views.h"

namespace orvo {
namespace {

constexpr uint32_t kDown = 0x0201, kUp = 0x0202, kChar = 0x0102;
constexpr uint64_t kSecond = 10'000'000;  // FILETIME ticks

// Three top-level windows of one class and caption, from processes started in the
// order 2, 3, 1; a script of four rows bound to the first step (the top-level
// window) but for one screen click in the middle.
class WindowRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim.SetIniText("C:\\ORVO\\ORVO.ini",
                   "[CONFIG]\r\nLANGUAGE=EN\r\nSLEEP_KEY_DOWN_AND_UP=0\r\nEVERY_WINDOW=1\r\n"
                   "SLEEP_MOUSE_DOWN_AND_UP=5\r\n"
                   "[PRIFIX]\r\nPRIFIX=1\r\nVALUE=user\r\nFROM=1\r\nTO=3\r\n");
    session = std::make_unique<Session>(sim.desktop(), companion, view, "C:\\ORVO");
    session->LoadSettings();
    session->windowRuns.threads = &sim.Threads();
    const uint64_t started[3] = {300, 100, 200};
    for (int i = 0; i < 3; ++i) {
      const uint32_t pid = 11 + uint32_t(i);
      sim.SetProcess(pid, started[i] * kSecond, "C:\\Game\\client.exe");
      sim::WindowSpec spec;
      spec.className = "Client";
      spec.caption = "Game";
      spec.rect = {i * 210, 0, i * 210 + 200, 200};
      spec.processId = pid;
      spec.threadId = 100 + pid;
      windows[i] = sim.AddWindow(spec);
    }
    // Window order is process start order: 2, 3, 1.
    ordered = {windows[1], windows[2], windows[0]};
    const std::string selector = SelectorElement("Client", "Game", 1);
    const std::string rows[4][17] = {
        {"001", "", "", "", "", "0", "0", "10", "20", "10", "0", "0", "0", "LeftClick", selector, "1", ""},
        {"002", "", "user", "", "", "0", "0", "0", "0", "10", "0", "0", "0", "KeyBoardChar", selector, "1", ""},
        {"003", "", "", "", "", "900", "900", "0", "0", "10", "0", "0", "0", "LeftClick", "", "0", ""},
        {"004", "", "", "", "", "0", "0", "30", "40", "10", "0", "0", "0", "LeftClick", selector, "1", ""}};
    session->grid.SetRows(5);
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 17; ++c) session->grid.SetTextMatrix(r + 1, c, rows[r][c]);
    }
  }

  // What one pass posts to the window of the prefix value.
  static std::vector<std::pair<uint32_t, uint32_t>> OnePass(const std::string& prefix) {
    std::vector<std::pair<uint32_t, uint32_t>> m = {{kDown, 1}, {kUp, 0}};
    for (char c : prefix) m.emplace_back(kChar, uint32_t(uint8_t(c)));
    m.insert(m.end(), {{kDown, 1}, {kUp, 0}});
    return m;
  }
  std::vector<std::pair<uint32_t, uint32_t>> PostedTo(Hwnd w) const {
    std::vector<std::pair<uint32_t, uint32_t>> m;
    for (const auto& p : sim.PostedLog()) {
      if (p.window == w) m.emplace_back(p.message, p.message == kChar ? p.wParam : (p.message == kDown ? 1u : 0u));
    }
    return m;
  }
  // Screen clicks as (down, up) pairs: false if two ever overlapped.
  int ScreenClicks(bool* overlapped) const {
    int clicks = 0, open = 0;
    *overlapped = false;
    for (const auto& e : sim.InputLog()) {
      if (e.kind != sim::InputEvent::Kind::Mouse) continue;
      if (e.flags & win::MOUSEEVENTF_LEFTDOWN) {
        if (open > 0) *overlapped = true;
        ++open;
      }
      if (e.flags & win::MOUSEEVENTF_LEFTUP) {
        --open;
        ++clicks;
      }
    }
    return clicks;
  }

  sim::SimDesktop sim;
  sim::SimCompanion companion{sim};
  test::SilentPlayerView view;
  std::unique_ptr<Session> session;
  Hwnd windows[3] = {};
  std::vector<Hwnd> ordered;
};

// The view of the grid lives on the interface's thread: no run may tell it anything.
struct CountingObserver : GridObserver {
  void OnGridChanged() override { ++calls; }
  void OnSelectionChanged() override { ++calls; }
  int calls = 0;
};

TEST_F(WindowRunsTest, EveryWindowReceivesEveryRowInOrderWithItsOwnPrefixValue) {
  CountingObserver observer;
  session->grid.SetObserver(&observer);
  session->controller.SetRepeat(2, false);
  session->controller.Run();
  EXPECT_EQ(observer.calls, 0) << "a run's rows selected in the grid of the window";
  session->grid.SetObserver(nullptr);

  const auto runs = session->windowRuns.Runs();
  ASSERT_EQ(runs.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i].window, ordered[i]);
    EXPECT_EQ(runs[i].index, i + 1);
    EXPECT_TRUE(runs[i].ended);
    EXPECT_FALSE(runs[i].windowClosed);
    auto expected = OnePass("user" + std::to_string(i + 1));
    const auto once = expected;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(PostedTo(ordered[i]), expected);
  }
  EXPECT_EQ(session->controller.State(), RunState::Stop);
  EXPECT_TRUE(session->controller.RanToEnd());
  EXPECT_EQ(sim.LiveThreads(), 0);
  // Side by side: the three runs took about the time of one (4 rows of 10 ms, twice).
  EXPECT_LT(sim.NowUs(), 200'000u);
}

TEST_F(WindowRunsTest, WindowsBeyondThePrefixListGetNoValueAndSaySo) {
  sim.SetIniText("C:\\ORVO\\ORVO.ini",
                 "[CONFIG]\r\nLANGUAGE=EN\r\nSLEEP_KEY_DOWN_AND_UP=0\r\nEVERY_WINDOW=1\r\n"
                 "[PRIFIX]\r\nPRIFIX=1\r\nVALUE=user\r\nFROM=1\r\nTO=2\r\n"
                 "USE_RND_VALUE=1\r\n");
  session->LoadSettings();
  session->controller.Run();
  // Random or not, each window keeps the one value given out to it.
  EXPECT_EQ(PostedTo(ordered[0]), OnePass("user1"));
  EXPECT_EQ(PostedTo(ordered[1]), OnePass("user2"));
  EXPECT_EQ(PostedTo(ordered[2]), OnePass("user"));
  int usedUp = 0;
  for (uint64_t n = session->trace.First(); n < session->trace.End(); ++n) {
    TraceEntry e;
    if (session->trace.Get(n, &e) && e.reason == RowReason::PrefixUsedUp) {
      EXPECT_EQ(session->trace.RunWindowOf(e.run).window, ordered[2]);
      ++usedUp;
    }
  }
  EXPECT_EQ(usedUp, 1);
}

TEST_F(WindowRunsTest, AScreenRowIsPlayedOncePerRunAndNeverTwoAtATime) {
  session->controller.SetRepeat(2, false);
  session->controller.Run();

  bool overlapped = false;
  EXPECT_EQ(ScreenClicks(&overlapped), 6) << "3 windows x 2 passes";
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(session->windowRuns.Lock().MostHolders(), 1);
  EXPECT_EQ(session->windowRuns.Lock().Taken(), 6u) << "only the screen rows took the lock";
}

TEST_F(WindowRunsTest, AWindowClosedMidRunEndsThatRunOnly) {
  session->controller.SetRepeat(2, false);
  const Hwnd closing = ordered[1];
  sim.AtMs(35, [&] { sim.DestroyWindow(closing); });
  session->controller.Run();

  const auto runs = session->windowRuns.Runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_TRUE(runs[1].windowClosed);
  EXPECT_TRUE(runs[1].ended);
  for (size_t i : {0u, 2u}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(runs[i].windowClosed);
    auto expected = OnePass("user" + std::to_string(i + 1));
    const auto once = expected;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(PostedTo(ordered[i]), expected);
  }
  // The closed window's run said why it ended, and its next row is not done.
  int failed = 0;
  for (uint64_t n = session->trace.First(); n < session->trace.End(); ++n) {
    TraceEntry e;
    if (session->trace.Get(n, &e) && !e.IsWarning() && e.outcome == RowOutcome::Failed) {
      EXPECT_EQ(e.reason, RowReason::WindowGone);
      EXPECT_EQ(session->trace.RunWindowOf(e.run).window, closing);
      ++failed;
    }
  }
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(session->trace.FinishedRunExitCode(), 2) << "a command-line run says a row was not done";
  bool told = false;
  for (uint64_t n = session->trace.First(); n < session->trace.End(); ++n) {
    TraceEntry e;
    if (session->trace.Get(n, &e) && e.IsWarning() &&
        session->trace.Text(e.detail).find("closed") != std::string::npos) {
      told = true;
    }
  }
  EXPECT_TRUE(told);
  EXPECT_EQ(session->controller.State(), RunState::Stop);
}

TEST_F(WindowRunsTest, StopEndsEveryRunAndPauseResumesEachWhereItWas) {
  // Stop: every run ends at once, nothing goes out after it.
  session->controller.SetRepeat(2, false);
  sim.AtMs(25, [&] { session->controller.Stop(); });
  session->controller.Run();
  const size_t postedAtStop = sim.PostedLog().size();
  for (const auto& run : session->windowRuns.Runs()) {
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.state, RunState::Stop);
  }
  EXPECT_LT(postedAtStop, 3 * 2 * OnePass("user1").size());
  EXPECT_EQ(session->controller.State(), RunState::Stop);
  EXPECT_FALSE(session->controller.RanToEnd());

  // Pause mid-pass, then Run: each window still gets every row of the pass once,
  // in order (the pass cut short counts, as in a single run).
  sim.ClearLogs();
  session->controller.SetRepeat(1, false);
  sim.AtMs(sim.NowUs() / 1000 + 20, [&] { session->controller.Pause(); });
  session->controller.Run();
  EXPECT_EQ(session->controller.State(), RunState::Pause);
  for (const auto& run : session->windowRuns.Runs()) EXPECT_EQ(run.state, RunState::Pause);
  EXPECT_LT(sim.PostedLog().size(), 3 * OnePass("user1").size());
  session->controller.Run();
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(PostedTo(ordered[i]), OnePass("user" + std::to_string(i + 1)));
  }
  EXPECT_EQ(session->controller.State(), RunState::Stop);
}

TEST_F(WindowRunsTest, EachRunsRowsCarryItsWindowInTheTrace) {
  session->controller.Run();
  std::map<Hwnd, int> rowsOf;
  for (uint64_t n = session->trace.First(); n < session->trace.End(); ++n) {
    TraceEntry e;
    if (!session->trace.Get(n, &e) || e.IsWarning()) continue;
    const Trace::RunWindow rw = session->trace.RunWindowOf(e.run);
    ASSERT_NE(rw.window, kNoWindow);
    EXPECT_EQ(ordered[rw.index - 1u], rw.window);
    ++rowsOf[rw.window];
  }
  for (Hwnd w : ordered) EXPECT_EQ(rowsOf[w], 4);
}

TEST_F(WindowRunsTest, TheTraceWindowFiltersByWindowAndNamesEachRowsWindow) {
  session->controller.Run();
  sim.DestroyWindow(ordered[2]);
  session->controller.Run();  // again, on the two windows left

  const auto windows = session->trace.RunWindows();
  ASSERT_EQ(windows.size(), 3u);
  TraceViewModel model(session->trace);
  model.Refresh();
  EXPECT_EQ(model.Lines(), 4u * 3 + 4u * 2);
  char name[32];
  std::snprintf(name, sizeof name, "#1 0x%08X", ordered[0]);
  for (size_t line = 0; line < model.Lines(); ++line) {
    EXPECT_FALSE(model.Cells(line, Language::English)[9].empty()) << line;
  }

  // The first window's rows of both runs, and then only those not done.
  model.SetWindowFilter(ordered[0]);
  EXPECT_TRUE(model.Refresh().reset);
  ASSERT_EQ(model.Lines(), 8u);
  for (size_t line = 0; line < model.Lines(); ++line) {
    EXPECT_EQ(model.Cells(line, Language::English)[9], AnsiToUnicode(name)) << line;
  }
  model.SetOnlyNotDone(true);
  model.Refresh();
  EXPECT_EQ(model.Lines(), 0u);
  // New rows of the window come in at the next look.
  model.SetOnlyNotDone(false);
  model.Refresh();
  session->controller.Run();
  EXPECT_FALSE(model.Refresh().reset);
  EXPECT_EQ(model.Lines(), 12u);
  model.SetWindowFilter(kNoWindow);
  model.Refresh();
  EXPECT_EQ(model.Lines(), 4u * 3 + 4u * 2 + 4u * 2);

  // The saved trace's last column names the window's run.
  const std::string text = WholeTraceText(session->trace, false);
  EXPECT_NE(text.find("\tping\trun_window\r\n"), std::string::npos);
  EXPECT_NE(text.find(std::string("\t") + name + "\r\n"), std::string::npos);
}

TEST_F(WindowRunsTest, RunsAttachTheirInputToTheirWindowButRaiseNoWindow) {
  const std::vector<Hwnd> before = sim.TopLevelOrder();
  session->controller.Run();
  EXPECT_EQ(sim.TopLevelOrder(), before);
  for (const auto& call : companion.Calls()) EXPECT_NE(call.what, "AttachThreadInput");
  // Each bound row attached and let go of its window's thread, as the setting asks.
  for (Hwnd w : ordered) {
    uint32_t pid = 0;
    const std::string thread = std::to_string(sim.WindowThreadProcessId(w, &pid));
    int on = 0, off = 0;
    for (const auto& line : sim.Log()) {
      if (line == "AttachThreadInput 1000 " + thread + " on") ++on;
      if (line == "AttachThreadInput 1000 " + thread + " off") ++off;
    }
    EXPECT_EQ(on, 3) << thread;
    EXPECT_EQ(off, 3) << thread;
  }
}

TEST_F(WindowRunsTest, WithoutTheChoiceTheScriptPlaysOnTheFirstWindowOnly) {
  sim.SetIniText("C:\\ORVO\\ORVO.ini", "[CONFIG]\r\nLANGUAGE=EN\r\nEVERY_WINDOW=0\r\n");
  session->LoadSettings();
  session->controller.Run();
  EXPECT_TRUE(session->windowRuns.Runs().empty());
  EXPECT_EQ(PostedTo(ordered[0]).size(), 8u) << "two clicks and four characters";
  EXPECT_TRUE(PostedTo(ordered[1]).empty());
  EXPECT_TRUE(PostedTo(ordered[2]).empty());

  // In screen mode no row is bound to a window: one run, whatever the choice.
  sim.SetIniText("C:\\ORVO\\ORVO.ini", "[CONFIG]\r\nLANGUAGE=EN\r\nEVERY_WINDOW=1\r\nCONTROL_HANDLE=0\r\n");
  session->LoadSettings();
  sim.ClearLogs();
  session->controller.Run();
  EXPECT_TRUE(session->windowRuns.Runs().empty());
  EXPECT_TRUE(sim.PostedLog().empty());
}

TEST_F(WindowRunsTest, AScriptFileFromAHotkeyPlaysOnEveryWindowAndStopEndsIt) {
  // The grid's rows, saved as a file and played by the file player.
  sim.QueueSaveFileName("C:\\every.txt");
  session->document.SaveScript();
  session->controller.SetStopSignal(StopSignal::Run);
  session->fileRunner.RunScriptFile("C:\\every.txt");
  const auto runs = session->windowRuns.FileRuns();
  ASSERT_EQ(runs.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(runs[i].ended);
    // The file player takes no prefix value: the cell's own text goes.
    EXPECT_EQ(PostedTo(ordered[i]), OnePass("user"));
  }
  // Its lines are no rows of the grid: a double click selects none.
  TraceViewModel model(session->trace);
  model.Refresh();
  ASSERT_GT(model.Lines(), 0u);
  EXPECT_EQ(model.RowToSelect(0, session->grid.Rows()), 0);

  // A Stop ends every window's run at once.
  sim.ClearLogs();
  sim.AtMs(sim.NowUs() / 1000 + 15, [&] { session->controller.Stop(); });
  session->fileRunner.RunScriptFile("C:\\every.txt");
  for (const auto& run : session->windowRuns.FileRuns()) EXPECT_TRUE(run.ended);
  EXPECT_LT(sim.PostedLog().size(), 3 * OnePass("user").size());
  EXPECT_EQ(sim.LiveThreads(), 0);
}

TEST(DesktopLock, RowsTakeItOneAtATimeInTheOrderTheyAsked) {
  sim::SimDesktop sim;
  DesktopLock lock;
  std::string order;
  // b and c ask while a holds it: each gets it in turn, in the order asked.
  const struct { char name; uint32_t askAtMs; } askers[] = {{'a', 0}, {'b', 1}, {'c', 2}};
  for (const auto& asker : askers) {
    sim.Threads().Start([&sim, &lock, &order, asker] {
      sim.Sleep(asker.askAtMs);
      lock.Take(sim);
      order.push_back(asker.name);
      sim.Sleep(5);  // the row's action, while others wait
      order.push_back(asker.name);
      lock.Give();
    });
  }
  while (sim.LiveThreads() > 0) sim.Sleep(1);
  sim.Threads().JoinAll();
  EXPECT_EQ(order, "aabbcc");
  EXPECT_EQ(lock.MostHolders(), 1);
}

TEST(WindowRunsStatus, TheStatusBarCountsPlayingAndEndedWindowsInBothLanguages) {
  EXPECT_EQ(MultiRunStatusText(Language::English, 8, 1), u"Windows: 8 playing, 1 ended");
  EXPECT_EQ(MultiRunStatusText(Language::Vietnamese, 8, 1),
            u"C\u1eeda s\u1ed5: 8 \u0111ang ch\u1ea1y, 1 \u0111\u00e3 xong");
}

}  // namespace
}  // namespace orvo
