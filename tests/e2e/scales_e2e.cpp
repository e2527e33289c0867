// One script at every display scale and on every monitor, under Wine. A click
// recorded at one scale (the prefix's LogPixels) is saved for the other scale's
// run, which plays it: the target receives it at the same physical pixel. With
// two monitors, a pick on the target moved onto the second one fills the panel
// with that monitor's coordinates and its row clicks the picked pixel.
//
// CTest runs the recording at 96 dots per inch first, then the environment of
// 144 and two monitors (tests/e2e/wine_env.sh --dpi 144 --two-monitors), then the
// playing at 96; ORVO_E2E_SCALES_DIR is the folder the runs hand their scripts on in.
// First: the Windows headers without the macros that clash with the core's names.
#include "platform/win32/windows_include.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aids/win32/recorder_toolbar.h"
#include "e2e_support.h"
#include "editor/win32/main_window_ids.h"
#include "orvo_folder_test.h"
#include "script/script_grid.h"
#include "storage/script_file.h"

namespace {

using e2e::Process;
namespace ids = orvo::editor;

std::string TextOf(HWND w) {
  char buffer[4096] = "";
  SendMessageA(w, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

// The folder the two scales' runs share, as a Windows path.
std::string SharedFolder() {
  char text[MAX_PATH] = "";
  if (!GetEnvironmentVariableA("ORVO_E2E_SCALES_DIR", text, sizeof text) || !*text) {
    return e2e::JoinPath(e2e::ProgramFolder(), "e2e-scales");
  }
  std::string path = text;
  if (path[0] == '/') {
    for (char& c : path) c = c == '/' ? '\\' : c;
    path = "Z:" + path;
  }
  return path;
}

std::string RecordingOf(int dpi) {
  return e2e::JoinPath(SharedFolder(), "recorded_" + std::to_string(dpi) + ".txt");
}

// The cells of every row of a script file.
std::vector<orvo::RowCells> ReadRows(const std::string& path) {
  std::vector<orvo::RowCells> rows;
  const std::string text = e2e::ReadWholeFile(path);
  for (std::string_view line : orvo::SplitLines(text)) {
    if (line.empty()) continue;
    const orvo::ParsedLine parsed = orvo::ReadScriptLine(line, true);
    if (parsed.status == orvo::LineStatus::Row) rows.push_back(parsed.cells);
  }
  return rows;
}

class ScalesTest : public e2e::OrvoFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OrvoFolderTest::SetUp());
    // Screen rows: real input on the recorded point.
    e2e::IniSet(ini_, "CONFIG", "CONTROL_HANDLE", "0");
    e2e::IniPlaceMainWindow(ini_, 720, 240, 600);
    dpi_ = e2e::ScreenDpi();
    CreateDirectoryA(SharedFolder().c_str(), nullptr);
  }
  void TearDown() override { orvo_.End(); }

  void Settle() { e2e::Settle(main_); }
  void Click(HWND w) {
    ASSERT_TRUE(e2e::ClickWindow(w));
    Settle();
  }
  // The first press the target logged for its main window, as a client point.
  static POINT PressOf(e2e::Target& target) {
    const auto down = target.WaitForRecord([](const e2e::InputRecord& r) {
      return r.name == "WM_LBUTTONDOWN" && r.id == 0;
    });
    EXPECT_EQ(down.name, "WM_LBUTTONDOWN") << "the target received no click";
    return {static_cast<short>(LOWORD(down.lParam)), static_cast<short>(HIWORD(down.lParam))};
  }

  // The recorder's toolbar, opened by the main window's button, once it records.
  HWND OpenRecorder(HWND main) {
    EXPECT_TRUE(e2e::ClickWindow(GetDlgItem(GetDlgItem(main, ids::kIdFrame1), ids::kCmdRecorder)));
    e2e::Settle(main);
    HWND toolbar = nullptr;
    e2e::WaitUntil(
        [&] {
          toolbar = FindWindowW(orvo::aids::kRecorderClass, nullptr);
          return toolbar && IsWindowEnabled(GetDlgItem(toolbar, orvo::aids::kCmdRecPause));
        },
        e2e::Scaled(10000));
    return toolbar;
  }

  Process orvo_;
  HWND main_ = nullptr;
  int dpi_ = 96;
};

TEST_F(ScalesTest, RecordsAClickOnTheTargetForTheOtherScale) {
  e2e::Target target;
  ASSERT_TRUE(target.Start(folder_));
  POINT spot{480, 195};
  ClientToScreen(target.Window("main"), &spot);
  main_ = e2e::StartOrvo(orvo_, folder_);
  ASSERT_TRUE(main_);
  HWND toolbar = OpenRecorder(main_);
  ASSERT_TRUE(toolbar);
  Sleep(e2e::Scaled(300));
  ASSERT_TRUE(e2e::ClickAt(spot.x, spot.y));
  Sleep(e2e::Scaled(300));
  ASSERT_TRUE(e2e::ClickWindow(GetDlgItem(toolbar, orvo::aids::kCmdRecStop)));
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(main_) && !IsWindow(toolbar); },
                             e2e::Scaled(10000)));

  const std::string saved = e2e::JoinPath(folder_, "recorded.txt");
  PostMessageA(main_, WM_COMMAND, ids::kMnuSaveScript, 0);
  HWND dialog = e2e::WaitForProcessDialog(orvo_);
  ASSERT_TRUE(dialog);
  e2e::FillFileDialog(dialog, saved);
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::FileExists(saved); }, e2e::StartTimeoutMs()));
  Sleep(e2e::Scaled(300));
  const auto rows = ReadRows(saved);
  ASSERT_EQ(rows.size(), 1u) << e2e::ReadWholeFile(saved);
  EXPECT_EQ(rows[0][orvo::kColMouseEvent], "LeftClick");
  EXPECT_EQ(rows[0][orvo::kColMouseX], std::to_string(spot.x));
  EXPECT_EQ(rows[0][orvo::kColMouseY], std::to_string(spot.y));
  EXPECT_EQ(rows[0][orvo::kColHandle], "0");
  ASSERT_TRUE(CopyFileA(saved.c_str(), RecordingOf(dpi_).c_str(), FALSE))
      << "could not hand the recording on to " << RecordingOf(dpi_);
}

TEST_F(ScalesTest, PlaysTheRecordingOfTheOtherScaleOnTheSamePixel) {
  const int other = dpi_ == 96 ? 144 : 96;
  const std::string recording = RecordingOf(other);
  ASSERT_TRUE(e2e::FileExists(recording))
      << "no recording made at " << other << " dots per inch in " << SharedFolder()
      << " (CTest runs that scale's RecordsAClick first)";
  const auto rows = ReadRows(recording);
  ASSERT_EQ(rows.size(), 1u);
  const POINT recorded{atoi(rows[0][orvo::kColMouseX].c_str()),
                       atoi(rows[0][orvo::kColMouseY].c_str())};

  e2e::Target target;
  ASSERT_TRUE(target.Start(folder_));
  HWND targetMain = target.Window("main");
  const std::string script = e2e::JoinPath(folder_, "script.txt");
  ASSERT_TRUE(CopyFileA(recording.c_str(), script.c_str(), FALSE));
  ASSERT_TRUE(orvo_.Start(e2e::JoinPath(folder_, "ORVO.exe"), "/play:" + e2e::Quoted(script),
                          folder_));
  DWORD code = 99;
  ASSERT_TRUE(orvo_.WaitExit(e2e::Scaled(60000), &code));
  EXPECT_EQ(code, 0u);
  const POINT press = PressOf(target);
  POINT screen = press;
  ClientToScreen(targetMain, &screen);
  EXPECT_EQ(screen.x, recorded.x) << "recorded at " << other << ", played at " << dpi_;
  EXPECT_EQ(screen.y, recorded.y);
}

struct FoundMonitor {
  RECT rect{};
  bool any = false;
};

BOOL CALLBACK NotePrimaryless(HMONITOR m, HDC, LPRECT, LPARAM data) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  auto* f = reinterpret_cast<FoundMonitor*>(data);
  if (GetMonitorInfoA(m, &info) && !(info.dwFlags & MONITORINFOF_PRIMARY)) {
    f->rect = info.rcMonitor;
    f->any = true;
  }
  return TRUE;
}

// A monitor other than the primary one.
bool SecondMonitor(RECT* out) {
  FoundMonitor found;
  EnumDisplayMonitors(nullptr, nullptr, NotePrimaryless, reinterpret_cast<LPARAM>(&found));
  *out = found.rect;
  return found.any;
}

// The target's main window's left presses, as client points.
std::vector<POINT> PressesOf(e2e::Target& target, size_t count) {
  std::vector<POINT> out;
  e2e::WaitUntil(
      [&] {
        out.clear();
        for (const auto& r : target.Log()) {
          if (r.name == "WM_LBUTTONDOWN" && r.id == 0) {
            out.push_back({static_cast<short>(LOWORD(r.lParam)),
                           static_cast<short>(HIWORD(r.lParam))});
          }
        }
        return out.size() >= count;
      },
      e2e::Scaled(15000));
  return out;
}

bool MoveTo(HWND w, int x, int y) {
  if (!SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) {
    return false;
  }
  return e2e::WaitUntil(
      [&] {
        RECT r{};
        GetWindowRect(w, &r);
        return r.left == x && r.top == y;
      },
      5000);
}

// A pick on the target on the second monitor (left of the primary here, so at
// negative coordinates) gives a window row and a screen row; both click the
// picked pixel, and once the target has gone back to the primary monitor the
// window row's point follows it.
TEST_F(ScalesTest, APickOnTheSecondMonitorClicksThePickedPixel) {
  RECT second{};
  if (!SecondMonitor(&second)) GTEST_SKIP() << "one monitor here";
  e2e::IniSet(ini_, "CONFIG", "CONTROL_HANDLE", "1");
  e2e::IniSet(ini_, "CONFIG", "SCREENTOCLIENT", "1");
  e2e::Target target;
  ASSERT_TRUE(target.Start(folder_));
  HWND targetMain = target.Window("main");
  ASSERT_TRUE(MoveTo(targetMain, second.left + 60, second.top + 40));
  POINT spot{480, 195};
  ClientToScreen(targetMain, &spot);
  RECT outer{};
  GetWindowRect(targetMain, &outer);
  ASSERT_GE(spot.x, second.left);
  // Left of or above the primary monitor: negative coordinates all the way.
  if (second.left < 0) EXPECT_LT(spot.x, 0);

  main_ = e2e::StartOrvo(orvo_, folder_);
  ASSERT_TRUE(main_);
  HWND panel = GetDlgItem(main_, ids::kIdActionPanel);
  Click(GetDlgItem(panel, ids::kCmdLocate));
  HWND picker = nullptr;
  ASSERT_TRUE(e2e::WaitUntil(
      [&] {
        picker = FindWindowA("OrvoFrmLocate", nullptr);
        return picker && IsWindowVisible(picker);
      },
      e2e::StartTimeoutMs()));
  RECT cover{};
  GetWindowRect(picker, &cover);
  EXPECT_EQ(cover.left, GetSystemMetrics(SM_XVIRTUALSCREEN));
  EXPECT_EQ(cover.top, GetSystemMetrics(SM_YVIRTUALSCREEN));
  EXPECT_EQ(cover.right - cover.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
  EXPECT_LE(cover.left, second.left) << "the picker covers the second monitor";
  ASSERT_TRUE(e2e::Xdo("mousemove " + e2e::XdoPoint(spot.x - 40, spot.y + 30)));
  Sleep(300);
  e2e::Screenshot("picker_second_monitor_" + std::to_string(dpi_));
  ASSERT_TRUE(e2e::Xdo("mousemove " + e2e::XdoPoint(spot.x, spot.y) + " click 1"));
  ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(picker) && IsWindowVisible(main_); }, 20000));
  Settle();
  EXPECT_EQ(TextOf(GetDlgItem(panel, ids::kTxtX)), std::to_string(spot.x));
  EXPECT_EQ(TextOf(GetDlgItem(panel, ids::kTxtY)), std::to_string(spot.y));
  EXPECT_EQ(TextOf(GetDlgItem(panel, ids::kTxtPX)), std::to_string(spot.x - outer.left));
  EXPECT_EQ(TextOf(GetDlgItem(panel, ids::kTxtPY)), std::to_string(spot.y - outer.top));

  // A window row, then the same point as a screen row.
  HWND frame1 = GetDlgItem(main_, ids::kIdFrame1);
  Click(GetDlgItem(frame1, ids::kCmdInsert));
  Click(GetDlgItem(panel, ids::kChkHandle));
  Click(GetDlgItem(frame1, ids::kCmdInsert));
  Click(GetDlgItem(frame1, ids::kCmdRun));
  auto presses = PressesOf(target, 2);
  ASSERT_EQ(presses.size(), 2u) << "the window row and the screen row both click the target";
  for (const POINT& p : presses) {
    EXPECT_EQ(p.x, 480);
    EXPECT_EQ(p.y, 195);
  }

  // Back on the primary monitor: the window row follows; the screen row's
  // pixel now shows no target.
  ASSERT_TRUE(MoveTo(targetMain, 40, 40));
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowEnabled(GetDlgItem(frame1, ids::kCmdRun)); },
                             e2e::Scaled(10000)));
  // The left click put the pointer back on Run, where it stood: under Wine on X
  // a click that comes with no pointer move after such a warp reaches no window.
  ASSERT_TRUE(e2e::Xdo("mousemove " + e2e::XdoPoint(700, 900)));
  Click(GetDlgItem(frame1, ids::kCmdRun));
  presses = PressesOf(target, 3);
  ASSERT_EQ(presses.size(), 3u) << "the window row did not follow its window";
  EXPECT_EQ(presses[2].x, 480);
  EXPECT_EQ(presses[2].y, 195);
}

// Every monitor's work area.
BOOL CALLBACK NoteWorkArea(HMONITOR m, HDC, LPRECT, LPARAM data) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(m, &info)) reinterpret_cast<std::vector<RECT>*>(data)->push_back(info.rcWork);
  return TRUE;
}

std::vector<RECT> WorkAreas() {
  std::vector<RECT> out;
  EnumDisplayMonitors(nullptr, nullptr, NoteWorkArea, reinterpret_cast<LPARAM>(&out));
  return out;
}

bool Inside(const RECT& r, const RECT& area) {
  return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
         r.bottom <= area.bottom;
}

std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// A placement stored in twips at another scale (or on a monitor no longer there)
// never puts the main window past an edge: it starts whole on the work area of
// the monitor it was nearest to, and a placement that fits stays as it was.
TEST_F(ScalesTest, TheMainWindowStartsWholeOnTheWorkAreaOfItsMonitor) {
  RECT second{};
  const bool two = SecondMonitor(&second);
  const int tpp = 1440 / dpi_;
  struct Case {
    const char* name;
    int left, top, height;  // pixels of this scale
    bool onSecond;          // the nearest monitor is the second one
    bool staysPut;
  };
  const int primaryWidth = GetSystemMetrics(SM_CXSCREEN);
  std::vector<Case> cases = {
      {"fits", 200, 100, 600, false, true},
      // Saved at 96 as 800 px from the left (12000 twips): 1200 px here, and the
      // window's 450 px went past the right edge.
      {"past the right edge", primaryWidth - 80, 100, 600, false, false},
      {"past the bottom", 200, 700, 600, false, false},
  };
  if (two) {
    cases.push_back({"on the second monitor", second.left + 100, second.top + 20, 500, true, true});
    cases.push_back({"past the second monitor's left and top", second.left - 300, second.top - 100,
                     600, true, false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::IniSet(ini_, "CONFIG", "ORVOLEFT", std::to_string(c.left * tpp));
    e2e::IniSet(ini_, "CONFIG", "ORVOTOP", std::to_string(c.top * tpp));
    e2e::IniSet(ini_, "CONFIG", "ORVOHEIGHT", std::to_string(c.height * tpp));
    e2e::IniSet(ini_, "CONFIG", "ORVOWIDTH", "4500");
    Process orvo;
    HWND w = e2e::StartOrvo(orvo, folder_);
    ASSERT_TRUE(w);
    e2e::Settle(w);
    RECT r{};
    GetWindowRect(w, &r);
    e2e::Screenshot(std::string("placement_") + std::to_string(dpi_) + "_" +
                    std::to_string(&c - cases.data()));
    bool whole = false;
    for (const RECT& area : WorkAreas()) whole = whole || Inside(r, area);
    EXPECT_TRUE(whole) << "window " << Show(r);
    EXPECT_EQ(r.left < 0, c.onSecond) << "window " << Show(r);
    if (c.staysPut) {
      EXPECT_EQ(r.left, c.left);
      EXPECT_EQ(r.top, c.top);
    }
    if (std::string(c.name) == "past the right edge") EXPECT_EQ(r.right, primaryWidth);
    orvo.PostCloseToWindows();
    EXPECT_TRUE(orvo.WaitExit(e2e::ExitTimeoutMs()));
  }
}

// The recorder's toolbar opens at the top right corner of the monitor ORVO is on.
TEST_F(ScalesTest, TheRecorderToolbarOpensOnTheMonitorOfTheMainWindow) {
  RECT second{};
  const bool two = SecondMonitor(&second);
  const RECT primary{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  std::vector<std::pair<POINT, RECT>> cases = {{POINT{200, 100}, primary}};
  if (two) cases.push_back({POINT{second.left + 100, second.top + 20}, second});
  for (const auto& [at, monitor] : cases) {
    SCOPED_TRACE(::testing::Message() << "ORVO at " << at.x << "," << at.y);
    e2e::IniPlaceMainWindow(ini_, at.x, at.y, 500);
    Process orvo;
    HWND w = e2e::StartOrvo(orvo, folder_);
    ASSERT_TRUE(w);
    HWND toolbar = OpenRecorder(w);
    ASSERT_TRUE(toolbar);
    Sleep(e2e::Scaled(300));
    RECT r{};
    GetWindowRect(toolbar, &r);
    e2e::Screenshot("recorder_toolbar_" + std::to_string(dpi_) + (at.x < 0 ? "_second" : ""));
    EXPECT_EQ(r.top, monitor.top) << "toolbar " << Show(r);
    EXPECT_EQ(r.right, monitor.right) << "toolbar " << Show(r);
    ASSERT_TRUE(e2e::ClickWindow(GetDlgItem(toolbar, orvo::aids::kCmdRecStop)));
    EXPECT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(w) && !IsWindow(toolbar); },
                               e2e::Scaled(10000)));
    orvo.PostCloseToWindows();
    EXPECT_TRUE(orvo.WaitExit(e2e::ExitTimeoutMs()));
  }
}

}  // namespace
