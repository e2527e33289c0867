#include <algorithm>
#include <vector>

#include "platform/types.h"
#include "platform/win32/deferred_updates.h"
#include "platform/win32/win32_desktop.h"

namespace orvo::win32 {

// ---------------------------------------------------------------- modeless dialogs

namespace {
std::vector<HWND>& ModelessDialogs() {
  static std::vector<HWND> dialogs;
  return dialogs;
}
}  // namespace

void RegisterModelessDialog(HWND dialog) {
  auto& dialogs = ModelessDialogs();
  if (std::find(dialogs.begin(), dialogs.end(), dialog) == dialogs.end()) {
    dialogs.push_back(dialog);
  }
}

void UnregisterModelessDialog(HWND dialog) {
  auto& dialogs = ModelessDialogs();
  dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), dialog), dialogs.end());
}

bool HandleModelessDialogMessage(MSG* msg) {
  for (HWND dialog : ModelessDialogs()) {
    if (::IsWindow(dialog) && ::IsDialogMessageW(dialog, msg)) return true;
  }
  return false;
}

// ---------------------------------------------------------------- clock

Win32Clock::Win32Clock() {
  LARGE_INTEGER f{};
  frequency_ = ::QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? f.QuadPart : 1000;
}

Win32Clock::~Win32Clock() {
  while (fineTimerDepth_ > 0) EndFineTimer();
}

uint32_t Win32Clock::TickCount() { return ::GetTickCount(); }

uint64_t Win32Clock::Microseconds() {
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  const uint64_t count = static_cast<uint64_t>(now.QuadPart);
  const uint64_t f = static_cast<uint64_t>(frequency_);
  // In two parts, so the product cannot overflow after a long uptime.
  return (count / f) * 1000000u + (count % f) * 1000000u / f;
}

void Win32Clock::Sleep(uint32_t ms) { ::Sleep(ms); }

void Win32Clock::Yield() { ::Sleep(0); }

// Sleep(0) under Wine is sched_yield: with the compilers of a busy machine on our
// processor it came back up to 4 ms later.
void Win32Clock::Spin() { YieldProcessor(); }

void Win32Clock::PumpMessages() { Pump(/*views=*/true, 0); }

namespace {

// Under Wine a view's update costs milliseconds (the grid's scroll bar alone 7 ms
// here) and every PeekMessage is a round trip to the server: a run's pumps that
// cannot wait for the views leave them, and ask for messages at most this often.
constexpr uint64_t kRunPumpGapUs = 1000;
constexpr uint64_t kViewMarginUs = 500;
// Views that never find room in a wait still come at the rows' own pumps, taking
// at most a fiftieth of the run's time, and at least once a second.
constexpr uint64_t kMinViewGapUs = 100000;
constexpr uint64_t kMaxViewGapUs = 1000000;
constexpr uint64_t kViewShare = 50;
// What a run's pump that leaves the views takes: input, posted and sent messages
// and hotkeys (a Stop), but no paint and no timer (the views' own).
constexpr UINT kRunFilter = (QS_INPUT | QS_POSTMESSAGE | QS_HOTKEY | QS_SENDMESSAGE) << 16;

}  // namespace

void Win32Clock::PumpDuringRun(uint64_t dueUs) {
  const uint64_t now = Microseconds();
  const bool room = dueUs > now && dueUs - now >= viewCostUs_ + kViewMarginUs;
  // Views kept waiting go at a row's own pumps, whose time the next wait absorbs,
  // never in a wait that has no room.
  const uint64_t gap = std::clamp(viewCostUs_ * kViewShare, kMinViewGapUs, kMaxViewGapUs);
  const bool starved = dueUs == 0 && now - lastViewPumpUs_ >= gap;
  if (room || starved) return Pump(/*views=*/true, 0);
  if (now - lastRunPumpUs_ < kRunPumpGapUs) return;
  lastRunPumpUs_ = now;
  Pump(/*views=*/false, kRunFilter);
}

void Win32Clock::Pump(bool views, UINT filter) {
  const uint64_t start = views ? Microseconds() : 0;
  bool viewWork = views && FlushUpdates(/*throttled=*/true);
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | filter)) {
    if (msg.message == WM_QUIT) {
      // A pump nested in a run must not swallow the end of the program: the
      // request goes back for the outer message loop.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (msg.message == WM_PAINT || msg.message == WM_TIMER) viewWork = true;
    if (HandleModelessDialogMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  if (!views) return;
  const uint64_t end = Microseconds();
  lastViewPumpUs_ = lastRunPumpUs_ = end;
  // The dearest of the recent ones, fading: a repaint of the whole grid after a
  // scroll costs several times that of two rows.
  if (viewWork) viewCostUs_ = std::max(end - start, viewCostUs_ - viewCostUs_ / 8);
}

void Win32Clock::BeginFineTimer() {
  if (fineTimerDepth_++ == 0) ::timeBeginPeriod(1);
}

void Win32Clock::EndFineTimer() {
  if (fineTimerDepth_ == 0) return;
  if (--fineTimerDepth_ == 0) ::timeEndPeriod(1);
}

// ---------------------------------------------------------------- message boxes

namespace {

// The centring hook of the box being shown on this thread.
struct CentringHook {
  HHOOK hook = nullptr;
  HWND centreOver = nullptr;
};
thread_local CentringHook t_centring;

bool IsDialogBox(HWND window) {
  wchar_t name[16] = {};
  return ::GetClassNameW(window, name, 16) > 0 && std::wstring(name) == L"#32770";
}

LRESULT CALLBACK CentringProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  if (code != HCBT_ACTIVATE) return 0;
  HWND box = reinterpret_cast<HWND>(wParam);
  if (!IsDialogBox(box)) return 0;
  RECT main{}, own{};
  if (::GetWindowRect(t_centring.centreOver, &main) && ::GetWindowRect(box, &own)) {
    const Point at = CentreOver(Rect{main.left, main.top, main.right, main.bottom},
                                Rect{own.left, own.top, own.right, own.bottom});
    ::SetWindowPos(box, nullptr, at.x, at.y, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
  }
  ::UnhookWindowsHookEx(t_centring.hook);
  t_centring.hook = nullptr;
  // The box is placed; the next hook is not asked.
  return 0;
}

}  // namespace

int32_t Win32Dialogs::MessageBox(Hwnd owner, const std::u16string& text,
                                 const std::u16string& caption, uint32_t flags, Hwnd centreOver) {
  FlushUpdates(/*throttled=*/false);  // a modal loop is no pump point of ours
  HWND over = ToHwnd(centreOver);
  if (!over || !::IsWindow(over)) {
    return ::MessageBoxW(ToHwnd(owner), Wide(text), Wide(caption), flags);
  }
  // A box shown while another waits for its activation keeps the other's hook.
  const CentringHook outer = t_centring;
  t_centring.centreOver = over;
  t_centring.hook = ::SetWindowsHookExW(WH_CBT, CentringProc, nullptr, ::GetCurrentThreadId());
  const int result = ::MessageBoxW(ToHwnd(owner), Wide(text), Wide(caption), flags);
  if (t_centring.hook) ::UnhookWindowsHookEx(t_centring.hook);
  t_centring = outer;
  return result;
}

int32_t Win32Dialogs::MessageBoxIndirect(Hwnd owner, const std::u16string& text,
                                         const std::u16string& caption) {
  FlushUpdates(/*throttled=*/false);  // a modal loop is no pump point of ours
  MSGBOXPARAMSW params{};
  params.cbSize = sizeof params;
  // No owner named: the program's active window, if it has one.
  params.hwndOwner = owner ? ToHwnd(owner) : ::GetActiveWindow();
  params.hInstance = ::GetModuleHandleW(nullptr);
  params.lpszText = Wide(text);
  params.lpszCaption = Wide(caption);
  params.dwStyle = MB_OK;
  return ::MessageBoxIndirectW(&params);
}

// ---------------------------------------------------------------- file dialogs

namespace {

// "Text Files (*.txt)|*.txt" as the dialog wants it: NUL between the parts and
// two at the end.
std::string DialogFilter(const std::string& filter) {
  std::string out = filter;
  for (char& c : out) {
    if (c == '|') c = '\0';
  }
  out.push_back('\0');
  out.push_back('\0');
  return out;
}

std::optional<std::string> AskFileName(Hwnd owner, const std::string& filter, bool save) {
  const std::string filters = DialogFilter(filter);
  // The size of the file name buffer of the common dialog control.
  char file[MAX_PATH + 1] = {};
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = ToHwnd(owner);
  ofn.lpstrFilter = filters.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  // Every path the program keeps is full: the current folder stays where it is.
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (!save) ofn.Flags |= OFN_FILEMUSTEXIST;
  const BOOL chosen = save ? ::GetSaveFileNameA(&ofn) : ::GetOpenFileNameA(&ofn);
  if (!chosen || file[0] == '\0') return std::nullopt;
  return std::string(file, ::strnlen(file, MAX_PATH));
}

}  // namespace

std::optional<std::string> Win32Dialogs::OpenFileName(Hwnd owner, const std::string& filter) {
  FlushUpdates(/*throttled=*/false);  // a modal loop is no pump point of ours
  return AskFileName(owner, filter, false);
}

std::optional<std::string> Win32Dialogs::SaveFileName(Hwnd owner, const std::string& filter) {
  FlushUpdates(/*throttled=*/false);  // a modal loop is no pump point of ours
  return AskFileName(owner, filter, true);
}

}  // namespace orvo::win32
