// The options and variables dialogs of the real main window, driven as a user
// drives them: real clicks and keys from outside (xdotool on the display), the
// values then read from ORVO.ini and Variables.ini and seen in effect in the
// next played row through the target program's log.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "editor/win32/main_window_ids.h"
#include "orvo_folder_test.h"
#include "script_lines.h"

namespace {

using e2e::ClassOf;
using e2e::Descendants;
using e2e::InputRecord;
using e2e::IniGet;
using e2e::IniSet;
using e2e::Process;

const std::string kTargetEdit =
    "[\"Window\"](\"OrvoTarget\",\"ORVO Target\",1)[\"Window\"](\"Edit\",\"\",1)";

// A program of the machine beneath Wine (xdotool, import), run to its end.
bool RunUnix(const std::string& program, const std::string& arguments) {
  return e2e::RunUnix(program + " " + arguments);
}

bool Xdo(const std::string& arguments) { return RunUnix("/usr/bin/xdotool", arguments); }

POINT Centre(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A real click at the middle of a window, as a user's.
void ClickOn(HWND w) {
  const POINT p = Centre(w);
  Xdo("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1");
  Sleep(300);
}

std::string TextOf(HWND w);

// Replaces a text box's text by typing, and looks at the box as a user would:
// under Wine the first keys after a focus change are sometimes lost, so a box
// that does not read right is typed again.
void TypeInto(HWND box, const std::string& text) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    ClickOn(box);
    Xdo("key End shift+Home BackSpace");
    Sleep(200);
    Xdo("type --delay 50 \"" + text + "\"");
    Sleep(300);
    if (TextOf(box) == text) return;
  }
}

std::string TextOf(HWND w) {
  wchar_t buffer[512] = {};
  SendMessageW(w, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer));
  std::string out;
  for (const wchar_t* p = buffer; *p; ++p) out += *p < 128 ? char(*p) : '?';
  return out;
}

HWND ChildWithText(HWND parent, const std::string& cls, const std::string& text) {
  for (HWND w : Descendants(parent)) {
    if (ClassOf(w) == cls && TextOf(w) == text) return w;
  }
  return nullptr;
}

// The control of a class on the same line as a label, the nearest to its right.
HWND RightOf(HWND parent, HWND label, const std::string& cls) {
  RECT l{};
  GetWindowRect(label, &l);
  HWND best = nullptr;
  LONG bestLeft = LONG_MAX;
  for (HWND w : Descendants(parent)) {
    if (ClassOf(w) != cls || GetParent(w) != parent) continue;
    RECT r{};
    GetWindowRect(w, &r);
    const LONG middle = (r.top + r.bottom) / 2;
    if (middle < l.top - 4 || middle > l.bottom + 4 || r.left < l.right - 2) continue;
    if (r.left < bestLeft) {
      bestLeft = r.left;
      best = w;
    }
  }
  return best;
}

HWND WaitForDialog(const Process& p, const std::string& title) {
  HWND found = nullptr;
  e2e::WaitUntil(
      [&] {
        for (HWND w : e2e::TopLevelWindowsOfProcess(p.Id())) {
          if (e2e::ClassOf(w) == "#32770" && IsWindowVisible(w) && TextOf(w) == title) {
            found = w;
            return true;
          }
        }
        return false;
      },
      e2e::StartTimeoutMs());
  return found;
}

bool WaitGone(HWND w) {
  return e2e::WaitUntil([&] { return !IsWindow(w) || !IsWindowVisible(w); }, e2e::Scaled(10000));
}

// Screenshots for a person, into ORVO_E2E_SHOTS; the dialog settles first.
void Screenshot(const std::string& name) {
  Sleep(500);
  e2e::Screenshot(name);
}

class DialogsTest : public e2e::OrvoFolderTest {
 protected:
  // ORVO plays the script once at start, then its window shows.
  HWND StartWithScript(const std::vector<std::string>& lines) {
    const std::string script = e2e::JoinPath(folder_, "script.txt");
    EXPECT_TRUE(e2e::WriteScriptFile(script, lines));
    HWND main = e2e::StartOrvo(orvo_, folder_, e2e::Quoted(script));
    Sleep(500);  // the first paint
    return main;
  }

  // After a dialog: the owner enabled again and Wine done hiding the dialog.
  void WaitUntilReady(HWND main) {
    e2e::WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, e2e::Scaled(10000));
    Sleep(2500);
  }

  std::string Chars(const e2e::Target& t) {
    std::string s;
    for (const auto& r : t.Log()) {
      if (r.name == "WM_CHAR" && r.id == 201) s.push_back(char(r.wParam));
    }
    return s;
  }

  Process orvo_;
};

TEST_F(DialogsTest, SavedOptionsReachTheIniFileAndTheNextPlayedRow) {
  e2e::Target target;
  ASSERT_TRUE(target.Start(folder_));
  HWND main = StartWithScript({e2e::Line17("None", "ab", 0, 0, "0", kTargetEdit, "1")});
  ASSERT_TRUE(main);
  target.WaitForRecord([](const InputRecord& r) { return r.name == "WM_CHAR" && r.wParam == 'b'; },
                       e2e::StartTimeoutMs());
  for (const auto& r : target.Log()) EXPECT_NE(r.name, "WM_KEYDOWN") << "KEY_UP is off at first";

  ClickOn(ToolbarButton(main, orvo::editor::kCmdOptionTool));
  HWND dialog = WaitForDialog(orvo_, "Options");
  ASSERT_TRUE(dialog);

  // A check box, a number box, the key type and the ping server.
  HWND keyUp = ChildWithText(dialog, "Button", "Use KeyUp");
  ASSERT_TRUE(keyUp);
  EXPECT_EQ(SendMessageW(keyUp, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  ClickOn(keyUp);
  EXPECT_EQ(SendMessageW(keyUp, BM_GETCHECK, 0, 0), BST_CHECKED);

  HWND speedMouse = RightOf(dialog, ChildWithText(dialog, "Static", "Speed mouse down and up: "), "Edit");
  ASSERT_TRUE(speedMouse);
  EXPECT_EQ(TextOf(speedMouse), "0");
  TypeInto(speedMouse, "30");
  EXPECT_EQ(TextOf(speedMouse), "30");

  HWND keyType = RightOf(dialog, ChildWithText(dialog, "Static", "Record key type:"), "ComboBox");
  if (!keyType) {
    // The list sits below its label.
    for (HWND w : Descendants(dialog)) {
      if (ClassOf(w) == "ComboBox" && TextOf(w) == "None") keyType = w;
    }
  }
  ASSERT_TRUE(keyType);
  EXPECT_EQ(TextOf(keyType), "None");
  RECT kr{};
  GetWindowRect(keyType, &kr);
  Xdo("mousemove " + std::to_string(kr.left + 20) + " " + std::to_string((kr.top + kr.bottom) / 2) +
      " click 1");
  Sleep(200);
  Xdo("key Down");
  Sleep(300);
  EXPECT_EQ(TextOf(keyType), "Keyboard: Enter characters text");

  HWND ping = ChildWithText(dialog, "Button", "Ping IP:");
  ASSERT_TRUE(ping);
  HWND server = RightOf(dialog, ping, "Edit");
  ASSERT_TRUE(server);
  EXPECT_FALSE(IsWindowEnabled(server));
  ClickOn(ping);
  EXPECT_TRUE(IsWindowEnabled(server));
  TypeInto(server, "127.0.0.1");
  HWND pingValue = RightOf(dialog, ChildWithText(dialog, "Static", "Value:"), "Edit");
  ASSERT_TRUE(pingValue);
  EXPECT_EQ(TextOf(pingValue), "50");
  HWND pingNow = RightOf(dialog, pingValue, "Button");
  ASSERT_TRUE(pingNow);
  ClickOn(pingNow);
  // Loopback answers within a millisecond or two.
  EXPECT_TRUE(e2e::WaitUntil([&] { return TextOf(pingValue) != "50"; }, e2e::Scaled(10000)));
  // A measured round trip: digits, well below the 5 s of a lost echo.
  const std::string measured = TextOf(pingValue);
  EXPECT_FALSE(measured.empty());
  EXPECT_EQ(measured.find_first_not_of("0123456789"), std::string::npos) << measured;
  EXPECT_LT(atoi(measured.c_str()), 1000) << measured;

  ClickOn(ChildWithText(dialog, "Button", "Save"));
  ASSERT_TRUE(WaitGone(dialog));

  EXPECT_EQ(IniGet(ini_, "CONFIG", "KEY_UP"), "1");
  EXPECT_EQ(IniGet(ini_, "CONFIG", "SLEEP_MOUSE_DOWN_AND_UP"), "30");
  EXPECT_EQ(IniGet(ini_, "CONFIG", "RECORD_KEY_EVENT"), "KeyBoardChar");
  EXPECT_EQ(IniGet(ini_, "PING", "PING"), "1");
  EXPECT_EQ(IniGet(ini_, "PING", "SERVER"), "127.0.0.1");
  EXPECT_EQ(IniGet(ini_, "PING", "VALUE"), measured);
  EXPECT_EQ(IniGet(ini_, "PING", "NUMBER"), "1");  // shown though missing, saved
  EXPECT_EQ(IniGet(ini_, "CONFIG", "AttachThreadInput"), "0");
  EXPECT_EQ(IniGet(ini_, "CONFIG", "KEYBOARD_SHIFT"), "1");

  // The next run of the row: KEY_UP now posts key-down and key-up around each
  // character (the target's own message loop adds a character for each key-down).
  WaitUntilReady(main);
  const size_t before = target.Log().size();
  ClickOn(ToolbarButton(main, orvo::editor::kCmdRun));
  const InputRecord up = target.WaitForRecord(
      [](const InputRecord& r) { return r.name == "WM_KEYUP" && r.id == 201 && r.wParam == 'B'; },
      e2e::StartTimeoutMs());
  EXPECT_EQ(up.name, "WM_KEYUP");
  std::vector<std::string> keys;
  const auto log = target.Log();
  for (size_t i = before; i < log.size(); ++i) {
    if (log[i].id == 201 && (log[i].name == "WM_KEYDOWN" || log[i].name == "WM_KEYUP")) {
      keys.push_back(log[i].name + " " + std::to_string(log[i].wParam));
    }
  }
  const std::vector<std::string> expected = {"WM_KEYDOWN 65", "WM_KEYUP 65", "WM_KEYDOWN 66",
                                             "WM_KEYUP 66"};
  EXPECT_EQ(keys, expected);
}

TEST_F(DialogsTest, ClosingTheOptionsWithoutSavingWritesNothing) {
  HWND main = StartWithScript({e2e::Line17("None", "", 0, 0, "0", "", "0")});
  ASSERT_TRUE(main);
  const std::string before = e2e::ReadWholeFile(ini_);
  // This time through the Tools menu, from the keyboard: the menu bar, its second
  // title, and the last item of that menu ("Options...").
  ClickOn(GetDlgItem(main, orvo::editor::kIdGrid));
  Xdo("key F10");
  Sleep(300);
  Xdo("key Right Down");
  Sleep(500);
  Xdo("key Up Return");
  HWND dialog = WaitForDialog(orvo_, "Options");
  ASSERT_TRUE(dialog);
  ClickOn(ChildWithText(dialog, "Button", "Use KeyUp"));
  ClickOn(ChildWithText(dialog, "Button", "Close"));
  ASSERT_TRUE(WaitGone(dialog));
  EXPECT_EQ(e2e::ReadWholeFile(ini_), before);
}

// Every key the dialog saves, as it saves it, among what it does not own.
const char* const kKeptIni =
    "; ORVO, kept by hand too\r\n"
    "[CONFIG]\r\n"
    "LANGUAGE=EN\r\n"
    "ticker=0\r\n"
    "SCREENTOCLIENT = 0\r\n"
    "ORVOMSG=0\r\n"
    "RUN_SCRIPT_HIDE=0\r\n"
    "CONTROL_HANDLE=1\r\n"
    "CONTROL_CAPTION=1\r\n"
    "\r\n"
    "CHECK_WINDOW_LAG=1\r\n"
    "FIX_DEVIATION_XY=0\r\n"
    "KEYBOARD_CTRL=1\r\n"
    "KEYBOARD_SHIFT=0\r\n"
    "KEYBOARD_ALT=1\r\n"
    "KEYBOARD_WINDOW=1\r\n"
    "KEY_UP=0\r\n"
    "SPEEP_KEYBOARD=5x\r\n"
    "WAIT_WINDOW_EXISTS=300\r\n"
    "SLEEP_MOUSE_DOWN_AND_UP=2\r\n"
    "SLEEP_KEY_DOWN_AND_UP=1\r\n"
    "RECORD_KEY_EVENT=KeyBoardDown\r\n"
    "RUN_WINDOWS_SELECTED=0\r\n"
    "attachthreadinput=1\r\n"
    "WParamLMouse=1\r\n"
    "WParamRMouse=2\r\n"
    "WParamMMouse=16\r\n"
    "SetActiveWindow=0\r\n"
    "CLICK_ROOT_WINDOWS=0\r\n"
    "SENDKEY_ROOT_WINDOWS=0\t\r\n"
    "MOVE_MOUSE_CLICK=0\r\n"
    "MY_OWN_KEY=kept\r\n"
    "; a comment among the keys\r\n"
    "[color]\r\n"
    "AUTO_GET_COLOR=0\r\n"
    "CHECK_COLOR=0\r\n"
    "IGNORE_CLICK=0\r\n"
    "CHECK_UNLIMITED=1\r\n"
    "CHECK_NUMBER=12\r\n"
    "BACKGROUND_READ=2\r\n"
    "\r\n"
    "[PRIFIX]\r\n"
    "PRIFIX=0\r\n"
    "USE_RND_VALUE=0\r\n"
    "VALUE={P}\r\n"
    "FROM=1\r\n"
    "TO=3\r\n"
    "FILE=C:\\list \xE0.txt\r\n"
    "[PING]\r\n"
    "PING=0\r\n"
    "SERVER=127.0.0.1\r\n"
    "VALUE=50\r\n"
    "NUMBER=1\r\n"
    "\r\n"
    "[MENU]\r\n"
    "SHOW=0\r\n";

// Opened and saved without a change, ORVO.ini is the same file, byte for byte:
// comments, blank lines, keys the dialog does not know, letter case and blanks.
TEST_F(DialogsTest, SavingTheOptionsUnchangedKeepsTheIniFileByteForByte) {
  ASSERT_TRUE(e2e::WriteWholeFile(ini_, kKeptIni));
  HWND main = StartWithScript({e2e::Line17("None", "", 0, 0, "0", "", "0")});
  ASSERT_TRUE(main);
  EXPECT_EQ(e2e::ReadWholeFile(ini_), kKeptIni);
  ClickOn(ToolbarButton(main, orvo::editor::kCmdOptionTool));
  HWND dialog = WaitForDialog(orvo_, "Options");
  ASSERT_TRUE(dialog);
  HWND keyType = nullptr;
  for (HWND w : Descendants(dialog)) {
    if (ClassOf(w) == "ComboBox" && TextOf(w) == "Keyboard down") keyType = w;
  }
  EXPECT_TRUE(keyType) << "the key type of the file is shown";
  ClickOn(ChildWithText(dialog, "Button", "Save"));
  ASSERT_TRUE(WaitGone(dialog));
  WaitUntilReady(main);
  EXPECT_EQ(e2e::ReadWholeFile(ini_), kKeptIni);
}

TEST_F(DialogsTest, AnAddedVariableIsUsedByTheNextPlayedRow) {
  e2e::Target target;
  ASSERT_TRUE(target.Start(folder_));
  const std::string variables = e2e::JoinPath(folder_, "Variables.ini");
  IniSet(variables, "VARIABLES", "other", "a=b");
  HWND main = StartWithScript({e2e::Line17("None", "greeting", 0, 0, "0", kTargetEdit, "1")});
  ASSERT_TRUE(main);
  target.WaitForRecord([](const InputRecord& r) { return r.name == "WM_CHAR" && r.wParam == 'g' &&
                                                         r.id == 201; },
                       e2e::StartTimeoutMs());
  e2e::WaitUntil([&] { return Chars(target) == "greeting"; }, e2e::Scaled(10000));
  EXPECT_EQ(Chars(target), "greeting");  // no such variable yet: the text itself

  ClickOn(ToolbarButton(main, orvo::editor::kCmdVariable));
  HWND dialog = WaitForDialog(orvo_, "Variables");
  ASSERT_TRUE(dialog);
  HWND add = ChildWithText(dialog, "Button", "Add");
  ASSERT_TRUE(add);
  std::vector<HWND> boxes;
  for (HWND w : Descendants(dialog)) {
    if (ClassOf(w) == "Edit" && GetParent(w) == dialog) boxes.push_back(w);
  }
  ASSERT_EQ(boxes.size(), 2u);
  RECT a{}, b{};
  GetWindowRect(boxes[0], &a);
  GetWindowRect(boxes[1], &b);
  if (b.top < a.top) std::swap(boxes[0], boxes[1]);
  TypeInto(boxes[0], "greeting");
  TypeInto(boxes[1], "Hi=there");
  ClickOn(add);
  // Written at once, before the dialog closes.
  EXPECT_EQ(IniGet(variables, "VARIABLES", "greeting"), "Hi=there");
  ClickOn(ChildWithText(dialog, "Button", "Close"));
  ASSERT_TRUE(WaitGone(dialog));
  EXPECT_EQ(e2e::ReadWholeFile(variables), "[VARIABLES]\r\nother=a=b\r\ngreeting=Hi=there\r\n\r\n");

  WaitUntilReady(main);
  ClickOn(ToolbarButton(main, orvo::editor::kCmdRun));
  e2e::WaitUntil([&] { return Chars(target) == "greetingHi=there"; }, e2e::StartTimeoutMs());
  EXPECT_EQ(Chars(target), "greetingHi=there");
}

// Pictures of both dialogs for a person, in the language ORVO_SHOT_LANGUAGE
// ("EN" or "VN"), saved as PNG files into the Unix folder ORVO_E2E_SHOTS. Skipped
// without it; the display's DPI is the prefix's.
TEST_F(DialogsTest, ShowBothDialogsForScreenshots) {
  const char* dir = std::getenv("ORVO_E2E_SHOTS");
  if (!dir || !*dir) GTEST_SKIP() << "ORVO_E2E_SHOTS not set";
  const char* language = std::getenv("ORVO_SHOT_LANGUAGE");
  const std::string lang = language && *language ? language : "EN";
  IniSet(ini_, "CONFIG", "LANGUAGE", lang);
  const std::string variables = e2e::JoinPath(folder_, "Variables.ini");
  IniSet(variables, "VARIABLES", "greeting", "Xin ch\xE0o");
  IniSet(variables, "VARIABLES", "url", "http://example.com/?a=1&b=2");
  HWND main = StartWithScript({e2e::Line17("None", "", 0, 0, "0", "", "0")});
  ASSERT_TRUE(main);
  const std::string dpi = std::to_string(GetDeviceCaps(GetDC(nullptr), LOGPIXELSX));

  ClickOn(ToolbarButton(main, orvo::editor::kCmdOptionTool));
  HWND options = WaitForDialog(orvo_, "Options");
  ASSERT_TRUE(options);
  Screenshot("options_" + lang + "_" + dpi);
  // The covered-windows list (the one with three entries), dropped.
  for (HWND c : e2e::Descendants(options)) {
    if (e2e::ClassOf(c) == "ComboBox" && SendMessageW(c, CB_GETCOUNT, 0, 0) == 3) {
      SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
      Screenshot("options_" + lang + "_" + dpi + "_covered_windows");
      SendMessageW(c, CB_SHOWDROPDOWN, FALSE, 0);
    }
  }
  PostMessageW(options, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitGone(options));

  ClickOn(ToolbarButton(main, orvo::editor::kCmdVariable));
  HWND dialog = WaitForDialog(orvo_, "Variables");
  ASSERT_TRUE(dialog);
  Screenshot("variables_" + lang + "_" + dpi);
  PostMessageW(dialog, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitGone(dialog));
}

}  // namespace
