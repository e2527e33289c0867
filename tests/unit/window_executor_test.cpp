#include "actions/window_executor.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/sim/sim_companion.h"
#include "platform/sim/sim_desktop.h"
#include "platform/win_constants.h"
#include "player/run_controller.h"
#include "quiet_views.h"
#include "run_fakes.h"

namespace orvo {
namespace {

using Lines = std::vector<std::string>;

class WindowExecutorTest : public ::testing::Test {
 protected:
  WindowExecutorTest() {
    settings.attachThreadInput = false;
    settings.sleepKeyDownAndUp = 0;
    main = sim.AddWindow({"TargetMain", "Target", {100, 50, 500, 450}, {4, 30}, 0, 0, 7, 7});
    sim::WindowSpec child;
    child.className = "Edit";
    child.parent = main;
    child.rect = {120, 100, 300, 130};
    child.processId = child.threadId = 7;
    edit = sim.AddWindow(child);
  }

  void Run(Hwnd w, const std::string& code, const std::string& value, int32_t px = 10,
           int32_t py = 20, const std::string& ctrl = "0", const std::string& shift = "0",
           const std::string& alt = "0") {
    sim.ClearLogs();
    exec.ExecuteInWindow(w, code, value, px, py, ctrl, shift, alt);
  }

  // The posted messages without the window: "WM_X wParam lParam".
  Lines Posted() const {
    Lines out;
    for (const auto& line : sim.Log()) {
      if (line.rfind("PostMessage ", 0) == 0) out.push_back(line.substr(line.find(' ', 12) + 1));
    }
    return out;
  }

  sim::SimDesktop sim;
  Settings settings;
  ScriptGrid grid;
  test::SilentPlayerView view;
  test::RunWiring wiring;
  RunController controller{sim.desktop(), settings,    grid,           view,
                           wiring.rows,   wiring.ping, wiring.instead, nullptr};
  sim::SimCompanion companion{sim};
  test::FakeRootFocus focus;
  Typer typer{sim.desktop(), settings, focus};
  WindowTargeting targeting{sim.desktop(), settings};
  WindowExecutor exec{sim.desktop(), settings, targeting, typer, companion, controller};
  Hwnd main = 0, edit = 0;
};

TEST_F(WindowExecutorTest, PlainPathMessagesOfEveryMouseCode) {
  const std::string l = "0x14000A";  // x 10, y 20
  struct Case { const char* code; Lines messages; };
  const Case cases[] = {
      {"LeftClick", {"WM_LBUTTONDOWN 0x0 " + l, "WM_LBUTTONUP 0x0 " + l}},
      {"leftclick", {"WM_LBUTTONDOWN 0x0 " + l, "WM_LBUTTONUP 0x0 " + l}},
      {"LeftDoubleClick", {"WM_LBUTTONDOWN 0x0 " + l, "WM_LBUTTONUP 0x0 " + l,
                           "WM_LBUTTONDBLCLK 0x0 " + l, "WM_LBUTTONUP 0x0 " + l}},
      {"LeftClickDown", {"WM_LBUTTONDOWN 0x0 " + l}},
      {"LeftClickUp", {"WM_LBUTTONUP 0x0 " + l}},
      {"RightClick", {"WM_RBUTTONDOWN 0x0 " + l, "WM_RBUTTONUP 0x0 " + l}},
      {"RightDoubleClick", {"WM_RBUTTONDOWN 0x0 " + l, "WM_RBUTTONUP 0x0 " + l,
                            "WM_RBUTTONDBLCLK 0x0 " + l, "WM_RBUTTONUP 0x0 " + l}},
      {"RightClickDown", {"WM_RBUTTONDOWN 0x0 " + l}},
      {"RightClickUp", {"WM_RBUTTONUP 0x0 " + l}},
      {"MiddleClick", {"WM_MBUTTONDOWN 0x0 " + l, "WM_MBUTTONUP 0x0 " + l}},
      {"MiddleDoubleClick", {"WM_MBUTTONDOWN 0x0 " + l, "WM_MBUTTONUP 0x0 " + l,
                             "WM_MBUTTONDBLCLK 0x0 " + l, "WM_MBUTTONUP 0x0 " + l}},
      {"MiddleDown", {"WM_MBUTTONDOWN 0x0 " + l}},
      {"MiddleUp", {"WM_MBUTTONUP 0x0 " + l}},
      {"MouseMove", {"WM_MOUSEMOVE 0x0 " + l}},
      {"Move", {"WM_MOUSEMOVE 0x0 " + l}},
      {"DragAndDrop", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Run(edit, c.code, "");
    EXPECT_EQ(Posted(), c.messages);
  }
}

TEST_F(WindowExecutorTest, WParamSettingsAndMouseMoveBeforeClicks) {
  settings.wParamLMouse = 1;
  settings.wParamRMouse = 2;
  settings.wParamMMouse = 16;
  settings.moveMouseClick = true;
  Run(edit, "LeftClick", "");
  EXPECT_EQ(Posted(), (Lines{"WM_MOUSEMOVE 0x1 0x14000A", "WM_LBUTTONDOWN 0x1 0x14000A",
                             "WM_LBUTTONUP 0x0 0x14000A"}));
  Run(edit, "RightClick", "");
  EXPECT_EQ(Posted()[1], "WM_RBUTTONDOWN 0x2 0x14000A");
  Run(edit, "MiddleDoubleClick", "");
  EXPECT_EQ(Posted()[3], "WM_MBUTTONDBLCLK 0x10 0x14000A");
  Run(edit, "MiddleDown", "");  // no move before a single button message
  EXPECT_EQ(Posted(), Lines{"WM_MBUTTONDOWN 0x10 0x14000A"});
}

TEST_F(WindowExecutorTest, WheelCountsAreNotchesMinusOne) {
  Run(edit, "WheelDown", "");
  EXPECT_EQ(Posted(), (Lines{"WM_MOUSEWHEEL 0xFF880000 0x14000A", "0x115 0x1 0x0"}));
  Run(edit, "WheelUp", "3");
  ASSERT_EQ(Posted().size(), 8u);
  EXPECT_EQ(Posted()[0], "WM_MOUSEWHEEL 0x780000 0x14000A");
  EXPECT_EQ(Posted()[1], "0x115 0x0 0x0");
  Run(edit, "WheelDown", "-1");
  EXPECT_TRUE(Posted().empty());
}

TEST_F(WindowExecutorTest, NegativeClientXKeepsY) {
  Run(edit, "LeftClickDown", "", -4, 20);
  EXPECT_EQ(Posted(), Lines{"WM_LBUTTONDOWN 0x0 0x14FFFC"});
}

TEST_F(WindowExecutorTest, KeyMessagesOfTheKeyboardCodes) {
  settings.sleepBetweenKeys = 5;
  struct Case { const char* code; const char* value; Lines messages; };
  const Case cases[] = {
      {"KeyBoardChar", "a", {"WM_CHAR 0x61 0x0"}},
      {"KeyBoardDown", "a", {"WM_KEYDOWN 0x41 0x1C0001"}},
      {"KeyBoardUp", "{ENTER}", {"WM_KEYUP 0xD 0x1C0001"}},
      {"KeyBoardDown", "{ENTER}", {"WM_KEYDOWN 0xD 0x1C0001"}},
      {"KeyBoardDownUp", "ab", {"WM_KEYDOWN 0x41 0x1C0001", "WM_KEYUP 0x41 0x1C0001",
                                "WM_KEYDOWN 0x42 0x1C0001", "WM_KEYUP 0x42 0x1C0001"}},
      {"KeyBoardDownUpAndChar", "x", {"WM_KEYDOWN 0x78 0x1C0001", "WM_CHAR 0x78 0x0",
                                      "WM_KEYUP 0x78 0x1C0001"}},
      {"KeyBoardSystemDown", "{F4}", {"WM_SYSKEYDOWN 0x73 0x60100001"}},
      {"KeyBoardSystemUp", "q", {"WM_SYSKEYUP 0x51 0x60100001"}},
      {"KeyBoardSystemChar", "q", {"WM_SYSCHAR 0x51 0x60100001"}},
      {"KeyBoardDown", "{enter}", {"WM_KEYDOWN 0x7B 0x1C0001", "WM_KEYDOWN 0x45 0x1C0001",
                                   "WM_KEYDOWN 0x4E 0x1C0001", "WM_KEYDOWN 0x54 0x1C0001",
                                   "WM_KEYDOWN 0x45 0x1C0001", "WM_KEYDOWN 0x52 0x1C0001",
                                   "WM_KEYDOWN 0x7D 0x1C0001"}},  // names compare exactly
      {"keyboarddown", "a", {}},  // the key table compares code names exactly
      {"KeyBoardDown", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.value);
    Run(edit, c.code, c.value);
    EXPECT_EQ(Posted(), c.messages);
  }
}

TEST_F(WindowExecutorTest, CharactersOfARunAreFollowedByTheKeyboardWait) {
  settings.sleepBetweenKeys = 5;
  Run(edit, "KeyBoardDownUp", "ab");
  const auto& posted = sim.PostedLog();
  ASSERT_EQ(posted.size(), 4u);
  EXPECT_GE(posted[2].timeUs - posted[1].timeUs, 5000u);
  EXPECT_GE(sim.NowUs() - posted[3].timeUs, 5000u);  // after the last one too
}

TEST_F(WindowExecutorTest, NoneTypesPiecesAndAutoItUsesTheSendKeysEngine) {
  Run(edit, "None", "hi{ENTER}");
  EXPECT_EQ(Posted(), (Lines{"WM_CHAR 0x68 0x0", "WM_CHAR 0x69 0x0", "WM_KEYDOWN 0xD 0x0"}));
  Run(edit, "KeyBoardAutoIT", "^c");
  Run(edit, "KeyPress", "x");
  ASSERT_EQ(companion.Calls().size(), 2u);
  EXPECT_EQ(companion.Calls()[0].text, "^c");
  EXPECT_EQ(companion.Calls()[0].window, edit);
}

// A key the target turns into a character is taken before the pieces behind it
// are posted: a round trip, then the window's paint, which its loop takes only
// once everything posted is taken. The text reaches the target in its order; the
// messages stay the ones posted without the wait.
TEST_F(WindowExecutorTest, TypedTextReachesTheTargetInItsOrder) {
  struct Case {
    const char* value;
    std::string text;  // as the target's message loop makes it
    size_t waits;      // keys waited for
  };
  const Case cases[] = {
      {"Hello ORVO 42{ENTER}line two", "Hello ORVO 42\rline two", 1},
      {"a{TAB}b{BACKSPACE}c", "a\tb\bc", 2},
      {"{ESC}x{SPACEBAR}y", "\x1bx y", 2},
      {"1{NUMPAD7}{NUMPAD+}2{NUMPAD.}", "17+2.", 3},
      {"one{NUMPADENTER}{ENTER}two", "one\r\rtwo", 2},
      {"x{F5}{LEFT}{DELETE}y", "xy", 0},  // no character: nothing to wait for
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Run(edit, "None", c.value);
    EXPECT_EQ(sim.TranslatedCharacters(edit), c.text);
    const auto& checks = sim.QueueChecks();
    ASSERT_EQ(checks.size(), 2 * c.waits);
    for (size_t i = 0; i < checks.size(); ++i) {
      EXPECT_EQ(checks[i].window, edit);
      EXPECT_EQ(checks[i].kind, i % 2 ? sim::QueueCheck::Kind::Paint : sim::QueueCheck::Kind::RoundTrip);
      // Right behind the key-down it waits for.
      ASSERT_GT(checks[i].postedBefore, 0u);
      EXPECT_EQ(sim.PostedLog()[checks[i].postedBefore - 1].message, win::WM_KEYDOWN);
    }
  }
  // Typed to the root window, the waits are for the root too.
  settings.sendkeyRootWindows = true;
  Run(edit, "None", "a{ENTER}b");
  ASSERT_EQ(sim.QueueChecks().size(), 2u);
  EXPECT_EQ(sim.QueueChecks()[1].window, main);
  EXPECT_EQ(sim.TranslatedCharacters(main), "a\rb");
}

// Where no paint can come, or the target does not answer, the typing goes on
// after the round trip, as it did without the wait; a window that never paints
// holds it for a second at most.
TEST_F(WindowExecutorTest, TypingWaitsOnlyForATargetThatCanPaint) {
  const Hwnd hidden = sim.AddWindow({"Hidden", "", {0, 0, 50, 50}, {0, 0}, 0, 0, 7, 7});
  sim.ShowWindow(hidden, 0);
  const Hwnd ours = sim.AddWindow({"Ours", "", {0, 0, 50, 50}, {0, 0}, 0, 0, 1, 1000});
  const Hwnd minimised = sim.AddWindow({"Min", "", {0, 0, 50, 50}, {0, 0}, 0, 0, 7, 7});
  sim.ShowWindow(minimised, win::SW_MINIMIZE);
  const Hwnd hung = sim.AddWindow({"Hung", "", {0, 0, 50, 50}, {0, 0}, 0, 0, 7, 7});
  sim.SetHung(hung, true);
  const Hwnd still = sim.AddWindow({"Still", "", {0, 0, 50, 50}, {0, 0}, 0, 0, 7, 7});
  sim.SetNeverPaints(still, true);
  const struct {
    const char* name;
    Hwnd window;
    bool painted;       // the paint was asked for
    uint64_t heldMs;    // the typing held this long, virtual time
  } cases[] = {
      {"Hidden", hidden, false, 0},    {"OfThisThread", ours, false, 0},
      {"Minimised", minimised, false, 0}, {"Hung", hung, false, 1000},
      {"NeverPaints", still, true, 1000},  {"Paints", edit, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.ClearLogs();
    const uint64_t t0 = sim.NowUs();
    typer.PostKeyToWindow(c.window, "{ENTER}");
    typer.PostKeyToWindow(c.window, "z");
    const uint64_t held = sim.NowUs() - t0;
    EXPECT_GE(held, c.heldMs * 1000);
    EXPECT_LT(held, c.heldMs * 1000 + 2000);
    ASSERT_EQ(sim.PostedLog().size(), 2u);
    EXPECT_EQ(sim.QueueChecks().size(), c.painted ? 2u : 1u);
  }
}

TEST_F(WindowExecutorTest, RootWindowReceivesKeysWhenAsked) {
  settings.sendkeyRootWindows = true;
  Run(edit, "KeyBoardChar", "a");
  ASSERT_EQ(sim.PostedLog().size(), 1u);
  EXPECT_EQ(sim.PostedLog()[0].window, main);
  Run(edit, "LeftClickDown", "");  // mouse messages still go to the window
  EXPECT_EQ(sim.PostedLog()[0].window, edit);
  Run(edit, "KeyBoardAutoIT", "z");
  EXPECT_EQ(companion.Calls().back().window, main);
}

TEST_F(WindowExecutorTest, WindowMovesKeepTheSize) {
  Run(edit, "FControlMove", "", 30, 40);
  Run(edit, "FAppMove", "", 5, 6);
  EXPECT_EQ(sim.Log(), Lines{"MoveWindow 0x10010 5,6 400x400"});  // the root window
  Rect r;
  sim.GetWindowRect(edit, &r);
  EXPECT_EQ(r, (Rect{30, 40, 210, 70}));
}

TEST_F(WindowExecutorTest, SleepScriptIsCutShortAtTheNextSecond) {
  grid.SetRows(2);
  uint64_t elapsed = 0;
  wiring.rows.play = [&](int32_t) {
    const uint64_t t0 = sim.NowUs();
    exec.ExecuteInWindow(edit, "FSleepScript", "5", 0, 0, "0", "0", "0");
    elapsed = sim.NowUs() - t0;
    return true;
  };
  controller.Run();
  EXPECT_GE(elapsed, 5'000'000u);
  EXPECT_LT(elapsed, 5'010'000u);

  sim.AtMs(sim.NowUs() / 1000 + 2500, [&] { controller.Pause(); });
  controller.Run();
  EXPECT_GE(elapsed, 3'000'000u);
  EXPECT_LT(elapsed, 3'010'000u);
}

TEST_F(WindowExecutorTest, ScreenToClientMovesTheRealCursorAndPutsItBack) {
  settings.screenToClient = 1;
  sim.SetCursorPos(1, 2);
  sim.SetForeground(main);
  Run(main, "LeftClick", "", 54, 80);
  EXPECT_EQ(sim.Log(), (Lines{"SetCursorPos 154,130",
                              "PostMessage 0x10010 WM_LBUTTONDOWN 0x0 0x320032",
                              "PostMessage 0x10010 WM_LBUTTONUP 0x0 0x320032", "SetCursorPos 1,2"}));
}

TEST_F(WindowExecutorTest, AttachAndActivateSurroundTheRow) {
  settings.attachThreadInput = true;
  settings.setActiveWindow = true;
  Run(edit, "", "x");  // an empty code posts nothing
  EXPECT_TRUE(sim.PostedLog().empty());
  ASSERT_EQ(companion.Calls().size(), 3u);
  EXPECT_EQ(companion.Calls()[0].what, "AttachThreadInput");
  EXPECT_EQ(companion.Calls()[0].a, 1);
  EXPECT_EQ(companion.Calls()[1].what, "SetActiveWindow");
  EXPECT_EQ(companion.Calls()[2].a, 0);
}

// The library calls as "Attach <window> <flag>", "SendKeys <text>"...
Lines LibraryCalls(const sim::SimCompanion& companion, Hwnd edit) {
  Lines out;
  for (const auto& c : companion.Calls()) {
    const std::string who = c.window == edit ? "edit" : "other";
    if (c.what == "AttachThreadInput") {
      out.push_back("Attach " + who + " " + std::to_string(c.a));
    } else {
      out.push_back(c.what + " " + who);
    }
  }
  return out;
}

// A scene of its own for each case of a table.
struct FreshScene : WindowExecutorTest {
  void TestBody() override {}
  using WindowExecutorTest::companion;
  using WindowExecutorTest::edit;
  using WindowExecutorTest::exec;
  using WindowExecutorTest::main;
  using WindowExecutorTest::settings;
  using WindowExecutorTest::sim;
};

// Rows that only post to one window in front share one attachment, kept from
// the first row to the release; anything else gets its own as before.
TEST_F(WindowExecutorTest, AttachmentIsKeptAcrossRowsThatOnlyPostToTheWindowInFront) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, bool>> rows;  // code, to the edit (else the other)
    std::function<void(FreshScene&)> setUp;
    Lines calls;  // the library calls, the release included
  };
  const std::vector<std::pair<std::string, bool>> kTwoClicks = {{"LeftClick", true},
                                                                {"LeftClick", true}};
  const Lines kEachRowAttaches = {"Attach edit 1", "Attach edit 0", "Attach edit 1",
                                  "Attach edit 0"};
  const Case cases[] = {
      {"three clicks", {{"LeftClick", true}, {"LeftClick", true}, {"RightClick", true}}, nullptr,
       {"Attach edit 1", "Attach edit 0"}},
      {"another window",
       {{"LeftClick", true}, {"LeftClick", true}, {"LeftClick", false}},
       nullptr,
       {"Attach edit 1", "Attach edit 0", "Attach other 1", "Attach other 0"}},
      {"the send-keys engine attaches by itself",
       {{"LeftClick", true}, {"KeyPress", true}, {"LeftClick", true}},
       nullptr,
       {"Attach edit 1", "Attach edit 0", "Attach edit 1", "SendKeys edit", "Attach edit 0",
        "Attach edit 1", "Attach edit 0"}},
      {"typing goes by its own attachment",
       {{"LeftClick", true}, {"", true}, {"None", true}},
       nullptr,
       {"Attach edit 1", "Attach edit 0", "Attach edit 1", "Attach edit 0"}},
      {"window not in front", kTwoClicks, [](FreshScene& t) { t.sim.SetForeground(kNoWindow); },
       kEachRowAttaches},
      {"no hung test of the row", kTwoClicks,
       [](FreshScene& t) { t.settings.checkWindowLag = false; }, kEachRowAttaches},
      {"the child on another thread than its parent", kTwoClicks,
       [](FreshScene& t) {
         sim::WindowSpec spec;
         spec.className = "Edit";
         spec.parent = t.main;
         spec.rect = {120, 200, 300, 230};
         spec.processId = 7;
         spec.threadId = 8;
         t.edit = t.sim.AddWindow(spec);
       },
       kEachRowAttaches},
      {"library missing", kTwoClicks, [](FreshScene& t) { t.companion.SetMissing(true); },
       kEachRowAttaches},
      {"keeping not asked for", kTwoClicks,
       [](FreshScene& t) { t.exec.KeepAttachmentBetweenRows(false); }, kEachRowAttaches},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshScene t;
    t.settings.attachThreadInput = true;
    t.exec.KeepAttachmentBetweenRows(true);
    const Hwnd other = t.sim.AddWindow({"Other", "Other", {600, 50, 800, 250}, {4, 30}, 0, 0, 9, 9});
    t.sim.SetForeground(t.main);
    if (c.setUp) c.setUp(t);
    t.sim.ClearLogs();
    size_t clicks = 0;
    for (const auto& [code, toEdit] : c.rows) {
      if (!toEdit) t.sim.SetForeground(other);
      t.exec.ExecuteInWindow(toEdit ? t.edit : other, code, "k", 10, 20, "0", "0", "0");
      if (code.find("Click") != std::string::npos) ++clicks;
    }
    t.exec.ReleaseAttachment();
    EXPECT_EQ(LibraryCalls(t.companion, t.edit), c.calls);
    EXPECT_EQ(t.exec.AttachedWindow(), kNoWindow);
    // The same messages to the target as with an attachment for each row.
    size_t buttons = 0;
    for (const auto& m : t.sim.PostedLog()) buttons += m.message == win::WM_LBUTTONUP || m.message == win::WM_RBUTTONUP;
    EXPECT_EQ(buttons, clicks);
  }
}

// A release asked while a row plays (a Stop from a pump inside it) detaches at
// the row's end, not between its messages.
TEST_F(WindowExecutorTest, ReleaseAskedDuringARowDetachesAtItsEnd) {
  settings.attachThreadInput = true;
  settings.sleepMouseDownAndUp = 1000;  // a wait that pumps
  exec.KeepAttachmentBetweenRows(true);
  sim.SetForeground(main);
  Run(edit, "LeftClick", "");
  ASSERT_EQ(exec.AttachedWindow(), edit);
  sim.At(sim.NowUs() + 500000, [&] {
    exec.ReleaseAttachment();
    EXPECT_EQ(exec.AttachedWindow(), edit) << "still attached inside the row";
  });
  exec.ExecuteInWindow(edit, "LeftClick", "", 10, 20, "0", "0", "0");
  EXPECT_EQ(exec.AttachedWindow(), kNoWindow);
  EXPECT_EQ(LibraryCalls(companion, edit), (Lines{"Attach edit 1", "Attach edit 0"}));
  // The next row attaches afresh.
  Run(edit, "LeftClick", "");
  EXPECT_EQ(companion.Calls().back().a, 1);
  EXPECT_EQ(exec.AttachedWindow(), edit);
}

TEST_F(WindowExecutorTest, ModifierPathHoldsEachModifierItsOwnWay) {
  settings.keyboardCtrl = true;
  settings.keyboardAlt = false;
  settings.sleepKeyDownAndUp = 3;
  Run(edit, "KeyBoardDownUp", "{F5}", 10, 20, "1", "0", "1");
  EXPECT_EQ(sim.Log(), (Lines{
      "keybd_event 0xA2 scan=0x1D down",
      "PostMessage 0x10020 WM_SYSKEYDOWN 0xA4 0x21380001",
      "PostMessage 0x10020 WM_SYSKEYDOWN 0x74 0x60100001",  // one key-down, with Alt
      "PostMessage 0x10020 WM_SYSKEYUP 0xA4 0xC0380001",
      "keybd_event 0xA2 scan=0x1D up"}));
  EXPECT_EQ(sim.NowUs(), 6000u);  // a key-up wait before each release
}

TEST_F(WindowExecutorTest, ModifierPathActions) {
  struct Case { const char* code; const char* value; const char* alt; Lines posted; };
  const Case cases[] = {
      {"KeyBoardChar", "ab", "0", {"WM_KEYDOWN 0x41 0x1C0001"}},  // the whole value's first key
      {"None", "{LALT}", "0", {"WM_KEYDOWN 0x12 0x20380001"}},
      {"LeftClick", "", "0", {"WM_LBUTTONDOWN 0x0 0x14000A", "WM_LBUTTONUP 0x0 0x14000A"}},
      {"RightDoubleClick", "", "0", {"WM_RBUTTONDBLCLK 0x0 0x14000A"}},
      {"MiddleUp", "", "0", {"WM_MBUTTONUP 0x0 0x14000A"}},
      {"WheelDown", "9", "0", {"WM_MOUSEWHEEL 0xFF880000 0x14000A", "0x115 0x1 0x0"}},
      {"MouseMove", "", "0", {"WM_MOUSEMOVE 0x0 0x14000A"}},
      {"KeyBoardSystemUp", "x", "0", {"WM_SYSKEYDOWN 0x58 0x60100001"}},
      {"FSleepScript", "5", "0", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Run(edit, c.code, c.value, 10, 20, "0", "1", c.alt);
    Lines posted = Posted();
    EXPECT_EQ(posted, c.posted);
    EXPECT_EQ(sim.InputLog().size(), 2u);  // Shift down and up
  }
  Run(edit, "KeyBoardAutoIT", "x", 0, 0, "1");
  EXPECT_EQ(companion.Calls().back().window, edit);
}

TEST(KeyCodes, TokenCodesCompareExactly) {
  EXPECT_EQ(KeyTokenCode("{ENTER}"), 13);
  EXPECT_EQ(KeyTokenCode("{enter}"), -1);
  EXPECT_EQ(KeyTokenCode("{BS}"), 8);
  EXPECT_EQ(KeyTokenCode("{LSHIFT}"), 160);
  EXPECT_EQ(KeyTokenCode("`"), 192);
  EXPECT_EQ(KeyTokenCode("a"), -1);
  EXPECT_EQ(KeyCodeOf("abc"), 65);
  EXPECT_EQ(KeyCodeOf("{F13}"), '{');
  EXPECT_EQ(KeyCodeOf("{F12}"), 123);
  EXPECT_EQ(KeyCodeOf(""), 0);
}

TEST_F(WindowExecutorTest, FileVariantPostsTheOlderActions) {
  settings.sleepKeyDownAndUp = 0;
  sim.ClearLogs();
  exec.ExecuteInWindowFromFile(edit, "LeftDoubleClick", "hi", 10, 20, "0", "0", "0");
  EXPECT_EQ(Posted(), (Lines{"WM_LBUTTONDOWN 0x0 0x14000A", "WM_LBUTTONUP 0x0 0x14000A",
                             "WM_LBUTTONDBLCLK 0x0 0x14000A", "WM_LBUTTONUP 0x0 0x14000A",
                             "WM_CHAR 0x68 0x0", "WM_CHAR 0x69 0x0"}));
  sim.ClearLogs();
  exec.ExecuteInWindowFromFile(edit, "KeyPress", "{ENTER}", 0, 0, "0", "0", "0");
  EXPECT_TRUE(Posted().empty());
  EXPECT_EQ(companion.Calls().back().text, "{ENTER}");
  sim.ClearLogs();
  exec.ExecuteInWindowFromFile(edit, "Move", "v", 10, 20, "0", "0", "1");
  EXPECT_EQ(sim.Log(), (Lines{"PostMessage 0x10020 WM_SYSKEYDOWN 0xA4 0x21380001",
                              "PostMessage 0x10020 WM_SYSKEYDOWN 0x56 0x60100001",
                              "PostMessage 0x10020 WM_MOUSEMOVE 0x0 0x14000A",
                              "PostMessage 0x10020 WM_KEYUP 0xA4 0xC0380001"}));
}

TEST_F(WindowExecutorTest, VanishedWindowReceivesNothingAndNothingBreaks) {
  sim.DestroyWindow(edit);
  Run(edit, "LeftClick", "abc");
  Run(edit, "FAppMove", "");
  EXPECT_TRUE(sim.PostedLog().empty());
}

}  // namespace
}  // namespace orvo
