// ORVO.exe: builds the real desktop and the companion library binding, then
// brings the main window up in the order of the program's start-up, and pumps
// its messages.
#include <string>

#include "app/resource.h"
#include "editor/main_window_model.h"
#include "editor/win32/main_window.h"
#include "orvolib/win32/dll_companion.h"
#include "platform/win32/deferred_updates.h"
#include "platform/win32/win32_desktop.h"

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
  win32::DllCompanion companion;
  editor::MainWindowView window(real, companion);

  // 1. The settings from ORVO.ini.
  window.session().LoadSettings();

  // 2. The main window loads.
  if (!window.Create(instance, IDI_ORVO)) return 1;
  window.ApplyTitle();
  window.ResetRunState();
  window.ApplyStartupPlacement();
  window.ApplyPanelDefaults();
  const std::string command = CommandLineText(arguments);
  const bool desktopShortcut = command == "DESKTOP";
  if (desktopShortcut) window.CreateDesktopShortcut();
  EnsureBuildFolders(real.files, window.session().store);
  window.CreateGrid();
  window.ApplyMainWindowLanguage();
  window.SelectStartupAction();
  if (!command.empty() && !desktopShortcut) window.OpenScriptFromCommandLine(command);
  window.FinishStartup();

  // 3. The window is shown.
  window.Show(show);
  return MessageLoop();
}
