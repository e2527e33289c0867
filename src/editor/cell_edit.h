// The inline cell editor's rules, shared by every grid that edits cells in a
// floating text box (the script grid, the variables and build dialogs): which
// cell may open, and what a key released in the box does.
#pragma once
#include <cstddef>
#include <cstdint>

namespace orvo::editor {

// What a grid allows to be edited inline.
struct CellEditRules {
  int32_t firstEditableCol = 2;  // columns before it never open (row number, action name)
  int32_t lastEditableCol = 16;  // none after it opens
  int32_t leftmostCol = 1;       // the left arrow does not move to or past this column
  int32_t lastCol = 16;          // the right arrow does not move past this column
  bool enterEscapeEnd = true;    // Enter and Escape end the edit
};

enum class CellKeyResult {
  KeepEditing,
  EndEdit,           // end the edit; the current cell stays
  EndEditMoveRight,  // end the edit, then the current column moves one right
  EndEditMoveLeft,   // end the edit, then the current column moves one left
};

// The edit cell and the two arrow flags. Row and column are -1 while no cell
// is edited.
class CellEdit {
 public:
  explicit CellEdit(CellEditRules rules = {}) : rules_(rules) {}

  bool Editing() const { return row_ >= 0; }
  int32_t Row() const { return row_; }
  int32_t Col() const { return col_; }

  // Whether the current cell may open: no edit under way, a script row, an
  // editable column.
  bool CanBegin(int32_t row, int32_t col) const;
  // Opens the cell when CanBegin allows; false otherwise.
  bool Begin(int32_t row, int32_t col);
  // Closes the edit (the caller writes the text first); clears both flags.
  // False when no cell was being edited.
  bool End();

  // A key released in the text box, with the caret position and the text length
  // at that moment (in characters). Moves are already limited to the grid's
  // columns: a right move from the last column is a plain EndEdit.
  CellKeyResult KeyUp(int key, size_t caret, size_t length, int32_t currentCol);

  bool RightFlag() const { return rightFlag_; }

 private:
  CellEditRules rules_;
  int32_t row_ = -1;
  int32_t col_ = -1;
  bool rightFlag_ = false;
  bool leftFlag_ = false;
};

}  // namespace orvo::editor
