// The automation aids of one main window: the hotkey hook with its editor, and
// the recorder with its toolbar. The main window owns one and calls it from its
// commands.
#pragma once
#include <functional>
#include <memory>

#include "aids/editor_record_sink.h"
#include "aids/hotkeys.h"
#include "aids/recorder.h"
#include "aids/session_hotkeys.h"
#include "aids/win32/recorder_toolbar.h"
#include "editor/script_editor.h"
#include "editor/session.h"
#include "platform/win32/windows_include.h"

namespace orvo::aids {

class AidsHost {
 public:
  // Recorded rows and Ctrl+Shift+I go through the main window's editor; nested
  // runs a loop that may outlive a window message (a run, a file run).
  AidsHost(Session& session, ScriptEditor& editor, HWND mainWindow, HFONT font,
           std::function<void(const std::function<void()>&)> nested);
  ~AidsHost();
  AidsHost(const AidsHost&) = delete;
  AidsHost& operator=(const AidsHost&) = delete;

  // The ChkHotKey box was clicked: ticked installs the hook, unticked removes it.
  void SetHotkeysEnabled(bool ticked);
  // Tools > Hot key: the modal editor.
  void ShowHotkeyEditor();
  // CmdRecorder: hides the main window and opens the recorder toolbar.
  void OpenRecorder();
  // The main window closes.
  void Shutdown();

 private:
  Session& session_;
  HWND main_;
  HFONT font_;
  ScriptEditor& editor_;
  EditorRecordSink sink_;
  SessionHotkeyTarget target_;
  HotkeyHook hotkeys_;
  Recorder recorder_;
  RecorderToolbar toolbar_;
};

}  // namespace orvo::aids
