// The main window's rules that need no window: its title, its placement from the
// profile file, the writes at shut-down, its tray icon record and its folders.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "editor/command_line.h"
#include "options/ui_text.h"
#include "platform/desktop.h"
#include "script/settings.h"

namespace orvo {

constexpr const char* kOrvoVersion = "4.4.9";
constexpr const char* kMainWindowClass = "ORVOMainWindow";

// Design size of the main window, twips.
constexpr int32_t kDesignWidth = 4500;
constexpr int32_t kDesignHeight = 8115;
constexpr int32_t kMaxWidth = 4650;

// "ORVO v4.4.9" for the first instance, then "[1] ORVO v4.4.9", "[2] ORVO v4.4.9"...
std::string MainWindowTitle(WindowOps& windows, const std::string& className, Hwnd self);

// Window placement in twips.
struct Placement {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const Placement& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};

// The placement at start-up: ORVOLEFT, ORVOHEIGHT, ORVOWIDTH from the file,
// ORVOTOP from the settings, each with its default and clamp. Screen size in twips.
Placement StartupPlacement(const SettingsStore& store, const Settings& settings,
                           int32_t screenWidth, int32_t screenHeight);

// The outer rectangle in pixels the window starts with, after the clamps above:
// whole on the work area of the monitor that shows most of it (or is nearest),
// moved in from any edge it passes and, only when larger, cut to the area. A
// placement stored at another display scale, or on a monitor no longer there,
// so never leaves the window past an edge.
Rect KeepOnWorkArea(const Rect& window, const std::vector<Monitor>& monitors);

enum class WindowShowState { Normal, Minimized, Maximized };

// Closing the window: position, size and MENU/SHOW, only from the normal state.
void WriteClosePlacement(SettingsStore& store, const Placement& p, WindowShowState state);
// The Exit menu: top and left only, whatever the state.
void WriteExitPlacement(SettingsStore& store, const Placement& p);

// How the main window goes away: the Exit button, File > Exit, the window's
// close (its X, Alt+F4, the taskbar) or the system asking before it ends the
// user's session.
enum class CloseRoute { ExitButton, ExitMenu, CloseWindow, SessionEnding };

// What the program is doing when asked to go.
struct CloseSituation {
  bool commandLineRun = false;  // a /play: run for a scheduler
  int32_t runDepth = 0;         // runs whose loop is on the stack
  int32_t hotkeyRuns = 0;       // of those, the runs a hotkey started
};

// How it ends: the window destroyed (the message loop then returns), the
// process ended at once (a run's loop on the stack would go on after the window
// is gone), the command-line run's trace saved and its code returned, or
// nothing at all (the system ends the session itself).
enum class CloseEnd { DestroyWindow, ExitProcess, EndCommandLineRun, KeepRunning };
enum class ClosePlacementWrite { None, AtClose, AtExit };

// The steps, done in this order: offer to save the changes (a cancel stops
// everything there), let the hotkeys and the recorder go, write the placement,
// remove the tray icon, end.
struct ClosePlan {
  bool offerToSave = true;
  bool unattended = false;  // no one may be in front of the screen to answer
  bool shutDownAids = false;
  ClosePlacementWrite placement = ClosePlacementWrite::None;
  bool removeTrayIcon = false;
  CloseEnd end = CloseEnd::DestroyWindow;
};
ClosePlan PlanClose(CloseRoute route, const CloseSituation& situation);

// The program's start, in the order its steps are done. Each plan ends in one
// step that ends the program or hands it to the message loop.
enum class StartupStep {
  // A /play: run or a bad command line writes to the console it was started from.
  AttachParentConsole,
  // The error and the usage on the console, the trace saved when one was asked
  // for; the program ends with kExitCouldNotRead. Nothing else is built.
  ReportBadCommandLine,
  // The companion library's binding (a /play: run tells a missing OrvoLib in the
  // trace, not in a box) and the window's session; warnings go to its trace.
  BuildSession,
  LoadSettings,
  // The window, hidden, with its controls, tooltips, hotkeys and recorder.
  CreateMainWindow,
  ApplyTitle,
  // harrow.cur of the program folder becomes the pointer of the toolbar buttons.
  LoadPointerFile,
  ResetRunState,
  ApplyPlacement,
  ApplyPanelDefaults,
  CreateDesktopShortcut,
  EnsureBuildFolders,
  CreateGrid,
  ApplyLanguage,
  SelectStartupAction,
  // The script named on the command line: read, then run before the window is
  // first shown.
  OpenCommandLineScript,
  // From now on a change of the compact layout refreshes the captions.
  FinishStartup,
  // A /play: run: shown first, without taking the focus, so that Stop can be clicked.
  ShowWithoutFocus,
  // /windows: in place of EVERY_WINDOW, for this run only.
  ApplyWindowsChoice,
  // The program ends with the run's exit code.
  PlayCommandLineScript,
  Show,
  // The program ends when the window goes.
  MessageLoop,
};

// The pointer file of the toolbar buttons, in the program folder.
constexpr const char* kPointerFile = "harrow.cur";

struct StartupInputs {
  StartupCommand command;
  bool pointerFilePresent = false;
};
std::vector<StartupStep> PlanStartup(const StartupInputs& inputs);

// The notification-area record of the main window.
TrayIcon MainTrayIcon(Hwnd window);

// "\Build" and "\Build\data" below the program folder.
void EnsureBuildFolders(FileOps& files, const SettingsStore& store);

// The compact layout: below this height the menus and the status bar are hidden.
constexpr int32_t kCompactHeight = 1570;

// Where the run toolbar sits for an inner height (twips).
struct MainLayout {
  bool menusVisible = true;
  bool statusVisible = true;
  int32_t frame1Top = 4305;
  int32_t gridHeight = 2880;  // only changed when the window is high enough
  bool gridHeightChanged = false;
};
MainLayout ComputeMainLayout(int32_t windowWidth, int32_t windowHeight, int32_t innerHeight,
                             bool minimized);

// The tray icon's callback (the mouse message of the icon): a left button
// pressed or a right button released brings the window back; anything else,
// a mere pass of the mouse included, does nothing.
bool TrayCallbackRestores(int64_t mouseMessage);

// The desktop shortcut ORVO.lnk: ORVO.exe of the program folder, no
// arguments, a normal window, the program's first icon. Silent on failure;
// false when it could not be made.
bool CreateDesktopShortcut(ShellOps& shell, const SettingsStore& store);

// The help documents that ship beside ORVO.exe.
constexpr const char* kHelpDocumentEnglish = "ORVO-Help.html";
constexpr const char* kHelpDocumentVietnamese = "ORVO-Help-VN.html";
// The document in the language, else the other one; "" when neither is there.
std::string HelpDocument(FileOps& files, const SettingsStore& store, Language language);

// The help items: "Help offline" (no verb, working folder "C:\") and "Home
// page" (verb "open"), both in a normal window. A web address, once the
// project has one, is opened by the item it belongs to; until then both
// open the local help document. False when there was nothing to open.
struct HelpAddresses {
  std::string helpPage;
  std::string homePage;
};
bool OpenHelp(ShellOps& shell, FileOps& files, const SettingsStore& store, Language language,
              Hwnd owner, bool offline, const HelpAddresses& addresses = {});

}  // namespace orvo
