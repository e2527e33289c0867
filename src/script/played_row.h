// One row as it is played: read from the grid or a script file once, with its
// wait resolved (random range, variables, prefix value applied), and handed down
// to the executors, which parse no cell again.
#pragma once
#include <cstdint>
#include <string>

#include "script/action_code.h"
#include "trace/row_report.h"

namespace orvo {

struct PlayedRow {
  int32_t row = 0;
  std::string code;  // the action code text, as the cell holds it
  // The executors ignore letter case; typed keys compare the code exactly, so a
  // code that differs only by case posts no key.
  Action action = Action::None;
  Action exactAction = Action::Other;
  std::string value;
  int32_t x = 0, y = 0;    // the screen point
  int32_t px = 0, py = 0;  // the window point
  int32_t wait = 0;        // milliseconds, before the ticker
  bool ctrl = false, shift = false, alt = false;  // each cell exactly "1"
  bool altNumber = false;  // the Alt cell reads as a number other than 0
  std::string selector;
  bool handle = false;  // bound to a window
  int32_t colour = -2;  // -2: no colour test

  // A cell the reading had to guess at: the first one, for the row's report.
  RowReason warning = RowReason::None;
  std::string warningDetail;

  // The code and modifier cells as a row holds them.
  void SetCode(const std::string& codeText);
  void SetModifiers(const std::string& ctrlCell, const std::string& shiftCell,
                    const std::string& altCell);
};

// A row from the cells an executor used to take one by one; the point goes to
// both the screen and the window point.
PlayedRow RowOfCells(const std::string& code, const std::string& value, int32_t x, int32_t y,
                     const std::string& ctrl, const std::string& shift, const std::string& alt);

}  // namespace orvo
