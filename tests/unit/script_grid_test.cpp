/*
 * Checks the grid that holds a script in memory and the helpers that interpret its cells: row
 * number format, flag test, value splitter and action code table. A new grid has the header as row
 * 0 and nothing else, so script rows have to be made with SetRows before their cells are written.
 * Reading outside the grid gives an empty text and writing there does nothing. An observer hears
 * of changes and selections, but SetRedraw(false) gathers them until drawing is switched on again.
 */
#include "script/script_grid.h"

#include <gtest/gtest.h>

#include "script/action_code.h"

namespace orvo {
namespace {

TEST(ScriptGrid, NewGridHasOnlyTheHeaderRowAndSeventeenColumns) {
  ScriptGrid g;
  EXPECT_EQ(g.Rows(), 1);
  EXPECT_EQ(g.Cols(), 17);
  EXPECT_EQ(g.ScriptRows(), 0);
  EXPECT_EQ(g.ColWidth(kColActions), 2400);
  EXPECT_EQ(g.ColWidth(kColMouseX), 0);  // hidden
  EXPECT_EQ(g.ColWidth(kColColor), 1100);
}

TEST(ScriptGrid, CellsKeepTheirTextsWhenNeighboursChangeLength) {
  ScriptGrid g;
  g.SetRows(3);
  for (int c = 0; c < kGridColumns; ++c) g.SetTextMatrix(1, c, "c" + std::to_string(c));
  // One cell grows, one becomes empty and the first goes from two characters to three; the cells
  // between and behind them must keep their texts.
  g.SetTextMatrix(1, 5, "a much longer text than before");
  g.SetTextMatrix(1, 9, "");
  g.SetTextMatrix(1, 0, "001");
  EXPECT_EQ(g.TextMatrix(1, 5), "a much longer text than before");
  EXPECT_EQ(g.TextMatrix(1, 9), "");
  EXPECT_EQ(g.TextMatrix(1, 10), "c10");
  EXPECT_EQ(g.TextMatrix(1, 16), "c16");
  EXPECT_EQ(g.TextMatrix(1, 0), "001");
  EXPECT_EQ(g.TextMatrix(2, 4), "");
}

TEST(ScriptGrid, CellsOutsideTheGridReadEmptyAndIgnoreWrites) {
  ScriptGrid g;
  g.SetTextMatrix(5, 1, "x");
  // Columns run from 0 to 16, so 17 is the first one outside.
  g.SetTextMatrix(0, 17, "x");
  g.SetTextMatrix(-1, 0, "x");
  EXPECT_EQ(g.TextMatrix(5, 1), "");
  EXPECT_EQ(g.TextMatrix(0, -1), "");
  EXPECT_EQ(g.Rows(), 1);
}

TEST(ScriptGrid, RowsMoveWithTheirCellsAndColours) {
  ScriptGrid g;
  g.SetRows(4);
  g.SetTextMatrix(1, 2, "one");
  g.SetTextMatrix(3, 2, "three");
  g.SetCellBackColour(1, 5, Rgb(255, 0, 0));
  g.SwapRows(1, 3);
  EXPECT_EQ(g.TextMatrix(1, 2), "three");
  EXPECT_EQ(g.TextMatrix(3, 2), "one");
  EXPECT_EQ(g.CellBackColour(3, 5), Rgb(255, 0, 0));
  EXPECT_EQ(g.CellBackColour(1, 5), kDefaultCellColour);
  // Removing row 1 moves the later rows up, so "one" goes from row 3 to row 2.
  g.RemoveRow(1);
  EXPECT_EQ(g.Rows(), 3);
  EXPECT_EQ(g.TextMatrix(2, 2), "one");
  g.RemoveRow(0);  // the header stays
  EXPECT_EQ(g.Rows(), 3);
}

TEST(ScriptGrid, PlayerSelectionSpansTheWholeRow) {
  ScriptGrid g;
  g.SetRows(10);
  // The selection runs from the last column back to the first, so Col() is 16 and ColSel() is 0.
  g.SelectWholeRow(7);
  EXPECT_EQ(g.Row(), 7);
  EXPECT_EQ(g.Col(), 16);
  EXPECT_EQ(g.ColSel(), 0);
  g.SetRows(5);  // the selection follows a shrinking grid
  EXPECT_EQ(g.Row(), 4);
}

struct CountingObserver : GridObserver {
  int changes = 0;
  int selections = 0;
  void OnGridChanged() override { ++changes; }
  void OnSelectionChanged() override { ++selections; }
};

TEST(ScriptGrid, RedrawOffHoldsNotificationsUntilSwitchedOn) {
  ScriptGrid g;
  CountingObserver o;
  g.SetObserver(&o);
  g.SetRedraw(false);
  g.SetRows(50);
  // One resize and 49 cell texts are pending by now; switching drawing on reports them as a single
  // change.
  for (int r = 1; r < 50; ++r) g.SetTextMatrix(r, 2, "x");
  g.SelectWholeRow(3);
  EXPECT_EQ(o.changes, 0);
  EXPECT_EQ(o.selections, 0);
  g.SetRedraw(true);
  EXPECT_EQ(o.changes, 1);
  EXPECT_EQ(o.selections, 1);
  g.SetTextMatrix(1, 2, "y");
  EXPECT_EQ(o.changes, 2);
}

TEST(ScriptGrid, RowNumbersHaveAtLeastThreeDigits) {
  EXPECT_EQ(FormatRowNumber(1), "001");
  EXPECT_EQ(FormatRowNumber(12), "012");
  EXPECT_EQ(FormatRowNumber(123), "123");
  EXPECT_EQ(FormatRowNumber(1000), "1000");
  EXPECT_EQ(FormatRowNumber(123456), "123456");
}

TEST(ScriptGrid, RowFlagIsOnOnlyForExactlyOne) {
  EXPECT_TRUE(CellIsOn("1"));
  for (const char* off : {"2", "true", " 1", "1 ", "", "01", "0"}) EXPECT_FALSE(CellIsOn(off)) << off;
}

TEST(ValuePieces, BracesCutTheValueIntoPieces) {
  using V = std::vector<std::string>;
  struct Case { const char* value; V pieces; };
  // A "{" starts a new piece and a "}" ends the current one, so "{{x}" gives "{" and "{x}", and
  // "a}b" gives "a}" and "b". Joined again, the pieces give the value.
  const Case cases[] = {
      {"ab{ENTER}cd", V{"ab", "{ENTER}", "cd"}},
      {"{A}}", V{"{A}", "}"}},
      {"", V{}},
      {"abc", V{"abc"}},
      {"{", V{"{"}},
      {"}", V{"}"}},
      {"a}b", V{"a}", "b"}},
      {"{{x}", V{"{", "{x}"}},
      {"{SHIFT}a", V{"{SHIFT}", "a"}},
      {"x{ENTER 3}", V{"x", "{ENTER 3}"}},
      {"{A}{B}", V{"{A}", "{B}"}},
      {"{unclosed", V{"{unclosed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(SplitPieces(c.value), c.pieces);
  }
}

TEST(ActionCodes, PickerPositionsAndCodesConvertBothWays) {
  ASSERT_EQ(PickerActionCodes().size(), 28u);
  EXPECT_EQ(PanelActionCode(0), "None");
  EXPECT_EQ(PanelActionCode(1), "LeftClick");
  EXPECT_EQ(PanelActionCode(24), "KeyBoardAutoIT");
  EXPECT_EQ(PanelActionCode(27), "FSleepScript");
  EXPECT_EQ(PanelActionCode(28), "None");
  EXPECT_EQ(PanelActionCode(-1), "None");
  // Coming back to the same position for all 28 shows that no code is listed twice. Position 0
  // alone proves little, since unknown codes give it too.
  for (int i = 0; i < 28; ++i) EXPECT_EQ(ActionPosition(PanelActionCode(i)), i);
  EXPECT_EQ(ActionPosition("Move"), 0);       // older codes are not listed
  EXPECT_EQ(ActionPosition("KeyPress"), 0);
  EXPECT_EQ(ActionPosition("leftclick"), 0);  // the editor compares exactly
  EXPECT_EQ(ActionPosition("Bogus"), 0);
}

TEST(ActionCodes, ExecutorsMayIgnoreCase) {
  EXPECT_EQ(ActionFromCode("leftclick", true), Action::LeftClick);
  EXPECT_EQ(ActionFromCode("leftclick", false), Action::Other);
  EXPECT_EQ(ActionFromCode("DRAGANDDROP", true), Action::DragAndDrop);
  EXPECT_EQ(ActionFromCode("Move", false), Action::Move);
  EXPECT_EQ(ActionFromCode("", true), Action::Other);
  EXPECT_EQ(ActionCodeText(Action::KeyBoardDownUpAndChar), "KeyBoardDownUpAndChar");
}

}  // namespace
}  // namespace orvo

namespace orvo {
namespace {

TEST(ScriptGrid, MoveRowShiftsTheRowsBetweenByOne) {
  ScriptGrid g;
  g.SetRows(6);
  for (int r = 1; r < 6; ++r) g.SetTextMatrix(r, 2, std::to_string(r));
  g.SetCellBackColour(5, 3, Rgb(1, 2, 3));
  // Each row holds one digit, so the joined texts show the order of the rows.
  const auto order = [&g] {
    std::string s;
    for (int r = 1; r < g.Rows(); ++r) s += g.Text(r, 2);
    return s;
  };
  g.MoveRow(5, 2);
  // Row 5 lands at 2 and rows 2 to 4 move down by one; a swap would give 15342.
  EXPECT_EQ(order(), "15234");
  EXPECT_EQ(g.CellBackColour(2, 3), Rgb(1, 2, 3));
  g.MoveRow(2, 5);
  EXPECT_EQ(order(), "12345");
  g.MoveRow(3, 3);
  g.MoveRow(0, 9);  // outside: nothing
  g.MoveRow(-1, 2);
  EXPECT_EQ(order(), "12345");
}

}  // namespace
}  // namespace orvo
