// Everything one ORVO window plays and edits with, wired together: settings, the
// grid, the run controller and the row executor with its executors and targeting,
// the script file commands and the file-script runner.
#pragma once
#include <string>

#include "actions/screen_executor.h"
#include "actions/window_executor.h"
#include "editor/script_document.h"
#include "keyboard/typing.h"
#include "platform/companion.h"
#include "platform/desktop.h"
#include "player/action_gate.h"
#include "player/file_script_runner.h"
#include "player/ping_gate.h"
#include "player/row_executor.h"
#include "player/run_controller.h"
#include "player/targeted_routes.h"
#include "player/window_runs.h"
#include "script/script_grid.h"
#include "script/settings.h"
#include "targeting/window_targeting.h"
#include "trace/trace.h"

namespace orvo {

class Session {
 public:
  Session(Desktop& desktop, CompanionLibrary& companion, PlayerView& view,
          const std::string& programFolder);
  // Lets go of any key or button a row still holds.
  ~Session() { gate.ReleaseHeld(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Loads ORVO.ini into the settings (the prefix list and the ping host too).
  void LoadSettings();

  // Built in this order. The pieces hold one another in a circle (the run
  // controller plays through the row executor and the window runs, which take
  // the controller back; the typer and its root focus hold each other): each
  // piece is handed to another as one of its interfaces only once it is built,
  // and a piece built later is handed over by its own type, kept, and not used
  // before the first Run.
  Desktop& desktop;
  CompanionLibrary& companion;
  PlayerView& view;
  SettingsStore store;
  Settings settings;
  // Every played row's report and the warnings, for the trace window and the
  // command-line run.
  Trace trace;
  ScriptGrid grid;
  // The script on every matching window at once (EVERY_WINDOW): it plays only
  // once windowRuns.threads is given.
  WindowRuns windowRuns;
  TargetedRootFocus focus;
  TargetedRowWindows rowWindows;
  RowExecutor rows;
  DesktopPingGate pingGate;
  RunController controller;
  // The executors act through these, so that each row's first event keeps its time.
  ActionGate gate;
  GatedInput gatedInput;
  GatedMessages gatedMessages;
  GatedCompanion gatedCompanion;
  Desktop playerDesktop;
  Typer typer;
  ScreenExecutor screen;
  WindowTargeting targeting;
  WindowExecutor window;
  ScriptDocument document;
  FileScriptRunner fileRunner;
};

}  // namespace orvo
