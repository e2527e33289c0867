#include "editor/variables_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim_desktop.h"
#include "storage/variables.h"

namespace orvo::editor {
namespace {

constexpr const char* kFile = "C:\\ORVO\\Variables.ini";

class VariablesFormTest : public ::testing::Test {
 protected:
  sim::SimDesktop sim;
  SettingsStore store{sim, "C:\\ORVO"};
  VariablesForm form{sim.desktop(), store, Language::English};

  // name=value of every grid row, with its number.
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    const TextTable& t = form.Table();
    for (int32_t r = 1; r < t.Rows(); ++r) {
      out.push_back(t.Text(r, 0) + " " + t.Text(r, 1) + "=" + t.Text(r, 2));
    }
    return out;
  }

  void LoadFile(const std::string& text) {
    sim.SetFile(kFile, text);
    form.Load(kNoWindow);
  }
};

TEST_F(VariablesFormTest, LoadTakesTheLinesOfTheVariablesSectionOnly) {
  LoadFile("top=before any section\r\n[VARIABLES]\r\nurl=a=b==c\r\nURL=upper\r\n\r\n  \r\nno equals here\r\n"
           "; note=a comment\r\n[OTHER]\n x = 1 \r[ variables ]\n y = 2 \rlast=");
  const std::vector<std::string> expected = {"001 url=a=b==c", "002 URL=upper", "003  y = 2 ",
                                             "004 last="};
  EXPECT_EQ(Rows(), expected);
}

TEST_F(VariablesFormTest, MissingFileGivesAnEmptyGridAndTheFirstAddCreatesIt) {
  form.Load(kNoWindow);
  EXPECT_EQ(form.Table().DataRows(), 0);
  form.Add("city", "Hue");
  EXPECT_TRUE(sim.HasFile(kFile));
  EXPECT_EQ(LookupVariable(store, "CITY"), "Hue");
}

TEST_F(VariablesFormTest, AddChangesTheRowOfTheSameNameOrAppendsAndWritesAtOnce) {
  LoadFile("[VARIABLES]\r\nName=old=1\r\n");
  form.Add("Name", "new=2");
  form.Add("name", "lower");  // letter case counts: another row
  form.Add("", "x");          // nothing without a name or a value
  form.Add("empty", "");
  const std::vector<std::string> expected = {"001 Name=new=2", "002 name=lower"};
  EXPECT_EQ(Rows(), expected);
  // The ini lookup ignores case and finds the first entry of the file.
  EXPECT_EQ(LookupVariable(store, "NAME"), "lower");
  EXPECT_EQ(store.ReadVariable("VARIABLES", "empty", "<missing>"), "<missing>");
}

TEST_F(VariablesFormTest, DeleteRemovesTheSelectedRowAndRenumbers) {
  LoadFile("[VARIABLES]\r\na=1\r\nb=2\r\nc=3\r\n");
  form.Table().SetRow(0);
  form.Delete();  // several rows and none selected: nothing
  EXPECT_EQ(form.Table().DataRows(), 3);
  form.Table().SetRow(2);
  form.Delete();
  const std::vector<std::string> expected = {"001 a=1", "002 c=3"};
  EXPECT_EQ(Rows(), expected);
  // The file keeps the entry until the dialog closes.
  EXPECT_EQ(LookupVariable(store, "b"), "2");
  form.Table().SetRow(0);
  form.Delete();
  form.Table().SetRow(1);
  form.Delete();
  EXPECT_EQ(Rows(), std::vector<std::string>{"001 c=3"});
  form.Table().SetRow(0);
  form.Delete();  // the only variable goes even without a selection
  EXPECT_EQ(form.Table().DataRows(), 0);
  form.Delete();
  EXPECT_EQ(form.Table().DataRows(), 0);
}

TEST_F(VariablesFormTest, SelectedRowFillsTheBoxes) {
  LoadFile("[VARIABLES]\r\na=1\r\nb=x=y\r\n");
  form.Table().SetRow(0);
  EXPECT_FALSE(form.Selected().has_value());
  form.Table().SetRow(2);
  ASSERT_TRUE(form.Selected().has_value());
  EXPECT_EQ(form.Selected()->first, "b");
  EXPECT_EQ(form.Selected()->second, "x=y");
}

TEST_F(VariablesFormTest, InlineEditOpensOnlyTheValueAndWritesEveryChange) {
  CellEdit edit(kVariableEditRules);
  EXPECT_FALSE(edit.CanBegin(0, 2));
  EXPECT_FALSE(edit.CanBegin(1, 0));
  EXPECT_FALSE(edit.CanBegin(1, 1));
  EXPECT_TRUE(edit.CanBegin(1, 2));
  // Two right arrows at the end of the value leave the edit without moving on.
  ASSERT_TRUE(edit.Begin(1, 2));
  EXPECT_EQ(edit.KeyUp(39, 3, 3, 2), CellKeyResult::KeepEditing);
  EXPECT_EQ(edit.KeyUp(39, 3, 3, 2), CellKeyResult::EndEdit);

  LoadFile("[VARIABLES]\r\nA=1\r\na=2\r\n");
  form.CellTextChanged(2, kVariableColValue, "9");
  EXPECT_EQ(form.Table().Text(2, 2), "9");
  // Written at once under the row's name; the ini file matches names without case.
  EXPECT_EQ(LookupVariable(store, "A"), "9");
  form.CellTextChanged(1, kVariableColValue, "");  // an empty value counts as absent
  EXPECT_EQ(LookupVariable(store, "a"), "");
}

// The close rewrites the variables and keeps every other line as it stands.
TEST_F(VariablesFormTest, TheRewriteChangesTheVariablesOnly) {
  struct Case {
    const char* name;
    std::string file;     // as loaded, and as it stands at the close
    int32_t deleteRow;    // 0: none
    const char* addName;  // "" none
    std::string written;
  };
  const std::string mixed = "; a note\r\n[KEEP]\r\nz=4\r\n[VARIABLES]\r\nx=1=1\r\n; keep me\r\nX=2\r\ny=3\r\n\r\n[LAST]\nw=5";
  const Case cases[] = {
      {"NoFileGetsTheSectionAsAlways", "", 0, "new", "[VARIABLES]\r\nnew=v\r\n\r\n"},
      {"OwnFileReadsAndWritesTheSame", "[VARIABLES]\r\na=1\r\nb=2\r\n\r\n", 0, "", "[VARIABLES]\r\na=1\r\nb=2\r\n\r\n"},
      {"OwnFileGainsAVariableAtTheEnd", "[VARIABLES]\r\na=1\r\n\r\n", 0, "b", "[VARIABLES]\r\na=1\r\nb=v\r\n\r\n"},
      {"OwnFileLosesADeletedOne", "[VARIABLES]\r\na=1\r\nb=2\r\n\r\n", 1, "", "[VARIABLES]\r\nb=2\r\n\r\n"},
      {"CommentsAndOtherSectionsStay", mixed, 3, "new",
       "; a note\r\n[KEEP]\r\nz=4\r\n[VARIABLES]\r\nx=1=1\r\n; keep me\r\nX=2\r\nnew=v\r\n\r\n[LAST]\nw=5"},
      {"ChangedValueKeepsItsPlace", "[VARIABLES]\r\nA=1\r\n[B]\r\nk=1\r\n", 0, "A",
       "[VARIABLES]\r\nA=v\r\n[B]\r\nk=1\r\n"},
      {"NoSectionYetGoesAtTheEnd", "[KEEP]\r\nz=4", 0, "new", "[KEEP]\r\nz=4\r\n[VARIABLES]\r\nnew=v\r\n\r\n"},
      {"SectionWithoutVariables", "[VARIABLES]\n[KEEP]\nz=4\n", 0, "new", "[VARIABLES]\nnew=v\r\n[KEEP]\nz=4\n"},
      {"OwnFileOfAnotherHandIsWrittenAsOwn", "[Variables]\n\n a=1", 0, "b", "[VARIABLES]\r\n a=1\r\nb=v\r\n\r\n"},
      {"LastLineWithoutItsEnd", "; mine\r\n[Variables]\r\na=1", 0, "b", "; mine\r\n[Variables]\r\na=1\r\nb=v\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimDesktop fresh;
    SettingsStore s{fresh, "C:\\ORVO"};
    VariablesForm f{fresh.desktop(), s, Language::English};
    if (!c.file.empty()) fresh.SetFile(kFile, c.file);
    f.Load(kNoWindow);
    if (c.deleteRow > 0) {
      f.Table().SetRow(c.deleteRow);
      f.Delete();
    }
    // Only the grid changes here; what the close writes follows from the file as loaded.
    if (*c.addName) {
      bool found = false;
      for (int32_t r = 1; r < f.Table().Rows(); ++r) {
        if (f.Table().Text(r, kVariableColName) == c.addName) {
          f.Table().SetText(r, kVariableColValue, "v");
          found = true;
        }
      }
      if (!found) f.Table().AppendRow({c.addName, "v"});
    }
    EXPECT_EQ(f.FileText(c.file), c.written);
  }
}

TEST_F(VariablesFormTest, CloseRewritesTheVariablesOfTheFileAsItNowStands) {
  LoadFile("; a note\r\n[VARIABLES]\r\nx=1=1\r\nX=2\r\ny=3\r\n[KEEP]\r\nz=4\r\n");
  form.Table().SetRow(3);
  form.Delete();
  form.Add("new", "v");  // written at once, then rewritten in its place
  ASSERT_TRUE(form.Close(kNoWindow));
  EXPECT_EQ(*sim.ReadFile(kFile), "; a note\r\n[VARIABLES]\r\nx=1=1\r\nX=2\r\nnew=v\r\n[KEEP]\r\nz=4\r\n");
  EXPECT_EQ(LookupVariable(store, "y"), "");
  EXPECT_EQ(LookupVariable(store, "new"), "v");
  EXPECT_EQ(store.ReadVariable("KEEP", "z", ""), "4");
  EXPECT_TRUE(sim.MessageBoxes().empty());
  // Opened and closed again, nothing changes.
  const std::string once = *sim.ReadFile(kFile);
  form.Load(kNoWindow);
  ASSERT_TRUE(form.Close(kNoWindow));
  EXPECT_EQ(*sim.ReadFile(kFile), once);
}

TEST_F(VariablesFormTest, AFailedRewriteKeepsTheOldFileAndSaysSo) {
  struct Case {
    Language language;
    std::u16string start;
  };
  for (const auto& c : std::vector<Case>{{Language::English, u"The variables file C:\\ORVO\\Variables.ini could not be rewritten."},
                                         {Language::Vietnamese, u"Kh\u00F4ng th\u1EC3 ghi l\u1EA1i t\u1EC7p bi\u1EBFn C:\\ORVO\\Variables.ini."}}) {
    sim::SimDesktop fresh;
    SettingsStore s{fresh, "C:\\ORVO"};
    VariablesForm f{fresh.desktop(), s, c.language};
    const std::string old = "[VARIABLES]\r\nkeep=me\r\nother=1\r\n";
    fresh.SetFile(kFile, old);
    f.Load(kNoWindow);
    f.Table().SetRow(1);
    f.Delete();
    fresh.SetReadOnly(kFile, true);
    EXPECT_FALSE(f.Close(kNoWindow));
    EXPECT_EQ(*fresh.ReadFile(kFile), old);
    ASSERT_EQ(fresh.MessageBoxes().size(), 1u);
    EXPECT_EQ(fresh.MessageBoxes()[0].text.substr(0, c.start.size()), c.start);
  }
}

// A file that is there but cannot be read must not be replaced by an empty grid.
class UnreadableFiles final : public FileOps {
 public:
  explicit UnreadableFiles(FileOps& inner) : inner_(inner) {}
  bool FileExists(const std::string& p) override { return inner_.FileExists(p); }
  bool DirectoryExists(const std::string& p) override { return inner_.DirectoryExists(p); }
  bool CreateDirectory(const std::string& p) override { return inner_.CreateDirectory(p); }
  std::optional<std::string> ReadFile(const std::string&) override { return std::nullopt; }
  std::optional<FileStamp> Stamp(const std::string& p) override { return inner_.Stamp(p); }
  bool WriteFileAtomic(const std::string& p, const std::string& d) override {
    ++writes;
    return inner_.WriteFileAtomic(p, d);
  }
  bool CopyFile(const std::string& a, const std::string& b) override { return inner_.CopyFile(a, b); }
  std::string ProgramFolder() override { return inner_.ProgramFolder(); }
  int writes = 0;

 private:
  FileOps& inner_;
};

TEST_F(VariablesFormTest, AnUnreadableFileIsNotRewrittenOnClose) {
  sim.SetFile(kFile, "[VARIABLES]\r\nkeep=me\r\n");
  UnreadableFiles files(sim);
  Desktop d = sim.desktop();
  Desktop locked{d.input, d.windows, d.messages, d.pixels, d.hooks, d.processes, d.profiles,
                 files,   d.shell,   d.network,  d.clock,  d.dialogs, d.random};
  VariablesForm f{locked, store, Language::English};
  f.Load(kNoWindow);
  EXPECT_EQ(f.Table().DataRows(), 0);
  ASSERT_EQ(sim.MessageBoxes().size(), 1u);
  EXPECT_FALSE(f.Close(kNoWindow));
  EXPECT_EQ(files.writes, 0);
  EXPECT_EQ(*sim.ReadFile(kFile), "[VARIABLES]\r\nkeep=me\r\n");
}

TEST_F(VariablesFormTest, HeadersFollowTheLanguage) {
  EXPECT_EQ(VariableHeaders(Language::English),
            (std::vector<std::u16string>{u"No.", u"Variable name", u"Variable value"}));
  EXPECT_EQ(VariableHeaders(Language::Vietnamese),
            (std::vector<std::u16string>{u"STT", u"T\u00EAn bi\u1EBFn", u"G\u00EDa tr\u1ECB bi\u1EBFn"}));
  EXPECT_EQ(VariableNameLabel(), u"T\u00EAn bi\u1EBFn:");
  EXPECT_EQ(VariableValueLabel(), u"Gi\u00E1 tr\u1ECB bi\u1EBFn:");
  EXPECT_EQ(VariableColumnWidths(), (std::vector<int>{470, 2000, 2500}));
}

}  // namespace
}  // namespace orvo::editor
