// The script grid: the one store of a script's rows. The main window's grid view
// draws it, the editor changes it, the player reads each cell as it runs.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace orvo {

// Column numbers of a script row.
enum Column : int {
  kColNumber = 0,
  kColActions = 1,
  kColValues = 2,
  kColX = 3,
  kColY = 4,
  kColMouseX = 5,
  kColMouseY = 6,
  kColPosX = 7,
  kColPosY = 8,
  kColWait = 9,
  kColCtrl = 10,
  kColShift = 11,
  kColAlt = 12,
  kColMouseEvent = 13,
  kColSyntax = 14,
  kColHandle = 15,
  kColColor = 16,
};
constexpr int kGridColumns = 17;

// Column widths in twips; 0 hides a column.
const std::array<int32_t, kGridColumns>& DefaultColumnWidths();

// Row number text: at least three digits ("001", "1234").
std::string FormatRowNumber(int64_t row);

// A row flag cell is on only when it is exactly "1".
inline bool CellIsOn(std::string_view text) { return text == "1"; }

// The pieces of a Value: "{" starts a piece, "}" ends a non-empty one.
std::vector<std::string> SplitPieces(std::string_view value);

// Told when the grid changes, so a view can repaint. Calls are held back while
// redraw is off and given once when it is switched on again.
class GridObserver {
 public:
  virtual ~GridObserver() = default;
  virtual void OnGridChanged() = 0;
  virtual void OnSelectionChanged() = 0;
};

// Default background of a cell that was never coloured.
constexpr Colour kDefaultCellColour = kInvalidColour;

class ScriptGrid {
 public:
  ScriptGrid();

  int32_t Rows() const { return static_cast<int32_t>(rows_.size()); }
  int32_t Cols() const { return kGridColumns; }
  // Script length as shown to the user and used by the player.
  int32_t ScriptRows() const { return Rows() - 1; }

  // Changes the row count: new rows are empty, rows beyond the count go. At least 1.
  void SetRows(int32_t rows);
  void AddRow();
  void RemoveRow(int32_t row);
  void SwapRows(int32_t a, int32_t b);
  // Takes row from out and puts it back at position to, the rows between
  // shifting by one: one move of the row store, however long the script.
  void MoveRow(int32_t from, int32_t to);
  // All script rows go; the header stays.
  void Clear();

  // Cells outside the grid read as "" and ignore writes.
  std::string_view TextMatrix(int32_t row, int32_t col) const;
  std::string Text(int32_t row, int32_t col) const { return std::string(TextMatrix(row, col)); }
  void SetTextMatrix(int32_t row, int32_t col, std::string_view text);

  // Writes every cell of a row at once (bulk loads).
  void SetRowTexts(int32_t row, const std::array<std::string_view, kGridColumns>& texts);

  Colour CellBackColour(int32_t row, int32_t col) const;
  void SetCellBackColour(int32_t row, int32_t col, Colour colour);

  int32_t ColWidth(int32_t col) const;
  void SetColWidth(int32_t col, int32_t twips);

  // Selection: the current row and column, and the far column of the selection.
  int32_t Row() const { return row_; }
  int32_t Col() const { return col_; }
  int32_t ColSel() const { return colSel_; }
  void SetRow(int32_t row);
  void SetCol(int32_t col);
  void SetColSel(int32_t col);
  // Row := row, Col := 16, ColSel := 0: the whole row, as the player selects it.
  void SelectWholeRow(int32_t row);

  bool Redraw() const { return redraw_; }
  void SetRedraw(bool on);

  void SetObserver(GridObserver* observer) { observer_ = observer; }

 private:
  // One row: its cells' texts back to back, with the end of each cell.
  struct RowStore {
    std::string text;
    std::array<uint32_t, kGridColumns> ends{};
    std::array<Colour, kGridColumns> colours;
    RowStore() { colours.fill(kDefaultCellColour); }
  };

  bool Inside(int32_t row, int32_t col) const {
    return row >= 0 && row < Rows() && col >= 0 && col < kGridColumns;
  }
  void Changed();
  void SelectionChanged();

  std::vector<RowStore> rows_;
  std::array<int32_t, kGridColumns> widths_;
  int32_t row_ = 0;
  int32_t col_ = 0;
  int32_t colSel_ = 0;
  bool redraw_ = true;
  bool pendingChange_ = false;
  bool pendingSelection_ = false;
  GridObserver* observer_ = nullptr;
};

}  // namespace orvo
