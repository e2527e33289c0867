#include <atomic>
#include <deque>
#include <map>
#include <variant>

#include "platform/hook_watchdog.h"
#include "platform/win32/owned_handle.h"
#include "platform/win32/win32_desktop.h"
#include "platform/warnings.h"

namespace orvo::win32 {
namespace {

constexpr UINT kHookEventMessage = WM_APP + 1;
// To the hook thread's window: wParam and lParam say whether the keyboard and the
// mouse hook are wanted; the result has bit 0 and bit 1 set for those installed.
constexpr UINT kSetHooksMessage = WM_APP + 2;
constexpr UINT kQuitMessage = WM_APP + 3;
constexpr UINT_PTR kWatchTimer = 1;
constexpr wchar_t kSinkClass[] = L"ORVOHookSink";

// The low-level hooks live on a thread of their own that does nothing else. The
// system holds every key and mouse event of the desktop until the hooks have
// answered; on the user-interface thread they would wait for whatever that thread
// is doing (a row that spins, a ping, a long SendKeys), and Windows drops a hook
// that is late too often. The hook thread only stores each event and wakes the
// user-interface thread, which hands the events to the subscribers in order.
struct HookState {
  // The user-interface thread's.
  HWND sink = nullptr;
  uint32_t nextId = 1;
  std::map<uint32_t, HookOps::KeyboardProc> keyboardProcs;
  std::map<uint32_t, HookOps::MouseProc> mouseProcs;
  HANDLE thread = nullptr;
  DWORD threadId = 0;
  HWND control = nullptr;  // the hook thread's window, set before it says ready

  // The hook thread's.
  HHOOK keyboardHook = nullptr;
  HHOOK mouseHook = nullptr;
  bool wantKeyboard = false;
  bool wantMouse = false;
  // Windows drops a late hook without a word: each hook has a watchdog that
  // probes it when in doubt and installs it again, on the thread's timer.
  HookWatchdog keyboardDog{0};
  HookWatchdog mouseDog{0};
  uint32_t probeMark = 0;
  // The modifiers as the keyboard hook has seen them go down and up, so the hook
  // procedure asks the system nothing (under load each question costs milliseconds).
  bool shift[2] = {false, false};
  bool ctrl[2] = {false, false};

  // Shared, under the lock.
  SRWLOCK lock = SRWLOCK_INIT;
  std::deque<std::variant<KeyboardHookEvent, MouseHookEvent>> queue;
  // One wake-up message at a time: a burst of keys costs one post, not one each.
  bool posted = false;
};

HookState& State() {
  static HookState state;
  return state;
}

class Locked {
 public:
  Locked() { ::AcquireSRWLockExclusive(&State().lock); }
  ~Locked() { ::ReleaseSRWLockExclusive(&State().lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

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

// Wakes the user-interface thread once for what is queued; false when no wake-up
// could be posted.
bool PostWakeUp() {
  HookState& s = State();
  if (::PostMessageW(s.sink, kHookEventMessage, 0, 0)) return true;
  Locked held;
  s.posted = false;
  return false;
}

LRESULT CALLBACK SinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message != kHookEventMessage) return ::DefWindowProcW(window, message, wParam, lParam);
  try {
    HookState& s = State();
    std::variant<KeyboardHookEvent, MouseHookEvent> event;
    bool more = false;
    {
      Locked held;
      s.posted = false;
      if (s.queue.empty()) return 0;
      event = s.queue.front();
      s.queue.pop_front();
      more = !s.queue.empty();
      if (more) s.posted = true;
    }
    // The rest wakes a pump of its own, so events still arrive while a
    // subscriber runs a nested loop (a run the key started).
    if (more) PostWakeUp();
    if (const auto* k = std::get_if<KeyboardHookEvent>(&event)) {
      Deliver(*k);
    } else {
      Deliver(std::get<MouseHookEvent>(event));
    }
  } catch (...) {
    // A subscriber's failure must not reach the system.
    TraceCaught("hook event");
  }
  return 0;
}

void Enqueue(std::variant<KeyboardHookEvent, MouseHookEvent> event) noexcept {
  try {
    HookState& s = State();
    bool wake = false;
    {
      Locked held;
      s.queue.push_back(std::move(event));
      wake = !s.posted;
      s.posted = true;
    }
    if (wake) PostWakeUp();
  } catch (...) {
    // Out of memory: the event is lost, the input still goes on.
    TraceCaught("hook procedure");
  }
}

std::atomic<HookDurationProbe> g_probe{nullptr};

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

void ReportDuration(bool keyboard, uint64_t entered) noexcept {
  if (const HookDurationProbe probe = g_probe.load(std::memory_order_relaxed)) {
    probe(keyboard, NowUs() - entered);
  }
}

// A probe reaches no subscriber. Ours goes no further, to no program either;
// another ORVO's goes on to its own hook.
LRESULT AnswerProbe(bool keyboard, HookWatchdog::Event kind, uint64_t entered, int code, WPARAM wParam,
                    LPARAM lParam) noexcept {
  ReportDuration(keyboard, entered);
  if (kind == HookWatchdog::Event::OwnProbe) return 1;
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  const uint64_t entered = NowUs();
  if (code == HC_ACTION) {
    const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const HookWatchdog::Event kind = State().keyboardDog.Seen(
        static_cast<uint32_t>(k->dwExtraInfo), k->time, ::GetTickCount());
    if (kind != HookWatchdog::Event::Input) return AnswerProbe(true, kind, entered, code, wParam, lParam);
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
  ReportDuration(true, entered);
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  const uint64_t entered = NowUs();
  if (code == HC_ACTION) {
    const auto* m = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    const HookWatchdog::Event kind = State().mouseDog.Seen(
        static_cast<uint32_t>(m->dwExtraInfo), m->time, ::GetTickCount());
    if (kind != HookWatchdog::Event::Input) return AnswerProbe(false, kind, entered, code, wParam, lParam);
    MouseHookEvent e;
    e.message = static_cast<uint32_t>(wParam);
    e.point = Point{m->pt.x, m->pt.y};
    e.mouseData = static_cast<int32_t>(m->mouseData);
    e.time = m->time;
    e.timeUs = entered;
    Enqueue(e);
  }
  ReportDuration(false, entered);
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// A message-only window of the calling thread.
HWND CreateMessageWindow(const wchar_t* className, WNDPROC proc) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.lpszClassName = className;
  ::RegisterClassExW(&wc);  // fails harmlessly when already registered
  return ::CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                           nullptr);
}

bool EnsureSink() {
  HookState& s = State();
  if (!s.sink) s.sink = CreateMessageWindow(kSinkClass, SinkProc);
  return s.sink != nullptr;
}

// GetLastInputInfo: the tick of the last input the system took.
uint32_t LastInputTick() {
  LASTINPUTINFO info{};
  info.cbSize = sizeof info;
  return ::GetLastInputInfo(&info) ? info.dwTime : 0;
}

// On the hook thread: one hook into the system, its watchdog starting afresh.
HHOOK InstallHook(bool keyboard) {
  HookState& s = State();
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  HHOOK hook = nullptr;
  if (keyboard) {
    // Modifiers held now; from here on the hook follows them.
    s.shift[0] = ::GetAsyncKeyState(VK_LSHIFT) < 0;
    s.shift[1] = ::GetAsyncKeyState(VK_RSHIFT) < 0;
    s.ctrl[0] = ::GetAsyncKeyState(VK_LCONTROL) < 0;
    s.ctrl[1] = ::GetAsyncKeyState(VK_RCONTROL) < 0;
    hook = ::SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHookProc, instance, 0);
  } else {
    hook = ::SetWindowsHookExW(WH_MOUSE_LL, MouseHookProc, instance, 0);
  }
  if (hook) (keyboard ? s.keyboardDog : s.mouseDog).Installed(::GetTickCount(), LastInputTick());
  return hook;
}

// The probe: a release of an unassigned key, or a move by zero pixels, with our mark.
void SendProbe(bool keyboard) {
  INPUT input{};
  if (keyboard) {
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = kHookProbeKey;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    input.ki.dwExtraInfo = State().probeMark;
  } else {
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
    input.mi.dwExtraInfo = State().probeMark;
  }
  ::SendInput(1, &input, sizeof input);
}

void Watch(bool keyboard, uint32_t now, uint32_t lastInput) {
  HookState& s = State();
  HookWatchdog& dog = keyboard ? s.keyboardDog : s.mouseDog;
  HHOOK& hook = keyboard ? s.keyboardHook : s.mouseHook;
  switch (dog.Check(now, lastInput)) {
    case HookWatchdog::Action::None:
      return;
    case HookWatchdog::Action::Probe:
      SendProbe(keyboard);
      return;
    case HookWatchdog::Action::Reinstall:
      // Fails harmlessly when the system has removed it.
      if (hook) ::UnhookWindowsHookEx(hook);
      hook = InstallHook(keyboard);
      if (const char* line = dog.Reinstalled(keyboard, hook != nullptr, ::GetTickCount(), LastInputTick())) {
        TraceWarning(line);
      }
      return;
  }
}

void WatchHooks() {
  HookState& s = State();
  const uint32_t now = ::GetTickCount();
  const uint32_t lastInput = LastInputTick();
  if (s.wantKeyboard) Watch(true, now, lastInput);
  if (s.wantMouse) Watch(false, now, lastInput);
}

// On the hook thread: installs or removes each hook as wanted.
LRESULT SetHooks(bool keyboard, bool mouse) {
  HookState& s = State();
  s.wantKeyboard = keyboard;
  s.wantMouse = mouse;
  if (keyboard && !s.keyboardHook) {
    s.keyboardHook = InstallHook(true);
  } else if (!keyboard && s.keyboardHook) {
    ::UnhookWindowsHookEx(s.keyboardHook);
    s.keyboardHook = nullptr;
  }
  if (mouse && !s.mouseHook) {
    s.mouseHook = InstallHook(false);
  } else if (!mouse && s.mouseHook) {
    ::UnhookWindowsHookEx(s.mouseHook);
    s.mouseHook = nullptr;
  }
  // The watchdogs run while a hook is wanted, in or not (one that could not be
  // installed again is tried each second).
  if (keyboard || mouse) {
    ::SetTimer(s.control, kWatchTimer, HookWatchdog::kCheckEveryMs, nullptr);
  } else {
    ::KillTimer(s.control, kWatchTimer);
  }
  return (s.keyboardHook ? 1 : 0) | (s.mouseHook ? 2 : 0);
}

// For the end-to-end tests: the hooks leave the system the way Windows removes
// a hook that answers late, without a word to the watchdogs. Wine never drops
// a late hook (it waits two seconds and passes the event on), so this is the
// only way to show the watchdog at work there.
UINT DropHooksMessage() {
  static const UINT message = ::RegisterWindowMessageW(kDropHooksMessageName);
  return message;
}

void DropHooksSilently() {
  HookState& s = State();
  if (s.keyboardHook) ::UnhookWindowsHookEx(s.keyboardHook);
  if (s.mouseHook) ::UnhookWindowsHookEx(s.mouseHook);
  // The handles stay, as stale as the system leaves them.
}

LRESULT CALLBACK HookThreadWindowProc(HWND window, UINT message, WPARAM wParam,
                                      LPARAM lParam) noexcept {
  switch (message) {
    case kSetHooksMessage:
      return SetHooks(wParam != 0, lParam != 0);
    case kQuitMessage:
      SetHooks(false, false);
      ::PostQuitMessage(0);  // the window goes as the loop ends
      return 0;
    case WM_TIMER:
      if (wParam == kWatchTimer) {
        try {
          WatchHooks();
        } catch (...) {
          TraceCaught("hook watchdog");
        }
        return 0;
      }
      return ::DefWindowProcW(window, message, wParam, lParam);
    default:
      if (message != 0 && message == DropHooksMessage()) {
        DropHooksSilently();
        return 1;
      }
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

DWORD WINAPI HookThreadMain(void* ready) {
  HookState& s = State();
  s.probeMark = HookProbeMark(::GetCurrentProcessId());
  s.keyboardDog = HookWatchdog(s.probeMark);
  s.mouseDog = HookWatchdog(s.probeMark);
  DropHooksMessage();
  // Destroyed on this thread, which made it, when the thread's work ends.
  OwnedWindow control(CreateMessageWindow(kHookThreadClassName, HookThreadWindowProc));
  s.control = control.get();
  // Its only work is to answer the system at once.
  ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
  ::SetEvent(static_cast<HANDLE>(ready));
  if (!control) return 1;
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
  return 0;
}

void StopHookThread() {
  HookState& s = State();
  if (!s.thread) return;
  if (s.control) ::SendMessageW(s.control, kQuitMessage, 0, 0);
  ::WaitForSingleObject(s.thread, 5000);
  ::CloseHandle(s.thread);
  s.thread = nullptr;
  s.threadId = 0;
  s.control = nullptr;
}

bool StartHookThread() {
  HookState& s = State();
  if (s.thread) return s.control != nullptr;
  HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!ready) return false;
  s.thread = ::CreateThread(nullptr, 0, HookThreadMain, ready, 0, &s.threadId);
  if (s.thread) ::WaitForSingleObject(ready, 5000);
  ::CloseHandle(ready);
  if (s.thread && !s.control) StopHookThread();
  return s.thread != nullptr;
}

// Brings the installed hooks in line with the subscribers; gives bit 0 and bit 1
// for the keyboard and mouse hooks that are in. The thread ends with the last hook.
int ApplyHooks() {
  HookState& s = State();
  const bool keyboard = !s.keyboardProcs.empty();
  const bool mouse = !s.mouseProcs.empty();
  if (!keyboard && !mouse) {
    StopHookThread();
    return 0;
  }
  if (!EnsureSink() || !StartHookThread()) return 0;
  return static_cast<int>(::SendMessageW(s.control, kSetHooksMessage, keyboard, mouse));
}

}  // namespace

Win32Hooks::Win32Hooks() = default;

Win32Hooks::~Win32Hooks() {
  HookState& s = State();
  s.keyboardProcs.clear();
  s.mouseProcs.clear();
  StopHookThread();
}

uint32_t Win32Hooks::InstallKeyboardHook(KeyboardProc proc) {
  HookState& s = State();
  const uint32_t id = s.nextId++;
  s.keyboardProcs.emplace(id, std::move(proc));
  if (ApplyHooks() & 1) return id;
  s.keyboardProcs.erase(id);
  ApplyHooks();
  return 0;
}

uint32_t Win32Hooks::InstallMouseHook(MouseProc proc) {
  HookState& s = State();
  const uint32_t id = s.nextId++;
  s.mouseProcs.emplace(id, std::move(proc));
  if (ApplyHooks() & 2) return id;
  s.mouseProcs.erase(id);
  ApplyHooks();
  return 0;
}

bool Win32Hooks::RemoveHook(uint32_t id) {
  HookState& s = State();
  if (!s.keyboardProcs.erase(id) && !s.mouseProcs.erase(id)) return false;
  ApplyHooks();
  return true;
}

void SetHookDurationProbe(HookDurationProbe probe) { g_probe.store(probe); }

}  // namespace orvo::win32
