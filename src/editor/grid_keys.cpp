#include "editor/grid_keys.h"

#include <algorithm>

namespace orvo::editor {
namespace {

constexpr int kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24;
constexpr int kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28;

bool SingleCell(const GridKeyState& g) { return g.col >= 1 && g.col == g.colSel; }

bool Shown(const GridKeyState& g, int32_t col) { return !g.shown || g.shown(col); }

// The next shown scrolling column from col in direction step; col itself at the end.
int32_t NextShownCol(const GridKeyState& g, int32_t col, int step) {
  for (int32_t c = col + step; c >= 1 && c < g.cols; c += step) {
    if (Shown(g, c)) return c;
  }
  return col;
}

GridMove Sideways(GridKey key, const GridKeyState& g, const GridKeyRules& rules) {
  const int step = key == GridKey::Left ? -1 : 1;
  int32_t from = g.col;
  if (rules.rowOrCellSelection) {
    if (g.row < 1) return {};
    // From the whole row (or its number) Left starts at the right end.
    if (!SingleCell(g)) from = step < 0 ? g.cols : 0;
  }
  const int32_t col = NextShownCol(g, from, step);
  if (col < 1 || col >= g.cols || col == from) return {};
  return {GridMove::Cell, g.row, col};
}

}  // namespace

std::optional<GridKey> GridKeyOf(int virtualKey) {
  switch (virtualKey) {
    case kVkUp: return GridKey::Up;
    case kVkDown: return GridKey::Down;
    case kVkPrior: return GridKey::PageUp;
    case kVkNext: return GridKey::PageDown;
    case kVkHome: return GridKey::Home;
    case kVkEnd: return GridKey::End;
    case kVkLeft: return GridKey::Left;
    case kVkRight: return GridKey::Right;
    default: return std::nullopt;
  }
}

GridMove GridKeyMove(GridKey key, const GridKeyState& g, const GridKeyRules& rules) {
  const int32_t current = g.row;
  int32_t target = current;
  switch (key) {
    case GridKey::Left:
    case GridKey::Right:
      return Sideways(key, g, rules);
    case GridKey::Up:
      if (current < 1 && !rules.rowOrCellSelection) return {};
      target = current <= 1 ? 1 : current - 1;
      break;
    case GridKey::Down:
      target = current < 1 ? 1 : current + 1;
      break;
    case GridKey::PageUp:
      if (!rules.pageKeys) return {};
      target = current - g.pageRows;
      break;
    case GridKey::PageDown:
      if (!rules.pageKeys) return {};
      target = std::max<int32_t>(current, 1) + g.pageRows;
      break;
    case GridKey::Home:
      if (!rules.pageKeys) return {};
      target = 1;
      break;
    case GridKey::End:
      if (!rules.pageKeys) return {};
      target = g.lastRow;
      break;
  }
  if (g.lastRow < 1) return {};
  target = std::clamp<int32_t>(target, 1, g.lastRow);
  if (target == current) return {};
  // Up and down keep a single cell's column, or the whole-row selection.
  if (SingleCell(g)) return {GridMove::Cell, target, g.col};
  return {GridMove::Row, target, 0};
}

}  // namespace orvo::editor
