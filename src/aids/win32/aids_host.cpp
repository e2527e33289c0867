#include "aids/win32/aids_host.h"

#include "aids/win32/hotkey_dialog.h"
#include "options/ui_text.h"
#include "platform/win32/window_handle.h"

namespace orvo::aids {

AidsHost::AidsHost(Session& session, HWND mainWindow, HFONT font,
                   std::function<void(const std::function<void()>&)> nested,
                   std::function<void(int32_t row)> afterRows)
    : session_(session),
      main_(mainWindow),
      font_(font),
      sink_(session.desktop, session.settings, session.grid, session.targeting, session.companion),
      target_(session, sink_),
      hotkeys_(session.desktop, session.store, target_),
      recorder_(session.desktop, session.settings, sink_),
      toolbar_(recorder_, [this] {
        ::ShowWindow(main_, SW_SHOW);
        ::SetForegroundWindow(main_);
      }) {
  target_.nested = std::move(nested);
  sink_.rowChanged = std::move(afterRows);
  sink_.actionName = [this](const std::string& code) {
    return ActionListName(LanguageFromSetting(session_.settings.language), ActionListPosition(code));
  };
  // The panel's handle box starts from the setting, as the main window sets it.
  sink_.panel().handle = session_.settings.controlHandle == 1;
}

AidsHost::~AidsHost() { Shutdown(); }

void AidsHost::SetHotkeysEnabled(bool ticked) { hotkeys_.SetEnabled(ticked); }

void AidsHost::ShowHotkeyEditor() {
  ShowHotkeyDialog(main_, session_.store, session_.desktop.dialogs, font_);
}

void AidsHost::OpenRecorder() {
  if (toolbar_.IsOpen()) return;
  ::ShowWindow(main_, SW_HIDE);
  if (!toolbar_.Open(main_)) {
    ::ShowWindow(main_, SW_SHOW);
    return;
  }
  sink_.recorderWindows.clear();
  for (HWND w : toolbar_.Windows()) sink_.recorderWindows.insert(win32::FromHwnd(w));
}

void AidsHost::Shutdown() {
  hotkeys_.Remove();
  if (toolbar_.IsOpen()) recorder_.Stop();
}

}  // namespace orvo::aids
