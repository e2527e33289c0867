// Rows bound to a window, played by ORVO.exe under Wine: selectors built on the
// real desktop find a restarted program's windows again; a script drives a
// covered target by posted messages (clicks at client points, text, key codes,
// wheel notches, window moves); a row types into Wine's own Notepad. And the menu
// conversion through the Win32 layer's menu access.
// The Windows headers come first, through the product's Win32 layer
// (winsock2.h must precede windows.h).
#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_menus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "keyboard/vietnamese.h"
#include "script/settings.h"
#include "orvo_folder_test.h"
#include "script_lines.h"
#include "targeting/window_targeting.h"

namespace {

using e2e::InputRecord;
using e2e::IniSet;
using e2e::Line17;
using e2e::Process;
using orvo::win32::FromHwnd;
using orvo::win32::ToHwnd;

constexpr uint32_t kKeyLParam = 0x001C0001;
constexpr uint32_t kSysKeyLParam = 0x60100001;
constexpr uint32_t kWheelDown = 0xFF880000;
constexpr uint32_t kWheelUp = 0x00780000;

uint32_t ClientLParam(int x, int y) { return uint32_t(MAKELONG(x, y)); }

// One record the target must have logged.
struct Expected {
  const char* name;
  int id;
  uint32_t wParam;
  uint32_t lParam;
};

std::string Describe(const std::string& name, int id, uint32_t wParam, uint32_t lParam) {
  char text[160];
  snprintf(text, sizeof text, "%s id=%d wParam=0x%08X lParam=0x%08X", name.c_str(), id,
           unsigned(wParam), unsigned(lParam));
  return text;
}

bool Matches(const InputRecord& r, const Expected& e) {
  return r.name == e.name && r.id == e.id && r.wParam == e.wParam && r.lParam == e.lParam;
}

// The expected records must appear in this order; other records may come between
// (a posted key-down brings its own WM_CHAR, the system may add mouse moves).
// Gives the first expected record that is missing, "" when all are there.
std::string FirstMissing(const std::vector<InputRecord>& log, const std::vector<Expected>& expected) {
  size_t at = 0;
  for (const Expected& e : expected) {
    while (at < log.size() && !Matches(log[at], e)) ++at;
    if (at == log.size()) return Describe(e.name, e.id, e.wParam, e.lParam);
    ++at;
  }
  return "";
}

void PrintLog(const std::vector<InputRecord>& log) {
  for (const auto& r : log) printf("  %s\n", Describe(r.name, r.id, r.wParam, r.lParam).c_str());
  fflush(stdout);
}

// The product's window targeting on the real desktop, with the default settings
// (caption mode, no wait for missing windows).
class RealTargeting {
 public:
  RealTargeting() : targeting_(real_.desktop(), settings_) {}
  std::string Selector(HWND w) { return targeting_.BuildWindowSelector(FromHwnd(w)); }
  HWND Find(const std::string& selector) { return ToHwnd(targeting_.FindWindowBySelector(selector)); }

 private:
  orvo::win32::Win32Desktop real_;
  orvo::Settings settings_;
  orvo::WindowTargeting targeting_;
};

class WindowRowsTest : public e2e::OrvoFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OrvoFolderTest::SetUp());
    IniSet(ini_, "CONFIG", "CONTROL_HANDLE", "1");
    IniSet(ini_, "CONFIG", "CONTROL_CAPTION", "1");
    // Top-level numbers count like windows: one left over would shift them.
    EXPECT_TRUE(e2e::TopLevelWindowsOfClass("OrvoTarget").empty())
        << "a target program of an earlier run is still open";
  }

  // ORVO.exe plays the script before it shows its window: once the window is up,
  // every row has run (posted messages may still be on their way).
  HWND Play(const std::vector<std::string>& lines) {
    const std::string script = e2e::JoinPath(folder_, "rows.txt");
    EXPECT_TRUE(e2e::WriteScriptFile(script, lines));
    return e2e::StartOrvo(orvo_, folder_, e2e::Quoted(script));
  }

  Process orvo_;
  RealTargeting targeting_;
};

TEST_F(WindowRowsTest, SelectorFindsTheSameChildAfterTheProgramRestarts) {
  const std::string top = "[\"Window\"](\"OrvoTarget\",\"ORVO Target\",1)";
  // Brackets and parentheses leave the caption; children count by class only. An
  // Edit of another process reads as "" (its text is not its window caption).
  const struct {
    const char* role;
    std::string selector;
  } cases[] = {
      {"button1", top + "[\"Window\"](\"Button\",\"Save x 1\",1)"},
      {"edit2", top + "[\"Window\"](\"Edit\",\"\",2)"},
      {"auxok", "[\"Window\"](\"OrvoTargetAux\",\"Target Aux 2\",1)[\"Window\"](\"Button\",\"OK\",1)"},
  };

  std::vector<HWND> before;
  {
    e2e::Target first;
    ASSERT_TRUE(first.Start(e2e::FreshWorkFolder(e2e::CurrentTestName() + "_first")));
    for (const auto& c : cases) {
      HWND w = first.Window(c.role);
      const std::string built = targeting_.Selector(w);
      printf("%s: %s\n", c.role, built.c_str());
      EXPECT_EQ(built, c.selector) << c.role;
      EXPECT_EQ(targeting_.Find(built), w) << c.role;
      before.push_back(w);
    }
    fflush(stdout);
    EXPECT_TRUE(first.process().End());
  }
  // The program is gone: its selectors find nothing.
  for (const auto& c : cases) EXPECT_EQ(targeting_.Find(c.selector), nullptr) << c.role;

  e2e::Target second;
  ASSERT_TRUE(second.Start(e2e::FreshWorkFolder(e2e::CurrentTestName() + "_second")));
  for (size_t i = 0; i < std::size(cases); ++i) {
    HWND now = second.Window(cases[i].role);
    printf("%s: before %p, after restart %p\n", cases[i].role, (void*)before[i], (void*)now);
    EXPECT_TRUE(IsWindow(now));
    EXPECT_EQ(targeting_.Find(cases[i].selector), now) << cases[i].role;
  }
  fflush(stdout);
}

TEST_F(WindowRowsTest, RowsDriveACoveredTargetByPostedMessages) {
  // The real cursor stays away from both programs.
  SetCursorPos(1270, 1010);
  // A second target with another caption lies over the first and has the focus.
  // Both start at once: a process start is slow here.
  const std::string coverLog = e2e::JoinPath(folder_, "cover.log");
  Process cover;
  ASSERT_TRUE(cover.Start(e2e::JoinPath(e2e::ProgramFolder(), "target.exe"),
                          "--log \"" + coverLog + "\" --title Cover", folder_));
  e2e::Target target;
  ASSERT_TRUE(target.Start(folder_));
  HWND main = target.Window("main");
  RECT mainBefore;
  GetWindowRect(main, &mainBefore);
  HWND coverMain = e2e::WaitForProcessWindow(cover, "OrvoTarget");
  ASSERT_TRUE(coverMain);
  POINT inTarget{300, 200};
  ClientToScreen(main, &inTarget);
  const bool covered = e2e::WaitUntil(
      [&] {
        BringWindowToTop(coverMain);
        SetForegroundWindow(coverMain);
        return GetAncestor(WindowFromPoint(inTarget), GA_ROOT) == coverMain &&
               GetForegroundWindow() == coverMain;
      },
      e2e::Scaled(2000));
  EXPECT_TRUE(covered);
  printf("covered: target %p under cover %p, foreground %p\n", (void*)main, (void*)coverMain,
         (void*)GetForegroundWindow());
  fflush(stdout);

  const std::string onMain = targeting_.Selector(main);
  const std::string onOpen = targeting_.Selector(target.Window("button2"));
  const std::string onClose = targeting_.Selector(target.Window("button3"));
  const std::string onEdit1 = targeting_.Selector(target.Window("edit1"));
  const std::string onEdit2 = targeting_.Selector(target.Window("edit2"));
  printf("main %s\nedit2 %s\n", onMain.c_str(), onEdit2.c_str());

  IniSet(ini_, "CONFIG", "SCREENTOCLIENT", "0");
  IniSet(ini_, "CONFIG", "WParamLMouse", "1");  // MK_LBUTTON on a left button-down
  // AttachThreadInput stays on (the default): it must not reorder the controls
  // that the next rows' selectors number.
  const std::vector<std::string> rows = {
      Line17("LeftClick", "", 7, 9, "0", onOpen, "1"),
      Line17("RightClick", "", 500, 400, "0", onMain, "1"),
      Line17("MouseMove", "", -5, 7, "0", onMain, "1"),
      Line17("None", "Hi there", 0, 0, "0", onEdit1, "1"),
      Line17("KeyBoardDownUp", "{F5}q", 0, 0, "0", onEdit2, "1"),
      Line17("KeyBoardSystemDown", "{HOME}", 0, 0, "0", onEdit2, "1"),
      Line17("KeyBoardSystemUp", "{HOME}", 0, 0, "0", onEdit2, "1"),
      Line17("WheelDown", "2", 100, 200, "0", onMain, "1"),
      Line17("WheelUp", "", 100, 200, "0", onMain, "1"),
      Line17("FControlMove", "", 450, 60, "0", onClose, "1"),
      Line17("FAppMove", "", 200, 150, "0", onEdit1, "1"),
      Line17("LeftClick", "", 3, 4, "0", onEdit2, "1"),
  };
  std::vector<Expected> expected = {
      {"WM_LBUTTONDOWN", 102, 1, ClientLParam(7, 9)},
      {"WM_LBUTTONUP", 102, 0, ClientLParam(7, 9)},
      {"WM_RBUTTONDOWN", 0, 0, ClientLParam(500, 400)},
      {"WM_RBUTTONUP", 0, 0, ClientLParam(500, 400)},
      {"WM_MOUSEMOVE", 0, 1, 0x0007FFFB},  // x -5 stays in the low word
  };
  for (char c : std::string("Hi there")) expected.push_back({"WM_CHAR", 201, uint32_t(c), 0});
  const std::vector<Expected> keys = {
      {"WM_KEYDOWN", 202, VK_F5, kKeyLParam},
      {"WM_KEYUP", 202, VK_F5, kKeyLParam},
      {"WM_KEYDOWN", 202, 'Q', kKeyLParam},
      {"WM_KEYUP", 202, 'Q', kKeyLParam},
      {"WM_SYSKEYDOWN", 202, VK_HOME, kSysKeyLParam},
      {"WM_SYSKEYUP", 202, VK_HOME, kSysKeyLParam},
      // "2" is two more notches than the first one.
      {"WM_MOUSEWHEEL", 0, kWheelDown, ClientLParam(100, 200)},
      {"WM_MOUSEWHEEL", 0, kWheelDown, ClientLParam(100, 200)},
      {"WM_MOUSEWHEEL", 0, kWheelDown, ClientLParam(100, 200)},
      {"WM_MOUSEWHEEL", 0, kWheelUp, ClientLParam(100, 200)},
      {"WM_LBUTTONDOWN", 202, 1, ClientLParam(3, 4)},
      {"WM_LBUTTONUP", 202, 0, ClientLParam(3, 4)},
  };
  expected.insert(expected.end(), keys.begin(), keys.end());

  HWND orvoWindow = Play(rows);
  const Expected& last = expected.back();
  target.WaitForRecord([&](const InputRecord& r) { return Matches(r, last); },
                       e2e::Scaled(5000));
  ASSERT_TRUE(orvoWindow);

  const auto log = target.Log();
  const std::string missing = FirstMissing(log, expected);
  EXPECT_EQ(missing, "");
  int wheels = 0;
  for (const auto& r : log) wheels += r.name == "WM_MOUSEWHEEL";
  EXPECT_EQ(wheels, 4);
  if (!missing.empty() || wheels != 4) PrintLog(log);

  // Nothing reached the window that had the focus.
  for (const auto& r : e2e::ReadInputLog(coverLog)) {
    EXPECT_EQ(r.name, "WM_MOUSEMOVE") << "cover got " << Describe(r.name, r.id, r.wParam, r.lParam);
  }

  // The whole program moved to the row's screen point, keeping its size; the
  // button moved within its parent.
  RECT mainAfter{};
  e2e::WaitUntil(
      [&] {
        GetWindowRect(main, &mainAfter);
        return mainAfter.left == 200 && mainAfter.top == 150;
      },
      e2e::Scaled(5000));
  EXPECT_EQ(mainAfter.left, 200);
  EXPECT_EQ(mainAfter.top, 150);
  EXPECT_EQ(mainAfter.right - mainAfter.left, mainBefore.right - mainBefore.left);
  EXPECT_EQ(mainAfter.bottom - mainAfter.top, mainBefore.bottom - mainBefore.top);
  RECT button{};
  GetWindowRect(target.Window("button3"), &button);
  MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&button), 2);
  EXPECT_EQ(button.left, 450);
  EXPECT_EQ(button.top, 60);
  EXPECT_EQ(button.right - button.left, 110);
  printf("moved: main at %ld,%ld; button at %ld,%ld\n", mainAfter.left, mainAfter.top, button.left,
         button.top);
  fflush(stdout);
  // The three programs close at once; their ends are awaited on the way out.
  orvo_.PostCloseToWindows();
  cover.PostCloseToWindows();
  target.process().PostCloseToWindows();
}

// Whether two threads share one input state, as attached threads do: their
// active windows read the same.
bool SharesInput(DWORD a, DWORD b) {
  GUITHREADINFO ia{sizeof ia}, ib{sizeof ib};
  if (!GetGUIThreadInfo(a, &ia) || !GetGUIThreadInfo(b, &ib)) return false;
  return ia.hwndActive != nullptr && ia.hwndActive == ib.hwndActive &&
         ia.hwndFocus == ib.hwndFocus;
}

// Zero-wait rows into one window share one attachment of ORVO's input to the
// target's thread; the run lets it go at its end, so the target and ORVO's
// window, shown after the run, no longer share an active window or a focus.
TEST_F(WindowRowsTest, ZeroWaitRowsToOneWindowLeaveNothingAttachedAfterTheRun) {
  e2e::Target target;
  ASSERT_TRUE(target.Start(folder_));
  HWND main = target.Window("main");
  HWND edit = target.Window("edit1");
  const DWORD targetThread = GetWindowThreadProcessId(main, nullptr);
  {
    // The probe sees an attachment: this program's own, made and undone.
    MSG m;
    PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
    ASSERT_TRUE(AttachThreadInput(GetCurrentThreadId(), targetThread, TRUE));
    EXPECT_TRUE(SharesInput(GetCurrentThreadId(), targetThread));
    AttachThreadInput(GetCurrentThreadId(), targetThread, FALSE);
  }
  SetForegroundWindow(main);
  BringWindowToTop(main);
  const std::string onEdit = targeting_.Selector(edit);
  std::vector<std::string> rows;
  constexpr int kClicks = 40;
  for (int i = 0; i < kClicks; ++i) rows.push_back(Line17("LeftClick", "", 5 + i, 6, "0", onEdit, "1"));
  rows.push_back(Line17("KeyBoardDownUp", "q", 0, 0, "0", onEdit, "1"));
  HWND orvoWindow = Play(rows);
  ASSERT_TRUE(orvoWindow);
  target.WaitForRecord([](const InputRecord& r) { return r.name == "WM_KEYUP"; }, e2e::Scaled(5000));

  const auto log = target.Log();
  std::vector<uint32_t> points;
  for (const auto& r : log) {
    if (r.name == "WM_LBUTTONUP" && r.hwnd == FromHwnd(edit)) points.push_back(r.lParam);
  }
  ASSERT_EQ(points.size(), size_t(kClicks)) << "every click arrived";
  for (int i = 0; i < kClicks; ++i) EXPECT_EQ(points[i], ClientLParam(5 + i, 6)) << "in order";
  const DWORD orvoThread = GetWindowThreadProcessId(orvoWindow, nullptr);
  EXPECT_FALSE(SharesInput(orvoThread, targetThread)) << "ORVO is still attached to the target";
  orvo_.PostCloseToWindows();
  target.process().PostCloseToWindows();
}

std::string EditText(HWND edit) {
  char text[512] = "";
  DWORD_PTR got = 0;
  SendMessageTimeoutA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 5000, &got);
  return text;
}

TEST_F(WindowRowsTest, RowTypesIntoWineNotepad) {
  char system[MAX_PATH] = "";
  GetSystemDirectoryA(system, MAX_PATH);
  Process notepad;
  ASSERT_TRUE(notepad.Start(e2e::JoinPath(system, "notepad.exe"), "", folder_));
  HWND editor = nullptr;
  e2e::WaitUntil(
      [&] {
        for (HWND w : e2e::TopLevelWindowsOfProcess(notepad.Id())) {
          if (!IsWindowVisible(w)) continue;
          editor = FindWindowExA(w, nullptr, "Edit", nullptr);
          if (editor) return true;
        }
        return !notepad.Running();
      },
      e2e::StartTimeoutMs());
  ASSERT_TRUE(editor);
  const std::string selector = targeting_.Selector(editor);
  printf("notepad edit: %s\n", selector.c_str());
  fflush(stdout);

  // The line break goes as a character: the WM_CHAR that Notepad's own message
  // loop makes of a posted Enter key-down would queue behind the characters
  // already posted after it ("HelloWine!\r\n").
  HWND orvoWindow = Play({Line17("None", "Hello", 0, 0, "0", selector, "1"),
                          Line17("KeyBoardChar", "{ENTER}", 0, 0, "0", selector, "1"),
                          Line17("None", "Wine!", 0, 0, "0", selector, "1")});
  ASSERT_TRUE(orvoWindow);
  const std::string expected = "Hello\r\nWine!";
  std::string text;
  e2e::WaitUntil([&] { return (text = EditText(editor)) == expected; }, e2e::Scaled(3000));
  EXPECT_EQ(text, expected);

  // Unchanged as far as Notepad knows: it closes without asking to save.
  SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
  orvo_.PostCloseToWindows();
  notepad.End(e2e::Scaled(5000));
}

// ---------------------------------------------------------------- menu access

std::wstring MenuText(HMENU menu, int pos) {
  wchar_t text[64] = L"";
  GetMenuStringW(menu, static_cast<UINT>(pos), text, 64, MF_BYPOSITION);
  return text;
}

// A menu bar of this program in typing notation, converted through the product's
// menu access: captions at every depth become Unicode, a separator stays one.
// (Another process's menus are out of reach under Wine, so not ORVO.exe's own.)
TEST(Win32Menus, MenuBarConversionWritesUnicodeCaptionsAtEveryDepth) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU recent = CreatePopupMenu();
  AppendMenuA(recent, MF_STRING, 3, "Ta65p tin");
  AppendMenuA(file, MF_STRING, 1, "Mo73");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "Ga62n d9a6y");
  AppendMenuA(file, MF_STRING, 2, "Thoa1t");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "He65 tho61ng");
  orvo::win32::Win32MenuAccess menus;
  orvo::ConvertMenuBar(menus, orvo::win32::FromMenu(bar));
  EXPECT_EQ(MenuText(bar, 0), L"H\u1EC7 th\u1ED1ng");
  EXPECT_EQ(MenuText(file, 0), L"M\u1EDF");
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
  EXPECT_EQ(MenuText(file, 2), L"G\u1EA7n \u0111\u00E2y");
  EXPECT_EQ(GetSubMenu(file, 2), recent);
  EXPECT_EQ(MenuText(recent, 0), L"T\u1EADp tin");
  EXPECT_EQ(MenuText(file, 3), L"Tho\u00E1t");
  DestroyMenu(bar);
}

}  // namespace
