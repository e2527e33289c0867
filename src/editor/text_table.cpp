/*
 * Holds a table of texts with a heading row, a current cell and an optional observer told of
 * changes. Cell access outside the table is ignored, while the current cell is clamped into it.
 */
#include "editor/text_table.h"

#include <algorithm>

namespace orvo::editor {

TextTable::TextTable(int32_t cols) : cols_(std::max<int32_t>(1, cols)) {
  // The heading row stays for good, so Rows() is at least 1 and the clamp in SetRow has a valid
  // range.
  rows_.emplace_back(static_cast<size_t>(cols_));
}

const std::string& TextTable::Text(int32_t row, int32_t col) const {
  // Static, so the returned reference outlives the call.
  static const std::string kEmpty;
  if (!Inside(row, col)) return kEmpty;
  return rows_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TextTable::SetText(int32_t row, int32_t col, std::string text) {
  if (!Inside(row, col)) return;
  rows_[static_cast<size_t>(row)][static_cast<size_t>(col)] = std::move(text);
  Changed();
}

int32_t TextTable::AppendRow(const std::vector<std::string>& cells) {
  std::vector<std::string> row(static_cast<size_t>(cols_));
  row[0] = FormatRowNumber(Rows());
  // Values start at column 1. Four columns take three of five values; missing ones stay empty.
  for (size_t i = 0; i < cells.size() && i + 1 < row.size(); ++i) row[i + 1] = cells[i];
  rows_.push_back(std::move(row));
  Changed();
  return Rows() - 1;
}

void TextTable::RemoveRow(int32_t row) {
  if (row < 1 || row >= Rows()) return;
  rows_.erase(rows_.begin() + row);
  // Removing the last row moves a current row there up by one.
  if (row_ >= Rows()) row_ = Rows() - 1;
  Changed();
  if (observer_) observer_->OnSelectionChanged();
}

void TextTable::Renumber() {
  for (int32_t r = 1; r < Rows(); ++r) rows_[static_cast<size_t>(r)][0] = FormatRowNumber(r);
  Changed();
}

void TextTable::Clear() {
  rows_.resize(1);
  row_ = 0;
  Changed();
  if (observer_) observer_->OnSelectionChanged();
}

void TextTable::SetRow(int32_t row) {
  row_ = std::clamp<int32_t>(row, 0, Rows() - 1);
  if (observer_) observer_->OnSelectionChanged();
}

void TextTable::SetCol(int32_t col) {
  col_ = std::clamp<int32_t>(col, 0, cols_ - 1);
  if (observer_) observer_->OnSelectionChanged();
}

void TextTable::Changed() {
  if (observer_) observer_->OnGridChanged();
}

}  // namespace orvo::editor
