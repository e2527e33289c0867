// The target program itself: the windows it lists, the input it logs and the
// colours it shows are what the other end-to-end tests rely on.
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"
#include "target_suite.h"

namespace {

class TargetProgram : public e2e::TargetSuite {};

TEST_F(TargetProgram, ListsItsWindowsWithClassIdAndCaption) {
  struct Expected {
    const char* role;
    const char* cls;
    int id;
    const char* caption;
  };
  const Expected expected[] = {
      {"main", "OrvoTarget", 0, "ORVO Target"},   {"button1", "Button", 101, "Save [x] (1)"},
      {"button2", "Button", 102, "Open"},         {"button3", "Button", 103, "Close"},
      {"edit1", "Edit", 201, nullptr},            {"edit2", "Edit", 202, nullptr},
      {"aux", "OrvoTargetAux", 0, "Target Aux (2)"}, {"auxok", "Button", 301, "OK"},
      {"auxcancel", "Button", 302, "Cancel"},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.role);
    HWND w = target_->Window(e.role);
    ASSERT_TRUE(IsWindow(w));
    EXPECT_EQ(e.cls, e2e::ClassOf(w));
    if (e.id) {
      EXPECT_EQ(e.id, GetDlgCtrlID(w));
    }
    // GetWindowText of another process's Edit gives "", as on Windows.
    if (e.caption) {
      EXPECT_EQ(e.caption, e2e::WindowTitle(w));
    }
  }
  char second[64] = "";
  SendMessageA(target_->Window("edit2"), WM_GETTEXT, sizeof second, reinterpret_cast<LPARAM>(second));
  EXPECT_STREQ("second", second);

  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  const DWORD thread = GetWindowThreadProcessId(target_->Window("main"), nullptr);
  ASSERT_TRUE(GetGUIThreadInfo(thread, &gui));
  EXPECT_EQ(target_->Window("edit1"), gui.hwndFocus);
}

struct Posted {
  const char* role;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  const char* name;
  int id;
};

TEST_F(TargetProgram, LogsPostedInputWithExactParameters) {
  const Posted posted[] = {
      {"main", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(160, 195), "WM_LBUTTONDOWN", 0},
      {"main", WM_LBUTTONUP, 0, MAKELPARAM(160, 195), "WM_LBUTTONUP", 0},
      {"main", WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MAKELPARAM(480, 385), "WM_RBUTTONDOWN", 0},
      {"main", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA * 2), MAKELPARAM(300, 200),
       "WM_MOUSEWHEEL", 0},
      // Home, not a character key: the target's TranslateMessage adds no WM_CHAR.
      {"edit1", WM_KEYDOWN, VK_HOME, 0x01470001, "WM_KEYDOWN", 201},
      {"edit1", WM_CHAR, 'a', 0x001E0001, "WM_CHAR", 201},
      {"edit1", WM_KEYUP, VK_HOME, static_cast<LPARAM>(0xC1470001), "WM_KEYUP", 201},
      {"edit2", WM_SYSKEYDOWN, VK_MENU, 0x20380001, "WM_SYSKEYDOWN", 202},
      {"button2", WM_MOUSEMOVE, 0, MAKELPARAM(5, 7), "WM_MOUSEMOVE", 102},
  };
  for (const Posted& p : posted) {
    ASSERT_TRUE(PostMessageA(target_->Window(p.role), p.msg, p.wParam, p.lParam)) << p.name;
  }
  for (const Posted& p : posted) {
    SCOPED_TRACE(p.name);
    const e2e::InputRecord r = target_->WaitForRecord([&](const e2e::InputRecord& r) {
      return r.msg == p.msg && r.id == p.id && r.wParam == static_cast<uint32_t>(p.wParam) &&
             r.lParam == static_cast<uint32_t>(p.lParam);
    });
    EXPECT_EQ(p.name, r.name) << "not logged with its exact wParam and lParam";
    EXPECT_EQ(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(target_->Window(p.role))), r.hwnd);
  }
  // The posted character reached the Edit.
  char text[64] = "";
  SendMessageA(target_->Window("edit1"), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ("a", text);
}

TEST_F(TargetProgram, ShowsTheDocumentedColoursAtTheDocumentedPoints) {
  HWND main = target_->Window("main");
  SetForegroundWindow(main);
  BringWindowToTop(main);
  HDC screen = GetDC(nullptr);
  for (const e2e::ColourSample& s : e2e::TargetColourSamples({600, 80})) {
    POINT p = s.client;
    ASSERT_TRUE(ClientToScreen(main, &p));
    COLORREF got = CLR_INVALID;
    // Polled: the window may still be painting its first frame.
    e2e::WaitUntil([&] { return (got = GetPixel(screen, p.x, p.y)) == s.colour; }, 5000);
    EXPECT_EQ(s.colour, got) << "client " << s.client.x << "," << s.client.y << " screen "
                             << p.x << "," << p.y;
  }
  ReleaseDC(nullptr, screen);
}

}  // namespace
