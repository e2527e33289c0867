// Recording in a benchmark's own process the way ORVO.exe records: a session
// over the desktop, its editor with the panel as at start-up, and the record
// sink that writes through that editor. No companion library is loaded.
#pragma once
#include <string>

#include "aids/editor_record_sink.h"
#include "aids/hotkeys.h"
#include "editor/script_editor.h"
#include "editor/session.h"
#include "orvo_bench_support.h"

namespace bench {

// Hotkey actions are counted, never carried out: these benchmarks play nothing.
class CountingHotkeyTarget final : public orvo::HotkeyTarget {
 public:
  int actions = 0;
  orvo::RunState State() override { return orvo::RunState::Stop; }
  void Run() override { ++actions; }
  void Pause() override { ++actions; }
  void Stop() override { ++actions; }
  void RunScriptFile(const std::string&) override { ++actions; }
  void InsertLeftClick() override { ++actions; }
};

class NoPlayerView final : public orvo::PlayerView {
 public:
  orvo::Hwnd MainWindow() override { return orvo::kNoWindow; }
  void SetCommandEnabled(orvo::Command, bool) override {}
  void SetStatusText(int, const std::u16string&) override {}
  void MinimizeToTray() override {}
  void RestoreFromTray() override {}
};

class NoEditorView final : public orvo::ScriptEditorView {
 public:
  void SetRowButtonEnabled(orvo::RowButton, bool) override {}
  void ShowCellEditor(int32_t, int32_t, const std::string&) override {}
  void HideCellEditor() override {}
  void FocusGrid() override {}
};

struct EditorRecording {
  EditorRecording(orvo::Desktop& desktop, const std::string& folder)
      : session(desktop, companion, player, folder), editor(session, view), sink(editor) {}
  // The panel as the main window sets it at start-up, after the settings.
  void StartupPanel() {
    editor.SetStartupWait();
    editor.SetStartupHandle();
    editor.SelectStartupAction();
  }

  NoCompanion companion;
  NoPlayerView player;
  NoEditorView view;
  orvo::Session session;
  orvo::ScriptEditor editor;
  orvo::EditorRecordSink sink;
};

}  // namespace bench
