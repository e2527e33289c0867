#include "player/file_script_runner.h"

#include "player/interruptible_sleep.h"
#include "script/cell_number.h"

namespace orvo {

void FileScriptRunner::StopAwareSleep(int64_t ms) {
  InterruptibleSleep(desktop_.clock, ms, [this] { return !Stopped(); });
}

void FileScriptRunner::ExecuteFileLine(const RowCells& c) {
  desktop_.clock.PumpMessages();
  const std::string& value = c[kColValues];
  const int32_t x = CellWhole(c[kColMouseX]);
  const int32_t y = CellWhole(c[kColMouseY]);
  int32_t px = CellWhole(c[kColPosX]);
  int32_t py = CellWhole(c[kColPosY]);
  // A "a;b" range counts by its first number here.
  const int32_t wait = CellWhole(c[kColWait].substr(0, c[kColWait].find(';')));
  StopAwareSleep(int64_t(wait) + settings_.ticker);

  const std::string& code = c[kColMouseEvent];
  const bool handle = c[kColHandle] == "1";
  if (settings_.controlHandle == 0 || (settings_.controlHandle == 1 && !handle)) {
    screen_.ExecuteOnScreen(code, x, y, value, c[kColCtrl], c[kColShift], c[kColAlt]);
    return;
  }
  if (settings_.controlHandle != 1) return;

  const Hwnd window = targeting_.FindWindowBySelector(c[kColSyntax]);
  if (window == kNoWindow) return;
  std::string className = targeting_.ClassOf(window);
  if (settings_.checkWindowLag) {
    while (targeting_.IsWindowHung(window)) {
      desktop_.clock.PumpMessages();
      className = targeting_.ClassOf(window);
      if (className.empty()) break;
      if (Stopped()) return;
    }
  }
  if (className == "MozillaWindowClass" || className == "Crazy Arcade") {
    px -= 4;
    py -= 30;
  }
  if (className.empty()) return;
  window_.ExecuteInWindowFromFile(window, code, value, px, py, c[kColCtrl], c[kColShift], c[kColAlt]);
}

void FileScriptRunner::RunScriptFile(const std::string& path) {
  controller_.SetStopSignal(StopSignal::Run);
  StopAwareSleep(settings_.waitRunScripts);
  if (desktop_.files.FileExists(path)) {
    if (const auto text = desktop_.files.ReadFile(path)) {
      for (std::string_view line : SplitLines(*text)) {
        if (line.empty()) continue;
        const ParsedLine parsed = ReadScriptLine(line, /*rename=*/false);
        if (parsed.status == LineStatus::Row) ExecuteFileLine(parsed.cells);
        if (Stopped()) break;
      }
    }
  }
  if (controller_.State() == RunState::Pause) {
    StopAwareSleep(1000);
    controller_.RunScripts();
  }
}

}  // namespace orvo
