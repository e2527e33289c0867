// Nothing the user made is lost, driven as a user drives ORVO.exe under Wine:
// an Open whose dialog is cancelled keeps the grid for the next Save; closing a
// changed script asks "Save changes to <script name>?" (Cancel keeps ORVO open,
// No closes without saving, Yes saves), in English and in Vietnamese; and
// text recorded into Wine's notepad with "Control window" ticked plays back
// into it in its order, line break included.
// The Windows headers come first, through the product's Win32 layer.
#include "platform/win32/windows_include.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "aids/win32/recorder_toolbar.h"
#include "e2e_support.h"
#include "editor/win32/main_window_ids.h"
#include "orvo_folder_test.h"
#include "script_lines.h"
#include "storage/script_file.h"

namespace {

using e2e::Process;

std::string TextOf(HWND w) {
  char buffer[4096] = "";
  DWORD_PTR got = 0;
  SendMessageTimeoutA(w, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer), SMTO_BLOCK,
                      5000, &got);
  return buffer;
}

std::wstring WideTextOf(HWND w) {
  wchar_t buffer[1024] = L"";
  DWORD_PTR got = 0;
  SendMessageTimeoutW(w, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_BLOCK, 5000, &got);
  return buffer;
}

// The rows of a script file as the reader takes them, each as its code and value.
std::vector<std::string> RowsOf(const std::string& path) {
  std::vector<std::string> rows;
  const std::string text = e2e::ReadWholeFile(path);
  for (std::string_view line : orvo::SplitLines(text)) {
    if (line.empty()) continue;
    const orvo::ParsedLine parsed = orvo::ReadScriptLine(line, false);
    rows.push_back(parsed.status == orvo::LineStatus::Row
                       ? parsed.cells[orvo::kColMouseEvent] + " " + parsed.cells[orvo::kColValues]
                       : "unreadable: " + std::string(line));
  }
  return rows;
}

class WorkKeptTest : public e2e::OrvoFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OrvoFolderTest::SetUp());
    e2e::IniSet(ini_, "CONFIG", "ORVOLEFT", "1500");
    e2e::IniSet(ini_, "CONFIG", "ORVOTOP", "300");
    e2e::IniSet(ini_, "CONFIG", "ORVOHEIGHT", "9000");
    script_ = e2e::JoinPath(folder_, "kept.txt");
    ASSERT_TRUE(e2e::WriteScriptFile(script_, {e2e::Line17("None", "first", 0, 0, "0", "", "0"),
                                               e2e::Line17("MouseMove", "second", 5, 6, "0", "", "0")}));
  }
  void TearDown() override { orvo_.End(); }

  HWND Start() {
    HWND main = e2e::StartOrvo(orvo_, folder_);
    if (!main) return nullptr;
    dpi_ = GetDeviceCaps(GetDC(nullptr), LOGPIXELSX);
    Focus(main);
    return main;
  }
  // Keys reach Wine's windows once a real click has given one of them the
  // focus: a click on an empty corner of the panel.
  void Focus(HWND main) {
    HWND panel = GetDlgItem(main, orvo::editor::kIdActionPanel);
    RECT r{};
    GetWindowRect(panel, &r);
    ASSERT_TRUE(e2e::ClickAt(r.left + MulDiv(4380, dpi_, 1440), r.top + MulDiv(4000, dpi_, 1440)));
    Settle(main);
  }
  // Lets ORVO handle what it was sent: it answers a message once its queue is empty.
  void Settle(HWND main) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
    Sleep(e2e::Scaled(150));
    SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
  }
  void Press(HWND main, int id) {
    HWND button = ToolbarButton(main, id);
    ASSERT_TRUE(button) << id;
    ASSERT_TRUE(e2e::ClickWindow(button));
    Settle(main);
  }
  // CmdOpen, and the open dialog filled with the path (or cancelled: "").
  void OpenThroughTheDialog(HWND main, const std::string& path) {
    ASSERT_TRUE(e2e::ClickWindow(ToolbarButton(main, orvo::editor::kCmdOpen)));
    HWND dialog = e2e::WaitForProcessDialog(orvo_);
    ASSERT_TRUE(dialog) << "no open dialog";
    if (path.empty()) {
      // The dialog's own Cancel button, clicked.
      e2e::WaitUntil([&] { return FindWindowExA(dialog, nullptr, "SHELLDLL_DefView", nullptr) != nullptr; },
                     e2e::Scaled(5000));
      Sleep(e2e::Scaled(300));
      ASSERT_TRUE(e2e::ClickWindow(GetDlgItem(dialog, IDCANCEL)));
      ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(dialog); }, e2e::Scaled(10000)));
    } else {
      ASSERT_TRUE(e2e::ChooseInFileDialog(dialog, path));
    }
    Settle(main);
  }
  // The question box, once shown: its text and its buttons.
  HWND WaitForQuestion() { return e2e::WaitForProcessDialog(orvo_, e2e::Scaled(15000)); }
  static std::wstring QuestionText(HWND box) {
    for (HWND child : e2e::Descendants(box)) {
      if (e2e::ClassOf(child) != "Static") continue;
      const std::wstring text = WideTextOf(child);
      if (!text.empty()) return text;
    }
    return L"";
  }
  // Alt+F4, the close box's key, with the grid focused by a click on its first row.
  void CloseWithAltF4(HWND main) {
    HWND grid = GetDlgItem(main, orvo::editor::kIdGrid);
    RECT g{};
    GetWindowRect(grid, &g);
    ASSERT_TRUE(e2e::ClickAt(g.left + 60, g.top + 28));
    Settle(main);
    ASSERT_TRUE(e2e::Xdo("key alt+F4"));
  }

  std::string script_;
  Process orvo_;
  int dpi_ = 96;
};

// Open, then Cancel in the open dialog: the grid stays, and the next Save writes
// it over the file rather than an empty script.
TEST_F(WorkKeptTest, OpenThenCancelKeepsTheGridForTheNextSave) {
  HWND main = Start();
  ASSERT_TRUE(main);
  ASSERT_NO_FATAL_FAILURE(OpenThroughTheDialog(main, script_));
  const std::vector<std::string> read = RowsOf(script_);
  ASSERT_EQ(read, (std::vector<std::string>{"None first", "MouseMove second"}));

  // No question on an unchanged grid: the open dialog comes at once, and is cancelled.
  ASSERT_NO_FATAL_FAILURE(OpenThroughTheDialog(main, ""));
  e2e::Screenshot("work_kept_open_cancelled");
  Press(main, orvo::editor::kCmdSave);
  ASSERT_TRUE(e2e::WaitUntil([&] { return RowsOf(script_) == read; }, e2e::Scaled(5000)))
      << "after Open, Cancel and Save the file holds " << RowsOf(script_).size() << " rows";
  EXPECT_TRUE(e2e::FileExists(script_));
}

// The close box on a changed script (Alt+F4, its key: a display without a window
// manager draws no title bar): the question in the interface language; Cancel keeps ORVO and the grid, No closes without saving,
// Yes saves and closes. An unchanged script closes without a word.
TEST_F(WorkKeptTest, ClosingAChangedScriptAsksToSaveIt) {
  const struct {
    const char* language;
    int answer;
    const wchar_t* question;
    size_t rowsAfter;  // in the file once the answer is given
    bool closes;
  } steps[] = {
      {"EN", IDCANCEL, L"Save changes to kept.txt?", 2, false},
      {"EN", IDNO, L"Save changes to kept.txt?", 2, true},
      {"VN", IDCANCEL, L"L\u01B0u thay \u0111\u1ED5i v\u00E0o kept.txt?", 2, false},
      {"VN", IDYES, L"L\u01B0u thay \u0111\u1ED5i v\u00E0o kept.txt?", 3, true},
  };
  HWND main = nullptr;
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.language) + " answer " + std::to_string(step.answer));
    if (!main) {
      e2e::IniSet(ini_, "CONFIG", "LANGUAGE", step.language);
      main = Start();
      ASSERT_TRUE(main);
      ASSERT_NO_FATAL_FAILURE(OpenThroughTheDialog(main, script_));
      Press(main, orvo::editor::kCmdInsert);  // a third row, from the panel
    }
    ASSERT_NO_FATAL_FAILURE(CloseWithAltF4(main));
    HWND box = WaitForQuestion();
    ASSERT_TRUE(box) << "no question";
    EXPECT_EQ(QuestionText(box), step.question);
    EXPECT_EQ(e2e::WindowTitle(box), "ORVO");
    for (int id : {IDYES, IDNO, IDCANCEL}) EXPECT_TRUE(GetDlgItem(box, id)) << "button " << id;
    e2e::Screenshot(std::string("work_kept_save_changes_") + step.language);
    ASSERT_TRUE(e2e::ClickWindow(GetDlgItem(box, step.answer)));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(box); }, e2e::Scaled(10000)));
    if (step.closes) {
      DWORD code = 99;
      EXPECT_TRUE(orvo_.WaitExit(e2e::ExitTimeoutMs(), &code)) << "ORVO did not end";
      main = nullptr;
    } else {
      Settle(main);
      EXPECT_TRUE(orvo_.Running());
      EXPECT_TRUE(IsWindowVisible(main));
    }
    EXPECT_EQ(RowsOf(script_).size(), step.rowsAfter);
  }
  // The panel held the last row read: the appended row is its copy.
  EXPECT_EQ(RowsOf(script_), (std::vector<std::string>{"None first", "MouseMove second", "MouseMove second"}));

  // Saved, or as opened: the close box closes at once.
  e2e::IniSet(ini_, "CONFIG", "LANGUAGE", "EN");
  main = Start();
  ASSERT_TRUE(main);
  ASSERT_NO_FATAL_FAILURE(OpenThroughTheDialog(main, script_));
  ASSERT_NO_FATAL_FAILURE(CloseWithAltF4(main));
  DWORD code = 99;
  EXPECT_TRUE(orvo_.WaitExit(e2e::ExitTimeoutMs(), &code)) << "an unchanged script asked";
  EXPECT_EQ(RowsOf(script_).size(), 3u);
}

// Recorded into Wine's notepad with "Control window" ticked, a click and
// "Hello ORVO 42", Return, "line two" play back into the emptied notepad as
// they were typed: the line break between the two lines, not after them.
TEST_F(WorkKeptTest, RecordedTypingPlaysBackIntoNotepadInItsOrder) {
  e2e::IniSet(ini_, "CONFIG", "CONTROL_HANDLE", "1");
  Process notepad;
  ASSERT_TRUE(notepad.Start("C:\\windows\\notepad.exe"));
  HWND pad = e2e::WaitForProcessWindow(notepad, "Notepad");
  ASSERT_TRUE(pad);
  HWND edit = FindWindowExA(pad, nullptr, "Edit", nullptr);
  ASSERT_TRUE(edit);
  // Beside ORVO's window, so that no click meant for one lands on the other.
  SetWindowPos(pad, nullptr, 460, 200, 600, 300, SWP_NOZORDER);
  const std::string expected = "Hello ORVO 42\r\nline two";

  HWND main = Start();
  ASSERT_TRUE(main);
  Press(main, orvo::editor::kCmdRecorder);
  HWND toolbar = nullptr;
  ASSERT_TRUE(e2e::WaitUntil(
      [&] {
        toolbar = FindWindowW(orvo::aids::kRecorderClass, nullptr);
        return toolbar && IsWindowVisible(toolbar) && IsWindowEnabled(GetDlgItem(toolbar, orvo::aids::kCmdRecStop));
      },
      e2e::Scaled(10000)));
  Sleep(e2e::Scaled(400));
  RECT e{};
  GetWindowRect(edit, &e);
  ASSERT_TRUE(e2e::ClickAt(e.left + 30, e.top + 20));
  Sleep(e2e::Scaled(300));
  ASSERT_TRUE(e2e::Xdo("type --delay 60 'Hello ORVO 42'"));
  ASSERT_TRUE(e2e::Xdo("key Return"));
  ASSERT_TRUE(e2e::Xdo("type --delay 60 'line two'"));
  ASSERT_TRUE(e2e::WaitUntil([&] { return TextOf(edit) == expected; }, e2e::Scaled(10000)))
      << "typed while recording: " << TextOf(edit);
  Sleep(e2e::Scaled(300));
  ASSERT_TRUE(e2e::ClickWindow(GetDlgItem(toolbar, orvo::aids::kCmdRecStop)));
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(main) && !IsWindow(toolbar); },
                             e2e::Scaled(10000)));
  Settle(main);

  // What was recorded, saved through the File menu: a click row and one row of keys.
  const std::string recorded = e2e::JoinPath(folder_, "recorded.txt");
  PostMessageA(main, WM_COMMAND, orvo::editor::kMnuSaveScript, 0);
  HWND dialog = e2e::WaitForProcessDialog(orvo_);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(e2e::ChooseInFileDialog(dialog, recorded));
  ASSERT_TRUE(e2e::WaitUntil([&] { return RowsOf(recorded).size() == 2; }, e2e::Scaled(5000)));
  EXPECT_EQ(RowsOf(recorded), (std::vector<std::string>{"LeftClick ", "None Hello ORVO 42{ENTER}line two"}));

  // Notepad emptied, then the script played from the Run button.
  SendMessageTimeoutA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""), SMTO_BLOCK, 5000, nullptr);
  ASSERT_EQ(TextOf(edit), "");
  HWND stop = ToolbarButton(main, orvo::editor::kCmdStop);
  ASSERT_TRUE(stop);
  Press(main, orvo::editor::kCmdRun);
  // The run is over once Stop is disabled again and ORVO answers.
  ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowEnabled(stop) && TextOf(edit).size() >= expected.size(); },
                             e2e::Scaled(30000)))
      << "notepad holds: " << TextOf(edit);
  Settle(main);
  e2e::Screenshot("work_kept_notepad_replayed");
  EXPECT_EQ(TextOf(edit), expected);

  SendMessageTimeoutA(edit, EM_SETMODIFY, FALSE, 0, SMTO_BLOCK, 5000, nullptr);
  SendMessageTimeoutA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""), SMTO_BLOCK, 5000, nullptr);
  notepad.End(e2e::Scaled(5000));
}

}  // namespace
