#include "aids/win32/aids_host.h"

#include "aids/win32/hotkey_dialog.h"
#include "platform/win32/window_handle.h"

namespace orvo::aids {

AidsHost::AidsHost(Session& session, ScriptEditor& editor, HWND mainWindow, HFONT font,
                   std::function<void(const std::function<void()>&)> nested)
    : session_(session),
      main_(mainWindow),
      font_(font),
      editor_(editor),
      sink_(editor),
      target_(session, sink_),
      hotkeys_(session.desktop, session.store, target_),
      recorder_(session.desktop, session.settings, sink_),
      toolbar_(recorder_, [this] {
        ::ShowWindow(main_, SW_SHOW);
        ::SetForegroundWindow(main_);
      }) {
  target_.nested = std::move(nested);
  // Presses on the open toolbar make no row, whether recorded or Ctrl+Shift+I.
  editor_.isRecorderWindow = [this](Hwnd w) {
    for (HWND own : toolbar_.Windows()) {
      if (win32::FromHwnd(own) == w) return true;
    }
    return false;
  };
}

AidsHost::~AidsHost() {
  Shutdown();
  editor_.isRecorderWindow = nullptr;
}

void AidsHost::SetHotkeysEnabled(bool ticked) { hotkeys_.SetEnabled(ticked); }

void AidsHost::ShowHotkeyEditor() {
  ShowHotkeyDialog(main_, session_.store, session_.desktop.dialogs, font_);
}

void AidsHost::OpenRecorder() {
  if (toolbar_.IsOpen()) return;
  ::ShowWindow(main_, SW_HIDE);
  if (!toolbar_.Open(main_)) ::ShowWindow(main_, SW_SHOW);
}

void AidsHost::Shutdown() {
  hotkeys_.Remove();
  if (toolbar_.IsOpen()) recorder_.Stop();
}

}  // namespace orvo::aids
