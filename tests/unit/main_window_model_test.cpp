#include "editor/main_window_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/sim/sim_desktop.h"

namespace orvo {
namespace {

TEST(MainWindowTitle, FurtherInstancesAreNumbered) {
  sim::SimDesktop sim;
  auto start = [&] {
    sim::WindowSpec spec;
    spec.className = kMainWindowClass;
    const Hwnd w = sim.AddWindow(spec);
    sim.SetWindowText(w, MainWindowTitle(sim, kMainWindowClass, w));
    return sim.WindowText(w);
  };
  EXPECT_EQ(start(), "ORVO v4.4.9");
  EXPECT_EQ(start(), "[1] ORVO v4.4.9");
  EXPECT_EQ(start(), "[2] ORVO v4.4.9");
}

TEST(MainWindowTitle, OtherClassesAndThisWindowDoNotCount) {
  sim::SimDesktop sim;
  sim::WindowSpec other;
  other.className = "Notepad";
  other.caption = "ORVO v4.4.9";
  sim.AddWindow(other);
  sim::WindowSpec mine;
  mine.className = kMainWindowClass;
  mine.caption = "ORVO v4.4.9";
  const Hwnd w = sim.AddWindow(mine);
  EXPECT_EQ(MainWindowTitle(sim, kMainWindowClass, w), "ORVO v4.4.9");
}

class PlacementTest : public ::testing::Test {
 protected:
  sim::SimDesktop sim;
  SettingsStore store{sim, "C:\\ORVO"};
  Settings settings;
  static constexpr int32_t kScreenW = 1280 * 15;
  static constexpr int32_t kScreenH = 1024 * 15;

  Placement Start(const std::string& ini) {
    sim.SetIniText(store.IniPath(), "[CONFIG]\r\n" + ini);
    LoadSettings(store, sim, nullptr, settings);
    return StartupPlacement(store, settings, kScreenW, kScreenH);
  }
};

TEST_F(PlacementTest, MissingKeysGiveTheDefaults) {
  const Placement p = Start("");
  EXPECT_EQ(p.top, 0);
  EXPECT_EQ(p.width, kDesignWidth);
  EXPECT_EQ(p.height, kScreenH - 450);
  EXPECT_EQ(p.left, kScreenW - kDesignWidth);
}

// A start with ORVO.ini missing, or holding no line it could read, places the
// window as a first start does.
TEST_F(PlacementTest, AMissingOrGarbledFileGivesTheDefaults) {
  const Placement defaults{kScreenW - kDesignWidth, 0, kDesignWidth, kScreenH - 450};
  LoadSettings(store, sim, nullptr, settings);
  EXPECT_EQ(StartupPlacement(store, settings, kScreenW, kScreenH), defaults) << "missing";
  const char* const garbled[] = {"\x01\x02\xff\xfe=\r\n[[[\r\n", "ORVOLEFT=1\r\n",
                                 "[OTHER]\r\nORVOTOP=9\r\n"};
  for (const char* garbage : garbled) {
    SCOPED_TRACE(garbage);
    sim.SetIniText(store.IniPath(), garbage);
    settings = Settings{};
    LoadSettings(store, sim, nullptr, settings);
    EXPECT_EQ(StartupPlacement(store, settings, kScreenW, kScreenH), defaults);
  }
}

TEST_F(PlacementTest, StoredValuesAreUsed) {
  const Placement p = Start("ORVOTOP=300\r\nORVOLEFT=600\r\nORVOHEIGHT=9000\r\nORVOWIDTH=4600\r\n");
  EXPECT_EQ(p, (Placement{600, 300, 4600, 9000}));
}

TEST_F(PlacementTest, ClampsBringTheWindowBackOnScreen) {
  // Left beyond the screen: flush with the right edge.
  EXPECT_EQ(Start("ORVOLEFT=99999\r\n").left, kScreenW - kDesignWidth);
  EXPECT_EQ(Start("ORVOLEFT=99999\r\nORVOWIDTH=4650\r\n").left, kScreenW - 4650);
  // Width too small or too wide: the design width.
  EXPECT_EQ(Start("ORVOWIDTH=500\r\n").width, kDesignWidth);
  EXPECT_EQ(Start("ORVOWIDTH=99999\r\n").width, kDesignWidth);
  EXPECT_EQ(Start("ORVOWIDTH=1000\r\n").width, 1000);
  // Height beyond the screen; top beyond the screen.
  EXPECT_EQ(Start("ORVOHEIGHT=99999\r\n").height, kScreenH - 450);
  EXPECT_EQ(Start("ORVOTOP=99999\r\n").top, 0);
  // Garbage reads as 0 and out-of-range numbers saturate before the clamps.
  EXPECT_EQ(Start("ORVOLEFT=abc\r\n").left, 0);
  EXPECT_EQ(Start("ORVOLEFT=99999999999999\r\n").left, kScreenW - kDesignWidth);
}

// After the clamps, in pixels: whole on the work area of the monitor that shows
// most of the window, at every scale and on every monitor.
TEST(KeepOnWorkArea, TheWindowStartsWholeOnTheWorkAreaOfItsMonitor) {
  // The wide layout of the end-to-end tests: the primary 1280x1024, a 1024x768
  // one left of it and lower; a taskbar of 40 px at the primary's bottom.
  const std::vector<Monitor> monitors = {
      {{0, 0, 1280, 1024}, 144, true, {0, 0, 1280, 984}},
      {{-1024, 128, 0, 896}, 144, false, {}}};
  const struct {
    const char* why;
    Rect window, kept;
  } cases[] = {
      {"fits: as it stands", {200, 100, 650, 700}, {200, 100, 650, 700}},
      // 12000 twips saved at 96 (800 px) are 1200 px at 144.
      {"past the right edge", {1200, 100, 1650, 700}, {830, 100, 1280, 700}},
      {"over the taskbar", {200, 700, 650, 1300}, {200, 384, 650, 984}},
      {"taller than the work area", {200, 0, 650, 1100}, {200, 0, 650, 984}},
      {"past the left edge of the second", {-1324, 28, -874, 628}, {-1024, 128, -574, 728}},
      {"mostly on the second", {-300, 200, 150, 500}, {-450, 200, 0, 500}},
      {"on the second: as it stands", {-924, 148, -474, 648}, {-924, 148, -474, 648}},
      {"on no monitor: the nearest", {3000, 5000, 3450, 5600}, {830, 384, 1280, 984}},
      {"above both: the nearest is the primary", {-500, -900, -50, -300}, {0, 0, 450, 600}},
  };
  for (const auto& c : cases) {
    const Rect kept = KeepOnWorkArea(c.window, monitors);
    EXPECT_EQ(kept, c.kept) << c.why << ": " << kept.left << "," << kept.top << "-" << kept.right
                            << "," << kept.bottom;
  }
  // One monitor without a known work area: its whole rectangle.
  const std::vector<Monitor> one = {{{0, 0, 1280, 1024}, 96, true}};
  EXPECT_EQ(KeepOnWorkArea({1000, 0, 1300, 994}, one), (Rect{980, 0, 1280, 994}));
  EXPECT_EQ(KeepOnWorkArea({1000, 0, 1300, 994}, {}), (Rect{1000, 0, 1300, 994}));
}

TEST_F(PlacementTest, ClosingANormalWindowWritesPlacementAndMenuShow) {
  WriteClosePlacement(store, {100, 200, 4500, 7000}, WindowShowState::Normal);
  EXPECT_EQ(sim.IniText(store.IniPath()),
            "[CONFIG]\r\nORVOTOP=200\r\nORVOLEFT=100\r\nORVOHEIGHT=7000\r\nORVOWIDTH=4500\r\n"
            "[MENU]\r\nSHOW=0\r\n");
}

TEST_F(PlacementTest, ClosingAMinimizedOrMaximizedWindowWritesNothing) {
  WriteClosePlacement(store, {1, 2, 3, 4}, WindowShowState::Minimized);
  WriteClosePlacement(store, {1, 2, 3, 4}, WindowShowState::Maximized);
  EXPECT_FALSE(sim.HasFile(store.IniPath()));
}

TEST_F(PlacementTest, ExitMenuWritesTopAndLeftOnly) {
  WriteExitPlacement(store, {100, 200, 4500, 7000});
  EXPECT_EQ(sim.IniText(store.IniPath()), "[CONFIG]\r\nORVOTOP=200\r\nORVOLEFT=100\r\n");
}

TEST(MainWindowModel, TrayRecordAndBuildFolders) {
  const TrayIcon icon = MainTrayIcon(0x1234);
  EXPECT_EQ(icon.window, 0x1234u);
  EXPECT_EQ(icon.id, 1u);
  EXPECT_EQ(icon.flags, 7u);
  EXPECT_EQ(icon.callbackMessage, 512u);
  EXPECT_EQ(icon.tip, "ORVO v4.4.9");

  sim::SimDesktop sim;
  SettingsStore store(sim, "C:\\ORVO");
  EnsureBuildFolders(sim, store);
  EXPECT_TRUE(sim.DirectoryExists("C:\\ORVO\\Build"));
  EXPECT_TRUE(sim.DirectoryExists("C:\\ORVO\\Build\\data"));
  EnsureBuildFolders(sim, store);  // a second start finds them
  EXPECT_TRUE(sim.DirectoryExists("C:\\ORVO\\build\\DATA"));
}

TEST(MainWindowModel, LowWindowsHideMenusAndKeepTheRunToolbarInView) {
  struct Case { int32_t height, inner; bool menus; int32_t frame1Top; bool gridChanged; };
  const Case cases[] = {
      {8115, 7500, true, 4305, true},    // tall: the grid takes the rest
      {6500, 5900, true, 4305, false},   // between: the toolbar stays
      {6000, 5400, true, 4600, false},   // low: inner - 800
      {1570, 1000, true, 200, false},    // menus come back at 1570
      {1500, 1200, false, 720, false},   // compact: inner - 480
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    const MainLayout l = ComputeMainLayout(4500, c.height, c.inner, false);
    EXPECT_EQ(l.menusVisible, c.menus);
    EXPECT_EQ(l.statusVisible, c.menus);
    EXPECT_EQ(l.frame1Top, c.frame1Top);
    EXPECT_EQ(l.gridHeightChanged, c.gridChanged);
  }
  EXPECT_EQ(ComputeMainLayout(4500, 8115, 7500, false).gridHeight, 7500 - 4740 - 345);
  const MainLayout minimized = ComputeMainLayout(4500, 300, 0, true);
  EXPECT_TRUE(minimized.menusVisible);
  EXPECT_FALSE(minimized.gridHeightChanged);
}

// The ways out of the main window, in every situation that changes them.
TEST(PlanClose, EachRouteInEachSituation) {
  using R = CloseRoute;
  using E = CloseEnd;
  using P = ClosePlacementWrite;
  const CloseSituation idle{false, 0, 0};
  const CloseSituation running{false, 1, 0};       // Run's loop on the stack
  const CloseSituation hotkeyRunning{false, 1, 1};  // a hotkey's run
  const CloseSituation commandLine{true, 1, 0};     // /play:
  struct Case {
    const char* what;
    CloseRoute route;
    CloseSituation situation;
    ClosePlan plan;  // offerToSave, unattended, shutDownAids, placement, removeTrayIcon, end
  };
  const Case cases[] = {
      // The Exit button ends at once: nothing written, the tray icon left.
      {"button, idle", R::ExitButton, idle, {true, false, false, P::None, false, E::ExitProcess}},
      {"button, running", R::ExitButton, running, {true, false, false, P::None, false, E::ExitProcess}},
      // A scheduler's run asks nothing and saves its trace.
      {"button, command line", R::ExitButton, commandLine,
       {false, false, false, P::None, false, E::EndCommandLineRun}},
      // File > Exit writes top and left and removes the tray icon.
      {"menu, idle", R::ExitMenu, idle, {true, false, false, P::AtExit, true, E::ExitProcess}},
      {"menu, hotkey run", R::ExitMenu, hotkeyRunning,
       {true, false, false, P::AtExit, true, E::ExitProcess}},
      {"menu, command line", R::ExitMenu, commandLine,
       {true, false, false, P::AtExit, true, E::EndCommandLineRun}},
      // Closing the window destroys it, unless a run's loop would outlive it.
      {"close, idle", R::CloseWindow, idle, {true, false, true, P::AtClose, true, E::DestroyWindow}},
      {"close, running", R::CloseWindow, running, {true, false, true, P::AtClose, true, E::ExitProcess}},
      {"close, hotkey run", R::CloseWindow, hotkeyRunning,
       {true, true, true, P::AtClose, true, E::ExitProcess}},
      {"close, command line", R::CloseWindow, commandLine,
       {true, false, true, P::AtClose, true, E::EndCommandLineRun}},
      // The system's question only asks; the system ends the session itself.
      {"session end, idle", R::SessionEnding, idle, {true, false, false, P::None, false, E::KeepRunning}},
      {"session end, hotkey run", R::SessionEnding, hotkeyRunning,
       {true, true, false, P::None, false, E::KeepRunning}},
      {"session end, command line", R::SessionEnding, commandLine,
       {true, false, false, P::None, false, E::KeepRunning}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ClosePlan plan = PlanClose(c.route, c.situation);
    EXPECT_EQ(plan.offerToSave, c.plan.offerToSave);
    EXPECT_EQ(plan.unattended, c.plan.unattended);
    EXPECT_EQ(plan.shutDownAids, c.plan.shutDownAids);
    EXPECT_EQ(plan.placement, c.plan.placement);
    EXPECT_EQ(plan.removeTrayIcon, c.plan.removeTrayIcon);
    EXPECT_EQ(plan.end, c.plan.end);
  }
}

// The program's start for every kind of command line: the order of the steps,
// what each kind adds, and the one step it ends in.
TEST(PlanStartup, StepsInOrderForEachCommandLine) {
  using S = StartupStep;
  const std::vector<S> loaded = {S::BuildSession, S::LoadSettings, S::CreateMainWindow, S::ApplyTitle};
  const std::vector<S> prepared = {S::ResetRunState, S::ApplyPlacement, S::ApplyPanelDefaults};
  const std::vector<S> built = {S::EnsureBuildFolders, S::CreateGrid, S::ApplyLanguage,
                                S::SelectStartupAction};
  auto join = [](std::initializer_list<std::vector<S>> parts) {
    std::vector<S> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  struct Case {
    const char* line;
    bool pointerFile;
    std::vector<S> steps;
  };
  const Case cases[] = {
      // A plain start: shown once everything is in place, then the message loop.
      {"", false,
       join({loaded, prepared, built, {S::FinishStartup, S::Show, S::MessageLoop}})},
      // harrow.cur in the program folder: the pointer comes after the title.
      {"", true,
       join({loaded, {S::LoadPointerFile}, prepared, built,
             {S::FinishStartup, S::Show, S::MessageLoop}})},
      // "DESKTOP": the shortcut after the panel's defaults, and no script.
      {"DESKTOP", false,
       join({loaded, prepared, {S::CreateDesktopShortcut}, built,
             {S::FinishStartup, S::Show, S::MessageLoop}})},
      // A script file: read and run before the window is first shown.
      {"C:\\scripts\\a.txt", false,
       join({loaded, prepared, built,
             {S::OpenCommandLineScript, S::FinishStartup, S::Show, S::MessageLoop}})},
      // /play: on the console it came from, shown without the focus, then played;
      // the program ends with the run.
      {"/play:C:\\a.txt /trace:C:\\t.txt", true,
       join({{S::AttachParentConsole}, loaded, {S::LoadPointerFile}, prepared, built,
             {S::FinishStartup, S::ShowWithoutFocus, S::PlayCommandLineScript}})},
      // /windows: decides in place of EVERY_WINDOW, after the settings and just
      // before the run.
      {"/play:a.txt /windows:first", false,
       join({{S::AttachParentConsole}, loaded, prepared, built,
             {S::FinishStartup, S::ShowWithoutFocus, S::ApplyWindowsChoice,
              S::PlayCommandLineScript}})},
      // A command line that makes no sense builds nothing.
      {"/play:a.txt /repeat:0", true, {S::AttachParentConsole, S::ReportBadCommandLine}},
      {"/trace:t.txt", false, {S::AttachParentConsole, S::ReportBadCommandLine}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    StartupInputs inputs;
    inputs.command = ParseStartupCommand(c.line);
    inputs.pointerFilePresent = c.pointerFile;
    const std::vector<S> steps = PlanStartup(inputs);
    EXPECT_EQ(steps, c.steps);
    // Exactly one step ends the program, and it is the last.
    const auto ends = [](S s) {
      return s == S::ReportBadCommandLine || s == S::PlayCommandLineScript || s == S::MessageLoop;
    };
    ASSERT_FALSE(steps.empty());
    EXPECT_TRUE(ends(steps.back()));
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(), ends), 1);
  }
}

}  // namespace
}  // namespace orvo
