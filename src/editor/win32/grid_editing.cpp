/*
 * Connects the script editor and the grid window in both directions. Create hooks the grid's
 * callbacks to the editor, and the editor answers through the ScriptEditorView methods, which act
 * on the grid, its cell editor and the row buttons. Text is ANSI on the editor's side and Unicode
 * on the grid's, so it is converted here on its way across.
 */
#include "editor/win32/grid_editing.h"

#include "editor/win32/main_window_ids.h"
#include "keyboard/ansi.h"

namespace orvo::editor {

// panelView_ takes the panel out of editor_, so editor_ must stay declared before it.
GridEditing::GridEditing(Session& session, GridView& grid)
    : grid_(grid), editor_(session, *this), panelView_(editor_.Panel()) {}

GridEditing::~GridEditing() {
  // The grid may outlive the editor its events reach.
  grid_.onSelChange = nullptr;
  grid_.onDblClick = nullptr;
  grid_.onKeyUp = nullptr;
  grid_.onScroll = nullptr;
  grid_.onCellChange = nullptr;
  grid_.onCellKeyUp = nullptr;
  grid_.onCellLeave = nullptr;
}

bool GridEditing::Create(HWND actionPanel, HWND rowToolbar, HFONT font, int dpi, Language language) {
  rowToolbar_ = rowToolbar;
  ScriptEditor& e = editor_;
  grid_.onSelChange = [&e] {
    e.OnRowColChange();
    e.OnSelChange();
  };
  grid_.onDblClick = [&e] { e.OnDblClick(); };
  grid_.onKeyUp = [&e](UINT key) { e.OnKeyUp(static_cast<int>(key)); };
  grid_.onScroll = [&e] { e.OnScroll(); };
  grid_.onCellChange = [&e](const std::u16string& text) { e.CellTextChanged(UnicodeToAnsi(text)); };
  grid_.onCellKeyUp = [&e](UINT key, size_t caret, size_t length) {
    e.CellKeyUp(static_cast<int>(key), caret, length);
  };
  grid_.onCellLeave = [&e] { e.CellValidate(); };
  return panelView_.Create(actionPanel, font, dpi, language);
}

void GridEditing::SetRowButtonEnabled(RowButton button, bool enabled) {
  int id = kCmdEdit;
  switch (button) {
    case RowButton::Edit: id = kCmdEdit; break;
    case RowButton::Delete: id = kCmdDelete; break;
    case RowButton::Up: id = kCmdUp; break;
    case RowButton::Down: id = kCmdDown; break;
  }
  ::EnableWindow(::GetDlgItem(rowToolbar_, id), enabled);
}

void GridEditing::ShowCellEditor(int32_t row, int32_t col, const std::string& text) {
  grid_.ShowCellEditor(row, col, AnsiToUnicode(text));
}

void GridEditing::HideCellEditor() {
  // Read before hiding, since hiding a focused box can move the focus away. FocusGrid uses the
  // answer once and then clears it.
  cellHadFocus_ = ::GetFocus() == grid_.CellEditor();
  grid_.HideCellEditor();
}

void GridEditing::FocusGrid() {
  // An edit ended by a click elsewhere leaves the focus where the user put it.
  if (cellHadFocus_ && grid_.Window()) ::SetFocus(grid_.Window());
  cellHadFocus_ = false;
}

}  // namespace orvo::editor
