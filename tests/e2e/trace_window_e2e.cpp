// The playback trace window of ORVO.exe under Wine, driven as a user drives it:
// a script played against the target program (rows that were done and one whose
// window is not there), then Tools > Playback trace from the keyboard, the list
// read from outside, the filter ticked, a double click that selects the row in
// the grid, a second run seen while the window is open, Ctrl+C and Copy,
// Escape, Clear; the same window in Vietnamese, following the main window's
// language switch; Save through the file dialog, with and without the filter;
// and the handles ORVO holds, the same however often the window opens.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "editor/win32/main_window_ids.h"
#include "keyboard/ansi.h"
#include "orvo_folder_test.h"
#include "platform/win32/owned_handle.h"
#include "script_lines.h"

namespace {

using e2e::InputRecord;
using e2e::Line17;

constexpr const char* kTraceClass = "ORVOTraceWindow";
constexpr const char* kTargetEdit =
    "[\"Window\"](\"OrvoTarget\",\"ORVO Target\",1)[\"Window\"](\"Edit\",\"\",1)";
constexpr const char* kNoSuchWindow = "[\"Window\"](\"NoSuchWindowClass\",\"\",1)";
constexpr const char* kHeader =
    "time\trow\taction\toutcome\treason\tlate_us\twindow\tdetail\tevents\tposts\tcolour\tping"
    "\trun_window";

// How long ORVO may take to answer a click or a key: long, for a machine that
// is busy with other work; a wait ends as soon as the answer is there.
DWORD ReactMs() { return e2e::Scaled(20000); }

// Columns of the list.
constexpr int kColRow = 1, kColOutcome = 3, kColReason = 4, kColWindow = 6, kColDetail = 7;

std::string Utf8(const std::wstring& w) {
  return orvo::Utf16ToUtf8(std::u16string(w.begin(), w.end()));
}

std::string WindowTextUtf8(HWND w) {
  wchar_t buffer[512] = L"";
  SendMessageW(w, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer));
  return Utf8(buffer);
}

// The list view of ORVO's trace window, read through memory of ORVO's own (the
// item texts cannot cross a process otherwise). This program and ORVO.exe are
// of the same build, so the records have the same layout.
class RemoteList {
 public:
  explicit RemoteList(HWND list) : list_(list) {
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_) {
      remote_ = static_cast<char*>(
          VirtualAllocEx(process_, nullptr, kSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    }
  }
  ~RemoteList() {
    if (remote_) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  bool Ok() const { return remote_ != nullptr; }

  int Count() const { return int(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); }
  int SelectedCount() const { return int(SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0)); }

  std::string Text(int item, int column) const {
    LVITEMW lv{};
    lv.iSubItem = column;
    lv.pszText = reinterpret_cast<wchar_t*>(remote_ + kTextAt);
    lv.cchTextMax = kTextChars;
    if (!Write(&lv, sizeof lv)) return "<unwritten>";
    SendMessageW(list_, LVM_GETITEMTEXTW, WPARAM(item), reinterpret_cast<LPARAM>(remote_));
    return ReadText();
  }

  std::string ColumnTitle(int column) const {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
    HDITEMW hd{};
    hd.mask = HDI_TEXT;
    hd.pszText = reinterpret_cast<wchar_t*>(remote_ + kTextAt);
    hd.cchTextMax = kTextChars;
    if (!header || !Write(&hd, sizeof hd)) return "<no header>";
    SendMessageW(header, HDM_GETITEMW, WPARAM(column), reinterpret_cast<LPARAM>(remote_));
    return ReadText();
  }

  int ColumnWidth(int column) const { return int(SendMessageW(list_, LVM_GETCOLUMNWIDTH, WPARAM(column), 0)); }

  // The middle of a line's cell in a column, on the screen; scrolled into view
  // first. The window column: the target's window may cover the left part.
  POINT LinePoint(int item, int column = kColWindow) const {
    SendMessageW(list_, LVM_ENSUREVISIBLE, WPARAM(item), FALSE);
    RECT r{};
    r.top = column;
    r.left = LVIR_BOUNDS;
    POINT p{};
    if (!Write(&r, sizeof r) ||
        !SendMessageW(list_, LVM_GETSUBITEMRECT, WPARAM(item), reinterpret_cast<LPARAM>(remote_))) {
      return p;
    }
    ReadProcessMemory(process_, remote_, &r, sizeof r, nullptr);
    p = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list_, &p);
    return p;
  }

 private:
  static constexpr SIZE_T kSize = 8192;
  static constexpr int kTextAt = 1024;
  static constexpr int kTextChars = 1024;
  bool Write(const void* p, size_t n) const {
    return WriteProcessMemory(process_, remote_, p, n, nullptr) != FALSE;
  }
  std::string ReadText() const {
    wchar_t text[kTextChars + 1] = {};
    ReadProcessMemory(process_, remote_ + kTextAt, text, kTextChars * sizeof(wchar_t), nullptr);
    return Utf8(text);
  }

  HWND list_;
  HANDLE process_ = nullptr;
  char* remote_ = nullptr;
};

// A step of a long test in the log, written at once: where it stopped shows
// even when the program's later output is lost.
void Step(const char* what) {
  std::printf("step: %s\n", what);
  std::fflush(stdout);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string ClipboardText() { return Utf8(e2e::ClipboardTextW()); }

class TraceWindowTest : public e2e::OrvoFolderTest {
 protected:
  void TearDown() override { orvo_.End(); }

  // ORVO plays three rows bound to windows ("Control on windows selected"):
  // row 2's window does not exist, rows 1 and 3 type into the target's box.
  void PlayScript(const char* language) {
    e2e::IniSet(ini_, "CONFIG", "LANGUAGE", language);
    e2e::IniSet(ini_, "CONFIG", "CONTROL_HANDLE", "1");
    // Room on the right of the main window for the trace window.
    e2e::IniSet(ini_, "CONFIG", "ORVOLEFT", "150");
    e2e::IniSet(ini_, "CONFIG", "ORVOTOP", "150");
    ASSERT_TRUE(target_.Start(folder_));
    script_ = e2e::JoinPath(folder_, "three.txt");
    ASSERT_TRUE(e2e::WriteScriptFile(script_, {Line17("None", "a", 0, 0, "0", kTargetEdit, "1"),
                                               Line17("None", "b", 0, 0, "0", kNoSuchWindow, "1"),
                                               Line17("None", "c", 0, 0, "0", kTargetEdit, "1")}));
    main_ = e2e::StartOrvo(orvo_, folder_, e2e::Quoted(script_));
    ASSERT_TRUE(main_);
    target_.WaitForRecord([](const InputRecord& r) { return r.name == "WM_CHAR" && r.wParam == 'c'; },
                          e2e::StartTimeoutMs());
  }

  // Lets ORVO handle what it was sent.
  void Settle() {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(main_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
    Sleep(e2e::Scaled(150));
    SendMessageTimeoutA(main_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
  }

  // Tools, then its fourth item, from the keyboard, once a click on the status
  // bar has given the main window the focus (the grid keeps its selection). A
  // picture of the open menu when menuShot names one.
  HWND OpenTraceWindow(const char* menuShot = nullptr) {
    EXPECT_TRUE(e2e::ClickWindow(GetDlgItem(main_, orvo::editor::kIdStatus)));
    Settle();
    e2e::PressKey("F10");
    Sleep(e2e::Scaled(300));
    e2e::PressKey("Right Down");
    // The Tools menu is open once its popup shows.
    e2e::WaitUntil(
        [] {
          for (HWND w : e2e::TopLevelWindowsOfClass("#32768")) {
            if (IsWindowVisible(w)) return true;
          }
          return false;
        },
        ReactMs());
    Sleep(e2e::Scaled(200));
    e2e::PressKey("Down Down Down");
    if (menuShot) e2e::Screenshot(menuShot);
    e2e::PressKey("Return");
    HWND found = nullptr;
    e2e::WaitUntil(
        [&] {
          for (HWND w : e2e::TopLevelWindowsOfProcess(orvo_.Id())) {
            if (e2e::ClassOf(w) == kTraceClass && IsWindowVisible(w)) found = w;
          }
          return found != nullptr;
        },
        e2e::StartTimeoutMs());
    if (!found) e2e::Screenshot("trace_window_not_opened");
    if (found) {
      trace_ = found;
      list_ = FindWindowExA(found, nullptr, "SysListView32", nullptr);
    }
    return found;
  }

  HWND Button(const std::string& caption) const {
    for (HWND w : e2e::Descendants(trace_)) {
      if (e2e::ClassOf(w) == "Button" && WindowTextUtf8(w) == caption) return w;
    }
    return nullptr;
  }

  // How many lines a script row has.
  int LinesOfRow(const RemoteList& list, const std::string& row) const {
    int n = 0;
    for (int i = 0, count = list.Count(); i < count; ++i) n += list.Text(i, kColRow) == row;
    return n;
  }

  // The list for a failure's message: row, outcome, reason and detail of each line.
  std::string Dump(const RemoteList& list) const {
    std::string out = std::to_string(list.Count()) + " lines:\n";
    for (int i = 0, n = list.Count(); i < n; ++i) {
      out += "  " + list.Text(i, kColRow) + " | " + list.Text(i, kColOutcome) + " | " +
             list.Text(i, kColReason) + " | " + list.Text(i, kColDetail) + "\n";
    }
    return out;
  }

  // The line of a script row; -1 when the list has none.
  int LineOfRow(const RemoteList& list, const std::string& row) const {
    for (int i = 0, n = list.Count(); i < n; ++i) {
      if (list.Text(i, kColRow) == row) return i;
    }
    return -1;
  }

  // Save... through the file dialog, into the work folder: the lines of the file written.
  std::vector<std::string> SaveAs(const std::string& name, const std::string& written) {
    EXPECT_TRUE(e2e::ClickWindow(Button("Save...")));
    HWND dialog = e2e::WaitForProcessDialog(orvo_);
    EXPECT_TRUE(dialog) << "no save dialog";
    if (!dialog) return {};
    const std::string path = e2e::JoinPath(folder_, written);
    EXPECT_TRUE(e2e::ChooseInFileDialog(dialog, e2e::JoinPath(folder_, name)));
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::FileExists(path); }, ReactMs())) << path;
    return Lines(e2e::ReadWholeFile(path));
  }

  std::string PanelValue() const {
    char buffer[256] = "";
    SendMessageA(e2e::DescendantById(main_, orvo::editor::kCobKeystore), WM_GETTEXT, sizeof buffer,
                 reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }

  e2e::Target target_;
  e2e::Process orvo_;
  std::string script_;
  HWND main_ = nullptr;
  HWND trace_ = nullptr;
  HWND list_ = nullptr;
};

TEST_F(TraceWindowTest, ShowsFiltersSelectsCopiesAndClearsThePlayedRows) {
  ASSERT_NO_FATAL_FAILURE(PlayScript("EN"));
  ASSERT_TRUE(OpenTraceWindow("trace_menu_en")) << "no trace window";
  ASSERT_TRUE(list_);
  EXPECT_EQ(e2e::WindowTitle(trace_), "Playback trace");
  EXPECT_EQ(GetWindow(trace_, GW_OWNER), main_);
  RemoteList list(list_);
  ASSERT_TRUE(list.Ok());

  // Every played row, in the interface's words.
  Step("Every played row, in the interface's words");
  const int all = list.Count();
  EXPECT_GE(all, 3);
  const int row1 = LineOfRow(list, "1"), row2 = LineOfRow(list, "2"), row3 = LineOfRow(list, "3");
  ASSERT_GE(row1, 0);
  ASSERT_GT(row2, row1);
  ASSERT_GT(row3, row2);
  EXPECT_EQ(list.Text(row1, kColOutcome), "done");
  EXPECT_EQ(list.Text(row1, kColReason), "");
  EXPECT_NE(list.Text(row1, kColWindow).find("Edit"), std::string::npos) << list.Text(row1, kColWindow);
  EXPECT_EQ(list.Text(row2, kColOutcome), "failed");
  EXPECT_EQ(list.Text(row2, kColReason), "window not found");
  EXPECT_EQ(list.Text(row2, kColDetail), std::string("step 1: ") + kNoSuchWindow);
  EXPECT_EQ(list.Text(row3, kColOutcome), "done");
  const char* titles[] = {"Time", "Row", "Action", "Outcome", "Reason", "Late (\xC2\xB5s)", "Window", "Detail"};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(list.ColumnTitle(c), titles[c]) << c;
  e2e::Screenshot("trace_window_en");

  // Only the rows that were not done.
  Step("Only the rows that were not done");
  HWND filter = Button("Only rows that were not done");
  ASSERT_TRUE(filter);
  ASSERT_TRUE(e2e::ClickWindow(filter));
  ASSERT_TRUE(e2e::WaitUntil([&] { return list.Count() < all; }, ReactMs())) << Dump(list);
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_TRUE(list.Text(i, kColOutcome) != "done" || list.Text(i, kColReason) != "") << "line " << i;
  }
  const int failed = LineOfRow(list, "2");
  ASSERT_GE(failed, 0);
  EXPECT_EQ(LineOfRow(list, "1"), -1);
  e2e::Screenshot("trace_window_en_filtered");

  // A double click on the line selects row 2 in the grid: the panel shows its value.
  Step("A double click on the line selects row 2 in the grid");
  ASSERT_NE(PanelValue(), "b");
  const POINT at = list.LinePoint(failed);
  ASSERT_TRUE(e2e::DoubleClickAt(at.x, at.y));
  EXPECT_TRUE(e2e::WaitUntil([&] { return PanelValue() == "b"; }, ReactMs()))
      << "panel value: " << PanelValue();

  // Ctrl+C: the header and the selected line.
  Step("Ctrl+C");
  ASSERT_EQ(list.SelectedCount(), 1);
  e2e::PressKey("ctrl+c");
  std::vector<std::string> copied;
  e2e::WaitUntil([&] { return (copied = Lines(ClipboardText())).size() == 2; }, ReactMs());
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(copied[0], kHeader);
  EXPECT_NE(copied[1].find("\t2\tNone\tfailed\twindow not found\t"), std::string::npos) << copied[1];

  // Every line again; a second run shows while the window is open.
  Step("Every line again");
  ASSERT_TRUE(e2e::ClickWindow(filter));
  ASSERT_TRUE(e2e::WaitUntil([&] { return list.Count() >= all; }, ReactMs())) << Dump(list);
  ASSERT_TRUE(e2e::ClickWindow(ToolbarButton(main_, orvo::editor::kCmdRun)));
  EXPECT_TRUE(e2e::WaitUntil([&] { return LinesOfRow(list, "3") == 2; }, e2e::StartTimeoutMs()))
      << Dump(list);
  EXPECT_EQ(LinesOfRow(list, "1"), 2);
  EXPECT_EQ(LinesOfRow(list, "2"), 2);
  const int afterRun = list.Count();

  // Copy with every line selected: all of them.
  Step("Copy with every line selected");
  ASSERT_TRUE(e2e::ClickAt(list.LinePoint(0).x, list.LinePoint(0).y));
  e2e::PressKey("ctrl+a");
  ASSERT_TRUE(e2e::WaitUntil([&] { return list.SelectedCount() == afterRun; }, ReactMs()))
      << "selected " << list.SelectedCount() << " of " << list.Count() << " (" << afterRun << ")";
  ASSERT_TRUE(e2e::ClickWindow(Button("Copy")));
  e2e::WaitUntil([&] { return (copied = Lines(ClipboardText())).size() == size_t(afterRun) + 1; },
                 ReactMs());
  EXPECT_EQ(copied.size(), size_t(afterRun) + 1);

  // Escape hides it; the menu item brings the same window back.
  Step("Escape hides it");
  ASSERT_TRUE(e2e::ClickAt(list.LinePoint(0).x, list.LinePoint(0).y));
  e2e::PressKey("Escape");
  EXPECT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(trace_); }, ReactMs()));
  const HWND first = trace_;
  ASSERT_TRUE(OpenTraceWindow());
  EXPECT_EQ(trace_, first);

  // Clear empties the trace.
  Step("Clear empties the trace");
  ASSERT_TRUE(e2e::ClickWindow(Button("Clear")));
  EXPECT_TRUE(e2e::WaitUntil([&] { return list.Count() == 0; }, ReactMs()));
}

TEST_F(TraceWindowTest, SpeaksVietnameseAndFollowsTheLanguageSwitch) {
  ASSERT_NO_FATAL_FAILURE(PlayScript("VN"));
  ASSERT_TRUE(OpenTraceWindow("trace_menu_vn")) << "no trace window";
  RemoteList list(list_);
  ASSERT_TRUE(list.Ok());
  EXPECT_EQ(WindowTextUtf8(trace_), "Nhật ký chạy");
  EXPECT_TRUE(Button("Chỉ hiện các dòng chưa làm được"));
  EXPECT_TRUE(Button("Lưu..."));
  EXPECT_TRUE(Button("Sao chép"));
  EXPECT_TRUE(Button("Xóa"));
  const char* titles[] = {"Thời gian", "Dòng", "Hành động", "Kết quả", "Lý do", "Trễ (µs)", "Cửa sổ",
                          "Chi tiết"};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(list.ColumnTitle(c), titles[c]) << c;
  const int row1 = LineOfRow(list, "1"), row2 = LineOfRow(list, "2");
  ASSERT_GE(row1, 0);
  ASSERT_GE(row2, 0);
  EXPECT_EQ(list.Text(row1, kColOutcome), "xong");
  EXPECT_EQ(list.Text(row2, kColOutcome), "lỗi");
  EXPECT_EQ(list.Text(row2, kColReason), "không tìm thấy cửa sổ");
  e2e::Screenshot("trace_window_vn");

  // The flag button turns the main window to English, and the trace window with it.
  Step("The language switch");
  ASSERT_TRUE(e2e::ClickWindow(ToolbarButton(main_, orvo::editor::kCmdVN)));
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::WindowTitle(trace_) == "Playback trace"; }, ReactMs()));
  EXPECT_EQ(list.ColumnTitle(3), "Outcome");
  EXPECT_EQ(list.Text(row2, kColOutcome), "failed");
}

// The file as the list shows it: the filtered lines, then every line.
TEST_F(TraceWindowTest, SaveWritesTheLinesShown) {
  ASSERT_NO_FATAL_FAILURE(PlayScript("EN"));
  ASSERT_TRUE(OpenTraceWindow()) << "no trace window";
  RemoteList list(list_);
  ASSERT_TRUE(list.Ok());
  const int all = list.Count();
  HWND filter = Button("Only rows that were not done");
  ASSERT_TRUE(filter);
  ASSERT_TRUE(e2e::ClickWindow(filter));
  ASSERT_TRUE(e2e::WaitUntil([&] { return list.Count() < all; }, ReactMs()));
  const int shown = list.Count();

  // The rows not done only; a name without an extension gets ".txt".
  Step("Save the rows not done");
  std::vector<std::string> file = SaveAs("notdone", "notdone.txt");
  ASSERT_EQ(file.size(), size_t(shown) + 1);
  EXPECT_EQ(file[0], kHeader);
  int failed = 0, done = 0;
  for (const std::string& line : file) {
    if (line.find("\t2\tNone\tfailed\twindow not found\t") != std::string::npos) ++failed;
    if (line.find("\tNone\tdone\t\t") != std::string::npos) ++done;
  }
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(done, 0);

  // Every line.
  Step("Save every line");
  ASSERT_TRUE(e2e::ClickWindow(filter));
  ASSERT_TRUE(e2e::WaitUntil([&] { return list.Count() == all; }, ReactMs()));
  file = SaveAs("all.txt", "all.txt");
  ASSERT_EQ(file.size(), size_t(all) + 1);
  EXPECT_EQ(file[0], kHeader);
  failed = done = 0;
  for (const std::string& line : file) {
    if (line.find("\t2\tNone\tfailed\twindow not found\t") != std::string::npos) ++failed;
    if (line.find("\tNone\tdone\t\t") != std::string::npos) ++done;
  }
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(done, 2);
}

// Each row's colour test in the last column: the point, what was wanted and read,
// and which way the pixel was read (here the target's window, uncovered).
TEST_F(TraceWindowTest, ShowsHowEachRowsColourWasRead) {
  e2e::IniSet(ini_, "CONFIG", "LANGUAGE", "EN");
  e2e::IniSet(ini_, "CONFIG", "CONTROL_HANDLE", "1");
  e2e::IniSet(ini_, "CONFIG", "ORVOLEFT", "150");
  e2e::IniSet(ini_, "CONFIG", "ORVOTOP", "150");
  e2e::IniSet(ini_, "COLOR", "CHECK_COLOR", "1");
  e2e::IniSet(ini_, "COLOR", "CHECK_NUMBER", "0");
  e2e::IniSet(ini_, "COLOR", "IGNORE_CLICK", "1");
  ASSERT_TRUE(target_.Start(folder_));
  HWND main = target_.Window("main");
  RECT r;
  GetWindowRect(main, &r);
  POINT red{160, 195};
  ClientToScreen(main, &red);
  const int x = red.x - r.left, y = red.y - r.top;
  const char* selector = "[\"Window\"](\"OrvoTarget\",\"ORVO Target\",1)";
  script_ = e2e::JoinPath(folder_, "colours.txt");
  ASSERT_TRUE(e2e::WriteScriptFile(
      script_, {Line17("None", "a", x, y, "0", selector, "1", std::to_string(RGB(255, 0, 0))),
                Line17("None", "b", x, y, "0", selector, "1", std::to_string(RGB(0, 255, 0))),
                Line17("None", "c", 0, 0, "0", kTargetEdit, "1")}));
  main_ = e2e::StartOrvo(orvo_, folder_, e2e::Quoted(script_));
  ASSERT_TRUE(main_);
  target_.WaitForRecord([](const InputRecord& rec) { return rec.name == "WM_CHAR" && rec.wParam == 'c'; },
                        e2e::StartTimeoutMs());
  ASSERT_TRUE(OpenTraceWindow()) << "no trace window";
  RemoteList list(list_);
  ASSERT_TRUE(list.Ok());
  constexpr int kColColour = 8;
  EXPECT_EQ(list.ColumnTitle(kColColour), "Colour");
  const int row1 = LineOfRow(list, "1"), row2 = LineOfRow(list, "2");
  ASSERT_GE(row1, 0) << Dump(list);
  ASSERT_GE(row2, 0) << Dump(list);
  const std::string at = std::to_string(x) + "," + std::to_string(y);
  EXPECT_EQ(list.Text(row1, kColColour), at + " want 0x0000FF read 0x0000FF x2 by window");
  EXPECT_EQ(list.Text(row2, kColColour), at + " want 0x00FF00 read 0x0000FF x2 by window");
  EXPECT_EQ(list.Text(row2, kColReason), "colour differs");
  SendMessageW(list_, LVM_SCROLL, 4000, 0);  // the last columns into view
  e2e::Screenshot("trace_window_colour");
}

}  // namespace

namespace {

// A script played on every matching window: three copies of the target, each with
// its own run. The list names each line's run window, and the window filter shows
// the lines of one window's run alone.
TEST_F(TraceWindowTest, TheWindowFilterShowsTheLinesOfOneWindowsRun) {
  constexpr int kColRunWindow = 9;
  e2e::IniSet(ini_, "CONFIG", "LANGUAGE", "EN");
  e2e::IniSet(ini_, "CONFIG", "CONTROL_HANDLE", "1");
  e2e::IniSet(ini_, "CONFIG", "EVERY_WINDOW", "1");
  e2e::IniSet(ini_, "CONFIG", "ORVOLEFT", "150");
  e2e::IniSet(ini_, "CONFIG", "ORVOTOP", "150");
  ASSERT_TRUE(target_.Start(folder_));
  e2e::Target others[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(others[i].Start(e2e::FreshWorkFolder(e2e::CurrentTestName() + "_" + std::to_string(i + 2))));
  }
  script_ = e2e::JoinPath(folder_, "three.txt");
  ASSERT_TRUE(e2e::WriteScriptFile(script_, {Line17("None", "a", 0, 0, "0", kTargetEdit, "1"),
                                             Line17("None", "b", 0, 0, "0", kTargetEdit, "1"),
                                             Line17("None", "c", 0, 0, "0", kTargetEdit, "1")}));
  main_ = e2e::StartOrvo(orvo_, folder_, e2e::Quoted(script_));
  ASSERT_TRUE(main_);
  const auto typedC = [](const InputRecord& r) { return r.name == "WM_CHAR" && r.wParam == 'c'; };
  for (const e2e::Target* t : {&target_, &others[0], &others[1]}) {
    EXPECT_EQ(t->WaitForRecord(typedC, e2e::StartTimeoutMs()).name, "WM_CHAR");
  }
  ASSERT_TRUE(OpenTraceWindow()) << "no trace window";
  RemoteList list(list_);
  ASSERT_TRUE(list.Ok());
  EXPECT_EQ(list.ColumnTitle(kColRunWindow), "Run of window");
  ASSERT_TRUE(e2e::WaitUntil([&] { return list.Count() >= 9; }, ReactMs())) << Dump(list);
  std::map<std::string, int> linesOf;
  for (int i = 0; i < list.Count(); ++i) {
    if (!list.Text(i, kColRow).empty()) ++linesOf[list.Text(i, kColRunWindow)];
  }
  ASSERT_EQ(linesOf.size(), 3u) << Dump(list);
  for (const auto& [window, lines] : linesOf) {
    EXPECT_EQ(window.substr(0, 1), "#") << window;
    EXPECT_EQ(lines, 3) << window;
  }

  // The filter: all windows, then one choice a window; the first window by a
  // click on the box and a key, as a user picks it.
  HWND filter = nullptr;
  for (HWND w : e2e::Descendants(trace_)) {
    if (e2e::ClassOf(w) == "ComboBox") filter = w;
  }
  ASSERT_TRUE(filter);
  EXPECT_EQ(SendMessageW(filter, CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(WindowTextUtf8(filter), "All windows");
  ASSERT_TRUE(e2e::ClickWindow(filter));
  Sleep(e2e::Scaled(300));
  e2e::PressKey("Down Return");
  ASSERT_TRUE(e2e::WaitUntil([&] { return list.Count() == 3; }, ReactMs())) << Dump(list);
  const std::string chosen = WindowTextUtf8(filter);
  EXPECT_EQ(chosen.substr(0, 3), "#1 ") << chosen;
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Text(i, kColRunWindow), chosen);
  e2e::Screenshot("trace_window_filter_en");
}

// The handles ORVO's owners hold (Wine's GetGuiResources counts nothing): the
// window keeps its font while it is hidden, and holds nothing more for opening
// again, for a language switch or for a run played while it is open.
TEST_F(TraceWindowTest, OpeningAgainSwitchingAndPlayingHoldNoMoreHandles) {
  using orvo::win32::LiveHandleCounts;
  ASSERT_NO_FATAL_FAILURE(PlayScript("EN"));
  const auto owned = [&] {
    Settle();
    LiveHandleCounts c{-1, -1};
    EXPECT_TRUE(orvo::win32::ReadLiveHandles(orvo_.Id(), &c)) << "ORVO publishes no count";
    return c;
  };
  const LiveHandleCounts before = owned();
  ASSERT_TRUE(OpenTraceWindow()) << "no trace window";
  RemoteList list(list_);
  ASSERT_TRUE(list.Ok());
  const LiveHandleCounts open = owned();
  EXPECT_GE(open.gdi, before.gdi + 1) << "its font";
  const auto expectOpen = [&](const char* what) {
    const LiveHandleCounts now = owned();
    EXPECT_EQ(now.gdi, open.gdi) << what;
    EXPECT_EQ(now.user, open.user) << what;
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(e2e::ClickAt(list.LinePoint(0).x, list.LinePoint(0).y));
    e2e::PressKey("Escape");
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(trace_); }, ReactMs()));
    expectOpen("hidden");
    ASSERT_TRUE(OpenTraceWindow());
    expectOpen("open again");
  }
  for (const char* language : {"Nhật ký chạy", "Playback trace"}) {
    ASSERT_TRUE(e2e::ClickWindow(ToolbarButton(main_, orvo::editor::kCmdVN)));
    ASSERT_TRUE(e2e::WaitUntil([&] { return WindowTextUtf8(trace_) == language; }, ReactMs()));
    expectOpen(language);
  }
  HWND run = ToolbarButton(main_, orvo::editor::kCmdRun);
  ASSERT_TRUE(e2e::ClickWindow(run));
  ASSERT_TRUE(e2e::WaitUntil([&] { return LinesOfRow(list, "3") == 2; }, e2e::StartTimeoutMs()))
      << Dump(list);
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowEnabled(run) != FALSE; }, ReactMs()));
  expectOpen("after a run");
  printf("ORVO's owned handles: %ld GDI, %ld USER before the trace window; %ld GDI, %ld USER "
         "with it\n", before.gdi, before.user, open.gdi, open.user);
}

}  // namespace
