// The script reader over arbitrary bytes: whole script files, as Open reads them.
// The descrambler that it calls for scrambled cells has a target of its own
// (fuzz_descramble), which checks its round trips with every key.
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/script_grid.h"
#include "storage/script_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  orvo::ScriptGrid grid;
  const orvo::LoadReport report = orvo::AppendScriptText(text, grid);
  if (report.rowsAdded != grid.Rows() - 1) __builtin_trap();
  // What was read saves and reads back to the same rows.
  const std::string written = orvo::SerializeScript(grid);
  orvo::ScriptGrid again;
  orvo::AppendScriptText(written, again);
  if (again.Rows() != grid.Rows()) __builtin_trap();
  // And saving what was read again comes to the same bytes: at once, or after one
  // more round where an older form left "Move" or "KeyPress" in a cell, which the
  // current form's reading renames.
  const std::string second = orvo::SerializeScript(again);
  orvo::ScriptGrid third;
  orvo::AppendScriptText(second, third);
  if (orvo::SerializeScript(third) != second) __builtin_trap();
  return 0;
}
