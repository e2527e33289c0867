// The player's own work per row, without a desktop: 10,000 zero-wait screen rows
// of one key and 10,000 zero-wait LeftClick rows bound to an Edit by selector,
// played by the wired session (the grid's run, its action gate, the trace) over
// the simulated desktop, whose calls cost next to nothing. What is left is ours:
// reading the row and its variables, the key lookups, the selector walk, the
// reports. Beside it, the floor of the same run: the executors alone on the same
// rows already read. Prints us a row (best of the rounds); asserts nothing. Run
// it under callgrind to see where the rest goes:
//
//   valgrind --tool=callgrind build-bench-native/row_play_bench 2000 1
//
//   row_play_bench [rows] [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/session.h"
#include "platform/sim/sim_companion.h"
#include "platform/sim/sim_desktop.h"
#include "player/run_controller.h"
#include "../../tests/unit/quiet_views.h"

namespace {

double UsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

struct Figures {
  double playUs = 0;   // a row through the whole player
  double floorUs = 0;  // the executor alone
};

Figures Play(bool bound, int rows) {
  orvo::sim::SimDesktop sim;
  sim.KeepTextLog(false);
  orvo::sim::SimCompanion companion(sim);
  orvo::test::SilentPlayerView view;
  sim.SetIniText("C:\\ORVO\\ORVO.ini",
                 std::string("[CONFIG]\r\nLANGUAGE=EN\r\nSLEEP_KEY_DOWN_AND_UP=0\r\nSPEEP_KEYBOARD=0\r\n") +
                     (bound ? "CONTROL_HANDLE=1\r\n" : "CONTROL_HANDLE=0\r\n"));
  orvo::Session s(sim.desktop(), companion, view, "C:\\ORVO");
  s.LoadSettings();
  const orvo::Hwnd top = sim.AddWindow({"TargetMain", "Target", {100, 100, 500, 400}, {4, 30}});
  orvo::sim::WindowSpec editSpec;
  editSpec.className = "Edit";
  editSpec.parent = top;
  editSpec.rect = {110, 140, 300, 170};
  const orvo::Hwnd edit = sim.AddWindow(editSpec);
  const std::string selector = s.targeting.BuildWindowSelector(edit);

  s.grid.SetRows(rows + 1);
  for (int r = 1; r <= rows; ++r) {
    const std::string key(1, static_cast<char>('a' + r % 26));
    const std::string cells[17] = {std::to_string(r), "", bound ? "" : key, "", "", "0", "0",
                                   "20", "10", "0", "0", "0", "0", bound ? "LeftClick" : "None",
                                   bound ? selector : "", bound ? "1" : "0", ""};
    for (int c = 0; c < 17; ++c) s.grid.SetTextMatrix(r, c, cells[c]);
  }
  Figures f;
  auto t0 = std::chrono::steady_clock::now();
  s.controller.Run();
  f.playUs = UsSince(t0) / rows;

  // The floor: the same rows, read once beforehand, given to the executor.
  std::vector<orvo::RowValues> read;
  for (int r = 1; r <= rows; ++r) read.push_back(s.rows.ReadRow(r));
  t0 = std::chrono::steady_clock::now();
  for (const orvo::RowValues& v : read) {
    if (bound) {
      const orvo::Hwnd w = s.targeting.FindWindowBySelector(v.selector);
      s.window.Execute(w, v);
    } else {
      s.screen.Execute(v);
    }
  }
  f.floorUs = UsSince(t0) / rows;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::printf("row_play rows=%d rounds=%d (simulated desktop: what is left is the player's own CPU)\n",
              rows, rounds);
  std::printf("%-40s %12s %12s %8s\n", "rows", "player us", "floor us", "ratio");
  for (bool bound : {false, true}) {
    Figures best{1e18, 1e18};
    for (int i = 0; i < rounds; ++i) {
      const Figures f = Play(bound, rows);
      best.playUs = std::min(best.playUs, f.playUs);
      best.floorUs = std::min(best.floorUs, f.floorUs);
    }
    std::printf("%-40s %12.2f %12.2f %7.2fx\n",
                bound ? "zero-wait LeftClick rows, bound" : "zero-wait screen rows of one key",
                best.playUs, best.floorUs, best.floorUs > 0 ? best.playUs / best.floorUs : 0.0);
  }
  std::printf("floor: the executor alone on rows read beforehand (the bound rows' lookup counted in)\n");
  return 0;
}
