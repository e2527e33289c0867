// The coordinate picker's capture, the key picker and the on-screen keyboard over
// the simulated desktop: the keyboard picture's hit areas, what a pick or an
// inserted click puts into the panel, and the keys a click on the on-screen
// keyboard types.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "aids/onscreen_keyboard.h"
#include "editor/key_picker.h"
#include "editor/script_editor.h"
#include "keyboard/key_areas.h"
#include "platform/sim/sim_companion.h"
#include "platform/sim/sim_desktop.h"
#include "quiet_views.h"
#include "run_fakes.h"

namespace orvo {
namespace {

using Lines = std::vector<std::string>;
using test::SilentPlayerView;

// ---------------------------------------------------------------- hit areas

const std::vector<KeyArea>* const kTables[] = {&KeyPickerAreas(), &OnScreenKeyGrid()};

TEST(KeyAreas, EveryCornerHitsItsKeyAndOneTwipOutsideHitsNoOtherKey) {
  for (const auto* table : kTables) {
    ASSERT_EQ(table->size(), 108u);
    for (const KeyArea& a : *table) {
      SCOPED_TRACE(std::string(a.label) + " " + std::to_string(a.top));
      for (int x : {a.left, a.right}) {
        for (int y : {a.top, a.bottom}) {
          for (bool shift : {false, true}) {
            const auto hit = HitKey(*table, x, y, shift);
            ASSERT_TRUE(hit.has_value());
            const char* want = shift && a.shifted ? a.shifted : a.piece;
            EXPECT_EQ(hit->piece, want);
            EXPECT_EQ(hit->label, shift && a.shifted ? a.shifted : a.label);
          }
        }
      }
      // Sideways every key has a gap; above and below only the tall keypad keys
      // go on, as the same key.
      const int midY = (a.top + a.bottom) / 2;
      const int midX = (a.left + a.right) / 2;
      EXPECT_FALSE(HitKey(*table, a.left - 1, midY, false).has_value());
      EXPECT_FALSE(HitKey(*table, a.right + 1, midY, false).has_value());
      for (int y : {a.top - 1, a.bottom + 1}) {
        const auto hit = HitKey(*table, midX, y, false);
        if (hit) {
          EXPECT_EQ(hit->label, a.label);
        }
      }
    }
  }
}

TEST(KeyAreas, PointsOfThePicture) {
  // One point of the picture and what each of the two tables should give for it. The label is
  // shared; the piece of text is not.
  struct Case {
    int x, y;
    bool shift;
    const char* label;  // "" for no key
    const char* pickerPiece;
    const char* keyboardPiece;
  };
  // The two tables differ at the space bar: the picker inserts {SPACEBAR} into the keys of a
  // script, while the keyboard gives a real space to type. Everything else here gives the same
  // piece in both.
  const Case cases[] = {
      {2200, 200, false, "F5", "{F5}", "{F5}"},
      {2200, 200, true, "F5", "{F5}", "{F5}"},
      {500, 800, false, "1", "1", "1"},
      {500, 800, true, "!", "!", "!"},
      {700, 1500, true, "A", "A", "A"},
      {200, 800, true, "~", "~", "~"},
      {4500, 1100, true, "|", "|", "|"},
      {3900, 1500, true, "\"", "\"", "\""},
      {300, 1100, true, "Tab", "{TAB}", "{TAB}"},
      {4500, 800, false, "Bacspase", "{BACKSPACE}", "{BACKSPACE}"},
      {4000, 2100, false, "Nemu", "{MENU}", "{MENU}"},
      {2000, 2100, false, "Space Bar", "{SPACEBAR}", " "},
      {2000, 2100, true, "Space Bar", "{SPACEBAR}", " "},
      // The tall keypad keys across the gaps between their rows.
      {7200, 1330, false, "Numpad +", "{NUMPAD+}", "{NUMPAD+}"},
      {7200, 1301, false, "Numpad +", "{NUMPAD+}", "{NUMPAD+}"},
      {7200, 1359, false, "Numpad +", "{NUMPAD+}", "{NUMPAD+}"},
      {7200, 1975, false, "Numpad Enter", "{NUMPADENTER}", "{NUMPADENTER}"},
      {7200, 2260, false, "Numpad Enter", "{NUMPADENTER}", "{NUMPADENTER}"},
      // The gap of an ordinary key between the same rows is no key.
      {6900, 1330, false, "", "", ""},
      {6900, 1975, false, "", "", ""},
      {2200, 500, false, "", "", ""},
      {392, 800, false, "", "", ""},
      {7360, 1100, false, "", "", ""},
      {7200, 2261, false, "", "", ""},
      {-1, -1, false, "", "", ""},
      {kKeyPictureWidth, kKeyPictureHeight, false, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + (c.shift ? " shift" : ""));
    const auto picker = HitKey(KeyPickerAreas(), c.x, c.y, c.shift);
    const auto keyboard = HitKey(OnScreenKeyGrid(), c.x, c.y, c.shift);
    // An empty label marks a point that must hit no key in either table.
    if (!*c.label) {
      EXPECT_FALSE(picker.has_value());
      EXPECT_FALSE(keyboard.has_value());
      continue;
    }
    // Stops before the results are dereferenced when either table has missed.
    ASSERT_TRUE(picker && keyboard);
    EXPECT_EQ(picker->label, c.label);
    EXPECT_EQ(keyboard->label, c.label);
    EXPECT_EQ(picker->piece, c.pickerPiece);
    EXPECT_EQ(keyboard->piece, c.keyboardPiece);
  }
}

TEST(KeyAreas, TheDrawnFacesAreTheHitAreas) {
  // 108 areas less the two extra ones of each tall key leave 104 faces.
  const auto faces = KeyFaces(OnScreenKeyGrid());
  ASSERT_EQ(faces.size(), 104u);  // the tall keys' three areas make one face each
  for (const KeyFace& f : faces) {
    SCOPED_TRACE(f.label);
    EXPECT_GE(f.left, 0);
    EXPECT_LE(f.right, kKeyPictureWidth);
    EXPECT_LE(f.bottom, kKeyPictureHeight);
    // Every point of a face hits its key: its corners and its middle.
    for (int x : {f.left, (f.left + f.right) / 2, f.right}) {
      for (int y : {f.top, (f.top + f.bottom) / 2, f.bottom}) {
        const auto hit = HitKey(OnScreenKeyGrid(), x, y, false);
        ASSERT_TRUE(hit.has_value()) << x << "," << y;
        EXPECT_EQ(hit->label, f.label);
      }
    }
  }
  // Each tall key must come out as a single face that covers its areas and the gaps between them,
  // 570 or 580 twips high, and not as three separate ones.
  for (const char* tall : {"Numpad +", "Numpad Enter"}) {
    int n = 0;
    for (const KeyFace& f : faces) {
      if (f.label != tall) continue;
      ++n;
      EXPECT_EQ(f.bottom - f.top, std::string(tall) == "Numpad +" ? 570 : 580);
    }
    EXPECT_EQ(n, 1);
  }
}

// ---------------------------------------------------------------- key picker

class KeyPickerTest : public ::testing::Test {
 protected:
  // Runs after the panel has been built, so the panel has to look at the setting when a key is
  // picked and not when it is made. The action starts at entry 0 of its list.
  KeyPickerTest() {
    settings.recordKeyEvent = "KeyBoardDownUp";
    panel.SelectAction(0);
  }
  // The panel is made from the settings and the picker from the panel, so the three stay in this
  // order.
  Settings settings;
  ActionPanel panel{settings};
  KeyPicker picker{panel};
};

// The move decides which key is meant and the click only uses it, so a click needs a move before
// it. The keys already in the panel stay in front.
TEST_F(KeyPickerTest, AClickAppendsTheKeyUnderThePointer) {
  panel.SetKeys("abc");
  EXPECT_TRUE(picker.MouseMove(2200, 200));
  EXPECT_EQ(picker.Label(), "F5");
  EXPECT_TRUE(picker.Click());
  EXPECT_EQ(panel.Keys(), "abc{F5}");
}

TEST_F(KeyPickerTest, ShiftCountsFromTheNextMoveAndAGapDoesNothing) {
  picker.MouseMove(500, 800);
  // Changes only the state; the label and the piece were settled by the last move and stay until
  // the next one.
  picker.SetShift(true);
  EXPECT_EQ(picker.Label(), "1");  // not before the pointer moves
  picker.MouseMove(501, 800);
  EXPECT_EQ(picker.Label(), "!");
  picker.MouseMove(2200, 500);  // between two rows
  EXPECT_EQ(picker.Label(), "");
  // In a gap the click reports that nothing was inserted, and the earlier "!" is not used again.
  EXPECT_FALSE(picker.Click());
  EXPECT_EQ(panel.Keys(), "");
  picker.MouseMove(501, 800);
  EXPECT_TRUE(picker.Click());
  EXPECT_EQ(panel.Keys(), "!");
}

TEST_F(KeyPickerTest, AKeyChosenUnderAClickActionTurnsTheRowIntoTheKeyAction) {
  // A mouse action has no use for keys, so picking one changes the row's action to the recording
  // type from the settings, here KeyBoardDownUp.
  panel.SelectAction(ActionListPosition("LeftClick"));
  picker.MouseMove(700, 1500);
  picker.Click();
  EXPECT_EQ(panel.Keys(), "a");
  EXPECT_EQ(panel.Action(), ActionListPosition("KeyBoardDownUp"));
}

// A twip is 1/1440 inch, so pixels are twips times DPI over 1440: 7560 at 96 DPI is 504 and 210 is
// 14. The first window then gives the point 382, 222 and the second 523, 308.
TEST(KeyPickerPlace, RightEdgeAndTopFromTheMainWindowAtTheScreensScale) {
  // 7560 + 210 twips are 518 pixels at 96 DPI and 777 at 144; 2580 are 172 and 258.
  EXPECT_EQ(KeyPickerPlace({100, 50, 900, 650}, 96), (Point{900 - 504 - 14, 50 + 172}));
  EXPECT_EQ(KeyPickerPlace({100, 50, 1300, 950}, 144), (Point{1300 - 756 - 21, 50 + 258}));
}

// ---------------------------------------------------------------- coordinate picker

// A target window with a button, the cursor over the target.
struct CaptureRig {
  // The ini text has to be there before the session loads its settings. The grid begins with one
  // row, so an inserted click lands in row 1.
  explicit CaptureRig(bool autoColour) {
    sim.SetIniText("C:\\ORVO\\ORVO.ini",
                   std::string("[CONFIG]\r\nLANGUAGE=EN\r\n[COLOR]\r\nAUTO_GET_COLOR=") +
                       (autoColour ? "1" : "0") + "\r\n");
    session.LoadSettings();
    session.grid.SetRows(1);
    editor.SetStartupWait();
    editor.SelectStartupAction();
    target = sim.AddWindow({"TargetMain", "Target", {100, 100, 500, 400}, {4, 30}});
    button = sim.AddWindow({"Button", "OK", {200, 300, 280, 330}, {0, 0}, target});
    // The same spot gets two colours: screen point 150, 170 is 50, 70 inside the target at 100,
    // 100. The colour in the panel therefore tells whether the window or the screen was read.
    sim.SetPixel(target, 50, 70, Rgb(10, 20, 30));
    sim.SetScreenPixel(150, 170, Rgb(40, 50, 60));
    sim.SetCursorPos(150, 170);
  }
  // The session is built on the simulator, the companion and the player, and the editor on the
  // session and the view, so the order of declaration must stay.
  sim::SimDesktop sim;
  sim::SimCompanion companion{sim};
  test::SilentPlayerView player;
  Session session{sim.desktop(), companion, player, "C:\\ORVO"};
  test::QuietEditorView view;
  ScriptEditor editor{session, view};
  Hwnd target = kNoWindow;
  Hwnd button = kNoWindow;
};

class CaptureTest : public ::testing::Test {
 protected:
  // Replaces the whole rig, so a test can start again with other settings. References taken from
  // the accessors before the call are dead after it.
  void Start(bool autoColour) { rig_ = std::make_unique<CaptureRig>(autoColour); }
  ScriptGrid& grid() { return rig_->session.grid; }
  ActionPanel& panel() { return rig_->editor.Panel(); }
  sim::SimDesktop& sim() { return rig_->sim; }
  ScriptEditor& editor() { return rig_->editor; }
  Session& session() { return rig_->session; }
  std::unique_ptr<CaptureRig> rig_;
};

TEST_F(CaptureTest, APickFillsThePanelAndAddsNoRow) {
  // The handle box and the colour setting are varied together, because the first decides where the
  // second reads its colour.
  struct Case {
    bool autoColour, handle;
    const char* action;
    std::string colour;
    const char* actionAfter;
  };
  // With colour reading off the box is emptied, even though it held 123. With it on, the screen's
  // colour is taken, or the window's when the handle box is ticked. "None" becomes LeftClick; an
  // action already chosen stays.
  const Case cases[] = {
      {false, false, "None", "", "LeftClick"},
      {true, false, "None", std::to_string(Rgb(40, 50, 60)), "LeftClick"},
      {true, true, "RightClick", std::to_string(Rgb(10, 20, 30)), "RightClick"},
      {false, true, "MouseMove", "", "MouseMove"},
  };
  for (const auto& c : cases) {
    // The index of the case, which works only because the loop variable is a reference into the
    // array.
    SCOPED_TRACE(std::to_string(&c - cases));
    Start(c.autoColour);
    panel().SetHandle(c.handle);
    panel().SelectAction(ActionListPosition(c.action));
    panel().SetColour("123");
    const int32_t rows = grid().Rows();
    editor().TakePickedPoint();
    EXPECT_EQ(panel().X(), "150");
    EXPECT_EQ(panel().Y(), "170");
    EXPECT_EQ(panel().PX(), "50");  // from the outer rectangle: the frame counts
    EXPECT_EQ(panel().PY(), "70");
    EXPECT_EQ(panel().Syntax(), session().targeting.BuildWindowSelector(rig_->target));
    EXPECT_FALSE(panel().Syntax().empty());
    EXPECT_EQ(panel().Colour(), c.colour);
    EXPECT_EQ(panel().WindowBoxesShown(), c.handle);
    EXPECT_EQ(panel().Action(), ActionListPosition(c.actionAfter));
    // The window is kept in the session as well as written as a selector, and a later inserted
    // click must not replace it.
    EXPECT_EQ(session().rows.pickedWindow, rig_->target);
    EXPECT_EQ(grid().Rows(), rows);
  }
}

TEST_F(CaptureTest, APickOverAControlTakesTheControl) {
  Start(false);
  // The point lies in both windows; the button is the child and wins. Its corner is at 200, 300,
  // which gives the relative point 10, 10.
  sim().SetCursorPos(210, 310);
  editor().TakePickedPoint();
  EXPECT_EQ(session().rows.pickedWindow, rig_->button);
  EXPECT_EQ(panel().PX(), "10");
  EXPECT_EQ(panel().PY(), "10");
  EXPECT_EQ(panel().Syntax(), session().targeting.BuildWindowSelector(rig_->button));
}

TEST_F(CaptureTest, AnInsertedClickAppendsARowAndKeepsThePickedWindowAndColour) {
  Start(false);
  sim().SetCursorPos(210, 310);
  editor().TakePickedPoint();
  // Moves off the button after the pick, so the row and the remembered window can be told apart.
  sim().SetCursorPos(150, 170);
  panel().SetColour("777");
  // Keys left in the panel must not end up in a mouse row; the values cell below stays empty.
  panel().SetKeys("xyz");
  panel().SetCtrl(true);
  editor().InsertMouseClick("RightClick", 350);
  // The new row is added behind the one that was there, at index 1.
  ASSERT_EQ(grid().Rows(), 2);
  EXPECT_EQ(grid().Text(1, kColMouseEvent), "RightClick");
  EXPECT_EQ(grid().Text(1, kColValues), "");
  EXPECT_EQ(grid().Text(1, kColWait), "350");
  EXPECT_EQ(grid().Text(1, kColMouseX), "150");
  EXPECT_EQ(grid().Text(1, kColMouseY), "170");
  EXPECT_EQ(grid().Text(1, kColPosX), "50");
  EXPECT_EQ(grid().Text(1, kColPosY), "70");
  EXPECT_EQ(grid().Text(1, kColColor), "777");  // AUTO_GET_COLOR off: the box as it was
  EXPECT_EQ(grid().Text(1, kColCtrl), "1");
  EXPECT_EQ(grid().Text(1, kColSyntax), session().targeting.BuildWindowSelector(rig_->target));
  // Still the button from the pick, although the row's selector names the target window.
  EXPECT_EQ(session().rows.pickedWindow, rig_->button);
}

TEST_F(CaptureTest, AnInsertedClickWithColourReadsIt) {
  Start(true);
  // Makes the colour come from the window, 10, 20, 30, and not from the screen.
  panel().SetHandle(true);
  editor().InsertMouseClick("LeftClick", 0);
  ASSERT_EQ(grid().Rows(), 2);
  EXPECT_EQ(grid().Text(1, kColColor), std::to_string(Rgb(10, 20, 30)));
  EXPECT_EQ(grid().Text(1, kColX), "50");  // the window-relative point with ChkHandle
  EXPECT_EQ(grid().Text(1, kColHandle), "1");
}

TEST_F(CaptureTest, AnInsertedClickAtAPointIgnoresWhereTheCursorIsNow) {
  Start(false);
  panel().SetHandle(true);
  sim().SetCursorPos(210, 310);  // over the button
  // The given point lies over the target, so the row must hold that point and the target's
  // selector, with nothing from the button under the cursor.
  editor().InsertMouseClick("MiddleClick", 20, Point{150, 170});
  ASSERT_EQ(grid().Rows(), 2);
  std::vector<std::string> cells;
  // Collected into one list so that a failure shows all of these cells at once.
  for (int col : {kColMouseEvent, kColWait, kColMouseX, kColMouseY, kColX, kColY, kColSyntax}) {
    cells.push_back(grid().Text(1, col));
  }
  EXPECT_EQ(cells, (std::vector<std::string>{"MiddleClick", "20", "150", "170", "50", "70",
                                             session().targeting.BuildWindowSelector(rig_->target)}));
}

TEST_F(CaptureTest, TheRecordersOwnWindowsAreRefused) {
  Start(true);
  // Treats the button as a window of the recorder. The handle is copied into the function, which
  // stays in the editor after this line.
  editor().isRecorderWindow = [b = rig_->button](Hwnd w) { return w == b; };
  sim().SetCursorPos(210, 310);
  panel().SetX("1");
  editor().InsertMouseClick("LeftClick", 100);
  // A refused click stops before anything is filled in: no row, and the panel keeps its X and its
  // delay of 0 instead of taking the 100.
  EXPECT_EQ(grid().Rows(), 1);
  EXPECT_EQ(panel().X(), "1");
  EXPECT_EQ(panel().Delay(), "0");
  // The same call with the cursor over the target goes through, so it was the window that was
  // refused.
  sim().SetCursorPos(150, 170);
  editor().InsertMouseClick("LeftClick", 100);
  EXPECT_EQ(grid().Rows(), 2);
}

// ---------------------------------------------------------------- on-screen keyboard

class OnScreenKeyboardTest : public ::testing::Test {
 protected:
  OnScreenKeyboardTest() {
    // No wait is asked for between a key's down and up.
    settings.sleepKeyDownAndUp = 0;
    notepad = sim.AddWindow({"Notepad", "Untitled - Notepad", {0, 0, 400, 300}, {4, 30}});
    own = sim.AddWindow({"ThunderRT6FormDC", "On Screen Keyboard", {500, 0, 1000, 200}, {4, 30},
                         kNoWindow, kNoWindow, 1, 2});
    // Tells the keyboard which window is its own, so that it never takes itself as the target.
    keyboard.Open(own);
  }
  // Moves to the key's middle and clicks it.
  void Click(int x, int y) {
    // The move is needed first, because the button press acts on the key found by the last move.
    keyboard.MouseMove(x, y);
    keyboard.MouseDown();
    keyboard.MouseUp();
  }
  // Picks out the log lines that begin with keybd_event, in order, so window changes in between do
  // not matter to the comparison.
  Lines Keys() const {
    Lines keys;
    for (const auto& line : sim.Log()) {
      if (line.rfind("keybd_event", 0) == 0) keys.push_back(line);
    }
    return keys;
  }

  sim::SimDesktop sim;
  Settings settings;
  test::FakeRootFocus focus;
  Typer typer{sim.desktop(), settings, focus};
  WindowTargeting targeting{sim.desktop(), settings};
  OnScreenKeyboard keyboard{sim.desktop(), targeting, typer};
  Hwnd notepad = kNoWindow;
  Hwnd own = kNoWindow;
};

TEST_F(OnScreenKeyboardTest, TheTargetIsTheLastWindowInFrontOtherThanTheKeyboard) {
  sim.SetForeground(own);
  // The target is learned by sampling the front window on each tick. The keyboard's own window is
  // skipped, so with nothing else seen there is no target.
  keyboard.Timer();
  EXPECT_EQ(keyboard.Target(), kNoWindow);
  Click(700, 1500);  // no target yet: nothing typed
  EXPECT_TRUE(Keys().empty());
  sim.SetForeground(notepad);
  keyboard.Timer();
  sim.SetForeground(own);
  // The keyboard is in front now, and this tick must not lose the window remembered from the one
  // before.
  keyboard.Timer();
  EXPECT_EQ(keyboard.Target(), notepad);
  // Kept for the next opening.
  keyboard.Open(own);
  EXPECT_EQ(keyboard.Target(), notepad);
}

TEST_F(OnScreenKeyboardTest, ShiftThenOneTypesTheExclamationMarkWithRightShiftAndClears) {
  sim.SetForeground(notepad);
  keyboard.Timer();
  sim.SetForeground(own);
  // A click on Shift only switches a state and sends nothing; it is used up by the next key.
  Click(300, 1800);  // Left Shift
  EXPECT_TRUE(keyboard.Shift());
  EXPECT_TRUE(Keys().empty());
  keyboard.MouseMove(500, 800);
  EXPECT_EQ(keyboard.Label(), "!");
  // Checked before the button is released, which shows that the press types the key.
  keyboard.MouseDown();
  EXPECT_EQ(Keys(), (Lines{"keybd_event 0xA1 scan=0x36 down", "keybd_event 0x31 scan=0x2 down",
                           "keybd_event 0x31 scan=0x2 up", "keybd_event 0xA1 scan=0x36 up"}));
  // The state lasts for one key, so the next character is plain again.
  EXPECT_FALSE(keyboard.Shift());
  // The keys went to the target, brought to the front first.
  const Lines& log = sim.Log();
  const auto first = std::find(log.begin(), log.end(), "keybd_event 0xA1 scan=0x36 down");
  // Builds the log's form of the window handle, in capital hex digits without leading zeros.
  const auto toTarget = std::find(log.begin(), log.end(), "SetForegroundWindow 0x" + [&] {
    char b[16];
    std::snprintf(b, sizeof b, "%X", notepad);
    return std::string(b);
  }());
  // Compares positions in the same log. If the window was never brought to the front, the search
  // gives the end and the check fails.
  EXPECT_LT(toTarget, first);
  // The target stays in front, so it reads the key-ups itself.
  EXPECT_EQ(sim.GetForegroundWindow(), notepad);
  // Releasing the button sends nothing back to the keyboard's window and leaves the target in
  // front.
  keyboard.MouseUp();
  EXPECT_EQ(sim.GetForegroundWindow(), notepad);
}

TEST_F(OnScreenKeyboardTest, ShiftThenALetterTypesTheCapital) {
  sim.SetForeground(notepad);
  keyboard.Timer();
  // The letter takes the same route as the exclamation mark: its plain key is sent with Right
  // Shift held around it, here 0x48 for h.
  Click(300, 1800);
  Click(2375, 1480);  // h
  EXPECT_EQ(Keys(), (Lines{"keybd_event 0xA1 scan=0x36 down", "keybd_event 0x48 scan=0x23 down",
                           "keybd_event 0x48 scan=0x23 up", "keybd_event 0xA1 scan=0x36 up"}));
}

TEST_F(OnScreenKeyboardTest, CtrlAndAltAreHeldAroundTheKeyShiftNever) {
  sim.SetForeground(notepad);
  keyboard.Timer();
  Click(300, 2100);  // Left Ctrl
  Click(1600, 1800);  // c
  // Ctrl goes down before the key and up after it, so the target sees the two together.
  EXPECT_EQ(Keys(), (Lines{"keybd_event 0xA2 scan=0x1D down", "keybd_event 0x43 scan=0x2E down",
                           "keybd_event 0x43 scan=0x2E up", "keybd_event 0xA2 scan=0x1D up"}));
  EXPECT_FALSE(keyboard.Ctrl());
  // Clears the first combination, so the comparison below holds only the second.
  sim.ClearLogs();
  Click(1100, 2100);  // Left Alt
  Click(4500, 2100);  // Right Ctrl
  Click(4500, 1800);  // Right Shift
  EXPECT_TRUE(keyboard.Alt() && keyboard.Ctrl() && keyboard.Shift());
  Click(300, 1100);  // Tab: Shift only chooses characters
  // The order in which Alt and Ctrl were clicked does not matter: Ctrl goes down first and comes
  // up last. Clicking Right Ctrl sends the same code, 0xA2, as Left Ctrl did above.
  EXPECT_EQ(Keys(), (Lines{"keybd_event 0xA2 scan=0x1D down", "keybd_event 0xA4 scan=0x38 down",
                           "keybd_event 0x9 scan=0xF down", "keybd_event 0x9 scan=0xF up",
                           "keybd_event 0xA4 scan=0x38 up", "keybd_event 0xA2 scan=0x1D up"}));
  // Shift is cleared as well, although this key had no use for it.
  EXPECT_FALSE(keyboard.Alt() || keyboard.Ctrl() || keyboard.Shift());
}

TEST_F(OnScreenKeyboardTest, ToggleTwiceGapsAndTheSpaceBar) {
  sim.SetForeground(notepad);
  keyboard.Timer();
  Click(300, 1800);
  // The second click takes Shift back without a key having been typed.
  Click(300, 1800);
  EXPECT_FALSE(keyboard.Shift());
  // A click in a gap leaves no key selected, so the key of an earlier click cannot be typed again.
  Click(2200, 500);  // between rows
  EXPECT_EQ(keyboard.Key(), "");
  EXPECT_TRUE(Keys().empty());
  Click(2000, 2100);
  // A space goes out as an ordinary key press, with no Shift around it, since the two clicks above
  // cancelled out.
  EXPECT_EQ(Keys(), (Lines{"keybd_event 0x20 scan=0x39 down", "keybd_event 0x20 scan=0x39 up"}));
}

}  // namespace
}  // namespace orvo
