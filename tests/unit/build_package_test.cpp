/*
 * Drives the model behind the build dialog against a simulated desktop and checks the package it
 * leaves in the Build folder. A test lists script rows and simulated files, calls Build, then
 * compares the generated AUTOCONFIG.ini, the scrambled files under data, the returned outcome and
 * the last message box. Other tests answer the file dialogs from a queue, so a name or a
 * cancellation has to be queued before the Open, Save or add call that takes it. The remaining
 * tests pin down the rule that turns a path into a data file name, and the dialog's texts in both
 * languages.
 */
#include "editor/build_package.h"

#include <gtest/gtest.h>

#include <iterator>

#include "keyboard/ansi.h"
#include "platform/sim/sim_desktop.h"
#include "storage/scramble.h"
#include "storage/script_file.h"

namespace orvo::editor {
namespace {

constexpr const char* kFolder = "C:\\ORVO";
constexpr const char* kIni = "C:\\ORVO\\ORVO.ini";
constexpr const char* kAuto = "C:\\ORVO\\Build\\AUTOCONFIG.ini";
// Handed to ReadIni as the default, so a key that is absent can be told from one that is present
// but blank: PROCESS003 NAME reads as this marker, while a cleared F7 reads as "".
constexpr const char* kMissing = "<missing>";

class BuildPackageTest : public ::testing::Test {
 protected:
  BuildPackageTest() { sim.SetProgramFolder(kFolder); }

  // Reads the generated file in the Build folder. The editor's own settings are read through
  // store.ReadSetting instead, and the two must not be mixed up in a check.
  std::string Auto(const std::string& section, const std::string& key) {
    return store.ReadIni(kAuto, section, key, kMissing);
  }
  // Passes three cells for a four-column row: the list supplies the number in column 0, so the
  // name lands in column 1, the kind in 2 and the path in 3.
  void AddRow(const std::string& name, const std::string& kind, const std::string& path) {
    model.List().AppendRow({name, kind, path});
  }
  std::u16string LastBox() const {
    return sim.MessageBoxes().empty() ? u"<none>" : sim.MessageBoxes().back().text;
  }

  // Declaration order matters here: store is built from sim, and model from both, and C++
  // initialises members in the order they are declared.
  sim::SimDesktop sim;
  SettingsStore store{sim, kFolder};
  BuildDialogModel model{sim.desktop(), store, Language::English};
};

TEST_F(BuildPackageTest, AutoconfigKeepsRunPauseStopAndDigitsAndListsTheRows) {
  // The settings mix what must survive with what must go: run, pause and stop bindings, a digit
  // key, script paths on LASTSAVE and F7, a binding in the wrong case, and a process section
  // numbered beyond the listed rows.
  sim.SetIniText(kIni,
                 "[CONFIG]\r\nLANGUAGE=EN\r\nLASTSAVE=C:\\scripts\\last.txt\r\n"
                 "[HOTKEY]\r\nF1=HOTKEY_RUN\r\nF2=HOTKEY_PAUSE\r\nF7=C:\\scripts\\seven.txt\r\n"
                 "F8=HOTKEY_STOP\r\nF12=hotkey_stop\r\n3=C:\\scripts\\three.txt\r\n"
                 "[PROCESS009]\r\nNAME=kept from ORVO.ini\r\n");
  // The scripts must exist before Build, or they would be reported as unreadable and Complete()
  // would be false.
  for (const char* f : {"C:\\s\\one.txt", "D:\\k\\hot.txt", "C:\\other\\two.txt"}) sim.SetFile(f, "x\r\n");
  AddRow("one", "R", "C:\\s\\one.txt");
  AddRow("F5", "H", "D:\\k\\hot.txt");
  AddRow("two", "R", "C:\\other\\two.txt");

  const BuildOutcome outcome = model.Build();

  EXPECT_TRUE(outcome.Complete());
  EXPECT_EQ(Auto("CONFIG", "LANGUAGE"), "EN");
  // Blank, not kMissing: the key stays in the file with its value emptied.
  EXPECT_EQ(Auto("CONFIG", "LASTSAVE"), "");
  EXPECT_EQ(Auto("HOTKEY", "F1"), "HOTKEY_RUN");
  EXPECT_EQ(Auto("HOTKEY", "F2"), "HOTKEY_PAUSE");
  EXPECT_EQ(Auto("HOTKEY", "F7"), "");
  EXPECT_EQ(Auto("HOTKEY", "F8"), "HOTKEY_STOP");
  EXPECT_EQ(Auto("HOTKEY", "F12"), "");  // bindings compare with case
  EXPECT_EQ(Auto("HOTKEY", "F11"), "");   // every one of F1 to F12 is written
  EXPECT_EQ(Auto("HOTKEY", "3"), "C:\\scripts\\three.txt");
  // A row of kind H becomes a value in HOTKEY under its key name, with a path relative to the
  // Build folder.
  EXPECT_EQ(Auto("HOTKEY", "F5"), "data\\hot.txt");
  EXPECT_EQ(Auto("PROCESS001", "NAME"), "one");
  EXPECT_EQ(Auto("PROCESS001", "PATH"), "data\\one.txt");
  // PROCESS sections count the R rows alone: "two" is the third row of the list, but the hotkey
  // row before it takes no number.
  EXPECT_EQ(Auto("PROCESS002", "NAME"), "two");
  EXPECT_EQ(Auto("PROCESS002", "PATH"), "data\\two.txt");
  EXPECT_EQ(Auto("PROCESS003", "NAME"), kMissing);
  EXPECT_EQ(Auto("PROCESS009", "NAME"), "kept from ORVO.ini");
  for (const char* f : {"one.txt", "hot.txt", "two.txt"}) {
    EXPECT_TRUE(sim.HasFile(std::string("C:\\ORVO\\Build\\data\\") + f)) << f;
  }
  EXPECT_TRUE(sim.DirectoryExists("C:\\ORVO\\Build\\data"));
  // The editor's own file is not touched.
  EXPECT_EQ(store.ReadSetting("CONFIG", "LASTSAVE", ""), "C:\\scripts\\last.txt");
  EXPECT_EQ(store.ReadSetting("HOTKEY", "F7", ""), "C:\\scripts\\seven.txt");
  EXPECT_EQ(LastBox(), u"OK! C:\\ORVO\\Build\\Kestrun.exe");
}

TEST_F(BuildPackageTest, EachBuildStartsFromAFreshCopyOfTheIni) {
  sim.SetIniText(kIni, "[CONFIG]\r\nLASTSAVE=C:\\a.txt\r\n");
  sim.SetFile("C:\\s\\one.txt", "");
  sim.SetFile("C:\\s\\two.txt", "");
  AddRow("one", "R", "C:\\s\\one.txt");
  AddRow("two", "R", "C:\\s\\two.txt");
  model.Build();
  // Without this, the kMissing check after the second build could pass even if the section had
  // never been written.
  ASSERT_EQ(Auto("PROCESS002", "NAME"), "two");

  // With two rows in the list, Remove needs a selected row, so "two" is picked here.
  model.List().SetRow(2);
  model.Remove();
  store.WriteSetting("CONFIG", "LASTSAVE", "C:\\b.txt");  // saved again meanwhile
  model.Build();
  EXPECT_EQ(Auto("PROCESS001", "NAME"), "one");
  // The section written by the first build is gone, which shows that the second did not add to the
  // old AUTOCONFIG.ini.
  EXPECT_EQ(Auto("PROCESS002", "NAME"), kMissing);
  EXPECT_EQ(Auto("CONFIG", "LASTSAVE"), "");
}

// Scripts of one file name from different folders each get their own data
// file; the first of a name, and every name no other script has, stay as they were.
TEST_F(BuildPackageTest, ScriptsOfOneFileNameGetADataFileEach) {
  // Names clash regardless of case, and a suffix is skipped when another row owns it. LOGIN.TXT
  // clashes with login.txt and would become (2), but the "plain" row already has that name, so it
  // gets (3); the third login.txt then gets (4). The suffix goes before the extension, or at the
  // end when there is none, as in README (2).
  const struct {
    const char* name;
    const char* kind;
    const char* path;
    const char* data;  // the data file, "" none
  } rows[] = {
      {"first", "R", "C:\\a\\login.txt", "login.txt"},
      {"second", "R", "D:\\b\\LOGIN.TXT", "LOGIN (3).TXT"},
      {"F4", "H", "C:\\a\\login.txt", "login.txt"},  // the same script again: one copy
      {"plain", "R", "C:\\c\\login (2).txt", "login (2).txt"},
      {"third", "R", "E:/c/login.txt", "login (4).txt"},
      {"again", "R", "c:\\A\\Login.txt", "login.txt"},  // the first one, spelt otherwise
      {"noext", "R", "C:\\x\\readme", "readme"},
      {"noext2", "R", "C:\\y\\README", "README (2)"},
      {"none", "R", "C:\\z\\", ""},
  };
  for (const auto& r : rows) {
    if (*r.data) sim.SetFile(r.path, std::string("script of ") + r.name + "\r\n");
    AddRow(r.name, r.kind, r.path);
  }
  const std::vector<std::optional<std::string>> names = DataFileNames(model.List());
  // Entry 0 stands for the header row, so the list has one entry more than there are rows, and row
  // i of the table above is found at i + 1.
  ASSERT_EQ(names.size(), std::size(rows) + 1);
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    // A row without a data file gives nullopt, which is turned into "" to match the table.
    EXPECT_EQ(names[i + 1].value_or(""), rows[i].data);
  }

  const BuildOutcome outcome = model.Build();
  // Only the row without a file name is refused; every script is in the package.
  ASSERT_EQ(outcome.refused.size(), 1u);
  // Rows are counted from 1 as in the list: "none" is the ninth.
  EXPECT_EQ(outcome.refused[0].row, 9);
  EXPECT_EQ(Auto("PROCESS001", "PATH"), "data\\login.txt");
  EXPECT_EQ(Auto("PROCESS002", "PATH"), "data\\LOGIN (3).TXT");
  EXPECT_EQ(Auto("HOTKEY", "F4"), "data\\login.txt");
  // "plain" is the fourth row but the third of kind R, since F4 went to HOTKEY.
  EXPECT_EQ(Auto("PROCESS003", "PATH"), "data\\login (2).txt");
  EXPECT_EQ(Auto("PROCESS004", "PATH"), "data\\login (4).txt");
  EXPECT_EQ(Auto("PROCESS005", "PATH"), "data\\login.txt");
  for (const auto& r : rows) {
    if (!*r.data) continue;
    const std::optional<std::string> data = sim.ReadFile(std::string("C:\\ORVO\\Build\\data\\") + r.data);
    ASSERT_TRUE(data) << r.data;
    // The expected text is read back from the source instead of being rebuilt from r.name, because
    // "first" and "F4" share a path and the later SetFile replaced the earlier text.
    EXPECT_EQ(*data, ScrambleForBuild(*sim.ReadFile(r.path))) << r.data;
  }
}

TEST_F(BuildPackageTest, TwoScriptsOfOneNameBuildComplete) {
  sim.SetFile("C:\\a\\s.txt", "a\r\n");
  sim.SetFile("C:\\b\\s.txt", "b\r\n");
  AddRow("a", "R", "C:\\a\\s.txt");
  AddRow("b", "R", "C:\\b\\s.txt");
  EXPECT_TRUE(model.Build().Complete());
  EXPECT_EQ(LastBox(), u"OK! C:\\ORVO\\Build\\Kestrun.exe");
  EXPECT_EQ(*sim.ReadFile("C:\\ORVO\\Build\\data\\s.txt"), ScrambleForBuild("a\r\n"));
  // With no other row owning it, the first suffix tried is (2).
  EXPECT_EQ(*sim.ReadFile("C:\\ORVO\\Build\\data\\s (2).txt"), ScrambleForBuild("b\r\n"));
}

TEST_F(BuildPackageTest, RunnerAndPointerFileAreCopiedWhenThere) {
  // Without the runner the message names its place all the same.
  model.Build();
  EXPECT_FALSE(sim.HasFile("C:\\ORVO\\Build\\Kestrun.exe"));
  EXPECT_EQ(LastBox(), u"OK! C:\\ORVO\\Build\\Kestrun.exe");

  sim.SetFile("C:\\ORVO\\Kestrun.exe", "MZ new runner");
  sim.SetFile("C:\\ORVO\\harrow.cur", "cursor");
  // An older runner is already in the Build folder, so the check below proves that it is replaced
  // and not merely left in place.
  sim.SetFile("C:\\ORVO\\Build\\Kestrun.exe", "MZ old runner");
  const BuildOutcome outcome = model.Build();
  EXPECT_TRUE(outcome.runnerCopied);
  EXPECT_EQ(sim.ReadFile("C:\\ORVO\\Build\\Kestrun.exe").value_or("<none>"), "MZ new runner");
  EXPECT_EQ(sim.ReadFile("C:\\ORVO\\Build\\harrow.cur").value_or("<none>"), "cursor");
  EXPECT_EQ(LastBox(), u"OK! C:\\ORVO\\Build\\Kestrun.exe");

  // The pointer file of an earlier build goes when the program folder has none.
  sim.DeleteFile("C:\\ORVO\\harrow.cur");
  model.Build();
  EXPECT_FALSE(sim.HasFile("C:\\ORVO\\Build\\harrow.cur"));
}

TEST_F(BuildPackageTest, DataFileScramblesEveryLineAndKeepsEmptyOnes) {
  // The samples cover a line with separators, a non-ASCII byte and a cell that is already
  // scrambled, then empty lines in the middle, and the extreme bytes 0xFF and 0x01.
  const std::vector<std::string> lines = {
      "001<#>Di chuye\xE5n<#>v<#>" + ScrambleText("12", kCellKey) + "<#>x", "", "\xFF\x01 ~", "", "last"};
  std::string script;
  for (const auto& l : lines) script += l + "\r\n";
  script += "\r\n";  // the script writer's final empty line
  sim.SetFile("C:\\s\\mixed.txt", script);
  AddRow("mixed", "R", "C:\\s\\mixed.txt");
  model.Build();

  const std::optional<std::string> data = sim.ReadFile("C:\\ORVO\\Build\\data\\mixed.txt");
  ASSERT_TRUE(data);
  // The size test comes first because size() - 2 on a shorter string would wrap round and make
  // substr throw.
  ASSERT_EQ(data->size() >= 2 ? data->substr(data->size() - 2) : "", "\r\n");
  // The pieces are views into *data, so data has to outlive them.
  const std::vector<std::string_view> got = SplitLines(*data);
  // Five lines plus the script's final empty line make six; the last line break ends that empty
  // line and does not start a seventh.
  ASSERT_EQ(got.size(), lines.size() + 1);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string dataLine(got[i]);
    EXPECT_EQ(dataLine.find("<#>"), std::string::npos);
    // The bytes are taken as unsigned: where char is signed, values from 128 to 160 would be
    // negative and fail the lower bound.
    for (unsigned char c : dataLine) {
      EXPECT_GE(c, 113) << "line " << i;
      EXPECT_LE(c, 160) << "line " << i;
    }
    // An empty line has no bytes for the loop above to check, so this comparison is what shows it
    // came through as empty.
    EXPECT_EQ(DescrambleText(dataLine, kBuildKey), lines[i]) << "line " << i;
  }
  EXPECT_EQ(got.back(), "");
  EXPECT_TRUE(CopyScrambled(sim, "", "C:\\x.txt"));  // nothing to do
  EXPECT_FALSE(sim.HasFile("C:\\x.txt"));
}

TEST_F(BuildPackageTest, ListFileSavedAndOpenedTwiceGivesEveryRowTwice) {
  AddRow("one", "R", "C:\\s\\one.txt");
  AddRow("F5", "H", "C:\\s\\hot.txt");
  sim.QueueSaveFileName("C:\\lists\\package.txt");
  model.Save();
  // One line per row, with number, name, kind and path joined by <#>, and an empty line at the
  // end.
  EXPECT_EQ(sim.ReadFile("C:\\lists\\package.txt").value_or("<none>"),
            "001<#>one<#>R<#>C:\\s\\one.txt\r\n002<#>F5<#>H<#>C:\\s\\hot.txt\r\n\r\n");
  EXPECT_EQ(LastBox(), u"OK");

  model.New();
  EXPECT_EQ(model.List().DataRows(), 0);
  // Two names are queued because each Open below takes one.
  sim.QueueOpenFileName("C:\\lists\\package.txt");
  sim.QueueOpenFileName("C:\\lists\\package.txt");
  model.Open();
  model.Open();
  ASSERT_EQ(model.List().DataRows(), 4);
  for (int32_t r = 1; r <= 4; ++r) {
    const bool first = r % 2 == 1;
    // Open appends and renumbers: the file says 001 and 002 both times, yet the second reading
    // fills rows 3 and 4 with their own numbers.
    EXPECT_EQ(model.List().Text(r, 0), FormatRowNumber(r));
    EXPECT_EQ(model.List().Text(r, 1), first ? "one" : "F5");
    EXPECT_EQ(model.List().Text(r, 2), first ? "R" : "H");
    EXPECT_EQ(model.List().Text(r, 3), first ? "C:\\s\\one.txt" : "C:\\s\\hot.txt");
  }
  EXPECT_EQ(sim.FileDialogLog(),
            (std::vector<std::string>{"save Text Files (*.txt)|*.txt",
                                      "open Text Files (*.txt)|*.txt|All Files (*.*)|*.*",
                                      "open Text Files (*.txt)|*.txt|All Files (*.*)|*.*"}));
}

TEST_F(BuildPackageTest, OpenSkipsLongLinesAndKeepsShortOnes) {
  AddRow("before", "R", "C:\\b.txt");
  // Only "a", "short" and "only" are taken. The blank line and the line of five cells are skipped,
  // missing cells stay empty, and a bare \n ends a line too. The numbers in the file are dropped,
  // so 9 becomes 002 after the row already listed.
  sim.SetFile("C:\\list.txt",
              "9<#>a<#>R<#>C:\\a.txt\r\n\r\n1<#>x<#>R<#>C:\\x.txt<#>extra\r\n7<#>short\r\nonly\n");
  sim.QueueOpenFileName("C:\\list.txt");
  model.Open();
  // A reference to the live list, so the count checked after the failed Open is the current one.
  const TextTable& list = model.List();
  ASSERT_EQ(list.DataRows(), 4);
  EXPECT_EQ(list.Text(2, 0), "002");
  EXPECT_EQ(list.Text(2, 1), "a");
  EXPECT_EQ(list.Text(3, 0), "003");
  EXPECT_EQ(list.Text(3, 1), "short");
  EXPECT_EQ(list.Text(3, 3), "");
  EXPECT_EQ(list.Text(4, 1), "");

  // A list file that is not there says so and changes nothing.
  sim.QueueOpenFileName("C:\\gone.txt");
  model.Open();
  EXPECT_EQ(list.DataRows(), 4);
  EXPECT_EQ(LastBox(), u"The list file could not be opened: C:\\gone.txt");
}

TEST_F(BuildPackageTest, SaveShowsOkEvenWhenCancelledButNotWhenTheWriteFails) {
  // A queued nullopt plays the user cancelling the dialog.
  sim.QueueSaveFileName(std::nullopt);
  model.Save();
  EXPECT_EQ(LastBox(), u"OK");

  AddRow("one", "R", "C:\\s\\one.txt");
  sim.SetFile("C:\\lists\\locked.txt", "old");
  sim.SetReadOnly("C:\\lists\\locked.txt", true);
  sim.QueueSaveFileName("C:\\lists\\locked.txt");
  model.Save();
  EXPECT_EQ(LastBox(), u"The list could not be saved to C:\\lists\\locked.txt.");
  // The failed save must leave the previous content whole.
  EXPECT_EQ(sim.ReadFile("C:\\lists\\locked.txt").value_or("<none>"), "old");
}

TEST_F(BuildPackageTest, ScriptsAndHotkeyScriptsAreAddedFromTheOpenDialog) {
  sim.QueueOpenFileName("C:\\My Scripts\\login.txt");
  model.SelectScripts();
  sim.QueueOpenFileName(std::nullopt);
  model.SelectScripts();  // cancelled: nothing
  EXPECT_FALSE(model.AddHotkeyScript(""));  // no key chosen: no dialog either
  sim.QueueOpenFileName("D:\\hot.txt");
  EXPECT_TRUE(model.AddHotkeyScript("F5"));
  sim.QueueOpenFileName("D:\\again.txt");
  EXPECT_TRUE(model.AddHotkeyScript("F5"));  // a key listed twice is not refused
  sim.QueueOpenFileName("C:\\ab");
  model.SelectScripts();

  const TextTable& list = model.List();
  ASSERT_EQ(list.DataRows(), 4);
  EXPECT_EQ(list.Text(1, 0), "001");
  EXPECT_EQ(list.Text(1, 1), "login");
  EXPECT_EQ(list.Text(1, 2), "R");
  EXPECT_EQ(list.Text(1, 3), "C:\\My Scripts\\login.txt");
  EXPECT_EQ(list.Text(2, 1), "F5");
  EXPECT_EQ(list.Text(2, 2), "H");
  EXPECT_EQ(list.Text(2, 3), "D:\\hot.txt");
  EXPECT_EQ(list.Text(3, 3), "D:\\again.txt");
  EXPECT_EQ(list.Text(4, 1), "ab");  // too short for an extension: kept whole
  // Five dialogs for four rows: the cancelled one counts, while the call without a key opened
  // none.
  EXPECT_EQ(sim.FileDialogLog().size(), 5u);
}

TEST_F(BuildPackageTest, RemoveTakesTheOnlyRowOrTheSelectedOneAndRenumbers) {
  TextTable& list = model.List();
  model.Remove();  // an empty list: nothing
  AddRow("a", "R", "C:\\a.txt");
  model.Remove();  // the only row goes, selected or not
  EXPECT_EQ(list.DataRows(), 0);

  AddRow("a", "R", "C:\\a.txt");
  AddRow("b", "R", "C:\\b.txt");
  AddRow("c", "R", "C:\\c.txt");
  // Row 0 is the header; with several rows listed, selecting it gives Remove nothing to take.
  list.SetRow(0);
  model.Remove();  // the header: nothing
  EXPECT_EQ(list.DataRows(), 3);
  list.SetRow(2);
  model.Remove();
  ASSERT_EQ(list.DataRows(), 2);
  EXPECT_EQ(list.Text(1, 1), "a");
  EXPECT_EQ(list.Text(2, 1), "c");
  // "c" moved up from row 3 and its number followed.
  EXPECT_EQ(list.Text(2, 0), "002");
  model.New();
  EXPECT_EQ(list.DataRows(), 0);
}

TEST(BuildDataFileName, TakesThePartAfterTheLastSlashAndRefusesDotNames) {
  // Both kinds of slash separate, and what precedes the last one is ignored, so ".." inside a path
  // does no harm to the name. Just the exact names "." and ".." are refused, along with an empty
  // one: "...txt" is an ordinary name.
  const struct {
    const char* path;
    const char* name;  // nullptr: refused
  } cases[] = {
      {"C:\\scripts\\a.txt", "a.txt"},
      {"C:/scripts/b.txt", "b.txt"},
      {"C:\\s\\../../x.txt", "x.txt"},
      {"plain.txt", "plain.txt"},
      {"C:\\s\\...txt", "...txt"},
      {"", nullptr},
      {".", nullptr},
      {"..", nullptr},
      {"C:\\s\\", nullptr},
      {"C:\\s\\..", nullptr},
      {"C:/s/.", nullptr},
      {"C:\\s/", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> name = DataFileName(c.path);
    if (c.name == nullptr) {
      EXPECT_FALSE(name) << c.path << " gave " << name.value_or("");
    } else {
      // The "<refused>" fallback equals no expected name, so a wrongly refused path fails and
      // shows why.
      EXPECT_EQ(name.value_or("<refused>"), c.name) << c.path;
    }
  }
}

TEST_F(BuildPackageTest, RefusedRowsAreNamedAndTheOthersStillBuilt) {
  sim.SetFile("C:\\s\\one.txt", "a\r\n");
  sim.SetFile("C:/s/../two.txt", "b\r\n");
  AddRow("escape", "R", "C:\\s\\..");
  AddRow("one", "R", "C:\\s\\one.txt");
  AddRow("F3", "H", "C:\\s\\");
  AddRow("", "H", "C:\\s\\one.txt");  // a hotkey row without a key
  AddRow("two", "R", "C:/s/../two.txt");

  const BuildOutcome outcome = model.Build();

  // Rows 1, 3 and 4. The fourth has a good path but no key to store it under.
  ASSERT_EQ(outcome.refused.size(), 3u);
  // Refused rows use up no section number, so the second row of the list becomes PROCESS001.
  EXPECT_EQ(Auto("PROCESS001", "NAME"), "one");
  EXPECT_EQ(Auto("PROCESS002", "NAME"), "two");
  EXPECT_EQ(Auto("PROCESS002", "PATH"), "data\\two.txt");
  EXPECT_EQ(Auto("PROCESS003", "NAME"), kMissing);
  EXPECT_EQ(Auto("HOTKEY", "F3"), "");
  // Lines are scrambled one at a time, with the line break left outside.
  EXPECT_EQ(sim.ReadFile("C:\\ORVO\\Build\\data\\two.txt").value_or("<none>"), ScrambleText("b", kBuildKey) + "\r\n");
  // Joining "" or ".." to the data folder would name a folder instead of a file, so nothing may
  // have been written under those names.
  EXPECT_FALSE(sim.HasFile("C:\\ORVO\\Build\\data"));
  EXPECT_FALSE(sim.HasFile("C:\\ORVO\\two.txt"));
  EXPECT_FALSE(sim.HasFile("C:\\ORVO\\Build"));
  EXPECT_EQ(LastBox(),
            u"The package is not complete.\r\n"
            u"Row 001 was not built: \"C:\\s\\..\" does not end in a file name.\r\n"
            u"Row 003 was not built: \"C:\\s\\\" does not end in a file name.\r\n"
            u"Row 004 was not built: it has no key name.");
}

TEST_F(BuildPackageTest, FailedCopiesAreReportedInsteadOfOk) {
  sim.SetFile("C:\\s\\one.txt", "a\r\n");
  sim.SetFile("C:\\s\\locked.txt", "b\r\n");
  // The target does not exist yet; marking its path read-only makes the copy to it fail.
  sim.SetReadOnly("C:\\ORVO\\Build\\data\\locked.txt", true);
  AddRow("missing", "R", "C:\\s\\missing.txt");
  AddRow("locked", "R", "C:\\s\\locked.txt");
  AddRow("one", "R", "C:\\s\\one.txt");

  const BuildOutcome outcome = model.Build();

  EXPECT_FALSE(outcome.Complete());
  EXPECT_EQ(outcome.unreadable, std::vector<std::string>{"C:\\s\\missing.txt"});
  EXPECT_EQ(outcome.unwritten, std::vector<std::string>{"C:\\ORVO\\Build\\data\\locked.txt"});
  // One failed copy does not stop the ones after it. Unlike refused rows, scripts that fail to
  // copy still keep their section numbers, so "one" stays third.
  EXPECT_TRUE(sim.HasFile("C:\\ORVO\\Build\\data\\one.txt"));
  // The sections stay as the list says: the package is consistent, only incomplete.
  EXPECT_EQ(Auto("PROCESS003", "NAME"), "one");
  EXPECT_EQ(LastBox(),
            u"The package is not complete.\r\n"
            u"These scripts could not be read:\r\n    C:\\s\\missing.txt\r\n"
            u"These files could not be written:\r\n    C:\\ORVO\\Build\\data\\locked.txt");
  EXPECT_EQ(sim.MessageBoxes().back().caption, u"Information");

  // An AUTOCONFIG.ini that cannot be replaced is named too.
  sim.SetReadOnly(kAuto, true);
  // locked.txt is still read-only and fails again, so front() also checks that AUTOCONFIG.ini is
  // reported ahead of the data files.
  EXPECT_EQ(model.Build().unwritten.front(), kAuto);
}

TEST(BuildDialogTexts, HeadersCaptionsAndHotkeyChoicesInBothLanguages) {
  const std::u16string english[] = {u"No.", u"Name", u"Scripts", u"File scripts"};
  const std::u16string vietnamese[] = {u"STT", u"T\u00EAn k\u1ECBch b\u1EA3n/Ph\u00EDm t\u1EAFt",
                                       u"Ki\u1EC3u", u"\u0110\u01B0\u1EDDng d\u1EABn k\u1ECBch b\u1EA3n"};
  // The bound comes from the product, so a new column needs an entry in both arrays, or the loop
  // reads past their end.
  for (int c = 0; c < kBuildListCols; ++c) {
    EXPECT_EQ(BuildListHeader(Language::English, c), english[c]) << c;
    EXPECT_EQ(BuildListHeader(Language::Vietnamese, c), vietnamese[c]) << c;
  }
  // Captions stand in the order of the BuildButton values, because the loop casts its index to
  // that type.
  const std::u16string en[] = {u"New", u"Open", u"Save", u"EXE", u"Add", u"Them kich ban", u"Remove"};
  const std::u16string vn[] = {u"T\u1EA1o m\u1EDBi", u"M\u1EDF", u"L\u01B0u", u"T\u1EA1o EXE",
                               u"Ph\u00EDm t\u1EAFt", u"Th\u00EAm k\u1ECBch b\u1EA3n", u"X\u00F3a"};
  for (int b = 0; b < kBuildButtonCount; ++b) {
    EXPECT_EQ(BuildButtonCaption(Language::English, BuildButton(b)), en[b]) << b;
    EXPECT_EQ(BuildButtonCaption(Language::Vietnamese, BuildButton(b)), vn[b]) << b;
  }
  const std::vector<std::string>& keys = HotkeyChoices();
  // One empty choice, twelve function keys and ten digits make 23. The empty choice means no key,
  // which AddHotkeyScript turns down. The check is an ASSERT because the lines below index up to
  // 22.
  ASSERT_EQ(keys.size(), 23u);
  EXPECT_EQ(keys[0], "");
  EXPECT_EQ(keys[1], "F1");
  EXPECT_EQ(keys[12], "F12");
  EXPECT_EQ(keys[13], "0");
  EXPECT_EQ(keys[22], "9");
}

}  // namespace
}  // namespace orvo::editor
