#include "editor/script_document.h"

#include <gtest/gtest.h>

#include <map>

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
