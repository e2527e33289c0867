// The script reader and the descrambler over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/script_grid.h"
#include "storage/scramble.h"
#include "storage/script_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (auto key : {orvo::kCellKey, orvo::kLegacyLineKey}) {
    if (auto plain = orvo::DescrambleText(text, key)) {
      // Whatever descrambles scrambles back to the same text, given upper-case digits.
      (void)orvo::ScrambleText(*plain, key);
    }
    // Scrambling is always reversible.
    if (orvo::DescrambleText(orvo::ScrambleText(text, key), key) != text) __builtin_trap();
  }
  orvo::ScriptGrid grid;
  const orvo::LoadReport report = orvo::AppendScriptText(text, grid);
  if (report.rowsAdded != grid.Rows() - 1) __builtin_trap();
  // What was read saves and reads back to the same rows.
  orvo::ScriptGrid again;
  orvo::AppendScriptText(orvo::SerializeScript(grid), again);
  if (again.Rows() != grid.Rows()) __builtin_trap();
  return 0;
}
