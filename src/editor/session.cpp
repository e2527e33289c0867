#include "editor/session.h"

namespace orvo {

Session::Session(Desktop& d, CompanionLibrary& c, PlayerView& v, const std::string& programFolder)
    : desktop(d),
      companion(c),
      view(v),
      store(d.profiles, programFolder),
      trace(d.clock),
      windowRuns(d, settings, store, grid, controller, v, c, &trace),
      focus(targeting, typer),
      rowWindows(targeting, window),
      rows(d, settings, store, grid, controller, v, c, screen, rowWindows, &trace),
      pingGate(d, settings),
      controller(d, settings, grid, v, rows, pingGate, windowRuns, &gate),
      gate(d.clock),
      gatedInput(d.input, gate),
      gatedMessages(d.messages, gate),
      gatedCompanion(c, gate),
      playerDesktop{gatedInput, d.windows,  gatedMessages, d.pixels, d.hooks,
                    d.processes, d.profiles, d.files,      d.shell,  d.network,
                    d.clock,     d.dialogs,  d.random},
      typer(playerDesktop, settings, focus),
      screen(playerDesktop, settings, typer),
      targeting(d, settings),
      window(playerDesktop, settings, targeting, typer, gatedCompanion, controller),
      document(d, settings, store, grid, controller, v),
      fileRunner(d, settings, controller, screen, window, targeting, c, windowRuns, &trace) {
  rows.KeepAttachmentOf(window);
}

void Session::LoadSettings() {
  orvo::LoadSettings(store, desktop.files,
                     [this](const std::string& host) { return desktop.network.ResolveHost(host); },
                     settings);
  // Read after loading. Zero or less turns the trace off and skips the cast, where a negative
  // number would become huge.
  trace.SetEnabled(settings.traceRows > 0);
  if (settings.traceRows > 0) trace.SetCapacity(static_cast<size_t>(settings.traceRows));
}

}  // namespace orvo
