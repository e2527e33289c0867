// The cell number rule, the piece rule and key lookups over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "keyboard/key_names.h"
#include "script/cell_number.h"
#include "script/script_grid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)orvo::CellNumber(text);
  (void)orvo::CellWhole(text);
  (void)orvo::CellSmall(text);
  size_t total = 0;
  for (const auto& piece : orvo::SplitPieces(text)) {
    total += piece.size();
    (void)orvo::KeyOfText(piece);
  }
  // Pieces never lose or invent characters.
  if (total != text.size()) __builtin_trap();
  return 0;
}
