#include "player/row_executor.h"

#include <cmath>

#include "keyboard/ansi.h"
#include "script/cell_number.h"
#include "storage/variables.h"

namespace orvo {
namespace {

// A number cell that holds a name: no variable of that name gave it a value, so
// it reads as 0, which is seldom what its author meant.
bool NamesNoNumber(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\n");
  if (first == std::string_view::npos) return false;
  const char c = text[first];
  return !(c == '+' || c == '-' || c == '.' || c == ';' || (c >= '0' && c <= '9'));
}

const char* ColumnName(int col) {
  switch (col) {
    case kColMouseX: return "Mouse X";
    case kColMouseY: return "Mouse Y";
    case kColPosX: return "Pos X";
    case kColPosY: return "Pos Y";
    case kColWait: return "Wait";
    default: return "";
  }
}

}  // namespace

void NotePing(const PingOutcome& ping, RowReport& report) {
  if (ping.tries == 0) return;
  report.pingHost = ping.host;
  report.pingTries = ping.tries;
  report.pingRoundTripMs = ping.roundTripMs;
  if (ping.gaveUp && report.reason == RowReason::None) report.reason = RowReason::HostNoAnswer;
}

RowExecutor::RowExecutor(Desktop& desktop, const Settings& settings, const SettingsStore& store,
                         ScriptGrid& grid, RunController& controller, PlayerView& view,
                         CompanionLibrary& companion, ScreenExecutor& screen,
                         RowWindows& windows, Trace* trace)
    : desktop_(desktop),
      settings_(settings),
      store_(store),
      grid_(grid),
      controller_(controller),
      view_(view),
      trace_(trace),
      player_(desktop, settings, controller, &companion, screen) {
  hooks_.find = [&windows](const std::string& s, SelectorMiss* miss) {
    return windows.FindWindow(s, miss);
  };
  hooks_.className = [this](Hwnd w) { return desktop_.windows.ClassName(w); };
  hooks_.hung = [&windows](Hwnd w) { return windows.IsWindowHung(w); };
  hooks_.root = [&windows](Hwnd w) { return windows.RootWindow(w); };
  hooks_.act = [&windows](Hwnd w, const PlayedRow& r) { windows.ExecuteInWindow(w, r); };
}

int32_t RowExecutor::RandomWait(const std::string& waitText) {
  const size_t semicolon = waitText.find(';');
  if (semicolon == std::string::npos) return CellWhole(waitText);
  const double a = CellNumber(waitText.substr(0, semicolon));
  const double b = CellNumber(waitText.substr(semicolon + 1));
  const double r = desktop_.random.Uniform();
  // A 16-bit number: waits beyond its range are held at its ends.
  return RoundToInt16(std::floor((b - a + 1) * r + a));
}

RowValues RowExecutor::ReadRow(int32_t row) {
  // Its six variable lookups look at Variables.ini's stamp once.
  const FileStateHold hold(store_);
  RowValues v;
  v.row = row;
  auto cell = [&](int col) { return grid_.Text(row, col); };

  v.value = cell(kColValues);
  if (std::string named = LookupVariable(store_, v.value); !named.empty()) v.value = std::move(named);

  const auto& prefixes = settings_.prefixList;
  if (settings_.prefixOn && v.value == settings_.prefixValue) {
    if (settings_.prefixRandom && !prefixes.empty()) {
      // Uniform over the positions 1 to n.
      const double r = desktop_.random.Uniform();
      int32_t index = static_cast<int32_t>(std::floor(r * double(prefixes.size()))) + 1;
      if (index > static_cast<int32_t>(prefixes.size())) index = static_cast<int32_t>(prefixes.size());
      controller_.SetPrefixIndex(index);
    }
    const int32_t index = controller_.PrefixIndex();
    if (!prefixes.empty() && index >= 1 && index <= static_cast<int32_t>(prefixes.size())) {
      v.value = prefixes[static_cast<size_t>(index - 1)];
    } else {
      v.warning = RowReason::PrefixUsedUp;
      v.warningDetail = "prefix " + std::to_string(index) + " of " + std::to_string(prefixes.size());
    }
  }

  const std::string waitText = cell(kColWait);
  v.x = CellWhole(cell(kColMouseX));
  v.y = CellWhole(cell(kColMouseY));
  v.px = CellWhole(cell(kColPosX));
  v.py = CellWhole(cell(kColPosY));
  v.wait = RandomWait(waitText);
  v.SetModifiers(cell(kColCtrl), cell(kColShift), cell(kColAlt));
  v.SetCode(cell(kColMouseEvent));
  v.selector = cell(kColSyntax);
  v.handle = CellIsOn(cell(kColHandle));
  const std::string colour = cell(kColColor);
  v.colour = colour.empty() ? -2 : CellWhole(colour);

  struct Numeric { int col; int32_t* target; };
  const Numeric numeric[] = {{kColMouseX, &v.x}, {kColMouseY, &v.y}, {kColPosX, &v.px},
                             {kColPosY, &v.py},  {kColWait, &v.wait}};
  for (const auto& n : numeric) {
    const std::string text = n.col == kColWait ? waitText : cell(n.col);
    const std::string named = LookupVariable(store_, text);
    if (!named.empty()) {
      *n.target = CellWhole(named);
    } else if (v.warning == RowReason::None && NamesNoNumber(text)) {
      v.warning = RowReason::VariableUndefined;
      v.warningDetail = std::string(ColumnName(n.col)) + ": " + text;
    }
  }
  return v;
}

void RowExecutor::KeepAttachmentOf(WindowExecutor& window) {
  attachment_ = &window;
  controller_.attachment = &window;
  window.KeepAttachmentBetweenRows(true);
}

bool RowExecutor::MayStayAttached(const RowValues& v) const {
  if (PlayModeFromSetting(settings_.controlHandle) != PlayMode::Window || !v.handle) return false;
  if (int64_t(v.wait) + settings_.ticker >= kAttachedWaitMs) return false;
  // The colour read may attach and detach the same threads itself.
  return !(settings_.checkColor && v.colour != -2);
}

bool RowExecutor::ExecuteRow(int32_t row) {
  last_ = Play(row);
  controller_.MarkActionEnd();
  if (trace_) trace_->Add(last_);
  return last_.outcome != RowOutcome::Stopped;
}

RowReport RowExecutor::Play(int32_t row) {
  RowReport report;
  report.row = row;
  desktop_.clock.PumpDuringRun(0);
  const RowValues v = ReadRow(row);
  report.action = static_cast<uint8_t>(v.action);
  report.reason = v.warning;
  report.detail = v.warningDetail;
  NotePing(controller_.lastPing, report);
  if (attachment_ && !MayStayAttached(v)) attachment_->ReleaseAttachment();

  controller_.RowWait(int64_t(v.wait) + settings_.ticker);
  report.dueUs = controller_.DueUs();
  if (!Running()) {
    report.outcome = RowOutcome::Stopped;
    report.reason = RowReason::StoppedByUser;
    return report;
  }

  grid_.SelectWholeRow(row);
  view_.SetStatusText(2, AnsiToUnicode(std::to_string(row) + "/" + std::to_string(grid_.Rows() - 1)));
  player_.Act(v, PlayerKind::Grid, hooks_, pickedWindow, report);
  return report;
}

}  // namespace orvo
