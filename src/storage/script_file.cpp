#include "storage/script_file.h"

#include "script/row_colour.h"
#include "storage/scramble.h"

namespace orvo {
namespace {

bool IsScrambledField(int field) { return (field >= 3 && field <= 9) || field == 16; }

// The Vietnamese display names that the older forms' renaming writes into column 1.
constexpr std::string_view kAutoItName = "Go\xF5 ph\xEDm AutoIT";
constexpr std::string_view kMouseMoveName = "Di chuye\xE5n chuo\xE4t";

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t at = line.find(kFieldSeparator, start);
    if (at == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, at - start));
    start = at + kFieldSeparator.size();
  }
}

// The renaming of the older codes when a field of an older form is stored.
void RenameOlderCode(RowCells& c, std::string_view field) {
  if (field == "KeyPress") {
    c[kColMouseEvent] = "KeyBoardAutoIT";
    c[kColActions] = std::string(kAutoItName);
  } else if (field == "Move") {
    c[kColMouseEvent] = "MouseMove";
    c[kColActions] = std::string(kMouseMoveName);
  }
}

LineStatus ReadFields(const std::vector<std::string_view>& f, bool rename, RowCells& c) {
  switch (f.size()) {
    case 17:
      for (int i = 1; i < kGridColumns; ++i) {
        if (!IsScrambledField(i)) {
          c[size_t(i)] = std::string(f[size_t(i)]);
          continue;
        }
        auto plain = DescrambleText(f[size_t(i)], kCellKey);
        if (!plain) return LineStatus::Unreadable;
        c[size_t(i)] = std::move(*plain);
      }
      if (rename) {
        for (int i = 1; i < kGridColumns; ++i) {
          if (c[size_t(i)] == "Move") c[size_t(i)] = "MouseMove";
          else if (c[size_t(i)] == "KeyPress") c[size_t(i)] = "KeyBoardAutoIT";
        }
      }
      return LineStatus::Row;
    case 16:
      for (int i = 1; i <= 15; ++i) {
        c[size_t(i)] = std::string(f[size_t(i)]);
        if (rename) RenameOlderCode(c, f[size_t(i)]);
      }
      return LineStatus::Row;
    case 12:
      c[kColActions] = std::string(f[1]);
      c[kColValues] = std::string(f[2]);
      c[kColX] = c[kColMouseX] = c[kColPosX] = std::string(f[3]);
      c[kColY] = c[kColMouseY] = c[kColPosY] = std::string(f[4]);
      c[kColWait] = std::string(f[5]);
      c[kColCtrl] = c[kColShift] = c[kColAlt] = "0";
      c[kColMouseEvent] = std::string(f[7]);
      if (rename) RenameOlderCode(c, f[7]);
      c[kColSyntax] = std::string(f[8]);
      c[kColHandle] = std::string(f[9]);
      c[kColColor] = std::string(f[11]);
      return LineStatus::Row;
    default:
      return LineStatus::OtherForm;
  }
}

}  // namespace

std::string WriteScriptLine(const ScriptGrid& grid, int32_t row) {
  std::string line;
  for (int col = 0; col < kGridColumns; ++col) {
    if (col > 0) line += kFieldSeparator;
    const std::string_view cell = grid.TextMatrix(row, col);
    if (IsScrambledField(col)) {
      line += ScrambleText(cell, kCellKey);
    } else {
      line += cell;
    }
  }
  return line;
}

bool CellBreaksScriptLine(int col, std::string_view text) {
  if (IsScrambledField(col)) return false;  // scrambled cells are plain hex letters
  return text.find(kFieldSeparator) != std::string_view::npos ||
         text.find_first_of("\r\n") != std::string_view::npos;
}

std::string SerializeScript(const ScriptGrid& grid) {
  std::string text;
  for (int32_t row = 1; row < grid.Rows(); ++row) {
    text += WriteScriptLine(grid, row);
    text += "\r\n";
  }
  text += "\r\n";
  return text;
}

ParsedLine ReadScriptLine(std::string_view line, bool rename) {
  ParsedLine result;
  if (line.empty()) {
    result.status = LineStatus::Empty;
    return result;
  }
  std::vector<std::string_view> fields = SplitFields(line);
  std::string unscrambled;
  if (fields.size() == 1) {
    auto plain = DescrambleText(line, kLegacyLineKey);
    if (!plain) {
      result.status = LineStatus::Unreadable;
      return result;
    }
    unscrambled = std::move(*plain);
    fields = SplitFields(unscrambled);
  }
  result.status = ReadFields(fields, rename, result.cells);
  return result;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

LoadReport AppendScriptText(std::string_view text, ScriptGrid& grid) {
  LoadReport report;
  const std::vector<std::string_view> lines = SplitLines(text);
  const bool redraw = grid.Redraw();
  grid.SetRedraw(false);
  int32_t lineNumber = 0;
  for (std::string_view line : lines) {
    ++lineNumber;
    ParsedLine parsed = ReadScriptLine(line, /*rename=*/true);
    if (parsed.status == LineStatus::Unreadable || parsed.status == LineStatus::OtherForm) {
      report.skippedLines.push_back(lineNumber);
    }
    if (parsed.status != LineStatus::Row) continue;
    const int32_t row = grid.Rows();
    grid.AddRow();
    parsed.cells[kColNumber] = FormatRowNumber(row);
    std::array<std::string_view, kGridColumns> views;
    for (size_t i = 0; i < views.size(); ++i) views[i] = parsed.cells[i];
    grid.SetRowTexts(row, views);
    ColourRow(grid, row);
    ++report.rowsAdded;
  }
  grid.SetRedraw(redraw);
  return report;
}

}  // namespace orvo
