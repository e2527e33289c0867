// Where a key pressed over a grid moves its current cell: one rule for the script
// grid and the dialogs' grid (variables, build list), which differ in two ways
// only, named in GridKeyRules. The views turn the move into their own selection.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

namespace orvo::editor {

enum class GridKey { Up, Down, PageUp, PageDown, Home, End, Left, Right };

// The key of a virtual-key code, for the keys a grid moves by; none for others.
std::optional<GridKey> GridKeyOf(int virtualKey);

struct GridKeyRules {
  // Page Up, Page Down, Home and End move the current row.
  bool pageKeys = true;
  // The grid selects whole rows or single cells (the script grid): with no row
  // chosen (row 0) Up chooses the first row and the arrows sideways do nothing,
  // and Left or Right from a whole row enters at its far end. Off (the dialogs'
  // grid): the current column moves on any row, from where it is.
  bool rowOrCellSelection = true;
};
inline constexpr GridKeyRules kScriptGridKeys{true, true};
inline constexpr GridKeyRules kDialogGridKeys{false, false};

// The grid as the key finds it. Row 0 is the header (no row chosen); col and
// colSel are the selection's two ends, equal for a single cell.
struct GridKeyState {
  int32_t row = 0;
  int32_t col = 0;
  int32_t colSel = 0;
  int32_t lastRow = 0;  // the last data row; 0 when there is none
  int32_t cols = 0;     // row number column included
  int32_t pageRows = 1; // whole rows in view
  // Whether a column is shown (a width of 0 hides it); none: every column.
  std::function<bool(int32_t col)> shown;
};

struct GridMove {
  enum Kind { None, Row, Cell };
  Kind kind = None;
  int32_t row = 0;
  int32_t col = 0;  // for Cell
  bool operator==(const GridMove& o) const {
    return kind == o.kind && (kind == None || (row == o.row && (kind == Row || col == o.col)));
  }
};

// None: the key leaves the selection as it is. Row: the whole row is selected.
// Cell: that cell alone.
GridMove GridKeyMove(GridKey key, const GridKeyState& grid, const GridKeyRules& rules);

}  // namespace orvo::editor
