#include "storage/script_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/row_colour.h"
#include "storage/scramble.h"

namespace orvo {
namespace {

// A row of every column, as the editor fills it.
void FillRow(ScriptGrid& g, int32_t r, const std::string& code, const std::string& value) {
  // The texts stand in column order, so value lands in column 2 and code in column 13. Row r must
  // exist already, because the grid ignores writes outside it.
  const std::string cells[17] = {FormatRowNumber(r), "Left click", value, "12", "34", "12", "34",
                                 "5", "6", "100;300", "1", "0", "0", code,
                                 "[\"Window\"](\"Edit\",\"\",1)", "1", "16777215"};
  for (int c = 0; c < 17; ++c) g.SetTextMatrix(r, c, cells[c]);
}

// Scrambling writes each byte as two hexadecimal digits and adds a key byte to each digit, so the
// result is twice as long as the input.
TEST(Scramble, CellKeyGivesPlainAsciiAndReverses) {
  EXPECT_EQ(ScrambleText("1", kCellKey), "kd");  // "31": 51 + 56, 49 + 51
  EXPECT_EQ(ScrambleText("", kCellKey), "");
  const std::string all = [] {
    std::string s;
    for (int c = 0; c < 256; ++c) s.push_back(char(c));
    return s;
  }();
  const std::string scrambled = ScrambleText(all, kCellKey);
  for (char c : scrambled) {
    // Keeping the scrambled bytes between 96 and 127 is what lets such a cell stand in a line:
    // "<", "#", ">" and both line break characters lie below 96.
    EXPECT_GE(static_cast<unsigned char>(c), 96);
    EXPECT_LE(static_cast<unsigned char>(c), 127);
  }
  EXPECT_EQ(scrambled.find("<#>"), std::string::npos);
  for (auto key : {kCellKey, kLegacyLineKey, kBuildKey}) {
    EXPECT_EQ(DescrambleText(ScrambleText(all, key), key), all);
  }
}

TEST(Scramble, TextsThatWereNotScrambledAreRefused) {
  EXPECT_FALSE(DescrambleText("ie1", kCellKey).has_value());   // odd length
  EXPECT_FALSE(DescrambleText("!!", kCellKey).has_value());    // below the key
  EXPECT_FALSE(DescrambleText("zz", kCellKey).has_value());    // not hexadecimal
  EXPECT_FALSE(DescrambleText("ab", "").has_value());
  EXPECT_EQ(DescrambleText("", kCellKey), std::string());
}

TEST(ScriptLines, WriterScramblesTheNumberCellsOnly) {
  ScriptGrid g;
  g.SetRows(2);
  FillRow(g, 1, "LeftClick", "hello");
  const std::string line = WriteScriptLine(g, 1);
  EXPECT_EQ(line.rfind("001<#>Left click<#>hello<#>", 0), 0u);
  EXPECT_NE(line.find("<#>1<#>0<#>0<#>LeftClick<#>[\"Window\"](\"Edit\",\"\",1)<#>1<#>"), std::string::npos);
  EXPECT_EQ(line.find("100;300"), std::string::npos);
  // One line break ends the row and a second one makes the empty line that closes the text.
  EXPECT_EQ(SerializeScript(g), line + "\r\n\r\n");
  EXPECT_EQ(SerializeScript(ScriptGrid()), "\r\n");  // no rows: one empty line
}

TEST(ScriptLines, SaveThenOpenGivesTheSameCells) {
  ScriptGrid saved;
  saved.SetRows(4);
  FillRow(saved, 1, "LeftClick", "a\xE9 {ENTER}");
  FillRow(saved, 2, "KeyBoardAutoIT", "");
  FillRow(saved, 3, "WheelDown", "3");
  saved.SetTextMatrix(3, kColColor, "");
  ScriptGrid opened;
  const LoadReport report = AppendScriptText(SerializeScript(saved), opened);
  EXPECT_EQ(report.rowsAdded, 3);
  EXPECT_TRUE(report.skippedLines.empty());
  ASSERT_EQ(opened.Rows(), 4);
  for (int r = 1; r < 4; ++r) {
    // Column 0 agrees because the target held no script rows: the reader numbers rows by their
    // place in the grid, here again 001 to 003.
    for (int c = 0; c < 17; ++c) EXPECT_EQ(opened.TextMatrix(r, c), saved.TextMatrix(r, c)) << r << "," << c;
  }
  EXPECT_EQ(opened.CellBackColour(2, 5), RowColour("KeyBoardAutoIT"));
  EXPECT_EQ(opened.CellBackColour(2, 0), kDefaultCellColour);  // the number cell is not coloured
}

TEST(ScriptLines, CurrentFormRenamesOlderCodesInEveryCell) {
  ScriptGrid g;
  g.SetRows(2);
  // The rename goes by the cell's text and not by its column, so a value that happens to read
  // "Move" changes as well.
  FillRow(g, 1, "Move", "Move");
  g.SetTextMatrix(1, kColActions, "KeyPress");
  ScriptGrid opened;
  AppendScriptText(SerializeScript(g), opened);
  EXPECT_EQ(opened.TextMatrix(1, kColMouseEvent), "MouseMove");
  EXPECT_EQ(opened.TextMatrix(1, kColValues), "MouseMove");
  EXPECT_EQ(opened.TextMatrix(1, kColActions), "KeyBoardAutoIT");
}

TEST(ScriptLines, SixteenFieldFormHasNoColourAndRenamesWithTheVietnameseName) {
  // Sixteen fields, one fewer than the current form, with the numbers in plain text. The missing
  // last field is the colour, which then reads as empty.
  const std::string line = "001<#>x<#>v<#>1<#>2<#>3<#>4<#>5<#>6<#>7<#>1<#>0<#>1<#>KeyPress<#>sel<#>1";
  const ParsedLine p = ReadScriptLine(line, true);
  ASSERT_EQ(p.status, LineStatus::Row);
  EXPECT_EQ(p.cells[kColMouseEvent], "KeyBoardAutoIT");
  EXPECT_EQ(p.cells[kColActions], "Go\xF5 ph\xEDm AutoIT");
  EXPECT_EQ(p.cells[kColWait], "7");
  EXPECT_EQ(p.cells[kColColor], "");
  // A value of "Move" renames column 13, but the code field stored later wins.
  const ParsedLine q = ReadScriptLine(
      "001<#>x<#>Move<#>1<#>2<#>3<#>4<#>5<#>6<#>7<#>1<#>0<#>1<#>LeftClick<#>sel<#>1", true);
  EXPECT_EQ(q.cells[kColMouseEvent], "LeftClick");
  EXPECT_EQ(q.cells[kColActions], "Di chuye\xE5n chuo\xE4t");
  // The file-script runner reads without renaming.
  EXPECT_EQ(ReadScriptLine(line, false).cells[kColMouseEvent], "KeyPress");
}

TEST(ScriptLines, TwelveFieldFormMapsItsColumns) {
  // The form holds a single x, so field 3, here 11, goes into three columns. Field 5 is the wait,
  // 7 the code, 8 the syntax, 9 the handle and 11 the colour.
  const ParsedLine p = ReadScriptLine("9<#>name<#>val<#>11<#>22<#>300<#>x<#>Move<#>sel<#>1<#>y<#>255", true);
  ASSERT_EQ(p.status, LineStatus::Row);
  EXPECT_EQ(p.cells[kColX], "11");
  EXPECT_EQ(p.cells[kColMouseX], "11");
  EXPECT_EQ(p.cells[kColPosX], "11");
  EXPECT_EQ(p.cells[kColPosY], "22");
  EXPECT_EQ(p.cells[kColWait], "300");
  EXPECT_EQ(p.cells[kColCtrl], "0");
  EXPECT_EQ(p.cells[kColShift], "0");
  EXPECT_EQ(p.cells[kColAlt], "0");
  EXPECT_EQ(p.cells[kColMouseEvent], "MouseMove");
  EXPECT_EQ(p.cells[kColActions], "Di chuye\xE5n chuo\xE4t");
  EXPECT_EQ(p.cells[kColSyntax], "sel");
  EXPECT_EQ(p.cells[kColHandle], "1");
  EXPECT_EQ(p.cells[kColColor], "255");
}

TEST(ScriptLines, WholeLineScrambledWithTheLegacyKey) {
  const std::string plain = "1<#>n<#>v<#>1<#>2<#>50<#>x<#>LeftClick<#>s<#>0<#>y<#>";
  const ParsedLine p = ReadScriptLine(ScrambleText(plain, kLegacyLineKey), true);
  ASSERT_EQ(p.status, LineStatus::Row);
  EXPECT_EQ(p.cells[kColWait], "50");
  EXPECT_EQ(p.cells[kColMouseEvent], "LeftClick");
}

TEST(ScriptLines, OtherFormsAndBadLines) {
  EXPECT_EQ(ReadScriptLine("", true).status, LineStatus::Empty);
  EXPECT_EQ(ReadScriptLine("a<#>b<#>c", true).status, LineStatus::OtherForm);
  // A value holding "<#>" makes 18 fields: the row is lost.
  EXPECT_EQ(ReadScriptLine("1<#>a<#>x<#>y<#>3<#>4<#>5<#>6<#>7<#>8<#>9<#>0<#>0<#>0<#>None<#><#>0<#>", true).status,
            LineStatus::OtherForm);
  // With no separator the line is tried as a wholly scrambled one; its length is even, so it is
  // the content that fails.
  EXPECT_EQ(ReadScriptLine("plain text", true).status, LineStatus::Unreadable);
  std::string fields17 = "001<#>a<#>b";
  // Fields 3 to 16 bring the count to 17, so the form is recognised. Number cells that do not
  // descramble then make the whole line unreadable.
  for (int i = 3; i < 17; ++i) fields17 += "<#>!!";
  EXPECT_EQ(ReadScriptLine(fields17, true).status, LineStatus::Unreadable);
}

TEST(ScriptLines, ImportNumbersOnBelowExistingRows) {
  ScriptGrid source;
  source.SetRows(3);
  FillRow(source, 1, "None", "a");
  FillRow(source, 2, "None", "b");
  ScriptGrid grid;
  // Header and five empty script rows, so the two imported rows become rows 6 and 7 and their
  // stored numbers 001 and 002 give way to 006 and 007.
  grid.SetRows(6);
  AppendScriptText(SerializeScript(source), grid);
  ASSERT_EQ(grid.Rows(), 8);
  EXPECT_EQ(grid.TextMatrix(6, 0), "006");
  EXPECT_EQ(grid.TextMatrix(7, 0), "007");
  EXPECT_EQ(grid.TextMatrix(7, kColValues), "b");
}

TEST(ScriptLines, SkippedLinesAreReportedAndTheRestIsRead) {
  ScriptGrid source;
  source.SetRows(2);
  FillRow(source, 1, "None", "ok");
  const std::string good = WriteScriptLine(source, 1);
  const std::string text = good + "\r\n" + "garbage!\r\n" + "\r\n" + "x<#>y\r\n" + good + "\n" + "odd\r" + good;
  ScriptGrid grid;
  const LoadReport r = AppendScriptText(text, grid);
  EXPECT_EQ(r.rowsAdded, 3);
  // A line that did not descramble and one of a form no reader knows are both named.
  EXPECT_EQ(r.skippedLines, (std::vector<int32_t>{2, 4, 6}));
  EXPECT_EQ(grid.TextMatrix(3, 0), "003");
}

// The cells stored as they stand break their line with the separator or a line
// break; the scrambled ones never do.
TEST(ScriptLines, CellsThatWouldBreakTheirLine) {
  const struct {
    int col;
    const char* text;
    bool breaks;
  } cases[] = {
      {kColValues, "a<#>b", true},     {kColValues, "<#>", true},     {kColValues, "line\r\nnext", true},
      {kColValues, "x\n", true},       {kColValues, "\ry", true},     {kColValues, "<# >", false},
      {kColValues, "<<#", false},      {kColValues, "", false},       {kColSyntax, "Edit<#>1", true},
      {kColCtrl, "1<#>", true},        {kColActions, "<#>", true},    {kColX, "<#>", false},
      {kColWait, "1\r\n", false},     {kColColor, "<#>", false},     {kColPosY, "a<#>b", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CellBreaksScriptLine(c.col, c.text), c.breaks) << c.col << " " << c.text;
    // And that is what reading shows: the row comes back only when nothing breaks.
    ScriptGrid g;
    g.SetRows(2);
    g.SetTextMatrix(1, kColMouseEvent, "None");
    g.SetTextMatrix(1, c.col, c.text);
    ScriptGrid back;
    AppendScriptText(SerializeScript(g), back);
    // When a line break cuts the value, the two pieces have 3 and 15 fields. Neither count is a
    // known form, so no row is added and Rows() stays 1.
    EXPECT_EQ(back.Rows() == 2 && back.Text(1, c.col) == c.text, !c.breaks) << c.col << " " << c.text;
  }
}

TEST(ScriptLines, LineEndsOfEveryKind) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string_view>{"a", "b", "c", "d"}));
  // A break ends a line instead of parting two, so nothing is added for the empty rest behind the
  // last break.
  EXPECT_EQ(SplitLines("a\r\n\r\n"), (std::vector<std::string_view>{"a", ""}));
  EXPECT_TRUE(SplitLines("").empty());
}

// A current-form line from its number and its cells of columns 1 to 16, as they
// stand in the grid.
std::string Line(const std::string& number, const std::vector<std::string>& cells) {
  std::string line = number;
  for (size_t i = 0; i < cells.size(); ++i) {
    const int col = int(i) + 1;
    const bool scrambled = (col >= 3 && col <= 9) || col == 16;
    line += "<#>" + (scrambled ? ScrambleText(cells[i], kCellKey) : cells[i]);
  }
  return line;
}

const std::vector<std::string> kClick = {"Left click", "", "12", "34", "12", "34", "5", "6", "100;300",
                                         "1", "0", "0", "LeftClick", "[\"Window\"](\"Edit\",\"\",1)",
                                         "1", "16777215"};
// Empty cells everywhere but the code, bytes of the upper half of the code page,
// the prefix placeholder, braces, "<", "#" and ">" that are not the separator,
// blanks at both ends, an "=" and a tab.
const std::vector<std::string> kOdd = {"Go\xF5 ph\xEDm", " {PRE}<a#b>\t= ", "", "-7", "", "", "", "",
                                       "", "", "1", "", "KeyBoardAutoIT",
                                       "[\"Window\"](\"#32770\",\"C:\\x\\\xE0.txt <#\",2)", "", ""};
const std::vector<std::string> kEmpty = {"", "", "", "", "", "", "", "", "", "", "", "", "None", "", "", ""};

std::string ReadAndWrite(const std::string& file) {
  ScriptGrid grid;
  AppendScriptText(file, grid);
  return SerializeScript(grid);
}

// What the writer gives is read and written again to the same bytes.
TEST(ScriptFileRoundTrip, WrittenFilesComeBackByteForByte) {
  std::string thousand;
  for (int r = 1; r <= 1000; ++r) thousand += Line(FormatRowNumber(r), r % 2 ? kClick : kOdd) + "\r\n";
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"no rows", "\r\n"},
      {"one row", Line("001", kClick) + "\r\n\r\n"},
      {"odd cells", Line("001", kOdd) + "\r\n" + Line("002", kEmpty) + "\r\n" + Line("003", kClick) + "\r\n\r\n"},
      {"four-digit row numbers", thousand + "\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAndWrite(c.file), c.file) << c.name;
}

// What other writers leave, and the older forms, are read to the same cells and
// written in the current form: CR LF line ends, one empty line at the end, rows
// numbered by their place, no empty lines between them. Lines that give no row
// are not in the grid, so not in the file it saves (the open names them).
TEST(ScriptFileRoundTrip, OtherFormsAreWrittenInTheCurrentOne) {
  const std::string one = Line("001", kClick);
  const std::string two = Line("002", kOdd);
  const std::string both = one + "\r\n" + two + "\r\n\r\n";
  std::vector<std::string> sixteen(kOdd.begin(), kOdd.end() - 1);  // no colour field
  std::string sixteenLine = "9";
  for (const std::string& cell : sixteen) sixteenLine += "<#>" + cell;
  std::vector<std::string> renamed = kOdd;
  renamed[kColColor - 1] = "";
  const struct {
    const char* name;
    std::string file;
    std::string written;
  } cases[] = {
      {"LF line ends", one + "\n" + two + "\n\n", both},
      {"CR line ends", one + "\r" + two + "\r\r", both},
      {"no empty last line", one + "\r\n" + two, both},
      {"no line end at all", one, one + "\r\n\r\n"},
      {"empty lines between and after", "\r\n" + one + "\r\n\r\n\n" + two + "\r\n\r\n\r\n", both},
      {"other row numbers", Line("7", kClick) + "\r\n" + Line("", kOdd) + "\r\n", both},
      {"16 fields", sixteenLine + "\r\n", Line("001", renamed) + "\r\n\r\n"},
      {"12 fields", "1<#>n<#>v<#>1<#>2<#>50<#>x<#>Move<#>s<#>0<#>y<#>255\r\n",
       Line("001", {"Di chuye\xE5n chuo\xE4t", "v", "1", "2", "1", "2", "1", "2", "50", "0", "0", "0",
                    "MouseMove", "s", "0", "255"}) + "\r\n\r\n"},
      {"a whole line scrambled", ScrambleText(one, kLegacyLineKey) + "\r\n", one + "\r\n\r\n"},
      {"lines that give no row", one + "\r\nnot a row\r\na<#>b\r\n" + two + "\r\n", both},
      {"only empty lines", "\r\n\r\n\n", "\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadAndWrite(c.file), c.written) << c.name;
    EXPECT_EQ(ReadAndWrite(c.written), c.written) << c.name << ", written again";
  }
}

TEST(RowColours, EachActionHasItsColour) {
  EXPECT_EQ(RowColour("None"), Rgb(255, 128, 192));
  EXPECT_EQ(RowColour("MiddleDoubleClick"), Rgb(128, 128, 0));
  EXPECT_EQ(RowColour("RightClickUp"), Rgb(0, 255, 0));
  EXPECT_EQ(RowColour("Move"), Rgb(255, 0, 255));
  EXPECT_EQ(RowColour("FSleepScript"), Rgb(255, 0, 0));
  EXPECT_EQ(RowColour("KeyBoardSystemChar"), Rgb(64, 192, 192));
  EXPECT_EQ(RowColour("KeyBoardDownUpAndChar"), Rgb(0, 128, 255));
  EXPECT_EQ(RowColour("KeyBoardUp"), Rgb(168, 168, 168));
  EXPECT_EQ(RowColour("KeyBoardAutoIT"), Rgb(176, 176, 176));
  EXPECT_EQ(RowColour("keyboardautoit"), Rgb(255, 255, 255));  // exact names only
  EXPECT_EQ(RowColour(""), Rgb(255, 255, 255));
}

}  // namespace
}  // namespace orvo
