// Script files: one line per row, cells joined by "<#>", the number cells scrambled.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_grid.h"

namespace orvo {

constexpr std::string_view kFieldSeparator = "<#>";

// Column 0 is left empty: rows are numbered by their place.
using RowCells = std::array<std::string, kGridColumns>;

// The 17 fields of a grid row, fields 3 to 9 and 16 scrambled with the cell key.
std::string WriteScriptLine(const ScriptGrid& grid, int32_t row);

// A cell stored as it stands that holds "<#>" or a line break: its line would
// split into other fields or lines, and the row would be lost on reading.
bool CellBreaksScriptLine(int col, std::string_view text);

// The whole file: every row's line and CR LF, then one more CR LF.
std::string SerializeScript(const ScriptGrid& grid);

enum class LineStatus {
  Row,         // cells were read
  Empty,       // an empty line
  OtherForm,   // a field count the reader does not know
  Unreadable,  // a scrambled line or cell that does not descramble
};

struct ParsedLine {
  LineStatus status = LineStatus::OtherForm;
  RowCells cells;
};

// Reads one line without its end: the 17-, 16- and 12-field forms, and a whole line
// scrambled with the legacy key. rename turns the older codes "Move" and "KeyPress"
// into their current names, as the grid loader does; the file-script runner does not.
ParsedLine ReadScriptLine(std::string_view line, bool rename);

// Lines of a text, without their ends (CR LF, LF or CR).
std::vector<std::string_view> SplitLines(std::string_view text);

struct LoadReport {
  int32_t rowsAdded = 0;
  // Lines that gave no row, empty ones aside: those that did not descramble and
  // those of a form the reader does not know. 1-based line numbers, in order.
  std::vector<int32_t> skippedLines;
};

// Appends the rows of a script text below the grid's rows, numbered on from them
// and coloured by their action.
LoadReport AppendScriptText(std::string_view text, ScriptGrid& grid);

}  // namespace orvo
