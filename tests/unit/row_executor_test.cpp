#include "player/row_executor.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/profile_cache.h"
#include "platform/sim/sim_companion.h"
#include "platform/sim/sim_desktop.h"
#include "player/action_gate.h"
#include "player/ping_gate.h"
#include "storage/variables.h"
#include "run_fakes.h"

namespace orvo {
namespace {

class QuietView : public PlayerView {
 public:
  Hwnd MainWindow() override { return 0x5000; }
  void SetCommandEnabled(Command, bool) override {}
  void SetStatusText(int panel, const std::u16string& text) override { status[panel].push_back(text); }
  void MinimizeToTray() override {}
  void RestoreFromTray() override {}
  std::map<int, std::vector<std::u16string>> status;
};

struct Cells {
  std::string code = "None";
  std::string value;
  std::string x = "0", y = "0", px = "0", py = "0";
  std::string wait = "0";
  std::string ctrl = "0", shift = "0", alt = "0";
  std::string selector;
  std::string handle = "0";
  std::string colour;
};

class RowExecutorTest : public ::testing::Test {
 protected:
  RowExecutorTest() {
    settings.sleepKeyDownAndUp = 0;
    settings.sleepMouseAndKeyboard = 0;
    wiring.rows.play = [this](int32_t row) {
      const bool done = rows.ExecuteRow(row);
      results.push_back(done);
      return done;
    };
    windows.execute = [this](Hwnd w, const RowValues& v) { inWindow.push_back({w, v}); };
    windows.find = [this](const std::string& s) {
      auto it = windowsBySelector.find(s);
      return it == windowsBySelector.end() ? kNoWindow : it->second;
    };
    windows.root = [this](Hwnd w) { return w == kNoWindow ? kNoWindow : root; };
    windows.hung = [this](Hwnd w) { return sim.IsWindow(w) && !sim.SendNullWithTimeout(w, 1000); };
    target = sim.AddWindow({"TargetClass", "Target", {100, 100, 400, 300}});
    root = target;
  }

  void Add(const Cells& c) {
    const int r = grid.Rows();
    grid.SetRows(r + 1);
    const std::string cells[17] = {FormatRowNumber(r), "", c.value, "", "", c.x, c.y, c.px, c.py,
                                   c.wait, c.ctrl, c.shift, c.alt, c.code, c.selector, c.handle,
                                   c.colour};
    for (int col = 0; col < 17; ++col) grid.SetTextMatrix(r, col, cells[col]);
  }

  // Screen key-downs as the characters they typed.
  std::string Typed() const {
    std::string out;
    for (const auto& e : sim.InputLog()) {
      if (e.kind == sim::InputEvent::Kind::Key && !(e.flags & 2)) out.push_back(char(e.vk));
    }
    return out;
  }

  sim::SimDesktop sim;
  Settings settings;
  // As in the product: profile reads answered from memory while the file is unchanged.
  CachedProfiles profiles{sim, sim};
  SettingsStore store{profiles, "C:\\ORVO"};
  ScriptGrid grid;
  QuietView view;
  test::RunWiring wiring;
  RunController controller{sim.desktop(), settings, grid,           view,
                           wiring.rows,   wiring.ping, wiring.instead, nullptr};
  sim::SimCompanion companion{sim};
  test::FakeRootFocus focus;
  Typer typer{sim.desktop(), settings, focus};
  ScreenExecutor screen{sim.desktop(), settings, typer};
  test::FakeRowWindows windows;
  RowExecutor rows{sim.desktop(), settings, store, grid, controller, view, companion, screen,
                   windows, nullptr};

  std::vector<bool> results;
  std::vector<std::pair<Hwnd, RowValues>> inWindow;
  std::map<std::string, Hwnd> windowsBySelector;
  Hwnd target = kNoWindow;
  Hwnd root = kNoWindow;
};

TEST_F(RowExecutorTest, RandomWaitsInBothOrders) {
  struct Case { const char* wait; double r; int32_t ms; };
  const Case cases[] = {
      {"100;300", 0.0, 100}, {"100;300", 0.9999, 300}, {"100;300", 0.5, 200},
      {"300;100", 0.0, 300}, {"300;100", 0.9999, 101},  // b + 1 to a
      {"5;5", 0.7, 5},       {"abc;x", 0.3, 0},        {";", 0.5, 0},
      {"0;99999", 0.9, 32767},  // a 16-bit wait is held at its end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wait);
    grid.Clear();
    Add({.wait = c.wait});
    sim.QueueRandom(c.r);
    EXPECT_EQ(rows.ReadRow(1).wait, c.ms);
  }
}

TEST_F(RowExecutorTest, TickerIsAddedToEveryWait) {
  settings.ticker = 50;
  Add({.wait = "0"});
  const uint64_t t0 = sim.NowUs();
  controller.Run();
  EXPECT_GE(sim.NowUs() - t0, 50'000u);
  EXPECT_LT(sim.NowUs() - t0, 51'000u);

  settings.ticker = -50;
  grid.Clear();
  Add({.wait = "30"});
  const uint64_t t1 = sim.NowUs();
  controller.Run();
  EXPECT_EQ(sim.NowUs(), t1);  // no wait at all
}

TEST_F(RowExecutorTest, SelectsTheRowAndShowsItsNumberAfterTheWait) {
  Add({});
  Add({.wait = "10"});
  controller.Run();
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.Col(), 16);
  EXPECT_EQ(grid.ColSel(), 0);
  const auto& panel2 = view.status[2];
  ASSERT_GE(panel2.size(), 3u);
  EXPECT_EQ(panel2[0], u"1/2");          // from the row executor, no prefix
  EXPECT_EQ(panel2[2], u"2/2");
}

// The player's own work between two actions (here the pass's "Line:" status text,
// after each row, taking 3 ms) runs inside the next row's wait; a ping gate's hold
// does not.
TEST_F(RowExecutorTest, ARowsWaitCountsFromThePreviousActionsEnd) {
  struct SlowView : QuietView {
    explicit SlowView(sim::SimDesktop& s) : sim(s) {}
    void SetStatusText(int, const std::u16string& text) override {
      if (text.find(u':') != std::u16string::npos) sim.Sleep(3);
    }
    sim::SimDesktop& sim;
  } slow{sim};
  settings.language = "EN";
  test::RunWiring slowWiring;
  RunController slowController{sim.desktop(), settings,        grid,
                               slow,          slowWiring.rows, slowWiring.ping,
                               slowWiring.instead, nullptr};
  RowExecutor slowRows{sim.desktop(), settings, store,   grid,    slowController,
                       slow,          companion, screen, windows, nullptr};
  slowWiring.rows.play = [&](int32_t row) { return slowRows.ExecuteRow(row); };
  for (const char* key : {"a", "b", "c"}) Add({.value = key, .wait = "10"});
  auto keyDownTimes = [&] {
    std::vector<uint64_t> t;
    for (const auto& e : sim.InputLog()) {
      if (e.kind == sim::InputEvent::Kind::Key && !(e.flags & 2)) t.push_back(e.timeUs);
    }
    return t;
  };
  slowController.Run();
  std::vector<uint64_t> t = keyDownTimes();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1] - t[0], 10'000u);
  EXPECT_EQ(t[2] - t[1], 10'000u);

  // A gate that holds each row 40 ms: the row's whole wait follows it.
  settings.ping = true;
  slowWiring.ping.before = [&] { sim.Sleep(40); };
  sim.ClearLogs();
  slowController.Run();
  t = keyDownTimes();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1] - t[0], 3'000u + 40'000u + 10'000u);  // status after row 1, gate, wait
}

// With the action gate, a row's preparation after its wait (here its own status
// text, taking the times below) runs inside the wait once the player has seen how
// long it takes: the keys come one wait apart. The lead is the longest of the last
// preparations and a quarter more. A row whose preparation is shorter than
// expected is held to its time, never early; a longer one is late by the
// difference only.
TEST_F(RowExecutorTest, TheActionGateKeepsEachRowsFirstEventOnTime) {
  struct PreparingView : QuietView {
    PreparingView(sim::SimDesktop& s, std::vector<uint32_t> ms) : sim(s), prepMs(std::move(ms)) {}
    void SetStatusText(int, const std::u16string& text) override {
      if (text.find(u':') == std::u16string::npos && row < prepMs.size()) sim.Sleep(prepMs[row++]);
    }
    sim::SimDesktop& sim;
    std::vector<uint32_t> prepMs;
    size_t row = 0;
  } view{sim, {2, 2, 0, 4, 9, 5}};
  settings.language = "EN";
  Desktop& d = sim.desktop();
  ActionGate gate{d.clock};
  GatedInput input{d.input, gate};
  GatedMessages messages{d.messages, gate};
  Desktop gated{input,      d.windows, messages, d.pixels, d.hooks,   d.processes, d.profiles,
                d.files,    d.shell,   d.network, d.clock, d.dialogs, d.random};
  Typer gatedTyper{gated, settings, focus};
  ScreenExecutor gatedScreen{gated, settings, gatedTyper};
  test::RunWiring playerWiring;
  RunController player{d, settings, grid, view, playerWiring.rows, playerWiring.ping,
                       playerWiring.instead, &gate};
  RowExecutor playerRows{d,    settings,  store,       grid,    player,
                         view, companion, gatedScreen, windows, nullptr};
  playerWiring.rows.play = [&](int32_t row) { return playerRows.ExecuteRow(row); };
  for (const char* key : {"a", "b", "c", "d", "e", "f"}) Add({.value = key, .wait = "10"});

  const uint64_t start = sim.Microseconds();
  const int yields = sim.Yields();
  player.Run();
  // The hold, as the wait's last stretch, keeps the processor.
  EXPECT_EQ(sim.Yields(), yields);
  EXPECT_GT(sim.Spins(), 0);
  std::vector<uint64_t> t;
  for (const auto& e : sim.InputLog()) {
    if (e.kind == sim::InputEvent::Kind::Key && !(e.flags & 2)) t.push_back(e.timeUs);
  }
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[0] - start, 12'000u);  // nothing learnt yet: wait, then 2 ms of preparation
  EXPECT_EQ(t[1] - t[0], 10'000u);
  EXPECT_EQ(t[2] - t[1], 10'000u);   // held: its preparation took nothing
  EXPECT_EQ(t[3] - t[2], 11'500u);   // 4 ms against the 2.5 ms lead: 2 ms and a quarter
  EXPECT_EQ(t[4] - t[3], 14'000u);   // 9 ms against the longest of the last rows, 4, and 1
  // The 9 ms are learnt as ActionGate::kMaxLeadUs at most, which covers the next 5 ms.
  static_assert(ActionGate::kMaxLeadUs == 5'000u);
  EXPECT_EQ(t[5] - t[4], 10'000u);
}

TEST_F(RowExecutorTest, VariablesReplaceWholeCells) {
  StoreVariable(store, "Greeting", "hi");
  StoreVariable(store, "posx", "40.5");
  StoreVariable(store, "range", "100;200");
  Add({.value = "GREETING", .x = "posx", .wait = "range"});  // names ignore letter case
  const RowValues v = rows.ReadRow(1);
  EXPECT_EQ(v.value, "hi");
  EXPECT_EQ(v.x, 40);        // 40.5 to the even neighbour
  EXPECT_EQ(v.wait, 100);    // a variable's ";" has no random meaning

  grid.Clear();
  Add({.value = "Greeting x"});  // no variable syntax inside a longer text
  EXPECT_EQ(rows.ReadRow(1).value, "Greeting x");
}

TEST_F(RowExecutorTest, AVariablesFileEditedBetweenTwoRowsActsAtTheNextRow) {
  sim.SetIniText(store.VariablesPath(), "[VARIABLES]\r\nword=first\r\n");
  Add({.value = "word"});
  Add({.value = "word", .wait = "100"});
  Add({.value = "word", .wait = "100"});
  // Edited by hand (same length, so only the last-write time tells) during row 2's
  // wait, and again during row 3's.
  sim.AtMs(50, [&] { sim.SetIniText(store.VariablesPath(), "[VARIABLES]\r\nword=secon\r\n"); });
  sim.AtMs(150, [&] { sim.SetIniText(store.VariablesPath(), "[VARIABLES]\r\nword=third\r\n"); });
  std::vector<std::string> values;
  wiring.rows.play = [&](int32_t row) {
    values.push_back(rows.ReadRow(row).value);
    return rows.ExecuteRow(row);
  };
  controller.Run();
  // ReadRow before each row's own wait, so each sees the text left by the wait before.
  EXPECT_EQ(values, (std::vector<std::string>{"first", "first", "secon"}));
  EXPECT_EQ(rows.ReadRow(1).value, "third");
}

TEST_F(RowExecutorTest, UnchangedProfileFilesAreReadOnceAcrossRows) {
  StoreVariable(store, "x", "5");
  for (int i = 0; i < 20; ++i) Add({.value = "x", .x = "x", .y = "7", .wait = "1"});
  controller.Run();
  // Six lookups a row (value, four points, wait), twenty rows: distinct reads only.
  EXPECT_LE(profiles.InnerReads(), 4u);
  StoreVariable(store, "x", "6");  // a write through the program drops the kept values
  EXPECT_EQ(rows.ReadRow(1).value, "6");
}

TEST_F(RowExecutorTest, RandomRangeThatNamesAVariableTakesTheVariable) {
  StoreVariable(store, "10;20", "7");
  Add({.wait = "10;20"});
  sim.QueueRandom(0.5);
  EXPECT_EQ(rows.ReadRow(1).wait, 7);
}

TEST_F(RowExecutorTest, PrefixReplacesThePlaceholderAfterVariables) {
  settings.prefixOn = true;
  settings.prefixValue = "@user";
  settings.prefixList = {"a", "b", "c"};
  StoreVariable(store, "who", "@user");
  Add({.value = "who"});
  Add({.value = "@USER"});  // the placeholder compares exactly
  controller.SetRepeat(4, false);
  std::vector<std::string> values;
  wiring.rows.play = [&](int32_t row) {
    values.push_back(rows.ReadRow(row).value);
    return true;
  };
  controller.Run();
  EXPECT_EQ(values, (std::vector<std::string>{"a", "@USER", "b", "@USER", "c", "@USER", "a", "@USER"}));
}

TEST_F(RowExecutorTest, EmptyPlaceholderMatchesEmptyValues) {
  settings.prefixOn = true;
  settings.prefixList = {"p1"};
  controller.SetPrefixIndex(1);
  Add({.value = ""});
  EXPECT_EQ(rows.ReadRow(1).value, "p1");
  controller.SetPrefixIndex(0);  // before the first pass: unchanged
  EXPECT_EQ(rows.ReadRow(1).value, "");
}

TEST_F(RowExecutorTest, RandomPrefixIsUniformOverEveryPosition) {
  settings.prefixOn = true;
  settings.prefixRandom = true;
  settings.prefixValue = "P";
  settings.prefixList = {"a", "b", "c", "d"};
  Add({.value = "P"});
  std::string got;
  for (double r : {0.0, 0.24, 0.25, 0.5, 0.99}) {
    sim.QueueRandom(r);
    got += rows.ReadRow(1).value;
  }
  EXPECT_EQ(got, "aabcd");
  EXPECT_EQ(controller.PrefixIndex(), 4);
}

TEST_F(RowExecutorTest, ScreenRowsGoToTheScreenExecutor) {
  Add({.code = "LeftClick", .value = "ok", .x = "10", .y = "20", .handle = "0"});
  controller.Run();
  EXPECT_EQ(sim.Log().front(), "SetCursorPos 10,20");
  EXPECT_EQ(Typed(), "OK");
  EXPECT_TRUE(inWindow.empty());
}

TEST_F(RowExecutorTest, ColourTestOnlyInScreenModeOrHandleMode) {
  settings.checkColor = true;
  settings.controlHandle = 1;
  Add({.code = "MouseMove", .x = "1", .y = "1", .handle = "0", .colour = "255"});
  controller.Run();
  EXPECT_EQ(companion.PixelReads(), 0);  // CONTROL_HANDLE 1 with column 15 "0": no test
  EXPECT_EQ(sim.Log().front(), "SetCursorPos 1,1");
}

TEST_F(RowExecutorTest, MismatchedColourIsRetriedEveryHalfSecond) {
  settings.checkColor = true;
  settings.controlHandle = 0;
  sim.SetScreenPixel(7, 8, Rgb(0, 0, 255));
  Add({.code = "MouseMove", .x = "7", .y = "8", .colour = "255"});  // red expected
  const uint64_t t0 = sim.NowUs();
  controller.Run();
  EXPECT_EQ(companion.PixelReads(), 8);  // CHECK_NUMBER 7 + 1 reads
  EXPECT_GE(sim.NowUs() - t0, 3'500'000u);
  EXPECT_LT(sim.NowUs() - t0, 3'510'000u);
  EXPECT_EQ(sim.Log().back(), "SetCursorPos 7,8");  // runs anyway without IGNORE_CLICK
}

TEST_F(RowExecutorTest, IgnoreClickSkipsARowWhoseColourNeverCame) {
  settings.checkColor = true;
  settings.ignoreClick = true;
  settings.checkNumber = 0;
  settings.controlHandle = 0;
  Add({.code = "MouseMove", .x = "7", .y = "8", .colour = "255"});
  controller.Run();
  EXPECT_EQ(companion.PixelReads(), 2);  // one read, then one more to decide
  EXPECT_TRUE(sim.Log().empty());
  EXPECT_EQ(results, std::vector<bool>{true});  // skipped rows count as done
}

TEST_F(RowExecutorTest, ColourThatAppearsLetsTheRowRun) {
  settings.checkColor = true;
  settings.checkUnlimited = true;
  settings.ignoreClick = true;
  settings.controlHandle = 0;
  Add({.code = "MouseMove", .x = "7", .y = "8", .colour = std::to_string(Rgb(255, 0, 0))});
  sim.AtMs(1200, [this] { sim.SetScreenPixel(7, 8, Rgb(255, 0, 0)); });
  controller.Run();
  EXPECT_EQ(companion.PixelReads(), 5);  // 0, 500, 1000, 1500 ms, then the deciding read
  EXPECT_EQ(sim.Log().back(), "SetCursorPos 7,8");
}

TEST_F(RowExecutorTest, PauseDuringTheColourWaitLeavesTheRowNotDone) {
  settings.checkColor = true;
  settings.checkUnlimited = true;
  settings.controlHandle = 0;
  Add({.code = "MouseMove", .colour = "255"});
  sim.AtMs(2000, [this] { controller.Pause(); });
  controller.Run();
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(controller.StartRow(), 1);
  EXPECT_TRUE(sim.Log().empty());
}

TEST_F(RowExecutorTest, MinusTwoMeansNoColourTest) {
  settings.checkColor = true;
  settings.controlHandle = 0;
  Add({.code = "MouseMove", .colour = "-2"});
  controller.Run();
  EXPECT_EQ(companion.PixelReads(), 0);
}

TEST_F(RowExecutorTest, ControlHandleTwoOnlyWaits) {
  settings.controlHandle = 2;
  Add({.code = "LeftClick", .value = "x", .wait = "40", .handle = "1"});
  controller.Run();
  EXPECT_TRUE(sim.Log().empty());
  EXPECT_TRUE(inWindow.empty());
  EXPECT_GE(sim.NowUs(), 40'000u);
}

TEST_F(RowExecutorTest, HandleRowsFindTheirWindowAndUseWindowCoordinates) {
  windowsBySelector["sel"] = target;
  Add({.code = "LeftClick", .value = "v", .x = "1", .y = "2", .px = "30", .py = "40",
       .selector = "sel", .handle = "1"});
  controller.Run();
  ASSERT_EQ(inWindow.size(), 1u);
  EXPECT_EQ(inWindow[0].first, target);
  EXPECT_EQ(inWindow[0].second.px, 30);
  EXPECT_EQ(inWindow[0].second.py, 40);
  EXPECT_EQ(inWindow[0].second.value, "v");
  EXPECT_TRUE(sim.InputLog().empty());
}

TEST_F(RowExecutorTest, MissingWindowSkipsTheRowAsDone) {
  Add({.code = "LeftClick", .selector = "gone", .handle = "1"});
  controller.Run();
  EXPECT_TRUE(inWindow.empty());
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(RowExecutorTest, RootWindowOnlyWhenBothRootSettingsAreOn) {
  root = sim.AddWindow({"RootClass", "Root"});
  windowsBySelector["sel"] = target;
  Add({.code = "LeftClick", .selector = "sel", .handle = "1"});
  settings.clickRootWindows = true;
  controller.Run();
  settings.sendkeyRootWindows = true;
  controller.Run();
  ASSERT_EQ(inWindow.size(), 2u);
  EXPECT_EQ(inWindow[0].first, target);
  EXPECT_EQ(inWindow[1].first, root);
}

TEST_F(RowExecutorTest, PickedWindowWinsWhenAsked) {
  const Hwnd picked = sim.AddWindow({"Picked", "P"});
  windowsBySelector["sel"] = target;
  rows.pickedWindow = picked;
  Add({.code = "LeftClick", .selector = "sel", .handle = "1"});
  controller.Run();
  settings.runWindowsSelected = true;
  controller.Run();
  ASSERT_EQ(inWindow.size(), 2u);
  EXPECT_EQ(inWindow[0].first, target);
  EXPECT_EQ(inWindow[1].first, picked);
}

TEST_F(RowExecutorTest, DeviationFixMovesThePointButNotTheColourTest) {
  settings.fixDeviationXY = true;
  settings.checkColor = true;
  windowsBySelector["sel"] = target;
  sim.SetPixel(target, 30, 40, 255);
  Add({.code = "LeftClick", .px = "30", .py = "40", .selector = "sel", .handle = "1", .colour = "255"});
  controller.Run();
  ASSERT_EQ(inWindow.size(), 1u);
  EXPECT_EQ(inWindow[0].second.px, 26);
  EXPECT_EQ(inWindow[0].second.py, 10);
  ASSERT_EQ(companion.Calls().size(), 1u);
  EXPECT_EQ(companion.Calls()[0].a, 30);  // read at the cells' point
  EXPECT_EQ(companion.Calls()[0].window, target);

  settings.screenToClient = 1;  // converting to client coordinates needs no fix
  controller.Run();
  EXPECT_EQ(inWindow[1].second.px, 30);
}

TEST_F(RowExecutorTest, CrazyArcadeAlwaysGetsTheDeviationFix) {
  const Hwnd game = sim.AddWindow({"Crazy Arcade", "Game"});
  windowsBySelector["game"] = game;
  Add({.code = "LeftClick", .px = "10", .py = "50", .selector = "game", .handle = "1"});
  controller.Run();
  ASSERT_EQ(inWindow.size(), 1u);
  EXPECT_EQ(inWindow[0].second.px, 6);
  EXPECT_EQ(inWindow[0].second.py, 20);
}

TEST_F(RowExecutorTest, HungWindowIsWaitedForUntilItAnswersOrGoes) {
  windowsBySelector["sel"] = target;
  sim.SetHung(target, true);
  sim.AtMs(2500, [this] { sim.SetHung(target, false); });
  Add({.code = "LeftClick", .selector = "sel", .handle = "1"});
  controller.Run();
  EXPECT_EQ(inWindow.size(), 1u);
  EXPECT_GE(sim.NowUs(), 3'000'000u);  // three tests of a second each

  inWindow.clear();
  sim.SetHung(target, true);
  sim.AtMs(sim.NowUs() / 1000 + 1500, [this] { sim.DestroyWindow(target); });
  controller.Run();
  EXPECT_TRUE(inWindow.empty());  // gone: skipped as done
  EXPECT_EQ(results.back(), true);
}

TEST_F(RowExecutorTest, PauseWhileWaitingForAHungWindowLeavesTheRowNotDone) {
  windowsBySelector["sel"] = target;
  sim.SetHung(target, true);
  sim.AtMs(1500, [this] { controller.Pause(); });
  Add({.code = "LeftClick", .selector = "sel", .handle = "1"});
  controller.Run();
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_TRUE(inWindow.empty());
}

TEST_F(RowExecutorTest, BadCellsGiveDefinedValues) {
  Add({.code = "NotACode", .value = "q", .x = "abc", .y = "99999999999", .wait = "-5"});
  const RowValues v = rows.ReadRow(1);
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.y, 2147483647);
  EXPECT_EQ(v.wait, -5);
  controller.Run();
  EXPECT_EQ(Typed(), "Q");  // no mouse action for an unknown code, the value is typed
}

TEST(PingGate, PingsUntilFastEnoughOrOutOfAttempts) {
  struct Case { int32_t number; int32_t value; std::vector<uint32_t> rtts; size_t pings; };
  const Case cases[] = {
      {0, 50, {100}, 1},           // NUMBER 0: one ping
      {2, 50, {100, 10, 10}, 2},   // stops at the first fast echo
      {2, 0, {0, 0, 0}, 3},        // VALUE 0: nothing is fast enough
      {1, 50, {100, 100, 100}, 2},
  };
  for (const auto& c : cases) {
    sim::SimDesktop sim;
    Settings s;
    s.ping = true;
    s.pingServer = "10.0.0.1";
    s.pingNumber = c.number;
    s.pingValue = c.value;
    for (uint32_t rtt : c.rtts) sim.QueuePing({false, true, true, 0, rtt});
    PingGate(sim.desktop(), s);
    EXPECT_EQ(sim.PingLog().size(), c.pings);
  }
}

TEST(PingGate, NoPingWithoutAServerOrWhenOff) {
  sim::SimDesktop sim;
  Settings s;
  s.ping = true;
  PingGate(sim.desktop(), s);
  s.ping = false;
  s.pingServer = "10.0.0.1";
  PingGate(sim.desktop(), s);
  EXPECT_TRUE(sim.PingLog().empty());
}

TEST(PingGate, RoundTripOfFailedEchoes) {
  sim::SimDesktop sim;
  sim.QueuePing({true, false, false, 0, 0});
  EXPECT_EQ(PingRoundTrip(sim.desktop(), "10.0.0.1"), -1);  // no sockets: passes any gate
  EXPECT_EQ(PingRoundTrip(sim.desktop(), "not-an-address"), 0);  // no echo sent
  sim.QueuePing({false, true, false, 11010, 0});
  EXPECT_EQ(PingRoundTrip(sim.desktop(), "10.0.0.2"), 5000);  // no reply counts as the timeout
  sim.QueuePing({false, true, true, 0, 3});
  EXPECT_EQ(PingRoundTrip(sim.desktop(), "10.0.0.3"), 3);
}

}  // namespace
}  // namespace orvo
