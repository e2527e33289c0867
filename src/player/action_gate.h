// Keeps a row's action on time when the row has work to do between its wait and
// its first input event (finding its window by selector, the hung test, OrvoLib's
// attach, key lookups). The wait ends early by the time that work took in the
// last rows, the work runs, and the first input event is held until the wait is
// really over. So the pause between two actions is the row's wait, as the user
// set it, and not the wait plus the player's bookkeeping; and no event ever
// comes before its time.
//
// Gated are the calls that reach the screen or a target window: cursor moves,
// mouse and key events, posted messages, OrvoLib's typing. Reads (pixels, key
// states, window queries), the hung test and the thread attach are the row's
// preparation and pass straight through.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/companion.h"
#include "platform/desktop.h"
#include "trace/row_report.h"

namespace orvo {

class ActionGate {
 public:
  explicit ActionGate(ClockOps& clock) : clock_(clock) {}

  // The row's preparation started at the clock's `nowUs`; its first event is
  // held until `dueUs`.
  void Arm(uint64_t nowUs, uint64_t dueUs);
  // The row is over (done or not): learns how long its preparation took.
  void Disarm();
  // How much earlier than its due time the next row's wait should end: the
  // longest of the last preparations and a quarter more, kMaxLeadUs at most.
  uint64_t LeadUs() const;

  // Called by the gated operations before each event.
  void BeforeEvent();

  // What went out since the row's tally began, and what the system took of it.
  void BeginTally() { tally_ = InputTally{}; }
  InputTally Tally() const { return tally_; }
  void CountEvent(uint32_t taken) {
    ++tally_.eventsGiven;
    tally_.eventsTaken += taken;
  }
  void CountLibraryCall() { ++tally_.libraryCalls; }

  // Keys and buttons the rows pressed through real input and have not let go,
  // so that a run that ends, stops, pauses or fails, or ORVO closing, never
  // leaves one down for the rest of the desktop.
  void NoteKey(uint8_t vk, uint8_t scan, uint32_t flags);
  void NoteMouse(uint32_t flags);
  size_t HeldCount() const { return held_.size(); }
  // Lets them go through the raw input, the last pressed first.
  void ReleaseHeld();
  void SetRawInput(InputOps* raw) { raw_ = raw; }
  void CountPost(bool ok, uint32_t error) {
    ++tally_.postsGiven;
    if (ok) return;
    ++tally_.postsRefused;
    tally_.lastPostError = error;
  }

  // Preparation longer than this (a window that needed a second lookup, a colour
  // wait) is not taken as a lead: a row never starts its preparation more than
  // this long before its wait is over.
  static constexpr uint64_t kMaxLeadUs = 5000;
  // Under Wine the next preparation outgrew the longest of the last 16 one row in
  // twenty, by up to a tenth; the margin costs only a longer hold.
  static constexpr uint64_t kLeadMarginDivisor = 4;

 private:
  ClockOps& clock_;
  bool armed_ = false;
  bool fired_ = false;
  uint64_t startUs_ = 0;
  uint64_t dueUs_ = 0;
  uint64_t firstEventUs_ = 0;
  // The preparation times of the last rows that had an event. Under Wine a row
  // that finds its window makes thirty and more calls to the system, whose times
  // vary from row to row: the longest of four rows left one row in ten late.
  std::array<uint64_t, 16> recent_{};
  size_t next_ = 0;
  InputTally tally_;
  struct Held {
    bool key;
    uint8_t vk;
    uint8_t scan;
    uint32_t upFlags;  // the key-up or button-up flags that let it go
  };
  std::vector<Held> held_;
  InputOps* raw_ = nullptr;
};

class GatedInput final : public InputOps {
 public:
  GatedInput(InputOps& inner, ActionGate& gate) : inner_(inner), gate_(gate) {
    gate_.SetRawInput(&inner_);
  }
  bool SetCursorPos(int32_t x, int32_t y) override;
  Point GetCursorPos() override { return inner_.GetCursorPos(); }
  uint32_t MouseEvent(uint32_t flags, int32_t dx, int32_t dy, int32_t data) override;
  uint32_t KeybdEvent(uint8_t vk, uint8_t scan, uint32_t flags) override;
  int16_t VkKeyScan(char c) override { return inner_.VkKeyScan(c); }
  int16_t GetKeyState(int32_t vk) override { return inner_.GetKeyState(vk); }
  int16_t GetAsyncKeyState(int32_t vk) override { return inner_.GetAsyncKeyState(vk); }
  void GetKeyboardState(uint8_t state[256]) override { inner_.GetKeyboardState(state); }
  void SetKeyboardState(const uint8_t state[256]) override { inner_.SetKeyboardState(state); }
  std::string KeyboardLayoutName() override { return inner_.KeyboardLayoutName(); }
  uint32_t MapVirtualKey(uint32_t code, uint32_t mapType) override {
    return inner_.MapVirtualKey(code, mapType);
  }
  uint32_t MapVirtualKeyForThread(uint32_t code, uint32_t mapType, uint32_t threadId) override {
    return inner_.MapVirtualKeyForThread(code, mapType, threadId);
  }

 private:
  InputOps& inner_;
  ActionGate& gate_;
};

class GatedMessages final : public MessageOps {
 public:
  GatedMessages(MessageOps& inner, ActionGate& gate) : inner_(inner), gate_(gate) {}
  bool PostMessageA(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) override;
  bool PostMessageW(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) override;
  uint32_t LastPostError() override { return inner_.LastPostError(); }
  bool SendNullWithTimeout(Hwnd w, uint32_t timeoutMs) override {
    return inner_.SendNullWithTimeout(w, timeoutMs);
  }
  bool InvalidatePixel(Hwnd w) override { return inner_.InvalidatePixel(w); }
  bool HasUpdateRegion(Hwnd w) override { return inner_.HasUpdateRegion(w); }

 private:
  MessageOps& inner_;
  ActionGate& gate_;
};

class GatedCompanion final : public CompanionLibrary {
 public:
  GatedCompanion(CompanionLibrary& inner, ActionGate& gate) : inner_(inner), gate_(gate) {}
  int32_t SendKeys(const std::string& text, Hwnd window) override;
  Colour GetPixel(int32_t x, int32_t y, Hwnd window) override {
    return inner_.GetPixel(x, y, window);
  }
  int32_t AttachThreadInput(Hwnd window, int32_t flag) override {
    gate_.CountLibraryCall();
    return inner_.AttachThreadInput(window, flag);
  }
  int32_t SetActiveWindow(Hwnd window) override {
    gate_.CountLibraryCall();
    return inner_.SetActiveWindow(window);
  }
  bool Available() override { return inner_.Available(); }

 private:
  CompanionLibrary& inner_;
  ActionGate& gate_;
};

}  // namespace orvo
