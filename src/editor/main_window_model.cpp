#include "editor/main_window_model.h"

#include <algorithm>

#include "script/cell_number.h"

namespace orvo {

std::string MainWindowTitle(WindowOps& windows, const std::string& className, Hwnd self) {
  const std::string base = std::string("ORVO v") + kOrvoVersion;
  std::string candidate = base;
  // Bounded: no desktop holds this many instances.
  for (int counter = 1; counter < 100000; ++counter) {
    const Hwnd found = windows.FindWindow(className, candidate);
    if (found == kNoWindow || found == self) return candidate;
    candidate = "[" + std::to_string(counter) + "] " + base;
  }
  return candidate;
}

Placement StartupPlacement(const SettingsStore& store, const Settings& settings,
                           int32_t screenWidth, int32_t screenHeight) {
  Placement p;
  p.top = settings.orvoTop;
  p.height = CellWhole(store.ReadSetting("CONFIG", "ORVOHEIGHT",
                                         std::to_string(int64_t(screenHeight) - 450)));
  p.width = CellWhole(store.ReadSetting("CONFIG", "ORVOWIDTH", std::to_string(kDesignWidth)));
  if (p.width > screenWidth || p.width < 1000) p.width = kDesignWidth;
  if (p.height > screenHeight) p.height = screenHeight - 450;
  if (p.top > screenHeight) p.top = 0;
  // Flush with the right edge, for the width the window will really have.
  const std::string defaultLeft = std::to_string(int64_t(screenWidth) - p.width);
  p.left = CellWhole(store.ReadSetting("CONFIG", "ORVOLEFT", defaultLeft));
  if (p.left > screenWidth) p.left = screenWidth - p.width;
  return p;
}

Rect KeepOnWorkArea(const Rect& window, const std::vector<Monitor>& monitors) {
  const Monitor* m = MonitorOfRect(monitors, window);
  if (!m) return window;
  const Rect area = WorkArea(*m);
  const int32_t width = std::min(window.Width(), area.Width());
  const int32_t height = std::min(window.Height(), area.Height());
  const int32_t left = std::max(area.left, std::min(window.left, area.right - width));
  const int32_t top = std::max(area.top, std::min(window.top, area.bottom - height));
  return Rect{left, top, left + width, top + height};
}

void WriteClosePlacement(SettingsStore& store, const Placement& p, WindowShowState state) {
  if (state != WindowShowState::Normal) return;
  store.WriteSetting("CONFIG", "ORVOTOP", std::to_string(p.top));
  store.WriteSetting("CONFIG", "ORVOLEFT", std::to_string(p.left));
  store.WriteSetting("CONFIG", "ORVOHEIGHT", std::to_string(p.height));
  store.WriteSetting("CONFIG", "ORVOWIDTH", std::to_string(p.width));
  store.WriteSetting("MENU", "SHOW", "0");
}

void WriteExitPlacement(SettingsStore& store, const Placement& p) {
  store.WriteSetting("CONFIG", "ORVOTOP", std::to_string(p.top));
  store.WriteSetting("CONFIG", "ORVOLEFT", std::to_string(p.left));
}

std::vector<StartupStep> PlanStartup(const StartupInputs& inputs) {
  using S = StartupStep;
  const StartupCommand& command = inputs.command;
  const bool play = command.kind == StartupKind::PlayScript;
  std::vector<S> steps;
  if (play || command.kind == StartupKind::Invalid) steps.push_back(S::AttachParentConsole);
  if (command.kind == StartupKind::Invalid) {
    steps.push_back(S::ReportBadCommandLine);
    return steps;
  }
  steps.insert(steps.end(), {S::BuildSession, S::LoadSettings, S::CreateMainWindow, S::ApplyTitle});
  if (inputs.pointerFilePresent) steps.push_back(S::LoadPointerFile);
  steps.insert(steps.end(), {S::ResetRunState, S::ApplyPlacement, S::ApplyPanelDefaults});
  if (command.kind == StartupKind::DesktopShortcut) steps.push_back(S::CreateDesktopShortcut);
  steps.insert(steps.end(),
               {S::EnsureBuildFolders, S::CreateGrid, S::ApplyLanguage, S::SelectStartupAction});
  if (command.kind == StartupKind::OpenScript) steps.push_back(S::OpenCommandLineScript);
  steps.push_back(S::FinishStartup);
  if (!play) {
    steps.insert(steps.end(), {S::Show, S::MessageLoop});
    return steps;
  }
  steps.push_back(S::ShowWithoutFocus);
  if (command.windows != WindowsChoice::Setting) steps.push_back(S::ApplyWindowsChoice);
  steps.push_back(S::PlayCommandLineScript);
  return steps;
}

TrayIcon MainTrayIcon(Hwnd window) {
  TrayIcon icon;
  icon.window = window;
  icon.id = 1;
  icon.flags = 7;
  icon.callbackMessage = 512;
  icon.tip = std::string("ORVO v") + kOrvoVersion;
  return icon;
}

void EnsureBuildFolders(FileOps& files, const SettingsStore& store) {
  const std::string build = store.InFolder("Build");
  if (!files.DirectoryExists(build)) files.CreateDirectory(build);
  const std::string data = build + "\\data";
  if (!files.DirectoryExists(data)) files.CreateDirectory(data);
}

MainLayout ComputeMainLayout(int32_t windowWidth, int32_t windowHeight, int32_t innerHeight,
                             bool minimized) {
  MainLayout l;
  if (minimized) return l;
  l.menusVisible = windowHeight >= kCompactHeight;
  l.statusVisible = l.menusVisible;
  constexpr int32_t kStatusHeight = 345;
  constexpr int32_t kGridTop = 4740;
  if (windowHeight > 7000) {
    l.gridHeight = innerHeight - kGridTop - (l.statusVisible ? kStatusHeight : 0);
    l.gridHeightChanged = true;
    l.frame1Top = 4305;
    return l;
  }
  l.frame1Top = 4305;
  const int32_t lowLimit = l.statusVisible ? 6195 : 5280;
  if (windowHeight < lowLimit) l.frame1Top = innerHeight - (l.statusVisible ? 800 : 480);
  return l;
}

ClosePlan PlanClose(CloseRoute route, const CloseSituation& situation) {
  ClosePlan plan;
  // A run a hotkey started may have no one in front of the screen.
  const bool hotkeyRun = situation.hotkeyRuns > 0;
  switch (route) {
    case CloseRoute::ExitButton:
      // Ends at once: nothing is written and the tray icon stays. A command-line
      // run asks nothing and leaves its trace.
      if (situation.commandLineRun) {
        plan.offerToSave = false;
        plan.end = CloseEnd::EndCommandLineRun;
      } else {
        plan.end = CloseEnd::ExitProcess;
      }
      break;
    case CloseRoute::ExitMenu:
      plan.placement = ClosePlacementWrite::AtExit;
      plan.removeTrayIcon = true;
      plan.end = situation.commandLineRun ? CloseEnd::EndCommandLineRun : CloseEnd::ExitProcess;
      break;
    case CloseRoute::CloseWindow:
      plan.unattended = hotkeyRun;
      plan.shutDownAids = true;
      plan.placement = ClosePlacementWrite::AtClose;
      plan.removeTrayIcon = true;
      if (situation.commandLineRun) {
        plan.end = CloseEnd::EndCommandLineRun;
      } else if (situation.runDepth > 0) {
        plan.end = CloseEnd::ExitProcess;
      }
      break;
    case CloseRoute::SessionEnding:
      // Cancel keeps the session, and the changes, as they are.
      plan.unattended = hotkeyRun;
      plan.end = CloseEnd::KeepRunning;
      break;
  }
  return plan;
}

bool TrayCallbackRestores(int64_t mouseMessage) {
  constexpr int64_t kLeftButtonDown = 513, kRightButtonUp = 517;
  return mouseMessage == kLeftButtonDown || mouseMessage == kRightButtonUp;
}

bool CreateDesktopShortcut(ShellOps& shell, const SettingsStore& store) {
  const std::string folder = shell.DesktopFolder();
  if (folder.empty()) return false;
  const std::string program = store.InFolder("ORVO.exe");
  return shell.CreateShortcut(folder + "\\ORVO.lnk", program, program + ", 0", 1);
}

std::string HelpDocument(FileOps& files, const SettingsStore& store, Language language) {
  const bool vietnamese = language == Language::Vietnamese;
  for (const char* name : {vietnamese ? kHelpDocumentVietnamese : kHelpDocumentEnglish,
                           vietnamese ? kHelpDocumentEnglish : kHelpDocumentVietnamese}) {
    const std::string path = store.InFolder(name);
    if (files.FileExists(path)) return path;
  }
  return {};
}

bool OpenHelp(ShellOps& shell, FileOps& files, const SettingsStore& store, Language language,
              Hwnd owner, bool offline, const HelpAddresses& addresses) {
  constexpr int32_t kShowNormal = 1;
  std::string target = offline ? HelpDocument(files, store, language) : addresses.homePage;
  // Offline help is the local document first, so it works without a network.
  if (target.empty()) target = offline ? addresses.helpPage : HelpDocument(files, store, language);
  if (target.empty()) return false;
  if (offline) return shell.ShellExecute(owner, "", target, "", "C:\\", kShowNormal);
  return shell.ShellExecute(owner, "open", target, "", "", kShowNormal);
}

}  // namespace orvo
