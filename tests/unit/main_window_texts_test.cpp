#include "editor/main_window_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "editor/main_window_model.h"
#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"
#include "keyboard/vni_windows.h"
#include "options/trace_text.h"
#include "platform/sim/sim_desktop.h"

namespace orvo {
namespace {

std::string Utf8(const std::u16string& s) { return Utf16ToUtf8(s); }

// ---------------------------------------------------------------- texts per control

struct ButtonTextCase {
  const char* control;
  const char* english;     // UTF-8
  const char* vietnamese;  // UTF-8
};

TEST(MainWindowButtonText, IsTheFirstLineOfTheTooltipInTheLanguage) {
  const ButtonTextCase cases[] = {
      {"CmdInsert", "Insert command line", "Thêm dòng lệnh"},
      {"CmdRun", "Run script", "Chạy kịch bản"},
      {"CmdNew", "Create new script", "Tạo kịch bản mới"},
      {"CmdStop", "Stop", "Dừng kịch bản"},
      {"CmdOSK", "On Screen Keyboard", "Sử dụng bàn phím ảo"},
      {"CmdHide", "Hide ORVO", "Ẩn chương trình ORVO"},
      {"CmdUK", "Vietnamese Language", "Vietnamese Language"},
      {"CmdVN", "Đổi giao diện tiếng anh", "Đổi giao diện tiếng anh"},
      {"PicColor", "Enter color", nullptr},
      {"CmdUpdateColor", "Get color", nullptr},
      // No tooltip, no text.
      {"ChkHotKey", "", ""},
      {"chkCtrl", "", ""},
      {"NoSuchControl", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(c.english, Utf8(MainWindowButtonText(Language::English, c.control)));
    if (c.vietnamese) {
      EXPECT_EQ(c.vietnamese, Utf8(MainWindowButtonText(Language::Vietnamese, c.control)));
    }
  }
}

TEST(MainWindowTooltip, KeepsEveryLineAndComesFromTheStringTable) {
  EXPECT_EQ("Run script\r\nShortcut: Ctrl + R",
            Utf8(*MainWindowTooltip(Language::English, "CmdRun")));
  EXPECT_EQ("Chạy kịch bản\r\nPhím tắt: Ctrl + R",
            Utf8(*MainWindowTooltip(Language::Vietnamese, "CmdRun")));
  EXPECT_EQ("Sử dụng bàn phím ảo\r\n(OSK - On Screen Keyboard)",
            Utf8(*MainWindowTooltip(Language::Vietnamese, "CmdOSK")));
  EXPECT_EQ("Every window", Utf8(MainWindowButtonText(Language::English, "ChkEveryWindow")));
  EXPECT_EQ("Mọi cửa sổ", Utf8(MainWindowButtonText(Language::Vietnamese, "ChkEveryWindow")));
  for (const char* none : {"ChkHotKey", "chkCtrl", "chkShift", "chkAlt", "CmdLocateX", ""}) {
    EXPECT_FALSE(MainWindowTooltip(Language::English, none)) << none;
  }
}

TEST(MainWindowTooltip, EveryControlOfTheTableHasATextInBothLanguages) {
  ASSERT_EQ(36u, MainWindowTooltipControls().size());
  for (std::string_view control : MainWindowTooltipControls()) {
    for (Language l : {Language::English, Language::Vietnamese}) {
      const auto tip = MainWindowTooltip(l, control);
      ASSERT_TRUE(tip) << control;
      EXPECT_FALSE(tip->empty()) << control;
      // Typing notation never reaches the balloon.
      if (l == Language::Vietnamese) {
        EXPECT_EQ(std::u16string::npos, tip->find(u"a5")) << control;
        EXPECT_EQ(std::u16string::npos, tip->find(u"D9")) << control;
      }
    }
  }
  // Every toolbar button is read by its text.
  for (std::string_view button : ToolbarButtons()) {
    EXPECT_FALSE(MainWindowButtonText(Language::English, button).empty()) << button;
  }
}

TEST(ResetTooltipControls, CoverTheTableButTheVietnameseFlag) {
  const auto& reset = ResetTooltipControls();
  EXPECT_EQ(39u, reset.size());
  for (std::string_view control : MainWindowTooltipControls()) {
    const bool removed = std::find(reset.begin(), reset.end(), control) != reset.end();
    EXPECT_EQ(control != "CmdVN", removed) << control;
  }
}

TEST(TakesPointerFile, ToolbarButtonsAndTheListedPanelControls) {
  for (std::string_view button : ToolbarButtons()) EXPECT_TRUE(TakesPointerFile(button)) << button;
  EXPECT_EQ(24u, ToolbarButtons().size());
  for (const char* yes : {"CobMouseEvent", "ChkCtrl", "ChkShift", "ChkAlt", "ChkHandle",
                          "ChkHotKey", "CmdLocate", "CmdKeyboard", "CmdChangeAllDelayTimes",
                          "CmdUpdateColor"}) {
    EXPECT_TRUE(TakesPointerFile(yes)) << yes;
  }
  for (const char* no : {"txtX", "txtDelay", "PicColor", "PictureMouse", "CobKeystore",
                         "MSFGCommand", "chkCtrl", ""}) {
    EXPECT_FALSE(TakesPointerFile(no)) << no;
  }
}

// ---------------------------------------------------------------- relabelling

// Records every call of the relabelling in order.
class RecordingLabels : public MainWindowLabels {
 public:
  std::vector<std::string> calls;
  std::map<std::string, std::u16string> menus, buttons;
  std::u16string status[3];

  void SetStatusText(int panel, const std::u16string& text) override {
    calls.push_back("status " + std::to_string(panel));
    status[panel] = text;
  }
  void SetMenuCaption(std::string_view item, const std::u16string& text) override {
    calls.push_back("menu " + std::string(item));
    menus[std::string(item)] = text;
  }
  void ApplyPanelLanguage(Language l) override {
    calls.push_back(l == Language::English ? "panel EN" : "panel VN");
  }
  void ShowLanguageFlag(Language l) override {
    calls.push_back(l == Language::English ? "flag CmdUK" : "flag CmdVN");
  }
  void GridRelabelled(Language) override { calls.push_back("grid"); }
  void SetButtonText(std::string_view control, const std::u16string& text) override {
    calls.push_back("button");
    buttons[std::string(control)] = text;
  }
  void ConvertMenuBar() override { calls.push_back("convert menus"); }
};

ScriptGrid GridWithCodes(const std::vector<std::string>& codes) {
  ScriptGrid grid;
  grid.SetRows(1);
  for (int c = 0; c < kGridColumns; ++c) grid.SetTextMatrix(0, c, "old");
  for (const auto& code : codes) {
    grid.AddRow();
    grid.SetTextMatrix(grid.Rows() - 1, kColMouseEvent, code);
    grid.SetTextMatrix(grid.Rows() - 1, kColActions, "stale");
  }
  return grid;
}

TEST(ApplyMainWindowLanguage, RunsTheStepsInOrder) {
  ScriptGrid grid = GridWithCodes({"LeftClick"});
  RecordingLabels labels;
  ApplyMainWindowLanguage(Language::English, "C:\\s.txt", 1, grid, labels);

  std::vector<std::string> expected = {"status 1", "status 2", "menu mnuBuild"};
  for (const char* m : {"mnuFile", "mnuNewScript", "mnuOpenScript", "mnuImportScript",
                        "mnuSaveScript", "mnuSaveAs", "mnuShortCutDesktop", "mnuExit", "mnuHelp",
                        "mnuHomePage", "mnuHelpOffline", "mnuTools", "mnuWindowsManager",
                        "mnuOptions", "mnuHotKy"}) {
    expected.push_back(std::string("menu ") + m);
  }
  expected.insert(expected.end(), {"menu mnuTrace", "panel EN", "flag CmdUK", "grid"});
  ASSERT_GT(labels.calls.size(), expected.size() + 1);
  EXPECT_EQ(expected, std::vector<std::string>(labels.calls.begin(),
                                               labels.calls.begin() + expected.size()));
  // The button texts, then the menu bar conversion last.
  for (size_t i = expected.size(); i + 1 < labels.calls.size(); ++i) {
    EXPECT_EQ("button", labels.calls[i]);
  }
  EXPECT_EQ("convert menus", labels.calls.back());
}

TEST(ApplyMainWindowLanguage, SetsStatusMenusHeadersAndActionCellsPerLanguage) {
  ScriptGrid grid = GridWithCodes({"LeftClick", "KeyBoardChar", "Move", "LeftClickUp", "Nope"});
  grid.SetTextMatrix(0, 16, "Colour");
  RecordingLabels en;
  ApplyMainWindowLanguage(Language::English, "C:\\s.txt", 3, grid, en);

  EXPECT_EQ(u"ST:C:\\s.txt", en.status[1]);
  EXPECT_EQ(u"Line: 2/ 5", en.status[2]);
  EXPECT_EQ(u"Build", en.menus["mnuBuild"]);
  EXPECT_EQ(u"File", en.menus["mnuFile"]);
  EXPECT_EQ(u"Save script As", en.menus["mnuSaveAs"]);
  EXPECT_EQ(u"Run script", en.buttons["CmdRun"]);
  EXPECT_EQ(u"Vietnamese Language", en.buttons["CmdUK"]);
  EXPECT_EQ(u"Get color", en.buttons["CmdUpdateColor"]);
  EXPECT_EQ(0u, en.buttons.count("ChkHandle"));
  const char* headersEn[] = {"No.", "Actions", "Values", "X", "Y", "MouseX", "MouseY", "Pos X",
                             "Pos Y", "Wait", "Ctrl", "Shift", "Alt", "ActionCodes", "Syntax",
                             "Handle", "Colour"};
  for (int c = 0; c < kGridColumns; ++c) EXPECT_EQ(headersEn[c], grid.Text(0, c)) << c;
  EXPECT_EQ("Left click", grid.Text(1, kColActions));
  EXPECT_EQ("Keyboard: Enter characters text", grid.Text(2, kColActions));
  EXPECT_EQ("Move mouse", grid.Text(3, kColActions));
  EXPECT_EQ("Left click up", grid.Text(4, kColActions));
  EXPECT_EQ("", grid.Text(5, kColActions));

  RecordingLabels vn;
  ApplyMainWindowLanguage(Language::Vietnamese, "", 1, grid, vn);
  EXPECT_EQ(u"KB:", vn.status[1]);
  EXPECT_EQ("Dòng: 0/ 5", Utf8(vn.status[2]));  // VNI bytes shown as Unicode
  EXPECT_EQ(u"Ta5o ta65p tin EXE", vn.menus["mnuBuild"]);
  EXPECT_EQ(u"He65 tho61ng", vn.menus["mnuFile"]);  // left for the menu bar conversion
  // The trace item reads as the trace window's title once converted.
  std::u16string trace = vn.menus["mnuTrace"];
  EXPECT_EQ(TypingToUnicode(trace), TraceUiText(Language::Vietnamese, TraceText::Title));
  EXPECT_EQ(en.menus["mnuTrace"], TraceUiText(Language::English, TraceText::Title));
  EXPECT_EQ("Chạy kịch bản", Utf8(vn.buttons["CmdRun"]));
  EXPECT_EQ(UnicodeToAnsi(u"Thao taùc"), grid.Text(0, 1));
  EXPECT_EQ(UnicodeToAnsi(u"Thaû chuoät traùi ra"), grid.Text(4, kColActions));
  EXPECT_EQ("Colour", grid.Text(0, 16));
  EXPECT_EQ("LeftClick", grid.Text(1, kColMouseEvent));
}

TEST(ApplyMainWindowLanguage, SwitchingTwiceGivesBackEveryText) {
  ScriptGrid grid = GridWithCodes({"LeftClick", "RightClickUp", "KeyPress", "FSleepScript"});
  for (Language first : {Language::English, Language::Vietnamese}) {
    const Language second = first == Language::English ? Language::Vietnamese : Language::English;
    RecordingLabels a, b, c;
    ApplyMainWindowLanguage(first, "x", 1, grid, a);
    std::vector<std::string> cells;
    for (int r = 0; r < grid.Rows(); ++r) {
      for (int col = 0; col < kGridColumns; ++col) cells.push_back(grid.Text(r, col));
    }
    ApplyMainWindowLanguage(second, "x", 1, grid, b);
    EXPECT_NE(a.menus, b.menus);
    ApplyMainWindowLanguage(first, "x", 1, grid, c);
    std::vector<std::string> again;
    for (int r = 0; r < grid.Rows(); ++r) {
      for (int col = 0; col < kGridColumns; ++col) again.push_back(grid.Text(r, col));
    }
    EXPECT_EQ(cells, again);
    EXPECT_EQ(a.menus, c.menus);
    EXPECT_EQ(a.buttons, c.buttons);
    EXPECT_EQ(a.status[1], c.status[1]);
    EXPECT_EQ(a.status[2], c.status[2]);
  }
}

// ---------------------------------------------------------------- the switch

class SwitchLanguageTest : public ::testing::Test {
 protected:
  sim::SimDesktop sim;
  SettingsStore store{sim, "C:\\ORVO"};
  Settings settings;
};

TEST_F(SwitchLanguageTest, WritesTheFileAndReadsItBack) {
  settings.language = "VN";
  EXPECT_EQ(Language::English, SwitchLanguage(store, settings, true));
  EXPECT_EQ("EN", store.ReadSetting("CONFIG", "LANGUAGE", "?"));
  EXPECT_EQ("EN", settings.language);
  EXPECT_EQ(Language::Vietnamese, SwitchLanguage(store, settings, false));
  EXPECT_EQ("VN", store.ReadSetting("CONFIG", "LANGUAGE", "?"));
  EXPECT_EQ("VN", settings.language);
}

TEST_F(SwitchLanguageTest, AFailedWriteLeavesTheLanguageOfTheFile) {
  sim.SetIniText(store.IniPath(), "[CONFIG]\r\nLANGUAGE=VN\r\n");
  sim.SetReadOnly(store.IniPath(), true);
  settings.language = "VN";
  EXPECT_EQ(Language::Vietnamese, SwitchLanguage(store, settings, true));
  EXPECT_EQ("VN", settings.language);
}

// ---------------------------------------------------------------- tray, shortcut, help

TEST(TrayCallback, OnlyLeftDownAndRightUpRestore) {
  const struct {
    int64_t message;
    bool restores;
  } cases[] = {{512, false}, {513, true}, {514, false}, {515, false}, {516, false},
               {517, true},  {518, false}, {519, false}, {0, false},   {-1, false}};
  for (const auto& c : cases) EXPECT_EQ(c.restores, TrayCallbackRestores(c.message)) << c.message;
}

TEST(DesktopShortcut, LinksToOrvoExeOfTheProgramFolder) {
  sim::SimDesktop sim;
  SettingsStore store{sim, "C:\\Tools\\ORVO"};
  ASSERT_FALSE(sim.DesktopFolder().empty());
  EXPECT_TRUE(CreateDesktopShortcut(sim, store));
  ASSERT_EQ(1u, sim.ShellLog().size());
  const auto& call = sim.ShellLog()[0];
  EXPECT_EQ("shortcut", call.what);
  EXPECT_EQ(sim.DesktopFolder() + "\\ORVO.lnk", call.file);
  EXPECT_EQ("C:\\Tools\\ORVO\\ORVO.exe", call.parameters);       // target
  EXPECT_EQ("C:\\Tools\\ORVO\\ORVO.exe, 0", call.directory);     // icon
  EXPECT_EQ(1, call.show);
}

class HelpTest : public ::testing::Test {
 protected:
  sim::SimDesktop sim;
  SettingsStore store{sim, "C:\\ORVO"};
  const std::string english = "C:\\ORVO\\ORVO-Help.html";
  const std::string vietnamese = "C:\\ORVO\\ORVO-Help-VN.html";
};

TEST_F(HelpTest, BothItemsOpenTheLocalDocumentOfTheLanguage) {
  sim.SetFile(english, "<html>");
  sim.SetFile(vietnamese, "<html>");
  EXPECT_TRUE(OpenHelp(sim, sim, store, Language::English, kNoWindow, true));
  EXPECT_TRUE(OpenHelp(sim, sim, store, Language::Vietnamese, kNoWindow, false));
  ASSERT_EQ(2u, sim.ShellLog().size());
  const auto& offline = sim.ShellLog()[0];
  EXPECT_EQ("execute", offline.what);
  EXPECT_EQ("", offline.verb);
  EXPECT_EQ(english, offline.file);
  EXPECT_EQ("C:\\", offline.directory);
  EXPECT_EQ(1, offline.show);
  const auto& home = sim.ShellLog()[1];
  EXPECT_EQ("open", home.verb);
  EXPECT_EQ(vietnamese, home.file);
  EXPECT_EQ("", home.directory);
  EXPECT_EQ(1, home.show);
}

TEST_F(HelpTest, TheOtherLanguageStandsInAndNothingOpensWithoutADocument) {
  EXPECT_FALSE(OpenHelp(sim, sim, store, Language::English, kNoWindow, true));
  EXPECT_TRUE(sim.ShellLog().empty());
  sim.SetFile(vietnamese, "<html>");
  EXPECT_EQ(vietnamese, HelpDocument(sim, store, Language::English));
  EXPECT_TRUE(OpenHelp(sim, sim, store, Language::English, kNoWindow, true));
  EXPECT_EQ(vietnamese, sim.ShellLog().back().file);
}

TEST_F(HelpTest, WebAddressesWhenTheProjectHasThem) {
  sim.SetFile(english, "<html>");
  const HelpAddresses web{"https://help.example", "https://home.example"};
  OpenHelp(sim, sim, store, Language::English, kNoWindow, true, web);
  OpenHelp(sim, sim, store, Language::English, kNoWindow, false, web);
  EXPECT_EQ(english, sim.ShellLog()[0].file);  // offline help stays local
  EXPECT_EQ("https://home.example", sim.ShellLog()[1].file);
}

}  // namespace
}  // namespace orvo
