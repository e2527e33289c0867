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

}  // namespace orvo
