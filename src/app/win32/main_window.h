// The main window ORVO (the view; its rules are in editor/main_window_model.h): toolbars, the action panel's place, the script grid, the
// status bar and the menus; the start-up steps the program's entry calls in
// order, the run commands and the shut-down writes.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aids/onscreen_keyboard.h"
#include "editor/main_window_model.h"
#include "editor/main_window_texts.h"
#include "editor/session.h"
#include "editor/win32/grid_editing.h"
#include "editor/win32/grid_view.h"
#include "editor/win32/main_window_controls.h"
#include "options/ui_text.h"
#include "platform/companion.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_menus.h"
#include "platform/win32/owned_handle.h"
#include "platform/win32/win32_threads.h"
#include "platform/win32/window_proc.h"

namespace orvo::aids {
class AidsHost;
}

namespace orvo::editor {

class TraceWindow;

class MainWindowView final : public PlayerView, public MainWindowLabels {
 public:
  // The session the window plays and edits with is built here, with this
  // window as the player's view.
  MainWindowView(win32::Win32Desktop& desktop, CompanionLibrary& companion);
  ~MainWindowView() override;
  MainWindowView(const MainWindowView&) = delete;
  MainWindowView& operator=(const MainWindowView&) = delete;

  // The window with all its controls, hidden; its icon is the program's icon
  // resource iconId (the resource ids belong to the program, not to the editor).
  bool Create(HINSTANCE instance, int iconId);
  HWND Window() const { return window_; }

  // Start-up, in the order the program's start-up plan calls them.
  void ApplyTitle();
  // harrow.cur of the program folder: the pointer of the toolbar buttons and of
  // the panel controls that list it.
  void LoadPointerFile();
  void ResetRunState();
  void ApplyStartupPlacement();
  void CreateDesktopShortcut();
  void CreateGrid();
  void ApplyMainWindowLanguage();
  // The panel at start-up: the wait and ChkHandle, then the first action entry.
  void ApplyPanelDefaults();
  void SelectStartupAction();
  // The script named on the command line: read and run before the window is
  // first shown.
  void OpenScriptFromCommandLine(const std::string& path);
  const std::string& CommandLineScript() const { return commandLineScript_; }
  // A run for schedulers (/play:): the script is read and played in passes
  // without asking anything (what the run would show goes to the trace), the
  // trace is saved to tracePath when one is given, and the exit code comes back:
  // 0 every row done, 2 a row skipped or failed, 3 stopped or closed, 1 the
  // script could not be read or has no rows.
  int PlayFromCommandLine(const std::string& script, int passes, const std::string& tracePath);
  // From now on a change of the compact layout refreshes the captions.
  void FinishStartup() { startupDone_ = true; }
  void Show(int command);

  Session& session() { return session_; }
  ScriptGrid& Grid() { return session_.grid; }
  RunController& Controller() { return session_.controller; }
  GridView& View() { return gridView_; }
  GridEditing& Editing() { return editing_; }

  // PlayerView
  Hwnd MainWindow() override { return win32::FromHwnd(window_); }
  void SetCommandEnabled(Command command, bool enabled) override;
  void SetStatusText(int panel, const std::u16string& text) override;
  void MinimizeToTray() override;
  void RestoreFromTray() override;

  // MainWindowLabels (SetStatusText above serves both)
  void SetMenuCaption(std::string_view item, const std::u16string& text) override;
  void ApplyPanelLanguage(Language language) override;
  void ShowLanguageFlag(Language language) override;
  void GridRelabelled(Language language) override;
  void SetButtonText(std::string_view control, const std::u16string& text) override;
  void ConvertMenuBar() override;

 private:
  void ShowStatusTexts();
  friend LRESULT CALLBACK win32::WindowProcFor<MainWindowView>(HWND, UINT, WPARAM, LPARAM) noexcept;
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void CreateControls();
  HMENU BuildMenuBar();
  HWND CreateFrame(int id, int left, int top, int width, int height);
  void CreateButtons(HWND frame, const struct ButtonSpec* specs, size_t count);
  void PlaceButtons(HWND frame, const struct ButtonSpec* specs, size_t count, int top);
  // Every control at its place in twips, at the window's dots per inch.
  void LayoutControls();
  void OnDpiChanged(int dpi, const RECT* suggested);
  void DrawButton(const DRAWITEMSTRUCT& item);
  // The run toolbar's toggle for playing on every matching window: its picture
  // (stacked windows), sunken while on.
  void DrawEveryWindowChoice(HDC dc, const RECT& rc, bool pressed, bool enabled);
  void ToggleEveryWindow();
  // Panel 2 as wide as its text needs, at least its design width.
  int StatusPanel2Width(const std::u16string& text);
  // A toolbar button's or a menu item's command, looked up in kCommands
  // (main_window_commands.cpp).
  void OnCommand(int id);
  // One row of the command table: the control's id, what it does and, for the
  // controls a run turns on and off, the player's command that does so.
  struct CommandEntry {
    int id;
    void (*handler)(MainWindowView&);
    std::optional<Command> enabledBy;  // nullopt: a run leaves it as it is
  };
  static const CommandEntry kCommands[];
  static const CommandEntry* FindCommand(int id);
  // New, Open and Import, from their buttons and their menu items.
  void NewScript();
  void OpenScript();
  void ImportScript();
  // Tools > Windows Manager, with the main window hidden while it is open.
  void ShowWindowsManager();
  void OnResize(WPARAM kind);
  void LayoutStatusParts();
  void OnTrayCallback(LPARAM mouseMessage);
  void RunCommand();
  // Closing the window, the Exit button and menu item, the session's end: the
  // steps main_window_model's PlanClose chooses. False when the user kept
  // ORVO open (a cancel in the offer to save).
  bool Leave(CloseRoute route);
  void OpenHelp(bool offline);
  // The flag buttons: LANGUAGE in the ini file, then every caption.
  void SwitchLanguage(bool toEnglish);
  // CmdOSK: the on-screen keyboard with the main window hidden.
  void ShowOnScreenKeyboard();
  // Tools > Playback trace: made at the first opening, brought to the front after.
  void ShowTraceWindow();

  Placement CurrentPlacement() const;
  int Px(int twips) const { return ::MulDiv(twips, dpi_, 1440); }
  int Tw(int pixels) const { return ::MulDiv(pixels, 1440, dpi_); }
  Language CurrentLanguage() const { return LanguageFromSetting(session_.settings.language); }
  HWND Control(int id) const;

  Desktop& desktop_;
  // The threads of the runs that play a script on several windows; joined
  // before the session goes.
  win32::Win32Threads threads_;
  Session session_;
  GridView gridView_;
  GridEditing editing_;
  win32::Win32MenuAccess menus_;
  std::unique_ptr<OnScreenKeyboard> osk_;

  HWND window_ = nullptr;
  HWND frame1_ = nullptr;
  HWND frame2_ = nullptr;
  HWND actionPanel_ = nullptr;
  HWND status_ = nullptr;
  std::optional<std::u16string> pendingStatus_[2];
  HMENU menuBar_ = nullptr;
  win32::OwnedFont font_;
  HICON icon_ = nullptr;
  HICON smallIcon_ = nullptr;
  win32::OwnedCursor toolbarCursor_;
  MainWindowTips tips_;
  std::vector<HWND> separators_;  // of both toolbars, left to right
  int dpi_ = 96;
  int statusPanel2_ = 0;  // pixels; 0: the design width

  std::string commandLineScript_;  // the script named on the command line
  // A /play: run: its trace is saved however it ends (closing the window too).
  int EndCommandLineRun(int exitCode, const char* why = nullptr);
  // Ends the program at once (a run's loop may be on the stack), with every key
  // and button the rows still hold let go first: ExitProcess runs no destructor.
  [[noreturn]] void ExitNow(int exitCode);
  bool commandLineRun_ = false;
  std::string commandLineTrace_;
  bool menusShown_ = true;
  bool statusShown_ = true;
  bool startupDone_ = false;
  bool trayShown_ = false;
  int runDepth_ = 0;
  int hotkeyRuns_ = 0;  // of runDepth_, the runs a hotkey started
  // Hotkeys and the recorder; made with the window.
  std::unique_ptr<aids::AidsHost> aids_;
  std::unique_ptr<TraceWindow> traceWindow_;
};

}  // namespace orvo::editor
