// Colour reads of a window the user cannot see. ORVO.exe plays colour-guarded
// rows bound to the target program while a window of this program covers the
// target entirely: the rows go and skip as on the uncovered target wherever the
// capture could read the target's own pixels, and nothing takes the screen (the
// foreground, sampled all through both runs, never changes; no key is tapped; no
// window moves). Wine cannot print another process's window (its PrintWindow only
// sends WM_PRINT, which does not cross processes), so there the trace must say so
// and the read falls back to the window's context. The capture itself is then
// shown under Wine on windows of this program, which it can print.
#include "platform/win32/window_capture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "orvo_folder_test.h"
#include "script_lines.h"
#include "solid_window.h"

namespace {

using e2e::IniSet;
using e2e::JoinPath;
using e2e::Line17;
using orvo::win32::WindowCapture;

constexpr const char* kMainSelector = "[\"Window\"](\"OrvoTarget\",\"ORVO Target\",1)";
constexpr COLORREF kCoverColour = RGB(255, 0, 255);
constexpr COLORREF kOwnColour = RGB(200, 40, 10);

using e2e::SolidWindow;

void Pump(DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  do {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    Sleep(5);
  } while (static_cast<int>(end - GetTickCount()) > 0);
}

COLORREF ScreenAt(int x, int y) {
  HDC dc = GetDC(nullptr);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(nullptr, dc);
  return c;
}

class ColourReadTest : public e2e::OrvoFolderTest {
 protected:
  void SetUp() override {
    OrvoFolderTest::SetUp();
    script_ = JoinPath(folder_, "colours.txt");
    // ORVO's window away from the target's.
    IniSet(ini_, "CONFIG", "ORVOLEFT", "13500");
    IniSet(ini_, "CONFIG", "ORVOTOP", "9000");
    IniSet(ini_, "CONFIG", "CONTROL_HANDLE", "1");
    IniSet(ini_, "COLOR", "CHECK_COLOR", "1");
    IniSet(ini_, "COLOR", "CHECK_NUMBER", "0");
    IniSet(ini_, "COLOR", "IGNORE_CLICK", "1");
    // A bound row that acts raises its window first when it attaches to it: the
    // user turns that off to keep the screen, and so does this test.
    IniSet(ini_, "CONFIG", "AttachThreadInput", "0");
  }

  // Plays the script with /play:, pumping this program's windows and sampling the
  // foreground window all along; the trace's lines, fields split.
  std::vector<std::vector<std::string>> Play(const std::string& traceName, std::vector<HWND>* fronts) {
    const std::string trace = JoinPath(folder_, traceName);
    e2e::Process orvo;
    EXPECT_TRUE(orvo.Start(JoinPath(folder_, "ORVO.exe"),
                           "/play:" + e2e::Quoted(script_) + " /trace:" + e2e::Quoted(trace), folder_));
    const DWORD end = GetTickCount() + e2e::Scaled(60000);
    while (orvo.Running() && static_cast<int>(end - GetTickCount()) > 0) {
      const HWND front = GetForegroundWindow();
      if (fronts->empty() || fronts->back() != front) fronts->push_back(front);
      Pump(5);
    }
    EXPECT_TRUE(orvo.WaitExit(e2e::ExitTimeoutMs()));
    std::vector<std::vector<std::string>> lines;
    std::stringstream in(e2e::ReadWholeFile(trace));
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string> fields;
      std::stringstream cells(line);
      std::string field;
      while (std::getline(cells, field, '\t')) fields.push_back(field);
      fields.resize(12);
      if (!fields[1].empty()) lines.push_back(fields);
    }
    return lines;
  }

  std::string script_;
};

TEST_F(ColourReadTest, RowsOfACoveredTargetGoAndSkipAsUncoveredWhereCapturedAndNothingTakesTheScreen) {
  e2e::Target target;
  ASSERT_TRUE(target.Start(folder_));
  HWND main = target.Window("main");
  RECT before;
  GetWindowRect(main, &before);
  // The quadrants' sample points in the window's frame coordinates.
  auto frame = [&](int cx, int cy) {
    POINT p{cx, cy};
    ClientToScreen(main, &p);
    return POINT{p.x - before.left, p.y - before.top};
  };
  const POINT red = frame(160, 195), green = frame(480, 195);
  const std::string wantRed = std::to_string(RGB(255, 0, 0));
  const std::string wantGreen = std::to_string(RGB(0, 255, 0));
  ASSERT_TRUE(e2e::WriteScriptFile(
      script_, {Line17("None", "a", red.x, red.y, "200", kMainSelector, "1", wantRed),
                Line17("None", "b", red.x, red.y, "200", kMainSelector, "1", wantGreen),
                Line17("None", "c", green.x, green.y, "200", kMainSelector, "1", wantGreen),
                Line17("None", "d", green.x, green.y, "200", kMainSelector, "1", wantRed)}));

  // Uncovered, with a window of this program in front elsewhere on the screen.
  HWND front = SolidWindow({700, 600, 900, 700}, kCoverColour);
  Pump(300);
  ASSERT_EQ(GetForegroundWindow(), front);
  std::vector<HWND> fronts;
  const auto uncovered = Play("uncovered.txt", &fronts);
  ASSERT_EQ(uncovered.size(), 4u) << e2e::ReadWholeFile(JoinPath(folder_, "uncovered.txt"));
  const std::vector<std::string> outcomes = {"done", "skipped", "done", "skipped"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(uncovered[i][3], outcomes[i]) << uncovered[i][10];
    EXPECT_NE(uncovered[i][10].find(" by window"), std::string::npos) << uncovered[i][10];
  }
  EXPECT_EQ(fronts, std::vector<HWND>{front});
  DestroyWindow(front);

  // Covered entirely by a window of this program, which has the focus.
  HWND cover = SolidWindow({before.left - 20, before.top - 20, before.right + 20, before.bottom + 20},
                           kCoverColour);
  Pump(500);
  ASSERT_EQ(GetForegroundWindow(), cover);
  ASSERT_EQ(ScreenAt(before.left + red.x, before.top + red.y), kCoverColour);
  e2e::Screenshot("colour_read_covered");
  fronts.clear();
  const auto covered = Play("covered.txt", &fronts);
  ASSERT_EQ(covered.size(), 4u) << e2e::ReadWholeFile(JoinPath(folder_, "covered.txt"));
  for (size_t i = 0; i < 4; ++i) {
    const std::string& colour = covered[i][10];
    SCOPED_TRACE("row " + covered[i][1] + ": " + colour);
    if (colour.find(" by capture, covered") != std::string::npos) {
      EXPECT_EQ(covered[i][3], outcomes[i]);
    } else {
      // Wine prints no other program's window: the context's read, as before.
      EXPECT_NE(colour.find(" by window, covered, capture gave nothing"), std::string::npos);
    }
  }
  EXPECT_EQ(fronts, std::vector<HWND>{cover}) << "the foreground changed during the run";
  RECT after;
  GetWindowRect(main, &after);
  EXPECT_TRUE(EqualRect(&before, &after)) << "the target moved";
  EXPECT_FALSE(IsIconic(main));
  EXPECT_EQ(WindowFromPoint(POINT{before.left + red.x, before.top + red.y}), cover)
      << "the target was brought forward";
  for (const auto& rec : target.Log()) {
    EXPECT_NE(rec.name, "WM_SYSKEYDOWN") << "a key tapped to bring the target forward";
  }
  DestroyWindow(cover);
}

// What Wine can print: windows of this program. A covered window gives its own
// colour where the screen shows the cover's; a standard control prints itself as it shows; a minimised window gives nothing;
// the bitmap is kept for the same window and every object goes at Release.
TEST_F(ColourReadTest, TheCaptureReadsAWindowsOwnPixelsUnderACover) {
  HWND own = SolidWindow({100, 100, 400, 300}, kOwnColour);
  HWND button = CreateWindowExW(0, L"BUTTON", L"Print me", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20,
                                20, 120, 30, own, nullptr, GetModuleHandleW(nullptr), nullptr);
  Pump(300);
  RECT b;
  GetWindowRect(button, &b);
  const COLORREF buttonShown = ScreenAt(b.left + 6, b.top + 15);
  ASSERT_EQ(ScreenAt(250, 250), kOwnColour);

  HWND cover = SolidWindow({80, 80, 420, 320}, kCoverColour);
  Pump(300);
  ASSERT_EQ(ScreenAt(250, 250), kCoverColour);
  // (Wine's context of a window of the same program reads the window's own
  // surface even where it is covered; another program's reads black.)

  WindowCapture capture;
  EXPECT_EQ(capture.Pixel(own, 150, 150), kOwnColour);
  EXPECT_EQ(capture.Pixel(button, 6, 15), buttonShown);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(capture.Pixel(own, 10 + i, 150), kOwnColour);
  EXPECT_EQ(WindowCapture::ObjectsAlive(), 2) << "one context and one bitmap, kept";
  EXPECT_EQ(capture.Pixel(own, 300, 150), CLR_INVALID) << "outside the window";
  capture.Release();
  EXPECT_EQ(WindowCapture::ObjectsAlive(), 0);
  EXPECT_EQ(GetForegroundWindow(), cover);

  ShowWindow(own, SW_MINIMIZE);
  Pump(300);
  EXPECT_EQ(capture.Pixel(own, 150, 150), CLR_INVALID);
  EXPECT_EQ(WindowCapture::ObjectsAlive(), 0);
  DestroyWindow(cover);
  DestroyWindow(own);
}

}  // namespace
