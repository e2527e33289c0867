#include "editor/script_document.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <random>
#include <string_view>

#include "keyboard/ansi.h"
#include "platform/sim/sim_companion.h"
#include "platform/sim/sim_desktop.h"
#include "player/file_script_runner.h"
#include "storage/scramble.h"

namespace orvo {
namespace {

class StatusView : public PlayerView {
 public:
  Hwnd MainWindow() override { return 0x5000; }
  void SetCommandEnabled(Command, bool) override {}
  void SetStatusText(int panel, const std::u16string& text) override { status[panel] = text; }
  void MinimizeToTray() override {}
  void RestoreFromTray() override {}
  std::map<int, std::u16string> status;
};

class ScriptDocumentTest : public ::testing::Test {
 protected:
  ScriptDocumentTest() { settings.language = "EN"; }

  void AddRow(const std::string& code, const std::string& value) {
    const int32_t r = grid.Rows();
    grid.SetRows(r + 1);
    grid.SetTextMatrix(r, 0, FormatRowNumber(r));
    grid.SetTextMatrix(r, kColValues, value);
    grid.SetTextMatrix(r, kColMouseEvent, code);
    grid.SetTextMatrix(r, kColWait, "10");
  }

  sim::SimDesktop sim;
  Settings settings;
  SettingsStore store{sim, "C:\\ORVO"};
  ScriptGrid grid;
  StatusView view;
  RunController controller{sim.desktop(), settings, grid, view};
  ScriptDocument doc{sim.desktop(), settings, store, grid, controller, view};
};

TEST_F(ScriptDocumentTest, FirstSaveAsksForANameThenSavesInPlace) {
  AddRow("None", "abc");
  sim.QueueSaveFileName("C:\\scripts\\one.txt");
  doc.SaveScript();
  EXPECT_EQ(sim.FileDialogLog(), std::vector<std::string>{"save Text Files (*.txt)|*.txt"});
  EXPECT_EQ(doc.ScriptPath(), "C:\\scripts\\one.txt");
  EXPECT_EQ(doc.ScriptName(), "one.txt");
  EXPECT_EQ(*sim.ReadFile("C:\\scripts\\one.txt"), SerializeScript(grid));
  EXPECT_EQ(store.ReadSetting("CONFIG", "LASTSAVE", ""), "C:\\scripts\\one.txt");
  EXPECT_EQ(view.status[1], u"ST:one.txt");

  AddRow("None", "def");
  doc.SaveScript();  // no dialog now
  EXPECT_EQ(sim.FileDialogLog().size(), 1u);
  EXPECT_EQ(*sim.ReadFile("C:\\scripts\\one.txt"), SerializeScript(grid));
}

TEST_F(ScriptDocumentTest, SaveAsWhoseDialogIsCancelledStillWritesTheCurrentFile) {
  AddRow("None", "x");
  sim.QueueSaveFileName("C:\\a.txt");
  doc.SaveScriptAs();
  AddRow("None", "y");
  sim.QueueSaveFileName(std::nullopt);
  doc.SaveScriptAs();
  EXPECT_EQ(doc.ScriptPath(), "C:\\a.txt");
  EXPECT_EQ(*sim.ReadFile("C:\\a.txt"), SerializeScript(grid));
}

TEST_F(ScriptDocumentTest, CancelledFirstSaveWritesNothingButShowsTheName) {
  AddRow("None", "x");
  doc.SaveScript();
  EXPECT_TRUE(doc.ScriptPath().empty());
  EXPECT_EQ(view.status[1], u"ST:");
  EXPECT_FALSE(sim.HasFile(store.IniPath()));
}

TEST_F(ScriptDocumentTest, FailedSaveKeepsTheOldFileAndSaysSo) {
  sim.SetFile("C:\\keep.txt", "old content");
  sim.SetReadOnly("C:\\keep.txt", true);
  AddRow("None", "x");
  sim.QueueSaveFileName("C:\\keep.txt");
  doc.SaveScript();
  EXPECT_EQ(*sim.ReadFile("C:\\keep.txt"), "old content");
  ASSERT_EQ(sim.MessageBoxes().size(), 1u);
  EXPECT_EQ(sim.MessageBoxes()[0].text,
            u"The script could not be saved to C:\\keep.txt. The file on disk was not changed.");
  EXPECT_EQ(store.ReadSetting("CONFIG", "LASTSAVE", "none"), "none");
}

TEST_F(ScriptDocumentTest, OpenReplacesImportAppendsAndBothSetThePath) {
  AddRow("LeftClick", "first");
  AddRow("None", "second");
  sim.SetFile("C:\\s.txt", SerializeScript(grid));
  grid.Clear();
  AddRow("None", "kept");

  sim.QueueOpenFileName("C:\\s.txt");
  doc.ImportScript();
  EXPECT_EQ(sim.FileDialogLog().back(), "open Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
  ASSERT_EQ(grid.Rows(), 4);
  EXPECT_EQ(grid.TextMatrix(2, 0), "002");
  EXPECT_EQ(grid.TextMatrix(3, kColValues), "second");
  EXPECT_EQ(doc.ScriptPath(), "C:\\s.txt");
  EXPECT_EQ(view.status[2], u"Line:0/3");

  sim.QueueOpenFileName("C:\\s.txt");
  doc.OpenScript();
  EXPECT_EQ(grid.Rows(), 3);
  EXPECT_EQ(grid.TextMatrix(1, kColValues), "first");
  EXPECT_EQ(controller.StartRow(), 1);
}

TEST_F(ScriptDocumentTest, CancelledOpenLeavesAnEmptyGridAndTheOldPath) {
  AddRow("None", "x");
  sim.QueueSaveFileName("C:\\old.txt");
  doc.SaveScript();
  doc.OpenScript();  // the dialog is cancelled
  EXPECT_EQ(grid.Rows(), 1);
  EXPECT_EQ(doc.ScriptPath(), "C:\\old.txt");
}

TEST_F(ScriptDocumentTest, UnreadableLinesAreReportedOnce) {
  sim.SetFile("C:\\bad.txt", "junk1\r\njunk2\r\n");
  sim.QueueOpenFileName("C:\\bad.txt");
  doc.OpenScript();
  ASSERT_EQ(sim.MessageBoxes().size(), 1u);
  EXPECT_EQ(sim.MessageBoxes()[0].text,
            u"Some lines of bad.txt could not be read and were skipped: 1, 2.");
}

TEST_F(ScriptDocumentTest, CommandLineLoadsWithoutSettingThePath) {
  AddRow("None", "x");
  sim.SetFile("C:\\my scripts\\run.txt", SerializeScript(grid));
  grid.Clear();
  EXPECT_TRUE(doc.OpenScriptFromCommandLine("\"C:\\my scripts\\run.txt\""));
  EXPECT_EQ(grid.Rows(), 2);
  EXPECT_EQ(doc.ScriptName(), "run.txt");
  EXPECT_TRUE(doc.ScriptPath().empty());
  EXPECT_TRUE(sim.FileDialogLog().empty());

  doc.SaveScript();  // asks for a name, since the path is still empty
  EXPECT_EQ(sim.FileDialogLog().size(), 1u);

  EXPECT_FALSE(doc.OpenScriptFromCommandLine("C:\\missing.txt"));
  EXPECT_EQ(sim.MessageBoxes().back().text, u"The script file C:\\missing.txt could not be opened.");
}

TEST_F(ScriptDocumentTest, NewScriptEmptiesGridAndPath) {
  AddRow("None", "x");
  sim.QueueSaveFileName("C:\\n.txt");
  doc.SaveScript();
  view.status[1] = u"kept";
  doc.NewScript();
  EXPECT_EQ(grid.Rows(), 1);
  EXPECT_TRUE(doc.ScriptPath().empty());
  EXPECT_TRUE(doc.ScriptName().empty());
  EXPECT_EQ(view.status[2], u"Line:");
  EXPECT_EQ(view.status[1], u"kept");
}

// ---------------------------------------------------------------- damaged files

// A few changes of the kinds that a damaged disk, a cut-off copy or a careless hand
// edit make: flipped bits, changed, inserted and removed bytes, separators and line
// ends where they do not belong, a cut end. Raw mt19937 output only, so every
// standard library makes the same files.
std::string Mutate(std::string text, std::mt19937& rng) {
  static const std::string_view kPieces[] = {"<#>", "<#", "#>", "\r\n", "\r", "\n", {"\0", 1}, "\xFF", "\"", "["};
  auto at = [&](size_t size) { return size == 0 ? 0 : size_t(rng() % size); };
  const int changes = 1 + int(rng() % 3);
  for (int i = 0; i < changes; ++i) {
    switch (rng() % 6) {
      case 0:  // flipped bits
        for (int n = 1 + int(rng() % 8); n > 0 && !text.empty(); --n) {
          text[at(text.size())] ^= char(1u << (rng() % 8));
        }
        break;
      case 1:  // a byte of any value
        if (!text.empty()) text[at(text.size())] = char(rng() % 256);
        break;
      case 2:  // a cut end
        text.resize(at(text.size() + 1));
        break;
      case 3: {  // random bytes inserted
        std::string bytes(1 + rng() % 16, '\0');
        for (char& c : bytes) c = char(rng() % 256);
        text.insert(at(text.size() + 1), bytes);
        break;
      }
      case 4: {  // a piece of the format where it does not belong
        const std::string_view piece = kPieces[rng() % std::size(kPieces)];
        text.insert(at(text.size() + 1), piece.data(), piece.size());
        break;
      }
      case 5: {  // a span removed
        const size_t from = at(text.size() + 1);
        text.erase(from, 1 + rng() % 64);
        break;
      }
    }
  }
  return text;
}

TEST_F(ScriptDocumentTest, DamagedScriptFilesLoadOrNameTheirSkippedLinesAndStayUnchanged) {
  // Scripts as the Save command writes them...
  auto saved = [&](const std::string& name) {
    sim.QueueSaveFileName("C:\\scripts\\" + name);
    doc.SaveScriptAs();
    return *sim.ReadFile("C:\\scripts\\" + name);
  };
  std::vector<std::string> originals;
  originals.push_back(saved("empty.txt"));
  const std::string selector = SelectorElement("Notepad", "Untitled - Notepad", 1) + SelectorElement("Edit", "", 1);
  const char* const codes[] = {"LeftClick", "KeyBoardAutoIT", "MouseMove", "KeyBoardDownUp", "None", "WheelDown"};
  for (int r = 0; r < 30; ++r) {
    AddRow(codes[r % 6], r % 2 ? "Hello {ENTER}" : "Nh\xE2p chu\xF4\xE9t");
    const int32_t row = grid.Rows() - 1;
    grid.SetTextMatrix(row, kColActions, "Go\xF5 ph\xEDm AutoIT");
    for (int c = kColX; c <= kColPosY; ++c) grid.SetTextMatrix(row, c, std::to_string(37 * r + c));
    grid.SetTextMatrix(row, kColWait, r % 3 ? "100;300" : "2000");
    grid.SetTextMatrix(row, kColSyntax, r % 4 ? selector : "");
    grid.SetTextMatrix(row, kColColor, r % 5 ? "16777215" : "");
    if (r == 4) originals.push_back(saved("short.txt"));
  }
  originals.push_back(saved("long.txt"));
  // ...and one of the older line forms: 16 and 12 fields, and a whole line scrambled.
  originals.push_back("1<#>Click<#><#>300<#>200<#>50<#>x<#>Move<#>" + selector + "<#>0<#>y<#>65280\r\n" +
                      "002<#>Old<#>KeyPress<#>1<#>2<#>3<#>4<#>5<#>6<#>7<#>0<#>0<#>0<#>KeyPress<#><#>0\r\n" +
                      ScrambleText(WriteScriptLine(grid, 1), kLegacyLineKey) + "\r\n\r\n");

  std::mt19937 rng(4491);
  int clean = 0, withSkippedLines = 0, nothingRead = 0;
  for (int i = 0; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "damaged_%04d.txt", i);
    const std::string path = std::string("C:\\scripts\\") + name;
    const std::string bytes = Mutate(originals[size_t(i) % originals.size()], rng);
    sim.SetFile(path, bytes);
    const auto stamp = sim.Stamp(path);
    sim.ClearLogs();
    AddRow("None", "replaced by the Open");

    sim.QueueOpenFileName(path);
    doc.OpenScript();

    SCOPED_TRACE(name);
    // Opening reads the file and nothing else.
    EXPECT_EQ(*sim.ReadFile(path), bytes);
    EXPECT_EQ(sim.Stamp(path), stamp);
    EXPECT_EQ(doc.ScriptPath(), path);

    // Every line of a known form is a row; the lines that could not be read are named.
    int32_t rows = 0, lineNumber = 0;
    std::string skipped;
    int named = 0;
    for (std::string_view line : SplitLines(bytes)) {
      ++lineNumber;
      const LineStatus status = ReadScriptLine(line, true).status;
      if (status == LineStatus::Row) ++rows;
      if (status != LineStatus::Unreadable) continue;
      if (named == 20) {
        skipped += ", ...";
      } else if (named < 20) {
        skipped += (named > 0 ? ", " : "") + std::to_string(lineNumber);
      }
      ++named;
    }
    ASSERT_EQ(grid.Rows(), rows + 1);
    for (int32_t r = 1; r <= rows; ++r) EXPECT_EQ(grid.TextMatrix(r, 0), FormatRowNumber(r));
    EXPECT_EQ(view.status[2], u"Line:0/" + AnsiToUnicode(std::to_string(rows)));
    if (named == 0) {
      EXPECT_TRUE(sim.MessageBoxes().empty());
      ++clean;
    } else {
      ASSERT_EQ(sim.MessageBoxes().size(), 1u);
      EXPECT_EQ(sim.MessageBoxes()[0].text,
                AnsiToUnicode("Some lines of " + std::string(name) +
                              " could not be read and were skipped: " + skipped + "."));
      ++withSkippedLines;
    }
    if (rows == 0) ++nothingRead;
  }
  // The damage reaches every outcome (491, 509 and 322 of the 1,000 files).
  EXPECT_GT(clean, 250);
  EXPECT_GT(withSkippedLines, 250);
  EXPECT_GT(nothingRead, 100);
}

TEST(ScriptPaths, NamesAndQuotes) {
  EXPECT_EQ(ScriptNameOf("C:\\a\\b.txt"), "b.txt");
  EXPECT_EQ(ScriptNameOf("b.txt"), "b.txt");
  EXPECT_EQ(UnquotePath("\"C:\\x y.txt\""), "C:\\x y.txt");
  EXPECT_EQ(UnquotePath("  C:\\x.txt "), "C:\\x.txt");
  EXPECT_EQ(UnquotePath("\""), "\"");
  EXPECT_EQ(UnquotePath(""), "");
}

class FileRunnerTest : public ScriptDocumentTest {
 protected:
  FileRunnerTest() {
    settings.sleepKeyDownAndUp = 0;
    settings.sleepMouseAndKeyboard = 0;
  }
  sim::SimCompanion companion{sim};
  Typer typer{sim.desktop(), settings};
  ScreenExecutor screen{sim.desktop(), settings, typer};
  WindowTargeting targeting{sim.desktop(), settings};
  WindowExecutor window{sim.desktop(), settings, targeting, typer, companion, controller};
  FileScriptRunner runner{sim.desktop(), settings, controller, screen, window, targeting};
};

TEST_F(FileRunnerTest, LinesRunWithTheirWaitsAndOlderCodes) {
  const std::string line1 = "001<#>n<#>a<#>" + ScrambleText("5", kCellKey) + "<#><#>" +
                            ScrambleText("5", kCellKey) + "<#>" + ScrambleText("6", kCellKey) +
                            "<#><#><#>" + ScrambleText("100;300", kCellKey) +
                            "<#>0<#>0<#>0<#>Move<#><#>0<#>";
  sim.SetFile("C:\\f.txt", line1 + "\r\n\r\nnot a line\r\n");
  const uint64_t t0 = sim.NowUs();
  runner.RunScriptFile("C:\\f.txt");
  EXPECT_EQ(sim.Log().front(), "SetCursorPos 5,6");  // the older "Move" moves the cursor
  EXPECT_GE(sim.InputLog().front().timeUs - t0, 100'000u);  // a range waits its first number
  EXPECT_LT(sim.InputLog().front().timeUs - t0, 101'000u);
  EXPECT_EQ(sim.InputLog().size(), 3u);  // and the value "a" is typed
}

TEST_F(FileRunnerTest, PausedGridScriptResumesAfterTheFile) {
  AddRow("None", "");
  AddRow("None", "");
  AddRow("None", "");
  sim.SetFile("C:\\hot.txt", "");
  int resumed = 0;
  controller.executeRow = [&](int32_t row) {
    controller.SleepingOrvo(10);
    if (controller.State() != RunState::Run) return false;
    if (row == 3) ++resumed;
    return true;
  };
  sim.AtMs(15, [&] {
    controller.PauseScripts();
    runner.RunScriptFile("C:\\hot.txt");
  });
  controller.Run();
  EXPECT_EQ(resumed, 1);
  EXPECT_EQ(controller.State(), RunState::Stop);
  EXPECT_GE(sim.NowUs(), 1'000'000u);  // the second before the grid script resumes
}

TEST_F(FileRunnerTest, MissingFileStillResumesAPausedRun) {
  AddRow("None", "");
  controller.executeRow = [&](int32_t) {
    controller.SleepingOrvo(100);
    return controller.State() == RunState::Run;
  };
  bool ranFile = false;
  sim.AtMs(50, [&] {
    controller.PauseScripts();
    runner.RunScriptFile("C:\\nothing.txt");
    ranFile = true;
  });
  controller.Run();
  EXPECT_TRUE(ranFile);
  EXPECT_EQ(controller.State(), RunState::Stop);  // resumed and finished
}

TEST_F(FileRunnerTest, StopEndsTheFileAfterTheCurrentLine) {
  std::string text;
  for (int i = 0; i < 5; ++i) {
    text += "1<#>n<#>x<#>0<#>0<#>1000<#>x<#>None<#><#>0<#>y<#>\r\n";  // 12 fields, 1 s wait
  }
  sim.SetFile("C:\\long.txt", text);
  sim.AtMs(1500, [&] { controller.Stop(); });
  runner.RunScriptFile("C:\\long.txt");
  EXPECT_EQ(sim.InputLog().size(), 4u);  // two lines typed "x", then the Stop
  EXPECT_LT(sim.NowUs(), 1'600'000u);
}

TEST_F(FileRunnerTest, PauseDoesNotShortenTheRunnersSleep) {
  controller.Pause();
  const uint64_t t0 = sim.NowUs();
  runner.StopAwareSleep(300);
  EXPECT_GE(sim.NowUs() - t0, 300'000u);
  controller.Stop();
  const uint64_t t1 = sim.NowUs();
  runner.StopAwareSleep(300);
  EXPECT_LE(sim.NowUs() - t1, 1000u);
}

TEST_F(FileRunnerTest, WindowLinesUseTheOlderVariantAndTheBrowserFix) {
  const Hwnd browser = sim.AddWindow({"MozillaWindowClass", "Web", {0, 0, 800, 600}});
  const std::string selector = SelectorElement("MozillaWindowClass", "Web", 1);
  // 12 fields: the X and Y go to Pos X and Pos Y too.
  const std::string withPoint = "1<#>n<#><#>50<#>60<#>0<#>x<#>LeftClickDown<#>" + selector + "<#>1<#>y<#>";
  sim.SetFile("C:\\w.txt", withPoint);
  runner.RunScriptFile("C:\\w.txt");
  ASSERT_EQ(sim.PostedLog().size(), 1u);
  EXPECT_EQ(sim.PostedLog()[0].window, browser);
  EXPECT_EQ(sim.PostedLog()[0].lParam, (30 << 16) | 46);  // less 4 and 30
}

}  // namespace
}  // namespace orvo
