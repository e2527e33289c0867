#include <deque>
#include <map>
#include <variant>

#include "platform/win32/win32_desktop.h"

namespace orvo::win32 {
namespace {

constexpr UINT kHookEventMessage = WM_APP + 1;
constexpr wchar_t kSinkClass[] = L"ORVOHookSink";

// Everything the hooks share. One user-interface thread installs the hooks and
// receives their events, so no lock is needed.
struct HookState {
  HWND sink = nullptr;
  HHOOK keyboardHook = nullptr;
  HHOOK mouseHook = nullptr;
  uint32_t nextId = 1;
  std::map<uint32_t, HookOps::KeyboardProc> keyboardProcs;
  std::map<uint32_t, HookOps::MouseProc> mouseProcs;
  std::deque<std::variant<KeyboardHookEvent, MouseHookEvent>> queue;
  // One wake-up message at a time: a burst of keys costs one post, not one each.
  bool posted = false;
  // The modifiers as the keyboard hook has seen them go down and up, so the hook
  // procedure asks the system nothing (under load each question costs milliseconds).
  bool shift[2] = {false, false};
  bool ctrl[2] = {false, false};
};

HookState& State() {
  static HookState state;
  return state;
}

void Deliver(const KeyboardHookEvent& e) {
  // A copy: a subscriber may install or remove hooks while it runs.
  const auto procs = State().keyboardProcs;
  for (const auto& [id, proc] : procs) {
    if (State().keyboardProcs.count(id) && proc) proc(e);
  }
}

void Deliver(const MouseHookEvent& e) {
  const auto procs = State().mouseProcs;
  for (const auto& [id, proc] : procs) {
    if (State().mouseProcs.count(id) && proc) proc(e);
  }
}

LRESULT CALLBACK SinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message != kHookEventMessage) return ::DefWindowProcW(window, message, wParam, lParam);
  try {
    HookState& s = State();
    s.posted = false;
    if (s.queue.empty()) return 0;
    const auto event = s.queue.front();
    s.queue.pop_front();
    // The rest wakes a pump of its own, so events still arrive while a
    // subscriber runs a nested loop (a run the key started).
    if (!s.queue.empty()) s.posted = ::PostMessageW(s.sink, kHookEventMessage, 0, 0) != 0;
    if (const auto* k = std::get_if<KeyboardHookEvent>(&event)) {
      Deliver(*k);
    } else {
      Deliver(std::get<MouseHookEvent>(event));
    }
  } catch (...) {
    // A subscriber's failure must not reach the system.
  }
  return 0;
}

void Enqueue(std::variant<KeyboardHookEvent, MouseHookEvent> event) noexcept {
  try {
    HookState& s = State();
    s.queue.push_back(std::move(event));
    if (!s.posted) s.posted = ::PostMessageW(s.sink, kHookEventMessage, 0, 0) != 0;
  } catch (...) {
    // Out of memory: the event is lost, the input still goes on.
  }
}

HookDurationProbe g_probe = nullptr;

// The same clock as Win32Clock::Microseconds, so a hook's time compares with the
// user-interface thread's.
uint64_t NowUs() noexcept {
  static const uint64_t frequency = [] {
    LARGE_INTEGER f{};
    return ::QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? uint64_t(f.QuadPart) : 1000u;
  }();
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  const uint64_t count = static_cast<uint64_t>(now.QuadPart);
  return (count / frequency) * 1000000u + (count % frequency) * 1000000u / frequency;
}

LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  const uint64_t entered = NowUs();
  if (code == HC_ACTION) {
    const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    KeyboardHookEvent e;
    e.message = static_cast<uint32_t>(wParam);
    e.vk = k->vkCode;
    e.scan = k->scanCode;
    e.flags = k->flags;
    e.time = k->time;
    e.timeUs = entered;
    // The modifiers as they are now, before this key: by the time the event is
    // handled they may not be.
    HookState& s = State();
    e.shift = s.shift[0] || s.shift[1];
    e.ctrl = s.ctrl[0] || s.ctrl[1];
    const bool down = (k->flags & LLKHF_UP) == 0;
    switch (k->vkCode) {
      case VK_SHIFT: case VK_LSHIFT: s.shift[0] = down; break;
      case VK_RSHIFT: s.shift[1] = down; break;
      case VK_CONTROL: case VK_LCONTROL: s.ctrl[0] = down; break;
      case VK_RCONTROL: s.ctrl[1] = down; break;
      default: break;
    }
    Enqueue(e);
  }
  if (g_probe) g_probe(true, NowUs() - entered);
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  const uint64_t entered = NowUs();
  if (code == HC_ACTION) {
    const auto* m = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    MouseHookEvent e;
    e.message = static_cast<uint32_t>(wParam);
    e.point = Point{m->pt.x, m->pt.y};
    e.mouseData = static_cast<int32_t>(m->mouseData);
    e.time = m->time;
    e.timeUs = entered;
    Enqueue(e);
  }
  if (g_probe) g_probe(false, NowUs() - entered);
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

bool EnsureSink() {
  HookState& s = State();
  if (s.sink) return true;
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = SinkProc;
  wc.hInstance = instance;
  wc.lpszClassName = kSinkClass;
  ::RegisterClassExW(&wc);  // fails harmlessly when already registered
  s.sink = ::CreateWindowExW(0, kSinkClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                             nullptr);
  return s.sink != nullptr;
}

}  // namespace

Win32Hooks::Win32Hooks() = default;

Win32Hooks::~Win32Hooks() {
  HookState& s = State();
  if (s.keyboardHook) ::UnhookWindowsHookEx(s.keyboardHook);
  if (s.mouseHook) ::UnhookWindowsHookEx(s.mouseHook);
  s.keyboardHook = nullptr;
  s.mouseHook = nullptr;
  s.keyboardProcs.clear();
  s.mouseProcs.clear();
}

uint32_t Win32Hooks::InstallKeyboardHook(KeyboardProc proc) {
  HookState& s = State();
  if (!EnsureSink()) return 0;
  if (!s.keyboardHook) {
    // Modifiers held now; from here on the hook follows them.
    s.shift[0] = ::GetAsyncKeyState(VK_LSHIFT) < 0;
    s.shift[1] = ::GetAsyncKeyState(VK_RSHIFT) < 0;
    s.ctrl[0] = ::GetAsyncKeyState(VK_LCONTROL) < 0;
    s.ctrl[1] = ::GetAsyncKeyState(VK_RCONTROL) < 0;
    s.keyboardHook = ::SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHookProc,
                                         ::GetModuleHandleW(nullptr), 0);
    if (!s.keyboardHook) return 0;
  }
  const uint32_t id = s.nextId++;
  s.keyboardProcs.emplace(id, std::move(proc));
  return id;
}

uint32_t Win32Hooks::InstallMouseHook(MouseProc proc) {
  HookState& s = State();
  if (!EnsureSink()) return 0;
  if (!s.mouseHook) {
    s.mouseHook = ::SetWindowsHookExW(WH_MOUSE_LL, MouseHookProc,
                                      ::GetModuleHandleW(nullptr), 0);
    if (!s.mouseHook) return 0;
  }
  const uint32_t id = s.nextId++;
  s.mouseProcs.emplace(id, std::move(proc));
  return id;
}

bool Win32Hooks::RemoveHook(uint32_t id) {
  HookState& s = State();
  if (s.keyboardProcs.erase(id)) {
    if (s.keyboardProcs.empty() && s.keyboardHook) {
      ::UnhookWindowsHookEx(s.keyboardHook);
      s.keyboardHook = nullptr;
    }
    return true;
  }
  if (s.mouseProcs.erase(id)) {
    if (s.mouseProcs.empty() && s.mouseHook) {
      ::UnhookWindowsHookEx(s.mouseHook);
      s.mouseHook = nullptr;
    }
    return true;
  }
  return false;
}

void SetHookDurationProbe(HookDurationProbe probe) { g_probe = probe; }

}  // namespace orvo::win32
