// Views that show nothing, for tests of the editor and of what writes through it.
#pragma once
#include <cstdint>
#include <string>

#include "aids/hotkeys.h"
#include "editor/script_editor.h"
#include "player/run_controller.h"

namespace orvo::test {

class SilentPlayerView : public PlayerView {
 public:
  Hwnd MainWindow() override { return main; }
  void SetCommandEnabled(Command, bool) override {}
  void SetStatusText(int, const std::u16string&) override {}
  void MinimizeToTray() override {}
  void RestoreFromTray() override {}
  Hwnd main = kNoWindow;
};

class QuietEditorView : public ScriptEditorView {
 public:
  void SetRowButtonEnabled(RowButton, bool) override {}
  void ShowCellEditor(int32_t, int32_t, const std::string&) override {}
  void HideCellEditor() override {}
  void FocusGrid() override {}
};

// A hotkey target that counts the runs the keys asked for, always stopped.
class CountingTarget : public HotkeyTarget {
 public:
  int runs = 0;
  RunState State() override { return RunState::Stop; }
  void Run() override { ++runs; }
  void Pause() override {}
  void Stop() override {}
  void RunScriptFile(const std::string&) override {}
  void InsertLeftClick() override {}
};

}  // namespace orvo::test
