// The companion library's operations over the simulated desktop, with a readable
// log of what the library sends, in order: screen input as
// "kbd <vk> <scan> down|up [ext]", posted key messages as
// "<message> <vk> <lParam>" (hexadecimal). Tests may fail some calls or change
// the keyboard layout.
#pragma once
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "orvolib/desktop_platform.h"
#include "platform/sim/sim_desktop.h"
#include "platform/win_constants.h"

namespace orvo::testing_support {

class RecordingPlatform : public orvolib::DesktopPlatform {
 public:
  explicit RecordingPlatform(sim::SimDesktop& sim) : DesktopPlatform(sim.desktop()), sim_(sim) {}

  std::vector<std::string> log;
  // Key state entries of VK_SHIFT, VK_CONTROL, VK_MENU and VK_LWIN as the array
  // held them at each posted message, e.g. "S-C--" ... see StateAtPost.
  std::vector<std::string> stateAtPost;

  // A different layout: name and VkKeyScanA results for some characters.
  std::string layoutName = "00000409";
  std::map<char, int16_t> layoutOverrides;
  int failForeground = 0;  // SetForegroundWindow fails this many times

  void KeybdEvent(uint8_t vk, uint8_t scan, uint32_t flags) override {
    char b[64];
    std::snprintf(b, sizeof b, "kbd %02X %02X %s%s", vk, scan,
                  (flags & win::KEYEVENTF_KEYUP) ? "up" : "down",
                  (flags & win::KEYEVENTF_EXTENDEDKEY) ? " ext" : "");
    log.push_back(b);
    DesktopPlatform::KeybdEvent(vk, scan, flags);
    if (flags & win::KEYEVENTF_KEYUP) ReleaseGenericModifier(vk);
  }

  bool PostMessageA(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) override {
    char b[64];
    std::snprintf(b, sizeof b, "%s %02X %08X", MessageName(msg), wParam, uint32_t(lParam));
    log.push_back(b);
    uint8_t keys[256];
    sim_.GetKeyboardState(keys);
    std::string s;
    s += (keys[win::VK_LWIN] & 0x80) ? 'W' : '-';
    s += (keys[win::VK_SHIFT] & 0x80) ? 'S' : '-';
    s += (keys[win::VK_CONTROL] & 0x80) ? 'C' : '-';
    s += (keys[win::VK_MENU] & 0x80) ? 'A' : '-';
    stateAtPost.push_back(s);
    return DesktopPlatform::PostMessageA(w, msg, wParam, lParam);
  }

  std::string KeyboardLayoutName() override { return layoutName; }
  int vkKeyScanCalls = 0;
  int16_t VkKeyScan(char c) override {
    ++vkKeyScanCalls;
    auto it = layoutOverrides.find(c);
    return it != layoutOverrides.end() ? it->second : DesktopPlatform::VkKeyScan(c);
  }

  bool SetForegroundWindow(Hwnd w) override {
    if (failForeground > 0) {
      --failForeground;
      log.push_back("SetForegroundWindow failed");
      return false;
    }
    return DesktopPlatform::SetForegroundWindow(w);
  }

  static const char* MessageName(uint32_t msg) {
    switch (msg) {
      case win::WM_KEYDOWN: return "KEYDOWN";
      case win::WM_KEYUP: return "KEYUP";
      case win::WM_SYSKEYDOWN: return "SYSKEYDOWN";
      case win::WM_SYSKEYUP: return "SYSKEYUP";
      case win::WM_CHAR: return "CHAR";
      default: return "OTHER";
    }
  }

 private:
  // The simulated desktop works out the generic modifier's state before it lets
  // the left key go, so a plain VK_SHIFT, VK_CONTROL or VK_MENU up leaves the
  // generic key down. Put it right here until the simulator is mended.
  void ReleaseGenericModifier(uint8_t vk) {
    uint8_t left = 0, right = 0;
    switch (vk) {
      case win::VK_SHIFT: left = win::VK_LSHIFT; right = win::VK_RSHIFT; break;
      case win::VK_CONTROL: left = win::VK_LCONTROL; right = win::VK_RCONTROL; break;
      case win::VK_MENU: left = win::VK_LMENU; right = win::VK_RMENU; break;
      default: return;
    }
    uint8_t keys[256];
    sim_.GetKeyboardState(keys);
    if ((keys[left] | keys[right]) & 0x80) return;
    keys[vk] &= 0x7F;
    sim_.SetKeyboardState(keys);
  }

  sim::SimDesktop& sim_;
};

}  // namespace orvo::testing_support
