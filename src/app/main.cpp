// ORVO.exe: reads the command line, plans the program's start from it
// (main_window_model's PlanStartup) and carries the plan out step by step: the
// companion library binding, the main window, then the message loop or the
// command-line run.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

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

// Carries out the start-up plan step by step; the plan's last step ends the
// program or hands it to the message loop.
int Start(HINSTANCE instance, int show, orvo::win32::Win32Desktop& real,
          const orvo::StartupCommand& command, const std::vector<orvo::StartupStep>& plan) {
  using namespace orvo;
  // Declared in this order so that the window, whose session plays through the
  // companion, goes first.
  std::optional<win32::DllCompanion> companion;
  std::optional<editor::MainWindowView> window;
  // Warnings stop going to the session's trace before the window goes, on
  // every way out.
  struct ForgetWarningTrace {
    ~ForgetWarningTrace() { SetWarningTrace(nullptr); }
  } forget;
  for (const StartupStep step : plan) {
    switch (step) {
      case StartupStep::AttachParentConsole:
        UseParentConsole();
        break;
      case StartupStep::ReportBadCommandLine: {
        std::fprintf(stderr, "ORVO: %s\nUsage: %s\n", command.error.c_str(), kCommandLineUsage);
        std::fflush(stderr);
        Trace trace(real.clock);
        trace.Warn("command line: " + command.error);
        if (!command.trace.empty()) SaveTrace(real.files, command.trace, trace, false);
        return kExitCouldNotRead;
      }
      case StartupStep::BuildSession:
        // A command-line run asks nothing: a missing OrvoLib is said in the trace.
        if (command.kind == StartupKind::PlayScript) {
          companion.emplace([](const std::u16string& text, const std::u16string&) {
            TraceWarning(UnicodeToAnsi(text));
          });
        } else {
          companion.emplace();
        }
        window.emplace(real, *companion);
        SetWarningTrace(&window->session().trace);
        break;
      case StartupStep::LoadSettings:
        window->session().LoadSettings();
        break;
      case StartupStep::CreateMainWindow:
        if (!window->Create(instance, IDI_ORVO)) return 1;
        break;
      case StartupStep::ApplyTitle:
        window->ApplyTitle();
        break;
      case StartupStep::LoadPointerFile:
        window->LoadPointerFile();
        break;
      case StartupStep::ResetRunState:
        window->ResetRunState();
        break;
      case StartupStep::ApplyPlacement:
        window->ApplyStartupPlacement();
        break;
      case StartupStep::ApplyPanelDefaults:
        window->ApplyPanelDefaults();
        break;
      case StartupStep::CreateDesktopShortcut:
        window->CreateDesktopShortcut();
        break;
      case StartupStep::EnsureBuildFolders:
        EnsureBuildFolders(real.files, window->session().store);
        break;
      case StartupStep::CreateGrid:
        window->CreateGrid();
        break;
      case StartupStep::ApplyLanguage:
        window->ApplyMainWindowLanguage();
        break;
      case StartupStep::SelectStartupAction:
        window->SelectStartupAction();
        break;
      case StartupStep::OpenCommandLineScript:
        window->OpenScriptFromCommandLine(command.script);
        break;
      case StartupStep::FinishStartup:
        window->FinishStartup();
        break;
      case StartupStep::ShowWithoutFocus:
        window->Show(ShowWithoutFocus(show));
        break;
      case StartupStep::ApplyWindowsChoice:
        window->session().settings.everyWindow = command.windows == WindowsChoice::All;
        break;
      case StartupStep::PlayCommandLineScript:
        // The exit code tells how it went.
        return window->PlayFromCommandLine(command.script, command.passes, command.trace);
      case StartupStep::Show:
        window->Show(show);
        break;
      case StartupStep::MessageLoop:
        return MessageLoop();
    }
  }
  return 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR arguments, int show) {
  using namespace orvo;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);

  win32::Win32Desktop real;
  StartupInputs inputs;
  inputs.command = ParseStartupCommand(CommandLineText(arguments));
  const SettingsStore folder(real.desktop().profiles, real.files.ProgramFolder());
  inputs.pointerFilePresent = real.files.FileExists(folder.InFolder(kPointerFile));
  return Start(instance, show, real, inputs.command, PlanStartup(inputs));
}
