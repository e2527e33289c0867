// The build list file reader and the data-file scrambler over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/build_package.h"
#include "storage/scramble.h"
#include "storage/script_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  orvo::editor::TextTable list(orvo::editor::kBuildListCols);
  const int32_t added = orvo::editor::AppendBuildListText(text, list);
  if (added != list.DataRows()) __builtin_trap();
  // A list read from a file saves and reads back to the same cells.
  orvo::editor::TextTable again(orvo::editor::kBuildListCols);
  orvo::editor::AppendBuildListText(orvo::editor::SerializeBuildList(list), again);
  if (again.DataRows() != list.DataRows()) __builtin_trap();
  for (int32_t r = 1; r < list.Rows(); ++r) {
    for (int32_t c = 0; c < list.Cols(); ++c) {
      if (again.Text(r, c) != list.Text(r, c)) __builtin_trap();
    }
  }
  // Every line of a data file descrambles to the line of the script.
  const std::string scrambled = orvo::editor::ScrambleForBuild(text);
  const auto lines = orvo::SplitLines(text);
  const auto dataLines = orvo::SplitLines(scrambled);
  if (dataLines.size() != lines.size()) __builtin_trap();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (orvo::DescrambleText(dataLines[i], orvo::kBuildKey) != std::string(lines[i])) __builtin_trap();
  }
  for (const char* p : {"", ".", "..", "a\\..", "a/b"}) (void)orvo::editor::DataFileName(p + text);
  return 0;
}
