#include "targeting/window_targeting.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_desktop.h"
#include "platform/win_constants.h"
#include "run_fakes.h"

namespace orvo {
namespace {

constexpr uint64_t kSecond = 10'000'000;  // FILETIME ticks

class TargetingTest : public ::testing::Test {
 protected:
  TargetingTest() {
    // Two instances of one program: the older one is created last, so it is in front.
    sim.SetProcess(20, 500 * kSecond, "C:\\app.exe");
    sim.SetProcess(10, 100 * kSecond, "C:\\app.exe");
    second = sim.AddWindow({"AppMain", "Save [x] (1)", {0, 0, 300, 200}, {4, 30}, 0, 0, 20, 20});
    first = sim.AddWindow({"AppMain", "Save [x] (1)", {400, 0, 700, 200}, {4, 30}, 0, 0, 10, 10});
    button1 = Child(first, "Button", "OK", {410, 50, 460, 70});
    edit = Child(first, "Edit", "", {410, 80, 600, 100});
    button2 = Child(first, "Button", "Cancel", {470, 50, 520, 70});
    group = Child(first, "Button", "Group", {405, 40, 690, 190});
  }

  Hwnd Child(Hwnd parent, const char* cls, const char* caption, Rect r) {
    sim::WindowSpec spec;
    spec.className = cls;
    spec.caption = caption;
    spec.parent = parent;
    spec.rect = r;
    spec.processId = 10;
    spec.threadId = 10;
    return sim.AddWindow(spec);
  }

  sim::SimDesktop sim;
  Settings settings;
  WindowTargeting t{sim.desktop(), settings};
  Hwnd first = 0, second = 0, button1 = 0, edit = 0, button2 = 0, group = 0;
};

TEST_F(TargetingTest, SelectorNamesThePathFromTheTopLevelWindow) {
  EXPECT_EQ(t.BuildWindowSelector(button2),
            "[\"Window\"](\"AppMain\",\"Save x 1\",1)[\"Window\"](\"Button\",\"Cancel\",2)");
  settings.controlCaption = 0;  // class mode
  EXPECT_EQ(t.BuildWindowSelector(edit),
            "[\"Window\"](\"AppMain\",\"\",1)[\"Window\"](\"Edit\",\"\",1)");
}

TEST_F(TargetingTest, InstancesAreNumberedByStartTimeWhateverTheirZOrder) {
  EXPECT_EQ(t.TopLevelNumber(first), 1);
  EXPECT_EQ(t.TopLevelNumber(second), 2);
  sim.BringWindowToTop(second);
  EXPECT_EQ(t.TopLevelNumber(first), 1);
  EXPECT_EQ(t.FindWindowBySelector(t.BuildWindowSelector(second)), second);
  EXPECT_EQ(t.FindWindowBySelector(t.BuildWindowSelector(first)), first);
}

TEST_F(TargetingTest, UnknownStartTimesFallBackToHandleOrder) {
  sim.SetProcess(10, 0, "");
  sim.SetProcess(20, 0, "");
  EXPECT_EQ(t.TopLevelNumber(second), 1);  // the smaller handle
  EXPECT_EQ(t.TopLevelNumber(first), 2);
  EXPECT_EQ(t.FindWindowBySelector(t.BuildWindowSelector(first)), first);
}

TEST_F(TargetingTest, SelectorsRoundTripForEveryWindowOfTheTree) {
  for (Hwnd w : {first, second, button1, edit, button2, group}) {
    for (int16_t captionMode : {1, 0}) {
      settings.controlCaption = captionMode;
      EXPECT_EQ(t.FindWindowBySelector(t.BuildWindowSelector(w)), w) << w << " mode " << captionMode;
    }
  }
}

TEST_F(TargetingTest, ChildMatchesByClassAndNumberAfterItsCaptionChanges) {
  const std::string selector = t.BuildWindowSelector(button2);
  sim.SetWindowText(button2, "Renamed");
  EXPECT_EQ(t.FindWindowBySelector(selector), button2);
}

TEST_F(TargetingTest, MissingWindowCostsAboutOneHundredMillisecondsPerElement) {
  const std::string selector = t.BuildWindowSelector(button2);
  sim.DestroyWindow(first);
  sim.DestroyWindow(second);
  const uint64_t t0 = sim.NowUs();
  EXPECT_EQ(t.FindWindowBySelector(selector), kNoWindow);
  EXPECT_GE(sim.NowUs() - t0, 200'000u);  // two elements, each tried twice 100 ms apart
  EXPECT_LT(sim.NowUs() - t0, 202'000u);

  settings.waitWindowExists = 1000;
  const uint64_t t1 = sim.NowUs();
  t.FindWindowBySelector(SelectorElement("Nothing", "", 1));
  EXPECT_GE(sim.NowUs() - t1, 1'100'000u);  // twelve tries
  EXPECT_LT(sim.NowUs() - t1, 1'102'000u);
}

TEST_F(TargetingTest, WindowThatAppearsDuringTheWaitIsFound) {
  settings.waitWindowExists = 2000;
  Hwnd late = kNoWindow;
  sim.AtMs(450, [&] { late = sim.AddWindow({"Late", "Later"}); });
  EXPECT_EQ(t.FindWindowBySelector(SelectorElement("Late", "Later", 1)), late);
  EXPECT_NE(late, kNoWindow);
  EXPECT_LT(sim.NowUs(), 600'000u);
}

TEST_F(TargetingTest, MissingChildEndsTheSearchWithoutFurtherWaits) {
  std::string selector = SelectorElement("AppMain", "Save x 1", 1) + SelectorElement("Static", "", 1);
  for (int i = 0; i < 1000; ++i) selector += SelectorElement("Button", "", 1);
  const uint64_t t0 = sim.NowUs();
  EXPECT_EQ(t.FindWindowBySelector(selector), kNoWindow);
  EXPECT_LT(sim.NowUs() - t0, 150'000u);  // one child wait, not a thousand
}

TEST_F(TargetingTest, OlderCommandElementsAreSkipped) {
  const std::string selector = "[\"Delay\"](100)" + SelectorElement("AppMain", "Save x 1", 1) +
                               "[\"ClickLeft\"](1,2)" + SelectorElement("Edit", "", 1);
  EXPECT_EQ(t.FindWindowBySelector(selector), edit);
  EXPECT_EQ(t.FindWindowBySelector("[\"window\"](\"AppMain\",\"Save x 1\",2)"), second);
}

TEST_F(TargetingTest, MalformedSelectorsGiveNoWindowAndNoCrash) {
  const std::string cases[] = {
      "",
      "[",
      "[\"Window\"",
      "[\"Window\"](",
      "[\"Window\"](\"AppMain",
      "[\"Window\"](\"AppMain\",\"Save x 1\",",
      "[\"Window\"](\"AppMain\",\"Save x 1\",99999999999999)",
      "[\"Window\"](\"AppMain\",\"Save x 1\",-1)",
      "[\"Window\"](\"AppMain\",\"Save x 1\",0)",
      "]][[\"Window\"]]]",
      std::string(10000, '['),
  };
  for (const auto& s : cases) {
    SCOPED_TRACE(s.substr(0, 60));
    EXPECT_EQ(t.FindWindowBySelector(s), kNoWindow);
  }
  const auto steps = ParseSelector("[\"Window\"](\"AppMain\",\"Save x 1\",99999999999999)");
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].number, 32767);
}

TEST(SelectorReading, AnArgumentEndsAtTheNearestKeywordInAnyLetterCase) {
  struct Case {
    std::string text;
    std::vector<SelectorStep> steps;
  };
  const Case cases[] = {
      {"[\"WINDOW\"](\"A\",\"b\",1)[\"cLiCkLeFt\"](1,2)[\"Window\"](\"C\",\"\",2)",
       {{"A", "b", 1}, {"C", "", 2}}},
      {"[\"Window\"](\"A\",\"\",1)[\"Move\"][\"ClickLeftDown\"][\"Window\"](\"B\",\"\",3)",
       {{"A", "", 1}, {"B", "", 3}}},
      // A keyword inside the caption ends the argument there.
      {"[\"Window\"](\"A\",\"x[\"Delay\"]y\",1)", {{"A", "", 0}}},
      // The name runs to the first "]": the head is not a window name, and its
      // argument runs to the end.
      {"[[[\"Window\"](\"A\",\"\",3)", {}},
      {"x[\"Window\"](\"A\",\"c\",1)[\"Window\"]", {{"A", "c", 1}, {"", "", 0}}},
      {"[\"SendKey\"](\"[\"Window\"](\"A\",\"\",1)\")[\"window\"](\"B\",\"q\",4)",
       {{"A", "", 1}, {"B", "q", 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto steps = ParseSelector(c.text);
    ASSERT_EQ(steps.size(), c.steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(steps[i].className, c.steps[i].className);
      EXPECT_EQ(steps[i].caption, c.steps[i].caption);
      EXPECT_EQ(steps[i].number, c.steps[i].number);
    }
  }
}

TEST(SelectorNames, CaptionsLoseBracketsAndBothNamesAreTrimmed) {
  EXPECT_EQ(CleanCaption("  Save [x] (1) #<a>  "), "Save x 1 a");
  EXPECT_EQ(CleanCaption(std::string(300, 'c')).size(), 259u);
  EXPECT_EQ(CleanClassName("  Edit  "), "Edit");
  EXPECT_EQ(CleanClassName(std::string("Ab\0cd", 5)), "Ab");
}

TEST_F(TargetingTest, WindowAtPointPrefersTheSmallestVisibleControl) {
  // The group frame covers the buttons and comes later in Z order.
  sim.BringWindowToTop(group);
  EXPECT_EQ(sim.WindowFromPoint({430, 60}), group);
  EXPECT_EQ(t.WindowAtPoint(430, 60), button1);
  EXPECT_EQ(t.WindowAtPoint(650, 150), group);
  EXPECT_EQ(t.WindowAtPoint(2000, 2000), kNoWindow);
  EXPECT_EQ(t.WindowAtPoint(100, 100), second);  // no parent: the window itself
}

TEST_F(TargetingTest, RootWindowFollowsParentsAndOwners) {
  sim::WindowSpec owned;
  owned.className = "Dialog";
  owned.owner = first;
  const Hwnd dialog = sim.AddWindow(owned);
  EXPECT_EQ(t.RootWindow(edit), first);
  EXPECT_EQ(t.RootWindow(dialog), first);
  EXPECT_EQ(t.RootWindow(first), first);
  EXPECT_EQ(t.RealParent(dialog), kNoWindow);  // an owned window is top-level
}

TEST_F(TargetingTest, HungTestAsksTheParentOrTheWindowItself) {
  EXPECT_FALSE(t.IsWindowHung(edit));
  sim.SetHung(first, true);
  EXPECT_TRUE(t.IsWindowHung(edit));
  EXPECT_TRUE(t.IsWindowHung(first));
  EXPECT_FALSE(t.IsWindowHung(kNoWindow));
}

TEST_F(TargetingTest, BringToFrontRetriesAndRestoresAMinimizedWindow) {
  sim.SetForeground(second);
  sim.ShowWindow(first, win::SW_MINIMIZE);
  sim.ClearLogs();
  t.BringToFront(first);
  EXPECT_EQ(sim.GetForegroundWindow(), first);
  EXPECT_FALSE(sim.IsIconic(first));
  EXPECT_EQ(sim.Log(), (std::vector<std::string>{"AttachThreadInput 20 10 on",
                                                 "SetForegroundWindow 0x10020",
                                                 "AttachThreadInput 20 10 off",
                                                 "ShowWindow 0x10020 9"}));
  sim.ClearLogs();
  t.BringToFront(first);  // already in front: nothing
  EXPECT_TRUE(sim.Log().empty());
}

TEST_F(TargetingTest, FocusRootAndTypeTypesIntoTheRootWindow) {
  Settings s;
  s.sleepKeyDownAndUp = 0;
  test::FakeRootFocus focus;
  Typer typer(sim.desktop(), s, focus);
  sim.SetForeground(second);
  t.FocusRootAndType(edit, "{LSHIFT}", typer);
  EXPECT_EQ(sim.GetForegroundWindow(), first);
  const auto& input = sim.InputLog();
  ASSERT_EQ(input.size(), 2u);
  EXPECT_EQ(input[0].vk, 0xA0u);
}

TEST_F(TargetingTest, HighlightOnlyExistingWindows) {
  t.HighlightWindow(first, 3);
  t.HighlightWindow(0xDEAD, 3);
  EXPECT_EQ(sim.Log(), std::vector<std::string>{"HighlightFrame 0x10020 3"});
}

}  // namespace
}  // namespace orvo
