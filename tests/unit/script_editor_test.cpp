// Grid editing and the action panel over the simulated desktop: the row
// commands with their numbers, colours, selection and the panel and buttons that
// follow; the inline editor; recorded keys; reading a colour.
#include "editor/script_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim_companion.h"
#include "platform/sim/sim_desktop.h"
#include "platform/win_constants.h"
#include "script/row_colour.h"

namespace orvo {
namespace {

class SilentPlayerView : public PlayerView {
 public:
  Hwnd MainWindow() override { return main; }
  void SetCommandEnabled(Command, bool) override {}
  // Texts for the other panels are dropped, and a later text for panel 2 replaces the earlier one,
  // so status2 holds the last one sent.
  void SetStatusText(int panel, const std::u16string& text) override {
    if (panel == 2) status2 = text;
  }
  void MinimizeToTray() override {}
  void RestoreFromTray() override {}
  Hwnd main = kNoWindow;
  std::u16string status2;
};

// Keeps the four buttons' states and a log of what the editor asked for.
class RecordingEditorView : public ScriptEditorView {
 public:
  // The enum value is used directly as the array index, so RowButton has to keep the order Edit,
  // Delete, Up, Down with values 0 to 3. Each call is also logged, for example "Edit=0", even when
  // the state does not change.
  void SetRowButtonEnabled(RowButton b, bool on) override {
    buttons[static_cast<int>(b)] = on;
    log.push_back(std::string(Name(b)) + (on ? "=1" : "=0"));
  }
  // Logged as row, column and opening text: editing the wait cell of row 1 while it holds 0 gives
  // "show 1,9 0". The tests compare this string literally, so a change of format breaks them.
  void ShowCellEditor(int32_t row, int32_t col, const std::string& text) override {
    log.push_back("show " + std::to_string(row) + "," + std::to_string(col) + " " + text);
  }
  void HideCellEditor() override { log.push_back("hide"); }
  void FocusGrid() override { log.push_back("focus grid"); }

  // Names go into the log through Name(), so the strings expected by the delete test depend on
  // these spellings.
  static const char* Name(RowButton b) {
    switch (b) {
      case RowButton::Edit: return "Edit";
      case RowButton::Delete: return "Delete";
      case RowButton::Up: return "Up";
      case RowButton::Down: return "Down";
    }
    return "";
  }
  // Edit, Delete, Up, Down; all disabled at start as on the main window.
  bool buttons[4] = {false, false, false, false};
  // Entries stand in call order and pile up from the fixture's constructor on. A test that
  // compares the whole log clears it first.
  std::vector<std::string> log;
};

// Builds a complete editor on a simulated desktop with an English grid that has a header and no
// script rows. Tests drive it as the main window would: they set the panel, call a command or an
// event handler, then read back the grid, the panel, the recorded buttons and the message boxes.
class ScriptEditorTest : public ::testing::Test {
 protected:
  // The members below are already built when this body runs, so the settings text can be placed in
  // the simulated desktop before LoadSettings() reads it. Derived fixtures pass another text to
  // change the language or the action for recorded keys.
  explicit ScriptEditorTest(const std::string& ini = "[CONFIG]\r\nLANGUAGE=EN\r\n") {
    sim.SetIniText("C:\\ORVO\\ORVO.ini", ini);
    session.LoadSettings();
    // Row 0 is the header, so Rows() == 1 means an empty script, and script rows run from 1 to
    // Rows() - 1.
    grid().SetRows(1);
    for (int c = 0; c < kGridColumns; ++c) grid().SetTextMatrix(0, c, GridHeaderAtCreation(Language::English, c));
    // The panel needs its starting wait, handle box and action before a test uses it. Rows
    // appended without a delay of their own show the result: their wait cell is "0".
    editor.SetStartupWait();
    editor.SetStartupHandle();
    editor.SelectStartupAction();
  }

  ScriptGrid& grid() { return session.grid; }
  ActionPanel& panel() { return editor.Panel(); }
  bool Button(RowButton b) const { return view.buttons[static_cast<int>(b)]; }

  // Appends a row from the panel with this action and value.
  void Append(const std::string& code, const std::string& value = "", const std::string& x = "") {
    // The action has to come before the keys. Selecting a click action clears the key box, and
    // typing keys under one switches the action, so Append("LeftClick", "v") stores the entry for
    // recorded keys instead of LeftClick. The panel fields not set here keep what they held.
    panel().SelectAction(ActionListPosition(code));
    panel().SetKeys(value);
    panel().SetX(x);
    editor.AppendRow();
  }
  // The codes of the script rows, top to bottom, and their numbers.
  std::string Column(int col) {
    // Cells are joined with single spaces and empty cells keep their place: the values "5" and ""
    // give "5 ", and two empty rows before "hello" give two leading spaces. The header is left
    // out.
    std::string s;
    for (int r = 1; r < grid().Rows(); ++r) s += (r > 1 ? " " : "") + grid().Text(r, col);
    return s;
  }
  // Checks that the background of each script row is the colour RowColour gives for its code.
  // Column 0, the row number, is left out. A failed ASSERT leaves this helper but not the test
  // that called it.
  void ExpectColoursFollowCodes() {
    for (int r = 1; r < grid().Rows(); ++r) {
      for (int c = 1; c < kGridColumns; ++c) {
        ASSERT_EQ(grid().CellBackColour(r, c), RowColour(grid().TextMatrix(r, kColMouseEvent)))
            << "row " << r << " col " << c;
      }
    }
  }
  // A whole-row selection has its cursor in the colour column and extends back to column 0, which
  // is why Col() and ColSel() differ. A selection of one cell has them equal, as in the arrow key
  // test.
  void ExpectWholeRowSelected(int32_t row) {
    EXPECT_EQ(grid().Row(), row);
    EXPECT_EQ(grid().Col(), kColColor);
    EXPECT_EQ(grid().ColSel(), 0);
  }

  // Declaration order matters: the session takes the desktop, companion and player, and the editor
  // takes the session and view. Each must be declared after what it refers to, and destruction
  // then runs in the safe reverse order.
  sim::SimDesktop sim;
  sim::SimCompanion companion{sim};
  SilentPlayerView player;
  Session session{sim.desktop(), companion, player, "C:\\ORVO"};
  RecordingEditorView view;
  ScriptEditor editor{session, view};
};

// ---------------------------------------------------------------- append, store

TEST_F(ScriptEditorTest, AppendedRowTakesThePanelAndBecomesCurrentWithItsButtons) {
  panel().SelectAction(ActionListPosition("LeftClick"));
  panel().SetX("10");
  panel().SetY("20");
  panel().SetPX("3");
  panel().SetPY("4");
  panel().SetDelay("250");
  panel().SetCtrl(true);
  panel().SetAlt(true);
  panel().SetSyntax("[\"Window\"](\"Edit<>1<>\")");
  panel().SetColour("255");
  // With the handle box off the row shows the screen pair 10,20 in columns 3 and 4. Ticking it for
  // the second append makes those columns show the window pair 3,4.
  panel().SetHandle(false);
  editor.AppendRow();
  panel().SetHandle(true);
  editor.AppendRow();

  // Columns in order: number, action name, keys, shown X and Y, screen X and Y, window X and Y,
  // wait, Ctrl, Shift, Alt, code, window selector, handle, colour. The pairs are given different
  // numbers so that a mix-up between them would show.
  const std::vector<std::string> screenRow = {"001", "Left mouse click", "", "10", "20", "10", "20", "3", "4",
                                              "250", "1", "0", "1", "LeftClick",
                                              "[\"Window\"](\"Edit<>1<>\")", "0", "255"};
  // Both rows come from the same panel contents except the handle box, so just the number, the
  // shown pair and the handle cell may differ.
  std::vector<std::string> windowRow = screenRow;
  windowRow[0] = "002";
  windowRow[3] = "3";  // the shown X and Y follow the window-relative pair
  windowRow[4] = "4";
  windowRow[15] = "1";
  for (int c = 0; c < kGridColumns; ++c) {
    EXPECT_EQ(grid().Text(1, c), screenRow[c]) << "column " << c;
    EXPECT_EQ(grid().Text(2, c), windowRow[c]) << "column " << c;
  }
  ExpectColoursFollowCodes();
  ExpectWholeRowSelected(2);
  // As for a row the user selected: the last row of two.
  EXPECT_TRUE(Button(RowButton::Edit));
  EXPECT_TRUE(Button(RowButton::Delete));
  EXPECT_TRUE(Button(RowButton::Up));
  EXPECT_FALSE(Button(RowButton::Down));
  // After the append the panel shows the new row. X reads 10 although the shown X in column 3 is
  // 3, because the box is filled from the screen pair and not from the shown one.
  EXPECT_EQ(panel().X(), "10");
  EXPECT_TRUE(panel().WindowBoxesShown());
}

TEST_F(ScriptEditorTest, AppendWithNoActionSelectedLeavesTheCodeEmpty) {
  // Position -1 means no entry is selected. The row is still added, with an empty code and name
  // and a white background.
  panel().SelectAction(-1);
  editor.AppendRow();
  EXPECT_EQ(grid().Text(1, kColMouseEvent), "");
  EXPECT_EQ(grid().Text(1, kColActions), "");
  EXPECT_EQ(grid().CellBackColour(1, 5), Rgb(255, 255, 255));
  // Loading the row back selects the first entry.
  EXPECT_EQ(panel().Action(), 0);
}

TEST_F(ScriptEditorTest, StoreRowRewritesTheCurrentRowAndRecoloursIt) {
  editor.StoreRow();  // no row: nothing
  EXPECT_EQ(grid().Rows(), 1);
  Append("KeyBoardChar", "abc");
  Append("MouseMove", "", "7");
  // Moving the grid's selection from code is followed by OnSelChange() by hand, in place of the
  // grid's own event. That call is what the check of the key box on the next line relies on.
  grid().SelectWholeRow(1);
  editor.OnSelChange();
  EXPECT_EQ(panel().Keys(), "abc");
  panel().SelectAction(ActionListPosition("FSleepScript"));
  panel().SetKeys("5");
  editor.StoreRow();
  EXPECT_EQ(Column(kColMouseEvent), "FSleepScript MouseMove");
  // The trailing space is the empty value of the second row, which shows that the store left that
  // row alone.
  EXPECT_EQ(Column(kColValues), "5 ");
  EXPECT_EQ(Column(kColNumber), "001 002");
  // Column 16 is the last one, so this also shows that the recolouring reaches the end of the row.
  EXPECT_EQ(grid().CellBackColour(1, 16), Rgb(255, 0, 0));
  ExpectColoursFollowCodes();
  ExpectWholeRowSelected(1);
  EXPECT_FALSE(Button(RowButton::Up));
  EXPECT_TRUE(Button(RowButton::Down));
}

// ---------------------------------------------------------------- insert below

struct InsertCase {
  // Becomes the suffix of the generated test name, so it must be unique in the list and hold
  // letters, digits or underscores.
  const char* name;
  int rows;
  int selected;  // 0: the header, nothing selected
  const char* codesAfter;
  // Row number the new row must have, counted from 1; it is also the row that must be selected
  // afterwards.
  int newRowAt;
};

// Joins the editor fixture with the case table, so each InsertCase gets a new desktop, session and
// editor.
class InsertBelowTest : public ScriptEditorTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertBelowTest, NewRowLandsBelowTheSelectionNumberedByPosition) {
  const InsertCase& c = GetParam();
  const char* codes[] = {"LeftClick", "RightClick", "MouseMove", "WheelUp", "KeyBoardDown"};
  for (int i = 0; i < c.rows; ++i) Append(codes[i]);
  // The appends leave the last row selected, so the selection is set here. The action is chosen
  // afterwards, because the panel still shows the last appended row.
  grid().SelectWholeRow(c.selected);
  panel().SelectAction(ActionListPosition("FAppMove"));
  editor.InsertRowBelow();

  EXPECT_EQ(Column(kColMouseEvent), c.codesAfter);
  // Numbers are expected by position. Inserting below row 3 of five must give 001 to 006 without a
  // gap or a repeat, although the new row sits at 4.
  std::string numbers;
  for (int r = 1; r < grid().Rows(); ++r) numbers += (r > 1 ? " " : "") + FormatRowNumber(r);
  EXPECT_EQ(Column(kColNumber), numbers);
  ExpectColoursFollowCodes();
  ExpectWholeRowSelected(c.newRowAt);
  EXPECT_EQ(panel().Action(), ActionListPosition("FAppMove"));
  // Down is off just when the new row is the last one: at row 6 after inserting below the fifth of
  // five, but not at row 4 after inserting below the third.
  EXPECT_EQ(Button(RowButton::Down), c.newRowAt != grid().Rows() - 1);
  EXPECT_TRUE(Button(RowButton::Edit));
}

// The cases cover the middle and both ends of the script, and the two ways to have no selection.
// With the header current and three rows present, the new row goes to the end, at 4, and not to
// the top.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertBelowTest,
    ::testing::Values(
        InsertCase{"ThirdOfFive", 5, 3, "LeftClick RightClick MouseMove FAppMove WheelUp KeyBoardDown", 4},
        InsertCase{"FirstOfFive", 5, 1, "LeftClick FAppMove RightClick MouseMove WheelUp KeyBoardDown", 2},
        InsertCase{"LastOfFive", 5, 5, "LeftClick RightClick MouseMove WheelUp KeyBoardDown FAppMove", 6},
        InsertCase{"NothingSelectedAppends", 3, 0, "LeftClick RightClick MouseMove FAppMove", 4},
        InsertCase{"EmptyScript", 0, 0, "FAppMove", 1}),
    [](const ::testing::TestParamInfo<InsertCase>& info) { return info.param.name; });

// The one-move insert against the row-by-row swaps it stands for, on a script
// whose numbers and colours were disturbed on purpose.
TEST_F(ScriptEditorTest, InsertBelowGivesWhatRowByRowSwapsGive) {
  const char* codes[] = {"LeftClick", "KeyBoardChar", "None", "Move", "WheelDown", "Other"};
  // Forty rows, with the selection at the top, inside and at the end. 39 needs a single swap and
  // 40 none, which are the limits where an insert could be off by one.
  for (int selected : {1, 7, 20, 39, 40}) {
    SCOPED_TRACE(selected);
    grid().SetRows(1);
    // A value typed under LeftClick switches the action, so the rows meant as LeftClick (1, 7, 13
    // and so on) are stored as "None". The comparison still holds, since both editors start from
    // the same grid.
    for (int i = 0; i < 40; ++i) Append(codes[i % 6], "v" + std::to_string(i));
    // A wrong number and a foreign colour tell the two methods apart if one of them repairs or
    // moves something that the other leaves.
    grid().SetTextMatrix(12, kColNumber, "twelve");
    grid().SetCellBackColour(30, 3, Rgb(1, 2, 3));
    // Taken before either insert, so both editors begin with the same disturbed rows.
    ScriptGrid copy = grid();

    // Row by row, as the long way does it, on a second editor.
    sim::SimDesktop sim2;
    sim::SimCompanion companion2{sim2};
    SilentPlayerView player2;
    sim2.SetIniText("C:\\ORVO\\ORVO.ini", "[CONFIG]\r\nLANGUAGE=EN\r\n");
    Session other{sim2.desktop(), companion2, player2, "C:\\ORVO"};
    other.LoadSettings();
    RecordingEditorView view2;
    ScriptEditor slow{other, view2};
    other.grid = copy;
    // Sets the same current row as the quick editor gets. The append below then moves the
    // selection to the new last row, and the swaps carry it up from there.
    other.grid.SelectWholeRow(selected);
    slow.SetStartupWait();
    slow.SetStartupHandle();
    slow.Panel().SelectAction(ActionListPosition("FControlMove"));
    slow.Panel().SetKeys("new");
    slow.AppendRow();
    // After the append the new row is at 41, and each swap lifts it by one until it stands at
    // selected + 1. For 20 the loop runs k from 41 down to 22 and leaves it at 21; for 40 the
    // start is already below the limit and nothing is swapped.
    for (int k = other.grid.Rows() - 1; k >= selected + 2; --k) slow.SwapRows(k, k - 1);

    grid().SelectWholeRow(selected);
    panel().SelectAction(ActionListPosition("FControlMove"));
    panel().SetKeys("new");
    // This panel has been through forty appends while the other is new, so the fields that go into
    // the new row are brought to the same values before the insert.
    panel().SetX("");
    editor.InsertRowBelow();

    ASSERT_EQ(grid().Rows(), other.grid.Rows());
    // Starts at 0 so that the header is compared too; an insert must not renumber or recolour it.
    for (int r = 0; r < grid().Rows(); ++r) {
      for (int c = 0; c < kGridColumns; ++c) {
        ASSERT_EQ(grid().Text(r, c), other.grid.Text(r, c)) << r << "," << c;
        ASSERT_EQ(grid().CellBackColour(r, c), other.grid.CellBackColour(r, c)) << r << "," << c;
      }
    }
    EXPECT_EQ(grid().Row(), other.grid.Row());
    EXPECT_EQ(grid().Col(), other.grid.Col());
    EXPECT_EQ(grid().ColSel(), other.grid.ColSel());
    EXPECT_EQ(panel().Keys(), slow.Panel().Keys());
    EXPECT_EQ(panel().Action(), slow.Panel().Action());
    // The button states must agree at the end, though the log of calls on the way may differ
    // between the two editors.
    for (int b = 0; b < 4; ++b) EXPECT_EQ(view.buttons[b], view2.buttons[b]) << b;
  }
}

// ---------------------------------------------------------------- delete

TEST_F(ScriptEditorTest, DeletingTheOnlyRowLeavesTheHeaderAndDisablesStoreAndDelete) {
  Append("LeftClick");
  // Append() leaves its row selected, so the delete needs no selection of its own.
  editor.DeleteRow();
  EXPECT_EQ(grid().Rows(), 1);
  EXPECT_FALSE(Button(RowButton::Edit));
  EXPECT_FALSE(Button(RowButton::Delete));
  EXPECT_EQ(grid().Col(), kColColor);
  EXPECT_EQ(grid().ColSel(), 0);
  // Again with nothing left: the header is current, store goes off.
  view.log.clear();
  editor.DeleteRow();
  // The whole log is compared: with just the header left, the one button call allowed is the one
  // that turns Edit off.
  EXPECT_EQ(view.log, std::vector<std::string>({"Edit=0"}));
}

TEST_F(ScriptEditorTest, DeletingRowTwoOfFourRenumbersAndLoadsTheRowThatTakesItsPlace) {
  Append("LeftClick");
  Append("KeyBoardChar", "two");
  Append("KeyBoardDown", "three");
  Append("MouseMove");
  // Row 2 is removed, so the old row 3 moves up to 2 and must be both selected and loaded. Its
  // value "three" makes that visible in the key box.
  grid().SelectWholeRow(2);
  editor.OnSelChange();
  editor.DeleteRow();
  EXPECT_EQ(Column(kColNumber), "001 002 003");
  // The outer spaces are the empty values of the first and last rows: the three rows hold "",
  // "three" and "".
  EXPECT_EQ(Column(kColValues), " three ");
  ExpectWholeRowSelected(2);
  EXPECT_EQ(panel().Keys(), "three");
  // The last row deleted: the new last row is current and cannot move down.
  grid().SelectWholeRow(3);
  editor.DeleteRow();
  EXPECT_EQ(grid().Row(), 2);
  EXPECT_FALSE(Button(RowButton::Down));
  EXPECT_TRUE(Button(RowButton::Up));
}

TEST_F(ScriptEditorTest, DeleteKeyInTheGridDeletesTheRow) {
  Append("LeftClick");
  Append("RightClick");
  // The second append left row 2 current, so the key removes RightClick.
  editor.OnKeyUp(kKeyDelete);
  EXPECT_EQ(Column(kColMouseEvent), "LeftClick");
}

// ---------------------------------------------------------------- moves

TEST_F(ScriptEditorTest, MovesSwapCellsButNotNumbersAndStopAtTheEnds) {
  // The X values 1, 2 and 3 mark the rows, so one column shows the order after each move.
  Append("LeftClick", "", "1");
  Append("KeyBoardChar", "b", "2");
  Append("WheelUp", "", "3");

  grid().SelectWholeRow(1);
  editor.MoveRowUp();  // first row up: nothing
  grid().SelectWholeRow(3);
  editor.MoveRowDown();  // last row down: nothing
  EXPECT_EQ(Column(kColMouseX), "1 2 3");

  // Row 3 is still selected here. The order goes from 1 2 3 to 1 3 2 and then to 3 1 2, which
  // works just because the selection travels with the moved row.
  editor.MoveRowUp();
  editor.MoveRowUp();  // the moved row stays selected and keeps going
  EXPECT_EQ(Column(kColMouseX), "3 1 2");
  // Numbers belong to the position and not to the row, so a swap must leave them out, while the
  // colours have to travel with the codes.
  EXPECT_EQ(Column(kColNumber), "001 002 003");
  ExpectColoursFollowCodes();
  ExpectWholeRowSelected(1);
  EXPECT_FALSE(Button(RowButton::Up));
  EXPECT_TRUE(Button(RowButton::Down));
  EXPECT_EQ(panel().X(), "3");

  editor.MoveRowDown();
  EXPECT_EQ(Column(kColMouseX), "1 3 2");
  ExpectWholeRowSelected(2);
  EXPECT_TRUE(Button(RowButton::Up));
  EXPECT_TRUE(Button(RowButton::Down));

  // One row only: neither moves.
  grid().SetRows(2);
  grid().SelectWholeRow(1);
  editor.MoveRowDown();
  editor.MoveRowUp();
  EXPECT_EQ(Column(kColMouseX), "1");
}

TEST_F(ScriptEditorTest, AFreshlyReadScriptLoadsItsLastRowIntoThePanel) {
  Append("LeftClick", "", "5");
  Append("KeyBoardChar", "last", "6");
  // The name is queued before SaveScript() so that the save has an answer ready. The same path is
  // opened again below.
  sim.QueueSaveFileName("C:\\read.txt");
  session.document.SaveScript();
  // The grid is emptied and the key box given a value of its own, so what is checked below can
  // only come from the file and AfterScriptRead().
  editor.NewScript();
  panel().SetKeys("stale");
  ASSERT_TRUE(session.document.OpenScriptFromCommandLine("C:\\read.txt"));
  // Opening the file and showing it are separate steps: this call is made after the read and must
  // leave the last row current, the panel loaded and the buttons set.
  editor.AfterScriptRead();
  EXPECT_EQ(grid().Row(), 2);
  EXPECT_EQ(panel().Keys(), "last");
  EXPECT_EQ(panel().X(), "6");
  EXPECT_TRUE(Button(RowButton::Up));
  EXPECT_FALSE(Button(RowButton::Down));
}

// ---------------------------------------------------------------- new, waits

TEST_F(ScriptEditorTest, NewScriptEmptiesTheGridAndShowsTheLineLabel) {
  Append("LeftClick");
  // Moved off its starting value so that the reset to 1 by NewScript() can be seen.
  session.controller.SetStartRow(2);
  editor.NewScript();
  EXPECT_EQ(grid().Rows(), 1);
  EXPECT_EQ(session.controller.StartRow(), 1);
  // The label stands alone, with no line number behind it, as no script line is current.
  EXPECT_EQ(player.status2, u"Line:");
  EXPECT_EQ(session.document.ScriptPath(), "");
}

TEST_F(ScriptEditorTest, SetAllWaitsCopiesTheWaitAsTypedOrDoesNothingWithoutRows) {
  panel().SetDelay("10;20");
  editor.SetAllWaits();
  EXPECT_EQ(grid().Rows(), 1);
  // With just the header present, a loop that started at row 0 would overwrite the column title,
  // so the title is checked here and again after the rows are filled.
  EXPECT_EQ(grid().Text(0, kColWait), "Wait");
  panel().SetDelay("5");
  Append("LeftClick");
  Append("MouseMove");
  // The text "10;20" is no plain number. Finding it unchanged in both rows shows that the wait is
  // copied as text and not converted.
  panel().SetDelay("10;20");
  editor.SetAllWaits();
  EXPECT_EQ(Column(kColWait), "10;20 10;20");
  EXPECT_EQ(grid().Text(0, kColWait), "Wait");
}

// ---------------------------------------------------------------- panel rules

TEST_F(ScriptEditorTest, ChoosingAButtonActionClearsTheKeysOthersKeepThem) {
  // The two wheel directions differ: WheelDown counts as a button action and clears the keys,
  // while WheelUp keeps them like the keyboard actions.
  const struct {
    const char* code;
    bool clears;
  } cases[] = {{"LeftClick", true},  {"MiddleUp", true},  {"WheelDown", true}, {"RightDoubleClick", true},
               {"WheelUp", false},   {"MouseMove", false}, {"None", false},    {"KeyBoardAutoIT", false}};
  for (const auto& c : cases) {
    // Entry 0 is selected first so that typing "abc" does not itself switch the action. The
    // clearing is then due to the second selection alone.
    panel().SelectAction(0);
    panel().SetKeys("abc");
    panel().SelectAction(ActionListPosition(c.code));
    EXPECT_EQ(panel().Keys(), c.clears ? "" : "abc") << c.code;
    EXPECT_EQ(panel().Action(), ActionListPosition(c.code)) << c.code;
  }
}

// Same editor with KeyBoardDown configured as the action for recorded keys, in place of the
// default entry 0, "None".
class RecordKeyEventTest : public ScriptEditorTest {
 protected:
  RecordKeyEventTest() : ScriptEditorTest("[CONFIG]\r\nLANGUAGE=EN\r\nRECORD_KEY_EVENT=KeyBoardDown\r\n") {}
};

TEST_F(ScriptEditorTest, KeysTypedUnderAClickActionSwitchToTheRecordKeyEventEntry) {
  panel().SelectAction(ActionListPosition("RightClick"));
  panel().SetKeys("a");
  EXPECT_EQ(panel().Action(), 0);  // "None" by default
  EXPECT_EQ(panel().Keys(), "a");
  // Under a key action typing changes nothing.
  panel().SelectAction(ActionListPosition("KeyBoardChar"));
  panel().SetKeys("ab");
  EXPECT_EQ(panel().Action(), ActionListPosition("KeyBoardChar"));
}

TEST_F(RecordKeyEventTest, KeysTypedUnderAClickActionTakeTheConfiguredAction) {
  panel().SelectAction(ActionListPosition("LeftClick"));
  panel().SetKeys("a");
  EXPECT_EQ(panel().Action(), ActionListPosition("KeyBoardDown"));
  // The setting is changed after the editor was built and must act on the next typed key, so the
  // panel may not keep an old copy of it.
  session.settings.recordKeyEvent = "MiddleClick";  // a button action itself: entry 0
  panel().SelectAction(ActionListPosition("LeftClick"));
  panel().SetKeys("b");
  EXPECT_EQ(panel().Action(), 0);
}

// The box chooses between the screen pair and the window pair, with one of the two visible at a
// time.
TEST_F(ScriptEditorTest, HandleBoxShowsOnePairOfCoordinateBoxes) {
  panel().SetHandle(true);
  EXPECT_TRUE(panel().WindowBoxesShown());
  panel().SetHandle(false);
  EXPECT_FALSE(panel().WindowBoxesShown());
}

// A row loaded into a panel that held something else shows its cells as they
// are, whatever the panel showed before: the rules that tie keys to the action
// answer the user's own changes only.
TEST_F(ScriptEditorTest, LoadingARowShowsItsCellsAsTheyAre) {
  const struct {
    const char* before;     // action selected before the load
    const char* code;       // the row's column 13
    const char* value;      // the row's column 2
    // Given as a literal position in the action list, so reordering that list changes these
    // numbers.
    int action;             // selected afterwards
    const char* keys;       // key box afterwards
  } cases[] = {
      {"LeftClick", "KeyBoardChar", "hello", 16, "hello"},
      {"None", "LeftClick", "{SHIFT}", 1, "{SHIFT}"},  // the keys held around the click
      {"LeftClick", "LeftClick", "x", 1, "x"},
      {"KeyBoardChar", "WheelDown", "3", 13, "3"},  // a count of notches
      {"WheelDown", "RightDoubleClick", "", 6, ""},
      {"MouseMove", "NoSuchCode", "v", 0, "v"},  // outside the table: "None"
      {"KeyBoardDown", "", "", 0, ""},
      {"WheelDown", "WheelUp", "3", 14, "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Every case reuses row 1 of a grid with a header and one script row; SetRowTexts() then fills
    // all its cells.
    grid().SetRows(2);
    // The four stored coordinates are 11 to 14 and differ from the shown pair 1 and 2, so a box
    // filled from the wrong column gives a wrong text.
    const std::array<std::string_view, kGridColumns> cells = {
        "001", "name", c.value, "1", "2", "11", "12", "13", "14", "99", "1", "0", "1", c.code, "sel", "1", "77"};
    grid().SetRowTexts(1, cells);
    // Puts the panel in a state that would interfere if loading went through the user's path: keys
    // set under LeftClick would switch the action, and choosing a click action after the keys
    // would clear them.
    panel().SelectAction(ActionListPosition(c.before));
    panel().SetHandle(false);
    grid().SelectWholeRow(1);
    editor.OnSelChange();
    EXPECT_EQ(panel().Action(), c.action);
    EXPECT_EQ(panel().Keys(), c.keys);
    // Joining the four boxes checks their values and their order at once: 11, 12, 13 and 14 give
    // "11121314".
    EXPECT_EQ(panel().X() + panel().Y() + panel().PX() + panel().PY(), "11121314");
    EXPECT_EQ(panel().Delay(), "99");
    EXPECT_TRUE(panel().Ctrl());
    EXPECT_FALSE(panel().Shift());
    EXPECT_TRUE(panel().Alt());
    EXPECT_EQ(panel().Syntax(), "sel");
    EXPECT_TRUE(panel().Handle());
    EXPECT_TRUE(panel().WindowBoxesShown());
    EXPECT_EQ(panel().Colour(), "77");
  }
}

// Stored or appended again, a loaded row keeps its value and its action.
TEST_F(ScriptEditorTest, StoringOrAppendingALoadedRowKeepsItsValue) {
  const struct {
    const char* code;
    const char* value;
  } cases[] = {{"LeftClick", "{SHIFT}"}, {"WheelDown", "3"}, {"RightDoubleClick", "x"},
               {"MiddleUp", "{LCTRL}a"}, {"WheelUp", "2"}, {"KeyBoardChar", "abc"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    grid().SetRows(1);
    // Entry 0 is chosen before the keys are cleared, so that nothing is left from the case before.
    panel().SelectAction(0);
    panel().SetKeys("");
    grid().SetRows(2);
    const std::array<std::string_view, kGridColumns> cells = {
        "001", "name", c.value, "1", "2", "1", "2", "3", "4", "50", "0", "1", "0", c.code, "", "0", ""};
    grid().SetRowTexts(1, cells);
    grid().SelectWholeRow(1);
    editor.OnSelChange();
    // The store writes the loaded panel back into row 1 and the append makes row 2 from it. Both
    // rows must match the cells set above, with a value such as "{SHIFT}" kept under LeftClick
    // although typing it there would switch the action.
    editor.StoreRow();
    editor.AppendRow();
    EXPECT_EQ(Column(kColValues), std::string(c.value) + " " + c.value);
    EXPECT_EQ(Column(kColMouseEvent), std::string(c.code) + " " + c.code);
    EXPECT_EQ(Column(kColShift), "1 1");
  }
}

TEST_F(ScriptEditorTest, AWheelDownCountIsTypedIntoThePanel) {
  panel().SetKeys("abc");
  panel().SelectAction(ActionListPosition("WheelDown"));
  EXPECT_EQ(panel().Keys(), "");  // the keys of another action go
  // WheelDown clears old keys when selected but accepts new ones, because its value is a count;
  // typing under it must not switch the action.
  panel().SetKeys("3");
  EXPECT_EQ(panel().Action(), ActionListPosition("WheelDown"));
  EXPECT_EQ(panel().Keys(), "3");
  editor.AppendRow();
  EXPECT_EQ(grid().Text(1, kColMouseEvent), "WheelDown");
  EXPECT_EQ(grid().Text(1, kColValues), "3");
  // The other button actions still turn typed keys into the key action.
  panel().SelectAction(ActionListPosition("MiddleClick"));
  panel().SetKeys("3");
  EXPECT_EQ(panel().Action(), 0);
}

// ---------------------------------------------------------------- the separator

const std::u16string kSeparatorMessage =
    u"A cell cannot hold \"<#>\" or a line break: script files separate cells and rows with them, "
    u"and the row would be lost when the script is opened again. Nothing was changed.";

// A value or a window selector that would break the row's line in the script
// file adds or stores no row, and says why.
TEST_F(ScriptEditorTest, PanelTextsThatWouldBreakTheLineAreRefused) {
  // Inside this test the name hides the Command type that PlayerView uses.
  enum class Command { Append, InsertBelow, Store };
  const struct {
    const char* name;
    Command command;
    const char* keys;
    const char* syntax;
  } cases[] = {
      {"AppendValue", Command::Append, "a<#>b", ""},
      {"AppendSelector", Command::Append, "a", "[\"x<#>\"]"},
      {"AppendLineBreak", Command::Append, "one\r\ntwo", ""},
      {"InsertBelowValue", Command::InsertBelow, "<#>", ""},
      {"StoreValue", Command::Store, "x<#>", ""},
      {"StoreSelector", Command::Store, "", "a\nb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    grid().SetRows(1);
    Append("KeyBoardChar", "kept");
    Append("KeyBoardChar", "too");
    grid().SelectWholeRow(1);
    editor.OnSelChange();
    // Drops the message boxes of earlier cases, so the count of exactly one below belongs to this
    // command.
    sim.ClearLogs();
    // Values, selectors and numbers in one string: a row added, changed or renumbered makes it
    // differ.
    const std::string before = Column(kColValues) + "|" + Column(kColSyntax) + "|" + Column(kColNumber);
    // The texts go in after the row was loaded, so they stand for what the user typed over it.
    panel().SetKeys(c.keys);
    panel().SetSyntax(c.syntax);
    switch (c.command) {
      case Command::Append: editor.AppendRow(); break;
      case Command::InsertBelow: editor.InsertRowBelow(); break;
      case Command::Store: editor.StoreRow(); break;
    }
    EXPECT_EQ(Column(kColValues) + "|" + Column(kColSyntax) + "|" + Column(kColNumber), before);
    ASSERT_EQ(sim.MessageBoxes().size(), 1u);
    EXPECT_EQ(sim.MessageBoxes()[0].text, kSeparatorMessage);
    EXPECT_EQ(sim.MessageBoxes()[0].caption, u"Information");
    // The panel keeps what was typed, to be put right.
    EXPECT_EQ(panel().Keys(), c.keys);
  }
}

class VietnameseEditorTest : public ScriptEditorTest {
 protected:
  // Changes just the language, so the same refusal has to come with the other text and caption.
  VietnameseEditorTest() : ScriptEditorTest("[CONFIG]\r\nLANGUAGE=VN\r\n") {}
};

TEST_F(VietnameseEditorTest, TheSeparatorMessageIsVietnamese) {
  panel().SetKeys("<#>");
  editor.AppendRow();
  // Still the header alone: the refused row was not added.
  EXPECT_EQ(grid().Rows(), 1);
  ASSERT_EQ(sim.MessageBoxes().size(), 1u);
  EXPECT_EQ(sim.MessageBoxes()[0].text,
            u"\u00D4 kh\u00F4ng th\u1EC3 ch\u1EE9a \"<#>\" hay d\u1EA5u xu\u1ED1ng d\u00F2ng: t\u1EC7p "
            u"k\u1ECBch b\u1EA3n d\u00F9ng ch\u00FAng \u0111\u1EC3 t\u00E1ch \u00F4 v\u00E0 d\u00F2ng, "
            u"v\u00E0 d\u00F2ng s\u1EBD b\u1ECB m\u1EA5t khi m\u1EDF l\u1EA1i k\u1ECBch b\u1EA3n. "
            u"Kh\u00F4ng c\u00F3 g\u00EC b\u1ECB thay \u0111\u1ED5i.");
  EXPECT_EQ(sim.MessageBoxes()[0].caption, u"Th\u00F4ng b\u00E1o");
}

// The inline editor keeps the cell at the last text its file can hold, and a
// text that would break the line at the end of the edit puts the cell back.
TEST_F(ScriptEditorTest, CellEditsThatWouldBreakTheLineAreRefused) {
  // In the first case "a", "a<" and "a<#" reach the cell and "a<#>" does not, so it stays at "a<#"
  // until the edit ends. The box still holds the forbidden text then, so the cell goes back to
  // "old" and the message appears. In the second case the last text is allowed again and is kept
  // without a message.
  const struct {
    int col;
    std::vector<std::string> typed;
    const char* cellWhileTyping;  // after the last change
    const char* cellAfter;
    bool told;
  } cases[] = {
      {kColValues, {"a", "a<", "a<#", "a<#>"}, "a<#", "old", true},
      {kColValues, {"a<#>", "a<#>b", "a<>b"}, "a<>b", "a<>b", false},  // put right before the end
      {kColCtrl, {"1<#>"}, "0", "0", true},
      {kColValues, {"x\r\ny"}, "old", "old", true},
      {kColWait, {"<#>"}, "<#>", "<#>", false},  // a scrambled cell holds anything
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.back());
    grid().SetRows(1);
    Append("KeyBoardChar", "old");
    sim.ClearLogs();
    grid().SetCol(c.col);
    ASSERT_TRUE(editor.BeginCellEdit());
    for (const std::string& t : c.typed) editor.CellTextChanged(t);
    EXPECT_EQ(grid().Text(1, c.col), c.cellWhileTyping);
    // The arguments are the key, the caret position and the text length. Enter ends the edit
    // wherever the caret is, so both are left at 0.
    editor.CellKeyUp(kKeyEnter, 0, 0);
    EXPECT_FALSE(editor.Editing());
    EXPECT_EQ(grid().Text(1, c.col), c.cellAfter);
    ASSERT_EQ(sim.MessageBoxes().size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(sim.MessageBoxes()[0].text, kSeparatorMessage);
    }
  }
}

// Recording never forms the separator in a row: the key that would complete it
// starts a row of its own, typed into the same window right after.
TEST_F(ScriptEditorTest, RecordedKeysNeverFormTheSeparator) {
  // Two rows are needed first, since recorded keys do not merge into a row before that.
  Append("LeftClick");
  Append("MouseMove");
  // The keys a, <, # collect in row 3, and > would complete the separator there, so it opens row
  // 4. That row goes on with <, #, #, where the next > gives "><##>", which does not contain the
  // separator, so it and b stay in the same row.
  for (const char* key : {"a", "<", "#", ">", "<", "#", "#", ">", "b"}) editor.InsertKeyboards(key, 5);
  EXPECT_EQ(Column(kColValues), "  a<# ><##>b");
  EXPECT_EQ(Column(kColMouseEvent), "LeftClick MouseMove None None");
  EXPECT_TRUE(sim.MessageBoxes().empty());
}

// ---------------------------------------------------------------- recorded keys

TEST_F(ScriptEditorTest, RecordedKeysIntoOneWindowCollectInTheLastRow) {
  Append("LeftClick");
  Append("MouseMove");
  for (const char* key : {"h", "e", "l", "l", "o"}) editor.InsertKeyboards(key, 40);
  EXPECT_EQ(grid().Rows(), 4);
  EXPECT_EQ(grid().Text(3, kColValues), "hello");
  EXPECT_EQ(grid().Text(3, kColMouseEvent), "None");
  EXPECT_EQ(grid().Text(3, kColWait), "40");
  // The panel holds the last key alone while the row holds the whole word: the keys are collected
  // in the grid and not in the key box.
  EXPECT_EQ(panel().Keys(), "o");

  // Ctrl held: a row of its own; Shift held: upper case.
  uint8_t keys[256] = {};
  // As with the Win32 keyboard state, the high bit of a key's byte means that it is down.
  keys[win::VK_CONTROL] = 0x80;
  keys[win::VK_SHIFT] = 0x80;
  sim.SetKeyboardState(keys);
  editor.InsertKeyboards("c", 7);
  EXPECT_EQ(grid().Rows(), 5);
  EXPECT_EQ(grid().Text(4, kColValues), "C");
  EXPECT_EQ(grid().Text(4, kColCtrl), "1");
  EXPECT_EQ(grid().Text(4, kColWait), "7");

  // Another window: a new row. An empty key: nothing at all.
  keys[win::VK_CONTROL] = 0;
  keys[win::VK_SHIFT] = 0;
  sim.SetKeyboardState(keys);
  // A different window selector closes the row being collected, so x must not be added to an
  // earlier one.
  panel().SetSyntax("other");
  editor.InsertKeyboards("x", 1);
  editor.InsertKeyboards("", 1);
  EXPECT_EQ(Column(kColValues), "  hello C x");
}

TEST_F(ScriptEditorTest, RecordedKeysCanCarryTheModifiersOfTheirPress) {
  Append("LeftClick");
  Append("LeftClick");
  // Shift and Ctrl held now, but not when the key was pressed: the press counts.
  uint8_t keys[256] = {};
  keys[win::VK_CONTROL] = 0x80;
  keys[win::VK_SHIFT] = 0x80;
  sim.SetKeyboardState(keys);
  // The optional arguments are Shift, then Ctrl. They replace the keyboard state set above, so "a"
  // stays lower case and joins no Ctrl row.
  editor.InsertKeyboards("a", 12, false, false);
  editor.InsertKeyboards("b", 5, true, false);
  editor.InsertKeyboards("c", 6, false, true);
  editor.InsertKeyboards("", 1, true, true);
  // "a" and "B" share row 3, as Shift changes just the letter, while Ctrl gives "c" a row of its
  // own. The empty key adds nothing, even with both modifiers.
  EXPECT_EQ(Column(kColValues), "  aB c");
  EXPECT_EQ(Column(kColCtrl), "0 0 0 1");
  // A collected row keeps the wait of its first key: 12 from "a", not 5 from "B".
  EXPECT_EQ(Column(kColWait), "0 0 12 6");
}

TEST_F(ScriptEditorTest, RecordedKeysNeedTwoRowsBeforeTheyMerge) {
  // The first key makes row 1. The second finds one script row and starts another, and from the
  // third key on there are two, so the rest joins row 2: "h" and "ello".
  for (const char* key : {"h", "e", "l", "l", "o"}) editor.InsertKeyboards(key, 0);
  EXPECT_EQ(Column(kColValues), "h ello");
}

TEST_F(RecordKeyEventTest, RecordedKeysTakeTheConfiguredAction) {
  Append("LeftClick");
  Append("LeftClick");
  editor.InsertKeyboards("a", 0);
  editor.InsertKeyboards("b", 0);
  // Both keys land in one row under the configured code, so merging is not tied to the default
  // entry "None".
  EXPECT_EQ(Column(kColMouseEvent), "LeftClick LeftClick KeyBoardDown");
  EXPECT_EQ(grid().Text(3, kColValues), "ab");
  EXPECT_EQ(grid().Text(3, kColActions), "Keyboard down");
}

// ---------------------------------------------------------------- inline editor

TEST_F(ScriptEditorTest, CellEditorOpensOnlyOnEditableVisibleCells) {
  Append("LeftClick");
  // Refused are the header row, the number, the action name and a hidden column; the keys, wait
  // and colour columns can be edited.
  const struct {
    int row, col;
    bool opens;
  } cases[] = {{0, 2, false}, {1, 0, false}, {1, 1, false}, {1, 5, false},  // hidden
               {1, 2, true},  {1, 9, true},  {1, 16, true}};
  for (const auto& c : cases) {
    grid().SetRow(c.row);
    grid().SetCol(c.col);
    EXPECT_EQ(editor.BeginCellEdit(), c.opens) << c.row << "," << c.col;
    // Closes an editor that did open, so the next case starts with none. It is also called after a
    // refusal, when there is nothing to close.
    editor.EndCellEdit();
  }
  // A double click on the row number or the action name opens nothing either.
  grid().SetRow(1);
  grid().SetCol(1);
  editor.OnDblClick();
  EXPECT_FALSE(editor.Editing());
}

TEST_F(ScriptEditorTest, TypedTextReachesTheCellAtOnceAndEscapeKeepsIt) {
  Append("LeftClick");
  // Remembered before any edit and compared at the end, after the code of the row has changed.
  const Colour before = grid().CellBackColour(1, kColWait);
  grid().SetCol(kColWait);
  view.log.clear();
  editor.OnKeyUp(kKeyF2);
  ASSERT_TRUE(editor.Editing());
  // Opening makes one call to the view, with the cell's position and its present text.
  EXPECT_EQ(view.log, std::vector<std::string>({"show 1,9 0"}));
  editor.CellTextChanged("12");
  EXPECT_EQ(grid().Text(1, kColWait), "12");
  // Escape does not undo: each change was written to the cell as it was typed, so ending the edit
  // leaves "12" there and returns the focus to the grid.
  editor.CellKeyUp(kKeyEscape, 2, 2);
  EXPECT_FALSE(editor.Editing());
  EXPECT_EQ(grid().Text(1, kColWait), "12");
  EXPECT_EQ(view.log.back(), "focus grid");
  // An inline edit never recolours the row.
  grid().SetCol(kColMouseEvent);
  // The code is written straight into the grid, which leaves the old background. An edit that
  // coloured the row by its code again would have the new code to go by.
  grid().SetTextMatrix(1, kColMouseEvent, "None");
  grid().SetCol(kColValues);
  editor.OnKeyUp(kKeyEnter);
  editor.CellTextChanged("typed");
  editor.CellKeyUp(kKeyEnter, 5, 5);
  EXPECT_EQ(grid().CellBackColour(1, kColWait), before);
  EXPECT_EQ(grid().Text(1, kColValues), "typed");
}

TEST_F(ScriptEditorTest, ArrowAtTheEdgeTwiceMovesToTheNextCellWithoutOpeningIt) {
  Append("LeftClick");
  grid().SetCol(kColValues);
  // Space opens the editor as F2 and Enter do in the test above.
  editor.OnKeyUp(kKeySpace);
  editor.CellKeyUp(kKeyRight, 0, 3);  // caret inside: stays
  editor.CellKeyUp(kKeyRight, 3, 3);  // at the end: flag
  EXPECT_TRUE(editor.Editing());
  editor.CellKeyUp(kKeyRight, 3, 3);  // again: leaves
  EXPECT_FALSE(editor.Editing());
  // The next cell becomes the current one and the whole selection, without an editor opening on
  // it.
  EXPECT_EQ(grid().Col(), kColX);
  EXPECT_EQ(grid().ColSel(), kColX);

  // The left edge follows the same rule with the caret at 0. Left, A, Left leaves the editor open
  // because the A between them starts the count again; one more Left then goes back to the values
  // column.
  editor.BeginCellEdit();
  editor.CellKeyUp(kKeyLeft, 0, 2);
  editor.CellKeyUp('A', 0, 2);  // another key clears the flag
  editor.CellKeyUp(kKeyLeft, 0, 2);
  EXPECT_TRUE(editor.Editing());
  editor.CellKeyUp(kKeyLeft, 0, 2);
  EXPECT_EQ(grid().Col(), kColValues);
  EXPECT_FALSE(editor.Editing());
}

TEST_F(ScriptEditorTest, SelectionScrollAndLeavingTheBoxEndTheEdit) {
  Append("LeftClick");
  Append("MouseMove");
  // Three ways to end an edit without a key: scrolling, leaving the box and a change of selection.
  // Each pass types its own text, so the cell shows that this pass wrote it and that the ending
  // kept it.
  for (int how = 0; how < 3; ++how) {
    grid().SetCol(kColValues);
    ASSERT_TRUE(editor.BeginCellEdit());
    editor.CellTextChanged("t" + std::to_string(how));
    if (how == 0) editor.OnScroll();
    if (how == 1) editor.CellValidate();
    if (how == 2) editor.OnSelChange();
    EXPECT_FALSE(editor.Editing()) << how;
    EXPECT_EQ(grid().Text(2, kColValues), "t" + std::to_string(how));
  }
}

// ---------------------------------------------------------------- get color

TEST_F(ScriptEditorTest, GetColorReadsTheScreenPointOrTheTargetWindow) {
  sim.SetScreenPixel(5, 6, Rgb(1, 2, 3));
  panel().SetHandle(false);
  panel().SetX("5");
  panel().SetY("6");
  editor.UpdateColour();
  // The panel keeps the colour as the decimal text of its value.
  EXPECT_EQ(panel().Colour(), std::to_string(Rgb(1, 2, 3)));

  // Non-numeric coordinates count as 0.
  sim.SetScreenPixel(0, 0, Rgb(9, 9, 9));
  // Black would not prove much, so the pixel at 0,0 was given its own colour, which shows that the
  // point 0,0 was really read.
  panel().SetX("abc");
  panel().SetY("");
  editor.UpdateColour();
  EXPECT_EQ(panel().Colour(), std::to_string(Rgb(9, 9, 9)));

  const Hwnd w = sim.AddWindow({"TargetMain", "Target", {100, 100, 300, 300}, {4, 30}});
  // With the handle box on, 20,30 is a point in the window and comes from the window pair. The
  // screen boxes still hold the texts from above, which must not be used.
  sim.SetPixel(w, 20, 30, Rgb(200, 100, 50));
  panel().SetHandle(true);
  // The selector is built by the session's own targeting code, so it is certain to be in the form
  // that the lookup expects.
  panel().SetSyntax(session.targeting.BuildWindowSelector(w));
  panel().SetPX("20");
  panel().SetPY("30");
  // Measured on the simulated clock in microseconds, so the wait of at least 0.8 seconds can be
  // checked without a real delay.
  const uint64_t start = sim.NowUs();
  editor.UpdateColour();
  EXPECT_EQ(panel().Colour(), std::to_string(Rgb(200, 100, 50)));
  EXPECT_GE(sim.NowUs() - start, 800000u);  // the window is given time to come up
  EXPECT_EQ(companion.Calls().back().window, w);

  // The window gone: the colour stays.
  sim.DestroyWindow(w);
  // The selector no longer finds a window, so the earlier result must stay in the panel and not be
  // replaced by 0 or an empty text.
  editor.UpdateColour();
  EXPECT_EQ(panel().Colour(), std::to_string(Rgb(200, 100, 50)));
}

// ---------------------------------------------------------------- language

TEST(ApplyActionNames, EveryActionsCellFollowsItsCodeInTheLanguage) {
  ScriptGrid g;
  // A header and five script rows; the function works on a bare grid, with no editor or session.
  g.SetRows(6);
  // A repeated code must be named both times, and a code outside the table gets an empty name.
  const char* codes[] = {"LeftClick", "LeftClick", "KeyBoardChar", "Move", "Unknown"};
  for (int r = 1; r <= 5; ++r) g.SetTextMatrix(r, kColMouseEvent, codes[r - 1]);
  ApplyActionNames(g, Language::English);
  EXPECT_EQ(g.Text(1, kColActions), "Left click");
  EXPECT_EQ(g.Text(2, kColActions), "Left click");
  EXPECT_EQ(g.Text(3, kColActions), "Keyboard: Enter characters text");
  EXPECT_EQ(g.Text(4, kColActions), "Move mouse");
  EXPECT_EQ(g.Text(5, kColActions), "");
  // The second pass runs over cells already filled in English, so it must replace them and not
  // just fill empty ones.
  ApplyActionNames(g, Language::Vietnamese);
  for (int r = 1; r <= 5; ++r) {
    EXPECT_EQ(g.Text(r, kColActions), ActionGridName(Language::Vietnamese, codes[r - 1]));
  }
  // Drawing must be on again at the end, or the grid would go on showing its old contents.
  EXPECT_TRUE(g.Redraw());
}

}  // namespace
}  // namespace orvo
