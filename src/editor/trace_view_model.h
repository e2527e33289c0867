// The trace window's rules, with no window: which entries its lines show (all
// kept ones, or only the rows that were not done), the texts of a line in the
// interface language, what a double click selects in the grid, the copied
// text, and how the selection and the scroll survive a refresh.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "options/trace_text.h"
#include "trace/trace.h"

namespace orvo {

constexpr size_t kNoLine = static_cast<size_t>(-1);

class TraceViewModel {
 public:
  explicit TraceViewModel(const Trace& trace) : trace_(trace) {}

  // What changed since the lines were last read.
  struct Update {
    bool changed = false;  // the lines are to be counted and drawn again
    bool reset = false;    // other lines altogether: the filter switched, or nothing kept is shown
    size_t dropped = 0;    // lines gone from the front (the oldest entries went, or a clear)
  };

  // Only the notable entries: rows not done, done with a warning, and warnings.
  // The lines change at the next refresh.
  void SetOnlyNotDone(bool on) { onlyNotDone_ = on; }
  bool OnlyNotDone() const { return onlyNotDone_; }
  // Only the rows and warnings of the runs of one window, when a script played on
  // several (none: every line). Both filters may hold at once.
  void SetWindowFilter(Hwnd window) { window_ = window; }
  Hwnd WindowFilter() const { return window_; }

  // Reads the trace again when it changed since the last look, or the filter
  // did, or when forced. Between refreshes the lines stay as they were read.
  Update Refresh(bool force = false);

  size_t Lines() const;
  // The entry shown at a line; false beyond the lines or when it has gone since.
  bool NumberAt(size_t line, uint64_t* number) const;
  bool EntryAt(size_t line, TraceEntry* entry) const;

  // Column texts of a line, kTraceColumns of them: time, row, action, outcome,
  // reason, late (µs), window, detail, run of window. Empty for a line that is
  // not there.
  const std::vector<std::u16string>& Cells(size_t line, Language language) const;

  // The grid row a double click on the line selects: the entry's row when it is
  // a script row of the grid (1 to gridRows - 1), else 0.
  int32_t RowToSelect(size_t line, int32_t gridRows) const;

  // The header and the given lines as the saved trace has them, CR LF lines;
  // every line when none is given.
  std::string CopyText(const std::vector<size_t>& lines) const;

 private:
  bool Filtered() const { return shownWindow_ != kNoWindow; }
  // With a window filter: the entries of that window from where the last look ended.
  void ScanWindow(bool again, Update& u);

  const Trace& trace_;
  bool onlyNotDone_ = false;
  bool shownOnlyNotDone_ = false;
  Hwnd window_ = kNoWindow;
  Hwnd shownWindow_ = kNoWindow;
  std::vector<uint64_t> filtered_;
  uint64_t scanned_ = 0;
  bool read_ = false;
  uint64_t changes_ = 0;
  // All entries: the range [first_, end_); only the notable ones: notable_.
  uint64_t first_ = 0, end_ = 0;
  std::vector<uint64_t> notable_;

  // The texts of the last line asked for: a list view asks column by column.
  mutable uint64_t cachedNumber_ = UINT64_MAX;
  mutable Language cachedLanguage_ = Language::English;
  mutable std::vector<std::u16string> cells_;
};

// Selected lines as ranges [first, end), ascending.
using LineRanges = std::vector<std::pair<size_t, size_t>>;
LineRanges RangesOf(const std::vector<size_t>& ascendingLines);

// The list as it stood before a refresh.
struct TraceListBefore {
  size_t count = 0;    // lines
  size_t top = 0;      // first line in view
  size_t perPage = 0;  // whole lines in view
  LineRanges selected;
  size_t focus = kNoLine;
};

// What the list does after it: a list left at its end follows the new lines; a
// lone selection of the last line moves to the new last line; everything else
// stays on the same entries, moved up by the lines that went.
struct TraceListPlan {
  bool reselect = false;  // set the selection anew from selected and focus
  LineRanges selected;
  size_t focus = kNoLine;
  bool scrollToEnd = false;
  size_t top = 0;  // else the first line in view
};
TraceListPlan PlanRefresh(const TraceListBefore& before, const TraceViewModel::Update& update,
                          size_t newCount);

// The path a save writes: ".txt" added when the chosen name has no extension.
std::string TraceSavePath(const std::string& chosen);

}  // namespace orvo
