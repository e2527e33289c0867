// The background colour of a row by its action.
#pragma once
#include <string_view>

#include "platform/types.h"
#include "script/script_grid.h"

namespace orvo {

Colour RowColour(std::string_view code);

// Colours cells 1 to 16 of the row with its action's colour; the row becomes current.
void ColourRow(ScriptGrid& grid, int32_t row);

}  // namespace orvo
