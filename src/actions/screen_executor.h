// Carries out a row as system-wide input: cursor moves, mouse and key events.
#pragma once
#include <functional>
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

  // keepGoing, when given, is asked after each wait of a row that holds keys: a
  // Pause or Stop that came during the wait let go of what the row held, so the
  // row goes no further and presses nothing more. False: it was cut before its
  // mouse action reached the screen, and a resumed run plays it again from its
  // first press.
  bool Execute(const PlayedRow& row, const std::function<bool()>& keepGoing = {});
  // The same from cell texts: ctrl, shift and alt hold their key when exactly "1".
  void ExecuteOnScreen(const std::string& code, int32_t x, int32_t y, const std::string& value,
                       const std::string& ctrl, const std::string& shift, const std::string& alt);

 private:
  bool Play(const PlayedRow& row, bool held);
  void MouseAction(Action action, int32_t x, int32_t y);
  void Step();  // the wait between the steps of a mouse action
  void Button(uint32_t flag);
  void To(int32_t x, int32_t y);
  void HeldWait(int64_t ms);

  // Set while a row that holds keys plays and its run may be interrupted.
  const std::function<bool()>* keepGoing_ = nullptr;
  bool cut_ = false;         // a wait of the held row saw its run interrupted
  bool reached_ = false;     // the held row's mouse action moved or pressed

  Desktop& desktop_;
  const Settings& settings_;
  Typer& typer_;
};

}  // namespace orvo
