#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvolib/sendkeys_engine.h"
#include "platform/sim/sim_desktop.h"
#include "sendkeys_test_support.h"

namespace orvo {
namespace {

using Lines = std::vector<std::string>;

// A layout with dead keys: circumflex and diaeresis on one key (plain and with
// Shift), grave and tilde with AltGr (Ctrl+Alt), and no acute accent.
class SendKeysLayoutTest : public ::testing::Test {
 protected:
  SendKeysLayoutTest() {
    sim::WindowSpec spec;
    spec.className = "Target";
    spec.rect = {0, 0, 100, 100};
    spec.threadId = 7;
    target = sim.AddWindow(spec);
    UseLayout("0000040C");
  }

  void UseLayout(const std::string& name) {
    platform.layoutName = name;
    platform.layoutOverrides = {
        {'^', 0x00DD}, {'\xA8', 0x01DD}, {'`', 0x0637}, {'~', 0x0632}, {'\xB4', -1}};
  }

  Lines Send(const char* text, Hwnd window = kNoWindow) {
    platform.log.clear();
    orvolib::OrvoSendKeys(platform, state, text, window);
    return platform.log;
  }

  static Lines AltCode(const std::string& digits) {
    static const char* const kScan[] = {"52", "4F", "50", "51", "4B", "4C", "4D", "47", "48", "49"};
    Lines out{"kbd 12 38 down"};
    for (char d : digits) {
      const int i = d - '0';
      char vk[3];
      std::snprintf(vk, sizeof vk, "%02X", 0x60 + i);
      out.push_back(std::string("kbd ") + vk + " " + kScan[i] + " down");
      out.push_back(std::string("kbd ") + vk + " " + kScan[i] + " up");
    }
    out.push_back("kbd 12 38 up");
    return out;
  }

  static Lines Join(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  sim::SimDesktop sim;
  testing_support::RecordingPlatform platform{sim};
  orvolib::SendKeysProcessState state;
  Hwnd target = kNoWindow;
};

const Lines kShiftA = {"kbd 10 2A down", "kbd 41 1E down", "kbd 41 1E up", "kbd 10 2A up"};

TEST_F(SendKeysLayoutTest, AccentedLettersUseTheLayoutsDeadKeys) {
  // Grave (AltGr+7), then A.
  EXPECT_EQ(Send("\xC0"),
            Join({"kbd 11 1D down", "kbd 12 38 down", "kbd 37 08 down", "kbd 37 08 up",
                  "kbd 12 38 up", "kbd 11 1D up"},
                 kShiftA));
  // Circumflex (a plain dead key), then A.
  EXPECT_EQ(Send("\xC2"), Join({"kbd DD 1B down", "kbd DD 1B up"}, kShiftA));
  // Diaeresis (Shift), then E.
  EXPECT_EQ(Send("\xCB"), (Lines{"kbd 10 2A down", "kbd DD 1B down", "kbd DD 1B up", "kbd 10 2A up",
                                 "kbd 10 2A down", "kbd 45 12 down", "kbd 45 12 up", "kbd 10 2A up"}));
  // Tilde, then a lower-case a.
  EXPECT_EQ(Send("\xE3"), (Lines{"kbd 11 1D down", "kbd 12 38 down", "kbd 32 03 down", "kbd 32 03 up",
                                 "kbd 12 38 up", "kbd 11 1D up", "kbd 41 1E down", "kbd 41 1E up"}));
  // No acute dead key on this layout: Á goes out as its code.
  EXPECT_EQ(Send("\xC1"), AltCode("0193"));
  // Letters the table does not compose always go out as their code.
  EXPECT_EQ(Send("\xE9"), AltCode("0233"));
}

TEST_F(SendKeysLayoutTest, DeadKeysPostedToAWindowUseCtrlAltWithoutSystemKeys) {
  EXPECT_EQ(Send("\xC0", target),
            (Lines{"KEYDOWN 11 001D0001", "KEYDOWN 12 00380001", "KEYDOWN 37 00080001",
                   "KEYUP 37 C0080001", "KEYUP 12 C0380001", "KEYUP 11 C01D0001",
                   "KEYDOWN 10 002A0001", "KEYDOWN 41 001E0001", "KEYUP 41 C01E0001",
                   "KEYUP 10 C02A0001"}));
}

TEST_F(SendKeysLayoutTest, OneShotsBeforeAnAccentedLetterGoWithTheDeadKeyOnly) {
  EXPECT_EQ(Send("^\xC2"), (Lines{"kbd 11 1D down", "kbd DD 1B down", "kbd DD 1B up", "kbd 11 1D up",
                                  "kbd 10 2A down", "kbd 41 1E down", "kbd 41 1E up", "kbd 10 2A up"}));
}

TEST_F(SendKeysLayoutTest, EnglishLayoutsHaveNoDeadKeysAndTheLossLastsForTheProcess) {
  UseLayout("00000409");
  EXPECT_EQ(Send("\xC0"), AltCode("0192"));
  // Back on the layout with dead keys, the library still composes no accent.
  UseLayout("0000040C");
  EXPECT_EQ(Send("\xC0"), AltCode("0192"));
  EXPECT_EQ(Send("\xC2"), AltCode("0194"));
  // A fresh process state (a new load of the library) has them again.
  state = orvolib::SendKeysProcessState{};
  EXPECT_EQ(Send("\xC2"), Join({"kbd DD 1B down", "kbd DD 1B up"}, kShiftA));
}

TEST_F(SendKeysLayoutTest, GermanLosesTheTildeAndItalianTheCircumflex) {
  UseLayout("00000407");
  EXPECT_EQ(Send("\xE3"), AltCode("0227"));
  EXPECT_EQ(Send("\xC2"), Join({"kbd DD 1B down", "kbd DD 1B up"}, kShiftA));

  state = orvolib::SendKeysProcessState{};
  UseLayout("00000410");
  EXPECT_EQ(Send("\xC2"), AltCode("0194"));
  EXPECT_EQ(Send("\xE3").size(), 8u);  // tilde and a
}

}  // namespace
}  // namespace orvo
