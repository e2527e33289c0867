// Stand-ins for the pieces a run controller, a row executor, a file runner and a
// typer are built with. Each does nothing until a test gives it something to do.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "keyboard/typing.h"
#include "player/file_script_runner.h"
#include "player/ping_gate.h"
#include "player/row_executor.h"
#include "player/run_controller.h"

namespace orvo::test {

// Every row is done unless `play` says otherwise.
struct FakeRows : RowRunner {
  std::function<bool(int32_t row)> play;
  bool ExecuteRow(int32_t row) override { return play ? play(row) : true; }
};

// Lets every row through at once; `before` runs where the gate would hold.
struct FakePingGate : BeforeRowGate {
  std::function<void()> before;
  PingOutcome BeforeRow() override {
    if (before) before();
    return {};
  }
};

// Nothing plays in place of a run or a file.
struct PlaysHere : RunInstead, FileRunInstead {
  bool PlayInstead(bool) override { return false; }
  bool PlayFileInstead(const std::vector<RowCells>&) override { return false; }
};

// The Shift and Windows keys of a posted text go to `typed`, when given.
struct FakeRootFocus : RootFocusTyping {
  std::function<void(Hwnd window, const std::string& piece)> typed;
  void FocusRootAndType(Hwnd window, const std::string& piece) override {
    if (typed) typed(window, piece);
  }
};

// Finds nothing and drives nothing unless told how; every window is its own root.
struct FakeRowWindows : RowWindows {
  std::function<Hwnd(const std::string& selector)> find;
  std::function<Hwnd(Hwnd)> root;
  std::function<bool(Hwnd)> hung;
  std::function<void(Hwnd window, const RowValues& row)> execute;
  Hwnd FindWindow(const std::string& selector, SelectorMiss*) override {
    return find ? find(selector) : kNoWindow;
  }
  Hwnd RootWindow(Hwnd window) override { return root ? root(window) : window; }
  bool IsWindowHung(Hwnd window) override { return hung && hung(window); }
  void ExecuteInWindow(Hwnd window, const RowValues& row) override {
    if (execute) execute(window, row);
  }
};

// What a run controller of a test is built with: rows played by `rows.play`, no
// ping gate, nothing in place of the loop.
struct RunWiring {
  FakeRows rows;
  FakePingGate ping;
  PlaysHere instead;
};

}  // namespace orvo::test
