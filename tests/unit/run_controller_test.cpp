#include "player/run_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/sim/sim_desktop.h"
#include "platform/win_constants.h"
#include "run_fakes.h"

namespace orvo {
namespace {

constexpr Hwnd kMain = 0x5000;

class FakeView : public PlayerView {
 public:
  Hwnd MainWindow() override { return kMain; }
  void SetCommandEnabled(Command c, bool enabled) override { enabledState[c] = enabled; }
  void SetStatusText(int panel, const std::u16string& text) override { status[panel] = text; }
  void MinimizeToTray() override { trayLog.push_back("hide"); }
  void RestoreFromTray() override { trayLog.push_back("show"); }

  std::map<Command, bool> enabledState;
  std::map<int, std::u16string> status;
  std::vector<std::string> trayLog;
};

// A run over a grid whose rows each wait their column 9 in SleepWhileRunning, as the
// row executor does, and record when they act.
class RunControllerTest : public ::testing::Test {
 protected:
  RunControllerTest()
      : controller(sim.desktop(), settings, grid, view, wiring.rows, wiring.ping, wiring.instead,
                   nullptr) {
    wiring.rows.play = [this](int32_t row) {
      controller.SleepWhileRunning(std::stoll("0" + grid.Text(row, kColWait)));
      if (controller.State() != RunState::Run) return false;
      acted.push_back(row);
      actedAtUs.push_back(sim.NowUs());
      prefixAtRow.push_back(controller.PrefixIndex());
      return true;
    };
  }

  void MakeRows(int n, int waitMs) {
    grid.SetRows(n + 1);
    for (int r = 1; r <= n; ++r) grid.SetTextMatrix(r, kColWait, std::to_string(waitMs));
  }

  std::vector<int32_t> Acted() const { return acted; }

  sim::SimDesktop sim;
  Settings settings;
  ScriptGrid grid;
  FakeView view;
  test::RunWiring wiring;
  RunController controller;
  std::vector<int32_t> acted;
  std::vector<uint64_t> actedAtUs;
  std::vector<int32_t> prefixAtRow;
};

using Rows = std::vector<int32_t>;

TEST_F(RunControllerTest, EmptyScriptIsRefusedWithAMessage) {
  settings.language = "EN";
  controller.Run();
  ASSERT_EQ(sim.MessageBoxes().size(), 1u);
  const auto& box = sim.MessageBoxes()[0];
  EXPECT_EQ(box.text, u"You have not chosen scripting");
  EXPECT_EQ(box.caption, u"Information");
  EXPECT_EQ(box.flags, win::MB_ICONINFORMATION);
  EXPECT_EQ(box.owner, kMain);
  EXPECT_EQ(box.centreOver, kMain);
  EXPECT_EQ(controller.State(), RunState::Stop);
  EXPECT_TRUE(view.enabledState.empty());  // nothing else changes
}

TEST_F(RunControllerTest, EmptyScriptMessageSpeaksVietnameseOnlyForExactlyVN) {
  settings.language = "VN";
  controller.Run();
  settings.language = "vn";
  controller.Run();
  ASSERT_EQ(sim.MessageBoxes().size(), 2u);
  EXPECT_EQ(sim.MessageBoxes()[0].text, u"B\u1EA1n ch\u01B0a t\u1EA1o k\u1ECBch b\u1EA3n");
  EXPECT_EQ(sim.MessageBoxes()[0].caption, u"Th\u00F4ng b\u00E1o");
  EXPECT_EQ(sim.MessageBoxes()[1].text, u"You have not chosen scripting");
}

TEST_F(RunControllerTest, RepeatCountZeroRunsOnePassThenFinishesAndStops) {
  settings.orvoMsg = 1;
  settings.language = "EN";
  MakeRows(3, 10);
  controller.Run();
  EXPECT_EQ(Acted(), (Rows{1, 2, 3}));
  ASSERT_EQ(sim.MessageBoxes().size(), 1u);
  EXPECT_EQ(sim.MessageBoxes()[0].text, u"Finished!");
  EXPECT_EQ(sim.MessageBoxes()[0].caption, u"Information");
  EXPECT_EQ(controller.State(), RunState::Stop);
  EXPECT_EQ(controller.Signal(), StopSignal::Stop);
  EXPECT_EQ(controller.StartRow(), 1);
  EXPECT_EQ(controller.PassCount(), 0);
  EXPECT_EQ(sim.FineTimerDepth(), 0);
}

TEST_F(RunControllerTest, FinishMessageOnlyWhenOrvoMsgIsOne) {
  settings.orvoMsg = 2;
  MakeRows(1, 0);
  controller.Run();
  EXPECT_TRUE(sim.MessageBoxes().empty());
}

TEST_F(RunControllerTest, RepeatCountGivesThePassCount) {
  struct Case { int16_t count; size_t passes; };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}, Case{-5, 1}}) {
    SCOPED_TRACE(c.count);
    acted.clear();
    MakeRows(2, 0);
    controller.SetRepeat(c.count, false);
    controller.Run();
    EXPECT_EQ(acted.size(), 2 * c.passes);
    EXPECT_EQ(controller.State(), RunState::Stop);
  }
}

TEST_F(RunControllerTest, UnlimitedRepeatRunsUntilStopped) {
  MakeRows(2, 10);
  controller.SetRepeat(0, true);
  sim.AtMs(95, [this] { controller.Stop(); });
  controller.Run();
  EXPECT_EQ(acted.size(), 9u);  // rows of 10 ms: nine acted before the stop at 95 ms
  EXPECT_EQ(controller.State(), RunState::Stop);
  EXPECT_EQ(controller.PassCount(), 0);
}

TEST_F(RunControllerTest, ButtonsFollowTheStateTable) {
  MakeRows(3, 100);
  using S = std::map<Command, bool>;
  S duringRun;
  sim.AtMs(50, [&] { duringRun = view.enabledState; });
  sim.AtMs(150, [&] { controller.Pause(); });
  controller.Run();
  EXPECT_EQ(duringRun, (S{{Command::Insert, false}, {Command::Edit, false}, {Command::Delete, false},
                          {Command::Run, false}, {Command::Pause, true}, {Command::Stop, true}}));
  EXPECT_EQ(view.enabledState, (S{{Command::Insert, true}, {Command::Edit, true}, {Command::Delete, true},
                                  {Command::Run, true}, {Command::Pause, false}, {Command::Stop, true}}));
  controller.Stop();
  EXPECT_EQ(view.enabledState, (S{{Command::Insert, true}, {Command::Edit, true}, {Command::Delete, true},
                                  {Command::Run, true}, {Command::Pause, false}, {Command::Stop, false}}));
}

TEST_F(RunControllerTest, PausedRunResumesAtInterruptedRowWithFullWait) {
  MakeRows(10, 100);
  sim.AtMs(650, [this] { controller.Pause(); });  // inside row 7's wait
  controller.Run();
  EXPECT_EQ(Acted(), (Rows{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(controller.State(), RunState::Pause);
  EXPECT_EQ(controller.StartRow(), 7);
  // The Pause took effect within about a millisecond.
  EXPECT_LE(sim.NowUs(), 651'000u + sim::SimDesktop::kYieldUs);

  acted.clear();
  actedAtUs.clear();
  const uint64_t resumedAt = sim.NowUs();
  controller.Run();
  EXPECT_EQ(Acted(), (Rows{7, 8, 9, 10}));
  EXPECT_EQ(actedAtUs[0] - resumedAt, 100'000u);  // row 7 waits its whole wait again
  EXPECT_EQ(controller.State(), RunState::Stop);
}

TEST_F(RunControllerTest, PauseInTheLastPassStillCountsItAndShowsTheFinishMessage) {
  settings.orvoMsg = 1;
  settings.language = "EN";
  MakeRows(4, 100);
  controller.SetRepeat(1, false);
  sim.AtMs(250, [this] { controller.Pause(); });
  controller.Run();
  EXPECT_EQ(Acted(), (Rows{1, 2}));
  EXPECT_EQ(controller.State(), RunState::Pause);  // no Stop after a paused loop
  EXPECT_EQ(controller.PassCount(), 1);
  ASSERT_EQ(sim.MessageBoxes().size(), 1u);
  EXPECT_EQ(sim.MessageBoxes()[0].text, u"Finished!");

  acted.clear();
  controller.Run();  // the count starts again and the pass goes on from row 3
  EXPECT_EQ(Acted(), (Rows{3, 4}));
  EXPECT_EQ(controller.State(), RunState::Stop);
}

TEST_F(RunControllerTest, ResumeKeepsThePassCountWhileBelowTheRepeatCount) {
  MakeRows(2, 100);
  controller.SetRepeat(3, false);
  sim.AtMs(250, [this] { controller.Pause(); });  // in the second pass, row 1's wait
  controller.Run();
  EXPECT_EQ(controller.PassCount(), 2);
  acted.clear();
  controller.Run();
  // The interrupted pass was counted: the resumed pass is the third and last.
  EXPECT_EQ(Acted(), (Rows{1, 2}));
}

TEST_F(RunControllerTest, StopThenRunStartsAtRowOneWithPassCountZero) {
  MakeRows(5, 100);
  controller.SetRepeat(3, false);
  sim.AtMs(750, [this] { controller.Stop(); });
  controller.Run();
  EXPECT_EQ(controller.State(), RunState::Stop);
  EXPECT_EQ(controller.StartRow(), 1);
  EXPECT_EQ(controller.PassCount(), 0);
  acted.clear();
  controller.Run();
  EXPECT_EQ(acted.size(), 15u);  // all three passes again
}

TEST_F(RunControllerTest, HiddenRunGoesToTheTrayAndComesBackOnEveryEnd) {
  settings.runScriptHide = 1;
  MakeRows(3, 100);
  sim.AtMs(150, [this] { controller.Pause(); });
  controller.Run();  // paused
  controller.Run();  // finishes
  EXPECT_EQ(view.trayLog, (std::vector<std::string>{"hide", "show", "hide", "show"}));
}

TEST_F(RunControllerTest, StatusPanelShowsTheLineCounter) {
  settings.language = "EN";
  MakeRows(20, 0);
  std::u16string afterRow5;
  wiring.rows.play = [&](int32_t row) {
    if (row == 6) afterRow5 = view.status[2];
    return true;
  };
  controller.Run();
  EXPECT_EQ(afterRow5, u"Line:5/20");
  EXPECT_EQ(view.status[2], u"Line:20/20");

  settings.language = "VN";
  controller.Run();
  EXPECT_EQ(view.status[2], u"D\u00F2ng:20/20");
}

TEST_F(RunControllerTest, SequentialPrefixAdvancesOncePerPass) {
  settings.prefixOn = true;
  settings.prefixList = {"a", "b", "c"};
  MakeRows(1, 0);
  controller.SetRepeat(4, false);
  controller.Run();
  EXPECT_EQ(prefixAtRow, (std::vector<int32_t>{1, 2, 3, 1}));
}

TEST_F(RunControllerTest, PingGateRunsBeforeEveryRow) {
  MakeRows(3, 0);
  std::vector<size_t> actedBeforeGate;
  wiring.ping.before = [&] { actedBeforeGate.push_back(acted.size()); };
  controller.Run();
  EXPECT_EQ(actedBeforeGate, (std::vector<size_t>{0, 1, 2}));
}

TEST_F(RunControllerTest, ScriptCommandsOnlyActInTheirStates) {
  MakeRows(2, 100);
  int nestedRuns = 0;
  sim.AtMs(50, [&] {
    controller.RunScripts();  // already running: nothing
    ++nestedRuns;
    controller.PauseScripts();
  });
  controller.Run();
  EXPECT_EQ(nestedRuns, 1);
  EXPECT_EQ(controller.State(), RunState::Pause);
  controller.PauseScripts();  // not running: nothing
  EXPECT_EQ(controller.State(), RunState::Pause);
  controller.StopScripts();
  EXPECT_EQ(controller.State(), RunState::Stop);
  view.enabledState.clear();
  controller.StopScripts();  // already stopped: nothing
  EXPECT_TRUE(view.enabledState.empty());
}

TEST_F(RunControllerTest, SleepIgnoresZeroAndNegativeWaits) {
  const int pumps = sim.PumpCount();
  controller.SleepWhileRunning(0);
  controller.SleepWhileRunning(-50);
  EXPECT_EQ(sim.NowUs(), 0u);
  EXPECT_EQ(sim.PumpCount(), pumps);
}

TEST_F(RunControllerTest, SleepWhileNotRunningReturnsAfterOneMillisecond) {
  controller.Pause();
  controller.SleepWhileRunning(1000);
  EXPECT_EQ(sim.NowUs(), 1000u);
  EXPECT_EQ(sim.PumpCount(), 1);
}

TEST_F(RunControllerTest, SleepEndsOnTimeDespiteLateSleeps) {
  MakeRows(1, 0);
  sim.SetSleepOvershootUs(1300);  // Sleep(1) lasting 2.3 ms, as under load
  uint64_t elapsed = 0;
  wiring.rows.play = [&](int32_t) {
    const uint64_t t0 = sim.NowUs();
    controller.SleepWhileRunning(20);
    elapsed = sim.NowUs() - t0;
    return true;
  };
  controller.Run();
  EXPECT_GE(elapsed, 20'000u);
  EXPECT_LE(elapsed, 20'000u + sim::SimDesktop::kYieldUs);
}

// Sleep(1) while more than 2 ms are left, then spin turns that keep the processor
// to the end: a turn given away there could come back past the due time.
TEST_F(RunControllerTest, SleepSpinsItsLastTwoMillisecondsWithoutGivingTheProcessorAway) {
  MakeRows(1, 0);
  sim.SetLogSleeps(true);
  wiring.rows.play = [&](int32_t) {
    sim.ClearLogs();
    const int yields = sim.Yields();
    const int spins = sim.Spins();
    const uint64_t t0 = sim.NowUs();
    controller.SleepWhileRunning(10);
    EXPECT_EQ(sim.NowUs() - t0, 10'000u);
    EXPECT_EQ(sim.Log(), std::vector<std::string>(8, "Sleep 1"));
    EXPECT_EQ(sim.Spins() - spins, int(2'000 / sim::SimDesktop::kYieldUs));
    EXPECT_EQ(sim.Yields(), yields);
    return true;
  };
  controller.Run();
}

TEST(RepeatDialog, OkStoresTheChoiceOrRefusesSixteenBitOverflow) {
  sim::SimDesktop sim;
  Settings settings;
  ScriptGrid grid;
  FakeView view;
  test::RunWiring wiring;
  RunController c(sim.desktop(), settings, grid, view, wiring.rows, wiring.ping, wiring.instead,
                  nullptr);

  EXPECT_TRUE(ApplyRepeatChoice(c, "12", false));
  EXPECT_EQ(c.RepeatCount(), 12);
  EXPECT_FALSE(c.RepeatUnlimited());

  EXPECT_TRUE(ApplyRepeatChoice(c, "99", true));  // unlimited ignores the number
  EXPECT_TRUE(c.RepeatUnlimited());
  EXPECT_EQ(c.RepeatCount(), 0);

  EXPECT_TRUE(ApplyRepeatChoice(c, "7", false));
  EXPECT_FALSE(ApplyRepeatChoice(c, "32768", false));
  EXPECT_EQ(c.RepeatCount(), 7);  // kept
  EXPECT_FALSE(c.RepeatUnlimited());
  EXPECT_FALSE(ApplyRepeatChoice(c, "-32769", false));

  EXPECT_TRUE(ApplyRepeatChoice(c, "-32768", false));
  EXPECT_EQ(c.RepeatCount(), -32768);
  EXPECT_TRUE(ApplyRepeatChoice(c, "abc", false));
  EXPECT_EQ(c.RepeatCount(), 0);
}

TEST(RepeatDialog, TextsFollowTheLanguage) {
  const RepeatDialogTexts en = RepeatTexts("EN");
  EXPECT_EQ(en.title, u"Script repeat");
  EXPECT_EQ(en.unlimited, u"Unlimited");
  EXPECT_EQ(en.ok, u"OK");
  EXPECT_EQ(en.label, u"(times)");
  const RepeatDialogTexts vn = RepeatTexts("VN");
  EXPECT_EQ(vn.title, u"K\u1ECBch b\u1EA3n l\u1EADp l\u1EA1i");
  EXPECT_EQ(vn.unlimited, u"Kh\u00F4ng gi\u1EDBi h\u1EA1n");
  EXPECT_EQ(vn.ok, u"\u0110\u1ED3ng \u00FD");
  EXPECT_EQ(vn.label, u"(l\u1EA7n)");
}

}  // namespace
}  // namespace orvo
