// Colour reads of windows the user cannot see: a covered point read from the
// window's own content, a minimised window named and (by the setting) left alone,
// an uncovered point read by the library as always; and the rows that test such
// colours, played by the wired session with the library's own read behind it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/session.h"
#include "editor/trace_view_model.h"
#include "orvolib/desktop_platform.h"
#include "orvolib/window_exports.h"
#include "platform/colour_read.h"
#include "platform/sim/sim_desktop.h"
#include "platform/win_constants.h"
#include "player/trace_file.h"
#include "quiet_views.h"
#include "trace_rows.h"
#include "script/settings.h"

namespace orvo {
namespace {

// The program's companion with the library's real pixel read behind it, so a read
// that fails restores and raises the window as OrvoLib.dll does.
class LibraryCompanion final : public CompanionLibrary {
 public:
  explicit LibraryCompanion(sim::SimDesktop& sim) : platform_(sim.desktop()) {}
  int32_t SendKeys(const std::string&, Hwnd) override { return 1; }
  Colour GetPixel(int32_t x, int32_t y, Hwnd window) override {
    ++reads;
    if (missing) return kInvalidColour;
    return orvolib::OrvoGetPixel(platform_, state_, x, y, window);
  }
  int32_t AttachThreadInput(Hwnd, int32_t) override { return 1; }
  int32_t SetActiveWindow(Hwnd) override { return 1; }
  // As when OrvoLib.dll could not be loaded: every call does nothing.
  bool Available() override { return !missing; }
  int reads = 0;
  bool missing = false;

 private:
  orvolib::DesktopPlatform platform_;
  orvolib::PixelAttachState state_;
};

const Colour kRed = Rgb(255, 0, 0);
const Colour kGreen = Rgb(0, 128, 0);
const Colour kCoverPink = Rgb(255, 0, 255);
const Colour kFrontBlue = Rgb(0, 0, 255);

// The user works in "Front"; "Target" (thread 7) shows red at (20, 30) of its
// frame and has a child control; "Cover" can be put over the target's point.
class ColourReadTest : public ::testing::Test {
 protected:
  ColourReadTest() {
    sim::WindowSpec front{"Front", "Work", {0, 0, 300, 200}};
    front.threadId = 5;
    front.fill = kFrontBlue;
    frontWindow = sim.AddWindow(front);
    sim::WindowSpec spec{"Target", "Target", {400, 300, 800, 600}};
    spec.threadId = 7;
    spec.style = 0x00CF0000;  // WS_OVERLAPPEDWINDOW
    spec.fill = kGreen;
    target = sim.AddWindow(spec);
    sim.SetPixel(target, 20, 30, kRed);
    sim::WindowSpec pane{"Pane", "", {500, 400, 600, 500}};
    pane.parent = target;
    pane.threadId = 7;
    pane.style = int32_t(win::WS_CHILD);
    pane.fill = Rgb(10, 20, 30);
    child = sim.AddWindow(pane);
    sim.SetPixel(child, 3, 4, Rgb(200, 100, 50));
    sim.SetForeground(frontWindow);
    sim.ClearLogs();
  }

  // A window of another program in front of the whole target.
  void Cover() {
    sim::WindowSpec c{"Cover", "Cover", {390, 290, 810, 610}};
    c.threadId = 9;
    c.fill = kCoverPink;
    cover = sim.AddWindow(c);
    sim.SetForeground(frontWindow);
    sim.ClearLogs();
  }

  ColourRead Read(int32_t x, int32_t y, Hwnd w, BackgroundRead mode) {
    const CaptureScope scope(sim);
    return ReadColour(sim.desktop(), companion, x, y, w, mode);
  }

  // Nothing moved, nothing raised, no key tapped, the user's window in front.
  void ExpectUntouched() {
    EXPECT_TRUE(sim.Log().empty()) << sim.Log().front();
    EXPECT_TRUE(sim.InputLog().empty());
    EXPECT_EQ(sim.GetForegroundWindow(), frontWindow);
  }

  sim::SimDesktop sim;
  LibraryCompanion companion{sim};
  Hwnd frontWindow = kNoWindow, target = kNoWindow, child = kNoWindow, cover = kNoWindow;
};

TEST_F(ColourReadTest, AVisiblePointIsReadByTheLibraryAsBeforeInEveryMode) {
  for (BackgroundRead mode : {BackgroundRead::Off, BackgroundRead::Covered, BackgroundRead::LeaveMinimised}) {
    const ColourRead r = Read(20, 30, target, mode);
    EXPECT_EQ(r.colour, kRed);
    EXPECT_EQ(r.way, ColourWay::Window);
    EXPECT_FALSE(r.covered);
    EXPECT_FALSE(r.minimised);
  }
  EXPECT_EQ(companion.reads, 3);
  EXPECT_EQ(sim.Captures(), 0);
  const ColourRead screen = Read(420, 330, kNoWindow, BackgroundRead::Covered);
  EXPECT_EQ(screen.colour, kRed);
  EXPECT_EQ(screen.way, ColourWay::Screen);
  ExpectUntouched();
}

// Covered: the capture gives the window's own pixel where its context gives what
// covers it (Windows) or black (Wine), and nothing takes the user's screen.
TEST_F(ColourReadTest, ACoveredPointIsReadFromTheWindowsOwnContentWithoutTouchingAnything) {
  Cover();
  for (bool wine : {false, true}) {
    sim.SetCoveredReadsBlack(wine);
    EXPECT_EQ(sim.WindowPixel(target, 20, 30), wine ? Rgb(0, 0, 0) : kCoverPink);
    for (BackgroundRead mode : {BackgroundRead::Covered, BackgroundRead::LeaveMinimised}) {
      const ColourRead r = Read(20, 30, target, mode);
      EXPECT_EQ(r.colour, kRed);
      EXPECT_EQ(r.way, ColourWay::Capture);
      EXPECT_TRUE(r.covered);
      EXPECT_FALSE(r.captureEmpty);
      // A child control is printed as it shows, whatever covers its window.
      const ColourRead c = Read(3, 4, child, mode);
      EXPECT_EQ(c.colour, Rgb(200, 100, 50));
      EXPECT_EQ(c.way, ColourWay::Capture);
    }
  }
  EXPECT_EQ(companion.reads, 0);
  ExpectUntouched();
}

TEST_F(ColourReadTest, WithTheSettingOffACoveredPointReadsWhatCoversItAsBefore) {
  Cover();
  const ColourRead r = Read(20, 30, target, BackgroundRead::Off);
  EXPECT_EQ(r.colour, kCoverPink);
  EXPECT_EQ(r.way, ColourWay::Window);
  EXPECT_TRUE(r.covered);
  EXPECT_EQ(sim.Captures(), 0);
  ExpectUntouched();
}

// A window that prints nothing (another process's window under Wine): the read
// goes on as the library reads it, and says the capture gave nothing.
TEST_F(ColourReadTest, ACaptureThatPrintsNothingFallsBackToTheLibrarysRead) {
  Cover();
  sim.SetPrintsNothing(target, true);
  const ColourRead r = Read(20, 30, target, BackgroundRead::Covered);
  EXPECT_EQ(r.colour, kCoverPink);
  EXPECT_EQ(r.way, ColourWay::Window);
  EXPECT_TRUE(r.captureEmpty);
  EXPECT_EQ(companion.reads, 1);
  ExpectUntouched();
}

TEST_F(ColourReadTest, APointOfAnotherWindowOfTheSameProgramInFrontCountsAsCovered) {
  // Only another top-level window covers: the window's own child does not.
  EXPECT_FALSE(Read(120, 120, target, BackgroundRead::Covered).covered);  // the pane is there
  sim::WindowSpec aux{"Aux", "Aux", {410, 320, 450, 360}};
  aux.threadId = 7;
  sim.AddWindow(aux);
  sim.SetForeground(frontWindow);
  sim.ClearLogs();
  const ColourRead r = Read(20, 30, target, BackgroundRead::Covered);
  EXPECT_TRUE(r.covered);
  EXPECT_EQ(r.colour, kRed);
  EXPECT_EQ(r.way, ColourWay::Capture);
}

// Minimised: nothing to capture. Off and on: the library restores the window and
// brings it to the front, as it always did; the third value leaves it alone.
TEST_F(ColourReadTest, AMinimisedWindowIsRestoredUnlessTheSettingLeavesItAlone) {
  struct Case {
    BackgroundRead mode;
    bool touched;
  };
  for (const Case& c : {Case{BackgroundRead::Off, true}, Case{BackgroundRead::Covered, true},
                        Case{BackgroundRead::LeaveMinimised, false}}) {
    sim.Window(target)->minimized = true;
    sim.SetForeground(frontWindow);
    sim.ClearLogs();
    const ColourRead r = Read(20, 30, target, c.mode);
    EXPECT_TRUE(r.minimised);
    EXPECT_EQ(sim.Captures(), 0);
    if (c.touched) {
      EXPECT_EQ(r.way, ColourWay::Window);
      EXPECT_EQ(r.colour, kRed);
      EXPECT_FALSE(sim.Window(target)->minimized);
      EXPECT_EQ(sim.GetForegroundWindow(), target);
    } else {
      EXPECT_EQ(r.way, ColourWay::None);
      EXPECT_EQ(r.colour, kInvalidColour);
      EXPECT_TRUE(sim.Window(target)->minimized);
      ExpectUntouched();
    }
  }
  // A child of a minimised window is minimised with it.
  sim.Window(target)->minimized = true;
  EXPECT_TRUE(Read(3, 4, child, BackgroundRead::LeaveMinimised).minimised);
}

TEST(BackgroundReadSetting, ZeroIsOffTwoLeavesMinimisedWindowsAndAnythingElseCaptures) {
  EXPECT_EQ(BackgroundReadFromSetting(0), BackgroundRead::Off);
  EXPECT_EQ(BackgroundReadFromSetting(1), BackgroundRead::Covered);
  EXPECT_EQ(BackgroundReadFromSetting(2), BackgroundRead::LeaveMinimised);
  EXPECT_EQ(BackgroundReadFromSetting(3), BackgroundRead::Covered);
  EXPECT_EQ(BackgroundReadFromSetting(-1), BackgroundRead::Covered);
  sim::SimDesktop sim;
  Settings s;
  LoadSettings(SettingsStore(sim, "C:\\ORVO"), sim, nullptr, s);
  EXPECT_EQ(s.backgroundRead, 1);  // on when the key is missing
  sim.SetIniText("C:\\ORVO\\ORVO.ini", "[COLOR]\r\nBACKGROUND_READ=2\r\n");
  LoadSettings(SettingsStore(sim, "C:\\ORVO"), sim, nullptr, s);
  EXPECT_EQ(s.backgroundRead, 2);
}

// ---------------------------------------------------------------- rows

// Colour-guarded rows bound to the target, played by the session.
class ColourRowsTest : public ColourReadTest {
 protected:
  // One try and a last look unless the keys say otherwise.
  void Play(const std::string& colourIni, const std::vector<Colour>& wanted) {
    sim.SetIniText("C:\\ORVO\\ORVO.ini",
                   "[CONFIG]\r\nLANGUAGE=EN\r\nCONTROL_HANDLE=1\r\nCHECK_WINDOW_LAG=0\r\n" + configIni +
                   "[COLOR]\r\nCHECK_COLOR=1\r\nIGNORE_CLICK=1\r\n" + colourIni + "CHECK_NUMBER=1\r\n");
    session.LoadSettings();
    const std::string selector = session.targeting.BuildWindowSelector(target);
    session.grid.SetRows(int(wanted.size()) + 1);
    for (size_t i = 0; i < wanted.size(); ++i) {
      const int n = int(i) + 1;
      const std::string cells[17] = {FormatRowNumber(n), "", "", "", "", "0", "0", "20", "30", "0",
                                     "0", "0", "0", "LeftClick", selector, "1",
                                     std::to_string(wanted[i])};
      for (int c = 0; c < 17; ++c) session.grid.SetTextMatrix(n, c, cells[c]);
    }
    session.trace.Clear();
    session.controller.Run();
  }
  std::vector<TraceEntry> Entries() const { return test::TraceRows(session.trace); }
  std::vector<RowOutcome> Outcomes() const {
    std::vector<RowOutcome> out;
    for (const TraceEntry& e : Entries()) out.push_back(e.outcome);
    return out;
  }
  std::vector<std::string> ColourFields() const {
    std::vector<std::string> out;
    for (const TraceEntry& e : Entries()) out.push_back(TraceFields(session.trace, e)[10]);
    return out;
  }

  test::SilentPlayerView view;
  Session session{sim.desktop(), companion, view, "C:\\ORVO"};
  std::string configIni;  // more keys of section CONFIG
};

TEST_F(ColourRowsTest, CoveredRowsGoAndSkipAsOnTheUncoveredWindowAndNothingTakesTheScreen) {
  const std::vector<Colour> wanted = {kRed, kGreen, kRed};
  Play("", wanted);
  const std::vector<RowOutcome> uncovered = Outcomes();
  EXPECT_EQ(uncovered, (std::vector<RowOutcome>{RowOutcome::Done, RowOutcome::Skipped, RowOutcome::Done}));
  EXPECT_EQ(ColourFields()[0], "20,30 want 0x0000FF read 0x0000FF x2 by window");

  Cover();
  sim.SetCoveredReadsBlack(true);
  Play("", wanted);
  EXPECT_EQ(Outcomes(), uncovered);
  EXPECT_EQ(ColourFields()[0], "20,30 want 0x0000FF read 0x0000FF x2 by capture, covered");
  for (const TraceEntry& e : Entries()) EXPECT_EQ(e.Way(), ColourWay::Capture);
  EXPECT_EQ(sim.GetForegroundWindow(), frontWindow);
  EXPECT_TRUE(sim.InputLog().empty());
  for (const std::string& line : sim.Log()) EXPECT_EQ(line.find("Foreground"), std::string::npos) << line;
  EXPECT_FALSE(sim.CaptureBitmapHeld()) << "the bitmap goes with the row";
  // The trace window shows the same words in its colour column.
  TraceViewModel view(session.trace);
  view.Refresh(true);
  EXPECT_EQ(view.Cells(0, Language::English)[8], u"20,30 want 0x0000FF read 0x0000FF x2 by capture, covered");

  // Off: the covered point reads black under Wine, as before: red rows skip.
  Play("BACKGROUND_READ=0\r\n", wanted);
  EXPECT_EQ(Outcomes(), std::vector<RowOutcome>(3, RowOutcome::Skipped));
  EXPECT_EQ(ColourFields()[0], "20,30 want 0x0000FF read 0x000000 x3 by window, covered");
}

TEST_F(ColourRowsTest, OneBitmapServesEveryReadOfARowWaitingForItsColourAndGoesWithTheRow) {
  Cover();
  Play("CHECK_NUMBER=7\r\n", {kGreen});
  EXPECT_EQ(Outcomes(), std::vector<RowOutcome>{RowOutcome::Skipped});
  EXPECT_EQ(Entries()[0].colourReads, 9u);  // eight tries and the last look
  EXPECT_EQ(sim.Captures(), 9);
  EXPECT_EQ(sim.CaptureBitmapsMade(), 1);
  EXPECT_FALSE(sim.CaptureBitmapHeld());
}

TEST_F(ColourRowsTest, AMinimisedTargetIsNamedInTheReportAndLeftAloneWhenTheSettingSaysSo) {
  sim.Window(target)->minimized = true;
  Play("BACKGROUND_READ=2\r\n", {kRed});
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Entries()[0].outcome, RowOutcome::Skipped);
  EXPECT_EQ(Entries()[0].reason, RowReason::WindowMinimised);
  EXPECT_EQ(ColourFields()[0], "20,30 want 0x0000FF read nothing x1, window minimised, left where it is");
  EXPECT_TRUE(sim.Window(target)->minimized);
  EXPECT_EQ(sim.GetForegroundWindow(), frontWindow);
  EXPECT_TRUE(sim.PostedLog().empty());

  // On (the default): named, then restored and brought to the front as before; the row goes.
  Play("", {kRed});
  EXPECT_EQ(Entries()[0].outcome, RowOutcome::Done);
  EXPECT_EQ(Entries()[0].reason, RowReason::WindowMinimised);
  EXPECT_EQ(ColourFields()[0], "20,30 want 0x0000FF read 0x0000FF x2 by window, window minimised");
  EXPECT_FALSE(sim.Window(target)->minimized);
  EXPECT_EQ(sim.GetForegroundWindow(), target);
}

// OrvoLib.dll not loaded: what ORVO can read itself (the screen, the window's
// context, a covered point by capture) is read, and says how; a row fails with
// "OrvoLib not loaded" only where the library's own restoring was needed.
TEST_F(ColourRowsTest, WithoutTheLibraryColourRowsReadWhatTheyCanAndFailOnlyWhereItWasNeeded) {
  companion.missing = true;
  // The library's thread attach is a call it needs: not made here.
  configIni = "AttachThreadInput=0\r\n";
  const std::string noAttach;
  const std::vector<Colour> wanted = {kRed, kGreen, kRed};
  const std::vector<RowOutcome> asWithIt = {RowOutcome::Done, RowOutcome::Skipped, RowOutcome::Done};
  struct Scene {
    const char* name;
    std::function<void()> set;
    const char* field;  // the first row's colour column
  };
  const Scene scenes[] = {
      {"uncovered", [] {}, "20,30 want 0x0000FF read 0x0000FF x2 by window"},
      {"covered", [this] { Cover(); sim.SetCoveredReadsBlack(true); },
       "20,30 want 0x0000FF read 0x0000FF x2 by capture, covered"},
  };
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.name);
    scene.set();
    Play(noAttach, wanted);
    EXPECT_EQ(Outcomes(), asWithIt);
    for (const TraceEntry& e : Entries()) EXPECT_NE(e.reason, RowReason::LibraryMissing);
    EXPECT_EQ(ColourFields()[0], scene.field);
    EXPECT_EQ(companion.reads, 0);
  }
  EXPECT_EQ(sim.GetForegroundWindow(), frontWindow);

  // A minimised target needs the library to restore it: that row says so.
  sim.Window(target)->minimized = true;
  Play(noAttach, {kRed});
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Entries()[0].outcome, RowOutcome::Failed);
  EXPECT_EQ(Entries()[0].reason, RowReason::LibraryMissing);
  EXPECT_EQ(companion.reads, 3);  // two tries and the last look
  // Left where it is by the setting, it needs nothing of the library.
  Play(noAttach + "BACKGROUND_READ=2\r\n", {kRed});
  EXPECT_EQ(Entries()[0].outcome, RowOutcome::Skipped);
  EXPECT_EQ(Entries()[0].reason, RowReason::WindowMinimised);
  EXPECT_EQ(companion.reads, 3);
  // With the attach asked for, the row needed the library for its action.
  sim.Window(target)->minimized = false;
  configIni.clear();
  Play("", {kRed});
  EXPECT_EQ(Entries()[0].outcome, RowOutcome::Failed);
  EXPECT_EQ(Entries()[0].reason, RowReason::LibraryMissing);
}

TEST_F(ColourReadTest, WithoutTheLibraryTheScreenAndAWindowAreReadAsItWouldReadThem) {
  companion.missing = true;
  ColourRead r = Read(420, 330, kNoWindow, BackgroundRead::Covered);
  EXPECT_EQ(r.colour, kRed);
  EXPECT_EQ(r.way, ColourWay::Screen);
  EXPECT_FALSE(r.byLibrary);
  r = Read(20, 30, target, BackgroundRead::Off);
  EXPECT_EQ(r.colour, kRed);
  EXPECT_EQ(r.way, ColourWay::Window);
  EXPECT_FALSE(r.byLibrary);
  EXPECT_EQ(companion.reads, 0);
  ExpectUntouched();
  // A window that shows nothing of itself needs the library's raising.
  sim.Window(target)->spec.visible = false;
  r = Read(20, 30, target, BackgroundRead::Covered);
  EXPECT_EQ(r.colour, kInvalidColour);
  EXPECT_TRUE(r.byLibrary);
  EXPECT_EQ(companion.reads, 1);
}

}  // namespace
}  // namespace orvo
