// The simulated desktop: the oracle of the unit tests. A window tree, ordered logs
// of synthesized input and posted messages, the cursor, keyboard state and a US
// layout, pixels, profile files and files in memory, and a virtual clock whose
// scheduled callbacks run at the next message pump.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/hook_watchdog.h"
#include "platform/threads.h"

namespace orvo::sim {

struct WindowSpec {
  std::string className;
  std::string caption;
  Rect rect;                 // outer rectangle, screen coordinates
  Point clientOffset{0, 0};  // client origin relative to the outer top-left corner
  Hwnd parent = kNoWindow;
  Hwnd owner = kNoWindow;
  uint32_t processId = 1;
  uint32_t threadId = 1;
  bool visible = true;
  int32_t controlId = 0;
  int32_t style = 0;
  Colour fill = Rgb(255, 255, 255);  // what every pixel of the window shows
  int32_t exStyle = 0;               // GWL_EXSTYLE (WS_EX_TOOLWINDOW, WS_EX_APPWINDOW...)
};

struct SimWindow {
  Hwnd hwnd = kNoWindow;
  WindowSpec spec;
  bool minimized = false;
  bool maximized = false;
  bool hung = false;
  bool neverPaints = false;
  bool printsNothing = false;  // a capture of it gives nothing
  // Set by a Unicode caption: what the W read gives; spec.caption is then its
  // ANSI read, with '?' for what Latin-1 cannot hold.
  std::optional<std::u16string> unicodeCaption;
  bool invalid = false;  // a pixel invalidated and not yet painted
  std::vector<Hwnd> children;  // front to back
  std::map<std::pair<int32_t, int32_t>, Colour> pixels;  // window coordinates
  bool topmost = false;
};

// One synthesized input event.
struct InputEvent {
  enum class Kind { Key, Mouse, Cursor };
  Kind kind = Kind::Key;
  uint32_t vk = 0;
  uint32_t scan = 0;
  uint32_t flags = 0;
  Point point;  // cursor position at the event
  int32_t data = 0;
  uint64_t timeUs = 0;
};

struct PostedMessage {
  Hwnd window = kNoWindow;
  uint32_t message = 0;
  uint32_t wParam = 0;
  int32_t lParam = 0;
  bool unicode = false;
  uint64_t timeUs = 0;
};

// A look at a window's message loop: a SendNullWithTimeout, or an invalidated
// pixel (a paint to wait for); with how many messages had been posted (to any
// window) at that moment.
struct QueueCheck {
  enum class Kind { RoundTrip, Paint };
  Kind kind = Kind::RoundTrip;
  Hwnd window = kNoWindow;
  size_t postedBefore = 0;
  uint64_t timeUs = 0;
  bool answered = true;  // the round trip came back; the pixel was painted
};

struct MessageBoxCall {
  Hwnd owner = kNoWindow;
  std::u16string text;
  std::u16string caption;
  uint32_t flags = 0;
  Hwnd centreOver = kNoWindow;
  bool indirect = false;
  uint64_t timeUs = 0;
};

// A watchdog's probe as the simulated hook thread sent it.
struct HookProbe {
  bool keyboard = true;
  uint64_t timeUs = 0;
  bool eaten = false;  // our hook saw it; otherwise it went on to the programs
};

struct ShellCall {
  std::string what;  // "execute" or "shortcut"
  std::string verb, file, parameters, directory;
  int32_t show = 0;
};

class SimDesktop : public InputOps,
                   public WindowOps,
                   public MessageOps,
                   public PixelOps,
                   public HookOps,
                   public ProcessOps,
                   public ProfileOps,
                   public FileOps,
                   public ShellOps,
                   public NetworkOps,
                   public ClockOps,
                   public DialogOps,
                   public RandomSource {
 public:
  SimDesktop();
  ~SimDesktop() override;
  Desktop& desktop() { return desktop_; }

  // ---- building the scene ----
  Hwnd AddWindow(const WindowSpec& spec);
  void DestroyWindow(Hwnd w);
  SimWindow* Window(Hwnd w);
  void SetHung(Hwnd w, bool hung) { if (auto* x = Window(w)) x->hung = hung; }
  // The window validates no invalidated pixel (its WM_PAINT never comes).
  void SetNeverPaints(Hwnd w, bool never) { if (auto* x = Window(w)) x->neverPaints = never; }
  void SetPixel(Hwnd w, int32_t x, int32_t y, Colour c);       // window coordinates
  void SetScreenPixel(int32_t x, int32_t y, Colour c);
  // As Wine: GetPixel through a child window's own context gives CLR_INVALID,
  // while its top-level window's context shows the same point.
  void SetChildContextsReadNothing(bool on) { childContextsReadNothing_ = on; }
  // A window's context at a point another top-level window covers reads what is
  // shown there (Windows); as Wine, black instead.
  void SetCoveredReadsBlack(bool on) { coveredReadsBlack_ = on; }
  // The window prints nothing into a capture: as Wine with another process's
  // window, or a program that ignores WM_PRINT.
  void SetPrintsNothing(Hwnd w, bool on) { if (auto* x = Window(w)) x->printsNothing = on; }
  // Captures: how many were taken, how many bitmaps were made for them, and
  // whether one is held now (kept until ReleaseCapture).
  int Captures() const { return captures_; }
  int CaptureBitmapsMade() const { return captureBitmapsMade_; }
  bool CaptureBitmapHeld() const { return captureHeld_ != kNoWindow; }
  void SetProcess(uint32_t pid, uint64_t creationTime, const std::string& module);
  // Several monitors: the one marked primary (else the first) must stand at 0,0.
  // The cursor stays on them, as Windows keeps it.
  void SetMonitors(const std::vector<Monitor>& monitors) { monitors_ = monitors; }
  void SetForeground(Hwnd w) { foreground_ = w; }

  // Profile files as text, parsed as Windows reads them.
  void SetIniText(const std::string& path, const std::string& text);
  // The file as WritePrivateProfileString would leave it (CR LF lines).
  std::string IniText(const std::string& path) const;
  bool HasFile(const std::string& path) const;
  void SetFile(const std::string& path, const std::string& data) { PutFile(Key(path), path, data); }
  void SetReadOnly(const std::string& path, bool readOnly);
  void SetProgramFolder(const std::string& folder) { programFolder_ = folder; }

  void SetHostAddress(const std::string& name, const std::string& address) { hosts_[name] = address; }
  // The next pings reply with these round trips; empty: every ping replies in 0 ms.
  void QueuePing(const PingReply& reply) { pings_.push_back(reply); }

  // ---- failures on request ----
  // Input events are not taken (SendInput reports 0) while this is on.
  void RefuseInput(bool refuse) { refuseInput_ = refuse; }
  // Posts to the window fail with this error (5: access denied); 0 takes them again.
  void RefusePosts(Hwnd w, uint32_t error) { refusedPosts_[w] = error; }
  // The process runs above ORVO's integrity level.
  void SetRunsAboveUs(uint32_t pid, bool above) { elevated_[pid] = above; }
  // Hook installations fail while this is on; DropHooks removes the system's
  // hooks without a word, as Windows does with a hook that answers late: the
  // subscribers stay and see nothing until the hook thread installs them again.
  void FailHookInstalls(bool fail) { failHooks_ = fail; }
  void DropHooks() {
    keyboardSystem_.live = false;
    mouseSystem_.live = false;
  }
  // The hook procedures are entered this late after each event; from the
  // system's time-out on, the system drops the hook after the call.
  static constexpr uint32_t kLowLevelHooksTimeoutMs = 300;
  void AnswerHooksLate(uint32_t ms) { hookLateMs_ = ms; }
  bool KeyboardHookLive() const { return keyboardSystem_.live; }
  bool MouseHookLive() const { return mouseSystem_.live; }
  // SetWindowsHookEx calls that installed a system hook, both kinds.
  int HookInstalls() const { return keyboardSystem_.installs + mouseSystem_.installs; }
  const std::vector<HookProbe>& HookProbes() const { return probes_; }
  // A key event from another program that carries extra information.
  uint32_t KeybdEventWithExtra(uint8_t vk, uint8_t scan, uint32_t flags, uint32_t extraInfo);
  // The mark this desktop's watchdogs put on their probes.
  static constexpr uint32_t kProcessId = 0x0F00;

  void QueueRandom(double r) { randoms_.push_back(r); }
  void QueueMessageBoxResult(int32_t r) { boxResults_.push_back(r); }
  // What the next open and save dialogs return; an empty optional is a Cancel.
  void QueueOpenFileName(std::optional<std::string> name) { openNames_.push_back(std::move(name)); }
  void QueueSaveFileName(std::optional<std::string> name) { saveNames_.push_back(std::move(name)); }
  const std::vector<std::string>& FileDialogLog() const { return fileDialogs_; }

  // ---- virtual clock ----
  uint64_t NowUs() const { return nowUs_; }
  void AdvanceUs(uint64_t us) {
    nowUs_ += us;
    RunHookThread();
  }
  // Runs f at the first pump at or after the virtual time (microseconds).
  void At(uint64_t timeUs, std::function<void()> f);
  void AtMs(uint64_t ms, std::function<void()> f) { At(ms * 1000, std::move(f)); }
  // How long one Sleep(ms) really lasts, in microseconds beyond ms (default 0).
  void SetSleepOvershootUs(uint64_t us) { sleepOvershootUs_ = us; }
  int PumpCount() const { return pumps_; }
  int FineTimerDepth() const { return fineTimer_; }
  // Threads for the players that drive several windows: they run one at a time,
  // each until it sleeps, yields or ends, and then the one due soonest goes on
  // (the lowest started first among equals; the test's own thread is the first),
  // the clock moving to its time. So threads that wait side by side take the
  // time of one wait, as on a real desktop, and every run of a test is the same.
  ThreadStarter& Threads();
  // Threads started and not yet ended.
  int LiveThreads() const;

  // ---- logs ----
  const std::vector<InputEvent>& InputLog() const { return input_; }
  const std::vector<PostedMessage>& PostedLog() const { return posted_; }
  const std::vector<QueueCheck>& QueueChecks() const { return queueChecks_; }
  // The characters a window's message loop makes of what was posted to it, as
  // Wine's edit boxes take them: TranslateMessage queues the character of a
  // posted key-down (Return, Tab, Backspace, Escape, Space, a letter or digit,
  // the keypad's digits and signs) behind every message already waiting. A sent
  // message jumps that queue, so a round trip proves nothing; a paint waits
  // until the loop has taken everything posted, so the pixel invalidated and
  // painted again marks the point the loop had reached. Posted in one go,
  // "a{ENTER}b" gives "ab\r"; with a paint waited for after the key-down, "a\rb".
  std::string TranslatedCharacters(Hwnd w) const;
  const std::vector<MessageBoxCall>& MessageBoxes() const { return boxes_; }
  const std::vector<ShellCall>& ShellLog() const { return shellLog_; }
  const std::vector<std::string>& PingLog() const { return pingLog_; }
  const std::set<Hwnd>& TrayIcons() const { return trayIcons_; }
  // Readable one-line-per-event log of input and posted messages, in order.
  const std::vector<std::string>& Log() const { return log_; }
  // Off: Log() stays empty, and the structured logs alone are kept (a fuzz run
  // types thousands of keys and reads none of the text).
  void KeepTextLog(bool keep) { textLog_ = keep; }
  void ClearLogs();

  // ---- InputOps ----
  bool SetCursorPos(int32_t x, int32_t y) override;
  Point GetCursorPos() override { return cursor_; }
  uint32_t MouseEvent(uint32_t flags, int32_t dx, int32_t dy, int32_t data) override;
  uint32_t KeybdEvent(uint8_t vk, uint8_t scan, uint32_t flags) override;
  int16_t VkKeyScan(char c) override;
  int16_t GetKeyState(int32_t vk) override;
  int16_t GetAsyncKeyState(int32_t vk) override;
  void GetKeyboardState(uint8_t state[256]) override;
  void SetKeyboardState(const uint8_t state[256]) override;
  std::string KeyboardLayoutName() override { return "00000409"; }
  uint32_t MapVirtualKey(uint32_t code, uint32_t mapType) override;
  uint32_t MapVirtualKeyForThread(uint32_t code, uint32_t mapType, uint32_t threadId) override;
  // The characters (MAPVK_VK_TO_CHAR) of another layout for the windows of a
  // thread; keys not in the map give 0. Threads without one use the US layout.
  void SetThreadLayout(uint32_t threadId, std::map<uint32_t, uint32_t> chars) {
    layouts_[threadId] = std::move(chars);
  }

  // ---- WindowOps ----
  Hwnd FindWindow(const std::optional<std::string>& className,
                  const std::optional<std::string>& title) override;
  Hwnd GetWindow(Hwnd w, uint32_t cmd) override;
  Hwnd GetParent(Hwnd w) override;
  int32_t GetWindowLong(Hwnd w, int32_t index) override;
  std::string ClassName(Hwnd w) override;
  std::string WindowText(Hwnd w) override;
  bool SetWindowText(Hwnd w, const std::string& text) override;
  // Without a Unicode caption the ANSI one is widened as Latin-1.
  std::u16string WindowTextUnicode(Hwnd w) override;
  bool SetWindowTextUnicode(Hwnd w, const std::u16string& text) override;
  Hwnd WindowFromPoint(Point p) override;
  bool GetWindowRect(Hwnd w, Rect* r) override;
  bool ScreenToClient(Hwnd w, Point* p) override;
  bool IsWindow(Hwnd w) override { return Window(w) != nullptr; }
  bool IsWindowVisible(Hwnd w) override;
  bool IsIconic(Hwnd w) override;
  bool IsZoomed(Hwnd w) override;
  bool ShowWindow(Hwnd w, int32_t cmd) override;
  bool MoveWindow(Hwnd w, int32_t x, int32_t y, int32_t cx, int32_t cy, bool repaint) override;
  bool SetWindowPos(Hwnd w, Hwnd after, int32_t x, int32_t y, int32_t cx, int32_t cy,
                    uint32_t flags) override;
  Hwnd GetForegroundWindow() override { return foreground_; }
  bool SetForegroundWindow(Hwnd w) override;
  bool BringWindowToTop(Hwnd w) override;
  Hwnd SetActiveWindow(Hwnd w) override;
  bool AttachThreadInput(uint32_t fromThread, uint32_t toThread, bool attach) override;
  uint32_t WindowThreadProcessId(Hwnd w, uint32_t* processId) override;
  uint32_t CurrentThreadId() override { return 1000; }
  bool SetLayeredWindowAttributes(Hwnd w, Colour key, uint8_t alpha, uint32_t flags) override;
  Point ScreenSize() override;
  std::vector<Monitor> Monitors() override;
  void DrawHighlightFrame(Hwnd w, int32_t thickness) override;

  // ---- MessageOps ----
  bool PostMessageA(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) override;
  bool PostMessageW(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) override;
  uint32_t LastPostError() override { return lastPostError_; }
  bool SendNullWithTimeout(Hwnd w, uint32_t timeoutMs) override;
  // A window paints at once unless it is hung or never paints.
  bool InvalidatePixel(Hwnd w) override;
  bool HasUpdateRegion(Hwnd w) override;

  // ---- PixelOps ----
  Colour ScreenPixel(int32_t x, int32_t y) override;
  Colour WindowPixel(Hwnd w, int32_t x, int32_t y) override;
  Colour CapturePixel(Hwnd w, int32_t x, int32_t y) override;
  void ReleaseCapture() override { captureHeld_ = kNoWindow; }

  // ---- HookOps ----
  uint32_t InstallKeyboardHook(KeyboardProc proc) override;
  uint32_t InstallMouseHook(MouseProc proc) override;
  bool RemoveHook(uint32_t id) override;

  // ---- ProcessOps ----
  uint64_t CreationTime(uint32_t processId) override;
  std::string ModuleFileName(uint32_t processId) override;
  bool RunsAboveUs(uint32_t processId) override {
    const auto it = elevated_.find(processId);
    return it != elevated_.end() && it->second;
  }

  // ---- ProfileOps ----
  std::string GetString(const std::string& file, const std::string& section,
                        const std::string& key, const std::string& defaultValue,
                        uint32_t bufferSize) override;
  bool WriteString(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value) override;

  // ---- FileOps ----
  bool FileExists(const std::string& path) override { return HasFile(path); }
  bool DirectoryExists(const std::string& path) override;
  bool CreateDirectory(const std::string& path) override;
  std::optional<std::string> ReadFile(const std::string& path) override;
  std::optional<FileStamp> Stamp(const std::string& path) override;
  bool WriteFileAtomic(const std::string& path, const std::string& data) override;
  bool CopyFile(const std::string& from, const std::string& to) override;
  std::string ProgramFolder() override { return programFolder_; }
  bool DeleteFile(const std::string& path) override;

  // ---- ShellOps ----
  bool ShellExecute(Hwnd owner, const std::string& verb, const std::string& file,
                    const std::string& parameters, const std::string& directory,
                    int32_t show) override;
  bool NotifyIconAdd(const TrayIcon& icon) override;
  bool NotifyIconDelete(const TrayIcon& icon) override;
  std::string DesktopFolder() override { return "C:\\Users\\user\\Desktop"; }
  bool CreateShortcut(const std::string& linkPath, const std::string& target,
                      const std::string& iconLocation, int32_t windowStyle) override;

  // ---- NetworkOps ----
  std::string ResolveHost(const std::string& name) override;
  PingReply Ping(const std::string& dottedAddress, uint32_t timeoutMs) override;

  // ---- ClockOps ----
  uint32_t TickCount() override { return static_cast<uint32_t>(nowUs_ / 1000); }
  uint64_t Microseconds() override { return nowUs_; }
  void Sleep(uint32_t ms) override;
  void Yield() override {
    ++yields_;
    PassTime(kYieldUs);
    RunHookThread();
  }
  void Spin() override {
    ++spins_;
    PassTime(kYieldUs);
    RunHookThread();
  }
  // Turns of spins that gave the processor away (Yield) and that kept it (Spin).
  int Yields() const { return yields_; }
  int Spins() const { return spins_; }
  void PumpMessages() override;
  void BeginFineTimer() override { ++fineTimer_; }
  void EndFineTimer() override { --fineTimer_; }

  // ---- DialogOps ----
  int32_t MessageBox(Hwnd owner, const std::u16string& text, const std::u16string& caption,
                     uint32_t flags, Hwnd centreOver) override;
  int32_t MessageBoxIndirect(Hwnd owner, const std::u16string& text,
                             const std::u16string& caption) override;
  std::optional<std::string> OpenFileName(Hwnd owner, const std::string& filter) override;
  std::optional<std::string> SaveFileName(Hwnd owner, const std::string& filter) override;

  // ---- RandomSource ----
  double Uniform() override;

  // ---- window manager support ----
  // A program file's first small icon as SmallIconPicture draws it: pixels where
  // the icon is opaque (kTransparent marks a see-through pixel), 16 x 16, rows top down.
  static constexpr Colour kTransparent = 0xFF000000u;
  void SetProgramIcon(const std::string& path, std::vector<Colour> icon) { icons_[path] = std::move(icon); }
  int IconExtractions() const { return iconExtractions_; }
  std::optional<std::vector<Colour>> SmallIconPicture(const std::string& path,
                                                      Colour background) override;
  // Sleep calls go to Log() as "Sleep <ms>" while this is on.
  void SetLogSleeps(bool on) { logSleeps_ = on; }
  bool IsTopmost(Hwnd w) { SimWindow* x = Window(w); return x && x->topmost; }
  // Top-level windows, front to back.
  const std::vector<Hwnd>& TopLevelOrder() const { return topLevel_; }

  // A spin turn costs this much virtual time.
  static constexpr uint64_t kYieldUs = 50;

 private:
  class SimThreads;
  // The calling thread spends us of virtual time; another thread may run meanwhile.
  void PassTime(uint64_t us);
  std::unique_ptr<SimThreads> threads_;

  struct FileEntry {
    std::string path;
    std::string data;
    uint64_t version = 0;  // the write that left it so
  };
  void PutFile(const std::string& key, const std::string& path, std::string data);
  uint64_t fileWrites_ = 0;

  static std::string Key(const std::string& path);
  std::vector<Hwnd>& Siblings(Hwnd w);
  Hwnd Deepest(Hwnd w, Point p);
  Colour ShownPixel(Hwnd w, int32_t x, int32_t y);
  bool childContextsReadNothing_ = false;
  bool coveredReadsBlack_ = false;
  int captures_ = 0;
  int captureBitmapsMade_ = 0;
  Hwnd captureHeld_ = kNoWindow;
  Point captureSize_;
  // The top-level window in front of w's own at a screen point, if any.
  Hwnd CoverAt(Hwnd w, Point screen);
  void Record(std::string line);
  bool textLog_ = true;

  Desktop desktop_;
  Hwnd nextHwnd_ = 0x10010;
  std::map<Hwnd, SimWindow> windows_;
  std::vector<Hwnd> topLevel_;  // front to back
  std::map<uint32_t, std::pair<uint64_t, std::string>> processes_;
  std::map<std::pair<int32_t, int32_t>, Colour> screenPixels_;
  std::vector<Monitor> monitors_{Monitor{Rect{0, 0, 1280, 1024}, 96, true}};
  Hwnd foreground_ = kNoWindow;
  Point cursor_{0, 0};
  uint8_t keys_[256] = {};
  std::vector<InputEvent> input_;
  std::vector<PostedMessage> posted_;
  std::vector<QueueCheck> queueChecks_;
  std::vector<std::string> log_;
  std::map<uint32_t, KeyboardProc> keyboardHooks_;  // the subscribers
  std::map<uint32_t, MouseProc> mouseHooks_;
  uint32_t nextHook_ = 1;
  // One system hook of each kind behind the subscribers, kept by a watchdog on
  // the hook thread, which runs every HookWatchdog::kCheckEveryMs of virtual time.
  struct SystemHook {
    bool live = false;
    int installs = 0;
    HookWatchdog dog{HookProbeMark(kProcessId)};
  };
  SystemHook keyboardSystem_, mouseSystem_;
  uint32_t hookLateMs_ = 0;
  uint32_t lastInputMs_ = 0;  // GetLastInputInfo
  uint64_t nextHookCheckUs_ = 0;
  bool inHookThread_ = false;
  std::vector<HookProbe> probes_;
  bool InstallSystemHook(SystemHook& h);
  // The system calls a live hook; false when the hook ate the event.
  bool CallKeyboardHook(const KeyboardHookEvent& e, uint32_t extraInfo);
  bool CallMouseHook(const MouseHookEvent& e, uint32_t extraInfo);
  void RunHookThread() {
    if (nowUs_ >= nextHookCheckUs_ && !inHookThread_ && (!keyboardHooks_.empty() || !mouseHooks_.empty())) {
      RunHookChecks();
    }
  }
  void RunHookChecks();
  void CheckHook(SystemHook& h, bool keyboard, uint32_t atMs);
  void SendHookProbe(bool keyboard);

  std::map<std::string, FileEntry> files_;  // by lower-case path; profile files too
  std::set<std::string> directories_;
  std::set<std::string> readOnly_;
  std::string programFolder_ = "C:\\ORVO";

  std::set<Hwnd> trayIcons_;
  std::vector<ShellCall> shellLog_;
  std::map<std::string, std::string> hosts_;
  std::deque<PingReply> pings_;
  std::vector<std::string> pingLog_;

  uint64_t nowUs_ = 0;
  uint64_t sleepOvershootUs_ = 0;
  std::multimap<uint64_t, std::function<void()>> scheduled_;
  int pumps_ = 0;
  int pumpDepth_ = 0;
  int fineTimer_ = 0;
  int yields_ = 0;
  int spins_ = 0;

  std::vector<MessageBoxCall> boxes_;
  std::deque<int32_t> boxResults_;
  std::deque<double> randoms_;
  std::deque<std::optional<std::string>> openNames_;
  std::deque<std::optional<std::string>> saveNames_;
  std::vector<std::string> fileDialogs_;
  std::map<uint32_t, std::map<uint32_t, uint32_t>> layouts_;

  bool refuseInput_ = false;
  std::map<Hwnd, uint32_t> refusedPosts_;
  uint32_t lastPostError_ = 0;
  std::map<uint32_t, bool> elevated_;
  bool failHooks_ = false;

  std::map<std::string, std::vector<Colour>> icons_;
  int iconExtractions_ = 0;
  bool logSleeps_ = false;
};

}  // namespace orvo::sim
