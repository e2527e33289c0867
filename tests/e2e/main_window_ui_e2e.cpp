// ORVO.exe's main window under Wine, driven from outside as a user would: the
// toolbar buttons found by their texts, the flag buttons clicked with xdotool
// and everything relabelled (twice, back to the first language), the tooltip
// shown on a mouse move, the notification-area round trip, the desktop
// shortcut, the help items and the compact layout.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "script_lines.h"

namespace {

using e2e::DescendantById;
using e2e::Descendants;
using e2e::IniGet;
using e2e::IniSet;
using e2e::Process;

using e2e::kMainClass;
constexpr const char* kFrameClass = "ORVOFrame";

// Control ids of the main window (editor/win32/main_window_ids.h).
enum : int {
  kIdStatus = 104,
  kCmdNew = 200, kCmdOpen, kCmdSave, kCmdImport, kCmdVariable, kCmdOptionTool, kCmdVN, kCmdUK,
  kCmdOSK, kCmdHide, kCmdChangeProcess, kCmdExit,
  kCmdRun = 300, kCmdPause, kCmdStop, kCmdRepeat, kCmdRecorder, kCmdInsert, kCmdInsertBelow,
  kCmdEdit, kCmdDelete, kCmdUp, kCmdDown,
  kMnuShortCutDesktop = 405, kMnuHelpOffline = 412, kMnuHomePage = 413,
};

// Coordinates in real pixels, as xdotool and ORVO (which is DPI aware) see
// them, whatever the display's dots per inch.
const bool kDpiAware = SetProcessDPIAware() != FALSE;

int Dpi() {
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}
int Px(int twips) { return MulDiv(twips, Dpi(), 1440); }

std::wstring TextOf(HWND w) {
  wchar_t buffer[512] = {};
  GetWindowTextW(w, buffer, 512);
  return buffer;
}

// WM_GETTEXT is carried across processes (a status bar answers with its first part).
std::wstring SentText(HWND w) {
  wchar_t buffer[512] = {};
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(w, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                      5000, &ignored);
  return buffer;
}

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), &s[0], n, nullptr, nullptr);
  return s;
}

// The first descendant of the class whose text is the text, as a test program
// or a screen reader looks for a control.
HWND ByText(HWND root, const char* className, const std::wstring& text) {
  for (HWND w : Descendants(root)) {
    if (e2e::ClassOf(w) == className && TextOf(w) == text) return w;
  }
  return nullptr;
}

RECT ScreenRect(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

// Runs a program of the Unix side to its end through the shared runner.
bool StartUnix(const std::string& program, const std::string& arguments) {
  return e2e::RunUnix(program + " " + arguments);
}

// The X pointer moved with xdotool, as a user moves the mouse; true once
// Wine sees it there.
bool MoveMouse(int x, int y) {
  if (!StartUnix("/usr/bin/xdotool", "mousemove " + std::to_string(x) + " " + std::to_string(y))) {
    return false;
  }
  return e2e::WaitUntil(
      [&] {
        POINT p{};
        return GetCursorPos(&p) && p.x == x && p.y == y;
      },
      e2e::Scaled(5000));
}

// A click of the left button where the pointer stands.
bool ClickHere() {
  if (!StartUnix("/usr/bin/xdotool", "click 1")) return false;
  Sleep(e2e::Scaled(300));
  return true;
}

// A picture of the whole display, for a person to look at (a Unix path).
void Shoot(const std::string& unixPath) {
  const std::string windowsPath = "Z:" + unixPath;
  DeleteFileA(windowsPath.c_str());
  if (!StartUnix("/usr/bin/import", "-window root " + unixPath)) return;
  std::string last;
  e2e::WaitUntil(
      [&] {
        const std::string now = e2e::ReadWholeFile(windowsPath);
        const bool settled = !now.empty() && now.size() == last.size();
        last = now;
        Sleep(200);
        return settled;
      },
      e2e::Scaled(30000));
}

bool ClickCentre(HWND w) {
  const RECT r = ScreenRect(w);
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  // Two moves: the second is a move over the control it already stands on.
  return MoveMouse(x - 1, y) && MoveMouse(x, y) && ClickHere();
}

class MainWindowUi : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = e2e::FreshWorkFolder(e2e::CurrentTestName());
    ASSERT_TRUE(e2e::CopyInto(e2e::JoinPath(e2e::ProductFolder(), "ORVO.exe"), folder_));
    ASSERT_TRUE(e2e::CopyInto(e2e::JoinPath(e2e::ProductFolder(), "OrvoLib.dll"), folder_));
    exe_ = e2e::JoinPath(folder_, "ORVO.exe");
    ini_ = e2e::JoinPath(folder_, "ORVO.ini");
    // A tall window at a known place, on the screen's left.
    IniSet(ini_, "CONFIG", "ORVOLEFT", "1500");
    IniSet(ini_, "CONFIG", "ORVOTOP", "750");
    IniSet(ini_, "CONFIG", "ORVOHEIGHT", "9000");
    IniSet(ini_, "CONFIG", "CONTROL_HANDLE", "0");
  }

  HWND Start(const std::string& arguments = "") {
    HWND w = e2e::StartOrvo(orvo_, folder_, arguments);
    if (w) {
      SetForegroundWindow(w);
      BringWindowToTop(w);
      Sleep(e2e::Scaled(300));
    }
    return w;
  }

  void Close(HWND w) {
    PostMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_TRUE(orvo_.WaitExit(e2e::ExitTimeoutMs()));
  }

  // The main window's first part of the status bar.
  std::wstring Status(HWND main) { return SentText(DescendantById(main, kIdStatus)); }

  std::string folder_, exe_, ini_;
  Process orvo_;
};

// ---------------------------------------------------------------- the toolbars

struct ButtonRow {
  int id;
  const char* english;
  const wchar_t* vietnamese;
  bool enabledAtStart;
};

const std::vector<ButtonRow> kFileToolbar = {
    {kCmdNew, "Create new script", L"T\u1EA1o k\u1ECBch b\u1EA3n m\u1EDBi", true},
    {kCmdOpen, "Open a script", L"M\u1EDF k\u1ECBch b\u1EA3n", true},
    {kCmdSave, "Save script", L"L\u01B0u k\u1ECBch b\u1EA3n", true},
    {kCmdImport, "Import script", L"Nh\u1EADp k\u1ECBch b\u1EA3n", true},
    {kCmdVariable, "Define Variable", nullptr, true},
    {kCmdOptionTool, "Options", L"T\u00F9y ch\u1ECDn", true},
    {kCmdVN, "\xC4\x90\xE1\xBB\x95i giao di\xE1\xBB\x87n ti\xE1\xBA\xBFng anh", nullptr, true},
    {kCmdUK, "Vietnamese Language", L"Vietnamese Language", true},
    {kCmdOSK, "On Screen Keyboard", L"S\u1EED d\u1EE5ng b\u00E0n ph\u00EDm \u1EA3o", true},
    {kCmdHide, "Hide ORVO", nullptr, true},
    {kCmdChangeProcess, "Task Manager", nullptr, true},
    {kCmdExit, "Exit", L"Tho\u00E1t", true},
};
const std::vector<ButtonRow> kRunToolbar = {
    {kCmdRun, "Run script", L"Ch\u1EA1y k\u1ECBch b\u1EA3n", true},
    {kCmdPause, "Pause", nullptr, false},
    {kCmdStop, "Stop", nullptr, false},
    {kCmdRepeat, "Script run repeat", nullptr, true},
    {kCmdRecorder, "Start Recording", nullptr, true},
    {kCmdInsert, "Insert command line", L"Th\u00EAm d\u00F2ng l\u1EC7nh", true},
    {kCmdInsertBelow, "Insert below", nullptr, true},
    {kCmdEdit, "Save command line", nullptr, false},
    {kCmdDelete, "Remove command line", nullptr, false},
    {kCmdUp, "Move up", nullptr, false},
    {kCmdDown, "Move down", nullptr, false},
};

std::wstring Wide(const char* utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring w(size_t(n > 0 ? n - 1 : 0), L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &w[0], n);
  return w;
}

TEST_F(MainWindowUi, ToolbarButtonsAreRealButtonsInTheirOrderWithTheirTexts) {
  IniSet(ini_, "CONFIG", "LANGUAGE", "EN");
  HWND main = Start();
  ASSERT_TRUE(main);
  EXPECT_EQ(0, GetWindowLongW(main, GWL_STYLE) & WS_MAXIMIZEBOX) << "cannot be maximized";

  const int size = Px(330);
  for (const auto* toolbar : {&kFileToolbar, &kRunToolbar}) {
    HWND frame = nullptr;
    int lastLeft = -1;
    for (const ButtonRow& b : *toolbar) {
      SCOPED_TRACE(b.english);
      // Found as a user's tool finds it: a Button with that text.
      HWND button = ByText(main, "Button", Wide(b.english));
      ASSERT_TRUE(button);
      EXPECT_EQ(b.id, GetDlgCtrlID(button));
      EXPECT_EQ(kFrameClass, e2e::ClassOf(GetParent(button)));
      if (!frame) frame = GetParent(button);
      EXPECT_EQ(frame, GetParent(button)) << "one toolbar";
      EXPECT_EQ(b.enabledAtStart, IsWindowEnabled(button) != FALSE);
      const RECT r = ScreenRect(button);
      EXPECT_EQ(size, r.right - r.left);
      EXPECT_EQ(size, r.bottom - r.top);
      if (b.id == kCmdUK) {
        // On CmdVN's spot, shown in English.
        const RECT vn = ScreenRect(DescendantById(main, kCmdVN));
        EXPECT_TRUE(EqualRect(&r, &vn));
        EXPECT_TRUE(IsWindowVisible(button));
        EXPECT_FALSE(IsWindowVisible(DescendantById(main, kCmdVN)));
        continue;
      }
      if (b.id == kCmdVN) continue;
      EXPECT_GT(r.left, lastLeft) << "left to right";
      lastLeft = r.left;
    }
  }

  // Thin separators in the run toolbar after Stop, Recorder and Delete.
  HWND frame1 = GetParent(DescendantById(main, kCmdRun));
  std::vector<int> separators;
  for (HWND w : Descendants(frame1)) {
    if (e2e::ClassOf(w) == "Static") separators.push_back(ScreenRect(w).left);
  }
  std::sort(separators.begin(), separators.end());
  ASSERT_EQ(3u, separators.size());
  const int pairs[3][2] = {{kCmdStop, kCmdRepeat}, {kCmdRecorder, kCmdInsert}, {kCmdDelete, kCmdUp}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(separators[size_t(i)], ScreenRect(DescendantById(main, pairs[i][0])).right);
    EXPECT_LT(separators[size_t(i)], ScreenRect(DescendantById(main, pairs[i][1])).left);
  }
  Close(main);
}

TEST_F(MainWindowUi, InVietnameseTheButtonsReadTheirVietnameseTexts) {
  IniSet(ini_, "CONFIG", "LANGUAGE", "VN");
  HWND main = Start();
  ASSERT_TRUE(main);
  for (const auto* toolbar : {&kFileToolbar, &kRunToolbar}) {
    for (const ButtonRow& b : *toolbar) {
      if (!b.vietnamese) continue;
      SCOPED_TRACE(b.english);
      HWND button = ByText(main, "Button", b.vietnamese);
      ASSERT_TRUE(button);
      EXPECT_EQ(b.id, GetDlgCtrlID(button));
    }
  }
  EXPECT_TRUE(IsWindowVisible(DescendantById(main, kCmdVN)));
  EXPECT_FALSE(IsWindowVisible(DescendantById(main, kCmdUK)));
  EXPECT_EQ(L"KB:", Status(main));
  Close(main);
}

// ---------------------------------------------------------------- the language switch

// Everything of the window a language switch relabels that a program outside
// can read: every button's text, the flags, the status bar, and the grid's
// Actions cells as Save writes them.
struct Snapshot {
  std::map<int, std::wstring> buttons;
  bool vnShown = false;
  bool ukShown = false;
  std::wstring status;
  std::vector<std::string> actions;
  std::string language;
};

std::vector<std::string> ActionCells(const std::string& file) {
  std::vector<std::string> cells;
  const std::string text = e2e::ReadWholeFile(file);
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 2;
    if (line.empty()) continue;
    const size_t a = line.find("<#>");
    const size_t b = line.find("<#>", a + 3);
    if (a != std::string::npos && b != std::string::npos) cells.push_back(line.substr(a + 3, b - a - 3));
  }
  return cells;
}

class LanguageSwitch : public MainWindowUi {
 protected:
  Snapshot Take(HWND main, const std::string& saved) {
    Snapshot s;
    for (const auto* toolbar : {&kFileToolbar, &kRunToolbar}) {
      for (const ButtonRow& b : *toolbar) s.buttons[b.id] = TextOf(DescendantById(main, b.id));
    }
    s.vnShown = IsWindowVisible(DescendantById(main, kCmdVN)) != FALSE;
    s.ukShown = IsWindowVisible(DescendantById(main, kCmdUK)) != FALSE;
    s.status = Status(main);
    s.language = IniGet(ini_, "CONFIG", "LANGUAGE");
    // Save writes the grid to its file again: the Actions cells as they are now.
    DeleteFileA(saved.c_str());
    EXPECT_TRUE(ClickCentre(DescendantById(main, kCmdSave)));
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ReadWholeFile(saved).size() > 10; }, e2e::Scaled(10000)));
    Sleep(200);
    s.actions = ActionCells(saved);
    return s;
  }

  // Clicks the flag that is shown and waits for the other one.
  void ClickFlag(HWND main) {
    HWND vn = DescendantById(main, kCmdVN), uk = DescendantById(main, kCmdUK);
    HWND shown = IsWindowVisible(vn) ? vn : uk;
    HWND other = shown == vn ? uk : vn;
    ASSERT_TRUE(ClickCentre(shown));
    ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(other) && !IsWindowVisible(shown); },
                               e2e::Scaled(10000)));
    Sleep(e2e::Scaled(300));
  }

  // Chooses the file in the save dialog that the first Save shows.
  void SaveAsFirstTime(HWND main, const std::string& path) {
    ASSERT_TRUE(ClickCentre(DescendantById(main, kCmdSave)));
    HWND dialog = e2e::WaitForProcessDialog(orvo_);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(e2e::ChooseInFileDialog(dialog, path));
    ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::FileExists(path); }, e2e::Scaled(10000)));
  }
};

TEST_F(LanguageSwitch, TwiceGivesBackEveryTextOfTheFirstLanguage) {
  // Rows that do nothing harmful when the command line plays them.
  const std::string script = e2e::JoinPath(folder_, "rows.txt");
  ASSERT_TRUE(e2e::WriteScriptFile(
      script, {e2e::Line17("MouseMove", "", 1200, 1000, "0", "", "0"),
               e2e::Line17("LeftClickUp", "", 1200, 1000, "0", "", "0"),
               e2e::Line17("FSleepScript", "0", 0, 0, "0", "", "0"),
               e2e::Line17("KeyBoardChar", "", 0, 0, "0", "", "0"),
               e2e::Line17("None", "", 0, 0, "0", "", "0")}));
  for (const char* first : {"EN", "VN"}) {
    SCOPED_TRACE(first);
    IniSet(ini_, "CONFIG", "LANGUAGE", first);
    HWND main = Start("\"" + script + "\"");
    ASSERT_TRUE(main);
    const std::string saved = e2e::JoinPath(folder_, std::string("saved-") + first + ".txt");
    SaveAsFirstTime(main, saved);

    ClickFlag(main);
    const Snapshot a = Take(main, saved);
    ClickFlag(main);
    const Snapshot b = Take(main, saved);
    ClickFlag(main);
    const Snapshot c = Take(main, saved);
    ClickFlag(main);
    const Snapshot d = Take(main, saved);

    const bool startedEnglish = std::string(first) == "EN";
    const Snapshot& english = startedEnglish ? b : a;
    const Snapshot& vietnamese = startedEnglish ? a : b;
    EXPECT_EQ("EN", english.language);
    EXPECT_EQ("VN", vietnamese.language);
    EXPECT_TRUE(english.ukShown && !english.vnShown);
    EXPECT_TRUE(vietnamese.vnShown && !vietnamese.ukShown);
    EXPECT_EQ(L"Run script", english.buttons.at(kCmdRun));
    EXPECT_EQ(L"Insert command line", english.buttons.at(kCmdInsert));
    EXPECT_EQ(L"Vietnamese Language", english.buttons.at(kCmdUK));
    EXPECT_EQ(L"Ch\u1EA1y k\u1ECBch b\u1EA3n", vietnamese.buttons.at(kCmdRun));
    EXPECT_EQ(0u, english.status.rfind(L"ST:", 0)) << Utf8(english.status);
    EXPECT_EQ(0u, vietnamese.status.rfind(L"KB:", 0)) << Utf8(vietnamese.status);
    const std::vector<std::string> englishActions = {"Mouse move", "Left click up",
                                                     "Sleep script (s)",
                                                     "Keyboard: Enter characters text", "None"};
    EXPECT_EQ(englishActions, english.actions);
    // VNI-Windows bytes in Vietnamese.
    const std::vector<std::string> vietnameseActions = {
        "Di chuye\xE5n chuo\xE4t", "Tha\xFB chuo\xE4t tra\xF9i ra",
        "Ta\xEFm d\xF6\xF8ng k\xF2" "ch ba\xFBn (so\xE1 gia\xE2y)", "Go\xF5 ky\xF9 t\xF6\xEF va\xEAn ba\xFBn",
        "Kho\xE2ng du\xF8ng chuo\xE4t"};
    EXPECT_EQ(vietnameseActions, vietnamese.actions);

    // Twice gives back every text of the first switch.
    for (const auto& pair : {std::make_pair(&a, &c), std::make_pair(&b, &d)}) {
      EXPECT_EQ(pair.first->buttons, pair.second->buttons);
      EXPECT_EQ(pair.first->status, pair.second->status);
      EXPECT_EQ(pair.first->actions, pair.second->actions);
      EXPECT_EQ(pair.first->language, pair.second->language);
      EXPECT_EQ(pair.first->vnShown, pair.second->vnShown);
    }
    Close(main);
  }
}

// ---------------------------------------------------------------- tooltips

HWND VisibleTooltipOf(DWORD process) {
  for (HWND w : e2e::TopLevelWindowsOfProcess(process)) {
    if (e2e::ClassOf(w) == "tooltips_class32" && IsWindowVisible(w)) return w;
  }
  return nullptr;
}

TEST_F(MainWindowUi, ATooltipShowsOnAMouseMoveAndSpeaksTheNewLanguageAfterASwitch) {
  IniSet(ini_, "CONFIG", "LANGUAGE", "EN");
  HWND main = Start();
  ASSERT_TRUE(main);
  HWND run = DescendantById(main, kCmdRun);
  const RECT r = ScreenRect(run);
  auto hover = [&](int dx) { return MoveMouse((r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2); };
  HWND tip = nullptr;
  // The first move registers the tool; the balloon comes after the hover delay.
  auto hoverUntilTip = [&](const std::function<bool(HWND)>& accept) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      hover(-2);
      hover(0);
      if (e2e::WaitUntil([&] { return (tip = VisibleTooltipOf(orvo_.Id())) && accept(tip); },
                         e2e::Scaled(3000))) {
        return true;
      }
      MoveMouse(5, 1000);
      Sleep(e2e::Scaled(300));
    }
    return false;
  };
  ASSERT_TRUE(hoverUntilTip([](HWND) { return true; }));
  EXPECT_EQ(L"Run script\r\nShortcut: Ctrl + R", SentText(tip));

  // A picture for a person, with the balloon up.
  char shot[MAX_PATH] = "";
  if (GetEnvironmentVariableA("ORVO_SHOT_TOOLTIP", shot, MAX_PATH)) {
    Shoot(shot);
  }

  // Away, switch the language, and over the button again.
  MoveMouse(5, 1000);
  EXPECT_TRUE(e2e::WaitUntil([&] { return VisibleTooltipOf(orvo_.Id()) == nullptr; }, e2e::Scaled(10000)));
  ASSERT_TRUE(ClickCentre(DescendantById(main, kCmdUK)));
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(DescendantById(main, kCmdVN)) != FALSE; },
                             e2e::Scaled(10000)));
  MoveMouse(5, 1000);
  Sleep(e2e::Scaled(500));
  ASSERT_TRUE(hoverUntilTip([](HWND t) { return SentText(t).rfind(L"Ch\u1EA1y", 0) == 0; }))
      << (tip ? Utf8(SentText(tip)) : "no tooltip");
  EXPECT_EQ(L"Ch\u1EA1y k\u1ECBch b\u1EA3n\r\nPh\u00EDm t\u1EAFt: Ctrl + R", SentText(tip));
  Close(main);
}

// ---------------------------------------------------------------- tray

// Where there is no notification area on the display, Wine shows its icons in
// a window of its own.
HWND WineTray() { return FindWindowA(nullptr, "Wine System Tray"); }

// A click of the button on the first icon of Wine's tray, placed by xdotool
// in the tray's own X coordinates (the tray is not DPI aware: its Win32
// rectangle is scaled where the display's dots per inch are not 96).
void ClickFirstTrayIcon(int button) {
  StartUnix("/usr/bin/xdotool", "search --name \"Wine System Tray\" mousemove --window %1 9 10 "
                                "mousemove --window %1 10 10 click " + std::to_string(button));
}

// Clicks the first icon until the window is shown: a click on the icon of a
// program that has gone removes that icon, and the next one moves up.
bool ClickTrayUntilShown(HWND main, int button) {
  for (int attempt = 0; attempt < 6; ++attempt) {
    if (!WineTray()) return false;
    ClickFirstTrayIcon(button);
    if (e2e::WaitUntil([&] { return IsWindowVisible(main) != FALSE; }, e2e::Scaled(3000))) {
      return true;
    }
  }
  return false;
}

TEST_F(MainWindowUi, HideGoesToTheTrayAndALeftOrRightClickOnTheIconBringsItBack) {
  HWND main = Start();
  ASSERT_TRUE(main);
  for (int button : {1, 3}) {
    SCOPED_TRACE(button == 1 ? "left button" : "right button");
    ASSERT_TRUE(ClickCentre(DescendantById(main, kCmdHide)));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(main); }, e2e::Scaled(10000)));
    ASSERT_TRUE(e2e::WaitUntil([&] { return WineTray() != nullptr; }, e2e::Scaled(10000)));

    // A pass of the mouse and the middle button do nothing.
    ClickFirstTrayIcon(2);
    // The messages the shell sends for them, too.
    for (LPARAM ignored : {WM_MOUSEMOVE, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                           WM_MBUTTONDOWN, WM_MBUTTONUP}) {
      PostMessageA(main, WM_MOUSEMOVE, 0, ignored);
    }
    Sleep(e2e::Scaled(1500));
    EXPECT_FALSE(IsWindowVisible(main)) << "other mouse messages do nothing";

    // Left button pressed, or right button released, on the icon.
    EXPECT_TRUE(ClickTrayUntilShown(main, button));
  }
  Close(main);
}

// ---------------------------------------------------------------- desktop shortcut

std::string DesktopFolder() {
  char path[MAX_PATH] = "";
  LPITEMIDLIST list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &list)) || !list) return {};
  SHGetPathFromIDListA(list, path);
  CoTaskMemFree(list);
  return path;
}

struct Link {
  std::string path, arguments, icon;
  int iconIndex = -1;
  int show = -1;
};

bool ReadLink(const std::string& file, Link* out) {
  CoInitialize(nullptr);
  IShellLinkA* link = nullptr;
  bool ok = false;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
      std::wstring wide(file.begin(), file.end());
      if (SUCCEEDED(persist->Load(wide.c_str(), STGM_READ))) {
        char buffer[MAX_PATH] = "";
        link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH);
        out->path = buffer;
        buffer[0] = 0;
        link->GetArguments(buffer, MAX_PATH);
        out->arguments = buffer;
        buffer[0] = 0;
        link->GetIconLocation(buffer, MAX_PATH, &out->iconIndex);
        out->icon = buffer;
        link->GetShowCmd(&out->show);
        ok = true;
      }
      persist->Release();
    }
    link->Release();
  }
  CoUninitialize();
  return ok;
}

TEST_F(MainWindowUi, DesktopOnTheCommandLineMakesTheShortcutAndLoadsNoScript) {
  const std::string desktop = DesktopFolder();
  ASSERT_FALSE(desktop.empty());
  const std::string lnk = e2e::JoinPath(desktop, "ORVO.lnk");
  DeleteFileA(lnk.c_str());
  IniSet(ini_, "CONFIG", "LANGUAGE", "EN");

  HWND main = Start("DESKTOP");
  ASSERT_TRUE(main);
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::FileExists(lnk); }, e2e::Scaled(10000)));
  Link link;
  ASSERT_TRUE(ReadLink(lnk, &link));
  EXPECT_EQ(exe_, link.path);
  EXPECT_EQ("", link.arguments);
  EXPECT_EQ(exe_, link.icon);
  EXPECT_EQ(0, link.iconIndex);
  EXPECT_EQ(SW_SHOWNORMAL, link.show);
  // No script: no name in the status bar, no message about a file.
  EXPECT_EQ(L"ST:", Status(main));
  for (HWND w : e2e::TopLevelWindowsOfProcess(orvo_.Id())) {
    EXPECT_FALSE(e2e::ClassOf(w) == "#32770" && IsWindowVisible(w)) << e2e::WindowTitle(w);
  }
  EXPECT_EQ(e2e::kMissing, IniGet(ini_, "CONFIG", "LASTSAVE"));

  // The File menu's item makes it again.
  ASSERT_TRUE(DeleteFileA(lnk.c_str()));
  PostMessageA(main, WM_COMMAND, kMnuShortCutDesktop, 0);
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::FileExists(lnk); }, e2e::Scaled(10000)));
  Close(main);
  DeleteFileA(lnk.c_str());
}

// ---------------------------------------------------------------- help

// Opens ".html" with a command of this test for the time of the test: the
// command copies the file it is given, so the test sees what the shell opened.
class HtmlAssociation {
 public:
  explicit HtmlAssociation(const std::string& copyTo) {
    char old[256] = "";
    LONG size = sizeof old;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, ".html", old, &size) == ERROR_SUCCESS) {
      hadOld_ = true;
      old_ = old;
    }
    const std::string command =
        "C:\\windows\\system32\\cmd.exe /c copy /y \"%1\" \"" + copyTo + "\"";
    RegSetValueA(HKEY_CLASSES_ROOT, ".html", REG_SZ, "OrvoE2eHtml", 0);
    RegSetValueA(HKEY_CLASSES_ROOT, "OrvoE2eHtml\\shell\\open\\command", REG_SZ,
                 command.c_str(), 0);
  }
  ~HtmlAssociation() {
    RegDeleteTreeA(HKEY_CLASSES_ROOT, "OrvoE2eHtml");
    if (hadOld_) {
      RegSetValueA(HKEY_CLASSES_ROOT, ".html", REG_SZ, old_.c_str(), 0);
    } else {
      RegDeleteValueA(HKEY_CLASSES_ROOT, ".html");
    }
  }

 private:
  bool hadOld_ = false;
  std::string old_;
};

TEST_F(MainWindowUi, BothHelpItemsOpenTheHelpDocumentOfTheLanguage) {
  for (const char* doc : {"ORVO-Help.html", "ORVO-Help-VN.html", "orvo-help.css"}) {
    ASSERT_TRUE(e2e::CopyInto(e2e::JoinPath(e2e::ProductFolder(), doc), folder_)) << doc;
  }
  const std::string opened = e2e::JoinPath(folder_, "opened.html");
  HtmlAssociation association(opened);
  const struct {
    const char* language;
    int item;
    const char* document;
  } cases[] = {{"EN", kMnuHelpOffline, "ORVO-Help.html"},
               {"EN", kMnuHomePage, "ORVO-Help.html"},
               {"VN", kMnuHelpOffline, "ORVO-Help-VN.html"},
               {"VN", kMnuHomePage, "ORVO-Help-VN.html"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.document);
    IniSet(ini_, "CONFIG", "LANGUAGE", c.language);
    HWND main = Start();
    ASSERT_TRUE(main);
    DeleteFileA(opened.c_str());
    PostMessageA(main, WM_COMMAND, c.item, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ReadWholeFile(opened).size() > 100; },
                               e2e::Scaled(20000)));
    Sleep(200);
    EXPECT_EQ(e2e::ReadWholeFile(e2e::JoinPath(folder_, c.document)), e2e::ReadWholeFile(opened));
    Close(main);
  }
}

// ---------------------------------------------------------------- layout

TEST_F(MainWindowUi, ACompactWindowHidesMenusAndStatusAndKeepsTheRunToolbarInView) {
  HWND main = Start();
  ASSERT_TRUE(main);
  HWND status = DescendantById(main, kIdStatus);
  HWND frame1 = GetParent(DescendantById(main, kCmdRun));
  ASSERT_TRUE(GetMenu(main));
  auto resize = [&](int widthTwips, int heightTwips) {
    const RECT r = ScreenRect(main);
    SetWindowPos(main, nullptr, r.left, r.top, Px(widthTwips), Px(heightTwips),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    Sleep(e2e::Scaled(500));
  };
  auto frame1Top = [&] {
    RECT r = ScreenRect(frame1);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
    return r.top;
  };
  auto inner = [&] {
    RECT c{};
    GetClientRect(main, &c);
    return c.bottom;
  };

  resize(4500, 1500);
  EXPECT_EQ(nullptr, GetMenu(main)) << "menus hidden below 1570";
  EXPECT_FALSE(IsWindowVisible(status));
  EXPECT_NEAR(inner() - Px(480), frame1Top(), 2) << "the run toolbar stays in view";

  resize(4500, 1575);  // 105 pixels at 96 dots per inch
  EXPECT_TRUE(GetMenu(main)) << "back at 1570";
  EXPECT_TRUE(IsWindowVisible(status));
  EXPECT_NEAR(inner() - Px(800), frame1Top(), 2);

  resize(4500, 9000);
  EXPECT_NEAR(Px(4305), frame1Top(), 2);

  // Wider than 4650 twips is set back.
  resize(6000, 9000);
  const RECT r = ScreenRect(main);
  EXPECT_NEAR(Px(4650), r.right - r.left, 1);

  char shot[MAX_PATH] = "";
  if (GetEnvironmentVariableA("ORVO_SHOT_COMPACT", shot, MAX_PATH)) {
    resize(4500, 1500);
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(e2e::Scaled(500));
    Shoot(shot);
  }
  Close(main);
}

// A move to a monitor of other dots per inch: every control is placed again
// from its twips at the new value.
TEST_F(MainWindowUi, AChangeOfDotsPerInchLaysTheWindowOutAgain) {
  HWND main = Start();
  ASSERT_TRUE(main);
  HWND run = DescendantById(main, kCmdRun);
  HWND frame1 = GetParent(run);
  auto width = [](HWND w) {
    const RECT r = ScreenRect(w);
    return int(r.right - r.left);
  };
  for (int dpi : {144, 120, Dpi()}) {
    SCOPED_TRACE(dpi);
    // No rectangle with it (none can be carried across processes): the window
    // keeps its size.
    PostMessageA(main, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi), 0);
    // ORVO moves its controls one after the other: wait for the last of them.
    auto gridWidth = [&] {
      RECT client{};
      GetClientRect(main, &client);
      return std::min(MulDiv(4515, dpi, 1440), int(client.right));
    };
    e2e::WaitUntil(
        [&] {
          return width(run) == MulDiv(330, dpi, 1440) &&
                 width(frame1) == MulDiv(4425, dpi, 1440) &&
                 width(DescendantById(main, 103)) == gridWidth();
        },
        e2e::Scaled(5000));
    EXPECT_EQ(MulDiv(330, dpi, 1440), width(run));
    EXPECT_EQ(MulDiv(4425, dpi, 1440), width(frame1));
    EXPECT_EQ(gridWidth(), width(DescendantById(main, 103)))
        << "the grid: its width, no more than the window shows";
    char shot[MAX_PATH] = "";
    if (dpi == 144 && GetEnvironmentVariableA("ORVO_SHOT_DPI", shot, MAX_PATH)) {
      RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      Sleep(e2e::Scaled(500));
      Shoot(shot);
    }
  }
  Close(main);
}

// ---------------------------------------------------------------- the pointer file

// A 32 x 32 black and white cursor file: a filled square with its hot spot in
// the middle.
bool WriteCursorFile(const std::string& path) {
  std::string data;
  auto u16 = [&](uint16_t v) { data.append(reinterpret_cast<const char*>(&v), 2); };
  auto u32 = [&](uint32_t v) { data.append(reinterpret_cast<const char*>(&v), 4); };
  u16(0), u16(2), u16(1);                             // a cursor file of one image
  data += std::string("\x20\x20\x00\x00", 4);        // 32 x 32
  u16(16), u16(16), u32(40 + 8 + 128 + 128), u32(22);  // hot spot, size, offset
  u32(40), u32(32), u32(64), u16(1), u16(1), u32(0), u32(0), u32(0), u32(0), u32(0), u32(0);
  u32(0x000000), u32(0xFFFFFF);                       // black, white
  data += std::string(128, '\xFF');                    // image: white
  for (int row = 0; row < 32; ++row) {                 // mask: a square in the middle
    const bool inside = row >= 8 && row < 24;
    data += inside ? std::string("\xFF\x00\x00\xFF", 4) : std::string(4, '\xFF');
  }
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(f, data.data(), DWORD(data.size()), &written, nullptr) &&
                  written == data.size();
  CloseHandle(f);
  return ok;
}

HCURSOR CursorOver(HWND control) {
  const RECT r = ScreenRect(control);
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  MoveMouse(x - 1, y);
  MoveMouse(x, y);
  Sleep(e2e::Scaled(300));
  CURSORINFO info{};
  info.cbSize = sizeof info;
  GetCursorInfo(&info);
  return info.hCursor;
}

TEST_F(MainWindowUi, ThePointerFileIsThePointerOfTheToolbarButtonsOnly) {
  for (bool withFile : {false, true}) {
    SCOPED_TRACE(withFile ? "harrow.cur there" : "no harrow.cur");
    if (withFile) {
      ASSERT_TRUE(WriteCursorFile(e2e::JoinPath(folder_, "harrow.cur")));
    }
    HWND main = Start();
    ASSERT_TRUE(main);
    const HCURSOR grid = CursorOver(DescendantById(main, 103));  // MSFGCommand
    const HCURSOR run = CursorOver(DescendantById(main, kCmdRun));
    const HCURSOR fresh = CursorOver(DescendantById(main, kCmdNew));
    ASSERT_TRUE(grid);
    EXPECT_EQ(withFile, run != grid);
    EXPECT_EQ(run, fresh) << "one pointer for every toolbar button";
    Close(main);
  }
}

// A window for a person to look at: ORVO_SHOT_UI names the picture, taken
// after the language given by ORVO_SHOT_LANGUAGE (default VN) is in force.
TEST_F(MainWindowUi, ShowForScreenshot) {
  char shot[MAX_PATH] = "", language[8] = "VN";
  if (!GetEnvironmentVariableA("ORVO_SHOT_UI", shot, MAX_PATH)) GTEST_SKIP() << "by hand only";
  GetEnvironmentVariableA("ORVO_SHOT_LANGUAGE", language, 8);
  IniSet(ini_, "CONFIG", "LANGUAGE", language);
  const std::string script = e2e::JoinPath(folder_, "rows.txt");
  ASSERT_TRUE(e2e::WriteScriptFile(
      script, {e2e::Line17("MouseMove", "", 1200, 1000, "0", "", "0"),
               e2e::Line17("LeftClickUp", "", 1200, 1000, "0", "", "0"),
               e2e::Line17("FSleepScript", "0", 0, 0, "0", "", "0")}));
  HWND main = Start("\"" + script + "\"");
  ASSERT_TRUE(main);
  // Switched twice, so every label has gone through the switch.
  for (int i = 0; i < 2; ++i) {
    HWND vn = DescendantById(main, kCmdVN), uk = DescendantById(main, kCmdUK);
    ClickCentre(IsWindowVisible(vn) ? vn : uk);
    Sleep(e2e::Scaled(800));
  }
  MoveMouse(5, 1000);
  RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(e2e::Scaled(800));
  Shoot(shot);
  Close(main);
}

}  // namespace
