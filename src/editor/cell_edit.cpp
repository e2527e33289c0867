#include "editor/cell_edit.h"

namespace orvo::editor {
namespace {
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeyLeft = 37;
constexpr int kKeyRight = 39;
}  // namespace

bool CellEdit::CanBegin(int32_t row, int32_t col) const {
  if (Editing()) return false;
  if (row < 1) return false;  // the header
  return col >= rules_.firstEditableCol && col <= rules_.lastEditableCol;
}

bool CellEdit::Begin(int32_t row, int32_t col) {
  if (!CanBegin(row, col)) return false;
  row_ = row;
  col_ = col;
  return true;
}

bool CellEdit::End() {
  if (!Editing()) return false;
  row_ = -1;
  col_ = -1;
  rightFlag_ = false;
  leftFlag_ = false;
  return true;
}

CellKeyResult CellEdit::KeyUp(int key, size_t caret, size_t length, int32_t currentCol) {
  if (!Editing()) return CellKeyResult::KeepEditing;
  // Each arrow's flag survives only a press of the same arrow.
  if (key != kKeyRight) rightFlag_ = false;
  if (key != kKeyLeft) leftFlag_ = false;
  switch (key) {
    case kKeyRight: {
      const bool atEnd = caret >= length;
      if (rightFlag_ && atEnd) {
        rightFlag_ = false;
        return currentCol < rules_.lastCol ? CellKeyResult::EndEditMoveRight
                                           : CellKeyResult::EndEdit;
      }
      rightFlag_ = atEnd;
      return CellKeyResult::KeepEditing;
    }
    case kKeyLeft: {
      const bool atStart = caret == 0;
      if (leftFlag_ && atStart) {
        leftFlag_ = false;
        return currentCol > rules_.leftmostCol ? CellKeyResult::EndEditMoveLeft
                                               : CellKeyResult::EndEdit;
      }
      leftFlag_ = atStart;
      return CellKeyResult::KeepEditing;
    }
    case kKeyEnter:
    case kKeyEscape:
      return rules_.enterEscapeEnd ? CellKeyResult::EndEdit : CellKeyResult::KeepEditing;
    default:
      return CellKeyResult::KeepEditing;
  }
}

}  // namespace orvo::editor
