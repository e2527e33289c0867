// Composing a script in ORVO.exe's main window as a user does, under Wine: real
// clicks and keys from outside (xdotool on the X display Wine draws on), choices
// in the action list, text typed into the panel's boxes, keys in the grid and in
// the inline editor, then the save dialog; the saved file is read back row by row.
// A 100,000-row script opened through the open dialog and scrolled to its middle.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "editor/win32/ui_font.h"
#include "orvo_folder_test.h"
#include "script_lines.h"
#include "storage/scramble.h"

namespace {

using e2e::Process;

// Control ids of the main window (editor/win32/main_window_ids.h).
constexpr int kIdActionPanel = 101, kIdFrame1 = 102, kIdGrid = 103, kIdFrame2 = 100;
constexpr int kCmdSave = 202, kCmdOpen = 201, kCmdVN = 206, kCmdUK = 207;
constexpr int kCmdInsert = 305, kCmdInsertBelow = 306, kCmdEdit = 307, kCmdDelete = 308, kCmdUp = 309,
              kCmdDown = 310;
constexpr int kTxtX = 502, kTxtY = 503, kCobMouseEvent = 505, kCobKeystore = 506, kChkCtrl = 510,
              kTxtColor = 508, kCmdUpdateColor = 509, kTxtDelay = 513, kLblMilliseconds = 515, kChkHandle = 516, kTxtCell = 600;

// The Unix path of a Windows path, as Wine maps it.
std::string UnixPath(const std::string& windows) {
  using ToUnix = char*(CDECL*)(const wchar_t*);
  const auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (toUnix) {
    const std::wstring wide(windows.begin(), windows.end());
    if (char* unix = toUnix(wide.c_str())) {
      std::string path = unix;
      HeapFree(GetProcessHeap(), 0, unix);
      return path;
    }
  }
  std::string p = windows;
  if (p.size() > 2 && p[1] == ':') p = p.substr(2);
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  return p;
}

// A Unix program run through the shared runner: 0 when it ran and exited 0.
int RunUnix(const std::string& command) { return e2e::RunUnix(command) ? 0 : 1; }

bool Xdo(const std::string& args) {
  const int code = RunUnix("/usr/bin/xdotool " + args);
  if (code != 0) ADD_FAILURE() << "xdotool " << args << " gave " << code;
  return code == 0;
}

// A picture of the whole display for a person to look at, in the build folder's
// screenshots folder.
void Screenshot(const std::string& name) {
  const std::string folder = UnixPath(e2e::ProgramFolder()) + "/../screenshots";
  RunUnix("/bin/mkdir -p " + folder);
  const int code = RunUnix("/usr/bin/import -window root " + folder + "/editor_" + name + ".png");
  printf("screenshot %s/editor_%s.png: %s\n", folder.c_str(), name.c_str(), code == 0 ? "taken" : "failed");
  fflush(stdout);
}

std::wstring WideTextOf(HWND w) {
  wchar_t buffer[1024] = L"";
  SendMessageW(w, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

std::string TextOf(HWND w) {
  char buffer[4096] = "";
  SendMessageA(w, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

class EditorTest : public e2e::OrvoFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OrvoFolderTest::SetUp());
    e2e::IniSet(ini_, "CONFIG", "CONTROL_HANDLE", "0");
    e2e::IniSet(ini_, "CONFIG", "ORVOLEFT", "1500");
    e2e::IniSet(ini_, "CONFIG", "ORVOTOP", "300");
    e2e::IniSet(ini_, "CONFIG", "ORVOHEIGHT", "9000");
    main_ = e2e::StartOrvo(orvo_, folder_);
    ASSERT_TRUE(main_);
    panel_ = GetDlgItem(main_, kIdActionPanel);
    frame1_ = GetDlgItem(main_, kIdFrame1);
    grid_ = GetDlgItem(main_, kIdGrid);
    ASSERT_TRUE(panel_ && frame1_ && grid_);
    cell_ = GetDlgItem(grid_, kTxtCell);
    dpi_ = GetDeviceCaps(GetDC(nullptr), LOGPIXELSX);
    // Keys reach Wine's windows once a real click has given one of them the focus:
    // a click on an empty corner of the panel.
    Click(panel_, Px(4380), Px(4000));
  }
  void TearDown() override { orvo_.End(); }

  int Px(int twips) const { return MulDiv(twips, dpi_, 1440); }
  HWND Panel(int id) const { return GetDlgItem(panel_, id); }
  HWND RowButton(int id) const { return GetDlgItem(frame1_, id); }

  // A click at a point of a window (its centre when x is -1), in screen pixels.
  void Click(HWND w, int x = -1, int y = -1, int count = 1) {
    RECT r{};
    GetWindowRect(w, &r);
    POINT p{x < 0 ? (r.left + r.right) / 2 : r.left + x, y < 0 ? (r.top + r.bottom) / 2 : r.top + y};
    Xdo("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click --repeat " +
        std::to_string(count) + " --delay 80 1");
    Settle();
  }
  // Lets ORVO handle what it was sent: it answers a message once its queue is empty.
  void Settle() {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(main_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
    Sleep(100);
    SendMessageTimeoutA(main_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
  }
  void Type(const std::string& text) {
    Xdo("type --delay 40 '" + text + "'");
    Settle();
  }
  void Key(const std::string& keys) {
    Xdo("key --delay 60 " + keys);
    Settle();
  }
  // Replaces the text of a panel box as a user does: click, go to the end, erase, type.
  void Fill(int id, const std::string& text) {
    Click(Panel(id));
    Key("End");
    for (size_t i = TextOf(Panel(id)).size(); i > 0; --i) Key("BackSpace");
    if (!text.empty()) Type(text);
    EXPECT_EQ(TextOf(Panel(id)), text) << "box " << id;
  }
  // Opens the action list and clicks its entry.
  void Choose(int position) {
    HWND combo = Panel(kCobMouseEvent);
    Click(combo);
    HWND list = nullptr;
    e2e::WaitUntil(
        [&] {
          for (HWND w : e2e::TopLevelWindowsOfProcess(orvo_.Id())) {
            if (e2e::ClassOf(w) == "ComboLBox" && IsWindowVisible(w)) list = w;
          }
          return list != nullptr;
        },
        10000);
    ASSERT_TRUE(list) << "the action list did not drop down";
    const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    const int top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    RECT client{};
    GetClientRect(list, &client);
    POINT origin{0, 0};
    ClientToScreen(list, &origin);
    RECT outer{};
    GetWindowRect(list, &outer);
    Click(list, origin.x - outer.left + 20, origin.y - outer.top + (position - top) * height + height / 2);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), position);
  }
  // A cell of the script grid, by row and column, as the grid draws it (rows of
  // 240 twips under a header row; the widths of the columns in twips).
  POINT CellCentre(int row, int col) {
    static const int widths[17] = {460, 2400, 1500, 550, 550, 0, 0, 0, 0, 1100, 580, 580, 580, 0, 0, 0, 1100};
    int left = 0;
    for (int c = 0; c < col; ++c) left += Px(widths[c]);
    POINT p{left + Px(widths[col]) / 2, Px(240) * row + Px(240) / 2};
    ClientToScreen(grid_, &p);
    return p;
  }
  void ClickCell(int row, int col, int count = 1) {
    RECT r{};
    GetWindowRect(grid_, &r);
    const POINT p = CellCentre(row, col);
    Click(grid_, p.x - r.left, p.y - r.top, count);
  }
  void ExpectButtons(bool edit, bool del, bool up, bool down) {
    EXPECT_EQ(IsWindowEnabled(RowButton(kCmdEdit)) != FALSE, edit);
    EXPECT_EQ(IsWindowEnabled(RowButton(kCmdDelete)) != FALSE, del);
    EXPECT_EQ(IsWindowEnabled(RowButton(kCmdUp)) != FALSE, up);
    EXPECT_EQ(IsWindowEnabled(RowButton(kCmdDown)) != FALSE, down);
  }
  // The open or save dialog that a click shows, filled in with the path.
  void ChooseFile(int button, const std::string& path) {
    Click(GetDlgItem(GetDlgItem(main_, kIdFrame2), button));
    HWND dialog = e2e::WaitForProcessDialog(orvo_);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(e2e::ChooseInFileDialog(dialog, path));
    Settle();
  }

  // The saved file's rows, each as its 17 cells with the scrambled ones read back.
  std::vector<std::vector<std::string>> SavedRows(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    std::string text;
    e2e::WaitUntil(
        [&] {
          text = e2e::FileExists(path) ? e2e::ReadWholeFile(path) : "";
          return !text.empty();
        },
        e2e::StartTimeoutMs());
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(start, end - start);
      start = end + 2;
      if (line.empty()) continue;
      std::vector<std::string> cells;
      size_t from = 0;
      for (;;) {
        const size_t at = line.find(e2e::kFieldSeparator, from);
        cells.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 3;
      }
      for (int c : {3, 4, 5, 6, 7, 8, 9, 16}) {
        if (c < static_cast<int>(cells.size())) {
          const auto plain = orvo::DescrambleText(cells[c], orvo::kCellKey);
          cells[c] = plain ? *plain : "<not scrambled: " + cells[c] + ">";
        }
      }
      rows.push_back(cells);
    }
    return rows;
  }

  Process orvo_;
  HWND main_ = nullptr;
  HWND panel_ = nullptr;
  HWND frame1_ = nullptr;
  HWND grid_ = nullptr;
  HWND cell_ = nullptr;
  int dpi_ = 96;
};

TEST_F(EditorTest, ComposeMoveEditDeleteAndSaveRowByRow) {
  ExpectButtons(false, false, false, false);
  EXPECT_EQ(SendMessageA(Panel(kCobMouseEvent), CB_GETCURSEL, 0, 0), 1);  // "Left mouse click"
  EXPECT_EQ(TextOf(Panel(kTxtDelay)), "0");

  // Row 1: a mouse move to (100, 200) after 50 ms.
  Choose(15);
  Fill(kTxtX, "100");
  Fill(kTxtY, "200");
  Fill(kTxtDelay, "50");
  Click(RowButton(kCmdInsert));
  ExpectButtons(true, true, false, false);

  // Row 2: text typed with Ctrl held.
  Choose(16);
  Fill(kCobKeystore, "hello");
  Click(Panel(kChkCtrl));
  EXPECT_EQ(SendMessageA(Panel(kChkCtrl), BM_GETCHECK, 0, 0), BST_CHECKED);
  Screenshot("panel_filled");
  Click(RowButton(kCmdInsert));
  ExpectButtons(true, true, true, false);

  // Row 3: a left click empties the key box; keys typed under it make it "None".
  Choose(1);
  EXPECT_EQ(TextOf(Panel(kCobKeystore)), "");
  Click(Panel(kCobKeystore));
  Type("a");
  EXPECT_EQ(SendMessageA(Panel(kCobMouseEvent), CB_GETCURSEL, 0, 0), 0);
  Click(Panel(kChkCtrl));
  Click(RowButton(kCmdInsert));

  // Row 1 selected loads the panel; a copy with another wait goes in below it.
  ClickCell(1, 1);
  EXPECT_EQ(TextOf(Panel(kTxtX)), "100");
  EXPECT_EQ(SendMessageA(Panel(kCobMouseEvent), CB_GETCURSEL, 0, 0), 15);
  ExpectButtons(true, true, false, true);
  Fill(kTxtDelay, "77");
  Click(RowButton(kCmdInsertBelow));
  ExpectButtons(true, true, true, true);

  // The "None" row, now fourth, moves up one.
  ClickCell(4, 1);
  EXPECT_EQ(TextOf(Panel(kCobKeystore)), "a");
  Click(RowButton(kCmdUp));
  ExpectButtons(true, true, true, true);

  // Inline: F2 on row 1's value, typed text kept by Escape.
  ClickCell(1, 2);
  Key("F2");
  ASSERT_TRUE(IsWindowVisible(cell_)) << "the inline editor did not open";
  Type("xyz");
  Screenshot("inline_editor");
  Key("Escape");
  EXPECT_FALSE(IsWindowVisible(cell_));
  // Opened again, the right arrow twice at the end of the text moves to the next
  // column (X) without opening it; F2 opens that one.
  Key("F2");
  ASSERT_TRUE(IsWindowVisible(cell_));
  EXPECT_EQ(TextOf(cell_), "xyz");
  Key("Right");
  EXPECT_TRUE(IsWindowVisible(cell_));
  Key("Right");
  EXPECT_FALSE(IsWindowVisible(cell_));
  Key("F2");
  ASSERT_TRUE(IsWindowVisible(cell_));
  EXPECT_EQ(TextOf(cell_), "100");
  Type("150");
  Key("Return");
  EXPECT_FALSE(IsWindowVisible(cell_));
  // A double click on row 3's value ("a"), the new text typed over it, Enter to close.
  ClickCell(3, 2, 2);
  ASSERT_TRUE(IsWindowVisible(cell_)) << "a double click did not open the inline editor";
  EXPECT_EQ(TextOf(cell_), "a");
  Type("b");
  Key("Return");
  EXPECT_FALSE(IsWindowVisible(cell_));
  // A double click on the action name opens nothing.
  ClickCell(1, 1, 2);
  EXPECT_FALSE(IsWindowVisible(cell_));

  // The Delete key removes row 2 (the copy with the wait 77).
  ClickCell(2, 1);
  EXPECT_EQ(TextOf(Panel(kTxtDelay)), "77");
  Key("Delete");

  const std::string saved = e2e::JoinPath(folder_, "composed.txt");
  ChooseFile(kCmdSave, saved);
  const auto rows = SavedRows(saved);
  const std::vector<std::vector<std::string>> expected = {
      {"001", "Mouse move", "xyz", "150", "200", "100", "200", "", "", "50", "0", "0", "0", "MouseMove", "",
       "0", ""},
      {"002", "None", "b", "100", "200", "100", "200", "", "", "50", "0", "0", "0", "None", "", "0", ""},
      {"003", "Keyboard: Enter characters text", "hello", "100", "200", "100", "200", "", "", "50", "1", "0",
       "0", "KeyBoardChar", "", "0", ""},
  };
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), 17u) << "row " << r + 1;
    for (size_t c = 0; c < 17; ++c) EXPECT_EQ(rows[r][c], expected[r][c]) << "row " << r + 1 << " col " << c;
  }
}

TEST_F(EditorTest, LongScriptOpensAndScrollsToItsMiddle) {
  std::vector<std::string> lines;
  const char* codes[] = {"LeftClick", "KeyBoardChar", "MouseMove", "None", "WheelUp"};
  for (int i = 0; i < 100000; ++i) {
    lines.push_back(e2e::Line17(codes[i % 5], "v" + std::to_string(i + 1), i % 1000, i % 700, "10", "", "0"));
  }
  const std::string path = e2e::JoinPath(folder_, "long.txt");
  ASSERT_TRUE(e2e::WriteScriptFile(path, lines));
  ChooseFile(kCmdOpen, path);
  // The last row read is current: it loads the panel.
  ASSERT_TRUE(e2e::WaitUntil([&] { return TextOf(Panel(kCobKeystore)) == "v100000"; }, e2e::StartTimeoutMs()));
  ExpectButtons(true, true, true, false);

  // The scroll bar's thumb, at the end of its track after the load, dragged to the
  // middle of the track.
  RECT r{};
  GetWindowRect(grid_, &r);
  const int edge = GetSystemMetrics(SM_CXEDGE);
  const int x = r.right - edge - GetSystemMetrics(SM_CXVSCROLL) / 2;
  const int trackTop = r.top + edge + GetSystemMetrics(SM_CYVSCROLL);
  const int trackBottom = r.bottom - edge - GetSystemMetrics(SM_CYHSCROLL) - GetSystemMetrics(SM_CYVSCROLL);
  const int thumbY = trackBottom - 4;
  const int middleY = (trackTop + trackBottom) / 2;
  Xdo("mousemove " + std::to_string(x) + " " + std::to_string(thumbY) + " mousedown 1 sleep 0.2 mousemove " +
      std::to_string(x) + " " + std::to_string(middleY + 10) + " sleep 0.2 mousemove " + std::to_string(x) +
      " " + std::to_string(middleY) + " sleep 0.2 mouseup 1");
  Settle();
  // A row there selected loads the panel with its own value: the middle of the script.
  ClickCell(3, 1);
  const std::string value = TextOf(Panel(kCobKeystore));
  printf("row clicked holds \"%s\"\n", value.c_str());
  ASSERT_EQ(value.rfind('v', 0), 0u);
  const int row = std::atoi(value.c_str() + 1);
  EXPECT_GT(row, 30000);
  EXPECT_LT(row, 70000);
  Screenshot("long_script_middle");
}

// The flag buttons relabel the panel; the chosen action stays chosen, and the
// Vietnamese entries read right with no VNI font.
TEST_F(EditorTest, LanguageSwitchKeepsTheActionAndRelabelsThePanel) {
  Choose(16);
  HWND frame2 = GetDlgItem(main_, kIdFrame2);
  Click(GetDlgItem(frame2, kCmdUK));
  const std::wstring vietnameseEntry = L"G\u00F5 k\u00FD t\u1EF1 v\u0103n b\u1EA3n";
  EXPECT_TRUE(e2e::WaitUntil([&] { return WideTextOf(Panel(kCobMouseEvent)) == vietnameseEntry; }, 10000));
  EXPECT_EQ(SendMessageA(Panel(kCobMouseEvent), CB_GETCURSEL, 0, 0), 16);
  EXPECT_TRUE(WideTextOf(Panel(kChkHandle)) == L"\u0110i\u1EC1u khi\u1EC3n theo c\u1EED\u0061 s\u1ED5");
  EXPECT_TRUE(WideTextOf(Panel(kLblMilliseconds)) == L"(1000 = 1 gi\u00E2y)");
  Screenshot("vietnamese");

  Click(GetDlgItem(frame2, kCmdVN));
  EXPECT_TRUE(e2e::WaitUntil(
      [&] { return WideTextOf(Panel(kCobMouseEvent)) == L"Keyboard: Enter characters text"; }, 10000));
  EXPECT_EQ(SendMessageA(Panel(kCobMouseEvent), CB_GETCURSEL, 0, 0), 16);
  EXPECT_TRUE(WideTextOf(Panel(kChkHandle)) == L"Control on windows selected");
  EXPECT_TRUE(WideTextOf(Panel(kLblMilliseconds)) == L"(milliseconds)");
}

// "Get color" reads the screen at the panel's point through OrvoLib.dll: here a
// cell of a "Mouse move" row, drawn in that action's magenta.
TEST_F(EditorTest, GetColorReadsThePanelPointOnTheScreen) {
  Choose(15);
  Click(RowButton(kCmdInsert));
  Choose(0);
  Click(RowButton(kCmdInsert));  // row 1 no longer selected: drawn in its own colour
  const POINT p = CellCentre(1, 2);
  Fill(kTxtX, std::to_string(p.x));
  Fill(kTxtY, std::to_string(p.y));
  Click(Panel(kCmdUpdateColor));
  EXPECT_TRUE(e2e::WaitUntil([&] { return TextOf(Panel(kTxtColor)) == "16711935"; }, 10000))
      << "colour read: " << TextOf(Panel(kTxtColor));
}

// Past 9,999 rows the row numbers' column widens to its largest number, in the
// grid's own font: no "5032" for row 50322. A short script keeps the designed width.
TEST_F(EditorTest, RowNumbersOfALongScriptFitTheirColumn) {
  // The pixel column of the row numbers' grid line, on the top pixel row of the
  // first script row, where no text is drawn.
  const auto numberColumnWidth = [&]() {
    HDC screen = GetDC(nullptr);
    POINT origin{0, Px(240)};
    ClientToScreen(grid_, &origin);
    int width = -1;
    for (int x = 0; x < Px(3000) && width < 0; ++x) {
      if (GetPixel(screen, origin.x + x, origin.y) == RGB(128, 128, 128)) width = x + 1;
    }
    ReleaseDC(nullptr, screen);
    return width;
  };
  const auto textWidth = [&](const wchar_t* text) {
    HDC screen = GetDC(nullptr);
    HFONT font = orvo::editor::CreateUiFont(8, dpi_);
    HGDIOBJ old = SelectObject(screen, font);
    SIZE size{};
    GetTextExtentPoint32W(screen, text, static_cast<int>(wcslen(text)), &size);
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    return static_cast<int>(size.cx);
  };
  const auto open = [&](int rows, const char* name) {
    std::vector<std::string> lines;
    for (int i = 0; i < rows; ++i) lines.push_back(e2e::Line17("LeftClick", "", i % 1000, i % 700, "10", "", "0"));
    const std::string path = e2e::JoinPath(folder_, name);
    ASSERT_TRUE(e2e::WriteScriptFile(path, lines));
    ChooseFile(kCmdOpen, path);
  };

  ASSERT_NO_FATAL_FAILURE(open(50322, "long.txt"));
  // The last row read is current and in view.
  ASSERT_TRUE(e2e::WaitUntil([&] { return numberColumnWidth() > Px(460); }, e2e::StartTimeoutMs()))
      << "the column kept its width of " << numberColumnWidth() << " px";
  Screenshot("row_numbers_50322");
  const int wide = numberColumnWidth();
  printf("row numbers' column: %d px for \"50322\" of %d px (designed %d px)\n", wide,
         textWidth(L"50322"), Px(460));
  EXPECT_GE(wide, textWidth(L"50322") + 4);

  ASSERT_NO_FATAL_FAILURE(open(12, "short.txt"));
  EXPECT_TRUE(e2e::WaitUntil([&] { return numberColumnWidth() == Px(460); }, e2e::StartTimeoutMs()))
      << "a short script's column is " << numberColumnWidth() << " px";
}

// The keys that move the script grid's selection, pressed over the grid: the
// panel shows the row they reach.
TEST_F(EditorTest, ArrowAndPageKeysMoveTheGridsRow) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 40; ++i) lines.push_back(e2e::Line17("KeyBoardChar", "v" + std::to_string(i), 0, 0, "10", "", "0"));
  const std::string path = e2e::JoinPath(folder_, "forty.txt");
  ASSERT_TRUE(e2e::WriteScriptFile(path, lines));
  ChooseFile(kCmdOpen, path);
  ASSERT_TRUE(e2e::WaitUntil([&] { return TextOf(Panel(kCobKeystore)) == "v40"; }, e2e::StartTimeoutMs()));
  const auto rowShown = [&] { return std::atoi(TextOf(Panel(kCobKeystore)).c_str() + 1); };
  // A click on a row number gives the grid the focus and selects the whole row.
  ClickCell(1, 0);
  Key("Home");
  EXPECT_EQ(rowShown(), 1);
  Key("Down Down");
  EXPECT_EQ(rowShown(), 3);
  Key("Up Up Up");
  EXPECT_EQ(rowShown(), 1);
  Key("End");
  EXPECT_EQ(rowShown(), 40);
  Key("Down");
  EXPECT_EQ(rowShown(), 40);
  Key("Home");
  EXPECT_EQ(rowShown(), 1);
  Key("Next");
  const int page = rowShown() - 1;
  EXPECT_GT(page, 1);
  EXPECT_LT(page, 39);
  Key("Next Prior");
  EXPECT_EQ(rowShown(), 1 + page);
  Key("Prior Prior");
  EXPECT_EQ(rowShown(), 1);
  // Sideways from the whole row selects a cell of it; up and down then keep its column.
  Key("Right Down");
  EXPECT_EQ(rowShown(), 2);
}

}  // namespace
