/*
 * Holds each armed row's first input event until its due time and learns from past rows how early
 * the next should begin. Arm opens a row, the Gated wrappers call BeforeEvent ahead of the inner
 * operation, and Disarm stores the preparation time that LeadUs reads. Mouse and key calls that
 * the system took also update the list of held inputs, which ReleaseHeld empties.
 */
#include "player/action_gate.h"

#include <algorithm>

namespace orvo {

void ActionGate::Arm(uint64_t nowUs, uint64_t dueUs) {
  armed_ = true;
  fired_ = false;
  startUs_ = nowUs;
  dueUs_ = dueUs;
}

// Only a row that sent an event gives a sample; one without leaves the ring as it was.
// firstEventUs_ dates from before the spin, so the hold is not learnt as preparation.
void ActionGate::Disarm() {
  if (armed_ && fired_) {
    const uint64_t took = firstEventUs_ > startUs_ ? firstEventUs_ - startUs_ : 0;
    recent_[next_] = std::min(took, kMaxLeadUs);
    next_ = (next_ + 1) % recent_.size();
  }
  armed_ = false;
  fired_ = false;
}

// With a longest sample of 2000 the lead is 2000 + 500 = 2500; with 4400 it would be 5500 and is
// cut to 5000.
uint64_t ActionGate::LeadUs() const {
  const uint64_t longest = *std::max_element(recent_.begin(), recent_.end());
  return std::min(longest + longest / kLeadMarginDivisor, kMaxLeadUs);
}

void ActionGate::BeforeEvent() {
  if (armed_ && !fired_) {
    fired_ = true;
    firstEventUs_ = clock_.Microseconds();
    // Never more than kMaxLeadUs: a short spin, as the last stretch of every wait.
    uint64_t now = firstEventUs_;
    while (now < dueUs_) {
      clock_.Spin();
      now = clock_.Microseconds();
    }
    if (!tally_.sent) tally_.firstEventUs = now;
    tally_.sent = true;
    return;
  }
  if (!tally_.sent) tally_.firstEventUs = clock_.Microseconds();
  tally_.sent = true;
}

namespace {
struct ButtonFlags {
  uint32_t down, up;
};
constexpr ButtonFlags kButtons[] = {{0x0002, 0x0004}, {0x0008, 0x0010}, {0x0020, 0x0040}};
constexpr uint32_t kKeyUp = 0x0002;  // KEYEVENTF_KEYUP
}  // namespace

void ActionGate::NoteKey(uint8_t vk, uint8_t scan, uint32_t flags) {
  auto same = [vk](const Held& h) { return h.key && h.vk == vk; };
  // Dropping the old entry first keeps one per key when a key-down repeats, and moves that key to
  // the end of the list.
  held_.erase(std::remove_if(held_.begin(), held_.end(), same), held_.end());
  if (!(flags & kKeyUp)) held_.push_back({true, vk, scan, flags | kKeyUp});
}

void ActionGate::NoteMouse(uint32_t flags) {
  for (const ButtonFlags& b : kButtons) {
    auto same = [&b](const Held& h) { return !h.key && h.upFlags == b.up; };
    if (flags & (b.down | b.up)) {
      held_.erase(std::remove_if(held_.begin(), held_.end(), same), held_.end());
    }
    // A call with both bits, such as 0x0006, is a full click and leaves nothing held.
    if ((flags & b.down) && !(flags & b.up)) held_.push_back({false, 0, 0, b.up});
  }
}

void ActionGate::ReleaseHeld() {
  // Swapping first empties held_ even with no raw input set. Going through raw_ bypasses the gate,
  // so releases are neither held back nor tallied.
  std::vector<Held> held;
  held.swap(held_);
  if (!raw_) return;
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    if (it->key) {
      raw_->KeybdEvent(it->vk, it->scan, it->upFlags);
    } else {
      raw_->MouseEvent(it->upFlags, 0, 0, 0);
    }
  }
}

bool GatedInput::SetCursorPos(int32_t x, int32_t y) {
  gate_.BeforeEvent();
  return inner_.SetCursorPos(x, y);
}

uint32_t GatedInput::MouseEvent(uint32_t flags, int32_t dx, int32_t dy, int32_t data) {
  gate_.BeforeEvent();
  const uint32_t taken = inner_.MouseEvent(flags, dx, dy, data);
  gate_.CountEvent(taken);
  if (taken) gate_.NoteMouse(flags);
  return taken;
}

uint32_t GatedInput::KeybdEvent(uint8_t vk, uint8_t scan, uint32_t flags) {
  gate_.BeforeEvent();
  const uint32_t taken = inner_.KeybdEvent(vk, scan, flags);
  gate_.CountEvent(taken);
  if (taken) gate_.NoteKey(vk, scan, flags);
  return taken;
}

bool GatedMessages::PostMessageA(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) {
  gate_.BeforeEvent();
  const bool ok = inner_.PostMessageA(w, msg, wParam, lParam);
  gate_.CountPost(ok, ok ? 0 : inner_.LastPostError());
  return ok;
}

bool GatedMessages::PostMessageW(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) {
  gate_.BeforeEvent();
  const bool ok = inner_.PostMessageW(w, msg, wParam, lParam);
  gate_.CountPost(ok, ok ? 0 : inner_.LastPostError());
  return ok;
}

int32_t GatedCompanion::SendKeys(const std::string& text, Hwnd window) {
  gate_.BeforeEvent();
  gate_.CountLibraryCall();
  return inner_.SendKeys(text, window);
}

}  // namespace orvo
