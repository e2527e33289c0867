// A small grid of text cells for the dialogs (variables, build list): a header
// row 0 and data rows 1 onwards, column 0 holding the row numbers, a current row
// and column. The dialogs' rules work on it; the Win32 dialog grid draws it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "script/script_grid.h"  // GridObserver

namespace orvo::editor {

class TextTable {
 public:
  explicit TextTable(int32_t cols);

  int32_t Rows() const { return static_cast<int32_t>(rows_.size()); }  // header included
  int32_t Cols() const { return cols_; }
  int32_t DataRows() const { return Rows() - 1; }

  // Cells outside the table read as "" and ignore writes.
  const std::string& Text(int32_t row, int32_t col) const;
  void SetText(int32_t row, int32_t col, std::string text);

  // Appends a row: column 0 gets its number ("001", "002"...), the given cells fill columns 1 onwards. Returns the new row.
  int32_t AppendRow(const std::vector<std::string>& cells);
  void RemoveRow(int32_t row);
  // Column 0 of every data row becomes its position again.
  void Renumber();
  // Every data row goes; the header stays.
  void Clear();

  int32_t Row() const { return row_; }
  int32_t Col() const { return col_; }
  // The current row (0 is the header); out-of-range values are clamped. Tells
  // the observer as a selection change.
  void SetRow(int32_t row);
  void SetCol(int32_t col);

  void SetObserver(GridObserver* observer) { observer_ = observer; }

 private:
  bool Inside(int32_t row, int32_t col) const {
    return row >= 0 && row < Rows() && col >= 0 && col < cols_;
  }
  void Changed();

  int32_t cols_;
  std::vector<std::vector<std::string>> rows_;
  int32_t row_ = 0;
  int32_t col_ = 0;
  GridObserver* observer_ = nullptr;
};

}  // namespace orvo::editor
