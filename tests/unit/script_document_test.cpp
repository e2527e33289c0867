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
#include "platform/win_constants.h"
#include "player/file_script_runner.h"
#include "storage/scramble.h"
#include "run_fakes.h"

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
  test::RunWiring wiring;
  RunController controller{sim.desktop(), settings,    grid,           view,
                           wiring.rows,   wiring.ping, wiring.instead, nullptr};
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

TEST_F(ScriptDocumentTest, OpenReplacesAndSetsThePathImportAppendsAndKeepsIt) {
  AddRow("LeftClick", "first");
  AddRow("None", "second");
  sim.SetFile("C:\\s.txt", SerializeScript(grid));
  grid.Clear();
  AddRow("None", "kept");
  sim.QueueSaveFileName("C:\\mine.txt");
  doc.SaveScript();

  sim.QueueOpenFileName("C:\\s.txt");
  doc.ImportScript();
  EXPECT_EQ(sim.FileDialogLog().back(), "open Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
  ASSERT_EQ(grid.Rows(), 4);
  EXPECT_EQ(grid.TextMatrix(2, 0), "002");
  EXPECT_EQ(grid.TextMatrix(3, kColValues), "second");
  EXPECT_EQ(view.status[2], u"Line:0/3");
  // The script being edited stays the one Save writes; the imported file is untouched.
  EXPECT_EQ(doc.ScriptPath(), "C:\\mine.txt");
  EXPECT_EQ(view.status[1], u"ST:mine.txt");
  EXPECT_TRUE(doc.Changed());
  const std::string imported = *sim.ReadFile("C:\\s.txt");
  doc.SaveScript();
  EXPECT_EQ(*sim.ReadFile("C:\\mine.txt"), SerializeScript(grid));
  EXPECT_EQ(*sim.ReadFile("C:\\s.txt"), imported);

  sim.QueueOpenFileName("C:\\s.txt");
  doc.OpenScript();
  EXPECT_EQ(grid.Rows(), 3);
  EXPECT_EQ(grid.TextMatrix(1, kColValues), "first");
  EXPECT_EQ(doc.ScriptPath(), "C:\\s.txt");
  EXPECT_EQ(controller.StartRow(), 1);
}

// Open and Import change nothing until a file was chosen and read.
TEST_F(ScriptDocumentTest, OpenOrImportThatReadsNoFileLeavesGridAndPathAsTheyWere) {
  struct Case {
    const char* name;
    bool import;
    std::optional<std::string> chosen;  // nothing: the dialog was cancelled
    std::u16string message;             // "" none
  };
  const Case cases[] = {
      {"OpenCancelled", false, std::nullopt, u""},
      {"ImportCancelled", true, std::nullopt, u""},
      {"OpenOfAMissingFile", false, "C:\\gone.txt", u"The script file C:\\gone.txt could not be opened."},
      {"ImportOfAMissingFile", true, "C:\\gone.txt", u"The script file C:\\gone.txt could not be opened."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    grid.Clear();
    AddRow("None", "x");
    AddRow("LeftClick", "y");
    sim.QueueSaveFileName("C:\\old.txt");
    doc.SaveScriptAs();
    const std::string before = SerializeScript(grid);
    sim.ClearLogs();
    sim.QueueOpenFileName(c.chosen);
    if (c.import) {
      doc.ImportScript();
    } else {
      doc.OpenScript();
    }
    EXPECT_EQ(SerializeScript(grid), before);
    EXPECT_EQ(doc.ScriptPath(), "C:\\old.txt");
    EXPECT_EQ(doc.ScriptName(), "old.txt");
    EXPECT_FALSE(doc.Changed());
    if (c.message.empty()) {
      EXPECT_TRUE(sim.MessageBoxes().empty());
    } else {
      ASSERT_EQ(sim.MessageBoxes().size(), 1u);
      EXPECT_EQ(sim.MessageBoxes()[0].text, c.message);
    }
    // The next Save writes the grid over the old file.
    doc.SaveScript();
    EXPECT_EQ(*sim.ReadFile("C:\\old.txt"), before);
  }
}

TEST_F(ScriptDocumentTest, SkippedLinesAreNamedOnce) {
  AddRow("None", "good");
  const std::string good = WriteScriptLine(grid, 1);
  grid.Clear();
  // Line 2 does not descramble; lines 3 and 5 are of no form the reader knows,
  // the fifth one a row whose value held the separator before it was refused.
  const std::string split = "001<#>None<#>x<#>y" + good.substr(good.find("<#>", good.find("good")));
  sim.SetFile("C:\\bad1.txt", good + "\r\njunk1\r\na<#>b\r\n\r\n" + split + "\r\n");
  sim.QueueOpenFileName("C:\\bad1.txt");
  doc.OpenScript();
  EXPECT_EQ(grid.Rows(), 2);
  ASSERT_EQ(sim.MessageBoxes().size(), 1u);
  // The name stands as it is, in both languages.
  EXPECT_EQ(sim.MessageBoxes()[0].text,
            u"Some lines of bad1.txt could not be read and were skipped: 2, 3, 5.");
  settings.language = "VN";
  sim.QueueOpenFileName("C:\\bad1.txt");
  doc.OpenScript();
  ASSERT_EQ(sim.MessageBoxes().size(), 2u);
  EXPECT_EQ(sim.MessageBoxes()[1].text,
            u"M\u1ED9t s\u1ED1 d\u00F2ng c\u1EE7a bad1.txt kh\u00F4ng \u0111\u1ECDc \u0111\u01B0\u1EE3c v\u00E0 "
            u"\u0111\u00E3 b\u1ECB b\u1ECF qua: 2, 3, 5.");
  EXPECT_EQ(sim.MessageBoxes()[1].caption, u"Th\u00F4ng b\u00E1o");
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
      if (status != LineStatus::Unreadable && status != LineStatus::OtherForm) continue;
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
  // The damage reaches every outcome (230, 770 and 322 of the 1,000 files).
  EXPECT_GT(clean, 150);
  EXPECT_GT(withSkippedLines, 500);
  EXPECT_GT(nothingRead, 100);
}

// ---------------------------------------------------------------- unsaved changes

TEST_F(ScriptDocumentTest, ChangedMeansOtherThanTheScriptAsOpenedSavedOrBegun) {
  EXPECT_FALSE(doc.Changed());
  AddRow("None", "a");
  AddRow("LeftClick", "b");
  EXPECT_TRUE(doc.Changed());
  sim.QueueSaveFileName("C:\\c.txt");
  doc.SaveScript();
  EXPECT_FALSE(doc.Changed());

  const struct {
    const char* name;
    int32_t row, col;
    const char* text;
    bool changed;
  } edits[] = {
      {"Value", 1, kColValues, "a2", true},
      {"WaitEmptied", 2, kColWait, "", true},
      {"Colour", 1, kColColor, "255", true},
      {"ActionCode", 2, kColMouseEvent, "RightClick", true},
      {"ActionNameFollowsTheCode", 1, kColActions, "Nhap chuot", false},
      {"RowNumber", 2, kColNumber, "7", false},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    const std::string before = grid.Text(e.row, e.col);
    grid.SetTextMatrix(e.row, e.col, e.text);
    EXPECT_EQ(doc.Changed(), e.changed);
    grid.SetTextMatrix(e.row, e.col, before);  // put back: nothing changed after all
    EXPECT_FALSE(doc.Changed());
  }
  grid.SwapRows(1, 2);
  EXPECT_TRUE(doc.Changed());
  grid.SwapRows(1, 2);
  grid.SetRows(2);
  EXPECT_TRUE(doc.Changed());

  // Import adds to the script; Open, the command line and New begin one.
  sim.SetFile("C:\\other.txt", "001<#><#>z<#><#><#><#><#><#><#><#>0<#>0<#>0<#>None<#><#>0<#>\r\n");
  sim.QueueOpenFileName("C:\\other.txt");
  doc.OpenScript();
  EXPECT_FALSE(doc.Changed());
  sim.QueueOpenFileName("C:\\c.txt");
  doc.ImportScript();
  EXPECT_TRUE(doc.Changed());
  doc.NewScript();
  EXPECT_FALSE(doc.Changed());
  ASSERT_TRUE(doc.OpenScriptFromCommandLine("C:\\other.txt"));
  EXPECT_EQ(grid.Rows(), 2);
  EXPECT_FALSE(doc.Changed());
}

TEST_F(ScriptDocumentTest, EachAnswerToSaveChanges) {
  const std::string old = "\r\n";  // a script of no rows
  struct Case {
    const char* name;
    bool named;                          // the script has a file
    int32_t answer;
    std::optional<std::string> newName;  // the save dialog, for a script without one
    bool readOnly;
    bool goesOn;
    bool saved;
  };
  const Case cases[] = {
      {"NoThrowsTheChangesAway", true, win::IDNO, std::nullopt, false, true, false},
      {"CancelKeepsEverything", true, win::IDCANCEL, std::nullopt, false, false, false},
      {"AnyOtherEndIsACancel", true, win::IDOK, std::nullopt, false, false, false},
      {"YesSavesInPlace", true, win::IDYES, std::nullopt, false, true, true},
      {"YesOnANewScriptAsksForAName", false, win::IDYES, "C:\\d\\one.txt", false, true, true},
      {"YesWithoutANameKeepsEverything", false, win::IDYES, std::nullopt, false, false, false},
      {"YesWhoseSaveFailsKeepsEverything", true, win::IDYES, std::nullopt, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimDesktop s;
    ScriptGrid g;
    StatusView v;
    test::RunWiring w;
    RunController rc{s.desktop(), settings, g, v, w.rows, w.ping, w.instead, nullptr};
    ScriptDocument d{s.desktop(), settings, store, g, rc, v};
    if (c.named) {
      s.SetFile("C:\\d\\one.txt", old);
      s.QueueOpenFileName("C:\\d\\one.txt");
      d.OpenScript();
    }
    if (c.readOnly) s.SetReadOnly("C:\\d\\one.txt", true);
    g.SetRows(2);
    g.SetTextMatrix(1, kColValues, "typed");
    ASSERT_TRUE(d.Changed());
    const std::string grid = SerializeScript(g);
    s.QueueMessageBoxResult(c.answer);
    s.QueueSaveFileName(c.newName);

    EXPECT_EQ(d.OfferToSaveChanges(), c.goesOn);

    ASSERT_GE(s.MessageBoxes().size(), 1u);
    const sim::MessageBoxCall& box = s.MessageBoxes()[0];
    EXPECT_EQ(box.text, u"Save changes to " + std::u16string(c.named ? u"one.txt" : u"the new script") + u"?");
    EXPECT_EQ(box.caption, u"ORVO");
    EXPECT_EQ(box.flags, win::MB_YESNOCANCEL | win::MB_ICONQUESTION);
    EXPECT_EQ(box.owner, v.MainWindow());
    EXPECT_EQ(s.MessageBoxes().size(), c.readOnly ? 2u : 1u);  // a failed save says so
    EXPECT_EQ(SerializeScript(g), grid);  // the grid is never touched here
    EXPECT_EQ(d.Changed(), !c.saved);
    if (c.saved) {
      EXPECT_EQ(*s.ReadFile("C:\\d\\one.txt"), grid);
      EXPECT_EQ(d.ScriptPath(), "C:\\d\\one.txt");
    } else if (c.named) {
      EXPECT_EQ(*s.ReadFile("C:\\d\\one.txt"), old);
    } else {
      EXPECT_FALSE(s.HasFile("C:\\d\\one.txt"));
      EXPECT_EQ(d.ScriptPath(), "");
    }
  }
}

TEST_F(ScriptDocumentTest, NothingIsAskedWithoutChangesOrWithoutTheUser) {
  EXPECT_TRUE(doc.OfferToSaveChanges());  // nothing changed
  AddRow("None", "x");
  EXPECT_TRUE(doc.OfferToSaveChanges(/*unattended=*/true));  // a run by a hotkey
  controller.quietNotice = [](const std::string&) {};      // a run from the command line
  EXPECT_TRUE(doc.OfferToSaveChanges());
  EXPECT_TRUE(sim.MessageBoxes().empty());
  EXPECT_TRUE(sim.FileDialogLog().empty());
  EXPECT_TRUE(doc.Changed());
}

TEST(SaveChangesQuestion, BothLanguagesWithTheNameAsItStands) {
  EXPECT_EQ(SaveChangesQuestion(Language::English, "data1.txt"), u"Save changes to data1.txt?");
  EXPECT_EQ(SaveChangesQuestion(Language::English, ""), u"Save changes to the new script?");
  EXPECT_EQ(SaveChangesQuestion(Language::Vietnamese, "data1.txt"),
            u"L\u01B0u thay \u0111\u1ED5i v\u00E0o data1.txt?");
  EXPECT_EQ(SaveChangesQuestion(Language::Vietnamese, ""),
            u"L\u01B0u thay \u0111\u1ED5i v\u00E0o k\u1ECBch b\u1EA3n m\u1EDBi?");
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
  test::FakeRootFocus focus;
  Typer typer{sim.desktop(), settings, focus};
  ScreenExecutor screen{sim.desktop(), settings, typer};
  WindowTargeting targeting{sim.desktop(), settings};
  WindowExecutor window{sim.desktop(), settings, targeting, typer, companion, controller};
  FileScriptRunner runner{sim.desktop(), settings, controller, screen,  window,
                          targeting,     companion, wiring.instead, nullptr};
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
  wiring.rows.play = [&](int32_t row) {
    controller.SleepWhileRunning(10);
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
  wiring.rows.play = [&](int32_t) {
    controller.SleepWhileRunning(100);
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
