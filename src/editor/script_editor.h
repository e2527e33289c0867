// Editing the script grid: the row commands of the run and row toolbar, the
// inline cell editor, the grid's events, and the panel commands that act on the
// grid or on the desktop (set all waits, read a colour, a recorded key).
//
// Every command that makes a row current raises the grid's RowColChange and
// SelChange as a user's click does: the panel is loaded from that row and the
// four row buttons are set. Long scripts are changed in one pass with redraw
// off, with the same numbers, colours and selection as row-by-row swaps give.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "editor/action_panel.h"
#include "editor/cell_edit.h"
#include "editor/session.h"

namespace orvo {

enum class RowButton { Edit, Delete, Up, Down };

// What the editor asks of the main window.
class ScriptEditorView {
 public:
  virtual ~ScriptEditorView() = default;
  virtual void SetRowButtonEnabled(RowButton button, bool enabled) = 0;
  // txtCell over the cell, holding text with all of it selected, shown, focused.
  virtual void ShowCellEditor(int32_t row, int32_t col, const std::string& text) = 0;
  virtual void HideCellEditor() = 0;
  virtual void FocusGrid() = 0;
};

// Grid keys the editor handles on KeyUp.
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyLeft = 37;
constexpr int kKeyRight = 39;
constexpr int kKeyDelete = 46;
constexpr int kKeyF2 = 113;

class ScriptEditor {
 public:
  ScriptEditor(Session& session, ScriptEditorView& view);
  ScriptEditor(const ScriptEditor&) = delete;
  ScriptEditor& operator=(const ScriptEditor&) = delete;

  ActionPanel& Panel() { return panel_; }
  const ActionPanel& Panel() const { return panel_; }

  // The panel at start-up: wait "0", ChkHandle from CONTROL_HANDLE, entry 1.
  void SetStartupWait();
  void SetStartupHandle();
  void SelectStartupAction();

  // Row commands. AppendRow is also how the pickers and the recorder add a row.
  // A panel whose keys or window selector hold "<#>" or a line break adds or
  // stores no row: the user is told, since the row would be lost on reading.
  void AppendRow();
  void InsertRowBelow();
  void StoreRow();
  void DeleteRow();
  void MoveRowUp();
  void MoveRowDown();
  // Exchanges cells 1 to 16 of rows a and b; column 0 stays. Row b becomes current.
  void SwapRows(int32_t a, int32_t b);
  void NewScript();
  // Every script row's wait becomes the panel's wait, copied as typed.
  void SetAllWaits();

  // A recorded key: into the panel, then merged into the last row or appended.
  // A key that would complete "<#>" in the last row starts a row of its own
  // instead, typed into the same window right after. Shift and Ctrl are read as
  // the key is inserted.
  void InsertKeyboards(const std::string& keyText, int32_t wait);
  // The same with the Shift and Ctrl states held at the key press, for a key
  // handled after its hook event.
  void InsertKeyboards(const std::string& keyText, int32_t wait, bool shift, bool ctrl);
  // "Get color": the colour at the panel's point into the colour box.
  void UpdateColour();

  // The coordinate picker has closed on a click: the point under the cursor,
  // its window, that window's selector and, when AUTO_GET_COLOR is on, the
  // colour there go into the panel, and the window becomes the picked window.
  // No row is added.
  void TakePickedPoint();
  // The same for the point the click was taken at, wherever the cursor went since.
  void TakePickedPoint(Point point);
  // The same capture at the cursor without the picker, then a row is appended
  // with this action and wait. Nothing happens over the recorder's own windows.
  void InsertMouseClick(const std::string& actionCode, int32_t wait);
  // The same at the point of a press handled after its hook event, where the
  // cursor may have moved on since.
  void InsertMouseClick(const std::string& actionCode, int32_t wait, Point point);
  // Tells the recorder's form and its buttons, which InsertMouseClick refuses.
  std::function<bool(Hwnd)> isRecorderWindow;

  // Grid events.
  void OnSelChange();
  void OnRowColChange();
  void OnScroll();
  void OnDblClick();
  void OnKeyUp(int key);
  // A script was read into the grid: its last row is current.
  void AfterScriptRead();

  // The inline editor txtCell.
  bool BeginCellEdit();
  void EndCellEdit();
  bool Editing() const { return cell_.Editing(); }
  const std::string& CellText() const { return cellText_; }
  // Change of txtCell: written at once into the current cell, unless it would
  // break the row's line in the script file ("<#>" or a line break); such a
  // text, left in the editor at its end, puts the cell back as it was before
  // the edit, and the user is told.
  void CellTextChanged(const std::string& text);
  // A key released in txtCell, with the caret and the text length in characters.
  void CellKeyUp(int key, size_t caret, size_t length);
  // Leaving txtCell.
  void CellValidate() { EndCellEdit(); }

 private:
  Language CurrentLanguage() const;
  // RowColChange then SelChange, as a change of the current cell raises them.
  void RaiseSelectionEvents();
  // Cells 1 to 16 of the row in its action's colour, the selection untouched.
  void PaintRowColour(int32_t row);
  // The current column moves by one after the editor has closed.
  void MoveCurrentColumn(int32_t col);
  // The point under the cursor and its window into the panel's four boxes and
  // the selector; the boxes ChkHandle asks for are shown.
  struct Capture {
    int32_t x = 0, y = 0, px = 0, py = 0;
    Hwnd window = kNoWindow;
  };
  Capture CaptureAt(Point p);
  // False, after telling the user, when the panel's keys or selector would break
  // the row's line in the script file.
  bool PanelFitsScriptLine();
  void TellCellBreaksLine();
  void FillCapture(const Capture& c);
  void ReadCaptureColour(const Capture& c);
  Colour ReadPanelColour(int32_t x, int32_t y, Hwnd window);

  Session& session_;
  ScriptGrid& grid_;
  ScriptEditorView& view_;
  ActionPanel panel_;
  editor::CellEdit cell_;
  std::string cellText_;  // txtCell
  std::string cellBefore_;  // the edit cell's text when the edit began
};

// The Actions cell of every script row from its action code, in the language.
void ApplyActionNames(ScriptGrid& grid, Language language);

}  // namespace orvo
