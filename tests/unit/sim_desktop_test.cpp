// The simulated desktop is the oracle of every other test: it gets tests of its own.
#include "platform/sim/sim_desktop.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/win_constants.h"

namespace orvo::sim {
namespace {

// New top-level windows enter in front, so the last one added heads the order, while new children
// go behind their siblings.
TEST(SimWindows, TreeQueriesFollowZOrderAndParents) {
  SimDesktop s;
  WindowSpec top;
  top.className = "TargetMain";
  top.caption = "Target";
  top.rect = {100, 100, 500, 400};
  top.clientOffset = {4, 30};
  const Hwnd main = s.AddWindow(top);
  WindowSpec child;
  child.className = "Button";
  child.parent = main;
  child.rect = {110, 140, 210, 170};
  child.controlId = 7;
  const Hwnd b1 = s.AddWindow(child);
  // b2 gets the same rectangle as b1, so the hit test below has to settle the overlap by sibling
  // order and pick b1.
  const Hwnd b2 = s.AddWindow(child);
  WindowSpec other;
  other.className = "Other";
  other.rect = {0, 0, 50, 50};
  const Hwnd front = s.AddWindow(other);

  EXPECT_EQ(s.FindWindow(std::string("targetmain"), std::nullopt), main);  // class ignores case
  EXPECT_EQ(s.FindWindow(std::nullopt, std::string("Target")), main);
  EXPECT_EQ(s.FindWindow(std::nullopt, std::string("target")), kNoWindow);  // title exact
  EXPECT_EQ(s.FindWindow(std::nullopt, std::nullopt), front);              // newest in front
  EXPECT_EQ(s.GetWindow(main, win::GW_CHILD), b1);
  EXPECT_EQ(s.GetWindow(b1, win::GW_HWNDNEXT), b2);
  EXPECT_EQ(s.GetWindow(b2, win::GW_HWNDNEXT), kNoWindow);
  EXPECT_EQ(s.GetWindow(front, win::GW_HWNDNEXT), main);
  EXPECT_EQ(s.GetParent(b2), main);
  EXPECT_EQ(s.GetWindowLong(b1, win::GWL_ID), 7);
  EXPECT_EQ(s.WindowFromPoint({150, 150}), b1);
  EXPECT_EQ(s.WindowFromPoint({300, 300}), main);
  EXPECT_EQ(s.WindowFromPoint({10, 10}), front);
  EXPECT_EQ(s.WindowFromPoint({900, 900}), kNoWindow);

  Point p{150, 160};
  // The point is converted in place. The client area starts at 100 + 4, 100 + 30, that is 104,
  // 130, so 150, 160 becomes 46, 30.
  ASSERT_TRUE(s.ScreenToClient(main, &p));
  EXPECT_EQ(p, (Point{46, 30}));

  s.BringWindowToTop(main);
  EXPECT_EQ(s.FindWindow(std::nullopt, std::nullopt), main);
  // Destroying a window takes its children with it, so b1 is gone without a call of its own.
  s.DestroyWindow(main);
  EXPECT_FALSE(s.IsWindow(b1));
  EXPECT_FALSE(s.PostMessageA(main, win::WM_LBUTTONDOWN, 1, 0));  // a vanished window
}

TEST(SimWindows, ShowStatesAndPixels) {
  SimDesktop s;
  WindowSpec spec;
  spec.rect = {10, 10, 110, 60};
  spec.fill = Rgb(0, 0, 255);
  const Hwnd w = s.AddWindow(spec);
  // Pixels are addressed from the window's own corner: 5, 6 in a window at 10, 10 is screen point
  // 15, 16.
  s.SetPixel(w, 5, 6, Rgb(255, 0, 0));
  EXPECT_EQ(s.WindowPixel(w, 5, 6), Rgb(255, 0, 0));
  EXPECT_EQ(s.WindowPixel(w, 50, 20), Rgb(0, 0, 255));
  EXPECT_EQ(s.ScreenPixel(15, 16), Rgb(255, 0, 0));
  EXPECT_EQ(s.ScreenPixel(500, 500), Rgb(0, 0, 0));
  // The window is 100 by 50, so x = 500 lies outside it. That gives kInvalidColour, unlike an
  // empty spot on the screen, which reads as black.
  EXPECT_EQ(s.WindowPixel(w, 500, 5), kInvalidColour);
  s.ShowWindow(w, win::SW_MINIMIZE);
  EXPECT_TRUE(s.IsIconic(w));
  EXPECT_EQ(s.WindowPixel(w, 5, 6), kInvalidColour);  // a minimised window has no pixels
  s.ShowWindow(w, win::SW_RESTORE);
  s.ShowWindow(w, win::SW_HIDE);
  EXPECT_FALSE(s.IsWindowVisible(w));
}

TEST(SimInput, KeyEventsPassThroughHooksAndChangeKeyState) {
  SimDesktop s;
  std::vector<KeyboardHookEvent> seen;
  const uint32_t hook = s.InstallKeyboardHook([&](const KeyboardHookEvent& e) { seen.push_back(e); });
  s.KeybdEvent(win::VK_LCONTROL, 0x1D, 0);
  // Pressing the left Control key also marks the generic one as down; 0x8000 is the bit for held
  // down.
  EXPECT_TRUE(s.GetAsyncKeyState(win::VK_CONTROL) & 0x8000);
  EXPECT_TRUE(s.GetKeyState(win::VK_LCONTROL) & 0x8000);
  s.KeybdEvent('A', 0x1E, 0);
  s.KeybdEvent('A', 0x1E, win::KEYEVENTF_KEYUP);
  s.KeybdEvent(win::VK_LCONTROL, 0x1D, win::KEYEVENTF_KEYUP);
  EXPECT_FALSE(s.GetAsyncKeyState(win::VK_CONTROL) & 0x8000);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].message, win::WM_KEYDOWN);
  EXPECT_EQ(seen[1].vk, 'A');
  EXPECT_EQ(seen[2].message, win::WM_KEYUP);

  s.KeybdEvent(win::VK_LMENU, 0x38, 0);
  s.KeybdEvent(win::VK_TAB, 0x0F, 0);
  EXPECT_EQ(seen.back().message, win::WM_SYSKEYDOWN);  // keys under Alt are system keys
  s.KeybdEvent(win::VK_TAB, 0x0F, win::KEYEVENTF_KEYUP);
  s.KeybdEvent(win::VK_LMENU, 0x38, win::KEYEVENTF_KEYUP);

  s.KeybdEvent(win::VK_SHIFT, 0x2A, 0);  // the plain key goes up with its generic state
  EXPECT_TRUE(s.GetAsyncKeyState(win::VK_SHIFT) & 0x8000);
  s.KeybdEvent(win::VK_SHIFT, 0x2A, win::KEYEVENTF_KEYUP);
  EXPECT_FALSE(s.GetAsyncKeyState(win::VK_SHIFT) & 0x8000);
  EXPECT_FALSE(s.GetAsyncKeyState(win::VK_LSHIFT) & 0x8000);

  s.KeybdEvent(win::VK_CAPITAL, 0x3A, 0);
  s.KeybdEvent(win::VK_CAPITAL, 0x3A, win::KEYEVENTF_KEYUP);
  // Bit 0 is the toggle state, which outlasts the release, unlike the 0x8000 bit.
  EXPECT_EQ(s.GetKeyState(win::VK_CAPITAL) & 1, 1);  // toggled on

  EXPECT_TRUE(s.RemoveHook(hook));
  s.KeybdEvent('B', 0x30, 0);
  // Six keys went down and up while the hook was installed, which makes 12 events; B came after
  // its removal and adds none.
  EXPECT_EQ(seen.size(), 12u);
  EXPECT_EQ(s.Log()[1], "keybd_event 0x41 scan=0x1E down");
}

TEST(SimInput, MouseEventsActWhereTheCursorIs) {
  SimDesktop s;
  std::vector<MouseHookEvent> seen;
  s.InstallMouseHook([&](const MouseHookEvent& e) { seen.push_back(e); });
  // The button events below pass 0, 0, so the position reported to the hook has to come from this
  // call.
  s.SetCursorPos(40, 50);
  s.MouseEvent(win::MOUSEEVENTF_LEFTDOWN, 0, 0, 0);
  EXPECT_TRUE(s.GetAsyncKeyState(0x01) & 0x8000);
  s.MouseEvent(win::MOUSEEVENTF_LEFTUP, 0, 0, 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].message, win::WM_LBUTTONDOWN);
  EXPECT_EQ(seen[0].point, (Point{40, 50}));
  s.SetCursorPos(-5, 99999);  // clipped to the screen
  // The screen is 1024 high, so its last row is 1023; the log too holds the clipped point, not the
  // requested one.
  EXPECT_EQ(s.GetCursorPos(), (Point{0, 1023}));
  EXPECT_EQ(s.Log(), (std::vector<std::string>{"SetCursorPos 40,50", "mouse_event 0x2",
                                                "mouse_event 0x4", "SetCursorPos 0,1023"}));
}

TEST(SimInput, UsLayoutKeyMapping) {
  SimDesktop s;
  EXPECT_EQ(s.VkKeyScan('a'), 0x41);
  // The low byte is the key and the high byte the modifiers: 0x141 is Shift, 1, with key 0x41, and
  // '!' is Shift with the 1 key, 0x31.
  EXPECT_EQ(s.VkKeyScan('A'), 0x141);
  EXPECT_EQ(s.VkKeyScan('!'), 0x131);
  EXPECT_EQ(s.VkKeyScan('\xC0'), -1);  // not on the US layout
  EXPECT_EQ(s.MapVirtualKey(win::VK_SHIFT, win::MAPVK_VK_TO_VSC), 0x2Au);
  EXPECT_EQ(s.MapVirtualKey('A', win::MAPVK_VK_TO_VSC), 0x1Eu);
  EXPECT_EQ(s.MapVirtualKey(0x1E, win::MAPVK_VSC_TO_VK), 'A');
  EXPECT_EQ(s.KeyboardLayoutName(), "00000409");
}

TEST(SimMessages, PostedMessagesAreLoggedInOrderWithTheirParameters) {
  SimDesktop s;
  const Hwnd w = s.AddWindow({});
  s.AdvanceUs(1500);
  s.PostMessageA(w, win::WM_LBUTTONDOWN, 1, 0x00140010);
  s.PostMessageA(w, win::WM_LBUTTONUP, 0, 0x00140010);
  ASSERT_EQ(s.PostedLog().size(), 2u);
  EXPECT_EQ(s.PostedLog()[0].timeUs, 1500u);
  EXPECT_EQ(s.PostedLog()[1].message, win::WM_LBUTTONUP);
  EXPECT_EQ(s.Log()[0], "PostMessage 0x10010 WM_LBUTTONDOWN 0x1 0x140010");
}

TEST(SimMessages, HungWindowTimesOutOnTheVirtualClock) {
  SimDesktop s;
  const Hwnd w = s.AddWindow({});
  EXPECT_TRUE(s.SendNullWithTimeout(w, 1000));
  s.SetHung(w, true);
  EXPECT_FALSE(s.SendNullWithTimeout(w, 1000));
  // The responsive window answered without using up time, so the whole second on the clock comes
  // from the hung one waiting out its 1000 ms.
  EXPECT_EQ(s.NowUs(), 1'000'000u);
}

// The target's loop queues the character of a posted key-down behind what
// already waits; a sent message jumps the queue, a paint waits for it.
TEST(SimMessages, TranslatedKeyDownsQueueBehindPostedCharacters) {
  SimDesktop s;
  const Hwnd w = s.AddWindow({});
  const Hwnd other = s.AddWindow({});
  auto post = [&](uint32_t msg, uint32_t wParam) { s.PostMessageA(w, msg, wParam, 0); };
  post(win::WM_CHAR, 'a');
  post(win::WM_KEYDOWN, 13);
  post(win::WM_CHAR, 'b');
  // The Enter key-down turns into a character when the loop reaches it, and by then b is already
  // queued, so \r lands behind it.
  EXPECT_EQ(s.TranslatedCharacters(w), "ab\r");
  s.ClearLogs();
  post(win::WM_CHAR, 'a');
  post(win::WM_KEYDOWN, 13);
  // A sent message is answered while posted ones still wait, so a reply says nothing about whether
  // Enter has been translated; the order stays ab\r.
  EXPECT_TRUE(s.SendNullWithTimeout(w, 1000));  // answered ahead of the queue
  EXPECT_TRUE(s.InvalidatePixel(other));        // another window's paint is no help
  post(win::WM_CHAR, 'b');
  EXPECT_EQ(s.TranslatedCharacters(w), "ab\r");
  s.ClearLogs();
  post(win::WM_CHAR, 'a');
  post(win::WM_KEYDOWN, 13);
  // A paint comes after the posted messages, so once w has painted, Enter has already become \r
  // and a b posted now follows it.
  EXPECT_TRUE(s.InvalidatePixel(w));
  EXPECT_FALSE(s.HasUpdateRegion(w));  // painted: the loop took everything first
  post(win::WM_CHAR, 'b');
  post(win::WM_KEYDOWN, 0x70);  // F1: no character
  post(win::WM_KEYDOWN, 'X');
  post(win::WM_KEYUP, 'X');
  EXPECT_EQ(s.TranslatedCharacters(w), "a\rbx");
  ASSERT_EQ(s.QueueChecks().size(), 1u);
  EXPECT_EQ(s.QueueChecks()[0].kind, QueueCheck::Kind::Paint);
  // Two posts, a and Enter, stood ahead of the paint; ClearLogs had emptied the earlier checks,
  // which leaves one.
  EXPECT_EQ(s.QueueChecks()[0].postedBefore, 2u);
  // A hung window, or one that never paints, keeps its pixel to paint.
  s.ClearLogs();
  s.SetNeverPaints(w, true);
  post(win::WM_KEYDOWN, 13);
  // True here means the pixel was marked for painting, not that it was painted: HasUpdateRegion
  // stays true, and the order falls back to c\r.
  EXPECT_TRUE(s.InvalidatePixel(w));
  EXPECT_TRUE(s.HasUpdateRegion(w));
  post(win::WM_CHAR, 'c');
  EXPECT_EQ(s.TranslatedCharacters(w), "c\r");
  EXPECT_FALSE(s.QueueChecks()[0].answered);
}

TEST(SimProfiles, BehaveAsWindowsProfileFunctions) {
  SimDesktop s;
  const std::string f = "C:\\x.ini";
  s.SetIniText(f,
               "[Main]\r\n"
               "Key=first\r\n"
               "KEY=second\r\n"
               "quoted=\"  spaced  \"\r\n"
               "  padded  =  value  \r\n"
               "long=" + std::string(300, 'a') + "\r\n"
               "[main]\r\n"
               "later=x\r\n");
  EXPECT_EQ(s.GetString(f, "MAIN", "key", "d", 255), "first");   // first duplicate wins
  // Quotes are removed but protect the blanks inside them; the unquoted value of padded is
  // trimmed.
  EXPECT_EQ(s.GetString(f, "Main", "quoted", "d", 255), "  spaced  ");
  EXPECT_EQ(s.GetString(f, "Main", "padded", "d", 255), "value");
  // The buffer of 255 has room for 254 characters and the closing null; a default is cut to the
  // same length.
  EXPECT_EQ(s.GetString(f, "Main", "long", "d", 255).size(), 254u);
  EXPECT_EQ(s.GetString(f, "Main", "missing", "def  ", 255), "def");
  EXPECT_EQ(s.GetString(f, "Main", "later", "d", 255), "d");     // the first section only
  EXPECT_EQ(s.GetString("C:\\none.ini", "a", "b", "dflt", 255), "dflt");
  EXPECT_EQ(s.GetString(f, "Main", "missing", std::string(300, 'z'), 255).size(), 254u);

  EXPECT_TRUE(s.WriteString(f, "Main", "key", "new"));
  EXPECT_TRUE(s.WriteString(f, "Other", "k", "v"));
  // The file had two spellings of the key, so the write must have changed the first, the one that
  // reads find.
  EXPECT_EQ(s.GetString(f, "main", "KEY", "d", 255), "new");
  EXPECT_EQ(s.GetString(f, "other", "K", "d", 255), "v");
  s.SetReadOnly(f, true);
  EXPECT_FALSE(s.WriteString(f, "Main", "key", "blocked"));
  EXPECT_EQ(s.GetString(f, "main", "KEY", "d", 255), "new");
}

// Writing the value a key holds already leaves the file as it is, as measured of
// Wine's profile functions; another value rewrites the file with CR LF line ends.
TEST(SimProfiles, WritingTheValueHeldLeavesTheFileAlone) {
  const std::string f = "C:\\x.ini";
  const struct {
    const char* file;
    const char* key;
    const char* value;
    const char* after;
  } cases[] = {
      {"[A]\nk=1\n\n; note\n", "K", "1", "[A]\nk=1\n\n; note\n"},
      {"[A]\r\n k = 1\t\r\n", "k", "1", "[A]\r\n k = 1\t\r\n"},
      {"[A]\r\nk=1", "k", "1", "[A]\r\nk=1"},
      {"[A]\nk=1\n\n; note\n", "k", "2", "[A]\r\nk=2\r\n\r\n; note\r\n"},
      {"[A]\r\nk=\"1\"\r\n", "k", "1", "[A]\r\nk=1\r\n"},  // the quotes are not the value written
      {"[A]\r\nk=1\r\n", "k", "", "[A]\r\nk=\r\n"},
  };
  for (const auto& c : cases) {
    SimDesktop s;
    s.SetIniText(f, c.file);
    EXPECT_TRUE(s.WriteString(f, "a", c.key, c.value)) << c.file;
    EXPECT_EQ(s.IniText(f), c.after) << c.file;
  }
}

TEST(SimClock, ScheduledCallbacksRunAtTheNextPumpAfterTheirTime) {
  SimDesktop s;
  std::vector<int> order;
  s.AtMs(5, [&] { order.push_back(5); });
  s.AtMs(2, [&] {
    order.push_back(2);
    s.AtMs(3, [&] { order.push_back(3); });  // scheduled from inside a handler
  });
  s.PumpMessages();
  EXPECT_TRUE(order.empty());
  s.Sleep(2);
  EXPECT_EQ(s.TickCount(), 2u);
  // A callback due at exactly the current time runs; the one it adds for 3 ms has to wait for a
  // later pump.
  s.PumpMessages();
  EXPECT_EQ(order, (std::vector<int>{2}));
  s.Sleep(10);
  s.PumpMessages();
  // 3 was added last yet runs ahead of 5, so due time decides and not the order of the AtMs calls.
  EXPECT_EQ(order, (std::vector<int>{2, 3, 5}));
  s.Yield();
  EXPECT_EQ(s.NowUs(), 12'000u + SimDesktop::kYieldUs);
}

TEST(SimShell, TrayIconsAndFolders) {
  SimDesktop s;
  TrayIcon icon;
  icon.window = 0x99;
  EXPECT_TRUE(s.NotifyIconAdd(icon));
  EXPECT_EQ(s.TrayIcons().count(0x99), 1u);
  EXPECT_TRUE(s.NotifyIconDelete(icon));
  EXPECT_FALSE(s.NotifyIconDelete(icon));
  EXPECT_TRUE(s.CreateDirectory("C:\\ORVO\\Build"));
  EXPECT_FALSE(s.CreateDirectory("C:\\orvo\\build"));  // already there: paths ignore case
  EXPECT_TRUE(s.WriteFileAtomic("C:\\a.txt", "x"));
  EXPECT_EQ(*s.ReadFile("c:\\A.TXT"), "x");
  EXPECT_FALSE(s.ReadFile("C:\\b.txt").has_value());
}

TEST(SimWindows, OwnersStylesAndTopmostAsTheWindowManagerSeesThem) {
  SimDesktop s;
  WindowSpec main;
  main.className = "Main";
  main.style = 0x00CF0000;  // overlapped
  const Hwnd owner = s.AddWindow(main);
  WindowSpec popup = main;
  // WS_POPUP is the top bit, 0x80000000, beyond a signed 32-bit value, hence the cast.
  popup.style = int32_t(win::WS_POPUP);
  popup.owner = owner;
  const Hwnd dialog = s.AddWindow(popup);
  WindowSpec overlapped = main;
  overlapped.owner = owner;
  overlapped.exStyle = int32_t(win::WS_EX_APPWINDOW);
  const Hwnd ownedApp = s.AddWindow(overlapped);
  // GetParent gives the owner of a popup only; GW_OWNER gives every owner.
  EXPECT_EQ(s.GetParent(dialog), owner);
  EXPECT_EQ(s.GetParent(ownedApp), kNoWindow);
  EXPECT_EQ(s.GetWindow(ownedApp, win::GW_OWNER), owner);
  EXPECT_EQ(uint32_t(s.GetWindowLong(ownedApp, win::GWL_EXSTYLE)), win::WS_EX_APPWINDOW);

  // Topmost and back: the window ends in front either way, and the call is logged.
  s.ShowWindow(owner, win::SW_HIDE);
  // Emptied after the hide so that the exact comparison at the end sees just the two SetWindowPos
  // calls.
  s.ClearLogs();
  // The zero position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE; with
  // SWP_SHOWWINDOW the flags add up to 0x40 + 0x2 + 0x1 = 0x43, as logged.
  EXPECT_TRUE(s.SetWindowPos(owner, win::HWND_TOPMOST, 0, 0, 0, 0,
                             win::SWP_SHOWWINDOW | win::SWP_NOMOVE | win::SWP_NOSIZE));
  EXPECT_TRUE(s.IsTopmost(owner));
  EXPECT_TRUE(s.IsWindowVisible(owner));
  EXPECT_EQ(s.TopLevelOrder().front(), owner);
  s.SetWindowPos(owner, win::HWND_NOTOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  EXPECT_FALSE(s.IsTopmost(owner));
  EXPECT_EQ(s.TopLevelOrder().front(), owner);
  char h[16];
  std::snprintf(h, sizeof h, "0x%X", owner);
  EXPECT_EQ(s.Log(), (std::vector<std::string>{std::string("SetWindowPos ") + h + " TOPMOST 0x43",
                                               std::string("SetWindowPos ") + h + " NOTOPMOST 0x3"}));
}

TEST(SimShell, SmallIconsAreDrawnOnTheBackground) {
  SimDesktop s;
  std::vector<Colour> icon(256, SimDesktop::kTransparent);
  // 256 pixels are 16 rows of 16, so index 17 is the second pixel of the second row; the rest stay
  // transparent and take the background colour.
  icon[17] = Rgb(1, 2, 3);
  s.SetProgramIcon("C:\\a.exe", icon);
  const auto picture = s.SmallIconPicture("C:\\a.exe", Rgb(9, 9, 9));
  ASSERT_TRUE(picture);
  EXPECT_EQ((*picture)[17], Rgb(1, 2, 3));
  EXPECT_EQ((*picture)[0], Rgb(9, 9, 9));
  EXPECT_FALSE(s.SmallIconPicture("C:\\none.exe", 0));
  // The failed lookup counts as well, which makes two.
  EXPECT_EQ(s.IconExtractions(), 2);
}

}  // namespace
}  // namespace orvo::sim
