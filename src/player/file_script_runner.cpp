#include "player/file_script_runner.h"

#include "player/interruptible_sleep.h"
#include "script/cell_number.h"

namespace orvo {

PlayedRow ReadFileRow(const RowCells& c, int32_t number) {
  PlayedRow v;
  v.row = number;
  v.value = c[kColValues];
  v.x = CellWhole(c[kColMouseX]);
  v.y = CellWhole(c[kColMouseY]);
  v.px = CellWhole(c[kColPosX]);
  v.py = CellWhole(c[kColPosY]);
  // A "a;b" range counts by its first number here.
  v.wait = CellWhole(c[kColWait].substr(0, c[kColWait].find(';')));
  v.SetCode(c[kColMouseEvent]);
  v.SetModifiers(c[kColCtrl], c[kColShift], c[kColAlt]);
  v.selector = c[kColSyntax];
  v.handle = CellIsOn(c[kColHandle]);
  return v;
}

namespace {

// The rows of a script file, as the line loop below reads them.
std::vector<RowCells> FileRows(std::string_view text) {
  std::vector<RowCells> rows;
  for (std::string_view line : SplitLines(text)) {
    if (line.empty()) continue;
    ParsedLine parsed = ReadScriptLine(line, /*rename=*/false);
    if (parsed.status == LineStatus::Row) rows.push_back(std::move(parsed.cells));
  }
  return rows;
}

}  // namespace

FileScriptRunner::FileScriptRunner(Desktop& desktop, const Settings& settings,
                                   RunController& controller, ScreenExecutor& screen,
                                   WindowExecutor& window, WindowTargeting& targeting,
                                   CompanionLibrary& companion, FileRunInstead& instead,
                                   Trace* trace)
    : desktop_(desktop),
      settings_(settings),
      controller_(controller),
      instead_(instead),
      trace_(trace),
      player_(desktop, settings, controller, &companion, screen),
      window_(window) {
  hooks_.find = [&targeting](const std::string& s, SelectorMiss* miss) {
    return targeting.FindWindowBySelector(s, miss);
  };
  hooks_.className = [&targeting](Hwnd w) { return targeting.ClassOf(w); };
  hooks_.hung = [&targeting](Hwnd w) { return targeting.IsWindowHung(w); };
  hooks_.act = [&window](Hwnd w, const PlayedRow& r) { window.ExecuteFromFile(w, r); };
}

void FileScriptRunner::StopAwareSleep(int64_t ms) {
  InterruptibleSleep(desktop_.clock, ms, [this] { return !Stopped(); });
}

RowReport FileScriptRunner::PlayLine(const RowCells& cells, int32_t number) {
  RowReport report;
  report.row = number;
  // A grid row's attachment is not this line's: the file variant attaches nothing.
  window_.ReleaseAttachment();
  desktop_.clock.PumpDuringRun(0);
  const PlayedRow v = ReadFileRow(cells, number);
  report.action = static_cast<uint8_t>(v.action);
  // Only a Stop cuts the wait short, and the line still plays after it.
  StopAwareSleep(int64_t(v.wait) + settings_.ticker);
  report.dueUs = desktop_.clock.Microseconds();
  player_.Act(v, PlayerKind::File, hooks_, kNoWindow, report);
  return report;
}

void FileScriptRunner::ExecuteFileLine(const RowCells& c) { PlayLine(c, 0); }

void FileScriptRunner::RunScriptFile(const std::string& path) {
  controller_.SetStopSignal(StopSignal::Run);
  StopAwareSleep(settings_.waitRunScripts);
  if (!desktop_.files.FileExists(path)) {
    TraceWarning("script file not found: " + path);
  } else if (const auto text = desktop_.files.ReadFile(path)) {
    int32_t number = 0;
    const bool played = instead_.PlayFileInstead(FileRows(*text));
    for (std::string_view line : SplitLines(played ? std::string_view() : std::string_view(*text))) {
      if (line.empty()) continue;
      const ParsedLine parsed = ReadScriptLine(line, /*rename=*/false);
      if (parsed.status == LineStatus::Row) {
        const RowReport report = PlayLine(parsed.cells, ++number);
        if (trace_) trace_->Add(report, TraceEntry::kFileRun);
      }
      if (Stopped()) break;
    }
  } else {
    TraceWarning("script file could not be read: " + path);
  }
  if (ActionGate* gate = controller_.Gate()) gate->ReleaseHeld();
  if (controller_.State() == RunState::Pause) {
    StopAwareSleep(1000);
    controller_.RunScripts();
  }
}

}  // namespace orvo
