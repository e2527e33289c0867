// Global hotkeys: key names, the dispatch rules through the simulated keyboard
// hook, hotkey-started runs and script files, and the hotkey editor's file writes.
#include "aids/hotkeys.h"

#include <gtest/gtest.h>

#include "aids/editor_record_sink.h"
#include "aids/session_hotkeys.h"
#include "editor/script_editor.h"
#include "editor/session.h"
#include "platform/sim/sim_companion.h"
#include "platform/sim/sim_desktop.h"
#include "platform/win_constants.h"
#include "quiet_views.h"

namespace orvo {
namespace {

constexpr const char* kIni = "C:\\ORVO\\ORVO.ini";

TEST(HotkeyKeyName, GivesFunctionKeysAndDigitsOfBothRows) {
  const struct {
    uint32_t vk;
    const char* name;
  } cases[] = {
      {112, "F1"}, {116, "F5"}, {123, "F12"}, {124, "F13"}, {127, "F16"}, {128, ""},
      {111, ""},   {96, "0"},   {99, "3"},    {105, "9"},   {48, "0"},    {51, "3"},
      {57, "9"},   {47, ""},    {58, ""},     {34, ""},     {65, ""},     {0, ""},
      {0x10074, ""},  // only the low 16 bits are a key code
  };
  for (const auto& c : cases) EXPECT_EQ(HotkeyKeyName(c.vk), c.name) << c.vk;
}

// A target that records what the keys asked for.
class FakeTarget : public HotkeyTarget {
 public:
  RunState state = RunState::Stop;
  std::vector<std::string> calls;
  RunState State() override { return state; }
  void Run() override { calls.push_back("Run"); }
  void Pause() override { calls.push_back("Pause"); }
  void Stop() override { calls.push_back("Stop"); }
  void RunScriptFile(const std::string& path) override { calls.push_back("File " + path); }
  void InsertLeftClick() override { calls.push_back("LeftClick"); }
};

class HotkeyDispatchTest : public ::testing::Test {
 protected:
  HotkeyDispatchTest() : store(sim.desktop().profiles, "C:\\ORVO"), hook(sim.desktop(), store, target) {
    sim.SetIniText(kIni,
                   "[HOTKEY]\r\nf5=HOTKEY_RUN\r\nF6=HOTKEY_PAUSE\r\nF7=HOTKEY_STOP\r\n"
                   "3=C:\\scripts\\three.txt\r\n4=C:\\scripts\\missing.txt\r\nF8=hotkey_run\r\n");
    sim.SetFile("C:\\scripts\\three.txt", "");
  }
  void Press(uint8_t vk) {
    sim.KeybdEvent(vk, 0, 0);
    sim.KeybdEvent(vk, 0, win::KEYEVENTF_KEYUP);
  }
  void Down(uint8_t vk) { sim.KeybdEvent(vk, 0, 0); }
  void Up(uint8_t vk) { sim.KeybdEvent(vk, 0, win::KEYEVENTF_KEYUP); }

  sim::SimDesktop sim;
  SettingsStore store;
  FakeTarget target;
  HotkeyHook hook;
};

TEST_F(HotkeyDispatchTest, EachActionActsOnlyFromTheStatesItChanges) {
  hook.SetEnabled(true);
  const struct {
    RunState state;
    uint8_t vk;
    const char* expected;  // "" for nothing
  } cases[] = {
      {RunState::Stop, 116, "Run"},  {RunState::Pause, 116, "Run"},   {RunState::Run, 116, ""},
      {RunState::Run, 117, "Pause"}, {RunState::Pause, 117, ""},      {RunState::Stop, 117, ""},
      {RunState::Run, 118, "Stop"},  {RunState::Pause, 118, "Stop"},  {RunState::Stop, 118, ""},
      // A script file: the main script pauses first when it runs.
      {RunState::Run, '3', "Pause,File C:\\scripts\\three.txt"},
      {RunState::Stop, '3', "File C:\\scripts\\three.txt"},
      {RunState::Pause, 99, "File C:\\scripts\\three.txt"},  // keypad 3, Num Lock on
      {RunState::Run, 34, ""},   // keypad 3 with Num Lock off is Page Down
      {RunState::Run, '4', ""},  // the file is gone
      {RunState::Stop, 119, ""},  // values compare case-sensitively
      {RunState::Stop, 120, ""},  // F9: no binding
  };
  for (const auto& c : cases) {
    target.state = c.state;
    target.calls.clear();
    Press(c.vk);
    std::string got;
    for (const auto& call : target.calls) got += (got.empty() ? "" : ",") + call;
    EXPECT_EQ(got, c.expected) << "vk " << int(c.vk) << " in " << RunStateText(c.state);
  }
}

TEST_F(HotkeyDispatchTest, ModifiersAreIgnoredButSystemKeysTriggerNothing) {
  hook.SetEnabled(true);
  for (uint8_t modifier : {win::VK_CONTROL, win::VK_SHIFT}) {
    target.calls.clear();
    Down(modifier);
    Press(116);
    Up(modifier);
    EXPECT_EQ(target.calls, std::vector<std::string>{"Run"}) << int(modifier);
  }
  target.calls.clear();
  Down(win::VK_MENU);
  Press(116);  // Alt+F5 comes as a system key
  Up(win::VK_MENU);
  EXPECT_TRUE(target.calls.empty());
}

TEST_F(HotkeyDispatchTest, UntickedBoxActsOnNothingAndTickingTwiceInstallsOnce) {
  Press(116);
  Down(win::VK_CONTROL);
  Down(win::VK_SHIFT);
  Press('I');
  EXPECT_TRUE(target.calls.empty());
  EXPECT_FALSE(hook.Installed());

  hook.SetEnabled(true);
  hook.SetEnabled(true);
  Press(116);
  EXPECT_EQ(target.calls, std::vector<std::string>{"Run"}) << "one hook, one action";
  hook.SetEnabled(false);
  EXPECT_FALSE(hook.Installed());
  Press(116);
  EXPECT_EQ(target.calls.size(), 1u);
}

TEST_F(HotkeyDispatchTest, ChangedFileActsAtTheNextPress) {
  hook.SetEnabled(true);
  Press(120);
  EXPECT_TRUE(target.calls.empty());
  store.WriteSetting("HOTKEY", "F9", "HOTKEY_RUN");
  Press(120);
  EXPECT_EQ(target.calls, std::vector<std::string>{"Run"});
}

TEST_F(HotkeyDispatchTest, CtrlShiftIInsertsAClickOnTheReleaseOfI) {
  hook.SetEnabled(true);
  Down(win::VK_LCONTROL);
  Down(win::VK_LSHIFT);
  Down('I');
  EXPECT_TRUE(target.calls.empty()) << "not on the press";
  Up('I');
  EXPECT_EQ(target.calls, std::vector<std::string>{"LeftClick"});
  Up(win::VK_LSHIFT);
  target.calls.clear();
  Press('I');  // Ctrl alone
  EXPECT_TRUE(target.calls.empty());
  Up(win::VK_LCONTROL);
}

// ---------------------------------------------------------------- with a real session

class HotkeySessionTest : public ::testing::Test {
 protected:
  HotkeySessionTest()
      : companion(sim),
        session(sim.desktop(), companion, view, "C:\\ORVO"),
        editor(session, editorView),
        sink(editor),
        target(session, sink),
        hook(sim.desktop(), session.store, target) {}

  void Setup(const std::string& ini) {
    sim.SetIniText(kIni, "[CONFIG]\r\nSLEEP_KEY_DOWN_AND_UP=0\r\nLANGUAGE=EN\r\nTICKER=0\r\n" + ini);
    session.LoadSettings();
    hook.SetEnabled(true);
  }
  void SetRows(const std::vector<std::pair<std::string, std::string>>& rows) {
    session.grid.SetRows(1);
    for (const auto& [value, wait] : rows) {
      const int32_t r = session.grid.Rows();
      session.grid.AddRow();
      const std::string cells[17] = {"", "", value, "", "", "0", "0", "0", "0", wait,
                                     "0", "0", "0", "None", "", "0", ""};
      for (int c = 0; c < 17; ++c) session.grid.SetTextMatrix(r, c, cells[c]);
    }
  }
  void Press(uint8_t vk) {
    sim.KeybdEvent(vk, 0, 0);
    sim.KeybdEvent(vk, 0, win::KEYEVENTF_KEYUP);
  }
  // The letters typed on the screen, with the time of each key-down in ms.
  std::vector<std::pair<char, uint64_t>> Typed() const {
    std::vector<std::pair<char, uint64_t>> out;
    for (const auto& e : sim.InputLog()) {
      if (e.kind == sim::InputEvent::Kind::Key && !(e.flags & win::KEYEVENTF_KEYUP) &&
          e.vk >= 'A' && e.vk <= 'Z') {
        out.emplace_back(char(e.vk), e.timeUs / 1000);
      }
    }
    return out;
  }
  std::string TypedText() const {
    std::string s;
    for (const auto& [c, t] : Typed()) s.push_back(c);
    return s;
  }

  sim::SimDesktop sim;
  sim::SimCompanion companion;
  test::SilentPlayerView view;
  Session session;
  test::QuietEditorView editorView;
  ScriptEditor editor;
  EditorRecordSink sink;
  SessionHotkeyTarget target;
  HotkeyHook hook;
};

TEST_F(HotkeySessionTest, PauseKeyWorksDuringAHotkeyStartedRunAndTheRunKeyResumes) {
  Setup("[HOTKEY]\r\nF5=HOTKEY_RUN\r\nF6=HOTKEY_PAUSE\r\n");
  SetRows({{"a", "100"}, {"b", "100"}, {"c", "100"}});
  bool pausedInside = false;
  sim.AtMs(150, [&] {
    Press(117);
    Press(117);  // twice: still paused
    pausedInside = session.controller.State() == RunState::Pause;
  });
  Press(116);  // the run happens inside the key's handling
  EXPECT_TRUE(pausedInside);
  EXPECT_EQ(session.controller.State(), RunState::Pause);
  EXPECT_EQ(TypedText(), "A");
  EXPECT_EQ(session.controller.StartRow(), 2);

  Press(116);
  EXPECT_EQ(TypedText(), "ABC");
  EXPECT_EQ(session.controller.State(), RunState::Stop);
}

TEST_F(HotkeySessionTest, ScriptFileKeyPausesTheMainScriptPlaysTheFileAndResumes) {
  Setup("WAIT_RUN_SCRIPTS=250\r\n[HOTKEY]\r\nF5=HOTKEY_RUN\r\n7=C:\\z.txt\r\n");
  // The file: one row that types z, saved as the editor saves.
  SetRows({{"z", "0"}});
  sim.QueueSaveFileName("C:\\z.txt");
  session.document.SaveScript();
  SetRows({{"a", "100"}, {"b", "100"}, {"c", "100"}});
  session.LoadSettings();

  sim.AtMs(150, [&] { Press('7'); });
  Press(116);
  EXPECT_EQ(TypedText(), "AZBC");
  const auto typed = Typed();
  ASSERT_EQ(typed.size(), 4u);
  // z after the wait, the main script one second after the file.
  EXPECT_GE(typed[1].second, 400u);
  EXPECT_LT(typed[1].second, 420u);
  EXPECT_GE(typed[2].second, typed[1].second + 1000);
  EXPECT_EQ(session.controller.State(), RunState::Stop);
}

TEST_F(HotkeySessionTest, CtrlShiftIAppendsALeftClickRowAtTheCursor) {
  Setup("");
  session.settings.controlHandle = 1;
  const Hwnd w = sim.AddWindow({"Notepad", "Untitled", {100, 100, 500, 400}, {4, 30}});
  sim.SetCursorPos(150, 130);
  sim.KeybdEvent(win::VK_LCONTROL, 0, 0);
  sim.KeybdEvent(win::VK_LSHIFT, 0, 0);
  Press('I');
  sim.KeybdEvent(win::VK_LSHIFT, 0, win::KEYEVENTF_KEYUP);
  sim.KeybdEvent(win::VK_LCONTROL, 0, win::KEYEVENTF_KEYUP);
  ASSERT_EQ(session.grid.Rows(), 2);
  EXPECT_EQ(session.grid.Text(1, kColMouseEvent), "LeftClick");
  EXPECT_EQ(session.grid.Text(1, kColWait), "0");
  EXPECT_EQ(session.grid.Text(1, kColMouseX), "150");
  EXPECT_EQ(session.grid.Text(1, kColPosY), "30");
  EXPECT_EQ(session.grid.Text(1, kColSyntax), session.targeting.BuildWindowSelector(w));
}

// ---------------------------------------------------------------- the editor

class HotkeyEditorTest : public ::testing::Test {
 protected:
  HotkeyEditorTest() : store(sim.desktop().profiles, "C:\\ORVO") {}
  sim::SimDesktop sim;
  SettingsStore store;
};

TEST_F(HotkeyEditorTest, LoadsTheWaitTheListsAndTheScriptLines) {
  sim.SetIniText(kIni,
                 "[HOTKEY]\r\nF2=HOTKEY_RUN\r\nF4=HOTKEY_RUN\r\n5=HOTKEY_PAUSE\r\n"
                 "F12=HOTKEY_STOP\r\n1=C:\\a.txt\r\nF3=C:\\b.txt\r\nF14=C:\\hand.txt\r\n");
  const HotkeyEditorState s = LoadHotkeyEditor(store);
  EXPECT_EQ(s.waiting, "0");
  EXPECT_EQ(s.run, "F4") << "the last name of the order F1-F12, 0-9";
  EXPECT_EQ(s.pause, "5");
  EXPECT_EQ(s.stop, "F12");
  EXPECT_EQ(s.scripts, (std::vector<std::string>{"F3=C:\\b.txt", "1=C:\\a.txt"}));
  EXPECT_EQ(HotkeyListEntries().size(), 23u);
  EXPECT_EQ(HotkeyListEntries().front(), "");
  EXPECT_EQ(HotkeyListEntries()[12], "F12");
  EXPECT_EQ(HotkeyListEntries().back(), "9");
}

TEST_F(HotkeyEditorTest, OkWritesInOrderSoStopBeatsPauseBeatsRunBeatsAScriptLine) {
  sim.SetIniText(kIni, "[HOTKEY]\r\nF15=HOTKEY_RUN\r\nF1=C:\\old.txt\r\n");
  HotkeyEditorState s;
  s.waiting = "12abc";  // stored as typed
  s.run = "F5";
  s.pause = "F5";
  s.stop = "F5";
  s.scripts = {"F6=C:\\x.txt", "F2=C:\\upper.txt", "F2=C:\\lower.txt", "", "F7=HOTKEY_RUN"};
  SaveHotkeyEditor(store, s);
  EXPECT_EQ(store.ReadSetting("CONFIG", "WAIT_RUN_SCRIPTS", "?"), "12abc");
  EXPECT_EQ(store.ReadSetting("HOTKEY", "F5", "?"), "HOTKEY_STOP");
  EXPECT_EQ(store.ReadSetting("HOTKEY", "F2", "?"), "C:\\lower.txt");
  EXPECT_EQ(store.ReadSetting("HOTKEY", "F6", "?"), "C:\\x.txt");
  EXPECT_EQ(store.ReadSetting("HOTKEY", "F1", "?"), "") << "every editor name is written";
  EXPECT_EQ(store.ReadSetting("HOTKEY", "9", "?"), "");
  EXPECT_EQ(store.ReadSetting("HOTKEY", "F15", "?"), "HOTKEY_RUN") << "other names stay";

  s = HotkeyEditorState{};
  s.run = "3";
  s.pause = "F9";
  s.scripts = {"3=C:\\x.txt", "F9=C:\\y.txt"};
  SaveHotkeyEditor(store, s);
  EXPECT_EQ(store.ReadSetting("HOTKEY", "3", "?"), "HOTKEY_RUN");
  EXPECT_EQ(store.ReadSetting("HOTKEY", "F9", "?"), "HOTKEY_PAUSE");
  EXPECT_EQ(store.ReadSetting("HOTKEY", "F5", "?"), "");
}

// Opened and closed with OK unchanged, the editor leaves ORVO.ini byte for byte:
// LF line ends, blank lines, blanks around "=", a name in lower case, a name the
// editor does not list and the other sections stay.
TEST_F(HotkeyEditorTest, OkWithoutChangesLeavesTheIniFileByteForByte) {
  const std::string file =
      "; kept by hand\n[CONFIG]\nWAIT_RUN_SCRIPTS=250\n\n[HOTKEY]\n"
      "F1=\nF2 = \nF3=\nF4=\nF5=HOTKEY_RUN\nf6=\nF7=\nF8=\nF9=\nF10=\nF11=\nF12=HOTKEY_STOP\n"
      "0=\n1=\n2=\n3=C:\\s.txt\n4=\n5=\n6=\n7=\n8=\n9=\nF15=HOTKEY_PAUSE\n\n[MENU]\nSHOW=0\n";
  sim.SetIniText(kIni, file);
  SaveHotkeyEditor(store, LoadHotkeyEditor(store));
  EXPECT_EQ(sim.IniText(kIni), file);
}

TEST_F(HotkeyEditorTest, OkWritesEveryNameOnceInTheFile) {
  HotkeyEditorState s;
  s.waiting = "0";
  s.stop = "2";
  SaveHotkeyEditor(store, s);
  const std::string text = sim.IniText(kIni);
  EXPECT_NE(text.find("[HOTKEY]\r\nF1=\r\nF2=\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n2=HOTKEY_STOP\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n9=\r\n"), std::string::npos) << text;
}

TEST_F(HotkeyEditorTest, SelectScriptsNeedsAKeyAndAChosenFile) {
  HotkeyEditorState s;
  const std::string path = "C:\\s.txt";
  EXPECT_FALSE(AddHotkeyScript(s, &path));
  s.addNew = "F3";
  EXPECT_FALSE(AddHotkeyScript(s, nullptr));
  EXPECT_TRUE(AddHotkeyScript(s, &path));
  EXPECT_TRUE(AddHotkeyScript(s, &path)) << "a second line for one name is not refused";
  EXPECT_EQ(s.scripts, (std::vector<std::string>{"F3=C:\\s.txt", "F3=C:\\s.txt"}));
}

}  // namespace
}  // namespace orvo
