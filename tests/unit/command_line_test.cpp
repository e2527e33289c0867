#include "editor/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/script_document.h"
#include "platform/sim/sim_desktop.h"
#include "player/run_controller.h"
#include "quiet_views.h"
#include "run_fakes.h"
#include "storage/script_file.h"

namespace orvo {
namespace {

struct ParseCase {
  const char* line;
  StartupKind kind;
  const char* script;
  const char* trace;
  int passes;
  const char* error;  // a piece of the message, "" when valid
};

TEST(StartupCommand, OlderFormsKeepTheirMeaningAndSwitchesAreReadInAnyOrder) {
  using K = StartupKind;
  const ParseCase cases[] = {
      {"", K::Plain, "", "", 1, ""},
      {"  \t ", K::Plain, "", "", 1, ""},
      {"DESKTOP", K::DesktopShortcut, "", "", 1, ""},
      {" DESKTOP ", K::DesktopShortcut, "", "", 1, ""},
      // Only the exact word makes the shortcut; anything else is a script path.
      {"desktop", K::OpenScript, "desktop", "", 1, ""},
      {"C:\\scripts\\a.txt", K::OpenScript, "C:\\scripts\\a.txt", "", 1, ""},
      {"C:\\my scripts\\a b.txt", K::OpenScript, "C:\\my scripts\\a b.txt", "", 1, ""},
      // Quotes stay: the script document takes them off, as it always has.
      {"\"C:\\my scripts\\a.txt\"", K::OpenScript, "\"C:\\my scripts\\a.txt\"", "", 1, ""},
      {"\"/play:C:\\a.txt\"", K::OpenScript, "\"/play:C:\\a.txt\"", "", 1, ""},
      {"/scripts/a.txt", K::OpenScript, "/scripts/a.txt", "", 1, ""},
      {"/play", K::OpenScript, "/play", "", 1, ""},
      {"/ play:x", K::OpenScript, "/ play:x", "", 1, ""},
      {"/p1:x", K::OpenScript, "/p1:x", "", 1, ""},
      {"D:\\x:y.txt", K::OpenScript, "D:\\x:y.txt", "", 1, ""},
      {"\\\\server\\share\\a.txt", K::OpenScript, "\\\\server\\share\\a.txt", "", 1, ""},
      // The switches.
      {"/play:C:\\s\\a.txt", K::PlayScript, "C:\\s\\a.txt", "", 1, ""},
      {"/play:\"C:\\s\\a.txt\" /trace:\"C:\\out\\trace.txt\"", K::PlayScript, "C:\\s\\a.txt",
       "C:\\out\\trace.txt", 1, ""},
      {"/play:C:\\my scripts\\a b.txt /trace:C:\\my out\\t.txt", K::PlayScript,
       "C:\\my scripts\\a b.txt", "C:\\my out\\t.txt", 1, ""},
      {"/TRACE:t.txt  /Repeat:3\t/PLAY:\"C:\\a b\\s.txt\"  ", K::PlayScript, "C:\\a b\\s.txt",
       "t.txt", 3, ""},
      {"/play: C:\\a.txt", K::PlayScript, "C:\\a.txt", "", 1, ""},
      {"/play:/scripts/a.txt /repeat:32767", K::PlayScript, "/scripts/a.txt", "", 32767, ""},
      {"/play:C:\\a /b\\c.txt", K::PlayScript, "C:\\a /b\\c.txt", "", 1, ""},
      {"/play:\"\\\\srv\\x\\a.txt\"", K::PlayScript, "\\\\srv\\x\\a.txt", "", 1, ""},
      // What makes no sense.
      {"/play:", K::Invalid, "", "", 1, "/play: needs a script file"},
      {"/play:\"\"", K::Invalid, "", "", 1, "/play: needs a script file"},
      {"/play: /trace:t.txt", K::Invalid, "", "", 1, "/play: needs a script file"},
      {"/play:a.txt /trace:", K::Invalid, "a.txt", "", 1, "/trace: needs a file name"},
      {"/play:a.txt /repeat:", K::Invalid, "a.txt", "", 1, "/repeat: needs a number"},
      {"/trace:t.txt", K::Invalid, "", "t.txt", 1, "/play:<script file> is missing"},
      {"/trace:t.txt /colour:red /play:a.txt", K::Invalid, "", "t.txt", 1, "unknown switch /colour:"},
      {"/play:a.txt /play:b.txt", K::Invalid, "a.txt", "", 1, "/play: is given twice"},
      {"/play:\"C:\\a.txt", K::Invalid, "", "", 1, "the quote after /play: is not closed"},
      {"/play:\"C:\\a.txt\"x", K::Invalid, "", "", 1, "text follows the closing quote of /play:"},
      {"/play:\"C:\\a.txt\" extra", K::Invalid, "C:\\a.txt", "", 1, "unexpected \"extra\""},
      {"/play:a.txt /repeat:0", K::Invalid, "a.txt", "", 1, "from 1 to 32767, not \"0\""},
      {"/play:a.txt /repeat:32768", K::Invalid, "a.txt", "", 1, "not \"32768\""},
      {"/play:a.txt /repeat:-2", K::Invalid, "a.txt", "", 1, "not \"-2\""},
      {"/play:a.txt /repeat:two", K::Invalid, "a.txt", "", 1, "not \"two\""},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.line);
    const StartupCommand got = ParseStartupCommand(c.line);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.script, c.script);
    EXPECT_EQ(got.trace, c.trace);
    EXPECT_EQ(got.passes, c.passes);
    if (*c.error) {
      EXPECT_NE(got.error.find(c.error), std::string::npos) << got.error;
    } else {
      EXPECT_EQ(got.error, "");
    }
  }
}

TEST(StartupCommand, WindowsSwitchChoosesEveryMatchingWindowOrTheFirst) {
  struct Case {
    const char* line;
    StartupKind kind;
    WindowsChoice windows;
    const char* error;
  };
  using K = StartupKind;
  using W = WindowsChoice;
  const Case cases[] = {
      {"/play:a.txt", K::PlayScript, W::Setting, ""},
      {"/play:a.txt /windows:all", K::PlayScript, W::All, ""},
      {"/WINDOWS:First /play:\"C:\\a b.txt\" /repeat:2", K::PlayScript, W::First, ""},
      {"/play:a.txt /windows:\"ALL\"", K::PlayScript, W::All, ""},
      {"/play:a.txt /windows:", K::Invalid, W::Setting, "/windows: needs all or first"},
      {"/play:a.txt /windows:some", K::Invalid, W::Setting, "wants all or first, not \"some\""},
      {"/play:a.txt /windows:all /windows:first", K::Invalid, W::Setting, "/windows: is given twice"},
      {"/play:\"a.txt\" stray", K::Invalid, W::Setting, "/repeat: and /windows:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const StartupCommand got = ParseStartupCommand(c.line);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.windows, c.windows);
    EXPECT_NE(got.error.find(c.error), std::string::npos) << got.error;
  }
}

// A run from the command line shows no box: what the player and the script
// document would say goes to the quiet notice, in English.
class QuietRunTest : public ::testing::Test {
 protected:
  QuietRunTest() {
    settings.language = "VN";
  }

  void Quiet() {
    controller.quietNotice = [this](const std::string& text) { notices.push_back(text); };
  }

  void Rows(int n) {
    grid.SetRows(n + 1);
    for (int r = 1; r <= n; ++r) grid.SetTextMatrix(r, kColMouseEvent, "None");
  }

  sim::SimDesktop sim;
  Settings settings;
  SettingsStore store{sim, "C:\\ORVO"};
  ScriptGrid grid;
  test::SilentPlayerView view;
  test::RunWiring wiring;
  RunController controller{sim.desktop(), settings,    grid,           view,
                           wiring.rows,   wiring.ping, wiring.instead, nullptr};
  ScriptDocument doc{sim.desktop(), settings, store, grid, controller, view};
  std::vector<std::string> notices;
};

TEST_F(QuietRunTest, MessagesGoToTheNoticeInsteadOfABoxOnlyWhileQuiet) {
  struct Case {
    bool quiet;
    int rows;
    int orvoMsg;
    std::vector<std::string> notices;
    size_t boxes;
  };
  const Case cases[] = {
      {true, 0, 1, {"You have not chosen scripting"}, 0},
      {true, 2, 1, {"Finished!"}, 0},
      {true, 2, 0, {}, 0},
      {false, 0, 1, {}, 1},
      {false, 2, 1, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "quiet " << c.quiet << " rows " << c.rows);
    notices.clear();
    const size_t boxesBefore = sim.MessageBoxes().size();
    controller.quietNotice = nullptr;
    if (c.quiet) Quiet();
    settings.orvoMsg = static_cast<int16_t>(c.orvoMsg);
    grid.SetRows(1);
    Rows(c.rows);
    controller.Run();
    EXPECT_EQ(notices, c.notices);
    EXPECT_EQ(sim.MessageBoxes().size() - boxesBefore, c.boxes);
    EXPECT_EQ(controller.RanToEnd(), c.rows > 0);
  }
}

TEST_F(QuietRunTest, AScriptThatCannotBeReadIsANoticeNotABox) {
  Quiet();
  EXPECT_FALSE(doc.OpenScriptFromCommandLine("\"C:\\missing.txt\""));
  sim.SetFile("C:\\bad.txt", "no row here\r\n");
  EXPECT_TRUE(doc.OpenScriptFromCommandLine("C:\\bad.txt"));
  EXPECT_EQ(notices, (std::vector<std::string>{
                         "The script file C:\\missing.txt could not be opened.",
                         "Some lines of bad.txt could not be read and were skipped: 1."}));
  EXPECT_TRUE(sim.MessageBoxes().empty());
}

TEST_F(QuietRunTest, RanToEndOnlyWhenNoPauseOrStopCutTheRunShort) {
  struct Case {
    const char* what;
    std::function<void()> during;
    bool ranToEnd;
  };
  const Case cases[] = {
      {"nothing", [] {}, true},
      {"stop", [this] { controller.Stop(); }, false},
      {"pause", [this] { controller.Pause(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rows(3);
    controller.SetRepeat(2, false);
    int played = 0;
    wiring.rows.play = [&](int32_t) {
      if (++played == 4) c.during();
      return controller.State() == RunState::Run;
    };
    controller.Run();
    EXPECT_EQ(controller.RanToEnd(), c.ranToEnd);
    controller.Stop();
  }
}

}  // namespace
}  // namespace orvo
