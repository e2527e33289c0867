// The dialogs' grid in a window of this test program, driven by real clicks and
// keys from outside: rows selected, a cell opened by a double click, typed into,
// closed by Enter and by the arrow rule, and edits refused where the rules say.
#include "editor/win32/dialog_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"
#include "editor/win32/ui_font.h"
#include "platform/win32/owned_handle.h"

namespace {

using orvo::editor::CellEditRules;
using orvo::editor::DialogGrid;
using orvo::editor::TextTable;

void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

bool PumpUntil(const std::function<bool()>& pred) {
  return e2e::WaitUntil(
      [&] {
        Pump();
        return pred();
      },
      e2e::Scaled(5000));
}

class DialogGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.AppendRow({"alpha", "one"});
    table_.AppendRow({"beta", "two=2"});
    table_.AppendRow({"gamma", "three"});
    window_ = ::CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"grid test",
                                WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 520, 300, nullptr,
                                nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    font_ = orvo::editor::CreateUiFont(8, 96);
    RECT place{10, 10, 490, 240};
    ASSERT_TRUE(grid_.Create(window_, 1, place, 96, font_, {470, 2000, 2500}));
    grid_.SetHeaders({u"No.", u"Variable name", u"Variable value"});
    grid_.onSelChange = [this] { ++selChanges_; };
    grid_.onCellChange = [this](int32_t, int32_t, const std::string& text) { lastChange_ = text; };
    ::SetForegroundWindow(window_);
    Pump();
  }
  void TearDown() override {
    if (window_) ::DestroyWindow(window_);
    if (font_) ::DeleteObject(font_);
  }

  // Screen point of the middle of a cell.
  POINT CellCentre(int row, int col) {
    // Rows are 240 twips (16 px at 96 DPI); columns 470, 2000, 2500 twips.
    const int widths[] = {31, 133, 167};
    int x = 0;
    for (int c = 0; c < col; ++c) x += widths[c];
    POINT p{x + widths[col] / 2, row * 16 + 8};
    ::ClientToScreen(grid_.Window(), &p);
    return p;
  }

  TextTable table_{3};
  DialogGrid grid_{table_, CellEditRules{2, 2, 1, 2, true}};
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  int selChanges_ = 0;
  std::string lastChange_;
};

TEST_F(DialogGridTest, DoubleClickSelectsAndEditsEnterCloses) {
  POINT p = CellCentre(2, 2);
  // The first click of the pair selects the row, the second opens the cell.
  ASSERT_TRUE(e2e::DoubleClickAt(p.x, p.y));
  ASSERT_TRUE(PumpUntil([&] { return grid_.Editing(); }));
  EXPECT_EQ(table_.Row(), 2);
  EXPECT_EQ(table_.Col(), 2);
  EXPECT_EQ(selChanges_, 1);
  // The whole text is selected: typing replaces it, and every change reaches the cell.
  ASSERT_TRUE(e2e::TypeKeys("x=\"1\""));
  ASSERT_TRUE(PumpUntil([&] { return table_.Text(2, 2) == "x=\"1\""; })) << table_.Text(2, 2);
  EXPECT_EQ(lastChange_, "x=\"1\"");
  Pump();
  EXPECT_TRUE(e2e::Screenshot("dialog_grid_editing"));
  ASSERT_TRUE(e2e::PressKey("Return"));
  ASSERT_TRUE(PumpUntil([&] { return !grid_.Editing(); }));
  EXPECT_FALSE(::IsWindowVisible(grid_.EditBox()));
  EXPECT_EQ(table_.Text(2, 2), "x=\"1\"");
}

TEST_F(DialogGridTest, NameColumnNeverOpensAndTwoLeftsLeaveTheValue) {
  POINT name = CellCentre(1, 1);
  ASSERT_TRUE(e2e::ClickAt(name.x, name.y));
  ASSERT_TRUE(PumpUntil([&] { return table_.Row() == 1 && table_.Col() == 1; }));
  ::Sleep(e2e::Scaled(700));  // past the double-click time: a new pair
  ASSERT_TRUE(e2e::DoubleClickAt(name.x, name.y));
  Pump();
  ::Sleep(e2e::Scaled(200));
  Pump();
  EXPECT_FALSE(grid_.Editing());

  POINT value = CellCentre(1, 2);
  ASSERT_TRUE(e2e::ClickAt(value.x, value.y));
  ASSERT_TRUE(e2e::PressKey("F2"));
  ASSERT_TRUE(PumpUntil([&] { return grid_.Editing(); }));
  // Home puts the caret at the start: the first left sets the flag, the second leaves.
  ASSERT_TRUE(e2e::PressKey("Home Left"));
  Pump();
  EXPECT_TRUE(grid_.Editing());
  ASSERT_TRUE(e2e::PressKey("Left"));
  ASSERT_TRUE(PumpUntil([&] { return !grid_.Editing(); }));
  EXPECT_EQ(table_.Col(), 1);
  EXPECT_EQ(table_.Text(1, 2), "one");
}

TEST_F(DialogGridTest, ArrowsMoveTheRowAndTheColumnWithinTheTable) {
  POINT name = CellCentre(1, 1);
  ASSERT_TRUE(e2e::ClickAt(name.x, name.y));
  ASSERT_TRUE(PumpUntil([&] { return table_.Row() == 1 && table_.Col() == 1; }));
  const int changes = selChanges_;
  // Down twice, then once more past the last row: it stays on the last.
  ASSERT_TRUE(e2e::PressKey("Down Down Down"));
  ASSERT_TRUE(PumpUntil([&] { return table_.Row() == 3; }));
  Pump();
  EXPECT_EQ(table_.Row(), 3);
  EXPECT_EQ(table_.Col(), 1);
  EXPECT_EQ(selChanges_, changes + 2);
  // Sideways moves the column alone; the page keys are none of this grid's.
  ASSERT_TRUE(e2e::PressKey("Right Right Prior"));
  ASSERT_TRUE(PumpUntil([&] { return table_.Col() == 2; }));
  Pump();
  EXPECT_EQ(table_.Col(), 2);
  EXPECT_EQ(table_.Row(), 3);
  EXPECT_EQ(selChanges_, changes + 2);
  ASSERT_TRUE(e2e::PressKey("Up Left Left"));
  ASSERT_TRUE(PumpUntil([&] { return table_.Row() == 2 && table_.Col() == 1; }));
  Pump();
  EXPECT_EQ(table_.Col(), 1);
  EXPECT_FALSE(grid_.Editing());
}

TEST_F(DialogGridTest, PaintingLeavesNoHandleBehind) {
  const orvo::win32::LiveHandleCounts before = orvo::win32::LiveHandles();
  for (int i = 0; i < 5; ++i) {
    ::RedrawWindow(grid_.Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
  Pump();
  const orvo::win32::LiveHandleCounts after = orvo::win32::LiveHandles();
  EXPECT_EQ(after.gdi, before.gdi);
  EXPECT_EQ(after.user, before.user);
}

// The owners of GDI and USER handles free them, count what they hold and publish
// the count for another process to read.
TEST(OwnedHandles, FreeTheirHandlesAndCountThemByKind) {
  using namespace orvo::win32;
  const LiveHandleCounts base = LiveHandles();
  HBRUSH rawBrush = nullptr;
  HMENU rawMenu = nullptr;
  {
    OwnedBrush brush(::CreateSolidBrush(RGB(1, 2, 3)));
    OwnedMenu menu(::CreatePopupMenu());
    OwnedIcon icon(::CopyIcon(::LoadIconW(nullptr, IDI_APPLICATION)));
    WindowDc screen(nullptr);
    ASSERT_TRUE(brush && menu && icon && screen);
    rawBrush = brush.get();
    rawMenu = menu.get();
    EXPECT_EQ(LiveHandles().gdi, base.gdi + 2);  // the brush and the screen's context
    EXPECT_EQ(LiveHandles().user, base.user + 2);  // the menu and the icon
    LiveHandleCounts published;
    ASSERT_TRUE(ReadLiveHandles(::GetCurrentProcessId(), &published));
    EXPECT_EQ(published.gdi, base.gdi + 2);
    EXPECT_EQ(published.user, base.user + 2);
  }
  EXPECT_EQ(::GetObjectType(rawBrush), 0u) << "the brush was not deleted";
  EXPECT_FALSE(::IsMenu(rawMenu)) << "the menu was not destroyed";
  EXPECT_EQ(LiveHandles().gdi, base.gdi);
  EXPECT_EQ(LiveHandles().user, base.user);
}

TEST(OwnedHandles, MovesKeepOneOwnerAndReleaseHandsTheHandleOn) {
  using namespace orvo::win32;
  const LiveHandleCounts base = LiveHandles();
  OwnedPen first(::CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
  OwnedPen second(std::move(first));
  EXPECT_FALSE(first);
  EXPECT_EQ(LiveHandles().gdi, base.gdi + 1);
  OwnedPen third;
  third = std::move(second);
  EXPECT_EQ(LiveHandles().gdi, base.gdi + 1);
  // reset frees the old pen before it holds the new one.
  HPEN old = third.get();
  third.reset(::CreatePen(PS_SOLID, 2, RGB(0, 0, 0)));
  EXPECT_EQ(::GetObjectType(old), 0u);
  EXPECT_EQ(LiveHandles().gdi, base.gdi + 1);
  HPEN given = third.release();
  EXPECT_FALSE(third);
  EXPECT_EQ(LiveHandles().gdi, base.gdi);
  EXPECT_EQ(::GetObjectType(given), static_cast<DWORD>(OBJ_PEN)) << "a released pen stays alive";
  ::DeleteObject(given);
  // No process publishes under a process id that is none.
  LiveHandleCounts none;
  EXPECT_FALSE(ReadLiveHandles(0xFFFFFFF0u, &none));
}

// A window of a system class (a tooltip) is destroyed with its owner object;
// one whose owner window took it down first is only let go.
TEST(OwnedHandles, AWindowGoesWithItsOwnerOrWithTheWindowThatOwnsIt) {
  using namespace orvo::win32;
  const LiveHandleCounts base = LiveHandles();
  const auto popup = [](HWND owner) {
    return ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, owner, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
  };
  HWND form = popup(nullptr);
  ASSERT_TRUE(form);
  HWND raw = nullptr;
  {
    OwnedWindow tip(popup(form));
    ASSERT_TRUE(tip);
    raw = tip.get();
    EXPECT_EQ(LiveHandles().user, base.user + 1);
  }
  EXPECT_FALSE(::IsWindow(raw)) << "the window was not destroyed";
  EXPECT_TRUE(::IsWindow(form));
  {
    OwnedWindow tip(popup(form));
    ASSERT_TRUE(tip);
    ::DestroyWindow(form);  // its owned windows go with it
    EXPECT_FALSE(::IsWindow(tip.get()));
  }
  EXPECT_EQ(LiveHandles().user, base.user);
}

}  // namespace
