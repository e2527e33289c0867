// The build dialog of ORVO.exe, opened from its main window's Tools menu: scripts
// and a hotkey script added through the system's open dialog, the list saved and
// opened again, and the package built into the Build folder, checked file by file.
#include <windows.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "editor/win32/main_window_ids.h"
#include "orvo_folder_test.h"
#include "script_lines.h"
#include "storage/scramble.h"

namespace {

using e2e::IniGet;
using e2e::IniSet;
using e2e::Process;


std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s += c < 128 ? char(c) : '?';
  return s;
}

std::wstring WideText(HWND w) {
  wchar_t buf[512] = {};
  GetWindowTextW(w, buf, 512);
  return buf;
}

class BuildDialogTest : public e2e::OrvoFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OrvoFolderTest::SetUp());
    build_ = e2e::JoinPath(folder_, "Build");
    scripts_ = e2e::JoinPath(folder_, "scripts");
    CreateDirectoryA(scripts_.c_str(), nullptr);
  }

  void StartOrvo() {
    main_ = e2e::StartOrvo(orvo_, folder_);
    ASSERT_TRUE(main_);
  }

  // A visible dialog of ORVO's, other than skip, whose title or text satisfies pred.
  HWND WaitForDialog(const std::function<bool(HWND)>& pred, HWND skip = nullptr) {
    HWND found = nullptr;
    e2e::WaitUntil(
        [&] {
          for (HWND w : e2e::TopLevelWindowsOfProcess(orvo_.Id())) {
            if (w != skip && e2e::ClassOf(w) == "#32770" && IsWindowVisible(w) && pred(w)) {
              found = w;
              return true;
            }
          }
          return false;
        },
        e2e::StartTimeoutMs());
    return found;
  }

  // Through the Tools menu, from the keyboard: the menu bar, its second title,
  // and that menu's third item ("Build").
  void OpenBuildDialog() {
    ASSERT_TRUE(e2e::ClickWindow(GetDlgItem(main_, orvo::editor::kIdGrid)));
    e2e::PressKey("F10");
    Sleep(e2e::Scaled(300));
    e2e::PressKey("Right Down");
    Sleep(e2e::Scaled(500));
    e2e::PressKey("Down Down Return");
    dialog_ = WaitForDialog([](HWND w) { return e2e::WindowTitle(w) == "Build"; });
    ASSERT_TRUE(dialog_) << "no Build dialog";
  }

  HWND Button(const std::wstring& caption) {
    return FindWindowExW(dialog_, nullptr, L"Button", caption.c_str());
  }

  // Clicks the button, then fills the file dialog it opens with path and confirms it.
  void ChooseFile(HWND button, const std::string& path) {
    ASSERT_TRUE(button);
    const DWORD start = GetTickCount();
    ASSERT_TRUE(e2e::ClickWindow(button));
    HWND files = WaitForDialog([](HWND w) { return FindWindowExA(w, nullptr, "SHELLDLL_DefView", nullptr) ||
                                                   GetDlgItem(w, cmb13) || GetDlgItem(w, edt1); },
                               dialog_);
    ASSERT_TRUE(files) << "no file dialog";
    ASSERT_TRUE(e2e::ChooseInFileDialog(files, path, 300));
    printf("file dialog for %s done in %lu ms\n", path.c_str(), GetTickCount() - start);
    fflush(stdout);
  }

  // The text of the message box the program shows now; the box is answered by a click.
  std::string AnswerMessageBox() {
    HWND box = WaitForDialog([](HWND w) { return GetDlgItem(w, 0xFFFF) != nullptr; }, dialog_);
    if (!box) return "<no message box>";
    const std::string text = Narrow(WideText(GetDlgItem(box, 0xFFFF)));
    HWND ok = GetDlgItem(box, IDOK);
    if (!ok) ok = GetDlgItem(box, IDCANCEL);
    e2e::ClickWindow(ok);
    if (!e2e::WaitUntil([&] { return !IsWindow(box); }, e2e::Scaled(5000))) {
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
    return text;
  }

  // Picks a key in CobHotkeyAddNew with the keyboard, as a user would.
  void ChooseKey(int downs) {
    HWND list = FindWindowExA(dialog_, nullptr, "ComboBox", nullptr);
    ASSERT_TRUE(list);
    ASSERT_TRUE(e2e::ClickWindow(list));  // opens the list and gives it the focus
    Sleep(e2e::Scaled(300));
    std::string keys;
    for (int i = 0; i < downs; ++i) keys += "Down ";
    e2e::PressKey(keys + "Return");
    e2e::WaitUntil([&] { return SendMessageA(list, CB_GETCURSEL, 0, 0) == downs; }, e2e::Scaled(5000));
    ASSERT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), downs);
  }

  // A click into a cell of the list: rows of 240 twips under a header row of
  // the same height, the number column 470 twips wide, the name column 3000.
  void ClickCell(int row, int col) {
    HWND grid = FindWindowExA(dialog_, nullptr, "ORVODialogGrid", nullptr);
    ASSERT_TRUE(grid);
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    const int rowHeight = MulDiv(240, dpi, 1440);
    const int left = col == 1 ? MulDiv(470, dpi, 1440) : 0;
    POINT p{left + 20, rowHeight * row + rowHeight / 2};
    ClientToScreen(grid, &p);
    e2e::ClickAt(p.x, p.y);
  }

  std::string build_, scripts_;
  Process orvo_;
  HWND main_ = nullptr;
  HWND dialog_ = nullptr;
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

std::string DataOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += orvo::ScrambleText(l, orvo::kBuildKey) + "\r\n";
  return text;
}

TEST_F(BuildDialogTest, ListOfScriptsAndAHotkeyScriptBuildsThePackage) {
  // The editor's settings: bindings that must and must not reach the package.
  IniSet(ini_, "CONFIG", "LASTSAVE", e2e::JoinPath(scripts_, "last.txt"));
  IniSet(ini_, "HOTKEY", "F7", e2e::JoinPath(scripts_, "seven.txt"));
  IniSet(ini_, "HOTKEY", "F8", "HOTKEY_STOP");
  IniSet(ini_, "HOTKEY", "3", e2e::JoinPath(scripts_, "three.txt"));
  const std::string runner = "MZ a stand-in for the runner";
  const std::string cursor = "a pointer file";
  {
    std::FILE* f = std::fopen(e2e::JoinPath(folder_, "Kestrun.exe").c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(runner.data(), 1, runner.size(), f);
    std::fclose(f);
    f = std::fopen(e2e::JoinPath(folder_, "harrow.cur").c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(cursor.data(), 1, cursor.size(), f);
    std::fclose(f);
  }
  const std::vector<std::string> login = {e2e::Line17("None", "user", 0, 0, "100", "", "0"), "",
                                          e2e::Line17("LeftClick", "", 10, 20, "0", "", "0")};
  const std::vector<std::string> logout = {e2e::Line17("None", "bye", 0, 0, "0", "", "0")};
  const std::vector<std::string> hot = {e2e::Line17("None", "hot", 0, 0, "0", "", "0")};
  const std::string loginPath = e2e::JoinPath(scripts_, "login.txt");
  const std::string logoutPath = e2e::JoinPath(scripts_, "logout.txt");
  const std::string hotPath = e2e::JoinPath(scripts_, "hot.txt");
  ASSERT_TRUE(e2e::WriteScriptFile(loginPath, login));
  ASSERT_TRUE(e2e::WriteScriptFile(logoutPath, logout));
  ASSERT_TRUE(e2e::WriteScriptFile(hotPath, hot));
  const std::string listPath = e2e::JoinPath(folder_, "package.txt");

  ASSERT_NO_FATAL_FAILURE(StartOrvo());
  ASSERT_NO_FATAL_FAILURE(OpenBuildDialog());
  EXPECT_TRUE(Button(L"New") && Button(L"Open") && Button(L"Save") && Button(L"EXE") &&
              Button(L"Add") && Button(L"Them kich ban") && Button(L"Remove"));
  HWND list = FindWindowExA(dialog_, nullptr, "ComboBox", nullptr);
  ASSERT_TRUE(list);
  EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 23);

  ASSERT_NO_FATAL_FAILURE(ChooseFile(Button(L"Them kich ban"), loginPath));
  ASSERT_NO_FATAL_FAILURE(ChooseFile(Button(L"Them kich ban"), logoutPath));
  ASSERT_NO_FATAL_FAILURE(ChooseKey(5));  // "", F1 ... F5
  ASSERT_NO_FATAL_FAILURE(ChooseFile(Button(L"Add"), hotPath));
  EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 0);  // shows "" again
  e2e::Screenshot("build_dialog_english");

  ASSERT_NO_FATAL_FAILURE(ChooseFile(Button(L"Save"), listPath));
  EXPECT_EQ(AnswerMessageBox(), "OK");
  EXPECT_EQ(e2e::ReadWholeFile(listPath),
            Lines({"001<#>login<#>R<#>" + loginPath, "002<#>logout<#>R<#>" + logoutPath,
                   "003<#>F5<#>H<#>" + hotPath, ""}));

  ASSERT_TRUE(e2e::ClickWindow(Button(L"EXE")));
  EXPECT_EQ(AnswerMessageBox(), "OK! " + e2e::JoinPath(build_, "Kestrun.exe"));

  const std::string autoconfig = e2e::JoinPath(build_, "AUTOCONFIG.ini");
  EXPECT_EQ(IniGet(autoconfig, "CONFIG", "LANGUAGE"), "EN");
  EXPECT_EQ(IniGet(autoconfig, "CONFIG", "LASTSAVE"), "");
  EXPECT_EQ(IniGet(autoconfig, "HOTKEY", "F7"), "");
  EXPECT_EQ(IniGet(autoconfig, "HOTKEY", "F8"), "HOTKEY_STOP");
  EXPECT_EQ(IniGet(autoconfig, "HOTKEY", "3"), e2e::JoinPath(scripts_, "three.txt"));
  EXPECT_EQ(IniGet(autoconfig, "HOTKEY", "F5"), "data\\hot.txt");
  EXPECT_EQ(IniGet(autoconfig, "PROCESS001", "NAME"), "login");
  EXPECT_EQ(IniGet(autoconfig, "PROCESS001", "PATH"), "data\\login.txt");
  EXPECT_EQ(IniGet(autoconfig, "PROCESS002", "NAME"), "logout");
  EXPECT_EQ(IniGet(autoconfig, "PROCESS002", "PATH"), "data\\logout.txt");
  EXPECT_EQ(IniGet(autoconfig, "PROCESS003", "NAME"), e2e::kMissing);
  // The editor's own settings stay as they were.
  EXPECT_EQ(IniGet(ini_, "HOTKEY", "F7"), e2e::JoinPath(scripts_, "seven.txt"));

  std::vector<std::string> loginFile = login;
  loginFile.push_back("");  // the script writer's last empty line
  EXPECT_EQ(e2e::ReadWholeFile(e2e::JoinPath(build_, "data\\login.txt")), DataOf(loginFile));
  EXPECT_EQ(e2e::ReadWholeFile(e2e::JoinPath(build_, "data\\logout.txt")), DataOf({logout[0], ""}));
  EXPECT_EQ(e2e::ReadWholeFile(e2e::JoinPath(build_, "data\\hot.txt")), DataOf({hot[0], ""}));
  EXPECT_EQ(e2e::ReadWholeFile(e2e::JoinPath(build_, "harrow.cur")), cursor);
  EXPECT_EQ(e2e::ReadWholeFile(e2e::JoinPath(build_, "Kestrun.exe")), runner);
  orvo_.End();
  orvo_ = Process();

  // In Vietnamese: the captions, and the list file opened twice gives every row
  // twice; a removed row goes and the rest are renumbered when saved again.
  IniSet(ini_, "CONFIG", "LANGUAGE", "VN");
  ASSERT_NO_FATAL_FAILURE(StartOrvo());
  ASSERT_NO_FATAL_FAILURE(OpenBuildDialog());
  const std::wstring open = L"M\u1EDF";
  EXPECT_TRUE(Button(L"T\u1EA1o m\u1EDBi") && Button(open) && Button(L"L\u01B0u") &&
              Button(L"T\u1EA1o EXE") && Button(L"Ph\u00EDm t\u1EAFt") &&
              Button(L"Th\u00EAm k\u1ECBch b\u1EA3n") && Button(L"X\u00F3a"));
  ASSERT_NO_FATAL_FAILURE(ChooseFile(Button(open), listPath));
  ASSERT_NO_FATAL_FAILURE(ChooseFile(Button(open), listPath));
  // The name of row 4 edited in place: F2 opens the cell, Enter and Escape keep
  // the edit open (and the dialog too), a click on another row ends it.
  ClickCell(4, 1);
  e2e::PressKey("F2");
  e2e::TypeKeys("renamed");
  e2e::PressKey("Return Escape");
  Sleep(e2e::Scaled(300));
  EXPECT_TRUE(IsWindowVisible(dialog_));
  e2e::Screenshot("build_dialog_vietnamese");
  ClickCell(1, 1);
  const std::string twice = e2e::JoinPath(folder_, "twice.txt");
  ASSERT_NO_FATAL_FAILURE(ChooseFile(Button(L"L\u01B0u"), twice));
  EXPECT_EQ(AnswerMessageBox(), "OK");
  EXPECT_EQ(e2e::ReadWholeFile(twice),
            Lines({"001<#>login<#>R<#>" + loginPath, "002<#>logout<#>R<#>" + logoutPath,
                   "003<#>F5<#>H<#>" + hotPath, "004<#>renamed<#>R<#>" + loginPath,
                   "005<#>logout<#>R<#>" + logoutPath, "006<#>F5<#>H<#>" + hotPath, ""}));

  // Row 2 removed: the rows below move up and are numbered again.
  ClickCell(2, 1);
  ASSERT_TRUE(e2e::ClickWindow(Button(L"X\u00F3a")));
  const std::string removed = e2e::JoinPath(folder_, "removed.txt");
  ASSERT_NO_FATAL_FAILURE(ChooseFile(Button(L"L\u01B0u"), removed));
  EXPECT_EQ(AnswerMessageBox(), "OK");
  EXPECT_EQ(e2e::ReadWholeFile(removed),
            Lines({"001<#>login<#>R<#>" + loginPath, "002<#>F5<#>H<#>" + hotPath,
                   "003<#>renamed<#>R<#>" + loginPath, "004<#>logout<#>R<#>" + logoutPath,
                   "005<#>F5<#>H<#>" + hotPath, ""}));
}

}  // namespace
