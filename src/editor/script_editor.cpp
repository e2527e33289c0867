#include "editor/script_editor.h"

#include <cctype>

#include "keyboard/vietnamese.h"
#include "platform/busy_wait.h"
#include "platform/colour_read.h"
#include "platform/win_constants.h"
#include "script/cell_number.h"
#include "script/row_colour.h"
#include "storage/script_file.h"

namespace orvo {
namespace {

// UCase over the ANSI code page's letters.
std::string UpperCase(std::string text) {
  for (char& c : text) {
    // Plain char may be signed, and 0xE0 would then compare as a negative number and miss the
    // second range.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') {
      c = static_cast<char>(u - 32);
    } else if (u >= 0xE0 && u <= 0xFE && u != 0xF7) {
      // The accented capitals lie 32 below their small letters: 0xE9 becomes 0xC9. 0xF7 is the
      // division sign, and 0xFF stays out because 0xDF is not its capital.
      c = static_cast<char>(u - 32);
    }
  }
  return text;
}

// Redraw off for the life of a bulk change, back as it was afterwards.
class RedrawOff {
 public:
  // The old state is read before redraw goes off. A guard made inside another therefore finds
  // redraw off and leaves it off, and the outer one restores it.
  explicit RedrawOff(ScriptGrid& grid) : grid_(grid), was_(grid.Redraw()) { grid_.SetRedraw(false); }
  ~RedrawOff() { grid_.SetRedraw(was_); }
  RedrawOff(const RedrawOff&) = delete;
  RedrawOff& operator=(const RedrawOff&) = delete;

 private:
  ScriptGrid& grid_;
  bool was_;
};

}  // namespace

// Session and view are held by reference, so both must outlive the editor.
ScriptEditor::ScriptEditor(Session& session, ScriptEditorView& view)
    : session_(session), grid_(session.grid), view_(view), panel_(session.settings) {}

Language ScriptEditor::CurrentLanguage() const {
  return LanguageFromSetting(session_.settings.language);
}

void ScriptEditor::SetStartupWait() { panel_.SetDelay("0"); }

void ScriptEditor::SetStartupHandle() { panel_.SetHandle(PlayModeFromSetting(session_.settings.controlHandle) != PlayMode::Screen); }

void ScriptEditor::SelectStartupAction() { panel_.SelectAction(1); }

// ---------------------------------------------------------------- events

void ScriptEditor::RaiseSelectionEvents() {
  // The first call closes an open cell editor, so its text is in the grid before the second loads
  // the panel from the row.
  OnRowColChange();
  OnSelChange();
}

void ScriptEditor::OnSelChange() {
  const int32_t row = grid_.Row();
  // Row 0 is the heading. There, or past the end, the panel and the buttons stay as they were.
  // With Rows() at 4 the script rows are 1 to 3: row 1 cannot go up and row 3 cannot go down.
  if (row >= 1 && row < grid_.Rows()) {
    panel_.LoadFromRow(grid_, row);
    view_.SetRowButtonEnabled(RowButton::Up, row >= 2);
    view_.SetRowButtonEnabled(RowButton::Down, row != grid_.Rows() - 1);
    view_.SetRowButtonEnabled(RowButton::Edit, true);
    view_.SetRowButtonEnabled(RowButton::Delete, true);
  }
  EndCellEdit();
}

void ScriptEditor::OnRowColChange() { EndCellEdit(); }

void ScriptEditor::OnScroll() { EndCellEdit(); }

void ScriptEditor::OnDblClick() { BeginCellEdit(); }

void ScriptEditor::OnKeyUp(int key) {
  switch (key) {
    case kKeyEnter:
    case kKeySpace:
    case kKeyF2:
      BeginCellEdit();
      return;
    case kKeyDelete:
      DeleteRow();
      return;
    default:
      return;
  }
}

void ScriptEditor::AfterScriptRead() { RaiseSelectionEvents(); }

// ---------------------------------------------------------------- row commands

void ScriptEditor::PaintRowColour(int32_t row) {
  // The colour comes from the action code now in the row, so rows that moved are painted after the
  // move.
  const Colour c = RowColour(grid_.TextMatrix(row, kColMouseEvent));
  for (int32_t col = 1; col < kGridColumns; ++col) grid_.SetCellBackColour(row, col, c);
}

bool ScriptEditor::PanelFitsScriptLine() {
  // Callers ask this before they touch the grid, so a refused panel leaves the rows and the
  // selection alone.
  if (!CellBreaksScriptLine(kColValues, panel_.Keys()) &&
      !CellBreaksScriptLine(kColSyntax, panel_.Syntax())) {
    return true;
  }
  TellCellBreaksLine();
  return false;
}

void ScriptEditor::TellCellBreaksLine() {
  const bool vn = CurrentLanguage() == Language::Vietnamese;
  const Hwnd main = session_.view.MainWindow();
  CentredMessageBox(
      session_.desktop.dialogs, main,
      vn ? "O6 kho6ng the63 chu71a \"<#>\" hay da61u xuo61ng do2ng: te65p ki5ch ba3n du2ng chu1ng d9e63 "
           "ta1ch o6 va2 do2ng, va2 do2ng se4 bi5 ma61t khi mo73 la5i ki5ch ba3n. Kho6ng co1 gi2 bi5 thay d9o63i."
         : "A cell cannot hold \"<#>\" or a line break: script files separate cells and rows with them, "
           "and the row would be lost when the script is opened again. Nothing was changed.",
      vn ? "Tho6ng ba1o" : "Information", win::MB_ICONEXCLAMATION, main);
}

void ScriptEditor::AppendRow() {
  if (!PanelFitsScriptLine()) return;
  {
    RedrawOff off(grid_);
    grid_.AddRow();
    // The heading takes index 0, so the last index is also the new row's number: with three script
    // rows, Rows() goes from 4 to 5 and the new row is 4.
    const int32_t row = grid_.Rows() - 1;
    grid_.SetTextMatrix(row, kColNumber, FormatRowNumber(row));
    panel_.FillRow(grid_, row, CurrentLanguage());
    ColourRow(grid_, row);
    grid_.SelectWholeRow(row);
  }
  RaiseSelectionEvents();
}

void ScriptEditor::InsertRowBelow() {
  // Read before AppendRow, which makes the new row current and so loses the place to insert at.
  const int32_t selected = grid_.Row();
  const int32_t rows = grid_.Rows();
  AppendRow();
  if (grid_.Rows() == rows) return;  // refused
  if (selected < 1) return;  // nothing selected: the row stays at the end
  const int32_t last = grid_.Rows() - 1;
  const int32_t target = selected + 1;
  // With row 5 of 5 selected, the new row and the target are both 6.
  if (last <= target) return;  // already in place
  {
    RedrawOff off(grid_);
    // The new row moves up in one step; the rows between shift down by one, as
    // swapping it upwards row by row would leave them. Column 0 stays with its
    // position, and every row the swaps would touch is coloured again.
    const std::string lastNumber = grid_.Text(last, kColNumber);
    grid_.MoveRow(last, target);
    // Numbers are pulled up by one from the row below. With a new row 6 moved to 3, rows 3 to 6
    // read 6, 3, 4, 5; the loop makes them 3, 4, 5, 5 and the saved 6 goes into the last. Running
    // upwards matters, since r + 1 must still hold its old number.
    for (int32_t r = target; r < last; ++r) {
      grid_.SetTextMatrix(r, kColNumber, grid_.TextMatrix(r + 1, kColNumber));
    }
    grid_.SetTextMatrix(last, kColNumber, lastNumber);
    for (int32_t r = target; r <= last; ++r) PaintRowColour(r);
    grid_.SelectWholeRow(target);
  }
  RaiseSelectionEvents();
}

void ScriptEditor::StoreRow() {
  const int32_t row = grid_.Row();
  // A current row below 1 is the heading or no row, so there is nothing to overwrite.
  if (row < 1) return;
  if (!PanelFitsScriptLine()) return;
  {
    RedrawOff off(grid_);
    panel_.FillRow(grid_, row, CurrentLanguage());
    ColourRow(grid_, row);
    grid_.SelectWholeRow(row);
  }
  RaiseSelectionEvents();
}

void ScriptEditor::DeleteRow() {
  {
    RedrawOff off(grid_);
    const int32_t current = grid_.Row();
    // A single script row is removed whichever row is current, even the heading.
    if (grid_.ScriptRows() == 1) {
      grid_.RemoveRow(1);
      // With the heading alone left, OnSelChange finds no script row and sets no buttons, so these
      // two are switched off here.
      view_.SetRowButtonEnabled(RowButton::Edit, false);
      view_.SetRowButtonEnabled(RowButton::Delete, false);
    } else if (current >= 1) {
      // After row 3 of 5 is removed, the old rows 4 and 5 stand at 3 and 4 and are numbered again
      // from there.
      grid_.RemoveRow(current);
      // The rows above keep their numbers: only those from the gap on change.
      for (int32_t r = current; r < grid_.Rows(); ++r) {
        grid_.SetTextMatrix(r, kColNumber, FormatRowNumber(r));
      }
    } else {
      view_.SetRowButtonEnabled(RowButton::Edit, false);
    }
    grid_.SetCol(kColColor);
    grid_.SetColSel(0);
  }
  RaiseSelectionEvents();
}

void ScriptEditor::SwapRows(int32_t a, int32_t b) {
  // Keeps the heading, and indexes past the end, out of the exchange. Equal rows are let through:
  // they are coloured and selected, with nothing to swap.
  if (a < 1 || b < 1 || a >= grid_.Rows() || b >= grid_.Rows()) return;
  {
    RedrawOff off(grid_);
    if (a != b) {
      // Both numbers are copied first, because the swap carries column 0 along with the other
      // cells.
      const std::string numberA = grid_.Text(a, kColNumber);
      const std::string numberB = grid_.Text(b, kColNumber);
      grid_.SwapRows(a, b);
      grid_.SetTextMatrix(a, kColNumber, numberA);
      grid_.SetTextMatrix(b, kColNumber, numberB);
    }
    ColourRow(grid_, a);
    ColourRow(grid_, b);
    grid_.SelectWholeRow(b);
  }
  RaiseSelectionEvents();
}

void ScriptEditor::MoveRowUp() {
  const int32_t row = grid_.Row();
  // Row 1 has just the heading above it, so row 2 is the first that can move up.
  if (grid_.ScriptRows() < 2 || row < 2 || row >= grid_.Rows()) return;
  SwapRows(row, row - 1);
}

void ScriptEditor::MoveRowDown() {
  const int32_t row = grid_.Row();
  // With Rows() at 4, rows 1 and 2 can move down and row 3, the last, cannot.
  if (grid_.ScriptRows() < 2 || row < 1 || row >= grid_.Rows() - 1) return;
  SwapRows(row, row + 1);
}

void ScriptEditor::NewScript() {
  // Closed while the edited row still exists: EndCellEdit writes into the row and column it
  // remembers, which may be gone once the grid is emptied.
  EndCellEdit();
  session_.document.NewScript();
  RaiseSelectionEvents();
}

void ScriptEditor::SetAllWaits() {
  if (grid_.ScriptRows() < 1) return;
  RedrawOff off(grid_);
  // The loop raises no selection events, so the panel is not reloaded from a row while its wait is
  // being copied.
  const std::string& wait = panel_.Delay();
  for (int32_t r = 1; r < grid_.Rows(); ++r) grid_.SetTextMatrix(r, kColWait, wait);
}

// ---------------------------------------------------------------- panel commands

void ScriptEditor::InsertKeyboards(const std::string& keyText, int32_t wait) {
  if (keyText.empty()) return;
  InputOps& input = session_.desktop.input;
  InsertKeyboards(keyText, wait, input.GetAsyncKeyState(win::VK_SHIFT) != 0,
                  input.GetAsyncKeyState(win::VK_CONTROL) != 0);
}

void ScriptEditor::InsertKeyboards(const std::string& keyText, int32_t wait, bool shift,
                                   bool ctrl) {
  if (keyText.empty()) return;
  // The panel is filled before the comparison below, which sets the last row against the panel's
  // selector, Ctrl state and keys.
  panel_.SelectAction(ActionListPosition(session_.settings.recordKeyEvent));
  panel_.SetKeys(shift ? UpperCase(keyText) : keyText);
  panel_.SetDelay(std::to_string(wait));
  panel_.SetCtrl(ctrl);

  // Keys into the same window with Ctrl in the same state collect in the last row.
  const int32_t last = grid_.Rows() - 1;
  const bool sameWindow = grid_.TextMatrix(last, kColSyntax) == panel_.Syntax();
  const bool sameAction = grid_.TextMatrix(last, kColMouseEvent) == session_.settings.recordKeyEvent;
  const bool sameCtrl = CellNumber(grid_.TextMatrix(last, kColCtrl)) == (panel_.Ctrl() ? 1.0 : 0.0);
  const std::string merged = grid_.Text(last, kColValues) + panel_.Keys();
  const bool mergeFits = !CellBreaksScriptLine(kColValues, merged);
  if (grid_.ScriptRows() >= 2 && sameWindow && sameAction && sameCtrl && mergeFits) {
    // The keys cell alone grows: "ab" and a new "c" give "abc". The row keeps its own wait, and
    // the wait of the merged key stays in the panel.
    if (!panel_.Keys().empty()) grid_.SetTextMatrix(last, kColValues, merged);
    return;
  }
  if (!panel_.Keys().empty()) AppendRow();
}

void ScriptEditor::UpdateColour() {
  Hwnd window = kNoWindow;
  int32_t x = 0;
  int32_t y = 0;
  WindowTargeting& targeting = session_.targeting;
  const Hwnd main = session_.view.MainWindow();
  if (panel_.Handle()) {
    window = targeting.FindWindowBySelector(panel_.Syntax());
    targeting.FocusRootAndType(window, "", session_.typer);
    BusyWait(session_.desktop.clock, 800);
    if (window == kNoWindow) {
      // No target: the colour stays as it was.
      targeting.FocusRootAndType(main, "", session_.typer);
      return;
    }
    x = CellWhole(panel_.PX());
    y = CellWhole(panel_.PY());
  } else {
    x = CellWhole(panel_.X());
    y = CellWhole(panel_.Y());
  }
  // As the library's 32-bit result reads in decimal: no colour is -1.
  const int32_t colour = static_cast<int32_t>(ReadPanelColour(x, y, window));
  panel_.SetColour(std::to_string(colour));
  targeting.FocusRootAndType(main, "", session_.typer);
}

// The colour test's own read, so a covered window gives the colour its rows will see.
Colour ScriptEditor::ReadPanelColour(int32_t x, int32_t y, Hwnd window) {
  const CaptureScope capture(session_.desktop.pixels);
  return ReadColour(session_.desktop, session_.companion, x, y, window,
                    BackgroundReadFromSetting(session_.settings.backgroundRead))
      .colour;
}

// ---------------------------------------------------------------- pickers

ScriptEditor::Capture ScriptEditor::CaptureAt(Point p) {
  Capture c;
  c.x = p.x;
  c.y = p.y;
  c.window = session_.targeting.WindowAtPoint(p.x, p.y);
  Rect r;
  // The outer rectangle, so the frame counts; none under the point reads as 0, 0.
  if (c.window != kNoWindow && session_.desktop.windows.GetWindowRect(c.window, &r)) {
    // A window whose corner is at 100, 50 and a point at 130, 90 give 30, 40.
    c.px = p.x - r.left;
    c.py = p.y - r.top;
  } else {
    c.px = p.x;
    c.py = p.y;
  }
  return c;
}

void ScriptEditor::FillCapture(const Capture& c) {
  // Both pairs of coordinates are filled whatever the handle option says, so UpdateColour finds a
  // point for either setting.
  panel_.SetSyntax(session_.targeting.BuildWindowSelector(c.window));
  panel_.SetX(std::to_string(c.x));
  panel_.SetY(std::to_string(c.y));
  panel_.SetPX(std::to_string(c.px));
  panel_.SetPY(std::to_string(c.py));
}

void ScriptEditor::ReadCaptureColour(const Capture& c) {
  // As the library's 32-bit result reads in decimal.
  const uint32_t colour = panel_.Handle() ? ReadPanelColour(c.px, c.py, c.window)
                                          : ReadPanelColour(c.x, c.y, kNoWindow);
  panel_.SetColour(std::to_string(static_cast<int32_t>(colour)));
}

void ScriptEditor::TakePickedPoint() { TakePickedPoint(session_.desktop.input.GetCursorPos()); }

void ScriptEditor::TakePickedPoint(Point point) {
  const Capture c = CaptureAt(point);
  session_.rows.pickedWindow = c.window;
  FillCapture(c);
  panel_.SetColour("");
  if (session_.settings.autoGetColor) ReadCaptureColour(c);
  panel_.SetHandle(panel_.Handle());
  if (panel_.Action() == 0) panel_.SelectAction(1);
}

void ScriptEditor::InsertMouseClick(const std::string& actionCode, int32_t wait) {
  InsertMouseClick(actionCode, wait, session_.desktop.input.GetCursorPos());
}

void ScriptEditor::InsertMouseClick(const std::string& actionCode, int32_t wait, Point point) {
  const Capture c = CaptureAt(point);
  // Tested before the panel is written, so a refused click leaves it alone. The function may be
  // unset, and calling an empty std::function would throw.
  if (isRecorderWindow && c.window != kNoWindow && isRecorderWindow(c.window)) return;
  panel_.SetDelay(std::to_string(wait));
  FillCapture(c);
  panel_.SetHandle(panel_.Handle());
  // Keys left from an earlier row or recorded key would otherwise go into the click's row.
  panel_.SetKeys("");
  panel_.SelectAction(ActionListPosition(actionCode));
  if (session_.settings.autoGetColor) ReadCaptureColour(c);
  // Comes last, as the row is filled from what the panel holds by now.
  AppendRow();
}

// ---------------------------------------------------------------- inline editor

bool ScriptEditor::BeginCellEdit() {
  const int32_t row = grid_.Row();
  const int32_t col = grid_.Col();
  if (row >= grid_.Rows()) return false;
  // A hidden column has no place for the box to stand.
  if (grid_.ColWidth(col) <= 0) return false;
  if (!cell_.Begin(row, col)) return false;
  cellText_ = grid_.Text(row, col);
  // The copy EndCellEdit puts back when the final text cannot be stored in a script file.
  cellBefore_ = cellText_;
  view_.ShowCellEditor(row, col, cellText_);
  return true;
}

void ScriptEditor::EndCellEdit() {
  if (!cell_.Editing()) return;
  // Taken from the editor and not from the grid, whose current cell may already have moved when a
  // selection event brings us here.
  const int32_t row = cell_.Row();
  const int32_t col = cell_.Col();
  // Ended before the box is hidden and the focus moves: leaving the box calls EndCellEdit again
  // through CellValidate, and that call must find nothing to do.
  cell_.End();
  const bool refused = CellBreaksScriptLine(col, cellText_);
  grid_.SetTextMatrix(row, col, refused ? cellBefore_ : cellText_);
  view_.HideCellEditor();
  if (refused) TellCellBreaksLine();
  view_.FocusGrid();
}

void ScriptEditor::CellTextChanged(const std::string& text) {
  // Kept even when the grid refuses it, since EndCellEdit judges this text at the end.
  cellText_ = text;
  if (!cell_.Editing()) return;
  // The grid keeps the last text its file can hold.
  if (CellBreaksScriptLine(grid_.Col(), text)) return;
  grid_.SetTextMatrix(grid_.Row(), grid_.Col(), text);
}

void ScriptEditor::MoveCurrentColumn(int32_t col) {
  {
    RedrawOff off(grid_);
    grid_.SetCol(col);
    // The selection's end is set to the same column, so that one column is selected.
    grid_.SetColSel(col);
  }
  RaiseSelectionEvents();
}

void ScriptEditor::CellKeyUp(int key, size_t caret, size_t length) {
  if (!cell_.Editing()) return;
  const int32_t col = grid_.Col();
  switch (cell_.KeyUp(key, caret, length, col)) {
    case editor::CellKeyResult::KeepEditing:
      return;
    case editor::CellKeyResult::EndEdit:
      EndCellEdit();
      return;
    case editor::CellKeyResult::EndEditMoveRight:
      EndCellEdit();
      MoveCurrentColumn(col + 1);
      return;
    case editor::CellKeyResult::EndEditMoveLeft:
      EndCellEdit();
      MoveCurrentColumn(col - 1);
      return;
  }
}

// ---------------------------------------------------------------- language

void ApplyActionNames(ScriptGrid& grid, Language language) {
  RedrawOff off(grid);
  // Scripts repeat a handful of codes: the name of the last one is kept.
  std::string code;
  std::string name;
  // Needed for the first row: an empty action code would equal the still empty code, and its name
  // would not be looked up.
  bool known = false;
  for (int32_t r = 1; r < grid.Rows(); ++r) {
    const std::string_view rowCode = grid.TextMatrix(r, kColMouseEvent);
    // Codes A, A, B, A take three lookups, as just the previous code is remembered.
    if (!known || rowCode != code) {
      code.assign(rowCode.data(), rowCode.size());
      name = ActionGridName(language, code);
      known = true;
    }
    if (grid.TextMatrix(r, kColActions) != name) grid.SetTextMatrix(r, kColActions, name);
  }
}

}  // namespace orvo
