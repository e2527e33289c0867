// ORVO.exe plays script files named on its command line against our target
// program: the four line forms in a target window, screen rows (a click, typed
// text, colour-guarded rows, a variable), and the message for an empty script.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_support.h"
#include "orvo_folder_test.h"
#include "script_lines.h"
#include "storage/scramble.h"

namespace {

using e2e::InputRecord;
using e2e::IniGet;
using e2e::IniSet;
using e2e::Process;

using e2e::kMainClass;
using e2e::Line17;

class PlayerTest : public e2e::OrvoFolderTest {
 protected:
  void WriteScript(const std::string& name, const std::vector<std::string>& lines) {
    script_ = e2e::JoinPath(folder_, name);
    ASSERT_TRUE(e2e::WriteScriptFile(script_, lines));
  }

  // Starts ORVO.exe with the script; its window is first shown when the run is over.
  HWND PlayAndWaitForWindow() {
    return e2e::StartOrvo(orvo_, folder_, e2e::Quoted(script_));
  }

  std::vector<InputRecord> Chars(const e2e::Target& t, int id) {
    std::vector<InputRecord> out;
    for (const auto& r : t.Log()) {
      if (r.name == "WM_CHAR" && r.id == id) out.push_back(r);
    }
    return out;
  }

  std::string Text(const std::vector<InputRecord>& chars) {
    std::string s;
    for (const auto& r : chars) s.push_back(char(r.wParam));
    return s;
  }

  std::string script_;
  Process orvo_;
};

TEST_F(PlayerTest, FourLineFormsDriveATargetWindowByMessages) {
  e2e::Target target;
  ASSERT_TRUE(target.Start(folder_));
  const std::string edit = "[\"Window\"](\"OrvoTarget\",\"ORVO Target\",1)[\"Window\"](\"Edit\",\"\",1)";
  const std::string twelve = "3<#>n<#>c<#>0<#>0<#>0<#>x<#>None<#>" + edit + "<#>1<#>y<#>";
  const std::string legacy = "4<#>n<#>d<#>0<#>0<#>0<#>x<#>None<#>" + edit + "<#>1<#>y<#>";
  WriteScript("forms.txt",
              {Line17("None", "a", 0, 0, "0", edit, "1"),
               "002<#>n<#>b<#>0<#>0<#>0<#>0<#>0<#>0<#>0<#>0<#>0<#>0<#>None<#>" + edit + "<#>1",
               twelve, orvo::ScrambleText(legacy, orvo::kLegacyLineKey)});
  // Another window covers the target and has the focus: messages need neither.
  Process cover;
  ASSERT_TRUE(cover.Start(e2e::JoinPath(e2e::ProgramFolder(), "target.exe"),
                          "--log \"" + e2e::JoinPath(folder_, "cover.log") + "\" --title Cover", folder_));
  HWND w = PlayAndWaitForWindow();
  ASSERT_TRUE(w);
  target.WaitForRecord([](const InputRecord& r) { return r.name == "WM_CHAR" && r.wParam == 'd'; },
                       e2e::StartTimeoutMs());
  EXPECT_EQ(Text(Chars(target, 201)), "abcd");
  for (const auto& r : Chars(target, 201)) EXPECT_EQ(r.lParam, 0u);
}

TEST_F(PlayerTest, ScreenRowsClickTypeCheckColoursAndTakeVariables) {
  e2e::Target target;
  ASSERT_TRUE(target.Start(folder_));
  HWND main = target.Window("main");
  HWND edit2 = target.Window("edit2");
  RECT r;
  GetWindowRect(edit2, &r);
  const POINT click{r.left + 20, r.top + 5};
  POINT red{160, 195}, green{480, 195};
  ClientToScreen(main, &red);
  ClientToScreen(main, &green);

  IniSet(ini_, "CONFIG", "CONTROL_HANDLE", "0");
  IniSet(ini_, "CONFIG", "SLEEP_KEY_DOWN_AND_UP", "5");
  IniSet(ini_, "COLOR", "CHECK_COLOR", "1");
  IniSet(ini_, "COLOR", "CHECK_NUMBER", "0");
  IniSet(ini_, "COLOR", "IGNORE_CLICK", "1");
  IniSet(e2e::JoinPath(folder_, "Variables.ini"), "VARIABLES", "greeting", "Z");
  const std::string redColour = std::to_string(RGB(255, 0, 0));
  WriteScript("screen.txt", {Line17("LeftClick", "", click.x, click.y, "100", "", "0"),
                             Line17("None", "Hello World", 0, 0, "50", "", "0"),
                             Line17("None", "X", red.x, red.y, "0", "", "0", redColour),
                             Line17("None", "Y", green.x, green.y, "0", "", "0", redColour),
                             Line17("None", "greeting", 0, 0, "0", "", "0"),
                             // Nothing but a wait: the keys typed on the screen reach the
                             // target before ORVO shows its window and takes the focus.
                             Line17("None", "", 0, 0, "5000", "", "0")});
  SetCursorPos(7, 9);
  HWND w = PlayAndWaitForWindow();
  ASSERT_TRUE(w);
  // Synthetic input reaches the target after ORVO has moved on: wait for the last key.
  target.WaitForRecord([](const InputRecord& r) { return r.name == "WM_CHAR" && r.wParam == 'Z'; },
                       e2e::StartTimeoutMs());

  const auto log = target.Log();
  bool clicked = false;
  for (const auto& rec : log) {
    if (rec.name == "WM_LBUTTONDOWN" && rec.id == 202) {
      clicked = true;
      EXPECT_EQ(rec.lParam, MAKELONG(20, 5));  // the client point of the screen point
    }
  }
  EXPECT_TRUE(clicked);
  // The red point let its row run; the green one skipped the row wanting red.
  EXPECT_EQ(Text(Chars(target, 202)), "Hello WorldXZ");
  POINT now;
  GetCursorPos(&now);
  EXPECT_EQ(now.x, 7);  // a left click puts the cursor back
  EXPECT_EQ(now.y, 9);
}

// A row bound to a window whose action types in the SendKeys notation goes through
// the companion library that ORVO loads from its folder.
TEST_F(PlayerTest, WindowRowTypesThroughTheCompanionLibrary) {
  e2e::Target target;
  ASSERT_TRUE(target.Start(folder_));
  const std::string edit = "[\"Window\"](\"OrvoTarget\",\"ORVO Target\",1)[\"Window\"](\"Edit\",\"\",1)";
  WriteScript("sendkeys.txt", {Line17("KeyBoardAutoIT", "ok", 0, 0, "0", edit, "1"),
                               Line17("None", "", 0, 0, "1000", "", "0")});
  HWND w = PlayAndWaitForWindow();
  ASSERT_TRUE(w);
  target.WaitForRecord(
      [](const InputRecord& r) { return r.name == "WM_KEYUP" && r.id == 201 && r.wParam == 'K'; },
      e2e::StartTimeoutMs());
  std::string keys;
  for (const auto& r : target.Log()) {
    if (r.name == "WM_KEYDOWN" && r.id == 201) keys.push_back(char(r.wParam));
  }
  EXPECT_EQ(keys, "OK");
}

// Colour tests of rows bound to a child control read the control's own pixels,
// uncovered: the rows go and skip as the colours say, and nothing is brought to
// the front or tapped to read them.
TEST_F(PlayerTest, ColourTestsOfRowsBoundToAControlGoAndSkipAsTheColoursSay) {
  e2e::Target target;
  ASSERT_TRUE(target.Start(folder_));
  HWND edit = target.Window("edit1");
  RECT r;
  GetWindowRect(edit, &r);
  // A point inside the box, read off the screen as the user sees it.
  const POINT at{20, 10};
  HDC screen = GetDC(nullptr);
  const COLORREF shown = GetPixel(screen, r.left + at.x, r.top + at.y);
  ReleaseDC(nullptr, screen);
  ASSERT_NE(shown, CLR_INVALID);
  const COLORREF other = shown ^ 0x00FFFFFF;

  IniSet(ini_, "CONFIG", "CONTROL_HANDLE", "1");
  IniSet(ini_, "COLOR", "CHECK_COLOR", "1");
  IniSet(ini_, "COLOR", "CHECK_NUMBER", "0");
  IniSet(ini_, "COLOR", "IGNORE_CLICK", "1");
  const std::string box = "[\"Window\"](\"OrvoTarget\",\"ORVO Target\",1)[\"Window\"](\"Edit\",\"\",1)";
  WriteScript("colours.txt",
              {Line17("None", "a", at.x, at.y, "0", box, "1", std::to_string(shown)),
               Line17("None", "b", at.x, at.y, "0", box, "1", std::to_string(other)),
               Line17("None", "c", at.x, at.y, "0", box, "1", std::to_string(shown)),
               Line17("None", "", 0, 0, "500", "", "0")});
  HWND w = PlayAndWaitForWindow();
  ASSERT_TRUE(w);
  target.WaitForRecord([](const InputRecord& rec) { return rec.name == "WM_CHAR" && rec.wParam == 'c'; },
                       e2e::StartTimeoutMs());
  EXPECT_EQ(Text(Chars(target, 201)), "ac");
  for (const auto& rec : target.Log()) {
    EXPECT_NE(rec.name, "WM_SYSKEYDOWN") << "a key tapped to bring the target forward";
  }
  RECT after;
  GetWindowRect(edit, &after);
  EXPECT_TRUE(EqualRect(&r, &after));
}

// The box of a run with no rows, found among the program's windows.
std::string MessageBoxText(const Process& p, std::string* caption) {
  std::string text;
  e2e::WaitUntil(
      [&] {
        for (HWND w : e2e::TopLevelWindowsOfProcess(p.Id())) {
          if (e2e::ClassOf(w) != "#32770" || !IsWindowVisible(w)) continue;
          wchar_t buf[256] = {};
          GetWindowTextW(w, buf, 256);
          *caption = std::string(buf, buf + wcslen(buf));
          HWND label = GetDlgItem(w, 0xFFFF);
          wchar_t t[256] = {};
          if (label) GetWindowTextW(label, t, 256);
          std::wstring wide(t);
          text.clear();
          for (wchar_t c : wide) text += c < 128 ? char(c) : '?';
          PostMessageA(w, WM_COMMAND, IDOK, 0);
          return true;
        }
        return false;
      },
      e2e::StartTimeoutMs());
  return text;
}

TEST_F(PlayerTest, EmptyScriptSaysThereIsNoScriptInEitherLanguage) {
  WriteScript("empty.txt", {});
  ASSERT_TRUE(orvo_.Start(e2e::JoinPath(folder_, "ORVO.exe"), e2e::Quoted(script_), folder_));
  std::string caption;
  EXPECT_EQ(MessageBoxText(orvo_, &caption), "You have not chosen scripting");
  EXPECT_EQ(caption, "Information");
  HWND w = e2e::WaitForProcessWindow(orvo_, kMainClass);
  ASSERT_TRUE(w);
  orvo_.End();

  IniSet(ini_, "CONFIG", "LANGUAGE", "VN");
  Process second;
  ASSERT_TRUE(second.Start(e2e::JoinPath(folder_, "ORVO.exe"), e2e::Quoted(script_), folder_));
  // "Bạn chưa tạo kịch bản" / "Thông báo", with the letters beyond ASCII as "?".
  EXPECT_EQ(MessageBoxText(second, &caption), "B?n ch?a t?o k?ch b?n");
  EXPECT_EQ(caption, "Th\xF4ng b\xE1o");
  // The run is over when the window shows; closing it earlier would interrupt it.
  EXPECT_TRUE(e2e::WaitForProcessWindow(second, kMainClass));
}

// The file commands of the main window, through its menu and the system's file
// dialogs: Open, Save As, Save and Import, each checked in the file it writes.
class FileCommandsTest : public PlayerTest {
 protected:
  // Menu command ids of the main window.
  static constexpr WPARAM kOpen = 401, kSave = 403;

  // Chooses a file in the open or save dialog that the command shows.
  void Choose(HWND main, WPARAM command, const std::string& path) {
    const DWORD start = GetTickCount();
    PostMessageA(main, WM_COMMAND, command, 0);
    HWND dialog = e2e::WaitForProcessDialog(orvo_);
    ASSERT_TRUE(dialog);
    printf("dialog \"%s\" shown after %lu ms\n", e2e::WindowTitle(dialog).c_str(),
           GetTickCount() - start);
    fflush(stdout);
    ASSERT_TRUE(e2e::ChooseInFileDialog(dialog, path));
    printf("dialog closed after %lu ms\n", GetTickCount() - start);
    fflush(stdout);
  }

  // The file's text once it reads as expected (a save replaces it whole), or as it
  // stands at the timeout.
  std::string WaitForText(const std::string& path, const std::string& expected) {
    std::string text;
    e2e::WaitUntil(
        [&] {
          text = e2e::FileExists(path) ? e2e::ReadWholeFile(path) : "<no file>";
          return text == expected;
        },
        e2e::StartTimeoutMs());
    return text;
  }

  std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text + "\r\n";
  }
};

// Under the emulated Wine of our test machines the common file dialog can hang
// when a process shows it a second time, so each ORVO process here shows it once.
TEST_F(FileCommandsTest, SaveAndOpenRoundTrip) {
  using e2e::ScrambledCell;
  // Screen rows that do no harm when the command line plays them: an empty text
  // and, in an older 12-field line, a "Move" to (10, 20).
  const std::string current = Line17("None", "v<a>", 12, 34, "150", "", "0", "255");
  const std::string twelve = "7<#>n<#><#>10<#>20<#>40<#>x<#>Move<#><#>0<#>y<#>";
  const std::string source = e2e::JoinPath(folder_, "source.txt");
  ASSERT_TRUE(e2e::WriteScriptFile(source, {current, twelve}));
  const std::string& s = e2e::kFieldSeparator;
  // The 12-field row as saved: renamed, its X and Y in three columns each.
  const std::string twelveSaved =
      "002<#>Di chuye\xE5n chuo\xE4t<#><#>" + ScrambledCell("10") + s + ScrambledCell("20") + s +
      ScrambledCell("10") + s + ScrambledCell("20") + s + ScrambledCell("10") + s +
      ScrambledCell("20") + s + ScrambledCell("40") + "<#>0<#>0<#>0<#>MouseMove<#><#>0<#>";
  const std::string expected = Lines({current, twelveSaved});

  // Loaded from the command line, the script has no file yet: Save asks for one.
  {
    script_ = source;
    HWND main = PlayAndWaitForWindow();
    ASSERT_TRUE(main);
    const std::string saved = e2e::JoinPath(folder_, "saved.txt");
    Choose(main, kSave, saved);
    EXPECT_EQ(WaitForText(saved, expected), expected);
    // The setting is written just after the file.
    e2e::WaitUntil([&] { return IniGet(ini_, "CONFIG", "LASTSAVE") == saved; }, e2e::Scaled(5000));
    EXPECT_EQ(IniGet(ini_, "CONFIG", "LASTSAVE"), saved);
    // Now Save writes that file again, with no dialog.
    ASSERT_TRUE(DeleteFileA(saved.c_str()));
    PostMessageA(main, WM_COMMAND, kSave, 0);
    EXPECT_EQ(WaitForText(saved, expected), expected);
    orvo_.End();
  }

  // Open replaces the grid and makes the opened file the one Save writes: the
  // older line comes back in the current form, and the four rows the command line
  // loaded are gone.
  const std::string twice = e2e::JoinPath(folder_, "twice.txt");
  ASSERT_TRUE(e2e::WriteScriptFile(twice, {current, twelve, current, twelve}));
  script_ = twice;
  HWND main = PlayAndWaitForWindow();
  ASSERT_TRUE(main);
  Choose(main, kOpen, source);
  PostMessageA(main, WM_COMMAND, kSave, 0);
  EXPECT_EQ(WaitForText(source, expected), expected);
}

}  // namespace
