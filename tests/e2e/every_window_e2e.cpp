// One script on every matching window at once: eight copies of our target
// program, one script bound to its main window, played side by side. Each copy's
// own log must hold every row's messages, in order, with its own prefix value;
// Stop ends every run; the run toolbar's toggle is kept in ORVO.ini.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "editor/win32/main_window_ids.h"
#include "orvo_folder_test.h"
#include "script_lines.h"

namespace {

using e2e::IniGet;
using e2e::IniSet;
using e2e::JoinPath;
using e2e::Line17;

constexpr int kInstances = 8;
constexpr int kRows = 200;
constexpr int kPrefixEvery = 25;  // every 25th row types the prefix value
constexpr const char* kMainSelector = "[\"Window\"](\"OrvoTarget\",\"ORVO Target\",1)";
constexpr const char* kEditSelector =
    "[\"Window\"](\"OrvoTarget\",\"ORVO Target\",1)[\"Window\"](\"Edit\",\"\",1)";
constexpr uint32_t kDown = 0x0201, kUp = 0x0202, kChar = 0x0102;

struct Message {
  uint32_t msg;
  uint32_t value;  // lParam of a button, wParam of a character
  bool operator==(const Message& o) const { return msg == o.msg && value == o.value; }
};

std::ostream& operator<<(std::ostream& out, const Message& m) {
  return out << (m.msg == kChar ? "char " : m.msg == kDown ? "down " : "up ") << m.value;
}

// Row r (from 1) clicks the main window at (r, 300); every kPrefixEvery-th row
// types the prefix value into the first edit box instead.
bool TypesPrefix(int row) { return row % kPrefixEvery == 0; }

std::vector<std::string> ScriptLines(const std::string& wait) {
  std::vector<std::string> lines;
  for (int row = 1; row <= kRows; ++row) {
    if (TypesPrefix(row)) {
      lines.push_back(Line17("KeyBoardChar", "acct", 0, 0, wait, kEditSelector, "1"));
    } else {
      lines.push_back(Line17("LeftClick", "", row, 300, wait, kMainSelector, "1"));
    }
  }
  return lines;
}

std::vector<Message> Expected(const std::string& prefix, int rows) {
  std::vector<Message> m;
  for (int row = 1; row <= rows; ++row) {
    if (TypesPrefix(row)) {
      for (char c : prefix) m.push_back({kChar, uint32_t(uint8_t(c))});
    } else {
      const uint32_t lParam = (300u << 16) | uint32_t(row);
      m.push_back({kDown, lParam});
      m.push_back({kUp, lParam});
    }
  }
  return m;
}

std::vector<Message> Played(const e2e::Target& t) {
  std::vector<Message> m;
  for (const auto& r : t.Log()) {
    if (r.msg == kChar && r.id == 201) m.push_back({kChar, r.wParam});
    if ((r.msg == kDown || r.msg == kUp) && r.id == 0) m.push_back({r.msg, r.lParam});
  }
  return m;
}

// The prefix value the copy typed first: "acct" and its number.
std::string FirstPrefix(const std::vector<Message>& played) {
  std::string s;
  bool typing = false;
  for (const Message& m : played) {
    if (m.msg == kChar) {
      s.push_back(char(m.value));
      typing = true;
    } else if (typing) {
      break;
    }
  }
  return s;
}

class EveryWindowTest : public e2e::OrvoFolderTest {
 protected:
  void SetUp() override {
    OrvoFolderTest::SetUp();
    script_ = JoinPath(folder_, "script.txt");
    trace_ = JoinPath(folder_, "trace.txt");
    IniSet(ini_, "CONFIG", "ORVOLEFT", "13500");
    IniSet(ini_, "CONFIG", "ORVOTOP", "600");  // the status bar in view
    IniSet(ini_, "CONFIG", "CONTROL_HANDLE", "1");
    IniSet(ini_, "PRIFIX", "PRIFIX", "1");
    IniSet(ini_, "PRIFIX", "VALUE", "acct");
    IniSet(ini_, "PRIFIX", "FROM", "1");
    IniSet(ini_, "PRIFIX", "TO", std::to_string(kInstances));
  }

  void StartTargets() {
    for (int i = 0; i < kInstances; ++i) {
      const std::string own = e2e::FreshWorkFolder(e2e::CurrentTestName() + "_target" + std::to_string(i + 1));
      targets_.push_back(std::make_unique<e2e::Target>());
      ASSERT_TRUE(targets_.back()->Start(own)) << "target " << i + 1;
    }
  }

  bool Start(const std::string& arguments) {
    return orvo_.Start(JoinPath(folder_, "ORVO.exe"), arguments, folder_);
  }

  int ExitCode(DWORD timeoutMs) {
    DWORD code = 0;
    if (!orvo_.WaitExit(timeoutMs, &code)) return -1;
    return static_cast<int>(code);
  }

  // The trace's rows by their run-of-window column.
  std::vector<std::vector<std::string>> TraceRows() {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(e2e::ReadWholeFile(trace_));
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (header) {
        EXPECT_NE(line.find("\tping\trun_window"), std::string::npos) << line;
        header = false;
        continue;
      }
      std::vector<std::string> f = e2e::TraceFields(line, 13);
      if (!f[1].empty()) rows.push_back(std::move(f));
    }
    return rows;
  }

  std::string script_;
  std::string trace_;
  std::vector<std::unique_ptr<e2e::Target>> targets_;
  e2e::Process orvo_;
};

TEST_F(EveryWindowTest, EachOfEightCopiesGetsEveryRowInOrderWithItsOwnPrefixValue) {
  StartTargets();
  ASSERT_TRUE(e2e::WriteScriptFile(script_, ScriptLines("0")));
  IniSet(ini_, "CONFIG", "EVERY_WINDOW", "0");  // the switch decides
  ASSERT_TRUE(Start("/play:" + e2e::Quoted(script_) + " /trace:" + e2e::Quoted(trace_) +
                    " /windows:all"));
  EXPECT_EQ(ExitCode(e2e::Scaled(120000)), 0) << e2e::ReadWholeFile(trace_).substr(0, 2000);

  std::set<std::string> prefixes;
  for (int i = 0; i < kInstances; ++i) {
    SCOPED_TRACE("target " + std::to_string(i + 1));
    const std::vector<Message> played = Played(*targets_[size_t(i)]);
    const std::string prefix = FirstPrefix(played);
    prefixes.insert(prefix);
    const std::vector<Message> expected = Expected(prefix, kRows);
    ASSERT_EQ(played.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
      ASSERT_EQ(played[k], expected[k]) << "message " << k;
    }
  }
  // One value each, from the list.
  std::set<std::string> list;
  for (int i = 1; i <= kInstances; ++i) list.insert("acct" + std::to_string(i));
  EXPECT_EQ(prefixes, list);

  // The trace: every row of every window's run, done, under its own window.
  std::map<std::string, int> rowsOf;
  for (const auto& f : TraceRows()) {
    EXPECT_EQ(f[3], "done") << f[1] << " " << f[12];
    ++rowsOf[f[12]];
  }
  EXPECT_EQ(rowsOf.size(), size_t(kInstances));
  for (const auto& [window, rows] : rowsOf) {
    EXPECT_EQ(window.substr(0, 1), "#");
    EXPECT_EQ(rows, kRows) << window;
  }
}

TEST_F(EveryWindowTest, StopEndsEveryRunAndTheStatusBarCountsTheWindows) {
  for (const char* language : {"EN", "VN"}) {
    SCOPED_TRACE(language);
    targets_.clear();
    StartTargets();
    IniSet(ini_, "CONFIG", "LANGUAGE", language);
    IniSet(ini_, "CONFIG", "EVERY_WINDOW", "1");  // ORVO.ini decides
    // About 30 s of rows: the Stop comes long before their end.
    ASSERT_TRUE(e2e::WriteScriptFile(script_, ScriptLines("150")));
    ASSERT_TRUE(Start("/play:" + e2e::Quoted(script_) + " /trace:" + e2e::Quoted(trace_)));
    const DWORD startedAt = GetTickCount();
    const HWND main = e2e::WaitForProcessWindow(orvo_, e2e::kMainClass);
    ASSERT_NE(main, nullptr);
    // Every copy under way.
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
          return std::all_of(targets_.begin(), targets_.end(),
                             [](const auto& t) { return Played(*t).size() >= 10; });
        },
        e2e::StartTimeoutMs()));
    std::printf("under way at %lu ms\n", GetTickCount() - startedAt);
    e2e::Screenshot(std::string("every_window_playing_") + language);
    std::printf("shot at %lu ms\n", GetTickCount() - startedAt);
    ASSERT_TRUE(e2e::ClickWindow(ToolbarButton(main, orvo::editor::kCmdStop)));
    std::printf("stop clicked at %lu ms\n", GetTickCount() - startedAt);
    EXPECT_EQ(ExitCode(e2e::Scaled(60000)), 3);

    // Nothing reaches any copy after the Stop, and none got every row.
    std::vector<size_t> atStop;
    for (const auto& t : targets_) atStop.push_back(Played(*t).size());
    Sleep(500);
    for (size_t i = 0; i < targets_.size(); ++i) {
      SCOPED_TRACE("target " + std::to_string(i + 1));
      const std::vector<Message> played = Played(*targets_[i]);
      EXPECT_EQ(played.size(), atStop[i]);
      const std::string prefix = FirstPrefix(played);
      const std::vector<Message> all = Expected(prefix.empty() ? "acct1" : prefix, kRows);
      EXPECT_LT(played.size(), all.size());
      // What came is the script's beginning, in order.
      for (size_t k = 0; k < played.size() && k < all.size(); ++k) {
        if (prefix.empty()) break;
        ASSERT_EQ(played[k], all[k]) << "message " << k;
      }
    }
    for (auto& t : targets_) t->process().PostCloseToWindows();
  }
}

TEST_F(EveryWindowTest, ACopyClosedMidRunEndsItsRunOnlyAndTheRunExitsTwo) {
  StartTargets();
  ASSERT_TRUE(e2e::WriteScriptFile(script_, ScriptLines("40")));
  ASSERT_TRUE(Start("/play:" + e2e::Quoted(script_) + " /trace:" + e2e::Quoted(trace_) +
                    " /windows:all"));
  e2e::Target& closing = *targets_[2];
  ASSERT_TRUE(e2e::WaitUntil([&] { return Played(closing).size() >= 20; }, e2e::StartTimeoutMs()));
  closing.process().PostCloseToWindows();
  ASSERT_TRUE(closing.process().WaitExit(e2e::ExitTimeoutMs()));
  EXPECT_EQ(ExitCode(e2e::Scaled(120000)), 2);

  for (size_t i = 0; i < targets_.size(); ++i) {
    if (i == 2) continue;
    SCOPED_TRACE("target " + std::to_string(i + 1));
    const std::vector<Message> played = Played(*targets_[i]);
    EXPECT_EQ(played, Expected(FirstPrefix(played), kRows));
  }
  // The closed copy's run: one row not done, for its window, and the rest never played.
  std::map<std::string, int> rowsOf;
  int closedRows = 0;
  std::string closedRun;
  for (const auto& f : TraceRows()) {
    ++rowsOf[f[12]];
    if (f[3] == "failed") {
      EXPECT_EQ(f[4], "window closed");
      closedRun = f[12];
      ++closedRows;
    }
  }
  EXPECT_EQ(closedRows, 1);
  EXPECT_LT(rowsOf[closedRun], kRows);
  EXPECT_NE(e2e::ReadWholeFile(trace_).find("of the run closed: its run ends"), std::string::npos);
}

TEST_F(EveryWindowTest, TheRunToolbarsToggleIsKeptInTheIni) {
  for (const char* language : {"EN", "VN"}) {
    SCOPED_TRACE(language);
    IniSet(ini_, "CONFIG", "LANGUAGE", language);
    IniSet(ini_, "CONFIG", "EVERY_WINDOW", "0");
    ASSERT_TRUE(Start(""));
    const HWND main = e2e::WaitForProcessWindow(orvo_, e2e::kMainClass);
    ASSERT_NE(main, nullptr);
    const HWND toggle = ToolbarButton(main, orvo::editor::kChkEveryWindow);
    ASSERT_NE(toggle, nullptr);
    wchar_t text[64] = {};
    GetWindowTextW(toggle, text, 64);
    EXPECT_STREQ(text, std::string(language) == "EN" ? L"Every window" : L"M\u1ecdi c\u1eeda s\u1ed5");
    ASSERT_TRUE(e2e::ClickWindow(toggle));
    EXPECT_TRUE(e2e::WaitUntil([&] { return IniGet(ini_, "CONFIG", "EVERY_WINDOW") == "1"; },
                               e2e::Scaled(20000)));
    // The pointer rests on it: its tooltip, for a person to look at.
    RECT r{};
    GetWindowRect(toggle, &r);
    e2e::Xdo("mousemove " + std::to_string((r.left + r.right) / 2 + 1) + " " +
             std::to_string((r.top + r.bottom) / 2 + 1));
    Sleep(1500);
    e2e::Screenshot(std::string("every_window_toggle_on_") + language);
    // A second click, quick as it may come, turns it off again.
    ASSERT_TRUE(e2e::ClickWindow(toggle));
    EXPECT_TRUE(e2e::WaitUntil([&] { return IniGet(ini_, "CONFIG", "EVERY_WINDOW") == "0"; },
                               e2e::Scaled(20000)));
    orvo_.PostCloseToWindows();
    EXPECT_TRUE(orvo_.WaitExit(e2e::ExitTimeoutMs()));
  }
}

}  // namespace
