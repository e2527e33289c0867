// The trace window's rules with no window: the lines it shows with and without
// the filter, their texts in both languages, what a refresh reports and does to
// the selection and the scroll, the grid row a double click selects, the copied
// text and the saved file's name.
#include "editor/trace_view_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "keyboard/ansi.h"
#include "platform/sim/sim_desktop.h"
#include "player/trace_file.h"
#include "script/action_code.h"

namespace orvo {
namespace {

RowReport Report(int32_t row, RowOutcome outcome, RowReason reason = RowReason::None) {
  RowReport r;
  r.row = row;
  r.action = static_cast<uint8_t>(Action::LeftClick);
  r.outcome = outcome;
  r.reason = reason;
  return r;
}

// Six entries: done, failed, done, a warning, done with a warning, skipped.
class TraceViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RowReport first = Report(1, RowOutcome::Done);
    first.window = 0x1234;
    first.windowClass = "Edit";
    first.windowCaption = "box";
    first.dueUs = sim.NowUs() + 1500000;
    first.input.eventsGiven = first.input.eventsTaken = 2;
    first.input.firstEventUs = first.dueUs + 250;
    first.input.sent = true;
    trace.Add(first);
    RowReport missing = Report(2, RowOutcome::Failed, RowReason::WindowNotFound);
    missing.failedStep = 1;
    missing.failedStepText = "[\"Window\"](\"Nothing\",\"\",1)";
    trace.Add(missing);
    trace.Add(Report(3, RowOutcome::Done));
    trace.Warn("a hook could not be installed");
    trace.Add(Report(4, RowOutcome::Done, RowReason::ColourWaitEnded));
    trace.Add(Report(5, RowOutcome::Skipped, RowReason::ColourDiffers));
  }

  std::vector<int32_t> Rows(const TraceViewModel& m) {
    std::vector<int32_t> rows;
    TraceEntry e;
    for (size_t line = 0; m.EntryAt(line, &e); ++line) rows.push_back(e.row);
    return rows;
  }

  sim::SimDesktop sim;
  Trace trace{sim};
};

TEST_F(TraceViewTest, ShowsEveryEntryOrOnlyTheRowsThatWereNotDone) {
  TraceViewModel m(trace);
  EXPECT_EQ(m.Lines(), 0u);  // nothing read yet
  TraceViewModel::Update u = m.Refresh();
  EXPECT_TRUE(u.changed);
  EXPECT_TRUE(u.reset);
  EXPECT_EQ(Rows(m), (std::vector<int32_t>{1, 2, 3, 0, 4, 5}));

  m.SetOnlyNotDone(true);
  EXPECT_EQ(m.Lines(), 6u);  // the lines change at the refresh
  u = m.Refresh();
  EXPECT_TRUE(u.changed);
  EXPECT_TRUE(u.reset);
  EXPECT_EQ(Rows(m), (std::vector<int32_t>{2, 0, 4, 5}));
  uint64_t n = 0;
  ASSERT_TRUE(m.NumberAt(1, &n));
  EXPECT_EQ(n, 3u);
  EXPECT_FALSE(m.NumberAt(4, &n));

  m.SetOnlyNotDone(false);
  EXPECT_TRUE(m.Refresh().reset);
  EXPECT_EQ(m.Lines(), 6u);
}

TEST_F(TraceViewTest, CellsReadInTheInterfaceLanguage) {
  TraceViewModel m(trace);
  m.Refresh();
  struct Case {
    size_t line;
    Language language;
    int column;
    std::string expected;  // UTF-8
  } cases[] = {
      {0, Language::English, 0, "1.500000"},
      {0, Language::English, 1, "1"},
      {0, Language::English, 2, "LeftClick"},
      {0, Language::English, 3, "done"},
      {0, Language::English, 4, ""},
      {0, Language::English, 5, "250"},
      {0, Language::English, 6, "0x00001234 Edit \"box\""},
      {0, Language::Vietnamese, 3, "xong"},
      {1, Language::English, 3, "failed"},
      {1, Language::English, 4, "window not found"},
      {1, Language::English, 5, ""},  // nothing went out
      {1, Language::English, 7, "step 1: [\"Window\"](\"Nothing\",\"\",1)"},
      {1, Language::Vietnamese, 3, "lỗi"},
      {1, Language::Vietnamese, 4, "không tìm thấy cửa sổ"},
      {3, Language::English, 1, ""},
      {3, Language::English, 3, "warning"},
      {3, Language::Vietnamese, 3, "cảnh báo"},
      {3, Language::English, 7, "a hook could not be installed"},
      {4, Language::English, 3, "done"},
      {4, Language::English, 4, "colour wait ended without the colour"},
      {5, Language::Vietnamese, 3, "bỏ qua"},
      {5, Language::Vietnamese, 4, "màu khác"},
      {6, Language::English, 0, ""},  // beyond the lines
  };
  for (const Case& c : cases) {
    const auto& cells = m.Cells(c.line, c.language);
    ASSERT_EQ(cells.size(), size_t(kTraceColumns));
    EXPECT_EQ(Utf16ToUtf8(cells[size_t(c.column)]), c.expected)
        << "line " << c.line << " column " << c.column;
  }
}

TEST_F(TraceViewTest, RefreshSaysWhatChangedAndHowManyLinesWent) {
  Trace small(sim, Trace::kBlock);
  for (bool onlyNotDone : {false, true}) {
    SCOPED_TRACE(onlyNotDone ? "only not done" : "all");
    small.Clear();
    for (size_t i = 0; i < Trace::kBlock; ++i) small.Add(Report(1, RowOutcome::Failed));
    TraceViewModel m(small);
    m.SetOnlyNotDone(onlyNotDone);
    m.Refresh();
    EXPECT_EQ(m.Lines(), Trace::kBlock);
    // Nothing new: nothing to draw, unless asked.
    EXPECT_FALSE(m.Refresh().changed);
    EXPECT_TRUE(m.Refresh(/*force=*/true).changed);

    // One more row: the oldest block goes.
    small.Add(Report(2, RowOutcome::Failed));
    TraceViewModel::Update u = m.Refresh();
    EXPECT_TRUE(u.changed);
    EXPECT_FALSE(u.reset);
    EXPECT_EQ(u.dropped, Trace::kBlock);
    EXPECT_EQ(Rows(m), std::vector<int32_t>{2});

    small.Add(Report(3, RowOutcome::Failed));
    u = m.Refresh();
    EXPECT_EQ(u.dropped, 0u);
    EXPECT_EQ(m.Lines(), 2u);

    small.Clear();
    u = m.Refresh();
    EXPECT_TRUE(u.changed);
    EXPECT_EQ(u.dropped, 2u);
    EXPECT_EQ(m.Lines(), 0u);
    // The lines read before the clear are gone: an old line shows nothing.
    EXPECT_EQ(m.Cells(0, Language::English)[1], u"");
  }
}

TEST_F(TraceViewTest, ADoubleClickSelectsAScriptRowOfTheGridOnly) {
  TraceViewModel m(trace);
  m.Refresh();
  struct Case {
    size_t line;
    int32_t gridRows;  // with the header row
    int32_t expected;
  } cases[] = {
      {0, 6, 1}, {1, 6, 2}, {5, 6, 5},
      {5, 5, 0},   // row 5 of a grid of four script rows
      {3, 6, 0},   // a warning has no row
      {6, 6, 0},   // beyond the lines
      {0, 1, 0},   // an empty grid
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m.RowToSelect(c.line, c.gridRows), c.expected) << "line " << c.line;
  }
  // A line of a script file played by a hotkey has a row of its own file.
  trace.Add(Report(2, RowOutcome::Done), TraceEntry::kFileRun);
  m.Refresh();
  EXPECT_EQ(m.RowToSelect(6, 6), 0);
}

TEST_F(TraceViewTest, CopyGivesTheHeaderAndTheChosenLinesOrAllShown) {
  TraceViewModel m(trace);
  m.Refresh();
  std::vector<std::string> all;
  TraceEntry e;
  for (size_t line = 0; m.EntryAt(line, &e); ++line) all.push_back(TraceFileLine(trace, e));
  const std::string header = TraceFileHeader() + "\r\n";

  EXPECT_EQ(m.CopyText({1, 4}), header + all[1] + "\r\n" + all[4] + "\r\n");
  EXPECT_EQ(m.CopyText({1, 99}), header + all[1] + "\r\n");  // a line not there is left out
  std::string every = header;
  for (const auto& line : all) every += line + "\r\n";
  EXPECT_EQ(m.CopyText({}), every);

  m.SetOnlyNotDone(true);
  m.Refresh();
  EXPECT_EQ(m.CopyText({}), WholeTraceText(trace, /*onlyNotable=*/true));
  EXPECT_EQ(m.CopyText({0}), header + all[1] + "\r\n");
}

TEST_F(TraceViewTest, AMillionEntriesAreShownWithoutACopy) {
  Trace big(sim);
  const RowReport done = Report(7, RowOutcome::Done);
  for (size_t i = 0; i < Trace::kDefaultCapacity; ++i) big.Add(done);
  big.Add(Report(8, RowOutcome::Failed, RowReason::InputRefused));
  TraceViewModel m(big);
  m.Refresh();
  EXPECT_EQ(m.Lines(), size_t(big.End() - big.First()));
  EXPECT_GE(m.Lines(), Trace::kDefaultCapacity - Trace::kBlock);
  EXPECT_EQ(Utf16ToUtf8(m.Cells(m.Lines() - 1, Language::English)[4]), "input refused by the system");
  m.SetOnlyNotDone(true);
  m.Refresh();
  EXPECT_EQ(m.Lines(), 1u);
}

// The trace keeps each block's not-done places with the block: as the oldest
// blocks go, the filter still shows every kept entry that was not done, in
// order, alone or with a window's rows, and the saved trace writes them.
TEST_F(TraceViewTest, OnlyNotDoneShowsTheSameLinesAsTheOldestBlocksGo) {
  Trace t(sim, Trace::kBlock * 3);
  t.NoteRunWindow(2, 0x2222, 1);
  t.NoteRunWindow(3, 0x3333, 2);
  // What the entries themselves say, oldest first.
  const auto notDone = [&t](Hwnd window) {
    std::vector<uint64_t> numbers;
    TraceEntry e;
    for (uint64_t n = t.First(); n < t.End(); ++n) {
      if (!t.Get(n, &e) || !e.Notable()) continue;
      if (window != kNoWindow && t.RunWindowOf(e.run).window != window) continue;
      numbers.push_back(n);
    }
    return numbers;
  };
  const auto linesOf = [](const TraceViewModel& m) {
    std::vector<uint64_t> numbers;
    uint64_t n = 0;
    for (size_t line = 0; m.NumberAt(line, &n); ++line) numbers.push_back(n);
    return numbers;
  };
  TraceViewModel all(t), second(t);
  all.SetOnlyNotDone(true);
  second.SetOnlyNotDone(true);
  second.SetWindowFilter(0x3333);
  uint64_t first = t.First();
  int drops = 0;
  for (int i = 1; i <= int(Trace::kBlock) * 7 + 37; ++i) {
    const uint16_t run = uint16_t(2 + i % 2);
    if (i % 50 == 0) {
      t.Warn("warning " + std::to_string(i % 3), run);
    } else {
      RowReport r = Report(i, i % 7 == 0    ? RowOutcome::Failed
                              : i % 13 == 0 ? RowOutcome::Skipped
                              : i % 97 == 0 ? RowOutcome::Stopped
                                            : RowOutcome::Done,
                           i % 11 == 0 ? RowReason::HostNoAnswer : RowReason::None);
      r.windowClass = "Edit";
      r.windowCaption = "caption " + std::to_string(i % 5);
      t.Add(r, run);
    }
    const bool dropped = t.First() != first;
    if (!dropped && i % 700 != 0) continue;
    SCOPED_TRACE("after entry " + std::to_string(i));
    const std::vector<uint64_t> shown = linesOf(all);
    const TraceViewModel::Update u = all.Refresh();
    const std::vector<uint64_t> expected = notDone(kNoWindow);
    ASSERT_FALSE(expected.empty());
    EXPECT_GE(expected.front(), t.First());
    EXPECT_EQ(t.NotableNumbers(), expected);
    EXPECT_EQ(t.NotableCount(), expected.size());
    EXPECT_EQ(linesOf(all), expected);
    EXPECT_EQ(u.dropped, size_t(std::lower_bound(shown.begin(), shown.end(), t.First()) - shown.begin()));
    second.Refresh();
    EXPECT_EQ(linesOf(second), notDone(0x3333));
    if (dropped) ++drops;
    first = t.First();
  }
  EXPECT_GE(drops, 4);
  EXPECT_EQ(WholeTraceText(t, /*onlyNotable=*/true), TraceText(t, notDone(kNoWindow)));
}

// ---------------------------------------------------------------- refresh plan

TEST(TraceListPlan, KeepsTheSelectionAndFollowsTheEnd) {
  using U = TraceViewModel::Update;
  struct Case {
    const char* name;
    TraceListBefore before;
    U update;
    size_t newCount;
    bool reselect;
    LineRanges selected;
    size_t focus;
    bool scrollToEnd;
    size_t top;
  } cases[] = {
      {"at the end: follows the new lines", {10, 5, 5, {}, kNoLine}, {true, false, 0}, 12,
       false, {}, kNoLine, true, 5},
      {"read above the end: stays", {10, 0, 5, {{2, 3}}, 2}, {true, false, 0}, 12,
       false, {}, kNoLine, false, 0},
      {"the last line alone: the new last line", {10, 0, 5, {{9, 10}}, 9}, {true, false, 0}, 12,
       true, {{11, 12}}, 11, false, 0},
      {"the last line and no new one: stays", {10, 0, 5, {{9, 10}}, 9}, {true, false, 0}, 10,
       false, {}, kNoLine, false, 0},
      {"lines went: the same entries", {10, 3, 5, {{2, 3}, {5, 8}}, 6}, {true, false, 4}, 6,
       true, {{1, 4}}, 2, false, 0},
      {"lines went under the last line", {10, 0, 5, {{9, 10}}, 9}, {true, false, 4}, 6,
       true, {{5, 6}}, 5, false, 0},
      {"the focus went with its line", {10, 6, 5, {{1, 2}}, 1}, {true, false, 4}, 8,
       true, {}, kNoLine, true, 2},
      {"a clear", {10, 5, 5, {{3, 4}}, 3}, {true, false, 10}, 0,
       true, {}, kNoLine, false, 0},
      {"other lines: nothing selected", {10, 0, 5, {{3, 4}}, 3}, {true, true, 0}, 4,
       true, {}, kNoLine, false, 0},
      {"other lines from the end", {10, 5, 5, {}, kNoLine}, {true, true, 0}, 4,
       false, {}, kNoLine, true, 0},
      {"an empty list", {0, 0, 5, {}, kNoLine}, {true, false, 0}, 3,
       false, {}, kNoLine, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TraceListPlan p = PlanRefresh(c.before, c.update, c.newCount);
    EXPECT_EQ(p.reselect, c.reselect);
    EXPECT_EQ(p.selected, c.selected);
    EXPECT_EQ(p.focus, c.focus);
    EXPECT_EQ(p.scrollToEnd, c.scrollToEnd);
    if (!p.scrollToEnd) {
      EXPECT_EQ(p.top, c.top);
    }
  }
}

TEST(TraceListPlan, SelectedLinesBecomeRanges) {
  EXPECT_EQ(RangesOf({}), LineRanges{});
  EXPECT_EQ(RangesOf({0, 1, 2, 5, 7, 8}), (LineRanges{{0, 3}, {5, 6}, {7, 9}}));
}

TEST(TraceSavePath, AddsTheTextExtensionToANameWithout) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\traces\\run", "C:\\traces\\run.txt"},
      {"C:\\traces\\run.txt", "C:\\traces\\run.txt"},
      {"C:\\traces\\run.log", "C:\\traces\\run.log"},
      {"C:\\my.folder\\run", "C:\\my.folder\\run.txt"},
      {"run", "run.txt"},
      {"C:\\traces\\", "C:\\traces\\"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TraceSavePath(c.first), c.second) << c.first;
}

}  // namespace
}  // namespace orvo
