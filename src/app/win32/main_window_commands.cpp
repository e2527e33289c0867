// The main window's commands: what each toolbar button and menu item does,
// and which of them a run turns on and off.
#include "aids/win32/aids_host.h"
#include "aids/win32/window_manager_forms.h"
#include "app/win32/main_window.h"
#include "editor/win32/build_dialog.h"
#include "editor/win32/main_window_ids.h"
#include "editor/win32/option_dialog.h"
#include "editor/win32/repeat_dialog.h"
#include "editor/win32/variable_dialog.h"

namespace orvo::editor {

// Every command of the toolbars and the menus, the buttons first, in the
// toolbars' order. A menu item and its button share one handler.
const MainWindowView::CommandEntry MainWindowView::kCommands[] = {
    // The run toolbar
    {kCmdRun, [](MainWindowView& w) { w.RunCommand(); }, Command::Run},
    {kCmdPause, [](MainWindowView& w) { w.session_.controller.Pause(); }, Command::Pause},
    {kCmdStop, [](MainWindowView& w) { w.session_.controller.Stop(); }, Command::Stop},
    {kCmdRepeat,
     [](MainWindowView& w) {
       ShowRepeatDialog(w.window_, w.session_.controller, w.session_.store, w.desktop_.dialogs,
                        w.font_.get());
     },
     std::nullopt},
    {kCmdRecorder, [](MainWindowView& w) { w.aids_->OpenRecorder(); }, std::nullopt},
    {kCmdInsert, [](MainWindowView& w) { w.editing_.Editor().AppendRow(); }, Command::Insert},
    {kCmdInsertBelow, [](MainWindowView& w) { w.editing_.Editor().InsertRowBelow(); }, std::nullopt},
    {kCmdEdit, [](MainWindowView& w) { w.editing_.Editor().StoreRow(); }, Command::Edit},
    {kCmdDelete, [](MainWindowView& w) { w.editing_.Editor().DeleteRow(); }, Command::Delete},
    {kCmdUp, [](MainWindowView& w) { w.editing_.Editor().MoveRowUp(); }, std::nullopt},
    {kCmdDown, [](MainWindowView& w) { w.editing_.Editor().MoveRowDown(); }, std::nullopt},
    {kChkEveryWindow, [](MainWindowView& w) { w.ToggleEveryWindow(); }, std::nullopt},
    // The file and tool toolbar
    {kCmdNew, [](MainWindowView& w) { w.NewScript(); }, std::nullopt},
    {kCmdOpen, [](MainWindowView& w) { w.OpenScript(); }, std::nullopt},
    {kCmdSave, [](MainWindowView& w) { w.session_.document.SaveScript(); }, std::nullopt},
    {kCmdImport, [](MainWindowView& w) { w.ImportScript(); }, std::nullopt},
    {kCmdVariable, [](MainWindowView& w) { ShowVariableDialog(w.window_, w.session_, w.font_.get()); },
     std::nullopt},
    {kCmdOptionTool, [](MainWindowView& w) { ShowOptionDialog(w.window_, w.session_, w.font_.get()); },
     std::nullopt},
    {kCmdVN, [](MainWindowView& w) { w.SwitchLanguage(true); }, std::nullopt},
    {kCmdUK, [](MainWindowView& w) { w.SwitchLanguage(false); }, std::nullopt},
    {kCmdOSK, [](MainWindowView& w) { w.ShowOnScreenKeyboard(); }, std::nullopt},
    {kCmdHide, [](MainWindowView& w) { w.MinimizeToTray(); }, std::nullopt},
    {kCmdChangeProcess,
     [](MainWindowView& w) {
       aids::ShowSetTitleForm(w.window_,
                              {w.desktop_, w.session_.targeting, w.CurrentLanguage(), w.font_.get()});
     },
     std::nullopt},
    {kCmdExit, [](MainWindowView& w) { w.Leave(CloseRoute::ExitButton); }, std::nullopt},
    // The action panel
    {kCmdChangeAllDelayTimes, [](MainWindowView& w) { w.editing_.Editor().SetAllWaits(); },
     std::nullopt},
    {kCmdUpdateColor, [](MainWindowView& w) { w.editing_.Editor().UpdateColour(); }, std::nullopt},
    {kChkHotKey,
     [](MainWindowView& w) {
       // The box decides: ticked installs the hook, unticked removes it.
       w.aids_->SetHotkeysEnabled(::IsDlgButtonChecked(w.actionPanel_, kChkHotKey) == BST_CHECKED);
     },
     std::nullopt},
    // File
    {kMnuNewScript, [](MainWindowView& w) { w.NewScript(); }, std::nullopt},
    {kMnuOpenScript, [](MainWindowView& w) { w.OpenScript(); }, std::nullopt},
    {kMnuImportScript, [](MainWindowView& w) { w.ImportScript(); }, std::nullopt},
    {kMnuSaveScript, [](MainWindowView& w) { w.session_.document.SaveScript(); }, std::nullopt},
    {kMnuSaveAs, [](MainWindowView& w) { w.session_.document.SaveScriptAs(); }, std::nullopt},
    {kMnuShortCutDesktop, [](MainWindowView& w) { w.CreateDesktopShortcut(); }, std::nullopt},
    {kMnuExit, [](MainWindowView& w) { w.Leave(CloseRoute::ExitMenu); }, std::nullopt},
    // Tools
    {kMnuWindowsManager, [](MainWindowView& w) { w.ShowWindowsManager(); }, std::nullopt},
    {kMnuHotKy, [](MainWindowView& w) { w.aids_->ShowHotkeyEditor(); }, std::nullopt},
    {kMnuBuild,
     [](MainWindowView& w) {
       ShowBuildDialog(w.window_, w.desktop_, w.session_.store, w.CurrentLanguage(), w.font_.get());
     },
     std::nullopt},
    {kMnuTrace, [](MainWindowView& w) { w.ShowTraceWindow(); }, std::nullopt},
    {kMnuOptions, [](MainWindowView& w) { ShowOptionDialog(w.window_, w.session_, w.font_.get()); },
     std::nullopt},
    // Help
    {kMnuHelpOffline, [](MainWindowView& w) { w.OpenHelp(true); }, std::nullopt},
    {kMnuHomePage, [](MainWindowView& w) { w.OpenHelp(false); }, std::nullopt},
};

const MainWindowView::CommandEntry* MainWindowView::FindCommand(int id) {
  for (const CommandEntry& c : kCommands) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// The run's rules turn the run and row buttons on and off.
void MainWindowView::SetCommandEnabled(Command command, bool enabled) {
  for (const CommandEntry& c : kCommands) {
    if (c.enabledBy == command) ::EnableWindow(Control(c.id), enabled);
  }
}

void MainWindowView::OnCommand(int id) {
  // The other ids (the divider, the panel's own controls) do nothing here.
  if (const CommandEntry* command = FindCommand(id)) command->handler(*this);
}

void MainWindowView::NewScript() {
  if (session_.document.OfferToSaveChanges()) editing_.Editor().NewScript();
}

void MainWindowView::OpenScript() {
  if (!session_.document.OfferToSaveChanges()) return;
  session_.document.OpenScript();
  editing_.Editor().AfterScriptRead();
}

void MainWindowView::ImportScript() {
  session_.document.ImportScript();
  editing_.Editor().AfterScriptRead();
}

void MainWindowView::ShowWindowsManager() {
  // The main window stays hidden while the window manager is open.
  const aids::WindowFormContext context{desktop_, session_.targeting, CurrentLanguage(), font_.get()};
  HWND main = window_;
  ::ShowWindow(window_, SW_HIDE);
  if (!aids::ShowProcessForm(window_, context, [main] { ::ShowWindow(main, SW_SHOW); })) {
    ::ShowWindow(window_, SW_SHOW);
  }
}

}  // namespace orvo::editor
