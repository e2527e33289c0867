// Helpers of the end-to-end tests: processes started and always ended, windows
// found by polling, profile files and the target program's logs.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace e2e {

// Which product build this program belongs to, for the figures and the logs.
const char* BuildName();

// Generous: under Wine a GUI process takes up to a few seconds to start, and
// hiding or destroying a top-level window blocks about 2 s. The environment
// variable ORVO_E2E_TIME_SCALE multiplies them (an emulated CPU is much slower).
DWORD Scaled(DWORD ms);
inline DWORD StartTimeoutMs() { return Scaled(60000); }
inline DWORD ExitTimeoutMs() { return Scaled(20000); }

// Polls pred every 50 ms until it holds or timeoutMs pass. True when it held.
bool WaitUntil(const std::function<bool()>& pred, DWORD timeoutMs);

// The folder of the running test program (where ORVO.exe and target.exe are built).
std::string ProgramFolder();
// The folder of the ORVO.exe and OrvoLib.dll under test: ORVO_E2E_PRODUCT_DIR when
// set (the smoke tests of the 32-bit deliverable, run by the x86-64 test programs),
// else this program's own folder.
std::string ProductFolder();
// Whether the product under test is the x86-64 build (ORVO_E2E_PRODUCT_ARCH win32 or
// win64 when set; else this program's own build).
bool ProductIs64Bit();
std::string JoinPath(const std::string& folder, const std::string& name);

// A fresh, empty folder below the test program's folder ("e2e-work\<name>"),
// left in place after the test for a look.
std::string FreshWorkFolder(const std::string& name);
// The "Suite.Test" name of the running GoogleTest test, with '.' as '_'.
std::string CurrentTestName();

bool CopyInto(const std::string& file, const std::string& folder);
bool FileExists(const std::string& path);
std::string ReadWholeFile(const std::string& path);

// A started process; ended on destruction if still running (WM_CLOSE to its
// top-level windows first, TerminateProcess as a last resort).
class Process {
 public:
  Process() = default;
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;

  // CreateProcess of "<exe>" <arguments> in folder (the exe's folder when empty).
  bool Start(const std::string& exe, const std::string& arguments = "",
             const std::string& folder = "");
  bool Running() const;
  DWORD Id() const { return info_.dwProcessId; }
  // Waits for the end; true when it ended in time. exitCode may be null.
  bool WaitExit(DWORD timeoutMs, DWORD* exitCode = nullptr);
  // Posts WM_CLOSE to every top-level window of the process.
  void PostCloseToWindows();
  // WM_CLOSE, a wait, then TerminateProcess. True when it ended by itself.
  bool End(DWORD graceMs = ExitTimeoutMs());

 private:
  PROCESS_INFORMATION info_{};
};

// Visible and hidden top-level windows, in Z order.
std::vector<HWND> TopLevelWindows();
std::vector<HWND> TopLevelWindowsOfClass(const std::string& className);
std::vector<HWND> TopLevelWindowsOfProcess(DWORD processId);
std::string WindowTitle(HWND w);
std::string ClassOf(HWND w);
// Children, grandchildren and so on, parents before their children.
std::vector<HWND> Descendants(HWND root);
// The first descendant with the control id (and the class, unless empty).
HWND DescendantById(HWND root, int id, const std::string& className = "");
// The first visible top-level window of the process with the class, polled.
HWND WaitForProcessWindow(const Process& p, const std::string& className,
                          DWORD timeoutMs = StartTimeoutMs());

// The class of ORVO.exe's main window.
constexpr const char* kMainClass = "ORVOMainWindow";
// Starts <folder>\ORVO.exe in folder and waits for its main window to show (which
// is after a script on the command line has played). Null, with a test failure,
// when it did not start or showed no window.
HWND StartOrvo(Process& p, const std::string& folder, const std::string& arguments = "");
// A path as one command-line argument.
std::string Quoted(const std::string& path);

// The visible dialog ("#32770") of the process that comes last in Z order, polled;
// null when none showed in time.
HWND WaitForProcessDialog(const Process& p, DWORD timeoutMs = StartTimeoutMs());
// An open or save dialog filled in: once its folder view is there (and settleMs
// more, scaled: it keeps filling it), the path goes into its file name box and
// OK is pressed.
void FillFileDialog(HWND dialog, const std::string& path, DWORD settleMs = 500);
// FillFileDialog, then the wait for the dialog to close; true when it closed.
bool ChooseInFileDialog(HWND dialog, const std::string& path, DWORD settleMs = 500);

// GetPrivateProfileStringA with a 255-character buffer; "<missing>" when absent.
constexpr const char* kMissing = "<missing>";
std::string IniGet(const std::string& file, const std::string& section, const std::string& key);
bool IniSet(const std::string& file, const std::string& section, const std::string& key,
            const std::string& value);
// ORVO's main window at these pixels whatever the screen's scale: the ini keeps
// its place in twips.
bool IniPlaceMainWindow(const std::string& ini, int left, int top, int height);
// Lets a window's thread handle what it was sent: it answers once its queue is
// empty, twice with a pause between.
void Settle(HWND window, DWORD pauseMs = 150);

// One line of the target program's input log.
struct InputRecord {
  std::string name;  // WM_LBUTTONDOWN...
  uint32_t msg = 0;
  uint32_t wParam = 0;
  uint32_t lParam = 0;
  int32_t time = 0;
  int id = 0;
  uint32_t hwnd = 0;
  int64_t us = -1;  // receive time, microseconds since the target started; -1 when not logged
};
std::vector<InputRecord> ReadInputLog(const std::string& path);

// A point of target.exe's main window (client coordinates) and the colour
// target.cpp paints there.
struct ColourSample {
  POINT client;
  COLORREF colour;
};
// One point in each colour quadrant, then one in the grey band at the given point.
std::vector<ColourSample> TargetColourSamples(POINT grey);

// target.exe, started with a log in a folder, and its windows by role
// ("main", "button1", "edit1"... as target.cpp documents).
class Target {
 public:
  ~Target();
  // moreArguments go after the log and title ("--owned 1").
  bool Start(const std::string& folder, const std::string& title = "",
             const std::string& moreArguments = "");
  HWND Window(const std::string& role) const;
  std::vector<InputRecord> Log() const { return ReadInputLog(log_); }
  // Polls the log until a record satisfies pred; returns it, or name "" on timeout.
  InputRecord WaitForRecord(const std::function<bool(const InputRecord&)>& pred,
                            DWORD timeoutMs = 10000) const;
  Process& process() { return process_; }
  const std::string& LogPath() const { return log_; }

 private:
  Process process_;
  std::string log_;
  std::map<std::string, HWND> windows_;
};

// Runs a shell script on the Unix side and waits for it; true when it exits 0.
bool RunUnix(const std::string& script);
// With ORVO_E2E_SHOTS set (a Unix folder), saves a picture of the whole display
// there as <name>.png for a person to look at; without it, does nothing.
bool Screenshot(const std::string& name);

// Real input from outside, as a user gives it: xdotool on the X display Wine
// draws on (Wine runs a Unix program handed to CreateProcess). The arguments
// are xdotool's own ("mousemove 10 20 click 1", "type hello", "key F5").
bool Xdo(const std::string& arguments);
// The screen's dots per inch (LOGPIXELSX): 96 at 100 %.
int ScreenDpi();
// A screen point as xdotool's "x y": the X root window starts at the virtual
// screen's top-left corner, which lies left of or above the primary monitor's
// when a monitor does.
std::string XdoPoint(int x, int y);
// Moves the pointer to a screen point and clicks (1 left, 3 right).
bool ClickAt(int x, int y, int button = 1);
bool DoubleClickAt(int x, int y);
// Clicks the middle of a window.
bool ClickWindow(HWND window, int button = 1);
// Types the text into the focused window (xdotool's own keyboard mapping).
bool TypeKeys(const std::string& text);
// Presses a key or a combination by X key names ("F5", "ctrl+s", "Return").
bool PressKey(const std::string& keys);

// The Unicode text on the clipboard, "" when there is none.
std::wstring ClipboardTextW();

// The tab-separated fields of a saved trace's line, padded or cut to count.
std::vector<std::string> TraceFields(const std::string& line, size_t count);

}  // namespace e2e
