// ORVO.exe: builds the real desktop and the companion library binding, then
// brings the main window up in the order of the program's start-up, and pumps
// its messages.
#include <cstdio>
#include <string>

#include "app/resource.h"
#include "editor/command_line.h"
#include "editor/main_window_model.h"
#include "app/win32/main_window.h"
#include "keyboard/ansi.h"
#include "orvolib/win32/dll_companion.h"
#include "platform/win32/deferred_updates.h"
#include "platform/win32/win32_desktop.h"
#include "player/trace_file.h"
#include "trace/trace.h"

namespace {

// The command line after the program's name, in the ANSI code page the core
// speaks, without surrounding blanks.
std::string CommandLineText(const wchar_t* arguments) {
  std::wstring text = arguments ? arguments : L"";
  const size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return {};
  text = text.substr(first, text.find_last_not_of(L" \t") - first + 1);
  const int n = ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &ansi[0], n,
                        nullptr, nullptr);
  return ansi;
}

// A program without a console of its own writes to the one it was started from,
// if any: the messages of a command-line run reach the shell.
void UseParentConsole() {
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  if (err && err != INVALID_HANDLE_VALUE) return;
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  std::freopen("CONOUT$", "w", stderr);
}

// A command-line run takes the focus from nobody: the program in front keeps
// the keys the script types. Minimised or hidden stays so.
int ShowWithoutFocus(int show) {
  switch (show) {
    case SW_HIDE: return SW_HIDE;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: return SW_SHOWMINNOACTIVE;
    default: return SW_SHOWNOACTIVATE;
  }
}

int MessageLoop() {
  MSG msg;
  int status;
  for (;;) {
    // What the views deferred is shown before the program waits for input.
    orvo::win32::FlushUpdates(/*throttled=*/false);
    status = ::GetMessageW(&msg, nullptr, 0, 0);
    if (status == 0) break;
    if (status == -1) return 1;
    if (orvo::win32::HandleModelessDialogMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR arguments, int show) {
  using namespace orvo;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);

  win32::Win32Desktop real;
  const StartupCommand command = ParseStartupCommand(CommandLineText(arguments));
  const bool play = command.kind == StartupKind::PlayScript;
  if (play || command.kind == StartupKind::Invalid) UseParentConsole();
  if (command.kind == StartupKind::Invalid) {
    std::fprintf(stderr, "ORVO: %s\nUsage: %s\n", command.error.c_str(), kCommandLineUsage);
    std::fflush(stderr);
    Trace trace(real.clock);
    trace.Warn("command line: " + command.error);
    if (!command.trace.empty()) SaveTrace(real.files, command.trace, trace, false);
    return kExitCouldNotRead;
  }

  // A command-line run asks nothing: a missing OrvoLib is said in the trace.
  win32::DllCompanion companion(
      play ? win32::DllCompanion::Notify([](const std::u16string& text, const std::u16string&) {
        TraceWarning(UnicodeToAnsi(text));
      })
           : win32::DllCompanion::Notify{});
  editor::MainWindowView window(real, companion);
  SetWarningTrace(&window.session().trace);

  // 1. The settings from ORVO.ini.
  window.session().LoadSettings();

  // 2. The main window loads.
  if (!window.Create(instance, IDI_ORVO)) return 1;
  window.ApplyTitle();
  window.ResetRunState();
  window.ApplyStartupPlacement();
  window.ApplyPanelDefaults();
  if (command.kind == StartupKind::DesktopShortcut) window.CreateDesktopShortcut();
  EnsureBuildFolders(real.files, window.session().store);
  window.CreateGrid();
  window.ApplyMainWindowLanguage();
  window.SelectStartupAction();
  if (command.kind == StartupKind::OpenScript) window.OpenScriptFromCommandLine(command.script);
  window.FinishStartup();
  if (play) {
    // Shown first, so that Stop can be clicked; the exit code tells how it went.
    window.Show(ShowWithoutFocus(show));
    if (command.windows != WindowsChoice::Setting) {
      window.session().settings.everyWindow = command.windows == WindowsChoice::All;
    }
    const int code = window.PlayFromCommandLine(command.script, command.passes, command.trace);
    SetWarningTrace(nullptr);
    return code;
  }

  // 3. The window is shown.
  window.Show(show);
  const int code = MessageLoop();
  SetWarningTrace(nullptr);
  return code;
}
