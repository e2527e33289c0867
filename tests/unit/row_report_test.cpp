// What each played row reports: one scene per reason, played by the wired
// session as a user's run plays it, the report checked field by field; the two
// players' reports for the same row; the trace that keeps them.
#include <gtest/gtest.h>

#include <functional>

#include "editor/session.h"
#include "platform/sim/sim_companion.h"
#include "platform/sim/sim_desktop.h"
#include "player/trace_file.h"
#include "quiet_views.h"
#include "trace_rows.h"
#include "storage/script_file.h"
#include "storage/variables.h"

namespace orvo {
namespace {

// The cell texts of one script row. The defaults make a row that names no action, window or wait,
// so a scene spells out just the cells it is about. Designated initialisers must follow the
// declaration order here, so moving a field breaks the scenes that set it together with its
// neighbours.
struct Row {
  std::string code = "None";
  std::string value;
  std::string x = "0", y = "0", px = "0", py = "0";
  std::string wait = "0";
  std::string ctrl = "0", shift = "0", alt = "0";
  std::string selector;
  std::string handle = "0";
  std::string colour;
};

class Rig {
 public:
  // The given text follows the [CONFIG] keys directly. Bare keys such as CONTROL_HANDLE=1
  // therefore still belong to [CONFIG], while text that opens with a header such as [PING] starts
  // its own section. A bare key placed after such a header would land in the wrong section.
  explicit Rig(const std::string& ini) {
    sim.SetIniText("C:\\ORVO\\ORVO.ini", "[CONFIG]\r\nLANGUAGE=EN\r\nSLEEP_KEY_DOWN_AND_UP=0\r\n" + ini);
    // Has to come after the ini text is in place, since the settings are read from it here.
    session.LoadSettings();
    target = sim.AddWindow({"TargetMain", "Target", {100, 100, 500, 400}, {4, 30}});
    sim::WindowSpec edit;
    edit.className = "Edit";
    edit.caption = "box";
    edit.parent = target;
    edit.rect = {110, 140, 300, 170};
    edit.processId = 7;
    child = sim.AddWindow(edit);
    // Parent and child share process 7, so a scene that raises process 7 above ours covers both
    // windows.
    sim.Window(target)->spec.processId = 7;
  }

  // Appends a row and fills all of its cells. Row 0 is left alone: with Rows() at 0 or 1, n is 1
  // and the grid grows to 2 rows; the next call finds 2, fills row 2 and grows the grid to 3. This
  // is why the first added row is reported as row 1.
  void Add(const Row& r) {
    const int n = session.grid.Rows() < 1 ? 1 : session.grid.Rows();
    session.grid.SetRows(n + 1);
    // The position in this array is the grid column: value in 2, the coordinates in 5 to 8, wait
    // in 9, the modifiers in 10 to 12, code in 13, selector in 14, handle in 15 and colour in 16.
    // Columns 1, 3 and 4 stay blank.
    const std::string cells[17] = {FormatRowNumber(n), "", r.value, "", "", r.x, r.y, r.px, r.py,
                                   r.wait, r.ctrl, r.shift, r.alt, r.code, r.selector, r.handle,
                                   r.colour};
    for (int c = 0; c < 17; ++c) session.grid.SetTextMatrix(n, c, cells[c]);
  }

  // Every row of the last run, in the order played.
  std::vector<TraceEntry> Entries() const { return test::TraceRows(session.trace); }

  sim::SimDesktop sim;
  sim::SimCompanion companion{sim};
  test::SilentPlayerView view;
  // Built from the three members above, so it must stay declared after them: members are
  // constructed in declaration order and destroyed in reverse.
  Session session{sim.desktop(), companion, view, "C:\\ORVO"};
  Hwnd target = kNoWindow;
  Hwnd child = kNoWindow;
};

// One scene and the report it must lead to. A null scene plays on the plain rig, and a null check
// leaves just the outcome and reason to compare. The row is a function, not a value, because a
// selector can be built only once the rig's windows exist.
struct Case {
  const char* name;
  std::string ini;
  std::function<void(Rig&)> scene;  // windows, failures, a Stop at a time
  std::function<Row(Rig&)> row;
  RowOutcome outcome;
  RowReason reason;
  std::function<void(Rig&, const RowReport&)> check;  // the facts
};

std::string Selector(Rig& r, Hwnd w) { return r.session.targeting.BuildWindowSelector(w); }

const std::string kWindowMode = "CONTROL_HANDLE=1\r\n";
const Colour kRed = Rgb(255, 0, 0);

std::vector<Case> Cases() {
  return {
      {"ScreenKeysDone", "", nullptr, [](Rig&) { return Row{.value = "a"}; }, RowOutcome::Done,
       RowReason::None,
       [](Rig&, const RowReport& r) {
         EXPECT_EQ(r.input.eventsGiven, 2u);
         EXPECT_EQ(r.input.eventsTaken, 2u);
         EXPECT_TRUE(r.input.sent);
       }},
      {"WindowRowDone", kWindowMode, nullptr,
       [](Rig& r) {
         return Row{.code = "LeftClick", .px = "5", .py = "6", .selector = Selector(r, r.child), .handle = "1"};
       },
       RowOutcome::Done, RowReason::None,
       [](Rig& rig, const RowReport& r) {
         EXPECT_EQ(r.window, rig.child);
         EXPECT_EQ(r.windowClass, "Edit");
         EXPECT_EQ(r.windowCaption, "box");
         EXPECT_EQ(r.input.postsGiven, 2u);
         EXPECT_EQ(r.input.postsRefused, 0u);
       }},
      {"SelectorMatchesNothing", kWindowMode, nullptr,
       [](Rig& r) {
         // The top-level step matches; the child step names a class that is not there.
         std::string s = Selector(r, r.child);
         s.replace(s.find("Edit"), 4, "Nope");
         return Row{.code = "LeftClick", .selector = s, .handle = "1"};
       },
       RowOutcome::Failed, RowReason::WindowNotFound,
       [](Rig& rig, const RowReport& r) {
         EXPECT_EQ(r.failedStep, 2);
         EXPECT_NE(r.failedStepText.find("Nope"), std::string::npos);
         EXPECT_TRUE(rig.sim.PostedLog().empty());
       }},
      {"HungWindowStopped", kWindowMode + "CHECK_WINDOW_LAG=1\r\n",
       [](Rig& r) {
         // The hung test asks the window's top-level window.
         r.sim.SetHung(r.target, true);
         r.sim.AtMs(3000, [&r] { r.session.controller.Stop(); });
       },
       [](Rig& r) { return Row{.code = "LeftClick", .selector = Selector(r, r.child), .handle = "1"}; },
       RowOutcome::Stopped, RowReason::WindowHung,
       [](Rig& rig, const RowReport& r) {
         EXPECT_EQ(r.window, rig.child);
         EXPECT_TRUE(rig.sim.PostedLog().empty());
       }},
      {"HungWindowCloses", kWindowMode + "CHECK_WINDOW_LAG=1\r\n",
       [](Rig& r) {
         r.sim.SetHung(r.target, true);
         r.sim.AtMs(2500, [&r] { r.sim.DestroyWindow(r.child); });
       },
       [](Rig& r) { return Row{.code = "LeftClick", .selector = Selector(r, r.child), .handle = "1"}; },
       RowOutcome::Failed, RowReason::WindowGone, nullptr},
      {"ElevatedTargetGetsNothing", kWindowMode, [](Rig& r) { r.sim.SetRunsAboveUs(7, true); },
       [](Rig& r) { return Row{.code = "LeftClick", .selector = Selector(r, r.child), .handle = "1"}; },
       RowOutcome::Failed, RowReason::TargetElevated,
       [](Rig& rig, const RowReport&) { EXPECT_TRUE(rig.sim.PostedLog().empty()); }},
      {"ElevatedWindowUnderAScreenClick", "CONTROL_HANDLE=0\r\n",
       [](Rig& r) { r.sim.SetRunsAboveUs(7, true); },
       [](Rig&) { return Row{.code = "LeftClick", .x = "150", .y = "150"}; }, RowOutcome::Failed,
       RowReason::TargetElevated,
       [](Rig& rig, const RowReport& r) {
         EXPECT_EQ(r.window, rig.child);  // the window under the point
         EXPECT_TRUE(rig.sim.InputLog().empty());
       }},
      {"PostRefusedWithAccessDenied", kWindowMode, [](Rig& r) { r.sim.RefusePosts(r.child, 5); },
       [](Rig& r) { return Row{.code = "LeftClick", .selector = Selector(r, r.child), .handle = "1"}; },
       RowOutcome::Failed, RowReason::TargetElevated,
       [](Rig&, const RowReport& r) {
         EXPECT_EQ(r.input.postsRefused, 2u);
         EXPECT_EQ(r.input.lastPostError, 5u);
       }},
      {"PostRefused", kWindowMode, [](Rig& r) { r.sim.RefusePosts(r.child, 1816); },
       [](Rig& r) { return Row{.code = "LeftClick", .selector = Selector(r, r.child), .handle = "1"}; },
       RowOutcome::Failed, RowReason::PostRefused,
       [](Rig&, const RowReport& r) { EXPECT_NE(r.detail.find("error 1816"), std::string::npos); }},
      {"WindowClosesBetweenTheButtonsPosts", kWindowMode + "SLEEP_MOUSE_DOWN_AND_UP=1000\r\n",
       [](Rig& r) { r.sim.AtMs(r.sim.NowUs() / 1000 + 500, [&r] { r.sim.DestroyWindow(r.child); }); },
       [](Rig& r) { return Row{.code = "LeftClick", .selector = Selector(r, r.child), .handle = "1"}; },
       RowOutcome::Failed, RowReason::WindowGone,
       [](Rig&, const RowReport& r) {
         EXPECT_EQ(r.input.postsRefused, 1u);
         EXPECT_NE(r.detail.find("error 1400"), std::string::npos);
       }},
      {"InputRefusedBySendInput", "", [](Rig& r) { r.sim.RefuseInput(true); },
       [](Rig&) { return Row{.value = "ab"}; }, RowOutcome::Failed, RowReason::InputRefused,
       [](Rig&, const RowReport& r) {
         EXPECT_EQ(r.input.eventsGiven, 4u);
         EXPECT_EQ(r.input.eventsTaken, 0u);
       }},
      {"ColourDiffersSkips", "CONTROL_HANDLE=0\r\n[COLOR]\r\nCHECK_COLOR=1\r\nIGNORE_CLICK=1\r\nCHECK_NUMBER=1\r\n",
       [](Rig& r) { r.sim.SetScreenPixel(5, 6, kRed); },
       [](Rig&) { return Row{.value = "a", .x = "5", .y = "6", .colour = std::to_string(Rgb(0, 0, 255))}; },
       RowOutcome::Skipped, RowReason::ColourDiffers,
       [](Rig& rig, const RowReport& r) {
         EXPECT_EQ(r.colourPoint, (Point{5, 6}));
         EXPECT_EQ(r.colourExpected, Rgb(0, 0, 255));
         EXPECT_EQ(r.colourRead, kRed);
         EXPECT_EQ(r.colourReads, 3u);  // two tries and the last look
         EXPECT_TRUE(rig.sim.InputLog().empty());
       }},
      {"ColourWaitEndsAndActs", "CONTROL_HANDLE=0\r\n[COLOR]\r\nCHECK_COLOR=1\r\nIGNORE_CLICK=0\r\nCHECK_NUMBER=0\r\n",
       [](Rig& r) { r.sim.SetScreenPixel(5, 6, kRed); },
       [](Rig&) { return Row{.value = "a", .x = "5", .y = "6", .colour = "0"}; }, RowOutcome::Done,
       RowReason::ColourWaitEnded,
       [](Rig& rig, const RowReport& r) {
         EXPECT_EQ(r.colourReads, 1u);
         EXPECT_EQ(rig.sim.InputLog().size(), 2u);
       }},
      {"HostDoesNotAnswer", "[PING]\r\nPING=1\r\nSERVER=10.9.9.9\r\nVALUE=50\r\nNUMBER=1\r\n",
       [](Rig& r) {
         PingReply none;
         none.sent = true;
         r.sim.QueuePing(none);
         r.sim.QueuePing(none);
       },
       [](Rig&) { return Row{.value = "a"}; }, RowOutcome::Done, RowReason::HostNoAnswer,
       [](Rig&, const RowReport& r) {
         EXPECT_EQ(r.pingHost, "10.9.9.9");
         EXPECT_EQ(r.pingTries, 2u);
         EXPECT_EQ(r.pingRoundTripMs, 5000u);
       }},
      {"NumberCellNamesNoVariable", "", nullptr,
       [](Rig&) { return Row{.code = "LeftClick", .x = "posx", .y = "7"}; }, RowOutcome::Done,
       RowReason::VariableUndefined,
       [](Rig&, const RowReport& r) { EXPECT_EQ(r.detail, "Mouse X: posx"); }},
      {"PrefixListEmpty", "[PRIFIX]\r\nPRIFIX=1\r\nVALUE=@user\r\n", nullptr,
       [](Rig&) { return Row{.value = "@user"}; }, RowOutcome::Done, RowReason::PrefixUsedUp, nullptr},
      {"StopDuringTheWait", "", [](Rig& r) { r.sim.AtMs(500, [&r] { r.session.controller.Stop(); }); },
       [](Rig&) { return Row{.value = "a", .wait = "1000"}; }, RowOutcome::Stopped,
       RowReason::StoppedByUser,
       [](Rig& rig, const RowReport& r) {
         EXPECT_EQ(r.dueUs, 1'000'000u);
         EXPECT_TRUE(rig.sim.InputLog().empty());
       }},
      {"WaitOnlyMode", "CONTROL_HANDLE=2\r\n", nullptr, [](Rig&) { return Row{.value = "a"}; },
       RowOutcome::Done, RowReason::WaitOnly,
       [](Rig& rig, const RowReport&) { EXPECT_TRUE(rig.sim.InputLog().empty()); }},
      {"OrvoLibMissing", kWindowMode, [](Rig& r) { r.companion.SetMissing(true); },
       [](Rig& r) {
         return Row{.code = "KeyBoardAutoIT", .value = "hi", .selector = Selector(r, r.child), .handle = "1"};
       },
       RowOutcome::Failed, RowReason::LibraryMissing, nullptr},
  };
}

// Plays each case on a rig of its own, so no window, failure or trace entry carries over to the
// next. The scene runs before the row is built and both before Run, which returns when the pass is
// over.
TEST(RowReport, EachReasonIsReportedWithItsFacts) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Rig rig(c.ini);
    if (c.scene) c.scene(rig);
    rig.Add(c.row(rig));
    rig.session.controller.Run();
    const RowReport& r = rig.session.rows.LastReport();
    // Compares names, so a mismatch prints readable words. The std::string on one side makes it a
    // comparison of text, not of pointers.
    EXPECT_EQ(RowOutcomeName(r.outcome), std::string(RowOutcomeName(c.outcome)));
    EXPECT_EQ(RowReasonName(r.reason), std::string(RowReasonName(c.reason)));
    EXPECT_EQ(r.row, 1);
    if (c.check) c.check(rig, r);
    // Every played row is in the trace, as reported.
    const auto entries = rig.Entries();
    // A failure here leaves the whole test, so the remaining cases are not played; it guards the
    // indexing below.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].outcome, r.outcome);
    EXPECT_EQ(entries[0].reason, r.reason);
    // Stopped gives 3 and Done gives 0, whatever reason came with it. Failed and Skipped both give
    // 2.
    EXPECT_EQ(rig.session.trace.ExitCode(),
              r.outcome == RowOutcome::Stopped ? 3 : (r.outcome == RowOutcome::Done ? 0 : 2));
  }
}

// The same line played by the grid and by the file-script runner.
TEST(RowReport, BothPlayersReportTheSameRow) {
  // A row that both players get. It is built anew for each rig, since a selector comes from that
  // rig's own windows.
  struct Same {
    const char* name;
    std::string ini;
    std::function<Row(Rig&)> row;
  };
  const Same cases[] = {
      {"screen keys", "", [](Rig&) { return Row{.value = "ab"}; }},
      {"window click", kWindowMode,
       [](Rig& r) { return Row{.code = "LeftClick", .px = "5", .py = "6", .selector = Selector(r, r.child), .handle = "1"}; }},
      {"no window", kWindowMode,
       [](Rig&) { return Row{.code = "LeftClick", .selector = SelectorElement("Gone", "", 1), .handle = "1"}; }},
      {"wait only", "CONTROL_HANDLE=2\r\n", [](Rig&) { return Row{.value = "a"}; }},
  };
  for (const Same& c : cases) {
    SCOPED_TRACE(c.name);
    Rig grid(c.ini);
    grid.Add(c.row(grid));
    grid.session.controller.Run();
    const RowReport a = grid.session.rows.LastReport();

    Rig file(c.ini);
    file.Add(c.row(file));
    // The file name has to be queued before SaveScript asks for one. This rig's grid is saved but
    // never run, so its trace holds just what the file runner played.
    file.sim.QueueSaveFileName("C:\\one.txt");
    file.session.document.SaveScript();
    file.session.fileRunner.RunScriptFile("C:\\one.txt");
    const auto entries = file.Entries();
    ASSERT_EQ(entries.size(), 1u);
    const TraceEntry& b = entries[0];
    EXPECT_EQ(b.row, a.row);
    EXPECT_EQ(b.action, a.action);
    EXPECT_EQ(b.outcome, a.outcome);
    EXPECT_EQ(b.reason, a.reason);
    // The two rigs are separate simulations, so only whether a window was found is compared, not
    // the handle.
    EXPECT_EQ(b.window == kNoWindow, a.window == kNoWindow);
    EXPECT_EQ(b.eventsGiven, a.input.eventsGiven);
    EXPECT_EQ(b.eventsTaken, a.input.eventsTaken);
    EXPECT_EQ(b.postsGiven, a.input.postsGiven);
  }
}

// Three rows in one pass: one done, one failed without ending the pass, and one stopped while it
// waits.
TEST(RowReport, AStoppedPassLeavesEveryPlayedRowInTheTraceAndTheFileSaysSo) {
  Rig rig("CONTROL_HANDLE=1\r\n");
  rig.Add({.value = "a"});
  rig.Add({.code = "LeftClick", .selector = SelectorElement("Gone", "", 1), .handle = "1"});
  rig.Add({.value = "b", .wait = "1000"});
  // At 400 ms the third row is inside its 1000 ms wait.
  rig.sim.AtMs(400, [&] { rig.session.controller.Stop(); });
  rig.session.controller.Run();
  const auto entries = rig.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].outcome, RowOutcome::Done);
  EXPECT_EQ(entries[1].reason, RowReason::WindowNotFound);
  EXPECT_EQ(entries[2].outcome, RowOutcome::Stopped);
  // The run holds a failed row as well as a stopped one, and the stop decides the exit code.
  EXPECT_EQ(rig.session.trace.ExitCode(), 3);

  ASSERT_TRUE(SaveTrace(rig.sim, "C:\\trace.txt", rig.session.trace, /*onlyNotable=*/true));
  const std::string text = *rig.sim.ReadFile("C:\\trace.txt");
  const auto lines = SplitLines(text);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], TraceFileHeader());
  EXPECT_NE(lines[1].find("\t2\tLeftClick\tfailed\twindow not found\t"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("step 1: [\"Window\"](\"Gone\",\"\",1)"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("\t3\tNone\tstopped\tstopped by the user\t"), std::string::npos) << lines[2];
}

TEST(Trace, KeepsTheNewestEntriesAndTextsOnce) {
  sim::SimDesktop sim;
  Trace trace(sim, Trace::kBlock * 2);
  RowReport r;
  r.windowClass = "Edit";
  r.windowCaption = "same caption";
  r.window = 0x10;
  for (int i = 1; i <= int(Trace::kBlock) * 3; ++i) {
    r.row = i;
    r.outcome = i % 100 == 0 ? RowOutcome::Failed : RowOutcome::Done;
    trace.Add(r);
  }
  trace.Warn("a hook could not be installed");
  // Whole blocks go, the oldest first; the numbers of the kept ones stay.
  EXPECT_EQ(trace.End(), Trace::kBlock * 3 + 1);
  EXPECT_LE(trace.End() - trace.First(), Trace::kBlock * 2);
  TraceEntry e;
  ASSERT_TRUE(trace.Get(trace.End() - 2, &e));
  EXPECT_EQ(e.row, int(Trace::kBlock) * 3);
  EXPECT_EQ(trace.Text(e.windowText), "Edit \"same caption\"");
  EXPECT_FALSE(trace.Get(0, &e));
  // Notable: the failed rows still kept and the warning.
  for (uint64_t n : trace.NotableNumbers()) {
    ASSERT_TRUE(trace.Get(n, &e));
    EXPECT_TRUE(e.IsWarning() || e.outcome == RowOutcome::Failed);
  }
  EXPECT_EQ(trace.ExitCode(), 2);  // a failed row that has gone still counts
  r.outcome = RowOutcome::Stopped;  // a Pause, then the run resumed to its end
  trace.Add(r);
  EXPECT_EQ(trace.ExitCode(), 3);
  EXPECT_EQ(trace.FinishedRunExitCode(), 2);
  // A caption kept once: the entries cost their 60 bytes (in whole blocks) and little more.
  EXPECT_LT(trace.BytesUsed(), (trace.End() - trace.First() + Trace::kBlock) * sizeof(TraceEntry) + 4096);
}

// A full trace of a mixed script: a row costs at most 64 bytes on average, its
// share of the not-done index, the blocks' unused room and the texts included.
TEST(Trace, AFullTraceHoldsAtMost64BytesARow) {
  sim::SimDesktop sim;
  Trace trace(sim, Trace::kBlock * 100);
  for (int i = 1; i <= int(Trace::kBlock) * 100 + int(Trace::kBlock) / 2; ++i) {
    RowReport r;
    r.row = i;
    r.window = 0x10 + uint32_t(i % 6);
    r.windowClass = "Edit";
    r.windowCaption = "caption " + std::to_string(i % 6);
    if (i % 4 == 0) {  // a quarter not done
      r.outcome = RowOutcome::Failed;
      r.reason = RowReason::WindowNotFound;
      r.failedStep = 1;
      r.failedStepText = "[\"Window\"](\"Edit\",\"\",1)";
    }
    trace.Add(r);
  }
  const uint64_t kept = trace.End() - trace.First();
  ASSERT_GE(kept, Trace::kBlock * 99);
  EXPECT_EQ(trace.NotableCount(), kept / 4);
  EXPECT_LE(trace.BytesUsed(), kept * 64);
}

TEST(Trace, EverNewTextsStopAtTheLimitAndTabsCannotBreakALine) {
  sim::SimDesktop sim;
  Trace trace(sim);
  TraceEntry e;
  trace.Warn("a\tb\r\nc");
  ASSERT_TRUE(trace.Get(trace.End() - 1, &e));
  // The tab, the carriage return and the line feed each become one space, hence the two spaces
  // before "c".
  EXPECT_EQ(trace.Text(e.detail), "a b  c");
  // Field 3 is where a row has its outcome, after the row number and the action, so a warning can
  // be told apart in the same column.
  EXPECT_EQ(TraceFields(trace, e)[3], "warning");
  // Each text is new, so none can share a stored one, and the extra ten go past the limit. Entries
  // are still added after that, but the last one carries the fixed replacement text.
  for (size_t i = 0; i < Trace::kMaxTexts + 10; ++i) trace.Warn("caption " + std::to_string(i));
  ASSERT_TRUE(trace.Get(trace.End() - 1, &e));
  EXPECT_EQ(trace.Text(e.detail), "(more texts than the trace keeps)");
}

TEST(Trace, WarningsFromAnywhereReachTheSetTrace) {
  sim::SimDesktop sim;
  Trace trace(sim);
  TraceWarning("dropped: no trace set");
  SetWarningTrace(&trace);
  TraceWarning("kept");
  // The trace is a local and was handed over by address, so it is unset before it goes out of
  // scope; a later warning would otherwise reach a dead object.
  SetWarningTrace(nullptr);
  // One entry, numbered 0, shows that the warning sent before a trace was set was not held back
  // and delivered later.
  ASSERT_EQ(trace.End(), 1u);
  TraceEntry e;
  ASSERT_TRUE(trace.Get(0, &e));
  EXPECT_EQ(trace.Text(e.detail), "kept");
  EXPECT_EQ(trace.ExitCode(), 0);  // warnings alone are no failed row
}

}  // namespace
}  // namespace orvo
