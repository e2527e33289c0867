// The hook watchdog on the simulated desktop: a hook the system dropped is probed
// and installed again, with a line in the trace; no probe while input arrives or
// while the desktop is idle, at most one a second; a probe our hook sees reaches
// neither the hotkeys nor the recorder.
#include "platform/hook_watchdog.h"

#include <gtest/gtest.h>

#include "aids/editor_record_sink.h"
#include "aids/hotkeys.h"
#include "aids/recorder.h"
#include "editor/script_editor.h"
#include "editor/session.h"
#include "platform/sim/sim_companion.h"
#include "platform/sim/sim_desktop.h"
#include "platform/win_constants.h"
#include "quiet_views.h"
#include "trace/trace.h"

namespace orvo {
namespace {

using test::CountingTarget;

class HookWatchdogTest : public ::testing::Test {
 protected:
  HookWatchdogTest() {
    sim.SetIniText("C:\\ORVO\\ORVO.ini", "[HOTKEY]\r\nF5=HOTKEY_RUN\r\n");
    SetWarningTrace(&trace);
    // Some time has passed since the start of the system.
    sim.AdvanceUs(5'000'000);
  }
  ~HookWatchdogTest() override { SetWarningTrace(nullptr); }

  void AdvanceMs(uint64_t ms) { sim.AdvanceUs(ms * 1000); }
  // Time passes in small steps, as a pumping user-interface thread sees it.
  void PassMs(uint64_t ms) {
    for (uint64_t t = 0; t < ms; t += 5) sim.Sleep(5);
  }
  void Press(uint8_t vk) {
    sim.KeybdEvent(vk, 0, 0);
    sim.KeybdEvent(vk, 0, win::KEYEVENTF_KEYUP);
  }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> lines;
    TraceEntry e;
    for (uint64_t n = trace.First(); n < trace.End(); ++n) {
      if (trace.Get(n, &e) && e.IsWarning()) lines.push_back(trace.Text(e.detail));
    }
    return lines;
  }
  uint64_t MsOf(uint64_t us) const { return us / 1000; }

  sim::SimDesktop sim;
  Trace trace{sim};
  SettingsStore store{sim.desktop().profiles, "C:\\ORVO"};
  CountingTarget target;
  HotkeyHook hotkeys{sim.desktop(), store, target};
};

TEST_F(HookWatchdogTest, ADroppedHookIsProbedAndInstalledAgainWithinATenthOfASecond) {
  hotkeys.SetEnabled(true);
  ASSERT_EQ(sim.HookInstalls(), 1);
  sim.DropHooks();
  const uint64_t pressedUs = sim.NowUs();
  Press(116);  // the system took it, the hook saw nothing
  EXPECT_EQ(target.runs, 0);

  uint64_t liveAgainUs = 0;
  for (int i = 0; i < 1000 && !liveAgainUs; ++i) {
    sim.Sleep(1);
    if (sim.KeyboardHookLive()) liveAgainUs = sim.NowUs();
  }
  ASSERT_EQ(sim.HookProbes().size(), 1u);
  const sim::HookProbe probe = sim.HookProbes()[0];
  EXPECT_TRUE(probe.keyboard);
  EXPECT_FALSE(probe.eaten) << "nothing saw it: the hook is gone";
  EXPECT_GE(MsOf(probe.timeUs - pressedUs), HookWatchdog::kQuietMs) << "after the input, not in it";
  ASSERT_GT(liveAgainUs, probe.timeUs);
  EXPECT_LE(MsOf(liveAgainUs - probe.timeUs), 100u);
  EXPECT_EQ(sim.HookInstalls(), 2);
  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "the keyboard hook had stopped receiving input; it is installed again"}));

  // The user's next F5 works, and the probes are over.
  Press(116);
  EXPECT_EQ(target.runs, 1);
  PassMs(3000);
  EXPECT_EQ(sim.HookProbes().size(), 1u);
}

TEST_F(HookWatchdogTest, AHookThatAnsweredLateIsInstalledAgainBeforeTheNextKey) {
  hotkeys.SetEnabled(true);
  // Shift is answered so late that the system drops the hook after it.
  sim.AnswerHooksLate(sim::SimDesktop::kLowLevelHooksTimeoutMs + 100);
  Press(16);
  sim.AnswerHooksLate(0);
  EXPECT_FALSE(sim.KeyboardHookLive());
  PassMs(400);
  EXPECT_TRUE(sim.KeyboardHookLive());
  EXPECT_EQ(Warnings(),
            (std::vector<std::string>{
                "the keyboard hook had stopped receiving input after it answered late; it is installed again"}));
  Press(116);
  EXPECT_EQ(target.runs, 1) << "no key was lost to the dropped hook";

  // Late but kept: one probe, seen, and nothing installed again.
  sim.AnswerHooksLate(HookWatchdog::kLateMs + 20);
  Press(16);
  sim.AnswerHooksLate(0);
  PassMs(2000);
  ASSERT_EQ(sim.HookProbes().size(), 2u);
  EXPECT_TRUE(sim.HookProbes()[1].eaten);
  EXPECT_EQ(sim.HookInstalls(), 2);
  EXPECT_EQ(Warnings().size(), 1u);
}

TEST_F(HookWatchdogTest, NoProbeWhileInputArrivesNorOnAnIdleOrAWatchedDesktop) {
  hotkeys.SetEnabled(true);
  // Idle for a minute: a probe would count as input and keep the screen saver off.
  PassMs(60'000);
  // Typing the hook sees.
  for (int i = 0; i < 30; ++i) {
    Press('A');
    PassMs(150);
  }
  PassMs(3000);
  EXPECT_TRUE(sim.HookProbes().empty());

  // Gone while the user types a key every 150 ms for three seconds: the probe
  // waits for the first quiet 200 ms.
  sim.DropHooks();
  uint64_t lastKeyUs = 0;
  for (int i = 0; i < 20; ++i) {
    Press('B');
    lastKeyUs = sim.NowUs();
    PassMs(150);
  }
  PassMs(1000);
  ASSERT_EQ(sim.HookProbes().size(), 1u);
  EXPECT_GE(sim.HookProbes()[0].timeUs, lastKeyUs + HookWatchdog::kQuietMs * 1000);
  EXPECT_LT(sim.HookProbes()[0].timeUs, lastKeyUs + (HookWatchdog::kQuietMs + 50) * 1000);
  EXPECT_TRUE(sim.KeyboardHookLive());
}

TEST_F(HookWatchdogTest, AtMostOneProbeASecond) {
  // The keyboard hook never sees the mouse: each pause after a move is a doubt.
  hotkeys.SetEnabled(true);
  for (int i = 0; i < 30; ++i) {
    sim.MouseEvent(win::MOUSEEVENTF_MOVE, 1, 0, 0);
    PassMs(250);
  }
  const auto& probes = sim.HookProbes();
  ASSERT_GE(probes.size(), 5u);
  for (size_t i = 1; i < probes.size(); ++i) {
    EXPECT_GE(probes[i].timeUs - probes[i - 1].timeUs, HookWatchdog::kProbeEveryMs * 1000u) << i;
  }
  for (const auto& p : probes) EXPECT_TRUE(p.eaten) << "the live hook ate its probe";
  EXPECT_EQ(sim.HookInstalls(), 1);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(HookWatchdogTest, ProbesReachNeitherTheHotkeysNorTheRecorder) {
  sim::SimCompanion companion{sim};
  test::SilentPlayerView player;
  Session session{sim.desktop(), companion, player, "C:\\ORVO"};
  test::QuietEditorView view;
  ScriptEditor editor{session, view};
  EditorRecordSink sink{editor};
  Recorder recorder{sim.desktop(), session.settings, sink};
  editor.SetStartupWait();
  editor.SetStartupHandle();
  editor.SelectStartupAction();
  hotkeys.SetEnabled(true);
  recorder.Start();
  const int32_t rowsBefore = session.grid.Rows();

  // An F5 carrying our mark, and one carrying another ORVO's: neither is the user's.
  sim.KeybdEventWithExtra(116, 0, 0, HookProbeMark(sim::SimDesktop::kProcessId));
  sim.KeybdEventWithExtra(116, 0, win::KEYEVENTF_KEYUP, HookProbeMark(sim::SimDesktop::kProcessId));
  EXPECT_EQ(sim.GetAsyncKeyState(116), 0) << "ours is eaten";
  sim.KeybdEventWithExtra(116, 0, 0, HookProbeMark(sim::SimDesktop::kProcessId + 1));
  EXPECT_NE(sim.GetAsyncKeyState(116), 0) << "another ORVO's is passed on";
  sim.KeybdEventWithExtra(116, 0, win::KEYEVENTF_KEYUP, HookProbeMark(sim::SimDesktop::kProcessId + 1));
  // The watchdog's own probes, of both hooks, after a drop.
  sim.DropHooks();
  Press('Q');
  sim.MouseEvent(win::MOUSEEVENTF_MOVE, 1, 0, 0);
  PassMs(3000);
  EXPECT_TRUE(sim.KeyboardHookLive());
  EXPECT_TRUE(sim.MouseHookLive());
  // Doubts after the reinstall come back as probes the hooks see and eat.
  sim.MouseEvent(win::MOUSEEVENTF_MOVE, 1, 0, 0);
  PassMs(3000);
  bool eatenKeyboardProbe = false;
  for (const auto& p : sim.HookProbes()) eatenKeyboardProbe |= p.keyboard && p.eaten;
  EXPECT_TRUE(eatenKeyboardProbe);

  EXPECT_EQ(target.runs, 0);
  EXPECT_EQ(session.grid.Rows(), rowsBefore) << "no row recorded";
  Press(116);
  EXPECT_EQ(target.runs, 1);
  EXPECT_EQ(session.grid.Rows(), rowsBefore + 1);
  recorder.Stop();
}

TEST_F(HookWatchdogTest, AHookThatCannotBeInstalledAgainIsSaidOnceTriedEachSecondAndSaidWhenItIsBack) {
  hotkeys.SetEnabled(true);
  sim.DropHooks();
  sim.FailHookInstalls(true);
  Press(16);
  PassMs(5000);
  EXPECT_FALSE(sim.KeyboardHookLive());
  sim.FailHookInstalls(false);
  PassMs(1100);
  EXPECT_TRUE(sim.KeyboardHookLive());
  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "the keyboard hook had stopped receiving input and could not be installed again: "
                            "the hotkeys and the recorder miss keys until it is",
                            "the keyboard hook had stopped receiving input; it is installed again"}));
  Press(116);
  EXPECT_EQ(target.runs, 1);
  EXPECT_TRUE(hotkeys.Installed());
}

TEST(HookProbeMark, CarriesTheProcessAndIsToldFromOtherExtraInformation) {
  EXPECT_EQ(HookProbeMark(0x12345), 0x4F522345u);
  EXPECT_TRUE(IsHookProbeMark(HookProbeMark(7)));
  EXPECT_FALSE(IsHookProbeMark(0));
  EXPECT_FALSE(IsHookProbeMark(0x4F530001));
  HookWatchdog dog(HookProbeMark(7));
  EXPECT_EQ(dog.Seen(HookProbeMark(7), 10, 10), HookWatchdog::Event::OwnProbe);
  EXPECT_EQ(dog.Seen(HookProbeMark(8), 10, 10), HookWatchdog::Event::OtherProbe);
  EXPECT_EQ(dog.Seen(0x12345678, 10, 10), HookWatchdog::Event::Input);
  // Ticks wrap after 49.7 days; lateness is a difference.
  EXPECT_EQ(dog.Seen(0, 0xFFFFFFF0u, 0x10), HookWatchdog::Event::Input);
}

}  // namespace
}  // namespace orvo
