// ORVO.exe as a scheduler or a CI job starts it: /play: plays a script against
// our target program without asking anything, /trace: saves what every row did,
// and the exit code says how the run went (0 all done, 2 a row not done, 3
// stopped or closed, 1 nothing to play). The saved trace is read line by line.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "editor/win32/main_window_ids.h"
#include "orvo_folder_test.h"
#include "script_lines.h"

namespace {

using e2e::IniSet;
using e2e::JoinPath;
using e2e::Line17;

constexpr const char* kTraceHeader =
    "time\trow\taction\toutcome\treason\tlate_us\twindow\tdetail\tevents\tposts\tcolour\tping"
    "\trun_window";
constexpr const char* kMainSelector = "[\"Window\"](\"OrvoTarget\",\"ORVO Target\",1)";
constexpr const char* kEditSelector =
    "[\"Window\"](\"OrvoTarget\",\"ORVO Target\",1)[\"Window\"](\"Edit\",\"\",1)";
constexpr const char* kNoSuchSelector = "[\"Window\"](\"NoSuchClass\",\"No such window\",1)";

// A line whose number cells are given as text (a variable's name where a number
// belongs): X, Y, Mouse X, Mouse Y, Pos X, Pos Y, Wait.
std::string LineWithCells(const std::string& code, const std::string& value,
                          const std::vector<std::string>& numbers, const std::string& selector,
                          const std::string& handle) {
  std::string line = std::string("001") + e2e::kFieldSeparator + "name" + e2e::kFieldSeparator + value;
  for (const auto& cell : numbers) line += e2e::kFieldSeparator + e2e::ScrambledCell(cell);
  for (const std::string& plain : {std::string("0"), std::string("0"), std::string("0"), code,
                                   selector, handle}) {
    line += e2e::kFieldSeparator + plain;
  }
  return line + e2e::kFieldSeparator + e2e::ScrambledCell("");
}

std::string Hex(HWND w) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(w)));
  return buffer;
}

// What a trace line is checked for. A window is matched by its beginning (the
// handle, then class and caption), "*" any, "" none.
struct Expected {
  const char* row;
  const char* outcome;
  const char* reason;
  std::string window;
  std::string detail;
};

class CommandLineRunTest : public e2e::OrvoFolderTest {
 protected:
  void SetUp() override {
    OrvoFolderTest::SetUp();
    script_ = JoinPath(folder_, "script.txt");
    trace_ = JoinPath(folder_, "trace.txt");
    // ORVO's window right of and below the target's, so that its Stop button is
    // never covered.
    IniSet(ini_, "CONFIG", "ORVOLEFT", "13500");
    IniSet(ini_, "CONFIG", "ORVOTOP", "4500");
    IniSet(ini_, "CONFIG", "CONTROL_HANDLE", "1");
  }

  void WriteScript(const std::vector<std::string>& lines) {
    ASSERT_TRUE(e2e::WriteScriptFile(script_, lines));
  }

  std::string PlayArguments(const std::string& more = "") const {
    return "/play:" + e2e::Quoted(script_) + " /trace:" + e2e::Quoted(trace_) + more;
  }

  bool Start(const std::string& arguments) {
    return orvo_.Start(JoinPath(folder_, "ORVO.exe"), arguments, folder_);
  }

  // The run's end: the exit code, or -1 when the program did not end by itself.
  int ExitCode() {
    DWORD code = 0;
    if (!orvo_.WaitExit(e2e::Scaled(60000), &code)) return -1;
    return static_cast<int>(code);
  }

  // ORVO's main window during the run (shown without taking the focus).
  HWND MainWindow() { return e2e::WaitForProcessWindow(orvo_, e2e::kMainClass); }

  // The saved trace, split into lines and fields; the header is checked here.
  std::vector<std::vector<std::string>> TraceLines() {
    const std::string text = e2e::ReadWholeFile(trace_);
    std::vector<std::vector<std::string>> lines;
    size_t start = 0;
    bool header = true;
    while (start < text.size()) {
      const size_t end = text.find("\r\n", start);
      EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
      if (end == std::string::npos) break;
      const std::string line = text.substr(start, end - start);
      start = end + 2;
      if (header) {
        EXPECT_EQ(line, kTraceHeader);
        header = false;
        continue;
      }
      lines.push_back(e2e::TraceFields(line, 12));
    }
    EXPECT_FALSE(header) << "no trace at " << trace_;
    return lines;
  }

  void ExpectTrace(const std::vector<Expected>& expected) {
    const auto lines = TraceLines();
    ASSERT_EQ(lines.size(), expected.size()) << e2e::ReadWholeFile(trace_);
    for (size_t i = 0; i < lines.size(); ++i) {
      const auto& f = lines[i];
      const Expected& e = expected[i];
      SCOPED_TRACE("trace line " + std::to_string(i + 1) + ": " + f[1] + " " + f[3] + " " + f[4] +
                   " | " + f[6] + " | " + f[7]);
      EXPECT_EQ(f[1], e.row);
      EXPECT_EQ(f[3], e.outcome);
      EXPECT_EQ(f[4], e.reason);
      if (e.window.empty()) {
        EXPECT_EQ(f[6], "");
      } else if (e.window != "*") {
        EXPECT_EQ(f[6].substr(0, e.window.size()), e.window);
      }
      EXPECT_EQ(f[7], e.detail);
    }
  }

  std::string Edit1Text(const e2e::Target& t) const {
    std::string s;
    for (const auto& r : t.Log()) {
      if (r.name == "WM_CHAR" && r.id == 201) s.push_back(char(r.wParam));
    }
    return s;
  }

  std::string script_;
  std::string trace_;
  e2e::Process orvo_;
};

TEST_F(CommandLineRunTest, RowsThatWereNotDoneSayWhyAndTheRunExitsTwo) {
  e2e::Target target;
  ASSERT_TRUE(target.Start(folder_));
  IniSet(ini_, "COLOR", "CHECK_COLOR", "1");
  IniSet(ini_, "COLOR", "CHECK_NUMBER", "0");
  IniSet(ini_, "COLOR", "IGNORE_CLICK", "1");
  IniSet(ini_, "PRIFIX", "PRIFIX", "1");
  IniSet(ini_, "PRIFIX", "VALUE", "@p");  // and no values to take
  IniSet(ini_, "CONFIG", "ORVOMSG", "1");  // "Finished!" goes to the trace
  const std::string red = std::to_string(RGB(255, 0, 0));
  WriteScript({Line17("None", "a", 0, 0, "0", kEditSelector, "1"),
               Line17("None", "x", 0, 0, "0", kNoSuchSelector, "1"),
               // The green quadrant, wanted red.
               Line17("None", "y", 480, 195, "0", kMainSelector, "1", red),
               LineWithCells("None", "b", {"0", "0", "0", "0", "posx", "0", "0"}, kEditSelector, "1"),
               Line17("None", "@p", 0, 0, "0", kEditSelector, "1"),
               Line17("None", "c", 0, 0, "0", kEditSelector, "1")});
  ASSERT_TRUE(Start(PlayArguments()));
  EXPECT_EQ(ExitCode(), 2);

  const std::string edit = Hex(target.Window("edit1")) + " Edit";
  const std::string main = Hex(target.Window("main")) + " OrvoTarget \"ORVO Target\"";
  ExpectTrace({
      {"1", "done", "", edit, ""},
      {"2", "failed", "window not found", "", "step 1: " + std::string(kNoSuchSelector)},
      {"3", "skipped", "colour differs", main, ""},
      {"4", "done", "variable not defined", edit, "Pos X: posx"},
      {"5", "done", "prefix values used up", edit, "prefix 0 of 0"},
      {"6", "done", "", edit, ""},
      {"", "warning", "", "", "Finished!"},
  });
  // The colour test read the point twice and found green.
  const auto lines = TraceLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2][10], "480,195 want 0x0000FF read 0x00FF00 x2 by window");
  // The rows that acted reached the target; no box was left on the screen.
  EXPECT_EQ(Edit1Text(target), "ab@pc");
}

TEST_F(CommandLineRunTest, AHungWindowAndASilentHostAreTracedAndTheStopExitsThree) {
  e2e::Target target;
  ASSERT_TRUE(target.Start(folder_, "", "--hang-ms 6000"));
  IniSet(ini_, "CONFIG", "CHECK_WINDOW_LAG", "1");
  IniSet(ini_, "PING", "PING", "1");
  IniSet(ini_, "PING", "SERVER", "240.0.0.1");  // reserved: no host answers, at once
  IniSet(ini_, "PING", "VALUE", "50");
  IniSet(ini_, "PING", "NUMBER", "1");
  WriteScript({Line17("None", "d", 0, 0, "0", kEditSelector, "1"),
               Line17("None", "!", 0, 0, "0", kEditSelector, "1"),
               // By the end of its wait the target sleeps on the "!".
               Line17("None", "e", 0, 0, "300", kEditSelector, "1"),
               Line17("None", "f", 0, 0, "0", kEditSelector, "1")});
  ASSERT_TRUE(Start(PlayArguments()));
  HWND main = MainWindow();
  ASSERT_TRUE(main);
  ASSERT_TRUE(e2e::WaitUntil(
      [&] { return e2e::ReadWholeFile(target.LogPath()).find("hang ms=") != std::string::npos; },
      e2e::Scaled(20000)));
  // ORVO is into its test of the window (a second each) before the Stop.
  Sleep(e2e::Scaled(1500));
  e2e::Screenshot("command_line_run_hung_target");
  ASSERT_TRUE(e2e::ClickWindow(ToolbarButton(main, orvo::editor::kCmdStop)));
  EXPECT_EQ(ExitCode(), 3);

  const std::string edit = Hex(target.Window("edit1")) + " Edit";
  ExpectTrace({
      {"1", "done", "host did not answer", edit, "host 240.0.0.1"},
      {"2", "done", "host did not answer", edit, "host 240.0.0.1"},
      {"3", "stopped", "window hung", edit, "host 240.0.0.1"},
  });
  const auto lines = TraceLines();
  ASSERT_EQ(lines.size(), 3u);
  for (const auto& f : lines) EXPECT_EQ(f[11], "2 tries, last 5000 ms");
  ASSERT_TRUE(e2e::WaitUntil(
      [&] { return e2e::ReadWholeFile(target.LogPath()).find("hang over") != std::string::npos; },
      e2e::Scaled(20000)));
  EXPECT_EQ(Edit1Text(target), "d!");
}

// A long wait, ended by the Stop button or by closing ORVO: either way the trace
// is saved and the run exits with 3.
TEST_F(CommandLineRunTest, StopOrCloseDuringAWaitSavesTheTraceAndExitsThree) {
  struct Case {
    const char* how;
    bool close;
    std::vector<Expected> trace;
  };
  const Case cases[] = {
      {"Stop button", false, {{"1", "done", "", "*", ""}, {"2", "stopped", "stopped by the user", "", ""}}},
      {"closed", true, {{"1", "done", "", "*", ""}, {"", "warning", "", "", "ORVO was closed during the run"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // A target of its own each time, with its own log and window list.
    const std::string targetFolder = JoinPath(folder_, c.close ? "closed" : "stopped");
    CreateDirectoryA(targetFolder.c_str(), nullptr);
    e2e::Target target;
    ASSERT_TRUE(target.Start(targetFolder));
    WriteScript({Line17("None", "g", 0, 0, "0", kEditSelector, "1"),
                 Line17("None", "", 0, 0, "60000", "", "0"),
                 Line17("None", "h", 0, 0, "0", kEditSelector, "1")});
    DeleteFileA(trace_.c_str());
    ASSERT_TRUE(Start(PlayArguments()));
    HWND main = MainWindow();
    ASSERT_TRUE(main);
    ASSERT_TRUE(e2e::WaitUntil([&] { return Edit1Text(target) == "g"; }, e2e::Scaled(20000)));
    if (!c.close) e2e::Screenshot("command_line_run_long_wait");
    if (c.close) {
      PostMessageA(main, WM_CLOSE, 0, 0);
    } else {
      ASSERT_TRUE(e2e::ClickWindow(ToolbarButton(main, orvo::editor::kCmdStop)));
    }
    EXPECT_EQ(ExitCode(), 3);
    ExpectTrace(c.trace);
    EXPECT_EQ(Edit1Text(target), "g");
  }
}

TEST_F(CommandLineRunTest, EveryRowDoneInEveryPassExitsZero) {
  e2e::Target target;
  ASSERT_TRUE(target.Start(folder_));
  WriteScript({Line17("None", "r", 0, 0, "0", kEditSelector, "1")});
  ASSERT_TRUE(Start(PlayArguments(" /REPEAT:2")));
  EXPECT_EQ(ExitCode(), 0);
  const std::string edit = Hex(target.Window("edit1")) + " Edit";
  ExpectTrace({{"1", "done", "", edit, ""}, {"1", "done", "", edit, ""}});
  EXPECT_EQ(Edit1Text(target), "rr");
}

// Nothing to play: no script file, an empty one, a command line that makes no
// sense. Each exits with 1 and says why in the trace; none shows a box.
TEST_F(CommandLineRunTest, NothingToPlayExitsOneAndSaysWhy) {
  struct Case {
    const char* what;
    bool scriptFile;
    std::vector<std::string> lines;
    std::string arguments;
    std::string warning;
  };
  const std::string missing = JoinPath(folder_, "missing.txt");
  const std::string row = Line17("None", "q", 0, 0, "0", kEditSelector, "1");
  const Case cases[] = {
      {"no file", false, {}, "/play:" + e2e::Quoted(missing) + " /trace:" + e2e::Quoted(trace_),
       "The script file " + missing + " could not be opened."},
      {"empty", true, {}, PlayArguments(), "You have not chosen scripting"},
      {"unknown switch", true, {row}, PlayArguments(" /colour:red"),
       "command line: unknown switch /colour:"},
      {"no passes", true, {row}, PlayArguments(" /repeat:0"),
       "command line: /repeat: wants a number of passes from 1 to 32767, not \"0\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileA(trace_.c_str());
    DeleteFileA(script_.c_str());
    if (c.scriptFile) WriteScript(c.lines);
    ASSERT_TRUE(Start(c.arguments));
    EXPECT_EQ(ExitCode(), 1);
    ExpectTrace({{"", "warning", "", "", c.warning}});
  }
}

}  // namespace
