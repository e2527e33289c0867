#include "script/played_row.h"

#include "script/cell_number.h"
#include "script/script_grid.h"

namespace orvo {

void PlayedRow::SetCode(const std::string& codeText) {
  code = codeText;
  exactAction = ActionFromCode(code, /*ignoreCase=*/false);
  // A code spelled exactly needs no second look.
  action = exactAction != Action::Other ? exactAction : ActionFromCode(code, /*ignoreCase=*/true);
}

void PlayedRow::SetModifiers(const std::string& ctrlCell, const std::string& shiftCell,
                             const std::string& altCell) {
  ctrl = CellIsOn(ctrlCell);
  shift = CellIsOn(shiftCell);
  alt = CellIsOn(altCell);
  altNumber = CellNumber(altCell) != 0;
}

PlayedRow RowOfCells(const std::string& code, const std::string& value, int32_t x, int32_t y,
                     const std::string& ctrl, const std::string& shift, const std::string& alt) {
  PlayedRow row;
  row.SetCode(code);
  row.SetModifiers(ctrl, shift, alt);
  row.value = value;
  row.x = row.px = x;
  row.y = row.py = y;
  return row;
}

}  // namespace orvo
