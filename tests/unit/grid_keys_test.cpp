/*
 * Checks where a moving key takes the selection of a grid, given the current row, the selected
 * columns, the size of the grid and a set of rules. The tests are tables: a builder makes the grid
 * state, and Check hands it with the key to GridKeyMove and compares the answer. The script grid
 * and the variables grid go through the same function with different rules, so one key can move in
 * the first and do nothing in the second. The last table covers the step before, from a virtual
 * key code to a moving key.
 */
#include "editor/grid_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace orvo::editor {
namespace {

using K = GridKey;
// A default GridMove stands for staying put, so its kind has to start as None.
constexpr GridMove kNone{};
GridMove RowMove(int32_t row) { return {GridMove::Row, row, 0}; }
GridMove CellMove(int32_t row, int32_t col) { return {GridMove::Cell, row, col}; }

// Serves the failure text only; the comparison itself is made on the moves.
std::string Describe(const GridMove& m) {
  switch (m.kind) {
    case GridMove::None: return "none";
    case GridMove::Row: return "row " + std::to_string(m.row);
    case GridMove::Cell: return "cell " + std::to_string(m.row) + "," + std::to_string(m.col);
  }
  // Reached only by a value outside the listed kinds. The switch has no default, so a compiler can
  // warn when a kind is added.
  return "?";
}

// The selection reaches from col to colSel: equal values mean a single cell. Rows count from 1 to
// lastRow, and row 0 is the header or no chosen row.
GridKeyState Grid(int32_t row, int32_t col, int32_t colSel, int32_t lastRow, int32_t cols,
                  int32_t pageRows) {
  GridKeyState g;
  g.row = row;
  g.col = col;
  g.colSel = colSel;
  g.lastRow = lastRow;
  g.cols = cols;
  g.pageRows = pageRows;
  return g;
}
// The script grid as the main window has it: 17 columns, 10 rows in view.
GridKeyState Script(int32_t row, int32_t col, int32_t colSel, int32_t lastRow = 100) {
  // The last of 17 columns is 16, so Script(5, 0, 16) has the whole of row 5 selected and
  // Script(5, 4, 4) one cell of it.
  return Grid(row, col, colSel, lastRow, 17, 10);
}
// The variables grid: row number, name, value; a single current cell.
GridKeyState Dialog(int32_t row, int32_t col, int32_t lastRow = 5) {
  // Passing col twice keeps the selection to one cell. The page size has no effect on the expected
  // moves, as paging keys do nothing under the dialog rules.
  return Grid(row, col, col, lastRow, 3, 4);
}

struct KeyCase {
  const char* name;
  GridKey key;
  GridKeyState grid;
  GridMove expected;
};

// A mismatch does not end the test, so one run reports each wrong row of a table.
void Check(const KeyCase& c, const GridKeyRules& rules) {
  const GridMove got = GridKeyMove(c.key, c.grid, rules);
  EXPECT_TRUE(got == c.expected) << c.name << ": got " << Describe(got) << ", wanted "
                                 << Describe(c.expected);
}

// A single cell keeps its column, while a whole row or a span gives a whole-row move. Paging adds
// or takes 10 rows and is held within the script: 5 becomes 15, and 95 stops at 100. With no row
// chosen it counts from row 1, so page down gives 11. A target equal to the current row is no
// move.
TEST(GridKeysTest, ScriptGridMovesRowsKeepingTheWholeRowOrTheCell) {
  const KeyCase cases[] = {
      {"down from a whole row selects the next row", K::Down, Script(5, 0, 16), RowMove(6)},
      {"up from a whole row", K::Up, Script(5, 0, 16), RowMove(4)},
      {"down keeps a single cell's column", K::Down, Script(5, 4, 4), CellMove(6, 4)},
      {"up keeps a single cell's column", K::Up, Script(5, 4, 4), CellMove(4, 4)},
      {"a span of cells is no single cell", K::Down, Script(5, 2, 4), RowMove(6)},
      {"up on the first row stays", K::Up, Script(1, 0, 16), kNone},
      {"down on the last row stays", K::Down, Script(100, 0, 16), kNone},
      {"with no row chosen up chooses the first", K::Up, Script(0, 0, 16), RowMove(1)},
      {"with no row chosen down chooses the first", K::Down, Script(0, 0, 16), RowMove(1)},
      {"an empty script moves nowhere", K::Down, Script(0, 0, 16, 0), kNone},
      {"page down goes a page of rows", K::PageDown, Script(5, 0, 16), RowMove(15)},
      {"page down stops at the last row", K::PageDown, Script(95, 0, 16), RowMove(100)},
      {"page down with no row chosen counts from the first", K::PageDown, Script(0, 0, 16), RowMove(11)},
      {"page up goes a page of rows", K::PageUp, Script(25, 3, 3), CellMove(15, 3)},
      {"page up stops at the first row", K::PageUp, Script(5, 0, 16), RowMove(1)},
      {"home goes to the first row", K::Home, Script(50, 0, 16), RowMove(1)},
      {"end goes to the last row", K::End, Script(50, 6, 6), CellMove(100, 6)},
      {"end on the last row stays", K::End, Script(100, 0, 16), kNone},
  };
  for (const KeyCase& c : cases) Check(c, kScriptGridKeys);
}

TEST(GridKeysTest, ScriptGridMovesSidewaysOverShownColumnsOnly) {
  // Works on a copy of the state and hides columns 4, 5 and 16. Right from 3 therefore lands on 6,
  // and the last column to enter is 15. The cases without this function treat each column as
  // shown.
  const auto hiding = [](GridKeyState g) {
    g.shown = [](int32_t col) { return col != 4 && col != 5 && col != 16; };
    return g;
  };
  const KeyCase cases[] = {
      {"right from a cell", K::Right, Script(5, 2, 2), CellMove(5, 3)},
      {"left from a cell", K::Left, Script(5, 3, 3), CellMove(5, 2)},
      {"left stops at column 1", K::Left, Script(5, 1, 1), kNone},
      {"right stops at the last column", K::Right, Script(5, 16, 16), kNone},
      {"right from the whole row enters at column 1", K::Right, Script(5, 0, 16), CellMove(5, 1)},
      {"left from the whole row enters at the last column", K::Left, Script(5, 0, 16), CellMove(5, 16)},
      {"left from the row number enters at the last column", K::Left, Script(5, 0, 0), CellMove(5, 16)},
      {"no row chosen: no move", K::Right, Script(0, 2, 2), kNone},
      {"hidden columns are passed over", K::Right, hiding(Script(5, 3, 3)), CellMove(5, 6)},
      {"and leftwards", K::Left, hiding(Script(5, 6, 6)), CellMove(5, 3)},
      {"left from the whole row enters at the last shown", K::Left, hiding(Script(5, 0, 16)), CellMove(5, 15)},
      {"no shown column further right", K::Right, hiding(Script(5, 15, 15)), kNone},
  };
  for (const KeyCase& c : cases) Check(c, kScriptGridKeys);
}

// Unlike in the script grid, left from the row number stays instead of entering at the last
// column, and the header row can be moved along sideways. Down from the header keeps the column.
TEST(GridKeysTest, DialogGridMovesByArrowsOnlyFromWhereItIs) {
  const KeyCase cases[] = {
      {"down", K::Down, Dialog(2, 1), CellMove(3, 1)},
      {"up", K::Up, Dialog(2, 2), CellMove(1, 2)},
      {"down from the row number keeps it", K::Down, Dialog(2, 0), RowMove(3)},
      {"up on the first row stays", K::Up, Dialog(1, 1), kNone},
      {"down on the last row stays", K::Down, Dialog(5, 1), kNone},
      {"up from the header stays", K::Up, Dialog(0, 1), kNone},
      {"down from the header chooses the first row", K::Down, Dialog(0, 1), CellMove(1, 1)},
      {"an empty table moves nowhere", K::Down, Dialog(0, 1, 0), kNone},
      {"right", K::Right, Dialog(2, 1), CellMove(2, 2)},
      {"left", K::Left, Dialog(2, 2), CellMove(2, 1)},
      {"left stops at column 1", K::Left, Dialog(2, 1), kNone},
      {"left from the row number stays", K::Left, Dialog(2, 0), kNone},
      {"right from the row number goes to column 1", K::Right, Dialog(2, 0), CellMove(2, 1)},
      {"right stops at the last column", K::Right, Dialog(2, 2), kNone},
      {"sideways on the header too", K::Right, Dialog(0, 1), CellMove(0, 2)},
      {"page down is not a key of it", K::PageDown, Dialog(1, 1), kNone},
      {"page up neither", K::PageUp, Dialog(5, 1), kNone},
      {"home neither", K::Home, Dialog(5, 1), kNone},
      {"end neither", K::End, Dialog(1, 1), kNone},
  };
  for (const KeyCase& c : cases) Check(c, kDialogGridKeys);
}

TEST(GridKeysTest, VirtualKeysOfTheMovingKeys) {
  // The arrow codes run left, up, right, down. The last line holds keys that move nothing, among
  // them 0x20, just below the range.
  const struct {
    int vk;
    std::optional<GridKey> key;
  } cases[] = {
      {0x21, K::PageUp}, {0x22, K::PageDown}, {0x23, K::End},  {0x24, K::Home},
      {0x25, K::Left},   {0x26, K::Up},       {0x27, K::Right}, {0x28, K::Down},
      {0x0D, std::nullopt}, {0x20, std::nullopt}, {0x71, std::nullopt}, {0x2D, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(GridKeyOf(c.vk), c.key) << "virtual key " << c.vk;
}

}  // namespace
}  // namespace orvo::editor
