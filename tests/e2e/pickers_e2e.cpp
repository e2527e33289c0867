// The coordinate picker, the key picker and the on-screen keyboard of ORVO.exe
// under Wine, used as a user does: real pointer moves and clicks from outside
// (xdotool on the X display Wine draws on). A pick over the target program fills
// the panel and the row made from it clicks the same spot; the key picker appends
// key texts; the on-screen keyboard types into Wine's notepad; and each of the
// three, opened and closed, leaves ORVO holding no handle more than before.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"
#include "orvo_folder_test.h"
#include "platform/win32/owned_handle.h"
#include "script_lines.h"

namespace {

using e2e::Process;

// Control ids of the main window (editor/win32/main_window_ids.h).
constexpr int kIdFrame2 = 100, kIdActionPanel = 101, kIdFrame1 = 102;
constexpr int kCmdOSK = 208, kCmdRun = 300, kCmdInsert = 305;
constexpr int kTxtPX = 500, kTxtPY = 501, kTxtX = 502, kTxtY = 503, kCmdLocate = 504,
              kCobMouseEvent = 505, kCobKeystore = 506, kCmdKeyboard = 507, kTxtColor = 508,
              kTxtSyntaxHandle = 517;

std::string TextOf(HWND w) {
  char buffer[4096] = "";
  SendMessageA(w, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

// The first visible top-level window of the class, polled.
HWND WaitForVisible(const std::string& className) {
  HWND found = nullptr;
  e2e::WaitUntil(
      [&] {
        for (HWND w : e2e::TopLevelWindowsOfClass(className)) {
          if (IsWindowVisible(w)) found = w;
        }
        return found != nullptr;
      },
      e2e::StartTimeoutMs());
  return found;
}

class PickersTest : public e2e::OrvoFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OrvoFolderTest::SetUp());
    e2e::IniSet(ini_, "CONFIG", "CONTROL_HANDLE", "0");
    e2e::IniSet(ini_, "COLOR", "AUTO_GET_COLOR", "1");
    // Right of the target program and below its second window.
    e2e::IniPlaceMainWindow(ini_, 720, 240, 600);
    main_ = e2e::StartOrvo(orvo_, folder_);
    ASSERT_TRUE(main_);
    panel_ = GetDlgItem(main_, kIdActionPanel);
    ASSERT_TRUE(panel_);
    dpi_ = e2e::ScreenDpi();
  }
  void TearDown() override { orvo_.End(); }

  int Px(int twips) const { return MulDiv(twips, dpi_, 1440); }
  HWND Panel(int id) const { return GetDlgItem(panel_, id); }

  // Lets ORVO handle what it was sent: it answers once its queue is empty.
  void Settle() { e2e::Settle(main_); }
  void Click(HWND w) {
    ASSERT_TRUE(e2e::ClickWindow(w));
    Settle();
  }
  // A point of a window in twips from its top-left corner, on the screen.
  POINT At(HWND w, int xTwips, int yTwips) const {
    RECT r{};
    GetWindowRect(w, &r);
    return {r.left + Px(xTwips), r.top + Px(yTwips)};
  }
  void ClickAt(POINT p) {
    ASSERT_TRUE(e2e::ClickAt(p.x, p.y));
    Settle();
  }
  // A click on the fifth panel of the on-screen keyboard's status bar; the main
  // window comes back.
  void CloseOnScreenKeyboard(HWND keyboard) {
    HWND status = FindWindowExA(keyboard, nullptr, "msctls_statusbar32", nullptr);
    ASSERT_TRUE(status);
    // The fifth panel spans the last fifth of the bar (a rectangle cannot be asked
    // of another process's status bar).
    RECT bar{};
    GetClientRect(status, &bar);
    POINT close{bar.right * 9 / 10, bar.bottom / 2};
    ClientToScreen(status, &close);
    ClickAt(close);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(keyboard) && IsWindowVisible(main_); }, 20000));
  }
  void MoveTo(int x, int y) {
    ASSERT_TRUE(e2e::Xdo("mousemove " + e2e::XdoPoint(x, y)));
    Sleep(300);
  }

  Process orvo_;
  HWND main_ = nullptr;
  HWND panel_ = nullptr;
  int dpi_ = 96;
};

TEST_F(PickersTest, APickFillsThePanelAndItsRowClicksTheSameSpot) {
  e2e::Target target;
  ASSERT_TRUE(target.Start(folder_));
  HWND targetMain = target.Window("main");
  // The green quadrant of the target's client area.
  POINT spot{480, 195};
  ClientToScreen(targetMain, &spot);
  RECT outer{};
  GetWindowRect(targetMain, &outer);

  Click(Panel(kCmdLocate));
  HWND picker = WaitForVisible("OrvoFrmLocate");
  ASSERT_TRUE(picker) << "the picker did not show";
  EXPECT_FALSE(IsWindowVisible(main_));
  EXPECT_TRUE(GetWindowLongA(picker, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(GetWindowLongA(picker, GWL_EXSTYLE) & WS_EX_LAYERED);
  RECT cover{};
  GetWindowRect(picker, &cover);
  // Every monitor: the virtual screen.
  EXPECT_EQ(cover.left, GetSystemMetrics(SM_XVIRTUALSCREEN));
  EXPECT_EQ(cover.top, GetSystemMetrics(SM_YVIRTUALSCREEN));
  EXPECT_EQ(cover.right - cover.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
  EXPECT_EQ(cover.bottom - cover.top, GetSystemMetrics(SM_CYVIRTUALSCREEN));
  MoveTo(640, 512);
  e2e::Screenshot("picker_middle");
  MoveTo(25, 18);
  e2e::Screenshot("picker_top_left");
  // Escape and Alt+F4 do not end the pick.
  e2e::PressKey("Escape");
  e2e::PressKey("alt+F4");
  Sleep(500);
  EXPECT_TRUE(IsWindow(picker));

  // The pointer jumps onto the spot and clicks at once, with no move between.
  ASSERT_TRUE(e2e::Xdo("mousemove " + e2e::XdoPoint(spot.x, spot.y) +
                       " click 1"));
  ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(picker) && IsWindowVisible(main_); }, 20000))
      << "a click without a move first did not end the pick";
  Settle();
  EXPECT_EQ(TextOf(Panel(kTxtX)), std::to_string(spot.x));
  EXPECT_EQ(TextOf(Panel(kTxtY)), std::to_string(spot.y));
  EXPECT_EQ(TextOf(Panel(kTxtPX)), std::to_string(spot.x - outer.left));
  EXPECT_EQ(TextOf(Panel(kTxtPY)), std::to_string(spot.y - outer.top));
  EXPECT_TRUE(IsWindowVisible(Panel(kTxtX)));
  EXPECT_FALSE(IsWindowVisible(Panel(kTxtPX)));
  EXPECT_EQ(TextOf(Panel(kTxtSyntaxHandle)).rfind("[\"Window\"](\"OrvoTarget", 0), 0u)
      << TextOf(Panel(kTxtSyntaxHandle));
  EXPECT_EQ(TextOf(Panel(kTxtColor)), std::to_string(RGB(0, 255, 0)));
  EXPECT_EQ(SendMessageA(Panel(kCobMouseEvent), CB_GETCURSEL, 0, 0), 1);  // left click
  e2e::Screenshot("picker_done");

  // The row made from the pick, played, clicks there.
  HWND frame1 = GetDlgItem(main_, kIdFrame1);
  Click(GetDlgItem(frame1, kCmdInsert));
  Click(GetDlgItem(frame1, kCmdRun));
  const auto down = target.WaitForRecord([](const e2e::InputRecord& r) {
    return r.name == "WM_LBUTTONDOWN" && r.id == 0;
  });
  ASSERT_EQ(down.name, "WM_LBUTTONDOWN") << "the row did not click the target";
  EXPECT_EQ(down.lParam, static_cast<uint32_t>(MAKELPARAM(480, 195)));
}

// As a new user tries it: the picker opens, the pointer jumps onto a point and
// clicks at once, with no move message before the press.
TEST_F(PickersTest, APickTakesAClickThatCameWithoutAMove) {
  e2e::Target target;
  ASSERT_TRUE(target.Start(folder_));
  POINT spot{480, 195};
  ClientToScreen(target.Window("main"), &spot);
  for (int pick = 0; pick < 2; ++pick) {
    SCOPED_TRACE(pick);
    Click(Panel(kCmdLocate));
    HWND picker = WaitForVisible("OrvoFrmLocate");
    ASSERT_TRUE(picker) << "the picker did not show";
    const POINT at{spot.x + 7 * pick, spot.y + 5 * pick};
    ASSERT_TRUE(e2e::Xdo("mousemove " + e2e::XdoPoint(at.x, at.y) +
                         " click 1"));
    ASSERT_TRUE(
        e2e::WaitUntil([&] { return !IsWindow(picker) && IsWindowVisible(main_); }, 20000))
        << "the click did not end the pick";
    Settle();
    EXPECT_EQ(TextOf(Panel(kTxtX)), std::to_string(at.x));
    EXPECT_EQ(TextOf(Panel(kTxtY)), std::to_string(at.y));
  }
}

TEST_F(PickersTest, TheKeyPickerAppendsF5AndWithShiftTheExclamationMark) {
  Click(Panel(kCmdKeyboard));
  HWND picker = WaitForVisible("OrvoFrmKeyboard");
  ASSERT_TRUE(picker) << "the key picker did not show";
  RECT r{}, m{};
  GetWindowRect(picker, &r);
  GetWindowRect(main_, &m);
  // Beside the panel: its top 2580 twips below the main window's, its right edge
  // 210 twips in from the main window's.
  EXPECT_EQ(r.top, m.top + Px(2580));
  EXPECT_EQ(r.right, m.right - Px(210));
  MoveTo(At(picker, 2240, 255 + 220).x, At(picker, 2240, 255 + 220).y);
  e2e::Screenshot("key_picker_f5");
  // Between two rows: nothing, the picker stays.
  ClickAt(At(picker, 2240, 255 + 500));
  EXPECT_TRUE(IsWindow(picker));
  ClickAt(At(picker, 2240, 255 + 220));
  ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(picker); }, 10000));
  EXPECT_EQ(TextOf(Panel(kCobKeystore)), "{F5}");

  Click(Panel(kCmdKeyboard));
  picker = WaitForVisible("OrvoFrmKeyboard");
  ASSERT_TRUE(picker);
  ClickAt(At(picker, 450, 120));  // ChkShift
  MoveTo(At(picker, 540, 255 + 820).x, At(picker, 540, 255 + 820).y);
  e2e::Screenshot("key_picker_shift");
  ClickAt(At(picker, 545, 255 + 825));
  ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(picker); }, 10000));
  EXPECT_EQ(TextOf(Panel(kCobKeystore)), "{F5}!");

  // The exit button closes without a change.
  Click(Panel(kCmdKeyboard));
  picker = WaitForVisible("OrvoFrmKeyboard");
  ASSERT_TRUE(picker);
  ClickAt(At(picker, 7410, 135));
  ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(picker); }, 10000));
  EXPECT_EQ(TextOf(Panel(kCobKeystore)), "{F5}!");
}

TEST_F(PickersTest, TheOnScreenKeyboardTypesIntoNotepad) {
  Process notepad;
  ASSERT_TRUE(notepad.Start("C:\\windows\\notepad.exe"));
  HWND pad = e2e::WaitForProcessWindow(notepad, "Notepad");
  ASSERT_TRUE(pad);
  HWND edit = FindWindowExA(pad, nullptr, "Edit", nullptr);
  ASSERT_TRUE(edit);
  SetWindowPos(pad, nullptr, 20, 20, 600, 300, SWP_NOZORDER);

  Click(GetDlgItem(GetDlgItem(main_, kIdFrame2), kCmdOSK));
  HWND keyboard = WaitForVisible("OrvoFrmOnscreenKeyboard");
  ASSERT_TRUE(keyboard) << "the on-screen keyboard did not show";
  EXPECT_FALSE(IsWindowVisible(main_));
  EXPECT_EQ(e2e::WindowTitle(keyboard), "On Screen Keyboard");
  EXPECT_TRUE(GetWindowLongA(keyboard, GWL_EXSTYLE) & WS_EX_TOPMOST);
  SetWindowPos(keyboard, nullptr, 20, 400, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
  // The window in front before the keyboard is clicked becomes its target.
  ClickAt({300, 150});
  Sleep(500);

  // A key by its place in the picture (twips of the client area).
  const auto key = [&](int x, int y) {
    POINT p{Px(x), Px(y)};
    ClientToScreen(keyboard, &p);
    // Pressed as a person presses: the key is typed on the press, the
    // release follows a moment later.
    ASSERT_TRUE(e2e::Xdo("mousemove " + e2e::XdoPoint(p.x, p.y) +
                         " sleep 0.1 mousedown 1 sleep 0.25 mouseup 1"));
    Settle();
    // The keyboard hands the front back to notepad after each key.
    e2e::WaitUntil([&] { return GetForegroundWindow() == pad; }, 3000);
    Sleep(300);
  };
  const auto shift = [&] { key(400, 1810); };
  shift();
  e2e::Screenshot("onscreen_keyboard_shift");
  key(2375, 1480);  // h
  key(1330, 1160);  // e
  key(3330, 1480);  // l
  key(3330, 1480);  // l
  key(3240, 1240);  // o
  key(3245, 1810);  // ,
  key(2240, 2135);  // space
  shift();
  key(1025, 1160);  // w
  key(3240, 1240);  // o
  key(1655, 1160);  // r
  key(3330, 1480);  // l
  key(1425, 1480);  // d
  shift();
  key(545, 825);  // 1
  EXPECT_TRUE(e2e::WaitUntil([&] { return TextOf(edit) == "Hello, World!"; }, 10000))
      << "notepad holds: " << TextOf(edit);
  e2e::Screenshot("onscreen_keyboard_typed");

  // Panel 5 of the status bar closes it and the main window comes back.
  ASSERT_NO_FATAL_FAILURE(CloseOnScreenKeyboard(keyboard));
  notepad.End(2000);
}

// The handles ORVO's owners hold (Wine's GetGuiResources counts nothing): each
// picker holds its own while it is open and gives every one back as it closes.
TEST_F(PickersTest, EachPickerGivesBackEveryHandleItHeld) {
  using orvo::win32::LiveHandleCounts;
  const auto owned = [&] {
    Settle();
    LiveHandleCounts c{-1, -1};
    EXPECT_TRUE(orvo::win32::ReadLiveHandles(orvo_.Id(), &c)) << "ORVO publishes no count";
    return c;
  };
  const auto expectBack = [&](const LiveHandleCounts& before, const char* what) {
    const LiveHandleCounts after = owned();
    EXPECT_EQ(after.gdi, before.gdi) << what;
    EXPECT_EQ(after.user, before.user) << what;
  };
  const LiveHandleCounts before = owned();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The coordinate picker: its surface, bitmap, fonts; a click ends it.
    Click(Panel(kCmdLocate));
    HWND picker = WaitForVisible("OrvoFrmLocate");
    ASSERT_TRUE(picker) << "the picker did not show";
    EXPECT_GE(owned().gdi, before.gdi + 2);
    ASSERT_TRUE(e2e::Xdo("mousemove " + e2e::XdoPoint(300, 300) + " click 1"));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(picker) && IsWindowVisible(main_); }, 20000));
    expectBack(before, "after the coordinate picker");

    // The key picker: its fonts, brush and tooltip; its exit button closes it.
    Click(Panel(kCmdKeyboard));
    picker = WaitForVisible("OrvoFrmKeyboard");
    ASSERT_TRUE(picker) << "the key picker did not show";
    const LiveHandleCounts open = owned();
    EXPECT_GE(open.gdi, before.gdi + 3);
    EXPECT_GE(open.user, before.user + 1);
    ClickAt(At(picker, 7410, 135));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(picker); }, 10000));
    expectBack(before, "after the key picker");

    // The on-screen keyboard: its font; the status bar's last panel closes it.
    Click(GetDlgItem(GetDlgItem(main_, kIdFrame2), kCmdOSK));
    HWND keyboard = WaitForVisible("OrvoFrmOnscreenKeyboard");
    ASSERT_TRUE(keyboard) << "the on-screen keyboard did not show";
    EXPECT_GE(owned().gdi, before.gdi + 1);
    ASSERT_NO_FATAL_FAILURE(CloseOnScreenKeyboard(keyboard));
    expectBack(before, "after the on-screen keyboard");
  }
}

}  // namespace
