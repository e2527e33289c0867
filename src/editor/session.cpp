#include "editor/session.h"

#include "player/ping_gate.h"

namespace orvo {

Session::Session(Desktop& d, CompanionLibrary& c, PlayerView& v, const std::string& programFolder)
    : desktop(d),
      companion(c),
      view(v),
      store(d.profiles, programFolder),
      trace(d.clock),
      controller(d, settings, grid, v),
      gate(d.clock),
      gatedInput(d.input, gate),
      gatedMessages(d.messages, gate),
      gatedCompanion(c, gate),
      playerDesktop{gatedInput, d.windows,  gatedMessages, d.pixels, d.hooks,
                    d.processes, d.profiles, d.files,      d.shell,  d.network,
                    d.clock,     d.dialogs,  d.random},
      typer(playerDesktop, settings),
      screen(playerDesktop, settings, typer),
      targeting(d, settings),
      window(playerDesktop, settings, targeting, typer, gatedCompanion, controller),
      rows(d, settings, store, grid, controller, v, c, screen),
      document(d, settings, store, grid, controller, v),
      fileRunner(d, settings, controller, screen, window, targeting),
      windowRuns(d, settings, store, grid, controller, v, c, &trace) {
  controller.playInstead = [this](bool resuming) { return windowRuns.Play(resuming); };
  fileRunner.playInstead = [this](const std::vector<RowCells>& rows) { return windowRuns.PlayFile(rows); };
  controller.executeRow = [this](int32_t row) { return rows.ExecuteRow(row); };
  controller.actionGate = &gate;
  controller.pingGate = [this] { controller.lastPing = PingGate(desktop, settings); };
  typer.focusRootAndType = [this](Hwnd w, const std::string& piece) {
    targeting.FocusRootAndType(w, piece, typer);
  };
  rows.findWindow = [this](const std::string& s, SelectorMiss* miss) {
    return targeting.FindWindowBySelector(s, miss);
  };
  rows.rootWindow = [this](Hwnd w) { return targeting.RootWindow(w); };
  rows.isWindowHung = [this](Hwnd w) { return targeting.IsWindowHung(w); };
  rows.executeInWindow = [this](Hwnd w, const RowValues& r) { window.Execute(w, r); };
  rows.KeepAttachmentOf(window);
  rows.trace = &trace;
  fileRunner.trace = &trace;
  fileRunner.UseCompanion(c);
}

void Session::LoadSettings() {
  orvo::LoadSettings(store, desktop.files,
                     [this](const std::string& host) { return desktop.network.ResolveHost(host); },
                     settings);
  trace.SetEnabled(settings.traceRows > 0);
  if (settings.traceRows > 0) trace.SetCapacity(static_cast<size_t>(settings.traceRows));
}

}  // namespace orvo
