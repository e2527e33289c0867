// The library's pixel and window functions against the simulated desktop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvolib/window_exports.h"
#include "platform/sim/sim_desktop.h"
#include "sendkeys_test_support.h"

namespace orvo {
namespace {

using Lines = std::vector<std::string>;

class SendKeysLibraryWindowTest : public ::testing::Test {
 protected:
  SendKeysLibraryWindowTest() {
    sim::WindowSpec front;
    front.className = "Front";
    front.rect = {0, 0, 300, 200};
    front.threadId = 5;
    front.fill = Rgb(0, 0, 255);
    frontWindow = sim.AddWindow(front);
    sim::WindowSpec spec;
    spec.className = "Target";
    spec.rect = {400, 300, 800, 600};
    spec.threadId = 7;
    spec.fill = Rgb(0, 128, 0);
    target = sim.AddWindow(spec);
    sim.SetPixel(target, 0, 0, Rgb(255, 0, 0));  // the top-left frame pixel
    sim.SetForeground(frontWindow);
    sim.ClearLogs();
  }

  Colour GetPixel(int32_t x, int32_t y, Hwnd w) {
    return orvolib::OrvoGetPixel(platform, pixelState, x, y, w);
  }

  // The simulated desktop's log plus the failures the platform was told to give.
  Lines Log() const {
    Lines out;
    for (const auto& l : sim.Log()) out.push_back(l);
    return out;
  }

  sim::SimDesktop sim;
  testing_support::RecordingPlatform platform{sim};
  orvolib::PixelAttachState pixelState;
  Hwnd frontWindow = kNoWindow;
  Hwnd target = kNoWindow;
};

TEST_F(SendKeysLibraryWindowTest, ReadsScreenCoordinatesWithoutAWindowAndFrameCoordinatesWithOne) {
  EXPECT_EQ(GetPixel(400, 300, kNoWindow), Rgb(255, 0, 0));
  EXPECT_EQ(GetPixel(10, 10, kNoWindow), Rgb(0, 0, 255));  // the front window there
  EXPECT_EQ(GetPixel(0, 0, target), Rgb(255, 0, 0));
  EXPECT_EQ(GetPixel(5, 5, target), Rgb(0, 128, 0));
  EXPECT_EQ(GetPixel(-1, 5000, kNoWindow), kInvalidColour);
  EXPECT_TRUE(sim.Log().empty());  // a good first read changes nothing
}

// Wine reads nothing through a child's own context: the top-level window's
// context gives the same screen point, and nothing takes the focus.
TEST_F(SendKeysLibraryWindowTest, AChildThatReadsNothingIsReadThroughItsTopLevelWindow) {
  sim::WindowSpec pane;
  pane.className = "Pane";
  pane.parent = target;
  pane.rect = {420, 330, 520, 430};
  pane.threadId = 7;
  pane.fill = Rgb(10, 20, 30);
  const Hwnd child = sim.AddWindow(pane);
  sim.SetPixel(child, 3, 4, Rgb(200, 100, 50));
  sim.SetChildContextsReadNothing(true);
  sim.ClearLogs();
  EXPECT_EQ(GetPixel(3, 4, child), Rgb(200, 100, 50));
  EXPECT_EQ(GetPixel(50, 50, child), Rgb(10, 20, 30));
  EXPECT_TRUE(sim.Log().empty()) << "no attaching, no window brought forward";
  EXPECT_EQ(sim.GetForegroundWindow(), frontWindow);
  // A hidden child shows nothing there to read: the old way goes on.
  sim.Window(child)->spec.visible = false;
  EXPECT_EQ(GetPixel(3, 4, child), kInvalidColour);
  EXPECT_FALSE(sim.Log().empty());
}

TEST_F(SendKeysLibraryWindowTest, AMinimisedWindowIsRestoredAndBroughtToTheFrontForASecondRead) {
  sim.Window(target)->minimized = true;
  EXPECT_EQ(GetPixel(0, 0, target), Rgb(255, 0, 0));
  EXPECT_EQ(Log(), (Lines{"AttachThreadInput 1000 5 on", "AttachThreadInput 5 7 on",
                          "AttachThreadInput 1000 7 on", "ShowWindow 0x10020 9",
                          "SetForegroundWindow 0x10020", "AttachThreadInput 1000 7 off",
                          "AttachThreadInput 5 7 off", "AttachThreadInput 1000 5 off"}));
  EXPECT_EQ(sim.GetForegroundWindow(), target);
  EXPECT_EQ(pixelState.foregroundThread, 5u);
  EXPECT_EQ(pixelState.windowThread, 7u);
}

TEST_F(SendKeysLibraryWindowTest, TheSecondReadIsReturnedEvenWhenItFailsToo) {
  sim.Window(target)->spec.visible = false;  // hidden: no pixel however it is brought forward
  EXPECT_EQ(GetPixel(0, 0, target), kInvalidColour);
  EXPECT_EQ(sim.GetForegroundWindow(), target);
}

TEST_F(SendKeysLibraryWindowTest, AWindowAlreadyInFrontKeepsTheForeground) {
  sim.Window(target)->spec.visible = false;
  sim.SetForeground(target);
  EXPECT_EQ(GetPixel(3, 3, target), kInvalidColour);
  EXPECT_EQ(Log(), (Lines{"AttachThreadInput 1000 7 on", "AttachThreadInput 7 7 on",
                          "AttachThreadInput 1000 7 on", "AttachThreadInput 1000 7 off",
                          "AttachThreadInput 7 7 off", "AttachThreadInput 1000 7 off"}));
  EXPECT_EQ(sim.GetForegroundWindow(), target);
}

TEST_F(SendKeysLibraryWindowTest, ARefusedForegroundIsForcedThroughAttachmentAndAltTaps) {
  sim.Window(target)->minimized = true;
  platform.failForeground = 2;
  EXPECT_EQ(GetPixel(0, 0, target), Rgb(255, 0, 0));
  EXPECT_EQ(Log(), (Lines{"AttachThreadInput 1000 5 on", "AttachThreadInput 5 7 on",
                          "AttachThreadInput 1000 7 on", "ShowWindow 0x10020 9",
                          // ForceForeground's own attachment
                          "AttachThreadInput 1000 7 on", "AttachThreadInput 1000 5 on",
                          "AttachThreadInput 5 7 on",
                          "keybd_event 0x12 scan=0x38 down", "keybd_event 0x12 scan=0x38 up",
                          "keybd_event 0x12 scan=0x38 down", "keybd_event 0x12 scan=0x38 up",
                          "SetForegroundWindow 0x10020",
                          "AttachThreadInput 1000 7 off", "AttachThreadInput 1000 5 off",
                          "AttachThreadInput 5 7 off",
                          // the pixel's
                          "AttachThreadInput 1000 7 off", "AttachThreadInput 5 7 off",
                          "AttachThreadInput 1000 5 off"}));
  EXPECT_EQ(platform.log, (Lines{"SetForegroundWindow failed", "SetForegroundWindow failed",
                                 "kbd 12 38 down", "kbd 12 38 up", "kbd 12 38 down",
                                 "kbd 12 38 up"}));
  EXPECT_EQ(sim.NowUs(), 0u);  // no pauses between the taps
}

TEST_F(SendKeysLibraryWindowTest, WithNoForegroundTheTaskbarStandsIn) {
  sim::WindowSpec tray;
  tray.className = "Shell_TrayWnd";
  tray.threadId = 3;
  sim.AddWindow(tray);
  sim.SetForeground(kNoWindow);
  sim.Window(target)->minimized = true;
  platform.failForeground = 1;
  EXPECT_EQ(GetPixel(0, 0, target), Rgb(255, 0, 0));
  Lines attach;
  for (const auto& l : Log()) {
    if (l.find(" 3 ") != std::string::npos) attach.push_back(l);
  }
  EXPECT_EQ(attach, (Lines{"AttachThreadInput 1000 3 on", "AttachThreadInput 3 7 on",
                           "AttachThreadInput 1000 3 off", "AttachThreadInput 3 7 off"}));
}

TEST_F(SendKeysLibraryWindowTest, AHandleThatIsNoWindowReadsNothingAndTouchesNothing) {
  EXPECT_EQ(GetPixel(0, 0, 0xBAD0), kInvalidColour);
  EXPECT_TRUE(sim.Log().empty());
  EXPECT_EQ(sim.GetForegroundWindow(), frontWindow);
}

// A row bound to a control raises the control's top-level window, not the control:
// raising the control would reorder its siblings, and selectors number controls in
// that order.
TEST_F(SendKeysLibraryWindowTest, AttachThreadInputRaisesAControlsTopLevelWindowAndKeepsItsSiblingsOrder) {
  sim::WindowSpec edit;
  edit.className = "Edit";
  edit.parent = target;
  edit.threadId = 7;
  edit.rect = {410, 310, 500, 330};
  const Hwnd first = sim.AddWindow(edit);
  edit.rect = {410, 340, 500, 360};
  const Hwnd second = sim.AddWindow(edit);
  const Hwnd topChild = sim.desktop().windows.GetWindow(target, win::GW_CHILD);
  sim.ClearLogs();
  for (int32_t flag : {1, 0}) {
    EXPECT_EQ(orvolib::OrvoAttachThreadInput(platform, second, flag), 1);
    EXPECT_EQ(sim.desktop().windows.GetWindow(target, win::GW_CHILD), topChild);
  }
  EXPECT_EQ(Log(), (Lines{"AttachThreadInput 1000 7 on", "BringWindowToTop 0x10020",
                          "AttachThreadInput 1000 7 off", "BringWindowToTop 0x10020"}));
  EXPECT_NE(first, second);
}

TEST_F(SendKeysLibraryWindowTest, AttachThreadInputAttachesOnlyAnAnsweringWindowAndAlwaysBringsItUp) {
  EXPECT_EQ(orvolib::OrvoAttachThreadInput(platform, target, 1), 1);
  EXPECT_EQ(Log(), (Lines{"AttachThreadInput 1000 7 on", "BringWindowToTop 0x10020"}));

  sim.ClearLogs();
  sim.SetHung(target, true);
  const uint64_t start = sim.NowUs();
  EXPECT_EQ(orvolib::OrvoAttachThreadInput(platform, target, 1), 1);
  EXPECT_EQ(Log(), (Lines{"BringWindowToTop 0x10020"}));
  EXPECT_EQ(sim.NowUs() - start, 5000000u);  // it waited the 5 s time-out

  for (int32_t flag : {0, 2, -1}) {
    sim.ClearLogs();
    EXPECT_EQ(orvolib::OrvoAttachThreadInput(platform, target, flag), 1);
    EXPECT_EQ(Log(), (Lines{"AttachThreadInput 1000 7 off", "BringWindowToTop 0x10020"}));
  }
  sim.ClearLogs();
  EXPECT_EQ(orvolib::OrvoAttachThreadInput(platform, 0xBAD0, 1), 1);
  EXPECT_TRUE(Log().empty());
}

TEST_F(SendKeysLibraryWindowTest, AttachThreadInputLeavesTheActiveTopWindowWhereItIs) {
  sim.BringWindowToTop(target);
  sim.SetForeground(target);
  sim.ClearLogs();
  EXPECT_EQ(orvolib::OrvoAttachThreadInput(platform, target, 1), 1);
  EXPECT_EQ(Log(), (Lines{"AttachThreadInput 1000 7 on"}));
  // Above it only windows nobody sees under or beside it: a hidden one (a
  // program's tooltip, a main window not shown yet) and an always-on-top one.
  sim::WindowSpec hidden;
  hidden.className = "tooltips_class32";
  hidden.visible = false;
  sim.BringWindowToTop(sim.AddWindow(hidden));
  sim::WindowSpec onTop;
  onTop.className = "Toolbar";
  const Hwnd toolbar = sim.AddWindow(onTop);
  sim.SetWindowPos(toolbar, win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  sim.ClearLogs();
  EXPECT_EQ(orvolib::OrvoAttachThreadInput(platform, target, 1), 1);
  EXPECT_EQ(Log(), (Lines{"AttachThreadInput 1000 7 on"}));
  // Active but covered by another window: raised.
  sim::WindowSpec other;
  other.className = "Other";
  other.rect = {0, 0, 10, 10};
  sim.BringWindowToTop(sim.AddWindow(other));
  sim.ClearLogs();
  EXPECT_EQ(orvolib::OrvoAttachThreadInput(platform, target, 0), 1);
  EXPECT_EQ(Log(), (Lines{"AttachThreadInput 1000 7 off", "BringWindowToTop 0x10020"}));
}

TEST_F(SendKeysLibraryWindowTest, SetActiveWindowActivatesAndGivesOne) {
  EXPECT_EQ(orvolib::OrvoSetActiveWindow(platform, target), 1);
  EXPECT_EQ(Log(), (Lines{"SetActiveWindow 0x10020"}));
  EXPECT_EQ(orvolib::OrvoSetActiveWindow(platform, 0xBAD0), 1);
}

}  // namespace
}  // namespace orvo
