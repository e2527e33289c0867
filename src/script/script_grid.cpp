#include "script/script_grid.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace orvo {

const std::array<int32_t, kGridColumns>& DefaultColumnWidths() {
  static const std::array<int32_t, kGridColumns> widths = {
      460, 2400, 1500, 550, 550, 0, 0, 0, 0, 1100, 580, 580, 580, 0, 0, 0, 1100};
  return widths;
}

std::string FormatRowNumber(int64_t row) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%03lld", static_cast<long long>(row));
  return buffer;
}

std::vector<std::string> SplitPieces(std::string_view value) {
  std::vector<std::string> pieces;
  std::string current;
  for (char c : value) {
    if (c == '{') {
      if (!current.empty()) pieces.push_back(std::move(current));
      current.assign(1, c);
    } else if (c == '}' && !current.empty()) {
      current.push_back(c);
      pieces.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) pieces.push_back(std::move(current));
  return pieces;
}

ScriptGrid::ScriptGrid() : rows_(1), widths_(DefaultColumnWidths()) {}

void ScriptGrid::SetRows(int32_t rows) {
  if (rows < 1) rows = 1;
  rows_.resize(static_cast<size_t>(rows));
  if (row_ >= rows) row_ = rows - 1;
  Changed();
}

void ScriptGrid::AddRow() {
  rows_.emplace_back();
  Changed();
}

void ScriptGrid::RemoveRow(int32_t row) {
  if (row < 1 || row >= Rows()) return;
  rows_.erase(rows_.begin() + row);
  if (row_ >= Rows()) row_ = Rows() - 1;
  Changed();
}

void ScriptGrid::SwapRows(int32_t a, int32_t b) {
  if (a < 0 || b < 0 || a >= Rows() || b >= Rows() || a == b) return;
  std::swap(rows_[static_cast<size_t>(a)], rows_[static_cast<size_t>(b)]);
  Changed();
}

void ScriptGrid::MoveRow(int32_t from, int32_t to) {
  if (from < 0 || to < 0 || from >= Rows() || to >= Rows() || from == to) return;
  const auto at = [this](int32_t r) { return rows_.begin() + r; };
  if (from < to) {
    std::rotate(at(from), at(from + 1), at(to + 1));
  } else {
    std::rotate(at(to), at(from), at(from + 1));
  }
  Changed();
}

void ScriptGrid::Clear() { SetRows(1); }

std::string_view ScriptGrid::TextMatrix(int32_t row, int32_t col) const {
  if (!Inside(row, col)) return {};
  const RowStore& r = rows_[static_cast<size_t>(row)];
  const uint32_t begin = col == 0 ? 0 : r.ends[static_cast<size_t>(col - 1)];
  const uint32_t end = r.ends[static_cast<size_t>(col)];
  return std::string_view(r.text).substr(begin, end - begin);
}

void ScriptGrid::SetTextMatrix(int32_t row, int32_t col, std::string_view text) {
  if (!Inside(row, col)) return;
  RowStore& r = rows_[static_cast<size_t>(row)];
  const size_t c = static_cast<size_t>(col);
  const uint32_t begin = c == 0 ? 0 : r.ends[c - 1];
  const uint32_t oldLength = r.ends[c] - begin;
  r.text.replace(begin, oldLength, text.data(), text.size());
  const int64_t delta = static_cast<int64_t>(text.size()) - oldLength;
  for (size_t k = c; k < kGridColumns; ++k) {
    r.ends[k] = static_cast<uint32_t>(r.ends[k] + delta);
  }
  Changed();
}

void ScriptGrid::SetRowTexts(int32_t row, const std::array<std::string_view, kGridColumns>& texts) {
  if (!Inside(row, 0)) return;
  RowStore& r = rows_[static_cast<size_t>(row)];
  size_t total = 0;
  for (const auto& t : texts) total += t.size();
  r.text.clear();
  r.text.reserve(total);
  for (size_t c = 0; c < kGridColumns; ++c) {
    r.text.append(texts[c].data(), texts[c].size());
    r.ends[c] = static_cast<uint32_t>(r.text.size());
  }
  Changed();
}

Colour ScriptGrid::CellBackColour(int32_t row, int32_t col) const {
  if (!Inside(row, col)) return kDefaultCellColour;
  return rows_[static_cast<size_t>(row)].colours[static_cast<size_t>(col)];
}

void ScriptGrid::SetCellBackColour(int32_t row, int32_t col, Colour colour) {
  if (!Inside(row, col)) return;
  rows_[static_cast<size_t>(row)].colours[static_cast<size_t>(col)] = colour;
  Changed();
}

int32_t ScriptGrid::ColWidth(int32_t col) const {
  if (col < 0 || col >= kGridColumns) return 0;
  return widths_[static_cast<size_t>(col)];
}

void ScriptGrid::SetColWidth(int32_t col, int32_t twips) {
  if (col < 0 || col >= kGridColumns) return;
  widths_[static_cast<size_t>(col)] = twips < 0 ? 0 : twips;
  Changed();
}

void ScriptGrid::SetRow(int32_t row) {
  if (row < 0 || row >= Rows()) return;
  row_ = row;
  SelectionChanged();
}

void ScriptGrid::SetCol(int32_t col) {
  if (col < 0 || col >= kGridColumns) return;
  col_ = col;
  SelectionChanged();
}

void ScriptGrid::SetColSel(int32_t col) {
  if (col < 0 || col >= kGridColumns) return;
  colSel_ = col;
  SelectionChanged();
}

void ScriptGrid::SelectWholeRow(int32_t row) {
  SetRow(row);
  SetCol(kColColor);
  SetColSel(0);
}

void ScriptGrid::SetRedraw(bool on) {
  redraw_ = on;
  if (!on || !observer_) return;
  if (pendingChange_) {
    pendingChange_ = false;
    observer_->OnGridChanged();
  }
  if (pendingSelection_) {
    pendingSelection_ = false;
    observer_->OnSelectionChanged();
  }
}

void ScriptGrid::Changed() {
  if (!observer_) return;
  if (!redraw_) {
    pendingChange_ = true;
    return;
  }
  observer_->OnGridChanged();
}

void ScriptGrid::SelectionChanged() {
  if (!observer_) return;
  if (!redraw_) {
    pendingSelection_ = true;
    return;
  }
  observer_->OnSelectionChanged();
}

}  // namespace orvo
