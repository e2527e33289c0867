#include "script/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "platform/sim/sim_desktop.h"
#include "script/cell_number.h"
#include "script/settings_table.h"

namespace orvo {
namespace {

// Members are built in the order declared, so sim must stay above store, which is constructed from
// it; GoogleTest makes a new fixture for each test, so files do not carry over.
class SettingsTest : public ::testing::Test {
 protected:
  sim::SimDesktop sim;
  SettingsStore store{sim, "C:\\ORVO"};
  Settings settings;

  void Load() {
    LoadSettings(store, sim, [this](const std::string& n) { return sim.ResolveHost(n); }, settings);
  }
};

TEST_F(SettingsTest, MissingFileGivesEveryDefault) {
  Load();
  const Settings d;  // the defaults of the table
  EXPECT_EQ(settings.ticker, 0);
  EXPECT_EQ(settings.language, "VN");
  EXPECT_EQ(settings.sleepKeyDownAndUp, 1);
  EXPECT_EQ(settings.sleepMouseAndKeyboard, 1);
  EXPECT_EQ(settings.controlHandle, 1);
  EXPECT_EQ(settings.controlCaption, 1);
  EXPECT_TRUE(settings.checkWindowLag);
  EXPECT_EQ(settings.checkNumber, 7);
  EXPECT_EQ(settings.recordKeyEvent, "None");
  EXPECT_TRUE(settings.keyboardCtrl);
  EXPECT_TRUE(settings.keyboardShift);
  EXPECT_FALSE(settings.keyboardAlt);
  EXPECT_TRUE(settings.keyboardWindow);
  EXPECT_TRUE(settings.attachThreadInput);
  EXPECT_FALSE(settings.setActiveWindow);
  EXPECT_EQ(settings.pingValue, 50);
  EXPECT_EQ(settings.pingNumber, 1);
  EXPECT_FALSE(settings.prefixOn);
  EXPECT_FALSE(sim.HasFile(store.IniPath()));  // reading never creates the file
}

// CONTROL_HANDLE as the player reads it: only 0 and 1 act; every other number a
// hand-edited file may hold makes the rows only wait.
TEST_F(SettingsTest, ControlHandleGivesThePlayMode) {
  const struct {
    const char* stored;
    PlayMode mode;
  } cases[] = {
      {"0", PlayMode::Screen},   {"1", PlayMode::Window},
      {"", PlayMode::Screen},  // an empty value reads as 0
      {"2", PlayMode::WaitOnly}, {"-1", PlayMode::WaitOnly}, {"32767", PlayMode::WaitOnly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    sim.SetIniText("C:\\ORVO\\ORVO.ini",
                   std::string("[CONFIG]\r\nCONTROL_HANDLE=") + c.stored + "\r\n");
    settings = Settings{};
    Load();
    EXPECT_EQ(PlayModeFromSetting(settings.controlHandle), c.mode);
  }
}

TEST_F(SettingsTest, KeysAreReadWithTheirConversions) {
  sim.SetIniText("C:\\ORVO\\ORVO.ini",
                 "[config]\r\n"
                 "ticker=50\r\n"
                 "LANGUAGE=EN\r\n"
                 "CONTROL_HANDLE=2\r\n"
                 "Sleep_Mouse_Down_And_Up = 12.5\r\n"
                 "RECORD_KEY_EVENT=\r\n"
                 "KEYBOARD_CTRL=0\r\n"
                 "KEYBOARD_ALT=-1\r\n"
                 "CHECK_WINDOW_LAG=word\r\n"
                 "WParamLMouse=1\r\n"
                 "[COLOR]\r\n"
                 "CHECK_COLOR=2\r\n"
                 "CHECK_NUMBER=0\r\n");
  Load();
  EXPECT_EQ(settings.ticker, 50);
  EXPECT_EQ(settings.language, "EN");
  EXPECT_EQ(settings.controlHandle, 2);
  EXPECT_EQ(settings.sleepMouseDownAndUp, 12);  // 12.5 to the even neighbour
  EXPECT_EQ(settings.recordKeyEvent, "None");   // empty reads as None
  EXPECT_FALSE(settings.keyboardCtrl);
  EXPECT_TRUE(settings.keyboardAlt);
  EXPECT_FALSE(settings.checkWindowLag);        // a word is off
  EXPECT_EQ(settings.wParamLMouse, 1);
  EXPECT_TRUE(settings.checkColor);             // 2 is on
  // A written 0 is kept and not mistaken for an absent key, which would give 7.
  EXPECT_EQ(settings.checkNumber, 0);
}

TEST_F(SettingsTest, BadValuesGetDefinedResults) {
  sim.SetIniText("C:\\ORVO\\ORVO.ini",
                 "[CONFIG]\r\n"
                 "TICKER=99999999999999\r\n"
                 "ORVOMSG=70000\r\n"
                 "RUN_SCRIPT_HIDE=-70000\r\n"
                 "SLEEP_KEY_DOWN_AND_UP=abc\r\n"
                 "LANGUAGE=" + std::string(300, 'x') + "\r\n");
  Load();
  EXPECT_EQ(settings.ticker, 2147483647);
  // Out-of-range numbers stop at a limit instead of wrapping: 70000 cut to 16 bits would have
  // become 4464.
  EXPECT_EQ(settings.orvoMsg, 32767);
  EXPECT_EQ(settings.runScriptHide, -32768);
  // Text that is no number gives 0, not the default of 1 that a missing key gives.
  EXPECT_EQ(settings.sleepKeyDownAndUp, 0);
  EXPECT_EQ(settings.language, std::string(254, 'x'));  // a 255-character buffer
}

TEST_F(SettingsTest, WritesGoToTheIniFileAndReadBackRegardlessOfCase) {
  EXPECT_TRUE(store.WriteSetting("CONFIG", "ORVOTOP", "120"));
  EXPECT_TRUE(store.WriteSetting("MENU", "SHOW", "0"));
  EXPECT_TRUE(store.WriteSetting("config", "orvotop", "240"));
  EXPECT_EQ(store.ReadSetting("Config", "OrvoTop", "0"), "240");
  // The third write replaced the value in place: the first spelling of section and key stays, and
  // no second section appears.
  EXPECT_EQ(sim.IniText("C:\\ORVO\\ORVO.ini"), "[CONFIG]\r\nORVOTOP=240\r\n[MENU]\r\nSHOW=0\r\n");
}

TEST_F(SettingsTest, VariablesAndOtherIniFilesHaveTheirOwnFiles) {
  store.WriteVariable("VARIABLES", "user", "alice");
  store.WriteIni("C:\\ORVO\\Build\\AUTOCONFIG.ini", "A", "B", "c");
  EXPECT_EQ(store.ReadVariable("variables", "USER", ""), "alice");
  EXPECT_EQ(store.ReadIni("C:\\ORVO\\Build\\AUTOCONFIG.ini", "a", "b", "x"), "c");
  // The default comes back because the variable lives in Variables.ini, which ReadSetting does not
  // look in.
  EXPECT_EQ(store.ReadSetting("VARIABLES", "user", "none"), "none");
  EXPECT_TRUE(sim.HasFile("C:\\ORVO\\Variables.ini"));
}

TEST_F(SettingsTest, ReadOnlyFileLeavesTheDefaultsAndReportsTheFailedWrite) {
  sim.SetReadOnly(store.IniPath(), true);
  EXPECT_FALSE(store.WriteSetting("CONFIG", "TICKER", "5"));
  Load();
  EXPECT_EQ(settings.ticker, 0);
}

TEST_F(SettingsTest, FolderPathGetsOneBackslash) {
  SettingsStore rooted(sim, "C:\\");
  // This folder already ends in a backslash, so none is added, while the fixture's folder needs
  // one.
  EXPECT_EQ(rooted.IniPath(), "C:\\ORVO.ini");
  EXPECT_EQ(store.IniPath(), "C:\\ORVO\\ORVO.ini");
}

TEST_F(SettingsTest, PrefixListComesFromTheRangeThenTheFile) {
  sim.SetIniText(store.IniPath(),
                 "[PRIFIX]\r\nPRIFIX=1\r\nVALUE=user\r\nFROM=1\r\nTO=3\r\nFILE=C:\\p.txt\r\n");
  sim.SetFile("C:\\p.txt", "alpha\r\n\r\n   \r\n beta \r\ngamma");
  Load();
  // Both ends of the range count, so 1 to 3 gives three names. From the file, the empty line and
  // the line of spaces are dropped, while the spaces around beta are kept.
  EXPECT_EQ(settings.prefixList,
            (std::vector<std::string>{"user1", "user2", "user3", "alpha", " beta ", "gamma"}));
}

TEST_F(SettingsTest, PrefixListEdgeCases) {
  // FROM equal to TO adds nothing; a missing file adds nothing.
  sim.SetIniText(store.IniPath(),
                 "[PRIFIX]\r\nPRIFIX=1\r\nVALUE=u\r\nFROM=4\r\nTO=4\r\nFILE=C:\\missing.txt\r\n");
  Load();
  // Equal ends are a special case: by the inclusive rule of 1 to 3, 4 to 4 would give u4.
  EXPECT_TRUE(settings.prefixList.empty());

  // With the flag off the list is kept as it was.
  settings.prefixList = {"kept"};
  sim.SetIniText(store.IniPath(), "[PRIFIX]\r\nPRIFIX=0\r\nFROM=1\r\nTO=5\r\n");
  Load();
  EXPECT_EQ(settings.prefixList, std::vector<std::string>{"kept"});
}

TEST_F(SettingsTest, HugePrefixRangeIsBounded) {
  sim.SetIniText(store.IniPath(),
                 "[PRIFIX]\r\nPRIFIX=1\r\nVALUE=v\r\nFROM=-2147483648\r\nTO=2147483647\r\n");
  Load();
  // The written range holds 4294967296 numbers; the cap keeps the first kMaxPrefixRange of them,
  // counting from the low end.
  ASSERT_EQ(settings.prefixList.size(), static_cast<size_t>(kMaxPrefixRange));
  EXPECT_EQ(settings.prefixList.front(), "v-2147483648");
}

TEST_F(SettingsTest, PingServerIsResolvedOnlyWhenPingIsOn) {
  sim.SetHostAddress("gateway", "10.0.0.1");
  sim.SetIniText(store.IniPath(), "[PING]\r\nPING=1\r\nSERVER=gateway\r\nVALUE=20\r\nNUMBER=3\r\n");
  Load();
  EXPECT_EQ(settings.pingServer, "10.0.0.1");
  EXPECT_EQ(settings.pingValue, 20);
  EXPECT_EQ(settings.pingNumber, 3);

  sim.SetIniText(store.IniPath(), "[PING]\r\nPING=1\r\nSERVER=nowhere\r\n");
  Load();
  EXPECT_EQ(settings.pingServer, "nowhere");  // a name that does not resolve stays as written

  sim.SetIniText(store.IniPath(), "[PING]\r\nPING=0\r\nSERVER=gateway\r\n");
  Load();
  EXPECT_EQ(settings.pingServer, "gateway");
}


// The table's rows: one a key, each filling its own member and no other, with a
// default that is the member's before any load.
TEST_F(SettingsTest, EachKeyOfTheTableFillsItsOwnMember) {
  const Settings untouched;
  Load();
  const Settings defaults = settings;
  auto same = [](const SettingKey& row, const Settings& a, const Settings& b) {
    return std::visit([&](auto member) { return a.*member == b.*member; }, row.member);
  };
  for (const SettingKey& row : SettingKeys()) {
    EXPECT_TRUE(same(row, untouched, defaults)) << row.section << "/" << row.key;
    EXPECT_EQ(FindSettingKey(row.member), &row) << row.key;  // no member twice
    for (const SettingKey& other : SettingKeys()) {
      if (&other == &row) continue;
      const bool sameKey = std::string_view(other.section) == row.section &&
                           std::string_view(other.key) == row.key;
      EXPECT_FALSE(sameKey) << row.section << "/" << row.key;
    }
    // A value unlike the default, for this key alone.
    const bool on = CellFlag(row.defaultValue);
    const std::string value = row.kind == SettingKind::Flag ? (on ? "0" : "1")
                              : row.kind == SettingKind::Whole || row.kind == SettingKind::Small
                                  ? "4321"
                                  : "zz";
    sim::SimDesktop one;
    one.SetIniText(store.IniPath(), std::string("[") + row.section + "]\r\n" + row.key + "=" + value);
    SettingsStore oneStore(one, "C:\\ORVO");
    Settings loaded;
    LoadSettings(oneStore, one, nullptr, loaded);
    EXPECT_FALSE(same(row, loaded, defaults)) << row.section << "/" << row.key;
    for (const SettingKey& other : SettingKeys()) {
      if (&other != &row) EXPECT_TRUE(same(other, loaded, defaults)) << row.key << " moved " << other.key;
    }
  }
}
}  // namespace
}  // namespace orvo
