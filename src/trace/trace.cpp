#include "trace/trace.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <exception>
#include <mutex>

namespace orvo {

const char* RowOutcomeName(RowOutcome o) {
  switch (o) {
    case RowOutcome::Done: return "done";
    case RowOutcome::Skipped: return "skipped";
    case RowOutcome::Failed: return "failed";
    case RowOutcome::Stopped: return "stopped";
  }
  return "done";
}

const char* RowReasonName(RowReason r) {
  switch (r) {
    case RowReason::None: return "";
    case RowReason::WindowNotFound: return "window not found";
    case RowReason::WindowGone: return "window closed";
    case RowReason::WindowHung: return "window hung";
    case RowReason::TargetElevated: return "the target runs elevated";
    case RowReason::ColourDiffers: return "colour differs";
    case RowReason::ColourWaitEnded: return "colour wait ended without the colour";
    case RowReason::HostNoAnswer: return "host did not answer";
    case RowReason::VariableUndefined: return "variable not defined";
    case RowReason::PrefixUsedUp: return "prefix values used up";
    case RowReason::InputRefused: return "input refused by the system";
    case RowReason::PostRefused: return "message post refused";
    case RowReason::StoppedByUser: return "stopped by the user";
    case RowReason::WaitOnly: return "play mode waits only";
    case RowReason::LibraryMissing: return "OrvoLib not loaded";
    case RowReason::WindowMinimised: return "window minimised";
  }
  return "";
}

namespace {

uint16_t Clamp16(uint64_t n) { return static_cast<uint16_t>(std::min<uint64_t>(n, 65535)); }

int32_t Clamp32(int64_t n) {
  return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, n)));
}

// Texts go into one tab-separated line of the saved trace.
std::string OneLine(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return s;
}

}  // namespace

Trace::Trace(ClockOps& clock, size_t capacity)
    : clock_(clock), capacity_(std::min(std::max(capacity, kBlock), kMaxCapacity)), startUs_(clock.Microseconds()) {
  texts_.emplace_back();
  texts_.emplace_back("(more texts than the trace keeps)");
}

void Trace::NoteRunWindow(uint16_t run, Hwnd window, uint16_t index, bool fileRun) {
  std::lock_guard<SpinLock> lock(mu_);
  runWindows_[run] = RunWindow{window, index, fileRun};
}

Trace::RunWindow Trace::RunWindowOf(uint16_t run) const {
  std::lock_guard<SpinLock> lock(mu_);
  const auto it = runWindows_.find(run);
  return it == runWindows_.end() ? RunWindow{} : it->second;
}

std::vector<Trace::RunWindow> Trace::RunWindows() const {
  std::vector<RunWindow> windows;
  {
    std::lock_guard<SpinLock> lock(mu_);
    for (const auto& entry : runWindows_) {
      const RunWindow& w = entry.second;
      const auto same = [&w](const RunWindow& o) { return o.window == w.window; };
      if (std::find_if(windows.begin(), windows.end(), same) == windows.end()) windows.push_back(w);
    }
  }
  // In window order, as the runs gave them out.
  std::sort(windows.begin(), windows.end(), [](const RunWindow& a, const RunWindow& b) {
    return a.index != b.index ? a.index < b.index : a.window < b.window;
  });
  return windows;
}

void Trace::SetCapacity(size_t entries) {
  std::lock_guard<SpinLock> lock(mu_);
  capacity_ = std::min(std::max(entries, kBlock), kMaxCapacity);
}

uint16_t Trace::Intern(std::string_view text) {
  if (text.empty()) return 0;
  std::string line = OneLine(text);
  const auto it = textIds_.find(std::string_view(line));
  if (it != textIds_.end()) return it->second;
  if (texts_.size() >= kMaxTexts || textBytes_ + line.size() > kMaxTextBytes) return 1;
  const uint16_t id = static_cast<uint16_t>(texts_.size());
  textBytes_ += line.size();
  texts_.push_back(std::move(line));
  textIds_.emplace(texts_.back(), id);
  return id;
}

void Trace::Append(const TraceEntry& e) {
  if (blocks_.empty() || blocks_.back().entries.size() == kBlock) {
    if (!blocks_.empty()) {
      // A full block's index is read, never grown again.
      blocks_.back().notable.shrink_to_fit();
      if ((end_ - first_) + kBlock > capacity_) {
        first_ += blocks_.front().entries.size();
        notableCount_ -= blocks_.front().notable.size();
        blocks_.pop_front();
      }
    }
    blocks_.emplace_back();
    blocks_.back().entries.reserve(kBlock);
  }
  Block& block = blocks_.back();
  if (e.Notable()) {
    block.notable.push_back(static_cast<uint16_t>(block.entries.size()));
    ++notableCount_;
  }
  block.entries.push_back(e);
  if (!e.IsWarning()) {
    anyStopped_ = anyStopped_ || e.outcome == RowOutcome::Stopped;
    anySkippedOrFailed_ = anySkippedOrFailed_ || e.outcome == RowOutcome::Skipped ||
                          e.outcome == RowOutcome::Failed;
  }
  ++end_;
  ++changes_;
}

void Trace::Add(const RowReport& r, uint16_t run) {
  if (!enabled_) return;
  TraceEntry e;
  e.timeUs = r.dueUs;
  e.lateUs = Clamp32(r.LateUs());
  e.row = r.row;
  e.action = r.action;
  e.outcome = r.outcome;
  e.reason = r.reason;
  e.flags = r.input.sent ? TraceEntry::kSent : 0;
  if (r.colourReads) {
    e.flags |= static_cast<uint8_t>(static_cast<uint8_t>(r.colourWay) << TraceEntry::kWayShift) &
               TraceEntry::kWayMask;
    if (r.colourCovered) e.flags |= TraceEntry::kCovered;
    if (r.colourMinimised) e.flags |= TraceEntry::kMinimised;
    if (r.colourCaptureEmpty) e.flags |= TraceEntry::kCaptureEmpty;
  }
  e.window = r.window;
  e.x = r.colourPoint.x;
  e.y = r.colourPoint.y;
  e.colourExpected = r.colourExpected;
  e.colourRead = r.colourRead;
  e.colourReads = Clamp16(r.colourReads);
  e.eventsGiven = Clamp16(r.input.eventsGiven);
  e.eventsTaken = Clamp16(r.input.eventsTaken);
  e.postsGiven = Clamp16(r.input.postsGiven);
  e.postsRefused = Clamp16(r.input.postsRefused);
  e.pingTries = Clamp16(r.pingTries);
  e.pingRoundTripMs = Clamp16(r.pingRoundTripMs);
  e.run = run;

  std::string windowText, detail;
  if (!r.windowClass.empty() || !r.windowCaption.empty()) {
    windowText = r.windowClass + " \"" + r.windowCaption + "\"";
  }
  if (r.failedStep > 0) {
    detail = "step " + std::to_string(r.failedStep) + ": " + r.failedStepText;
  } else if (!r.pingHost.empty()) {
    detail = "host " + r.pingHost;
  } else {
    detail = r.detail;
  }
  std::lock_guard<SpinLock> lock(mu_);
  e.windowText = Intern(windowText);
  e.detail = Intern(detail);
  Append(e);
}

void Trace::Warn(std::string_view text, uint16_t run) {
  if (!enabled_) return;
  TraceEntry e;
  e.timeUs = clock_.Microseconds();
  e.run = run;
  std::lock_guard<SpinLock> lock(mu_);
  e.detail = Intern(text);
  Append(e);
}

uint64_t Trace::First() const {
  std::lock_guard<SpinLock> lock(mu_);
  return first_;
}

uint64_t Trace::End() const {
  std::lock_guard<SpinLock> lock(mu_);
  return end_;
}

bool Trace::Get(uint64_t number, TraceEntry* out) const {
  std::lock_guard<SpinLock> lock(mu_);
  if (number < first_ || number >= end_) return false;
  // Every block but the newest is full.
  const uint64_t offset = number - first_;
  *out = blocks_[offset / kBlock].entries[offset % kBlock];
  return true;
}

std::vector<uint64_t> Trace::NotableNumbers() const {
  std::lock_guard<SpinLock> lock(mu_);
  std::vector<uint64_t> numbers;
  numbers.reserve(static_cast<size_t>(notableCount_));
  uint64_t base = first_;
  for (const Block& block : blocks_) {
    for (uint16_t place : block.notable) numbers.push_back(base + place);
    base += block.entries.size();
  }
  return numbers;
}

uint64_t Trace::NotableCount() const {
  std::lock_guard<SpinLock> lock(mu_);
  return notableCount_;
}

uint64_t Trace::Changes() const {
  std::lock_guard<SpinLock> lock(mu_);
  return changes_;
}

std::string Trace::Text(uint32_t id) const {
  std::lock_guard<SpinLock> lock(mu_);
  return id < texts_.size() ? texts_[id] : std::string();
}

int Trace::ExitCode() const {
  std::lock_guard<SpinLock> lock(mu_);
  if (anyStopped_) return 3;
  return anySkippedOrFailed_ ? 2 : 0;
}

int Trace::FinishedRunExitCode() const {
  std::lock_guard<SpinLock> lock(mu_);
  return anySkippedOrFailed_ ? 2 : 0;
}

void Trace::Clear() {
  std::lock_guard<SpinLock> lock(mu_);
  blocks_.clear();
  notableCount_ = 0;
  first_ = end_;
  anyStopped_ = anySkippedOrFailed_ = false;
  ++changes_;
}

size_t Trace::BytesUsed() const {
  std::lock_guard<SpinLock> lock(mu_);
  // The deque's own map and chunks: a pointer a block, and its share of a chunk.
  size_t bytes = blocks_.size() * (sizeof(Block) + sizeof(void*));
  for (const Block& b : blocks_) {
    bytes += b.entries.capacity() * sizeof(TraceEntry) + b.notable.capacity() * sizeof(uint16_t);
  }
  for (const auto& t : texts_) bytes += sizeof(std::string) + (t.size() > 15 ? t.capacity() : 0);
  // The index: a node of a view, a number and a link each, and its buckets.
  return bytes + textIds_.size() * (sizeof(std::string_view) + 3 * sizeof(void*)) +
         textIds_.bucket_count() * sizeof(void*);
}

namespace {
std::atomic<Trace*> g_warnings{nullptr};

void WarnToProgramTrace(std::string_view text) {
  if (Trace* t = g_warnings.load()) t->Warn(text);
}
}  // namespace

void SetWarningTrace(Trace* trace) {
  g_warnings.store(trace);
  SetWarningSink(trace ? &WarnToProgramTrace : nullptr);
}

}  // namespace orvo
