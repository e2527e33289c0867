// Hotkeys and the recorder of ORVO.exe, driven by real keys and clicks from
// outside (xdotool on the X display): F5 bound to "HOTKEY_RUN" starts the loaded
// script while another program has the focus and still reaches that program,
// Alt+F5 does nothing, a pause key stops a hotkey-started run, a key bound to a
// script file plays it between the main script's rows, the hotkey editor writes
// the file, and the recorder turns a click and "hello{ENTER}" into rows.
// The Windows headers come first, through the product's Win32 layer.
#include "platform/win32/win32_desktop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "aids/win32/hotkey_dialog.h"
#include "aids/win32/recorder_toolbar.h"
#include "e2e_support.h"
#include "editor/win32/main_window_ids.h"
#include "host_input.h"
#include "script/settings.h"
#include "orvo_folder_test.h"
#include "platform/hook_watchdog.h"
#include "script_lines.h"
#include "storage/script_file.h"
#include "targeting/window_targeting.h"

namespace {

using e2e::IniGet;
using e2e::IniSet;
using e2e::Line17;
using e2e::Process;
using orvo::win32::FromHwnd;

constexpr int kEdit1 = 201;
constexpr int kEdit2 = 202;

// The message-only window of a process's hook thread.
HWND HookThreadWindow(DWORD processId) {
  HWND w = nullptr;
  while ((w = FindWindowExW(HWND_MESSAGE, w, orvo::win32::kHookThreadClassName, nullptr))) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == processId) return w;
  }
  return nullptr;
}

// A line with its Shift cell ticked.
std::string WithShift(std::string line) {
  const size_t separator = std::strlen(e2e::kFieldSeparator);
  size_t at = 0;
  for (int field = 0; field < orvo::kColShift && at != std::string::npos; ++field) {
    at = line.find(e2e::kFieldSeparator, at);
    if (at != std::string::npos) at += separator;
  }
  if (at != std::string::npos) line.replace(at, 1, "1");
  return line;
}

// The virtual keys and buttons down on the desktop, as GetAsyncKeyState tells.
std::vector<int> KeysDown() {
  std::vector<int> down;
  for (int vk = 1; vk < 255; ++vk) {
    if (GetAsyncKeyState(vk) & 0x8000) down.push_back(vk);
  }
  return down;
}

class HotkeysTest : public e2e::OrvoFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OrvoFolderTest::SetUp());
    ASSERT_TRUE(target_.Start(folder_));
    edit2Selector_ = targeting_.BuildWindowSelector(FromHwnd(target_.Window("edit2")));
  }

  // A row that types its text into the target's second edit box by messages.
  std::string TypeRow(const std::string& text, int waitMs) {
    return Line17("None", text, 0, 0, std::to_string(waitMs), edit2Selector_, "1");
  }

  // ORVO.exe with the script loaded (and played once at start, into edit2).
  HWND StartOrvo(const std::vector<std::string>& lines) {
    const std::string script = e2e::JoinPath(folder_, "main.txt");
    EXPECT_TRUE(e2e::WriteScriptFile(script, lines));
    return e2e::StartOrvo(orvo_, folder_, e2e::Quoted(script));
  }

  // The ChkHotKey box: clicked where the panel shows it; until then the click's
  // notification, as the box would send it.
  void TickHotkeyBox(HWND main) {
    HWND panel = GetDlgItem(main, orvo::editor::kIdActionPanel);
    HWND box = panel ? GetDlgItem(panel, orvo::editor::kChkHotKey) : nullptr;
    if (box && IsWindowVisible(box)) {
      ASSERT_TRUE(e2e::ClickCentre(box));
    } else {
      PostMessageA(main, WM_COMMAND, MAKEWPARAM(orvo::editor::kChkHotKey, BN_CLICKED), 0);
    }
    Sleep(e2e::Scaled(300));
  }

  // A real click into the target's first edit box gives it the keyboard.
  void FocusTarget() {
    ASSERT_TRUE(e2e::ClickCentre(target_.Window("edit1")));
    ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == target_.Window("main"); },
                               e2e::Scaled(5000)));
  }

  std::string Edit2Chars() const {
    std::string s;
    for (const auto& r : target_.Log()) {
      if (r.name == "WM_CHAR" && r.id == kEdit2) s.push_back(char(r.wParam));
    }
    return s;
  }
  bool WaitForEdit2(const std::string& expected, DWORD ms = 20000) {
    return e2e::WaitUntil([&] { return Edit2Chars() == expected; }, e2e::Scaled(ms));
  }
  int Edit1Keys(uint32_t vk, const char* name = "WM_KEYDOWN") const {
    int n = 0;
    for (const auto& r : target_.Log()) {
      if (r.name == name && r.id == kEdit1 && r.wParam == vk) ++n;
    }
    return n;
  }

  // CmdRecorder: the toolbar, once it shows; null when it did not.
  HWND OpenRecorder(HWND main) {
    HWND frame1 = GetDlgItem(main, orvo::editor::kIdFrame1);
    if (!frame1 || !e2e::ClickCentre(GetDlgItem(frame1, orvo::editor::kCmdRecorder))) return nullptr;
    HWND toolbar = nullptr;
    e2e::WaitUntil(
        [&] {
          toolbar = FindWindowW(orvo::aids::kRecorderClass, nullptr);
          return toolbar && IsWindowVisible(toolbar);
        },
        e2e::Scaled(10000));
    return toolbar && IsWindowVisible(toolbar) ? toolbar : nullptr;
  }

  // The script saved through the File menu's Save and the save dialog, read
  // back line by line (the file's text in text).
  std::vector<orvo::RowCells> SaveAndReadRows(HWND main, std::string* text) {
    const std::string saved = e2e::JoinPath(folder_, "recorded.txt");
    PostMessageA(main, WM_COMMAND, orvo::editor::kMnuSaveScript, 0);
    HWND dialog = e2e::WaitForProcessDialog(orvo_);
    EXPECT_TRUE(dialog);
    if (!dialog) return {};
    e2e::FillFileDialog(dialog, saved);
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::FileExists(saved); }, e2e::StartTimeoutMs()));
    Sleep(e2e::Scaled(300));
    *text = e2e::ReadWholeFile(saved);
    std::vector<orvo::RowCells> rows;
    for (std::string_view line : orvo::SplitLines(*text)) {
      if (line.empty()) continue;
      const orvo::ParsedLine parsed = orvo::ReadScriptLine(line, false);
      EXPECT_EQ(parsed.status, orvo::LineStatus::Row) << line;
      rows.push_back(parsed.cells);
    }
    return rows;
  }

  // Tells ORVO's hook thread to drop its hooks as the system drops a late hook.
  void DropOrvoHooks() {
    HWND hooks = HookThreadWindow(orvo_.Id());
    ASSERT_TRUE(hooks);
    DWORD_PTR dropped = 0;
    ASSERT_TRUE(SendMessageTimeoutW(hooks, RegisterWindowMessageW(orvo::win32::kDropHooksMessageName), 0,
                                    0, SMTO_NORMAL, 5000, &dropped));
    EXPECT_EQ(dropped, 1u);
  }

  // The box ticked, the keyboard given to the target, F5 pressed: the index of
  // the target's log from which the run's input shows.
  size_t TickBoxAndPressRunKey(HWND main) {
    TickHotkeyBox(main);
    FocusTarget();
    Sleep(e2e::Scaled(300));
    const size_t first = target_.Log().size();
    EXPECT_TRUE(e2e::Xdotool("key F5"));
    return first;
  }

  // A screen point inside the target's first box.
  std::pair<int, int> InEdit1() const {
    RECT e{};
    GetWindowRect(target_.Window("edit1"), &e);
    return {e.left + 20, (e.top + e.bottom) / 2};
  }

  // Records of the target's log from the index on.
  std::vector<e2e::InputRecord> LogFrom(size_t first) const {
    std::vector<e2e::InputRecord> log = target_.Log();
    if (first >= log.size()) return {};
    return std::vector<e2e::InputRecord>(log.begin() + first, log.end());
  }
  static bool Has(const std::vector<e2e::InputRecord>& log, const char* name, uint32_t wParam,
                  int id = kEdit1) {
    for (const auto& r : log) {
      if (r.name == name && r.id == id && r.wParam == wParam) return true;
    }
    return false;
  }

  // ORVO's trace as the Copy button of its trace window gives it, every line.
  std::string TraceText(HWND main) {
    PostMessageA(main, WM_COMMAND, orvo::editor::kMnuTrace, 0);
    HWND window = nullptr;
    e2e::WaitUntil(
        [&] {
          for (HWND w : e2e::TopLevelWindowsOfProcess(orvo_.Id())) {
            if (e2e::ClassOf(w) == "ORVOTraceWindow" && IsWindowVisible(w)) window = w;
          }
          return window != nullptr;
        },
        e2e::StartTimeoutMs());
    if (!window) return "<no trace window>";
    HWND copy = nullptr;
    for (HWND w : e2e::Descendants(window)) {
      if (e2e::ClassOf(w) == "Button" && e2e::WindowTitle(w) == "Copy") copy = w;
    }
    if (!copy) return "<no Copy button>";
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    DWORD_PTR result = 0;
    SendMessageTimeoutW(copy, BM_CLICK, 0, 0, SMTO_NORMAL, 5000, &result);
    std::wstring text;
    e2e::WaitUntil([&] { return !(text = e2e::ClipboardTextW()).empty(); }, e2e::Scaled(10000));
    return std::string(text.begin(), text.end());
  }

  std::string edit2Selector_;
  e2e::Target target_;
  Process orvo_;
  orvo::win32::Win32Desktop real_;
  orvo::Settings settings_;
  orvo::WindowTargeting targeting_{real_.desktop(), settings_};
};

TEST_F(HotkeysTest, RunKeyStartsTheScriptFromAnotherWindowAndStillReachesIt) {
  IniSet(ini_, "HOTKEY", "F5", "HOTKEY_RUN");
  HWND main = StartOrvo({TypeRow("r", 0)});
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForEdit2("r"));
  FocusTarget();

  // Unticked: nothing.
  ASSERT_TRUE(e2e::Xdotool("key F5"));
  Sleep(e2e::Scaled(1500));
  EXPECT_EQ(Edit2Chars(), "r");

  TickHotkeyBox(main);
  FocusTarget();
  ASSERT_TRUE(e2e::Xdotool("key F5"));
  EXPECT_TRUE(WaitForEdit2("rr")) << Edit2Chars();
  ASSERT_TRUE(e2e::WaitUntil([&] { return Edit1Keys(VK_F5) >= 2; }, e2e::Scaled(5000)));
  EXPECT_EQ(Edit1Keys(VK_F5, "WM_KEYUP"), 2) << "every F5 reached the focused window";

  // Alt+F5 is a system key: it triggers nothing.
  ASSERT_TRUE(e2e::Xdotool("key alt+F5"));
  Sleep(e2e::Scaled(1500));
  EXPECT_EQ(Edit2Chars(), "rr");

  // Modifiers are not looked at: Ctrl+F5 and Shift+F5 run too.
  ASSERT_TRUE(e2e::Xdotool("key ctrl+F5"));
  EXPECT_TRUE(WaitForEdit2("rrr")) << Edit2Chars();
  ASSERT_TRUE(e2e::Xdotool("key shift+F5"));
  EXPECT_TRUE(WaitForEdit2("rrrr")) << Edit2Chars();

  // Unticked again: the hook is gone.
  TickHotkeyBox(main);
  FocusTarget();
  ASSERT_TRUE(e2e::Xdotool("key F5"));
  Sleep(e2e::Scaled(1500));
  EXPECT_EQ(Edit2Chars(), "rrrr");
}

TEST_F(HotkeysTest, PauseKeyHoldsAHotkeyStartedRunAndTheRunKeyResumesIt) {
  IniSet(ini_, "HOTKEY", "F5", "HOTKEY_RUN");
  IniSet(ini_, "HOTKEY", "F6", "HOTKEY_PAUSE");
  HWND main = StartOrvo({TypeRow("a", 10), TypeRow("b", 2500), TypeRow("c", 10)});
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForEdit2("abc"));
  TickHotkeyBox(main);
  FocusTarget();

  ASSERT_TRUE(e2e::Xdotool("key F5"));
  ASSERT_TRUE(WaitForEdit2("abca", 10000)) << Edit2Chars();
  // During the long wait of "b": pause, twice (a paused run stays paused).
  ASSERT_TRUE(e2e::Xdotool("key F6"));
  ASSERT_TRUE(e2e::Xdotool("key F6"));
  Sleep(e2e::Scaled(4000));
  EXPECT_EQ(Edit2Chars(), "abca") << "the run is paused";

  ASSERT_TRUE(e2e::Xdotool("key F5"));
  EXPECT_TRUE(WaitForEdit2("abcabc", 10000)) << Edit2Chars();
}

TEST_F(HotkeysTest, ScriptFileKeyPlaysTheFileBetweenTheMainScriptsRows) {
  const std::string file = e2e::JoinPath(folder_, "side.txt");
  ASSERT_TRUE(e2e::WriteScriptFile(file, {TypeRow("f", 0)}));
  IniSet(ini_, "HOTKEY", "F5", "HOTKEY_RUN");
  IniSet(ini_, "HOTKEY", "F7", file);
  IniSet(ini_, "HOTKEY", "F8", e2e::JoinPath(folder_, "missing.txt"));
  IniSet(ini_, "CONFIG", "WAIT_RUN_SCRIPTS", "300");
  HWND main = StartOrvo({TypeRow("a", 10), TypeRow("b", 2500), TypeRow("c", 10)});
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForEdit2("abc"));
  TickHotkeyBox(main);
  FocusTarget();

  // Stopped: the file plays alone.
  ASSERT_TRUE(e2e::Xdotool("key F7"));
  ASSERT_TRUE(WaitForEdit2("abcf")) << Edit2Chars();
  // A binding whose file is gone does nothing.
  ASSERT_TRUE(e2e::Xdotool("key F8"));

  // Running: the main script pauses, the file plays, the main script resumes.
  ASSERT_TRUE(e2e::Xdotool("key F5"));
  ASSERT_TRUE(WaitForEdit2("abcfa", 10000)) << Edit2Chars();
  ASSERT_TRUE(e2e::Xdotool("key F7"));
  EXPECT_TRUE(WaitForEdit2("abcfafbc", 15000)) << Edit2Chars();
}

// The hotkey editor through its window: it shows the file's bindings, and OK
// writes every name.
// Opened and closed with OK unchanged, the editor leaves ORVO.ini byte for byte:
// comments, blank lines, blanks around "=", a name in lower case and a name the
// editor does not list.
TEST_F(HotkeysTest, EditorClosedWithOkUnchangedKeepsTheIniFileByteForByte) {
  const std::string file =
      "; kept by hand\r\n[CONFIG]\r\nLANGUAGE=EN\r\nWAIT_RUN_SCRIPTS = 250\r\n\r\n[HOTKEY]\r\n"
      "F1=\r\nF2=\r\nF3=C:\\scripts\\three.txt\r\nF4=\r\nF5=HOTKEY_RUN\r\nf6=HOTKEY_PAUSE\r\nF7=\r\n"
      "F8=\r\nF9=\r\nF10=\r\nF11=\r\nF12=\r\n0=\r\n1=\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n7=\r\n8=\r\n"
      "9=HOTKEY_STOP\r\nF15=C:\\scripts\\other.txt\r\n\r\n[MENU]\r\nSHOW=0\r\n";
  ASSERT_TRUE(e2e::WriteWholeFile(ini_, file));
  HWND main = StartOrvo({TypeRow("r", 0)});
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForEdit2("r"));
  EXPECT_EQ(e2e::ReadWholeFile(ini_), file);
  PostMessageA(main, WM_COMMAND, orvo::editor::kMnuHotKy, 0);
  HWND dialog = e2e::WaitForProcessDialog(orvo_);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, orvo::aids::kCobHotkeyPause), CB_GETCURSEL, 0, 0), 6);
  ASSERT_TRUE(e2e::ClickCentre(GetDlgItem(dialog, orvo::aids::kCmdOK)));
  ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(dialog); }, e2e::Scaled(10000)));
  EXPECT_EQ(e2e::ReadWholeFile(ini_), file);
}

TEST_F(HotkeysTest, EditorShowsTheBindingsAndOkWritesThem) {
  IniSet(ini_, "HOTKEY", "F5", "HOTKEY_RUN");
  IniSet(ini_, "HOTKEY", "F6", "HOTKEY_PAUSE");
  IniSet(ini_, "HOTKEY", "9", "HOTKEY_STOP");
  IniSet(ini_, "HOTKEY", "F3", "C:\\scripts\\three.txt");
  IniSet(ini_, "CONFIG", "WAIT_RUN_SCRIPTS", "250");
  HWND main = StartOrvo({TypeRow("r", 0)});
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForEdit2("r"));

  for (const char* language : {"EN", "VN"}) {
    IniSet(ini_, "CONFIG", "LANGUAGE", language);
    PostMessageA(main, WM_COMMAND, orvo::editor::kMnuHotKy, 0);
    HWND dialog = e2e::WaitForProcessDialog(orvo_);
    ASSERT_TRUE(dialog);
    auto selected = [&](int id) {
      HWND box = GetDlgItem(dialog, id);
      return SendMessageA(box, CB_GETCURSEL, 0, 0);
    };
    EXPECT_EQ(selected(orvo::aids::kCobHotkeyRun), 5);    // "", F1...F5
    EXPECT_EQ(selected(orvo::aids::kCobHotkeyPause), 6);
    EXPECT_EQ(selected(orvo::aids::kCobHotkeyStop), 22);  // "9"
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, orvo::aids::kCobHotkeyRun), CB_GETCOUNT, 0, 0), 23);
    wchar_t line[300] = {};
    SendMessageW(GetDlgItem(dialog, orvo::aids::kList1), LB_GETTEXT, 0, LPARAM(line));
    EXPECT_STREQ(line, L"F3=C:\\scripts\\three.txt");
    char wait[32] = {};
    GetDlgItemTextA(dialog, orvo::aids::kTxtWaiting, wait, sizeof wait);
    EXPECT_STREQ(wait, "250");
    e2e::Screenshot(std::string("hotkey_editor_") + language);
    // The English pass closes without writing; the Vietnamese one presses OK.
    const bool ok = std::string(language) == "VN";
    ASSERT_TRUE(e2e::ClickCentre(GetDlgItem(dialog, ok ? orvo::aids::kCmdOK : orvo::aids::kCmdClose)));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(dialog); }, e2e::Scaled(10000)));
    EXPECT_EQ(IniGet(ini_, "HOTKEY", "F1"), ok ? "" : e2e::kMissing);
  }
  EXPECT_EQ(IniGet(ini_, "HOTKEY", "F5"), "HOTKEY_RUN");
  EXPECT_EQ(IniGet(ini_, "HOTKEY", "F6"), "HOTKEY_PAUSE");
  EXPECT_EQ(IniGet(ini_, "HOTKEY", "9"), "HOTKEY_STOP");
  EXPECT_EQ(IniGet(ini_, "HOTKEY", "F3"), "C:\\scripts\\three.txt");
  EXPECT_EQ(IniGet(ini_, "HOTKEY", "0"), "");
  EXPECT_EQ(IniGet(ini_, "CONFIG", "WAIT_RUN_SCRIPTS"), "250");
}

// The recorder: a click into the target and "hello" Enter typed there become a
// click row and one key row; the script is saved and read back line by line.
TEST_F(HotkeysTest, RecorderTurnsAClickAndTypedKeysIntoRows) {
  IniSet(ini_, "CONFIG", "CONTROL_HANDLE", "1");
  const std::string empty = e2e::JoinPath(folder_, "empty.txt");
  // No script: a plain start.
  HWND main = e2e::StartOrvo(orvo_, folder_);
  ASSERT_TRUE(main);
  HWND toolbar = OpenRecorder(main);
  ASSERT_TRUE(toolbar);
  EXPECT_EQ(e2e::WindowTitle(toolbar), "Mouse & Keyboard");
  ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(main); }, e2e::Scaled(10000)));
  RECT bar{};
  GetWindowRect(toolbar, &bar);
  EXPECT_EQ(bar.top, 0);
  EXPECT_EQ(bar.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_TRUE(GetWindowLongA(toolbar, GWL_EXSTYLE) & WS_EX_TOPMOST);
  HWND start = GetDlgItem(toolbar, orvo::aids::kCmdStart);
  HWND pause = GetDlgItem(toolbar, orvo::aids::kCmdRecPause);
  HWND stop = GetDlgItem(toolbar, orvo::aids::kCmdRecStop);
  EXPECT_TRUE(e2e::WaitUntil([&] { return IsWindowEnabled(pause); }, e2e::Scaled(5000)));
  EXPECT_FALSE(IsWindowEnabled(start));
  EXPECT_TRUE(IsWindowEnabled(stop));
  e2e::Screenshot("recorder_toolbar");

  HWND edit1 = target_.Window("edit1");
  RECT e{};
  GetWindowRect(edit1, &e);
  const int x = e.left + 15, y = e.top + 8;
  Sleep(e2e::Scaled(400));
  ASSERT_TRUE(e2e::ClickAt(x, y));
  Sleep(e2e::Scaled(300));
  ASSERT_TRUE(e2e::Xdotool("type --delay 60 hello"));
  ASSERT_TRUE(e2e::Xdotool("key Return"));
  Sleep(e2e::Scaled(300));
  // Pause, then a click that is not recorded, then Stop.
  ASSERT_TRUE(e2e::ClickCentre(pause));
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowEnabled(start); }, e2e::Scaled(5000)));
  EXPECT_FALSE(IsWindowEnabled(pause));
  ASSERT_TRUE(e2e::ClickAt(x + 20, y));
  ASSERT_TRUE(e2e::ClickCentre(stop));
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(main) && !IsWindow(toolbar); },
                             e2e::Scaled(10000)));

  (void)empty;
  // Line by line, each cell as expected; waits are the user's own pace.
  std::string text;
  const std::vector<orvo::RowCells> rows = SaveAndReadRows(main, &text);
  ASSERT_EQ(rows.size(), 2u) << text;
  const std::string selector = targeting_.BuildWindowSelector(FromHwnd(edit1));
  const std::string px = std::to_string(x - e.left), py = std::to_string(y - e.top);
  const std::vector<std::vector<std::string>> expected = {
      // Values, X, Y, MouseX, MouseY, PosX, PosY, Ctrl, Shift, Alt, code, selector, handle
      {"", px, py, std::to_string(x), std::to_string(y), px, py, "0", "0", "0", "LeftClick",
       selector, "1"},
      {"hello{ENTER}", px, py, std::to_string(x), std::to_string(y), px, py, "0", "0", "0",
       "None", selector, "1"},
  };
  const int columns[] = {orvo::kColValues, orvo::kColX,     orvo::kColY,    orvo::kColMouseX,
                         orvo::kColMouseY, orvo::kColPosX,  orvo::kColPosY, orvo::kColCtrl,
                         orvo::kColShift,  orvo::kColAlt,   orvo::kColMouseEvent,
                         orvo::kColSyntax, orvo::kColHandle};
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < std::size(columns); ++c) {
      EXPECT_EQ(rows[r][size_t(columns[c])], expected[r][c]) << "row " << r + 1 << " column "
                                                             << columns[c];
    }
  }
  const int clickWait = atoi(rows[0][orvo::kColWait].c_str());
  const int keyWait = atoi(rows[1][orvo::kColWait].c_str());
  printf("recorded waits: click %d ms, first key %d ms\n", clickWait, keyWait);
  EXPECT_GE(clickWait, 300);
  EXPECT_GE(keyWait, 250);
  EXPECT_LT(keyWait, 20000);
  // The target received what was typed while it was recorded.
  EXPECT_GE(Edit1Keys('H'), 1);
}

// Windows removes a hook that answers late without a word; Wine never does (it
// waits two seconds for the hook and passes the key on), so ORVO's hook thread
// is told to drop its hooks the same way. The watchdog sees the system take a
// key its hook missed, probes the hook in the quiet after it and installs it
// again: the next F5 runs the script, and the trace says what happened.
TEST_F(HotkeysTest, HookDroppedBySystemIsInstalledAgainAndTheRunKeyWorks) {
  IniSet(ini_, "CONFIG", "LANGUAGE", "EN");
  IniSet(ini_, "HOTKEY", "F5", "HOTKEY_RUN");
  HWND main = StartOrvo({TypeRow("r", 0)});
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForEdit2("r"));
  TickHotkeyBox(main);
  FocusTarget();
  ASSERT_TRUE(e2e::Xdotool("key F5"));
  ASSERT_TRUE(WaitForEdit2("rr")) << Edit2Chars();

  ASSERT_NO_FATAL_FAILURE(DropOrvoHooks());
  // Gone: this F5 reaches the focused program only.
  ASSERT_TRUE(e2e::Xdotool("key F5"));
  Sleep(e2e::Scaled(2000));
  EXPECT_EQ(Edit2Chars(), "rr") << "the dropped hook missed the key";

  ASSERT_TRUE(e2e::Xdotool("key F5"));
  EXPECT_TRUE(WaitForEdit2("rrr")) << "the hook is back: " << Edit2Chars();
  // The probe that found the hook gone went on to the target: a release of
  // a key that is never down, nothing pressed.
  EXPECT_EQ(Edit1Keys(orvo::kHookProbeKey), 0) << "no probe pressed a key";
  printf("probe releases that reached the target: %d\n", Edit1Keys(orvo::kHookProbeKey, "WM_KEYUP"));
  EXPECT_EQ(Edit1Keys(VK_F5, "WM_KEYUP"), 3) << "every F5 reached the focused window";

  const std::string trace = TraceText(main);
  EXPECT_NE(trace.find("the keyboard hook had stopped receiving input; it is installed again"),
            std::string::npos)
      << trace;
  e2e::Screenshot("hook_watchdog_trace");
  EXPECT_EQ(Edit2Chars(), "rrr") << "each F5 that the hook saw ran the script once";
}

// The recorder's two hooks dropped the same way: the click they missed makes
// no row, the watchdog installs both again, and the next click and keys are
// recorded.
TEST_F(HotkeysTest, HookDroppedBySystemIsInstalledAgainAndTheRecorderRecords) {
  HWND main = e2e::StartOrvo(orvo_, folder_);
  ASSERT_TRUE(main);
  HWND toolbar = OpenRecorder(main);
  ASSERT_TRUE(toolbar);
  HWND stop = GetDlgItem(toolbar, orvo::aids::kCmdRecStop);
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowEnabled(stop); }, e2e::Scaled(5000)));
  ASSERT_NO_FATAL_FAILURE(DropOrvoHooks());

  const auto [x, y] = InEdit1();
  ASSERT_TRUE(e2e::ClickAt(x, y));  // missed
  Sleep(e2e::Scaled(1500));
  ASSERT_TRUE(e2e::ClickAt(x + 10, y));
  Sleep(e2e::Scaled(300));
  ASSERT_TRUE(e2e::Xdotool("type --delay 60 ok"));
  Sleep(e2e::Scaled(300));
  ASSERT_TRUE(e2e::ClickCentre(stop));
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(main) && !IsWindow(toolbar); },
                             e2e::Scaled(10000)));

  std::string text;
  const std::vector<orvo::RowCells> rows = SaveAndReadRows(main, &text);
  ASSERT_EQ(rows.size(), 2u) << text;
  EXPECT_EQ(rows[0][size_t(orvo::kColMouseEvent)], "LeftClick");
  EXPECT_EQ(rows[0][size_t(orvo::kColMouseX)], std::to_string(x + 10)) << "the second click, not the first";
  EXPECT_EQ(rows[1][size_t(orvo::kColValues)], "ok");
}

// Rows that hold real input: a drag's button pressed on the target's first box
// (it stays down across rows), a row that holds Shift for its key, then a long
// wait. The run that runs out lets the button go; the stop key during the long
// wait does too. The target gets each release, and no key or button is left
// down on the desktop.
TEST_F(HotkeysTest, HeldButtonAndShiftAreLetGoWhenTheStopKeyEndsTheRun) {
  IniSet(ini_, "HOTKEY", "F5", "HOTKEY_RUN");
  IniSet(ini_, "HOTKEY", "F7", "HOTKEY_STOP");
  const auto [x, y] = InEdit1();
  HWND main = StartOrvo({Line17("LeftClickDown", "", x, y, "0", "", "0"),
                         WithShift(Line17("None", "b", x, y, "0", "", "0")),
                         Line17("None", "z", x, y, "4000", "", "0")});
  ASSERT_TRUE(main);
  // The run at start ran out: the button went up with it.
  EXPECT_TRUE(e2e::WaitUntil([&] { return Has(LogFrom(0), "WM_LBUTTONUP", 0); }, e2e::Scaled(5000)))
      << "the run that ran out let the button go";
  EXPECT_EQ(KeysDown(), std::vector<int>{});

  const size_t first = TickBoxAndPressRunKey(main);
  // Row 2 is over once its Shift is up: the run is in row 3's wait.
  ASSERT_TRUE(e2e::WaitUntil([&] { return Has(LogFrom(first), "WM_KEYUP", VK_SHIFT); },
                             e2e::Scaled(10000)));
  const std::vector<e2e::InputRecord> beforeStop = LogFrom(first);
  EXPECT_TRUE(Has(beforeStop, "WM_LBUTTONDOWN", MK_LBUTTON)) << "the drag's button went down";
  EXPECT_FALSE(Has(beforeStop, "WM_LBUTTONUP", 0)) << "and stayed down";
  EXPECT_TRUE(Has(beforeStop, "WM_KEYDOWN", VK_SHIFT));
  EXPECT_TRUE(GetAsyncKeyState(VK_LBUTTON) & 0x8000) << "held on the desktop during the wait";
  ASSERT_TRUE(e2e::Xdotool("key F7"));

  EXPECT_TRUE(e2e::WaitUntil([&] { return Has(LogFrom(first), "WM_LBUTTONUP", 0); }, e2e::Scaled(3000)))
      << "the stop let the button go before the wait was over";
  Sleep(e2e::Scaled(4500));
  const std::vector<e2e::InputRecord> after = LogFrom(first);
  EXPECT_FALSE(Has(after, "WM_CHAR", 'z')) << "the stopped run typed nothing more";
  EXPECT_EQ(KeysDown(), std::vector<int>{});
  e2e::Screenshot("held_input_let_go");
}

// ORVO closed while a row's button is still down (the window closes in the
// middle of a long wait, as when the user ends the program): the button goes up
// before the program ends.
TEST_F(HotkeysTest, HeldButtonIsLetGoWhenOrvoClosesDuringTheRun) {
  IniSet(ini_, "HOTKEY", "F5", "HOTKEY_RUN");
  const auto [x, y] = InEdit1();
  HWND main = StartOrvo({TypeRow("r", 0), Line17("LeftClickDown", "", x, y, "0", "", "0"),
                         Line17("None", "z", x, y, "4000", "", "0")});
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForEdit2("r"));
  const size_t first = TickBoxAndPressRunKey(main);
  ASSERT_TRUE(e2e::WaitUntil([&] { return Has(LogFrom(first), "WM_LBUTTONDOWN", MK_LBUTTON); },
                             e2e::Scaled(10000)));
  ASSERT_TRUE(WaitForEdit2("rr"));
  EXPECT_TRUE(GetAsyncKeyState(VK_LBUTTON) & 0x8000) << "held during the wait";
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(orvo_.WaitExit(e2e::ExitTimeoutMs()));
  EXPECT_TRUE(e2e::WaitUntil([&] { return Has(LogFrom(first), "WM_LBUTTONUP", 0); }, e2e::Scaled(3000)))
      << "the button went up as ORVO closed";
  EXPECT_FALSE(Has(LogFrom(first), "WM_CHAR", 'z'));
  EXPECT_EQ(KeysDown(), std::vector<int>{});
}

// A Shift+click row paused in its step wait of two seconds, after its Shift went
// down and before its button: the pause lets Shift go and the row clicks nothing
// while paused; the run key plays the row again, Shift first, its click inside
// Shift's press. (The button message's MK_SHIFT is not looked at: under Wine it
// does not follow a Shift that came as synthetic input.)
TEST_F(HotkeysTest, HeldShiftOfARowPausedInItsStepWaitIsPressedAgainWhenTheRunResumes) {
  IniSet(ini_, "HOTKEY", "F5", "HOTKEY_RUN");
  IniSet(ini_, "HOTKEY", "F6", "HOTKEY_PAUSE");
  IniSet(ini_, "CONFIG", "SLEEP_MOUSE_DOWN_AND_UP", "2000");
  const auto [x, y] = InEdit1();
  HWND main = StartOrvo({WithShift(Line17("LeftClick", "", x, y, "0", "", "0"))});
  ASSERT_TRUE(main);
  // The run at start: one click.
  ASSERT_TRUE(e2e::WaitUntil([&] { return Has(LogFrom(0), "WM_KEYUP", VK_SHIFT); },
                             e2e::Scaled(15000)));
  ASSERT_TRUE(e2e::WaitUntil([&] { return KeysDown().empty(); }, e2e::Scaled(5000)));

  const size_t first = TickBoxAndPressRunKey(main);
  ASSERT_TRUE(e2e::WaitUntil([&] { return Has(LogFrom(first), "WM_KEYDOWN", VK_SHIFT); },
                             e2e::Scaled(10000)));
  ASSERT_TRUE(e2e::Xdotool("key F6"));
  ASSERT_TRUE(e2e::WaitUntil([&] { return Has(LogFrom(first), "WM_KEYUP", VK_SHIFT); },
                             e2e::Scaled(3000)))
      << "the pause let Shift go";
  Sleep(e2e::Scaled(4000));
  EXPECT_FALSE(Has(LogFrom(first), "WM_LBUTTONDOWN", MK_LBUTTON)) << "no click while paused";
  EXPECT_FALSE(Has(LogFrom(first), "WM_LBUTTONDOWN", MK_LBUTTON | MK_SHIFT));
  EXPECT_EQ(KeysDown(), std::vector<int>{});

  const size_t resumed = target_.Log().size();
  ASSERT_TRUE(e2e::Xdotool("key F5"));
  ASSERT_TRUE(e2e::WaitUntil([&] { return Has(LogFrom(resumed), "WM_KEYUP", VK_SHIFT); },
                             e2e::Scaled(15000)));
  // Shift down, the button down and up, Shift up: in this order, once each.
  std::string order;
  for (const auto& r : LogFrom(resumed)) {
    if (r.id != kEdit1) continue;
    if (r.wParam == VK_SHIFT && r.name == "WM_KEYDOWN") order += "S+ ";
    if (r.wParam == VK_SHIFT && r.name == "WM_KEYUP") order += "S- ";
    if (r.name == "WM_LBUTTONDOWN") order += "L+ ";
    if (r.name == "WM_LBUTTONUP") order += "L- ";
  }
  EXPECT_EQ(order, "S+ L+ L- S- ");
  EXPECT_EQ(KeysDown(), std::vector<int>{});
}

}  // namespace
