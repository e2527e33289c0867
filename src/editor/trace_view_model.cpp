#include "editor/trace_view_model.h"

#include <algorithm>

#include "keyboard/ansi.h"
#include "player/trace_file.h"

namespace orvo {

void TraceViewModel::ScanWindow(bool again, Update& u) {
  const uint64_t first = trace_.First();
  const uint64_t end = trace_.End();
  if (again) {
    filtered_.clear();
    scanned_ = first;
  } else {
    const auto kept = std::lower_bound(filtered_.begin(), filtered_.end(), first);
    u.dropped = static_cast<size_t>(kept - filtered_.begin());
    filtered_.erase(filtered_.begin(), kept);
  }
  // A clear keeps the numbers going: what was scanned before it is gone.
  TraceEntry e;
  for (uint64_t n = std::max(scanned_, first); n < end; ++n) {
    if (!trace_.Get(n, &e)) continue;
    if (trace_.RunWindowOf(e.run).window != window_) continue;
    if (onlyNotDone_ && !e.Notable()) continue;
    filtered_.push_back(n);
  }
  scanned_ = std::max(scanned_, end);
}

TraceViewModel::Update TraceViewModel::Refresh(bool force) {
  Update u;
  const uint64_t changes = trace_.Changes();
  const bool switched = read_ && (onlyNotDone_ != shownOnlyNotDone_ || window_ != shownWindow_);
  if (read_ && !force && !switched && changes == changes_) return u;

  const size_t before = Lines();
  const bool sameLines = read_ && !switched;
  u.changed = true;
  u.reset = !sameLines;
  // Counted before the entries are read: a row added in between is read again
  // at the next look, never missed.
  changes_ = changes;
  if (window_ != kNoWindow) {
    ScanWindow(!sameLines, u);
    std::vector<uint64_t>().swap(notable_);
  } else if (onlyNotDone_) {
    std::vector<uint64_t> now = trace_.NotableNumbers();
    if (sameLines) {
      // Notable entries only ever go from the front.
      u.dropped = now.empty() ? before
                              : static_cast<size_t>(std::lower_bound(notable_.begin(), notable_.end(),
                                                                     now.front()) -
                                                    notable_.begin());
    }
    notable_ = std::move(now);
  } else {
    const uint64_t first = trace_.First();
    const uint64_t end = std::max(first, trace_.End());
    if (sameLines) {
      u.dropped = static_cast<size_t>(std::min<uint64_t>(std::max(first, first_) - first_, before));
    }
    first_ = first;
    end_ = end;
    std::vector<uint64_t>().swap(notable_);
  }
  if (window_ == kNoWindow) std::vector<uint64_t>().swap(filtered_);
  shownOnlyNotDone_ = onlyNotDone_;
  shownWindow_ = window_;
  read_ = true;
  return u;
}

size_t TraceViewModel::Lines() const {
  if (!read_) return 0;
  if (Filtered()) return filtered_.size();
  return shownOnlyNotDone_ ? notable_.size() : static_cast<size_t>(end_ - first_);
}

bool TraceViewModel::NumberAt(size_t line, uint64_t* number) const {
  if (line >= Lines()) return false;
  *number = Filtered() ? filtered_[line] : shownOnlyNotDone_ ? notable_[line] : first_ + line;
  return true;
}

bool TraceViewModel::EntryAt(size_t line, TraceEntry* entry) const {
  uint64_t n = 0;
  return NumberAt(line, &n) && trace_.Get(n, entry);
}

const std::vector<std::u16string>& TraceViewModel::Cells(size_t line, Language language) const {
  uint64_t n = 0;
  TraceEntry e;
  if (!NumberAt(line, &n) || !trace_.Get(n, &e)) {
    cells_.assign(kTraceColumns, std::u16string());
    cachedNumber_ = UINT64_MAX;
    return cells_;
  }
  // An entry never changes and its number is never used again, not even after a clear.
  if (n == cachedNumber_ && language == cachedLanguage_) return cells_;
  const std::vector<std::string> f = TraceFields(trace_, e);
  cells_.assign(kTraceColumns, std::u16string());
  cells_[0] = AnsiToUnicode(f[0]);
  cells_[1] = AnsiToUnicode(f[1]);
  cells_[2] = AnsiToUnicode(f[2]);
  if (e.IsWarning()) {
    cells_[3] = TraceUiText(language, TraceText::Warning);
  } else {
    cells_[3] = RowOutcomeText(language, e.outcome);
    cells_[4] = RowReasonText(language, e.reason);
  }
  cells_[5] = AnsiToUnicode(f[5]);
  cells_[6] = AnsiToUnicode(f[6]);
  cells_[7] = AnsiToUnicode(f[7]);
  cells_[8] = AnsiToUnicode(f[10]);
  cells_[9] = AnsiToUnicode(f[12]);
  cachedNumber_ = n;
  cachedLanguage_ = language;
  return cells_;
}

int32_t TraceViewModel::RowToSelect(size_t line, int32_t gridRows) const {
  TraceEntry e;
  // A line of a script file played by a hotkey is no row of the grid.
  if (!EntryAt(line, &e) || e.IsWarning() || e.run == TraceEntry::kFileRun) return 0;
  if (trace_.RunWindowOf(e.run).fileRun) return 0;
  return e.row > 0 && e.row < gridRows ? e.row : 0;
}

std::string TraceViewModel::CopyText(const std::vector<size_t>& lines) const {
  std::vector<uint64_t> numbers;
  uint64_t n = 0;
  if (lines.empty()) {
    numbers.reserve(Lines());
    for (size_t line = 0; NumberAt(line, &n); ++line) numbers.push_back(n);
  } else {
    numbers.reserve(lines.size());
    for (size_t line : lines) {
      if (NumberAt(line, &n)) numbers.push_back(n);
    }
  }
  return TraceText(trace_, numbers);
}

LineRanges RangesOf(const std::vector<size_t>& lines) {
  LineRanges ranges;
  for (size_t line : lines) {
    if (!ranges.empty() && ranges.back().second == line) {
      ++ranges.back().second;
    } else {
      ranges.emplace_back(line, line + 1);
    }
  }
  return ranges;
}

TraceListPlan PlanRefresh(const TraceListBefore& before, const TraceViewModel::Update& update,
                          size_t newCount) {
  TraceListPlan plan;
  const bool atEnd = before.count == 0 || before.top + before.perPage >= before.count;
  plan.scrollToEnd = atEnd && newCount > 0;
  if (update.reset) {
    // Other lines: nothing of the old selection means anything there.
    plan.reselect = !before.selected.empty() || before.focus != kNoLine;
    return plan;
  }
  const size_t dropped = std::min(update.dropped, before.count);
  const size_t kept = before.count - dropped;
  plan.top = std::min(before.top >= dropped ? before.top - dropped : 0,
                      newCount > 0 ? newCount - 1 : 0);
  const bool lastAlone = before.count > 0 && before.selected.size() == 1 &&
                         before.selected[0].first == before.count - 1 &&
                         before.selected[0].second == before.count;
  if (lastAlone && newCount > kept) {
    plan.reselect = true;
    plan.selected = {{newCount - 1, newCount}};
    plan.focus = newCount - 1;
    return plan;
  }
  if (dropped == 0) return plan;
  plan.reselect = true;
  for (const auto& r : before.selected) {
    if (r.second <= dropped) continue;
    const size_t first = std::max(r.first, dropped) - dropped;
    const size_t end = std::min(r.second - dropped, newCount);
    if (first < end) plan.selected.emplace_back(first, end);
  }
  if (before.focus != kNoLine && before.focus >= dropped && before.focus - dropped < newCount) {
    plan.focus = before.focus - dropped;
  }
  return plan;
}

std::string TraceSavePath(const std::string& chosen) {
  if (chosen.empty()) return chosen;
  const size_t slash = chosen.find_last_of("\\/:");
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (nameStart >= chosen.size()) return chosen;  // a folder: left for the write to refuse
  if (chosen.find('.', nameStart) != std::string::npos) return chosen;
  return chosen + ".txt";
}

}  // namespace orvo
