#include "player/row_executor.h"

#include <cmath>

#include "keyboard/ansi.h"
#include "script/cell_number.h"
#include "storage/variables.h"

namespace orvo {

RowExecutor::RowExecutor(Desktop& desktop, const Settings& settings, const SettingsStore& store,
                         ScriptGrid& grid, RunController& controller, PlayerView& view,
                         CompanionLibrary& companion, ScreenExecutor& screen)
    : desktop_(desktop),
      settings_(settings),
      store_(store),
      grid_(grid),
      controller_(controller),
      view_(view),
      companion_(companion),
      screen_(screen) {}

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
  RowValues v;
  auto cell = [&](int col) { return grid_.Text(row, col); };

  v.value = cell(kColValues);
  if (std::string named = LookupVariable(store_, v.value); !named.empty()) v.value = std::move(named);

  const auto& prefixes = settings_.prefixList;
  if (settings_.prifix && v.value == settings_.prifixValue) {
    if (settings_.useRndValue && !prefixes.empty()) {
      // Uniform over the positions 1 to n.
      const double r = desktop_.random.Uniform();
      int32_t index = static_cast<int32_t>(std::floor(r * double(prefixes.size()))) + 1;
      if (index > static_cast<int32_t>(prefixes.size())) index = static_cast<int32_t>(prefixes.size());
      controller_.SetPrefixIndex(index);
    }
    const int32_t index = controller_.PrefixIndex();
    if (!prefixes.empty() && index >= 1 && index <= static_cast<int32_t>(prefixes.size())) {
      v.value = prefixes[static_cast<size_t>(index - 1)];
    }
  }

  v.x = CellWhole(cell(kColMouseX));
  v.y = CellWhole(cell(kColMouseY));
  v.px = CellWhole(cell(kColPosX));
  v.py = CellWhole(cell(kColPosY));
  v.wait = RandomWait(cell(kColWait));
  v.ctrl = cell(kColCtrl);
  v.shift = cell(kColShift);
  v.alt = cell(kColAlt);
  v.code = cell(kColMouseEvent);
  v.selector = cell(kColSyntax);
  v.handle = cell(kColHandle);
  const std::string colour = cell(kColColor);
  v.colour = colour.empty() ? -2 : CellWhole(colour);

  struct Numeric { int col; int32_t* target; };
  const Numeric numeric[] = {{kColMouseX, &v.x}, {kColMouseY, &v.y}, {kColPosX, &v.px},
                             {kColPosY, &v.py},  {kColWait, &v.wait}};
  for (const auto& n : numeric) {
    const std::string named = LookupVariable(store_, cell(n.col));
    if (!named.empty()) *n.target = CellWhole(named);
  }
  return v;
}

RowExecutor::ColourVerdict RowExecutor::ColourTest(int32_t x, int32_t y, Hwnd window,
                                                   int32_t expected) {
  if (!settings_.checkColor || expected == -2) return ColourVerdict::Go;
  const Colour wanted = static_cast<Colour>(expected);
  for (int64_t i = 1;;) {
    if (companion_.GetPixel(x, y, window) == wanted) break;
    if (!settings_.checkUnlimited) {
      if (settings_.checkNumber < i) break;
      ++i;
    }
    controller_.SleepingOrvo(500);
    if (!Running()) return ColourVerdict::Interrupted;
  }
  if (!settings_.ignoreClick) return ColourVerdict::Go;
  return companion_.GetPixel(x, y, window) == wanted ? ColourVerdict::Go : ColourVerdict::Skip;
}

bool RowExecutor::ExecuteRow(int32_t row) {
  const bool done = PlayRow(row);
  controller_.MarkActionEnd();
  return done;
}

bool RowExecutor::PlayRow(int32_t row) {
  desktop_.clock.PumpMessages();
  const RowValues v = ReadRow(row);

  controller_.RowWait(int64_t(v.wait) + settings_.ticker);
  if (!Running()) return false;

  grid_.SelectWholeRow(row);
  view_.SetStatusText(2, AnsiToUnicode(std::to_string(row) + "/" + std::to_string(grid_.Rows() - 1)));

  switch (settings_.controlHandle) {
    case 0: {
      const ColourVerdict verdict = ColourTest(v.x, v.y, kNoWindow, v.colour);
      if (verdict == ColourVerdict::Interrupted) return false;
      if (verdict == ColourVerdict::Skip) return true;
      screen_.ExecuteOnScreen(v.code, v.x, v.y, v.value, v.ctrl, v.shift, v.alt);
      return true;
    }
    case 1:
      if (!CellIsOn(v.handle)) {
        screen_.ExecuteOnScreen(v.code, v.x, v.y, v.value, v.ctrl, v.shift, v.alt);
        return true;
      }
      // The colour test reads the point of the cells, before the deviation fix.
      return ExecuteInWindowMode(v, v.px, v.py);
    default:
      return true;  // rows only wait
  }
}

bool RowExecutor::ExecuteInWindowMode(const RowValues& v, int32_t cellPx, int32_t cellPy) {
  Hwnd window = findWindowBySelector ? findWindowBySelector(v.selector) : kNoWindow;
  if (settings_.runWindowsSelected && pickedWindow != kNoWindow) window = pickedWindow;
  if (settings_.clickRootWindows && settings_.sendkeyRootWindows && rootWindow) {
    window = rootWindow(window);
  }
  if (window == kNoWindow) return true;

  std::string className = desktop_.windows.ClassName(window);
  if (settings_.checkWindowLag && isWindowHung) {
    while (isWindowHung(window)) {
      desktop_.clock.PumpMessages();
      className = desktop_.windows.ClassName(window);
      if (className.empty()) break;  // the window is gone
      if (!Running()) return false;
    }
  }

  RowValues adjusted = v;
  if (settings_.screenToClient == 0 && (settings_.fixDeviationXY || className == "Crazy Arcade")) {
    adjusted.px -= 4;
    adjusted.py -= 30;
  }

  const ColourVerdict verdict = ColourTest(cellPx, cellPy, window, v.colour);
  if (verdict == ColourVerdict::Interrupted) return false;
  if (className.empty() || verdict == ColourVerdict::Skip) return true;
  if (executeInWindow) executeInWindow(window, adjusted);
  return true;
}

}  // namespace orvo
