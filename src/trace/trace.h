// The playback trace: every played row's report and every warning that used to
// vanish (a swallowed exception, a hook that would not install, a failed write),
// kept in memory, bounded, cheap enough to stay on. The trace window, the saved
// trace file and the exit code of a command-line run all read it.
//
// An entry is 60 bytes; texts (window class and caption, a failed selector step,
// a warning) are kept once and entries point to them by a 16-bit id. The oldest
// entries go, a block at a time, once the trace holds its capacity. A row costs
// at most 64 bytes on average, its share of the not-done index and texts included.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <atomic>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/desktop.h"
#include "platform/warnings.h"
#include "trace/row_report.h"

namespace orvo {

// Packed to 4 bytes, so the 64-bit time leaves no padding at the end. Read the
// members by value (a reference to timeUs may be unaligned).
#pragma pack(push, 4)
struct TraceEntry {
  uint64_t timeUs = 0;  // a row's due time; a warning's moment
  int32_t lateUs = 0;   // first event against the due time
  int32_t row = 0;      // 0: a warning, not a row
  uint8_t action = 0;
  RowOutcome outcome = RowOutcome::Done;
  RowReason reason = RowReason::None;
  uint8_t flags = 0;  // kSent: something went out; the colour read's way and marks
  Hwnd window = kNoWindow;
  uint16_t windowText = 0;  // text id: class and caption
  uint16_t detail = 0;      // text id: failed step, host, cell, warning
  int32_t x = 0, y = 0;     // the colour test's point
  Colour colourExpected = 0;
  Colour colourRead = 0;
  uint16_t eventsGiven = 0, eventsTaken = 0;
  uint16_t postsGiven = 0, postsRefused = 0;
  uint16_t colourReads = 0;
  uint16_t pingTries = 0;
  uint16_t pingRoundTripMs = 0;
  uint16_t run = 0;  // which run played it, from 1; kFileRun: a script file's line

  static constexpr uint8_t kSent = 1;
  static constexpr uint8_t kWayShift = 1;
  static constexpr uint8_t kWayMask = 3u << kWayShift;  // ColourWay
  static constexpr uint8_t kCovered = 1u << 3;
  static constexpr uint8_t kMinimised = 1u << 4;
  static constexpr uint8_t kCaptureEmpty = 1u << 5;  // bits 6 and 7 are free
  static constexpr uint16_t kFileRun = 0xFFFF;
  bool IsWarning() const { return row == 0; }
  bool Sent() const { return (flags & kSent) != 0; }
  ColourWay Way() const { return static_cast<ColourWay>((flags & kWayMask) >> kWayShift); }
  // Not done, or done with a warning: what "only rows that were not done" shows.
  bool Notable() const { return IsWarning() || outcome != RowOutcome::Done || reason != RowReason::None; }
};
#pragma pack(pop)
static_assert(sizeof(TraceEntry) == 60, "a trace entry is 60 bytes");

// The trace is written on the user-interface thread and, rarely, by the hook
// thread's warnings; a lock held for a copy of an entry needs no more than this
// (and the product's runtime has no std::mutex).
class SpinLock {
 public:
  void lock() {
    while (flag_.test_and_set(std::memory_order_acquire)) {
    }
  }
  void unlock() { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

class Trace {
 public:
  static constexpr size_t kDefaultCapacity = 1000000;
  // Small enough that a short trace holds little unused room; an entry's place
  // in its block fits the block's 16-bit not-done index.
  static constexpr size_t kBlock = 1024;
  // Texts beyond these are replaced by one shared mark, so a run of ever new
  // captions cannot grow the trace without bound. An id fits an entry's 16 bits.
  static constexpr size_t kMaxTexts = 65536;
  static constexpr size_t kMaxTextBytes = 8u << 20;

  explicit Trace(ClockOps& clock, size_t capacity = kDefaultCapacity);

  // Off: Add and Warn do nothing (benchmarks compare both).
  void SetEnabled(bool on) { enabled_ = on; }
  // How many entries to keep, at least a block and at most kMaxCapacity; the
  // oldest go at the next block.
  static constexpr size_t kMaxCapacity = 10000000;
  void SetCapacity(size_t entries);
  bool Enabled() const { return enabled_; }

  void Add(const RowReport& report, uint16_t run = 1);
  // run: the run the warning belongs to (0: none).
  void Warn(std::string_view text, uint16_t run = 0);

  // A run of one window among several that play the script at once: the window
  // and its place among them (from 1). Its rows carry the run's number.
  struct RunWindow {
    Hwnd window = kNoWindow;
    uint16_t index = 0;
    bool fileRun = false;  // a script file's lines, not the grid's rows
  };
  void NoteRunWindow(uint16_t run, Hwnd window, uint16_t index, bool fileRun = false);
  // None for the grid's single run and the file lines.
  RunWindow RunWindowOf(uint16_t run) const;
  // Every window a run has played on, once each, in window order.
  std::vector<RunWindow> RunWindows() const;

  // Entries kept, oldest first; an entry's number stays the same as older ones go.
  uint64_t First() const;
  uint64_t End() const;  // one past the newest
  bool Get(uint64_t number, TraceEntry* out) const;
  // The numbers of the notable entries still kept, oldest first.
  std::vector<uint64_t> NotableNumbers() const;
  uint64_t NotableCount() const;
  // Every Add and Warn counts, so a view knows when to refresh.
  uint64_t Changes() const;
  std::string Text(uint32_t id) const;
  uint64_t StartUs() const { return startUs_; }

  // The outcome of the whole trace for a command-line run: 0 when every row was
  // done, 2 when one was skipped or failed, 3 when one was stopped (kept across
  // the blocks that have gone).
  int ExitCode() const;
  // The same for a run that went on to its end: a row that a Pause cut short was
  // played again on resuming, so stopped rows do not count.
  int FinishedRunExitCode() const;
  void Clear();

  // Memory held by entries and texts, for the benchmarks.
  size_t BytesUsed() const;

 private:
  uint16_t Intern(std::string_view text);  // with mu_ held; "" is 0
  void Append(const TraceEntry& e);        // with mu_ held

  ClockOps& clock_;
  size_t capacity_;
  bool enabled_ = true;
  uint64_t startUs_ = 0;

  mutable SpinLock mu_;
  // Every block but the newest is full; each keeps the places of its notable
  // entries, so they go with it.
  struct Block {
    std::vector<TraceEntry> entries;  // room for kBlock, reserved once
    std::vector<uint16_t> notable;    // places in entries, oldest first
  };
  static_assert(kBlock <= 65536, "a place in a block fits 16 bits");
  static_assert(kMaxTexts <= 65536, "a text id fits 16 bits");
  std::deque<Block> blocks_;
  uint64_t first_ = 0;  // number of the first kept entry
  uint64_t end_ = 0;
  uint64_t notableCount_ = 0;
  uint64_t changes_ = 0;
  bool anyStopped_ = false, anySkippedOrFailed_ = false;

  // A deque keeps each text where it is, so the index can view it.
  std::deque<std::string> texts_;
  std::unordered_map<std::string_view, uint32_t> textIds_;
  size_t textBytes_ = 0;
  std::unordered_map<uint16_t, RunWindow> runWindows_;
};

// The program's one trace takes the warnings of code that holds none
// (platform/warnings.h), from start-up on. Null: warnings are dropped.
void SetWarningTrace(Trace* trace);

}  // namespace orvo
