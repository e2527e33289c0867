// The desktop interfaces implemented with the Windows API. Only the program's
// start-up builds one; everything else receives the Desktop it hands out.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/profile_cache.h"
#include "platform/win32/window_capture.h"
#include "platform/win32/windows_include.h"

namespace orvo::win32 {

class Win32Input final : public InputOps {
 public:
  bool SetCursorPos(int32_t x, int32_t y) override;
  Point GetCursorPos() override;
  uint32_t MouseEvent(uint32_t flags, int32_t dx, int32_t dy, int32_t data) override;
  uint32_t KeybdEvent(uint8_t vk, uint8_t scan, uint32_t flags) override;
  int16_t VkKeyScan(char c) override;
  int16_t GetKeyState(int32_t vk) override;
  int16_t GetAsyncKeyState(int32_t vk) override;
  void GetKeyboardState(uint8_t state[256]) override;
  void SetKeyboardState(const uint8_t state[256]) override;
  std::string KeyboardLayoutName() override;
  uint32_t MapVirtualKey(uint32_t code, uint32_t mapType) override;
  uint32_t MapVirtualKeyForThread(uint32_t code, uint32_t mapType, uint32_t threadId) override;
};

class Win32Windows final : public WindowOps {
 public:
  Hwnd FindWindow(const std::optional<std::string>& className,
                  const std::optional<std::string>& title) override;
  Hwnd GetWindow(Hwnd w, uint32_t cmd) override;
  Hwnd GetParent(Hwnd w) override;
  int32_t GetWindowLong(Hwnd w, int32_t index) override;
  std::string ClassName(Hwnd w) override;
  std::string WindowText(Hwnd w) override;
  bool SetWindowText(Hwnd w, const std::string& text) override;
  std::u16string WindowTextUnicode(Hwnd w) override;
  bool SetWindowTextUnicode(Hwnd w, const std::u16string& text) override;
  Hwnd WindowFromPoint(Point p) override;
  bool GetWindowRect(Hwnd w, Rect* r) override;
  bool ScreenToClient(Hwnd w, Point* p) override;
  bool IsWindow(Hwnd w) override;
  bool IsWindowVisible(Hwnd w) override;
  bool IsIconic(Hwnd w) override;
  bool IsZoomed(Hwnd w) override;
  bool ShowWindow(Hwnd w, int32_t cmd) override;
  bool MoveWindow(Hwnd w, int32_t x, int32_t y, int32_t cx, int32_t cy, bool repaint) override;
  bool SetWindowPos(Hwnd w, Hwnd after, int32_t x, int32_t y, int32_t cx, int32_t cy,
                    uint32_t flags) override;
  Hwnd GetForegroundWindow() override;
  bool SetForegroundWindow(Hwnd w) override;
  bool BringWindowToTop(Hwnd w) override;
  Hwnd SetActiveWindow(Hwnd w) override;
  bool AttachThreadInput(uint32_t fromThread, uint32_t toThread, bool attach) override;
  uint32_t WindowThreadProcessId(Hwnd w, uint32_t* processId) override;
  uint32_t CurrentThreadId() override;
  bool SetLayeredWindowAttributes(Hwnd w, Colour key, uint8_t alpha, uint32_t flags) override;
  Point ScreenSize() override;
  std::vector<Monitor> Monitors() override;
  void DrawHighlightFrame(Hwnd w, int32_t thickness) override;
};

class Win32Messages final : public MessageOps {
 public:
  bool PostMessageA(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) override;
  bool PostMessageW(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) override;
  uint32_t LastPostError() override;
  bool SendNullWithTimeout(Hwnd w, uint32_t timeoutMs) override;
  bool InvalidatePixel(Hwnd w) override;
  bool HasUpdateRegion(Hwnd w) override;
};

class Win32Pixels final : public PixelOps {
 public:
  Colour ScreenPixel(int32_t x, int32_t y) override;
  Colour WindowPixel(Hwnd w, int32_t x, int32_t y) override;
  Colour CapturePixel(Hwnd w, int32_t x, int32_t y) override;
  void ReleaseCapture() override { capture_.Release(); }

 private:
  WindowCapture capture_;
};

// Low-level hooks. One system hook per kind, shared by every subscriber. The hook
// procedure only copies the event into a queue, posts a note to a message-only
// window and passes the event on; the subscribers are called from that window's
// procedure, in order, at the next message pump. A watchdog on the hook thread
// installs a hook again that the system dropped (platform/hook_watchdog.h).
class Win32Hooks final : public HookOps {
 public:
  Win32Hooks();
  ~Win32Hooks() override;
  uint32_t InstallKeyboardHook(KeyboardProc proc) override;
  uint32_t InstallMouseHook(MouseProc proc) override;
  bool RemoveHook(uint32_t id) override;
};

// The hook thread's message-only window; the registered message that makes it
// drop its hooks the way Windows drops a late hook (for the end-to-end tests).
constexpr wchar_t kHookThreadClassName[] = L"ORVOHookThread";
constexpr wchar_t kDropHooksMessageName[] = L"ORVO.DropHooks";

// Measurement of the low-level hook procedures: when set, the probe gets the time
// each call of a procedure took, in microseconds on the high-resolution clock.
// Called inside the procedure, so it must be quick and must not throw.
using HookDurationProbe = void (*)(bool keyboard, uint64_t microseconds);
void SetHookDurationProbe(HookDurationProbe probe);

class Win32Processes final : public ProcessOps {
 public:
  uint64_t CreationTime(uint32_t processId) override;
  std::string ModuleFileName(uint32_t processId) override;
  // QueryFullProcessImageNameA first: it reads a 64-bit process from a 32-bit one.
  std::string ExecutablePath(uint32_t processId) override;
  // The integrity levels of the two processes' tokens compared.
  bool RunsAboveUs(uint32_t processId) override;
};

class Win32Profiles final : public ProfileOps {
 public:
  std::string GetString(const std::string& file, const std::string& section,
                        const std::string& key, const std::string& defaultValue,
                        uint32_t bufferSize) override;
  bool WriteString(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value) override;
};

class Win32Files final : public FileOps {
 public:
  bool FileExists(const std::string& path) override;
  bool DirectoryExists(const std::string& path) override;
  bool CreateDirectory(const std::string& path) override;
  std::optional<std::string> ReadFile(const std::string& path) override;
  std::optional<FileStamp> Stamp(const std::string& path) override;
  bool WriteFileAtomic(const std::string& path, const std::string& data) override;
  bool CopyFile(const std::string& from, const std::string& to) override;
  std::string ProgramFolder() override;
  bool DeleteFile(const std::string& path) override;
};

class Win32Shell final : public ShellOps {
 public:
  bool ShellExecute(Hwnd owner, const std::string& verb, const std::string& file,
                    const std::string& parameters, const std::string& directory,
                    int32_t show) override;
  // The icon shown is the record's window's own icon.
  bool NotifyIconAdd(const TrayIcon& icon) override;
  bool NotifyIconDelete(const TrayIcon& icon) override;
  std::string DesktopFolder() override;
  bool CreateShortcut(const std::string& linkPath, const std::string& target,
                      const std::string& iconLocation, int32_t windowStyle) override;
  std::optional<std::vector<Colour>> SmallIconPicture(const std::string& path,
                                                      Colour background) override;
};

class Win32Network final : public NetworkOps {
 public:
  ~Win32Network() override;
  std::string ResolveHost(const std::string& name) override;
  PingReply Ping(const std::string& dottedAddress, uint32_t timeoutMs) override;

 private:
  bool EnsureWinsock();
  bool winsockStarted_ = false;
};

class Win32Clock final : public ClockOps {
 public:
  Win32Clock();
  ~Win32Clock() override;
  uint32_t TickCount() override;
  uint64_t Microseconds() override;
  void Sleep(uint32_t ms) override;
  void Yield() override;
  void Spin() override;
  void PumpMessages() override;
  void PumpDuringRun(uint64_t dueUs) override;
  void BeginFineTimer() override;
  void EndFineTimer() override;

 private:
  // views: the deferred updates and paints too; filter: PeekMessage's PM_QS_ flags.
  void Pump(bool views, UINT filter);

  int64_t frequency_ = 0;
  int fineTimerDepth_ = 0;
  // What the last pump that updated or painted a view took, and when a pump last
  // could; when a run's pump last asked for messages.
  uint64_t viewCostUs_ = 2000;
  uint64_t lastViewPumpUs_ = 0;
  uint64_t lastRunPumpUs_ = 0;
};

class Win32Dialogs final : public DialogOps {
 public:
  int32_t MessageBox(Hwnd owner, const std::u16string& text, const std::u16string& caption,
                     uint32_t flags, Hwnd centreOver) override;
  int32_t MessageBoxIndirect(Hwnd owner, const std::u16string& text,
                             const std::u16string& caption) override;
  std::optional<std::string> OpenFileName(Hwnd owner, const std::string& filter) override;
  std::optional<std::string> SaveFileName(Hwnd owner, const std::string& filter) override;
};

class Win32Random final : public RandomSource {
 public:
  Win32Random();
  double Uniform() override;

 private:
  std::mt19937 engine_;
};

// Modeless dialogs get their keyboard navigation from every message pump.
void RegisterModelessDialog(HWND dialog);
void UnregisterModelessDialog(HWND dialog);
// Gives a message to the modeless dialog it belongs to; true when one took it.
bool HandleModelessDialogMessage(MSG* msg);

// Every area, built once by the program's start-up.
class Win32Desktop {
 public:
  Win32Desktop();
  Win32Desktop(const Win32Desktop&) = delete;
  Win32Desktop& operator=(const Win32Desktop&) = delete;

  Desktop& desktop() { return desktop_; }

  Win32Input input;
  Win32Windows windows;
  Win32Messages messages;
  Win32Pixels pixels;
  Win32Hooks hooks;
  Win32Processes processes;
  Win32Profiles profiles;
  Win32Files files;
  Win32Shell shell;
  Win32Network network;
  Win32Clock clock;
  Win32Dialogs dialogs;
  Win32Random random;
  // What the program reads through: a row's variable lookups and settings are
  // answered from memory while their file is unchanged (each read of the file
  // through the system costs a round trip to it).
  CachedProfiles cachedProfiles{profiles, files};

 private:
  Desktop desktop_;
};

}  // namespace orvo::win32
