// Editing a 100,000-row script: insert below row 10, delete row 10, moves, set
// all waits and the grid part of a language switch (every Actions cell again),
// each beside the floor measured in the same run (copying the grid's cells
// once). The row-by-row insert (one swap per row below) is timed once for
// comparison. Prints figures; asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "editor/script_editor.h"
#include "platform/sim/sim_companion.h"
#include "platform/sim/sim_desktop.h"
#include "script/row_colour.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRows = 100000;
constexpr int kRounds = 7;

class NoPlayerView : public orvo::PlayerView {
 public:
  orvo::Hwnd MainWindow() override { return 0; }
  void SetCommandEnabled(orvo::Command, bool) override {}
  void SetStatusText(int, const std::u16string&) override {}
  void MinimizeToTray() override {}
  void RestoreFromTray() override {}
};

class NoEditorView : public orvo::ScriptEditorView {
 public:
  void SetRowButtonEnabled(orvo::RowButton, bool) override {}
  void ShowCellEditor(int32_t, int32_t, const std::string&) override {}
  void HideCellEditor() override {}
  void FocusGrid() override {}
};

// A script as the reader leaves it: numbered, every row coloured by its code.
void FillScript(orvo::ScriptGrid& grid) {
  const char* codes[] = {"LeftClick", "KeyBoardChar", "MouseMove", "None", "KeyBoardDown", "WheelUp"};
  const char* names[] = {"Left mouse click", "Keyboard: Enter characters text", "Mouse move", "None",
                         "Keyboard down", "Wheel up"};
  grid.SetRedraw(false);
  grid.SetRows(1);
  for (int r = 1; r <= kRows; ++r) {
    grid.AddRow();
    const std::string number = orvo::FormatRowNumber(r);
    const std::string x = std::to_string(r % 1280);
    const std::array<std::string_view, orvo::kGridColumns> cells = {
        number, names[r % 6], "hello{ENTER}", x, "200", x, "200", "10", "20", "100", "0", "0", "0",
        codes[r % 6], "", "0", ""};
    grid.SetRowTexts(r, cells);
    orvo::ColourRow(grid, r);
  }
  grid.SetRedraw(true);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Runs prepare (not timed) then step (timed) kRounds times; prints min and median.
void Measure(const char* name, const std::function<void()>& prepare, const std::function<void()>& step,
             double floorMs) {
  std::vector<double> times;
  for (int i = 0; i < kRounds; ++i) {
    prepare();
    const auto start = Clock::now();
    step();
    times.push_back(Ms(Clock::now() - start));
  }
  std::sort(times.begin(), times.end());
  std::printf("%-44s min %8.3f ms  median %8.3f ms  (%.2f x floor)  target <= 100 ms\n", name, times[0],
              times[times.size() / 2], floorMs > 0 ? times[times.size() / 2] / floorMs : 0.0);
}

}  // namespace

int main() {
  orvo::sim::SimDesktop sim;
  orvo::sim::SimCompanion companion(sim);
  sim.SetIniText("C:\\ORVO\\ORVO.ini", "[CONFIG]\r\nLANGUAGE=EN\r\n");
  NoPlayerView player;
  orvo::Session session(sim.desktop(), companion, player, "C:\\ORVO");
  session.LoadSettings();
  NoEditorView view;
  orvo::ScriptEditor editor(session, view);
  orvo::ScriptGrid& grid = session.grid;
  editor.SelectStartupAction();
  editor.Panel().SetDelay("0");

  std::printf("grid editing, %d rows\n", kRows);
  FillScript(grid);
  const orvo::ScriptGrid pristine = grid;

  // The floor: every cell of the grid copied once.
  std::vector<double> floors;
  for (int i = 0; i < kRounds; ++i) {
    const auto start = Clock::now();
    orvo::ScriptGrid copy = pristine;
    floors.push_back(Ms(Clock::now() - start));
    if (copy.Rows() != pristine.Rows()) return 1;
  }
  std::sort(floors.begin(), floors.end());
  const double floorMs = floors[floors.size() / 2];
  std::printf("%-44s min %8.3f ms  median %8.3f ms\n", "floor: copy the grid's cells once", floors[0], floorMs);

  const auto reset = [&] { grid = pristine; };
  const auto select10 = [&] {
    reset();
    grid.SelectWholeRow(10);
  };
  Measure("insert below row 10", select10, [&] { editor.InsertRowBelow(); }, floorMs);
  Measure("delete row 10", select10, [&] { editor.DeleteRow(); }, floorMs);
  Measure("move row 10 down", select10, [&] { editor.MoveRowDown(); }, floorMs);
  Measure("move row 10 up", select10, [&] { editor.MoveRowUp(); }, floorMs);
  Measure("append a row", reset, [&] { editor.AppendRow(); }, floorMs);
  Measure("set all waits", [&] { reset(); editor.Panel().SetDelay("10;20"); },
          [&] { editor.SetAllWaits(); }, floorMs);
  Measure("language switch, grid part: to Vietnamese", reset,
          [&] { orvo::ApplyActionNames(grid, orvo::Language::Vietnamese); }, floorMs);
  Measure("language switch, grid part: back to English",
          [&] { reset(); orvo::ApplyActionNames(grid, orvo::Language::Vietnamese); },
          [&] { orvo::ApplyActionNames(grid, orvo::Language::English); }, floorMs);

  // For comparison, once: the new row swapped up one row at a time.
  select10();
  const auto start = Clock::now();
  editor.AppendRow();
  for (int k = grid.Rows() - 1; k >= 12; --k) editor.SwapRows(k, k - 1);
  std::printf("%-44s once %8.3f ms\n", "insert below row 10, row by row (reference)", Ms(Clock::now() - start));
  return 0;
}
