// The player's routes to window targeting and the window-message executor, as
// the row executor and the typer take them.
#pragma once
#include <string>

#include "actions/window_executor.h"
#include "keyboard/typing.h"
#include "player/row_executor.h"
#include "targeting/window_targeting.h"

namespace orvo {

class TargetedRowWindows final : public RowWindows {
 public:
  TargetedRowWindows(WindowTargeting& targeting, WindowExecutor& executor)
      : targeting_(targeting), executor_(executor) {}
  Hwnd FindWindow(const std::string& selector, SelectorMiss* miss) override {
    return targeting_.FindWindowBySelector(selector, miss);
  }
  Hwnd RootWindow(Hwnd window) override { return targeting_.RootWindow(window); }
  bool IsWindowHung(Hwnd window) override { return targeting_.IsWindowHung(window); }
  void ExecuteInWindow(Hwnd window, const RowValues& row) override {
    executor_.Execute(window, row);
  }

 private:
  WindowTargeting& targeting_;
  WindowExecutor& executor_;
};

// The typer and this route each hold the other: the route is built first,
// keeps the typer and the targeting, and is used only when the typer types.
class TargetedRootFocus final : public RootFocusTyping {
 public:
  TargetedRootFocus(WindowTargeting& targeting, Typer& typer)
      : targeting_(targeting), typer_(typer) {}
  void FocusRootAndType(Hwnd window, const std::string& piece) override {
    targeting_.FocusRootAndType(window, piece, typer_);
  }

 private:
  WindowTargeting& targeting_;
  Typer& typer_;
};

}  // namespace orvo
