// Carries out a row as system-wide input: cursor moves, mouse and key events.
#pragma once
#include <string>

#include "keyboard/typing.h"
#include "platform/desktop.h"
#include "script/played_row.h"
#include "script/settings.h"

namespace orvo {

class ScreenExecutor {
 public:
  ScreenExecutor(Desktop& desktop, const Settings& settings, Typer& typer)
      : desktop_(desktop), settings_(settings), typer_(typer) {}

  void Execute(const PlayedRow& row);
  // The same from cell texts: ctrl, shift and alt hold their key when exactly "1".
  void ExecuteOnScreen(const std::string& code, int32_t x, int32_t y, const std::string& value,
                       const std::string& ctrl, const std::string& shift, const std::string& alt);

 private:
  void MouseAction(Action action, int32_t x, int32_t y);
  void Step();  // the wait between the steps of a mouse action
  void Button(uint32_t flag);
  void To(int32_t x, int32_t y);

  Desktop& desktop_;
  const Settings& settings_;
  Typer& typer_;
};

}  // namespace orvo
