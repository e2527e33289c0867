/*
 * Runs the options dialog's logic against simulated ini files. A typical test seeds ORVO.ini,
 * loads the settings from it, builds the form and calls its Load; edits then go to controls by
 * name, and Save writes every key and calls back to load the settings again, so settings after a
 * Save hold what the file says. Writes pass through a recording layer between the settings store
 * and the simulated files, which keeps their order. The last tests compare the whole file text
 * after a Save, to hold the rule that lines the dialog does not own stay untouched.
 */
#include "editor/option_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyboard/ansi.h"
#include "platform/sim/sim_desktop.h"

namespace orvo::editor {
namespace {

// The profile writes in the order they were made, passed on to the simulated files.
class RecordingProfiles final : public ProfileOps {
 public:
  // Keeps only a reference, so the simulated desktop passed in has to outlive this object.
  explicit RecordingProfiles(ProfileOps& inner) : inner_(inner) {}
  std::string GetString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& def, uint32_t size) override {
    return inner_.GetString(file, section, key, def, size);
  }
  bool WriteString(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value) override {
    // Recorded before the write is passed on, so a write that the file refuses is listed as well.
    // The file name is left out: an entry looks like CONFIG/TICKER=7.
    writes.push_back(section + "/" + key + "=" + value);
    return inner_.WriteString(file, section, key, value);
  }
  std::vector<std::string> writes;

 private:
  ProfileOps& inner_;
};

// Has to be the file that the store uses for the folder C:\ORVO, since tests seed and read it
// directly by this path.
constexpr const char* kIni = "C:\\ORVO\\ORVO.ini";

class OptionFormTest : public ::testing::Test {
 protected:
  // The first three members form a chain, each built from the one before: the store writes to
  // profiles, which passes on to sim. Their declaration order is therefore fixed.
  sim::SimDesktop sim;
  RecordingProfiles profiles{sim};
  SettingsStore store{profiles, "C:\\ORVO"};
  Settings settings;
  // Counts the form's reload callbacks; loads that a test makes itself are not counted.
  int reloads = 0;

  void LoadSettingsNow() {
    // Host names are resolved by the simulated desktop, so a server name stored in the file can
    // turn into an address in settings, as gateway does in a later test.
    orvo::LoadSettings(store, sim, [this](const std::string& n) { return sim.ResolveHost(n); }, settings);
  }
  OptionForm MakeForm() {
    return OptionForm(sim.desktop(), store, settings, [this] {
      ++reloads;
      LoadSettingsNow();
    });
  }
  std::string Ini(const char* section, const char* key) {
    // Reads the simulated file directly, past the recorder; the marker text tells a missing key
    // from one stored empty.
    return sim.GetString(kIni, section, key, "<missing>", 255);
  }
};

TEST_F(OptionFormTest, EveryControlShowsItsValueWhenTheKeyIsMissing) {
  // No ini file exists in this test, so these are the values of missing keys: many boxes start at
  // 0, yet some start ticked, such as ChkHandle, and txtPingValue shows 50.
  const std::vector<std::pair<const char*, const char*>> shown = {
      {"ChkHandle", "1"},          {"ChkClientToScreen", "0"},     {"ChkCaption", "1"},
      {"ChkRunHide", "0"},         {"ChkKeyUp", "0"},              {"ChkShowMessage", "0"},
      {"ChkWindowLag", "1"},       {"ChkAutoGetColor", "0"},       {"ChkFixDeviationXY", "0"},
      {"ChkRunWindowsSelected", "0"}, {"ChkAttachThreadInput", "0"}, {"ChkSetActiveWindow", "0"},
      {"chkSendKeyRootWindows", "0"}, {"chkClickRootWindows", "0"}, {"chkMoveMouseClick", "0"},
      {"ChkPrifix", "0"},          {"txtPrifixValue", ""},         {"ChkPrifixRandom", "0"},
      {"txtPrifixFrom", "0"},      {"txtPrifixTo", "0"},           {"txtPrifixFile", ""},
      {"ChkPing", "0"},            {"txtPingServer", ""},          {"txtPingValue", "50"},
      {"txtPingNumber", "1"},      {"ChkColor", "0"},              {"txtNumberCheckColor", "7"},
      {"chkIgnoreClick", "0"},     {"chkUnlimted", "0"},           {"txtSpeedKeyboard", "0"},
      {"txtSpeedMouse", "0"},      {"txtWaitWindow", "0"},         {"txtSpeedKeyDownUp", "0"},
      {"txtTicker", "0"},          {"txtWParamLMouse", "0"},       {"txtWParamRMouse", "0"},
      {"txtWParamMMouse", "0"},    {"chkCtrl", "1"},               {"chkShift", "1"},
      {"chkAlt", "0"},             {"ChkWindow", "1"},             {"CobBackgroundRead", "1"},
  };
  // The list has 42 entries. Together with the lookup in the loop, this makes a new binding fail
  // the test until it gets an entry above.
  EXPECT_EQ(shown.size(), OptionBindings().size());
  LoadSettingsNow();
  OptionForm form = MakeForm();
  form.Load();
  for (const auto& [control, value] : shown) {
    ASSERT_NE(FindOptionBinding(control), nullptr) << control;
    EXPECT_EQ(form.Value(control), value) << control;
  }
  // The key type list is no binding and is read through its own methods. With no LANGUAGE key its
  // texts are Vietnamese.
  EXPECT_EQ(form.KeyEventEntry(), 0);
  EXPECT_EQ(form.KeyEventText(), KeyEventEntryText(Language::Vietnamese, 0));
}

TEST_F(OptionFormTest, SavingWithoutChangesWritesEveryKeyInOrderWithPlainNumbers) {
  // Number boxes store the leading number: 007 becomes 7, 25ms becomes 25 and abc becomes 0.
  // SPEEP_KEYBOARD and CHECK_NUMBER are kept as text and go back as 007x and 09, while
  // CONTROL_HANDLE=2 is a ticked box and is stored as 1.
  sim.SetIniText(kIni,
                 "[CONFIG]\r\nTICKER=007\r\nSLEEP_MOUSE_DOWN_AND_UP=25ms\r\nSPEEP_KEYBOARD=007x\r\n"
                 "SLEEP_KEY_DOWN_AND_UP=abc\r\nWParamMMouse= 16 \r\nCHECK_WINDOW_LAG=0\r\n"
                 "CONTROL_HANDLE=2\r\nLANGUAGE=EN\r\n[COLOR]\r\nCHECK_NUMBER=09\r\n");
  LoadSettingsNow();
  OptionForm form = MakeForm();
  form.Load();
  form.Save();
  // The order is part of the check. There are 43 writes, one for each of the 42 bindings and one
  // for RECORD_KEY_EVENT, and keys that the file lacked are written with their default.
  const std::vector<std::string> expected = {
      "CONFIG/SCREENTOCLIENT=0",       "CONFIG/ORVOMSG=0",
      "CONFIG/RUN_SCRIPT_HIDE=0",      "CONFIG/CONTROL_HANDLE=1",
      "CONFIG/CONTROL_CAPTION=1",      "CONFIG/CHECK_WINDOW_LAG=0",
      "CONFIG/FIX_DEVIATION_XY=0",     "COLOR/AUTO_GET_COLOR=0",
      "COLOR/CHECK_COLOR=0",           "COLOR/IGNORE_CLICK=0",
      "COLOR/CHECK_UNLIMITED=0",       "COLOR/CHECK_NUMBER=09",
      "CONFIG/KEYBOARD_CTRL=1",        "CONFIG/KEYBOARD_SHIFT=1",
      "CONFIG/KEYBOARD_ALT=0",         "CONFIG/KEYBOARD_WINDOW=1",
      "CONFIG/KEY_UP=0",               "CONFIG/SPEEP_KEYBOARD=007x",
      "CONFIG/WAIT_WINDOW_EXISTS=0",   "CONFIG/SLEEP_MOUSE_DOWN_AND_UP=25",
      "CONFIG/SLEEP_KEY_DOWN_AND_UP=0", "CONFIG/TICKER=7",
      "CONFIG/RECORD_KEY_EVENT=None",  "PRIFIX/PRIFIX=0",
      "PRIFIX/USE_RND_VALUE=0",        "PRIFIX/VALUE=",
      "PRIFIX/FROM=0",                 "PRIFIX/TO=0",
      "PRIFIX/FILE=",                  "PING/PING=0",
      "PING/SERVER=",                  "PING/VALUE=50",
      "PING/NUMBER=1",                 "CONFIG/RUN_WINDOWS_SELECTED=0",
      "CONFIG/AttachThreadInput=0",    "CONFIG/WParamLMouse=0",
      "CONFIG/WParamRMouse=0",         "CONFIG/WParamMMouse=16",
      "CONFIG/SetActiveWindow=0",      "CONFIG/CLICK_ROOT_WINDOWS=0",
      "CONFIG/SENDKEY_ROOT_WINDOWS=0", "CONFIG/MOVE_MOUSE_CLICK=0",
      "COLOR/BACKGROUND_READ=1",
  };
  EXPECT_EQ(profiles.writes, expected);
  // One reload follows the whole batch of writes, not one per key.
  EXPECT_EQ(reloads, 1);
  // The dialog's values are now the file's: the player takes them from the reload.
  EXPECT_EQ(settings.sleepKeyDownAndUp, 0);
  EXPECT_FALSE(settings.attachThreadInput);
  EXPECT_EQ(settings.controlHandle, 1);
  EXPECT_EQ(settings.ticker, 7);
  EXPECT_EQ(Ini("PING", "VALUE"), "50");
  EXPECT_EQ(Ini("CONFIG", "LANGUAGE"), "EN");  // keys the dialog does not own stay
}

TEST_F(OptionFormTest, NumberBoxesShowTheLeadingNumberOfTheStoredText) {
  // Blanks are skipped even between digits, so " 4 2" gives 42, and the number ends at the first
  // character that cannot belong to it. It is then printed afresh: 2.50 loses its zero, -0 turns
  // into 0, 1e20 gains a plus sign, and 1e999, too large for a double, gives 0.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"007", "7"}, {"12abc", "12"}, {"abc", "0"}, {"", "0"}, {"1.5", "1.5"},
      {"-3", "-3"}, {" 4 2", "42"}, {"2.50", "2.5"}, {"-0", "0"},
      {"1e20", "1e+20"}, {"1e999", "0"}};
  for (const auto& [stored, shown] : cases) EXPECT_EQ(NumberBoxText(stored), shown) << stored;
}

TEST_F(OptionFormTest, CheckBoxesReadTheWholeNumberAndWriteZeroOrOne) {
  // A value that rounds to something other than 0 ticks its box, so 2 and -1 do and 0.4 does not;
  // text without a number counts as 0. KEYBOARD_SHIFT shows 1 when missing, so an unticked
  // chkShift proves that the stored 0.4 was read.
  sim.SetIniText(kIni, "[CONFIG]\r\nKEY_UP=2\r\nORVOMSG=yes\r\nKEYBOARD_SHIFT=0.4\r\nKEYBOARD_ALT=-1\r\n");
  LoadSettingsNow();
  OptionForm form = MakeForm();
  form.Load();
  EXPECT_TRUE(form.Checked("ChkKeyUp"));
  EXPECT_FALSE(form.Checked("ChkShowMessage"));
  EXPECT_FALSE(form.Checked("chkShift"));  // 0.4 rounds to 0
  EXPECT_TRUE(form.Checked("chkAlt"));
  form.Save();
  EXPECT_EQ(Ini("CONFIG", "KEY_UP"), "1");
  EXPECT_EQ(Ini("CONFIG", "ORVOMSG"), "0");
  EXPECT_EQ(Ini("CONFIG", "KEYBOARD_SHIFT"), "0");
  EXPECT_EQ(Ini("CONFIG", "KEYBOARD_ALT"), "1");
}

TEST_F(OptionFormTest, FrameBoxesEnableTheirFramesAtLoadAndOnEachClick) {
  struct Case {
    const char* box;
    std::vector<const char*> controls;
  };
  const std::vector<Case> cases = {
      {"ChkPrifix",
       {"FrPrifix", "txtPrifixValue", "txtPrifixFrom", "txtPrifixTo", "txtPrifixFile",
        "CmdPrifixBrowse", "ChkPrifixRandom"}},
      {"ChkPing", {"FrPing", "txtPingServer", "txtPingValue", "txtPingNumber"}},
      {"ChkColor", {"FrColor", "txtNumberCheckColor"}},
  };
  // Only the colour box is ticked in the file, so the load shows one enabled frame and two
  // disabled ones.
  sim.SetIniText(kIni, "[COLOR]\r\nCHECK_COLOR=1\r\n");
  LoadSettingsNow();
  OptionForm form = MakeForm();
  form.Load();
  for (const auto& c : cases) {
    const bool atLoad = std::string(c.box) == "ChkColor";
    for (const char* control : c.controls) EXPECT_EQ(form.Enabled(control), atLoad) << control;
    form.SetChecked(c.box, !atLoad);
    for (const char* control : c.controls) EXPECT_EQ(form.Enabled(control), !atLoad) << control;
  }
  // Controls outside the frames, the boxes themselves among them, stay enabled.
  for (const char* other : {"ChkPrifix", "ChkPing", "ChkColor", "chkIgnoreClick", "txtTicker"}) {
    EXPECT_TRUE(form.Enabled(other)) << other;
  }
}

TEST_F(OptionFormTest, PrefixAndPingBoxesFollowTheSettingsAtLoad) {
  sim.SetIniText(kIni, "[PRIFIX]\r\nPRIFIX=3\r\nVALUE=ab\r\n[PING]\r\nPING=0\r\n");
  LoadSettingsNow();
  // Changed after the settings were loaded, so that file and memory disagree and the test can see
  // which of them the form takes for each box.
  settings.prefixOn = false;
  settings.ping = true;  // on in memory though the file says off
  OptionForm form = MakeForm();
  form.Load();
  EXPECT_TRUE(settings.prefixOn);  // taken from the file
  EXPECT_TRUE(form.Checked("ChkPrifix"));
  EXPECT_TRUE(form.Checked("ChkPing"));
  EXPECT_TRUE(form.Enabled("txtPingServer"));

  // Unticking the prefix box disables its frame, and Save stores PRIFIX 0.
  form.SetChecked("ChkPrifix", false);
  EXPECT_FALSE(form.Enabled("txtPrifixValue"));
  // A disabled box still takes a value from code, and Save stores it: the prefix text becomes cd
  // although its frame is off.
  form.SetValue("txtPrifixValue", "cd");
  form.Save();
  EXPECT_EQ(Ini("PRIFIX", "PRIFIX"), "0");
  EXPECT_FALSE(settings.prefixOn);
  EXPECT_EQ(settings.prefixValue, "cd");
  EXPECT_EQ(Ini("PING", "PING"), "1");
}

TEST_F(OptionFormTest, PresetsFillTheThreeMouseBoxes) {
  LoadSettingsNow();
  OptionForm form = MakeForm();
  form.Load();
  EXPECT_EQ(PresetText(0), u"Default BUTTON");
  EXPECT_EQ(PresetText(1), u"MK BUTTON");
  // Fills the boxes only; the file and the settings follow at the Save below.
  form.ApplyPreset(1);
  form.Save();
  EXPECT_EQ(Ini("CONFIG", "WParamLMouse"), "1");
  EXPECT_EQ(Ini("CONFIG", "WParamRMouse"), "2");
  EXPECT_EQ(Ini("CONFIG", "WParamMMouse"), "16");
  EXPECT_EQ(settings.wParamMMouse, 16);
  form.ApplyPreset(0);
  EXPECT_EQ(form.Value("txtWParamLMouse"), "0");
  EXPECT_EQ(form.Value("txtWParamRMouse"), "0");
  EXPECT_EQ(form.Value("txtWParamMMouse"), "0");
  form.ApplyPreset(7);  // no such preset: nothing changes
  EXPECT_EQ(form.Value("txtWParamMMouse"), "0");
}

TEST_F(OptionFormTest, KeyTypeListStoresTheCodeOfItsEntryOrNothingForTypedText) {
  // KeyBoardSystemUp stands at position 7 of the list, counted from 0, and the language in the
  // file decides its text.
  sim.SetIniText(kIni, "[CONFIG]\r\nLANGUAGE=EN\r\nRECORD_KEY_EVENT=KeyBoardSystemUp\r\n");
  LoadSettingsNow();
  OptionForm form = MakeForm();
  form.Load();
  EXPECT_EQ(form.KeyEventEntry(), 7);
  EXPECT_EQ(form.KeyEventText(), u"System keyboard up");
  EXPECT_EQ(KeyEventEntryText(Language::English, 1), u"Keyboard: Enter characters text");

  // Position equals entry number, so a new entry must be added here at its place; the loop reads
  // one code for each of the kKeyEventEntries entries.
  const std::vector<const char*> codes = {"None", "KeyBoardChar", "KeyBoardDown", "KeyBoardUp",
                                          "KeyBoardDownUp", "KeyBoardDownUpAndChar",
                                          "KeyBoardSystemDown", "KeyBoardSystemUp",
                                          "KeyBoardSystemChar", "KeyBoardAutoIT"};
  for (int i = 0; i < kKeyEventEntries; ++i) {
    EXPECT_EQ(KeyEventCode(i), std::string(codes[static_cast<size_t>(i)]));
    // The text has to lead back to the same code in both languages, which also means that no two
    // entries with different codes may share a text within a language.
    EXPECT_EQ(KeyEventValueForText(Language::English, KeyEventEntryText(Language::English, i)), codes[i]);
    EXPECT_EQ(KeyEventValueForText(Language::Vietnamese, KeyEventEntryText(Language::Vietnamese, i)),
              codes[i]);
  }

  form.SetKeyEventText(u"Keyboard: Enter characters text");
  form.Save();
  EXPECT_EQ(Ini("CONFIG", "RECORD_KEY_EVENT"), "KeyBoardChar");
  EXPECT_EQ(settings.recordKeyEvent, "KeyBoardChar");

  form.SetKeyEventText(u"keyboard: enter characters text");  // not an entry: case counts
  form.Save();
  // Text that matches no entry is stored as an empty value, and the reload reads that as None.
  EXPECT_EQ(Ini("CONFIG", "RECORD_KEY_EVENT"), "");
  EXPECT_EQ(settings.recordKeyEvent, "None");
}

TEST_F(OptionFormTest, AKeyTypeOutsideTheListSelectsNone) {
  LoadSettingsNow();
  // Set in memory after loading, since the form picks its entry from settings; a mouse code is not
  // on this list and falls back to entry 0.
  settings.recordKeyEvent = "LeftClick";
  OptionForm form = MakeForm();
  form.Load();
  EXPECT_EQ(form.KeyEventEntry(), 0);
}

TEST_F(OptionFormTest, PingButtonResolvesPingsOnceAndFillsTheValue) {
  LoadSettingsNow();
  OptionForm form = MakeForm();
  form.Load();
  // Empty server: nothing.
  EXPECT_EQ(form.PingCurrent(kNoWindow).kind, PingOutcome::Kind::Nothing);
  EXPECT_TRUE(sim.PingLog().empty());

  struct Case {
    const char* server;
    bool sent;
    const char* expectedAddress;
    const char* shown;
  };
  sim.SetHostAddress("gateway.local", "10.0.0.1");
  PingReply fast;
  fast.sent = fast.replied = true;
  fast.roundTripMs = 12;
  const std::vector<Case> cases = {
      {"gateway.local", true, "10.0.0.1", "12"},
      {"127.0.0.1", true, "127.0.0.1", "12"},
      {"no.such.host", false, "no.such.host", "0"},  // no echo can be sent
  };
  for (const auto& c : cases) {
    sim.ClearLogs();
    if (c.sent) sim.QueuePing(fast);
    form.SetValue("txtPingServer", c.server);
    // Placeholder text, so that a written result can be told from a box left alone; the name
    // without an address writes 0.
    form.SetValue("txtPingValue", "x");
    const PingOutcome out = form.PingCurrent(kNoWindow);
    EXPECT_EQ(out.kind, PingOutcome::Kind::Value) << c.server;
    EXPECT_EQ(form.Value("txtPingValue"), c.shown) << c.server;
    ASSERT_FALSE(sim.PingLog().empty());
    EXPECT_EQ(sim.PingLog().back(), c.expectedAddress);
  }
  EXPECT_TRUE(sim.MessageBoxes().empty());
}

TEST_F(OptionFormTest, PingWithoutSocketsShowsItsMessageAndKeepsTheValue) {
  struct Case {
    const char* language;
    std::u16string text;
    std::u16string caption;
  };
  const std::vector<Case> cases = {
      {"EN", u"Ping error", u"Message"},
      {"VN", u"M\u00E1y ch\u1EE7 b\u1ECB sai, hay m\u1EA1ng b\u1ECB l\u1ED7i.", u"Th\u00F4ng b\u00E1o"},
  };
  for (const auto& c : cases) {
    sim::SimDesktop fresh;
    SettingsStore s{fresh, "C:\\ORVO"};
    Settings st;
    fresh.SetIniText(kIni, std::string("[CONFIG]\r\nLANGUAGE=") + c.language + "\r\n[PING]\r\nVALUE=80\r\n");
    orvo::LoadSettings(s, fresh, nullptr, st);
    OptionForm form(fresh.desktop(), s, st, nullptr);
    form.Load();
    form.SetValue("txtPingServer", "127.0.0.1");
    PingReply down;
    // Unlike a name that has no address, which puts 0 in the box, missing sockets raise a message
    // and leave the 80 from the file.
    down.socketsUnavailable = true;
    fresh.QueuePing(down);
    EXPECT_EQ(form.PingCurrent(kNoWindow).kind, PingOutcome::Kind::SocketsError);
    EXPECT_EQ(form.Value("txtPingValue"), "80");
    ASSERT_EQ(fresh.MessageBoxes().size(), 1u);
    EXPECT_EQ(fresh.MessageBoxes()[0].text, c.text);
    EXPECT_EQ(fresh.MessageBoxes()[0].caption, c.caption);
  }
}

TEST_F(OptionFormTest, BrowseFillsThePrefixFileOrChangesNothingOnCancel) {
  LoadSettingsNow();
  OptionForm form = MakeForm();
  form.Load();
  form.SetValue("txtPrifixFile", "C:\\old.txt");
  // An empty optional plays the user cancelling the file dialog.
  sim.QueueOpenFileName(std::nullopt);
  EXPECT_FALSE(form.BrowsePrefixFile(kNoWindow));
  EXPECT_EQ(form.Value("txtPrifixFile"), "C:\\old.txt");
  sim.QueueOpenFileName(std::string("C:\\lists\\names.txt"));
  EXPECT_TRUE(form.BrowsePrefixFile(kNoWindow));
  EXPECT_EQ(form.Value("txtPrifixFile"), "C:\\lists\\names.txt");
  ASSERT_EQ(sim.FileDialogLog().size(), 2u);
  // The cancelled dialog is logged too, which puts the second one at index 1.
  EXPECT_EQ(sim.FileDialogLog()[1], "open Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
}

TEST_F(OptionFormTest, ClosingWithoutSaveWritesNothing) {
  LoadSettingsNow();
  OptionForm form = MakeForm();
  form.Load();
  form.SetChecked("ChkKeyUp", true);
  form.ApplyPreset(1);
  // Edits and presets live in the form until Save: no key is written, the missing ini file is not
  // created and no reload runs.
  EXPECT_TRUE(profiles.writes.empty());
  EXPECT_FALSE(sim.HasFile(kIni));
  EXPECT_EQ(reloads, 0);
}

// BACKGROUND_READ is a list of three entries; a stored value shows the entry the
// player reads it as, and Save stores the entry's number.
TEST_F(OptionFormTest, BackgroundReadListShowsThePlayersReadingAndStoresItsEntry) {
  // Numbers outside 0 to 2 show entry 1, the same as a missing key; text is read by its leading
  // number, so 2x gives 2 and abc gives 0.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"0", "0"}, {"1", "1"}, {"2", "2"}, {"3", "1"}, {"-1", "1"}, {"abc", "0"}, {"2x", "2"}};
  for (const auto& [stored, shown] : cases) {
    sim.SetIniText(kIni, std::string("[COLOR]\r\nBACKGROUND_READ=") + stored + "\r\n");
    LoadSettingsNow();
    OptionForm form = MakeForm();
    form.Load();
    EXPECT_EQ(form.Value("CobBackgroundRead"), shown) << stored;
  }
  OptionForm form = MakeForm();
  form.Load();
  // The file still holds 2x from the last case, so the plain 2 read back below comes from this
  // Save.
  form.SetValue("CobBackgroundRead", "2");
  form.Save();
  EXPECT_EQ(Ini("COLOR", "BACKGROUND_READ"), "2");
  EXPECT_EQ(settings.backgroundRead, 2);
  for (Language l : {Language::English, Language::Vietnamese}) {
    for (int i = 0; i < kBackgroundReadChoices; ++i) EXPECT_FALSE(BackgroundReadChoiceText(l, i).empty());
    // The index just past the last entry gives an empty text instead of reading beyond the list.
    EXPECT_TRUE(BackgroundReadChoiceText(l, kBackgroundReadChoices).empty());
  }
  EXPECT_EQ(BackgroundReadChoiceText(Language::English, 1), u"Read by capture");
  EXPECT_EQ(BackgroundReadChoiceText(Language::Vietnamese, 1), u"\u0110\u1ECDc b\u1EB1ng c\u00E1ch ch\u1EE5p");
  EXPECT_EQ(OptionCaption(Language::English, "lblBackgroundRead"), u"Covered windows:");
  EXPECT_EQ(OptionCaption(Language::Vietnamese, "lblBackgroundRead"), u"C\u1EEDa s\u1ED5 b\u1ECB che:");
}

TEST_F(OptionFormTest, CaptionsInBothLanguages) {
  struct Case {
    const char* control;
    std::u16string english;
    std::u16string vietnamese;
  };
  const std::vector<Case> cases = {
      {"ChkHandle", u"Control the window is selected", u"\u0110i\u1EC1u khi\u1EC3n theo c\u1EEDa s\u1ED5"},
      {"ChkKeyUp", u"Use KeyUp", UiString(Language::Vietnamese, 119)},
      {"ChkWindowLag", u"Check window 'lag'", UiString(Language::Vietnamese, 116)},
      // The file label is Vietnamese in both languages.
      {"lblPrifixFile", u"T\u1EEB t\u1EADp tin:", u"T\u1EEB t\u1EADp tin:"},
      {"ChkPing", u"Ping IP:", u"Ping IP:"},
      {"lblPrifixTo", u"to", u"\u0111\u1EBFn"},
      {"lblwParamLMouse", u"Set value wparam Left/Right/Midle of Mouse:",
       u"\u0110\u1EB7t gi\u00E1 tr\u1ECB wpa c\u1EE7a k\u00EDch chu\u1ED9t Left-Right-Middle:"},
      {"FrOthers", u"Others", u"T\u00F9y ch\u1ECDn kh\u00E1c:"},
      {"CmdOK", u"Save", u"L\u01B0u"},
      {"CmdClose", u"Close", u"\u0110\u00F3ng"},
      {"chkShift", u"Shift", u"Shift"},
      {"txtTicker", u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OptionCaption(Language::English, c.control), c.english) << c.control;
    EXPECT_EQ(OptionCaption(Language::Vietnamese, c.control), c.vietnamese) << c.control;
  }
  EXPECT_EQ(OptionTooltip(Language::English, "CmdOK"), UiString(Language::English, 105));
  EXPECT_EQ(OptionTooltip(Language::English, "CmdClose"), UiString(Language::English, 106));
  EXPECT_EQ(OptionTooltip(Language::English, "CmdPrifixBrowse"), u"Select file");
  EXPECT_EQ(OptionTooltip(Language::Vietnamese, "CmdPrifixBrowse"), u"Ch\u1ECDn t\u1EADp tin");
}

// Every key the dialog writes, as its Save writes it, among what the dialog does
// not own: comments, blank lines, keys of its sections it does not know, other
// sections, keys and sections in other letter cases, blanks around "=".
std::string FullIni(const std::string& eol) {
  // The values are already in the form that Save gives them, with 5x belonging to a key kept as
  // text; otherwise the byte comparison could not hold. The byte E0 in FILE lies outside ASCII and
  // has to pass through unchanged.
  const std::vector<std::string> lines = {
      "; ORVO, kept by hand too",
      "[CONFIG]",
      "LANGUAGE=EN",
      "ticker=25",
      "SCREENTOCLIENT = 1",
      "ORVOMSG=1",
      "RUN_SCRIPT_HIDE=0",
      "CONTROL_HANDLE=1",
      "CONTROL_CAPTION=0",
      "",
      "CHECK_WINDOW_LAG=1",
      "FIX_DEVIATION_XY=0",
      "KEYBOARD_CTRL=1",
      "KEYBOARD_SHIFT=0",
      "KEYBOARD_ALT=1",
      "KEYBOARD_WINDOW=1",
      "KEY_UP=0",
      "SPEEP_KEYBOARD=5x",
      "WAIT_WINDOW_EXISTS=3000",
      "SLEEP_MOUSE_DOWN_AND_UP=20",
      "SLEEP_KEY_DOWN_AND_UP=-3",
      "RECORD_KEY_EVENT=KeyBoardDown",
      "RUN_WINDOWS_SELECTED=0",
      "attachthreadinput=1",
      "WParamLMouse=1",
      "WParamRMouse=2",
      "WParamMMouse=16",
      "SetActiveWindow=0",
      "CLICK_ROOT_WINDOWS=0",
      "SENDKEY_ROOT_WINDOWS=1\t",
      "MOVE_MOUSE_CLICK=0",
      "ORVOTOP=1200",
      "LASTSAVE=C:\\s\\a.txt",
      "MY_OWN_KEY=kept",
      "; a comment among the keys",
      "[color]",
      "AUTO_GET_COLOR=0",
      "CHECK_COLOR=1",
      "IGNORE_CLICK=0",
      "CHECK_UNLIMITED=1",
      "CHECK_NUMBER=12",
      "BACKGROUND_READ=2",
      "",
      "[PRIFIX]",
      "PRIFIX=1",
      "USE_RND_VALUE=0",
      "VALUE={P}",
      "FROM=1",
      "TO=3",
      "FILE=C:\\ORVO\\list \xE0.txt",
      "[PING]",
      "PING=1",
      "SERVER=gateway",
      "VALUE=50",
      "NUMBER=1",
      "",
      "[HOTKEY]",
      "F5=Run",
      "F1=C:\\s\\b.txt",
      "[MENU]",
      "SHOW=0",
  };
  std::string text;
  for (const std::string& line : lines) text += line + eol;
  return text;
}

// Opened and saved without a change, ORVO.ini stays the same file, and the
// settings loaded again are those loaded before.
TEST_F(OptionFormTest, SavingUnchangedLeavesTheIniFileByteForByte) {
  sim.SetHostAddress("gateway", "10.0.0.1");
  std::string noLastLineEnd = FullIni("\r\n");
  noLastLineEnd.resize(noLastLineEnd.size() - 2);
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"CR LF", FullIni("\r\n")},
      {"LF", FullIni("\n")},
      {"no last line end", noLastLineEnd},
      {"blank lines at the end", FullIni("\r\n") + "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    sim.SetIniText(kIni, c.file);
    LoadSettingsNow();
    const Settings before = settings;
    OptionForm form = MakeForm();
    form.Load();
    form.Save();
    EXPECT_EQ(sim.IniText(kIni), c.file) << c.name;
    // The writes are made although no value changes, so the file has to survive being rewritten
    // with what it already holds. The extra write is RECORD_KEY_EVENT, which is not a binding.
    EXPECT_EQ(profiles.writes.size(), OptionBindings().size() + 1) << c.name;  // every key, as ever
    profiles.writes.clear();
    EXPECT_EQ(settings.ticker, before.ticker);
    EXPECT_EQ(settings.sleepKeyDownAndUp, -3);
    EXPECT_EQ(settings.sleepBetweenKeys, 5);
    EXPECT_TRUE(settings.attachThreadInput);
    EXPECT_EQ(settings.recordKeyEvent, "KeyBoardDown");
    EXPECT_EQ(settings.backgroundRead, 2);
    // Here settings hold the resolved address while the file still says gateway, so Save must
    // write the name as stored and not the value in settings.
    EXPECT_EQ(settings.pingServer, "10.0.0.1");
    EXPECT_EQ(settings.prefixFile, "C:\\ORVO\\list \xE0.txt");
    EXPECT_EQ(settings.prefixList, before.prefixList);
  }
}

// What Save does change: the values it stores in its own form, and the keys it
// adds; everything else of the file stays where it was.
// The text with each (from, to) made once, in order; a from it lacks fails the test.
std::string Edited(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
  for (const auto& [from, to] : edits) {
    const size_t at = text.find(from);
    // A miss is reported without stopping the test; the condition below then skips the replace,
    // which would throw at npos.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

// What Save does change: the values it stores in its own form, and the keys it
// adds; everything else of the file stays where it was.
TEST_F(OptionFormTest, SavingStoresTheDialogsFormAndKeepsTheRest) {
  // Has to match the section in FullIni to the byte, since it is removed by searching for this
  // text.
  const std::string ping = "[PING]\r\nPING=1\r\nSERVER=gateway\r\nVALUE=50\r\nNUMBER=1\r\n";
  // Each edit sets up one effect of Save: ticker goes back to 25, CHECK_COLOR=-2 becomes 1, the
  // quotes around {P} disappear, and the removed key and section return with their defaults.
  sim.SetIniText(kIni, Edited(FullIni("\r\n"), {{"ticker=25\r\n", "ticker=025ms\r\n"},
                                                  {"CHECK_COLOR=1\r\n", "CHECK_COLOR=-2\r\n"},
                                                  {"KEYBOARD_SHIFT=0\r\n", ""},
                                                  {"VALUE={P}\r\n", "VALUE=\"{P}\"\r\n"},
                                                  {ping, ""}}));
  LoadSettingsNow();
  OptionForm form = MakeForm();
  form.Load();
  form.Save();
  // A missing key goes after the last line of its section, a missing section at the end.
  const std::string expected =
      Edited(FullIni("\r\n"), {{"KEYBOARD_SHIFT=0\r\n", ""},
                                {"; a comment among the keys\r\n",
                                 "; a comment among the keys\r\nKEYBOARD_SHIFT=1\r\n"},
                                {ping, ""}}) +
      "[PING]\r\nPING=0\r\nSERVER=\r\nVALUE=50\r\nNUMBER=1\r\n";
  // The key ticker keeps its lower case, as only its value is replaced. The new [PING] section has
  // PING=0 and no server because defaults are written, not the values that FullIni had there.
  EXPECT_EQ(sim.IniText(kIni), expected);
}

}  // namespace
}  // namespace orvo::editor
