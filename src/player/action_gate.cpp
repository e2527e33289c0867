#include "player/action_gate.h"

#include <algorithm>

namespace orvo {

void ActionGate::Arm(uint64_t nowUs, uint64_t dueUs) {
  armed_ = true;
  fired_ = false;
  startUs_ = nowUs;
  dueUs_ = dueUs;
}

void ActionGate::Disarm() {
  if (armed_ && fired_) {
    const uint64_t took = firstEventUs_ > startUs_ ? firstEventUs_ - startUs_ : 0;
    recent_[next_] = std::min(took, kMaxLeadUs);
    next_ = (next_ + 1) % recent_.size();
  }
  armed_ = false;
  fired_ = false;
}

uint64_t ActionGate::LeadUs() const { return *std::max_element(recent_.begin(), recent_.end()); }

void ActionGate::BeforeEvent() {
  if (!armed_ || fired_) return;
  fired_ = true;
  firstEventUs_ = clock_.Microseconds();
  // Never more than kMaxLeadUs: a short spin, as the last stretch of every wait.
  while (clock_.Microseconds() < dueUs_) clock_.Yield();
}

bool GatedInput::SetCursorPos(int32_t x, int32_t y) {
  gate_.BeforeEvent();
  return inner_.SetCursorPos(x, y);
}

void GatedInput::MouseEvent(uint32_t flags, int32_t dx, int32_t dy, int32_t data) {
  gate_.BeforeEvent();
  inner_.MouseEvent(flags, dx, dy, data);
}

void GatedInput::KeybdEvent(uint8_t vk, uint8_t scan, uint32_t flags) {
  gate_.BeforeEvent();
  inner_.KeybdEvent(vk, scan, flags);
}

bool GatedMessages::PostMessageA(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) {
  gate_.BeforeEvent();
  return inner_.PostMessageA(w, msg, wParam, lParam);
}

bool GatedMessages::PostMessageW(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) {
  gate_.BeforeEvent();
  return inner_.PostMessageW(w, msg, wParam, lParam);
}

int32_t GatedCompanion::SendKeys(const std::string& text, Hwnd window) {
  gate_.BeforeEvent();
  return inner_.SendKeys(text, window);
}

}  // namespace orvo
