// Every monitor and every scale: a table of monitor layouts (one monitor, a
// second left of the primary, a second above it at 150 %) in which a pick, a
// recorded click, the script file and the played rows all meet on the same
// physical pixel, negative coordinates included; and the coordinate picker's
// rulers and labels over such layouts.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "aids/editor_record_sink.h"
#include "aids/recorder.h"
#include "editor/coordinate_picker.h"
#include "editor/script_editor.h"
#include "editor/session.h"
#include "platform/sim/sim_companion.h"
#include "platform/sim/sim_desktop.h"
#include "platform/win_constants.h"
#include "quiet_views.h"
#include "script/cell_number.h"
#include "storage/script_file.h"

namespace orvo {

// Points read as x,y in failure messages.
void PrintTo(const Point& p, std::ostream* os) { *os << p.x << "," << p.y; }

namespace {

struct Layout {
  const char* name;
  std::vector<Monitor> monitors;
  Rect target;  // the target program's window, on the last monitor
  Point spot;   // a pixel of it
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

const Layout kLayouts[] = {
    {"one monitor", {{{0, 0, 1280, 1024}, 96, true}}, {200, 150, 700, 550}, {437, 301}},
    {"a second left of the primary",
     {{{0, 0, 1920, 1080}, 96, true}, {{-1280, 56, 0, 1080}, 96, false}},
     {-1100, 200, -600, 600},
     {-1013, 333}},
    {"a second above the primary at 150 %",
     {{{0, 0, 1920, 1080}, 96, true}, {{-320, -1440, 2240, 0}, 144, false}},
     {-200, -1300, 400, -900},
     {-77, -1201}},
};

class MonitorLayoutTest : public ::testing::TestWithParam<Layout> {
 protected:
  MonitorLayoutTest() {
    sim.SetMonitors(GetParam().monitors);
    target = sim.AddWindow({"OrvoTarget", "Target", GetParam().target, {4, 30}});
    sim.SetForeground(target);
    settings.controlHandle = 1;
    settings.screenToClient = 1;
    settings.sleepMouseDownAndUp = 0;
    settings.sleepMouseAndKeyboard = 0;
    editor.SetStartupWait();
    editor.SetStartupHandle();
    editor.SelectStartupAction();
  }

  // The left presses given since the first'th input event.
  std::vector<Point> LeftPresses(size_t first) const {
    std::vector<Point> out;
    for (size_t i = first; i < sim.InputLog().size(); ++i) {
      const auto& e = sim.InputLog()[i];
      if (e.kind == sim::InputEvent::Kind::Mouse && (e.flags & win::MOUSEEVENTF_LEFTDOWN)) {
        out.push_back(e.point);
      }
    }
    return out;
  }

  sim::SimDesktop sim;
  sim::SimCompanion companion{sim};
  test::SilentPlayerView player;
  Session session{sim.desktop(), companion, player, "C:\\ORVO"};
  Settings& settings = session.settings;
  ScriptGrid& grid = session.grid;
  test::QuietEditorView view;
  ScriptEditor editor{session, view};
  EditorRecordSink sink{editor};
  Recorder recorder{sim.desktop(), settings, sink};
  Hwnd target = kNoWindow;
};

TEST_P(MonitorLayoutTest, PickRecordSaveAndPlayMeetOnTheSamePhysicalPixel) {
  const Point spot = GetParam().spot;
  const Rect outer = GetParam().target;
  const std::string x = std::to_string(spot.x), y = std::to_string(spot.y);
  const std::string px = std::to_string(spot.x - outer.left);
  const std::string py = std::to_string(spot.y - outer.top);

  // The cursor goes there, left of or above the primary monitor too.
  ASSERT_TRUE(sim.SetCursorPos(spot.x, spot.y));
  ASSERT_EQ(sim.GetCursorPos(), spot);

  // A pick: a screen row, of the point the click was taken at, wherever the
  // cursor went since.
  sim.SetCursorPos(5, 5);
  editor.Panel().SetHandle(false);
  editor.TakePickedPoint(spot);
  sim.SetCursorPos(spot.x, spot.y);
  EXPECT_EQ(editor.Panel().X(), x);
  EXPECT_EQ(editor.Panel().Y(), y);
  EXPECT_EQ(editor.Panel().PX(), px);
  EXPECT_EQ(editor.Panel().PY(), py);
  EXPECT_EQ(session.rows.pickedWindow, target);
  editor.AppendRow();

  // A recorded click: a screen row, then one bound to the window.
  recorder.Start();
  sim.MouseEvent(win::MOUSEEVENTF_LEFTDOWN, 0, 0, 0);
  sim.MouseEvent(win::MOUSEEVENTF_LEFTUP, 0, 0, 0);
  editor.Panel().SetHandle(true);
  sim.MouseEvent(win::MOUSEEVENTF_LEFTDOWN, 0, 0, 0);
  sim.MouseEvent(win::MOUSEEVENTF_LEFTUP, 0, 0, 0);
  recorder.Stop();
  ASSERT_EQ(grid.Rows(), 4);
  for (int32_t r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(grid.Text(r, kColMouseX), x);
    EXPECT_EQ(grid.Text(r, kColMouseY), y);
    EXPECT_EQ(grid.Text(r, kColPosX), px);
    EXPECT_EQ(grid.Text(r, kColPosY), py);
    EXPECT_EQ(grid.Text(r, kColMouseEvent), "LeftClick");
  }
  EXPECT_EQ(grid.Text(3, kColHandle), "1");
  EXPECT_EQ(grid.Text(3, kColX), px) << "a window row shows its window point";

  // The script file keeps every cell, minus signs and all.
  const std::string file = SerializeScript(grid);
  ScriptGrid read;
  for (std::string_view line : SplitLines(file)) {
    const ParsedLine parsed = ReadScriptLine(line, true);
    if (parsed.status != LineStatus::Row) continue;
    const int32_t r = read.Rows();
    read.SetRows(r + 1);
    for (int col = 1; col < kGridColumns; ++col) read.SetTextMatrix(r, col, parsed.cells[col]);
  }
  ASSERT_EQ(read.Rows(), grid.Rows());
  for (int32_t r = 1; r < grid.Rows(); ++r) {
    for (int col = 1; col < kGridColumns; ++col) {
      EXPECT_EQ(read.Text(r, col), grid.Text(r, col)) << "row " << r << " column " << col;
    }
  }
  EXPECT_EQ(RoundToInt32(CellNumber(read.Text(1, kColMouseX))), spot.x);
  EXPECT_EQ(RoundToInt32(CellNumber(read.Text(1, kColMouseY))), spot.y);

  // Played from the cursor somewhere else: the two screen rows press that
  // pixel; the window row, after its window moved, presses the same point of
  // the window.
  sim.SetCursorPos(5, 5);
  const Point moved{23, 17};
  sim.MoveWindow(target, outer.left + moved.x, outer.top + moved.y, outer.Width(), outer.Height(),
                 true);
  const size_t played = sim.InputLog().size();
  session.controller.Run();
  EXPECT_EQ(LeftPresses(played), (std::vector<Point>{spot, spot}))
      << "the picked and the recorded screen rows press the pixel; the window "
         "row posts";
  std::vector<uint32_t> windowPresses;
  for (const auto& m : sim.PostedLog()) {
    if (m.window == target && m.message == win::WM_LBUTTONDOWN) {
      windowPresses.push_back(static_cast<uint32_t>(m.lParam));
    }
  }
  const int32_t clientX = spot.x - outer.left - 4, clientY = spot.y - outer.top - 30;
  EXPECT_EQ(windowPresses,
            (std::vector<uint32_t>{(uint32_t(clientY) << 16) | (uint32_t(clientX) & 0xFFFF)}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, MonitorLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

TEST(SimMonitors, TheCursorStaysOnAMonitorAndPixelsOffThemReadNothing) {
  sim::SimDesktop sim;
  sim.SetMonitors({{{0, 0, 1920, 1080}, 96, true}, {{-1280, 56, 0, 1080}, 144, false}});
  EXPECT_EQ(sim.ScreenSize(), (Point{1920, 1080}));
  EXPECT_EQ(VirtualScreen(sim.Monitors()), (Rect{-1280, 0, 1920, 1080}));
  const struct {
    Point to, at;
  } moves[] = {
      {{-1280, 56}, {-1280, 56}},    // the left monitor's corner
      {{-1281, 500}, {-1280, 500}},  // left of every monitor
      {{-700, 10}, {-700, 56}},      // above the left monitor, beside the primary's top
      {{-1, 10}, {0, 10}},           // nearer the primary
      {{5000, 5000}, {1919, 1079}},
  };
  for (const auto& m : moves) {
    sim.SetCursorPos(m.to.x, m.to.y);
    EXPECT_EQ(sim.GetCursorPos(), m.at) << m.to.x << "," << m.to.y;
  }
  EXPECT_EQ(sim.ScreenPixel(-1280, 56), Rgb(0, 0, 0));
  EXPECT_EQ(sim.ScreenPixel(-700, 10), kInvalidColour);
  EXPECT_EQ(sim.ScreenPixel(-1281, 56), kInvalidColour);
}

// ---------------------------------------------------------------- picker
// drawing

TEST(PickerRulers, OneMonitorHasTheRulersOfTheScreenItself) {
  const std::vector<Monitor> one{{{0, 0, 1280, 1024}, 96, true}};
  EXPECT_EQ(PickerCover(one), (Rect{0, 0, 1280, 1024}));
  const auto ticks = PickerRulers(one);
  int left = 0, top = 0;
  for (const auto& t : ticks) (t.leftRuler ? left : top)++;
  EXPECT_EQ(left, 1 + 1023 / 10);
  EXPECT_EQ(top, 1 + 1279 / 10);
  // The 50-pixel ticks are 100 twips long and labelled, the others half as
  // long.
  const RulerTick& y50 = ticks[5];
  EXPECT_TRUE(y50.leftRuler);
  EXPECT_EQ(y50.from, (Point{0, 50}));
  EXPECT_EQ(y50.to, (Point{7, 50}));
  EXPECT_EQ(y50.label, "50");
  EXPECT_EQ(y50.labelAt, (Point{11, 50}));
  EXPECT_EQ(ticks[4].to, (Point{3, 40}));
  EXPECT_EQ(ticks[4].label, "");
  EXPECT_EQ(ticks[0].label, "") << "no label where the two rulers meet";
}

TEST(PickerRulers, EachMonitorHasItsOwnRulersInScreenCoordinatesAndScale) {
  // A second monitor left of the primary, lower and at 150 %.
  const std::vector<Monitor> two{{{0, 0, 1920, 1080}, 96, true},
                                 {{-1285, 57, 0, 1080}, 144, false}};
  EXPECT_EQ(PickerCover(two), (Rect{-1285, 0, 1920, 1080}));
  std::vector<RulerTick> secondLeft, secondTop;
  for (const auto& t : PickerRulers(two)) {
    if (t.dpi != 144) continue;
    (t.leftRuler ? secondLeft : secondTop).push_back(t);
  }
  ASSERT_FALSE(secondLeft.empty());
  ASSERT_FALSE(secondTop.empty());
  // Ticks at screen coordinates that are multiples of 10, in window pixels.
  EXPECT_EQ(secondTop.front().from, (Point{-1280 + 1285, 57}));
  EXPECT_EQ(secondTop.front().label, "");
  EXPECT_EQ(secondTop.front().to, (Point{5, 57 + 5})) << "50 twips at 144 dots per inch";
  // Long ticks every 50 pixels, labels every 100 at 150 %.
  EXPECT_EQ(secondTop[3].label, "");
  EXPECT_EQ(secondTop[3].to, (Point{35, 57 + 10}));
  EXPECT_EQ(secondTop[8].label, "-1200");
  EXPECT_EQ(secondTop.back().from.x, -10 + 1285);
  EXPECT_EQ(secondTop.back().label, "");
  EXPECT_EQ(secondTop[secondTop.size() - 5].label, "");
  EXPECT_EQ(secondTop[secondTop.size() - 10].label, "-100");
  EXPECT_EQ(secondLeft.front().from, (Point{0, 60}));
  EXPECT_EQ(secondLeft.front().to, (Point{5, 60}));
  EXPECT_EQ(secondLeft.front().label, "");
  EXPECT_EQ(secondLeft[4].label, "100");
  EXPECT_EQ(secondLeft[4].labelAt, (Point{10 + 4, 100}));
  EXPECT_EQ(secondLeft[4].labelFrom, 57) << "the monitor's top, in the picker's window";
  EXPECT_EQ(secondTop[8].labelFrom, 0) << "its left edge, the virtual screen's";
}

TEST(PickerCrossLabels, FollowThePointerAndFlipNearTheEdgesOfItsMonitor) {
  const std::vector<Monitor> two{{{0, 0, 1920, 1080}, 96, true},
                                 {{-1280, -1440, 1280, 0}, 144, false}};
  const Point digit{8, 16};
  const struct {
    Point pointer;
    Point xText, yText;
  } cases[] = {
      // In the middle of the primary: x above, y left of the cross.
      {{960, 540}, {960 + 1280 - 13, 540 + 1440 - 40}, {960 + 1280 - 67, 540 + 1440 - 8}},
      // Near the primary's top-left corner, which is inside the virtual screen.
      {{20, 30}, {20 + 1280 - 13, 30 + 1440 + 27}, {20 + 1280 + 27, 30 + 1440 - 8}},
      // Near the top-left of the upper monitor, at its scale.
      {{-1270, -1430}, {10 - 13, 10 + 40}, {10 + 40, 10 - 8}},
      {{-500, -700}, {780 - 13, 740 - 60}, {780 - 100, 740 - 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pointer.x) + "," + std::to_string(c.pointer.y));
    const CrossLabels at = PlaceCrossLabels(two, c.pointer, digit);
    EXPECT_EQ(at.xText, c.xText);
    EXPECT_EQ(at.yText, c.yText);
  }
  EXPECT_EQ(PickerToScreen(two, {0, 0}), (Point{-1280, -1440}));
  EXPECT_EQ(PickerToScreen(two, {1280 + 5, 1440 + 7}), (Point{5, 7}));
}

}  // namespace
}  // namespace orvo
