// The window manager and the title editor of ORVO.exe under Wine, driven as a user
// drives them: real clicks and keys from the X server (xdotool), the forms' trees
// read from outside, the results read from the windows themselves and from the
// clipboard. Pictures of the forms go to the work folders as BMP files.
// The Windows headers come first, through the product's Win32 layer.
#include "platform/win32/win32_desktop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "editor/win32/main_window_ids.h"
#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"
#include "script/settings.h"
#include "orvo_folder_test.h"
#include "platform/win32/owned_handle.h"
#include "script_lines.h"
#include "targeting/window_targeting.h"

namespace {

using e2e::Process;

constexpr const char* kProcessClass = "OrvoFrmProcess";
constexpr const char* kSetTitleClass = "OrvoFrmSetTitle";
constexpr const char* kMenuClass = "#32768";

// ---------------------------------------------------------------- input from the X server

// xdotool through the shared runner.
bool Xdo(const std::string& arguments) {
  const bool ok = e2e::Xdo(arguments);
  EXPECT_TRUE(ok) << "xdotool " << arguments;
  // Let Wine take the events in before the next look.
  Sleep(300);
  return ok;
}

bool ClickAt(POINT p, int button = 1) {
  return Xdo("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " sleep 0.2 click " +
             std::to_string(button));
}

bool Keys(const std::string& keys) { return Xdo("key --delay 120 " + keys); }

// ---------------------------------------------------------------- pictures

// The whole screen as a 24-bit BMP, for a person to look at.
bool SaveScreen(const std::string& path) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(dc, 0, 0, w, h, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const DWORD stride = DWORD((w * 3 + 3) & ~3);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + stride * DWORD(h);
  bool ok = false;
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f != INVALID_HANDLE_VALUE) {
    DWORD n = 0;
    ok = WriteFile(f, &file, sizeof file, &n, nullptr) &&
         WriteFile(f, &info.bmiHeader, sizeof info.bmiHeader, &n, nullptr) &&
         WriteFile(f, bits, stride * DWORD(h), &n, nullptr);
    CloseHandle(f);
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  printf("picture: %s\n", path.c_str());
  fflush(stdout);
  return ok;
}

// ---------------------------------------------------------------- a tree of another process

// Reads a tree view of another process through memory of that process: the
// tree's item messages take addresses in the tree's own process.
class RemoteTree {
 public:
  explicit RemoteTree(HWND tree) : tree_(tree) {
    DWORD pid = 0;
    GetWindowThreadProcessId(tree, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_) {
      remote_ = static_cast<char*>(
          VirtualAllocEx(process_, nullptr, kSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    }
  }
  ~RemoteTree() {
    if (remote_) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  bool Ok() const { return remote_ != nullptr; }

  std::vector<HTREEITEM> Children(HTREEITEM parent) const {
    std::vector<HTREEITEM> items;
    HTREEITEM item = parent ? Next(TVGN_CHILD, parent) : Next(TVGN_ROOT, nullptr);
    for (; item; item = Next(TVGN_NEXT, item)) items.push_back(item);
    return items;
  }
  HTREEITEM Selection() const { return Next(TVGN_CARET, nullptr); }

  struct Item {
    std::string text;  // UTF-8
    int image = -1;
  };
  Item Get(HTREEITEM item) const {
    TVITEMW tv{};
    tv.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = reinterpret_cast<wchar_t*>(remote_ + 512);
    tv.cchTextMax = 256;
    Item out;
    if (!Write(&tv, sizeof tv)) return out;
    if (!SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote_))) return out;
    wchar_t text[257] = {};
    ReadProcessMemory(process_, remote_ + 512, text, 256 * sizeof(wchar_t), nullptr);
    Read(&tv, sizeof tv);
    out.text = orvo::Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(text)));
    out.image = tv.iImage;
    return out;
  }
  HWND Handle() const { return tree_; }
  HTREEITEM Selected() const { return Next(TVGN_CARET, nullptr); }
  // The item's text rectangle on the screen.
  RECT ScreenRect(HTREEITEM item) const {
    RECT r{};
    memcpy(&r, &item, sizeof item);
    if (!Write(&r, sizeof r) ||
        !SendMessageW(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(remote_))) {
      return RECT{};
    }
    Read(&r, sizeof r);
    MapWindowPoints(tree_, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  POINT Centre(HTREEITEM item) const {
    const RECT r = ScreenRect(item);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

 private:
  static constexpr SIZE_T kSize = 4096;
  HTREEITEM Next(UINT how, HTREEITEM from) const {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree_, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
  }
  bool Write(const void* p, size_t n) const {
    return WriteProcessMemory(process_, remote_, p, n, nullptr) != FALSE;
  }
  bool Read(void* p, size_t n) const {
    return ReadProcessMemory(process_, remote_, p, n, nullptr) != FALSE;
  }

  HWND tree_;
  HANDLE process_ = nullptr;
  char* remote_ = nullptr;
};

// How many pixels of the 16 x 16 picture left of an item's text differ from the
// tree's background: 0 for a blank picture.
int IconPixels(const RECT& text, COLORREF background) {
  HDC screen = GetDC(nullptr);
  int count = 0;
  // The middle 12 x 12 of the picture, which ends a few pixels before the text: the
  // tree's dotted lines run up to its edge.
  for (int y = 2; y < 14; ++y) {
    for (int x = 2; x < 14; ++x) {
      const int px = text.left - 19 + x;
      const int py = (text.top + text.bottom) / 2 - 8 + y;
      if (GetPixel(screen, px, py) != background) ++count;
    }
  }
  ReleaseDC(nullptr, screen);
  return count;
}

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(h))) {
      text = p;
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return text;
}

void ClearClipboard() {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  CloseClipboard();
}

HWND VisibleWindowOfClass(const char* cls, DWORD pid) {
  for (HWND w : e2e::TopLevelWindowsOfProcess(pid)) {
    if (IsWindowVisible(w) && e2e::ClassOf(w) == cls) return w;
  }
  return nullptr;
}

// A popup menu window shown by the form's thread: Wine may keep other menu windows,
// hidden or of other programs, ahead of it in the Z order.
HWND VisibleMenuOf(HWND form) {
  const DWORD thread = GetWindowThreadProcessId(form, nullptr);
  for (HWND m = FindWindowExA(nullptr, nullptr, kMenuClass, nullptr); m;
       m = FindWindowExA(nullptr, m, kMenuClass, nullptr)) {
    if (IsWindowVisible(m) && GetWindowThreadProcessId(m, nullptr) == thread) return m;
  }
  return nullptr;
}

HWND WaitVisible(const char* cls, DWORD pid) {
  HWND found = nullptr;
  e2e::WaitUntil([&] { return (found = VisibleWindowOfClass(cls, pid)) != nullptr; },
                 e2e::Scaled(15000));
  return found;
}

std::string Texts(const RemoteTree& tree, const std::vector<HTREEITEM>& items) {
  std::string out;
  for (HTREEITEM i : items) out += "  \"" + tree.Get(i).text + "\"\n";
  return out;
}

HTREEITEM ItemWithText(const RemoteTree& tree, const std::vector<HTREEITEM>& items,
                       const std::string& text) {
  for (HTREEITEM i : items) {
    if (tree.Get(i).text == text) return i;
  }
  return nullptr;
}

// The product's window targeting on the real desktop, caption mode.
class RealTargeting {
 public:
  RealTargeting() : targeting_(real_.desktop(), settings_) {}
  std::string Selector(HWND w) { return targeting_.BuildWindowSelector(orvo::win32::FromHwnd(w)); }
  HWND Find(const std::string& selector) {
    return orvo::win32::ToHwnd(targeting_.FindWindowBySelector(selector));
  }

 private:
  orvo::win32::Win32Desktop real_;
  orvo::Settings settings_;
  orvo::WindowTargeting targeting_;
};

class WindowManagerTest : public e2e::OrvoFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OrvoFolderTest::SetUp());
    e2e::IniSet(ini_, "CONFIG", "CONTROL_CAPTION", "1");
  }

  void StartOrvo(const char* language) {
    e2e::IniSet(ini_, "CONFIG", "LANGUAGE", language);
    main_ = e2e::StartOrvo(orvo_, folder_);
    ASSERT_TRUE(main_);
  }

  void StartNotepad() {
    char system[MAX_PATH] = "";
    GetSystemDirectoryA(system, MAX_PATH);
    ASSERT_TRUE(notepad_.Start(e2e::JoinPath(system, "notepad.exe"), "", folder_));
    notepadWindow_ = e2e::WaitForProcessWindow(notepad_, "Notepad");
    ASSERT_TRUE(notepadWindow_);
  }

  // Tools, then "Windows Manager ", from the keyboard once a click has given the
  // main window the keyboard.
  HWND OpenWindowManager() {
    RECT r{};
    GetWindowRect(main_, &r);
    ClickAt(POINT{r.right - 30, r.bottom - 40});
    Keys("F10 Right Down Return");
    return WaitVisible(kProcessClass, orvo_.Id());
  }

  HWND OpenTitleEditor() {
    HWND button = ToolbarButton(main_, orvo::editor::kCmdChangeProcess);
    if (!button) return nullptr;
    RECT r{};
    GetWindowRect(button, &r);
    ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    return WaitVisible(kSetTitleClass, orvo_.Id());
  }

  // The context menu of the selected node: opened by a right click on a node, an
  // item chosen with the arrow keys. The right click goes only once the form has
  // taken the left one (node selected, form in front), and a failure says which
  // step was not taken.
  bool ChooseFromMenu(const RemoteTree& tree, HTREEITEM onItem, int downs,
                      const std::string& picture = "") {
    HWND form = GetAncestor(tree.Handle(), GA_ROOT);
    ClickAt(tree.Centre(onItem), 1);
    if (!e2e::WaitUntil(
            [&] { return tree.Selected() == onItem && GetForegroundWindow() == form; },
            e2e::Scaled(5000))) {
      ADD_FAILURE() << "the left click did not select the node in the form in front; front: "
                    << e2e::WindowTitle(GetForegroundWindow());
      return false;
    }
    ClickAt(tree.Centre(onItem), 3);
    HWND menu = nullptr;
    e2e::WaitUntil([&] { return (menu = VisibleMenuOf(form)) != nullptr; }, e2e::Scaled(5000));
    if (!menu) {
      POINT at{};
      GetCursorPos(&at);
      ADD_FAILURE() << "no menu; cursor " << at.x << "," << at.y << ", front "
                    << e2e::WindowTitle(GetForegroundWindow()) << ", capture "
                    << GetCapture();
      SaveScreen(e2e::JoinPath(folder_, "no_menu.bmp"));
      return false;
    }
    if (!picture.empty()) SaveScreen(e2e::JoinPath(folder_, picture));
    if (downs < 0) return Keys("Escape");  // looked at, left without a choice
    std::string keys;
    for (int i = 0; i < downs; ++i) keys += "Down ";
    return Keys(keys + "Return");
  }

  std::string Picture(const char* name) const { return e2e::JoinPath(folder_, name); }

  Process orvo_;
  HWND main_ = nullptr;
  Process notepad_;
  HWND notepadWindow_ = nullptr;
};

TEST_F(WindowManagerTest, ListsAppWindowsWithIconsAndShowsHighlightsAndCopiesSelectors) {
  e2e::Target target;
  ASSERT_TRUE(target.Start(folder_, "", "--owned 1"));
  ASSERT_TRUE(target.Window("owned"));
  ASSERT_NO_FATAL_FAILURE(StartNotepad());
  // Out of the way of the form, which opens at the top left corner here.
  MoveWindow(notepadWindow_, 480, 560, 600, 400, TRUE);
  ASSERT_NO_FATAL_FAILURE(StartOrvo("EN"));
  // A hidden window to show again, a minimised one to blink back.
  HWND aux = target.Window("aux");
  ShowWindow(aux, SW_HIDE);
  ShowWindow(notepadWindow_, SW_MINIMIZE);
  ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(aux) && IsIconic(notepadWindow_); },
                             e2e::Scaled(5000)));

  HWND form = OpenWindowManager();
  ASSERT_TRUE(form) << "no window manager";
  EXPECT_FALSE(IsWindowVisible(main_)) << "the main window hides while the window manager is open";
  wchar_t caption[128] = L"";
  GetWindowTextW(form, caption, 128);
  EXPECT_EQ(std::wstring(caption), L"Windows application");

  HWND treeWindow = GetDlgItem(form, 100);
  ASSERT_TRUE(treeWindow);
  RemoteTree tree(treeWindow);
  ASSERT_TRUE(tree.Ok());
  const auto roots = tree.Children(nullptr);
  printf("window manager lists %zu windows:\n%s", roots.size(), Texts(tree, roots).c_str());
  fflush(stdout);

  HTREEITEM targetItem = ItemWithText(tree, roots, "ORVO Target");
  HTREEITEM auxItem = ItemWithText(tree, roots, "Target Aux 2");  // hidden, caption cleaned
  HTREEITEM notepadItem = ItemWithText(tree, roots, e2e::WindowTitle(notepadWindow_));
  HTREEITEM orvoItem = ItemWithText(tree, roots, "ORVO v4.4.9");  // hidden too
  ASSERT_TRUE(targetItem);
  ASSERT_TRUE(auxItem);
  ASSERT_TRUE(notepadItem);
  EXPECT_TRUE(orvoItem);
  EXPECT_FALSE(ItemWithText(tree, roots, "Target Owned")) << "an owned dialog is left out";

  // One picture per program; "+" and "xp" come first.
  EXPECT_EQ(tree.Get(targetItem).image, tree.Get(auxItem).image);
  EXPECT_GE(tree.Get(targetItem).image, 2);
  EXPECT_GE(tree.Get(notepadItem).image, 2);
  EXPECT_NE(tree.Get(notepadItem).image, tree.Get(targetItem).image);
  // Notepad's icon is drawn; target.exe has none, so its picture is blank.
  SaveScreen(Picture("window_manager_en.bmp"));
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  EXPECT_GT(IconPixels(tree.ScreenRect(notepadItem), window), 20);
  EXPECT_EQ(IconPixels(tree.ScreenRect(targetItem), window), 0);
  if (orvoItem) {
    EXPECT_GT(IconPixels(tree.ScreenRect(orvoItem), window), 20);
  }

  // "Show normal" (the fifth item) shows the hidden window again.
  ASSERT_TRUE(ChooseFromMenu(tree, auxItem, 5, "window_manager_menu_en.bmp"));
  EXPECT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(aux) != FALSE; }, e2e::Scaled(5000)))
      << "Show normal did not show the hidden window";

  // "Hight light" (the second) brings the minimised Notepad back, in front and
  // not topmost.
  ASSERT_TRUE(ChooseFromMenu(tree, notepadItem, 2));
  EXPECT_TRUE(e2e::WaitUntil([&] { return !IsIconic(notepadWindow_); }, e2e::Scaled(5000)));
  Sleep(1500);  // the blinking takes 0.7 s
  EXPECT_EQ(GetWindowLongW(notepadWindow_, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  HWND frontmost = nullptr;
  for (HWND w : e2e::TopLevelWindows()) {
    if (IsWindowVisible(w) && !(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST)) {
      frontmost = w;
      break;
    }
  }
  EXPECT_EQ(frontmost, notepadWindow_) << "front: " << e2e::WindowTitle(frontmost);
  for (HWND w : e2e::TopLevelWindows()) {
    if (IsWindowVisible(w)) printf("  z: %p %s \"%s\"\n", (void*)w, e2e::ClassOf(w).c_str(), e2e::WindowTitle(w).c_str());
  }
  SaveScreen(Picture("window_manager_highlighted_en.bmp"));

  // A child node: the target's "Close" button, found by opening its window's node.
  ClickAt(tree.Centre(targetItem), 1);
  Keys("Right");
  std::vector<HTREEITEM> children;
  e2e::WaitUntil(
      [&] {
        children = tree.Children(targetItem);
        return children.size() == 5;
      },
      e2e::Scaled(5000));
  printf("children of the target:\n%s", Texts(tree, children).c_str());
  fflush(stdout);
  HTREEITEM closeItem = ItemWithText(tree, children, "Window(\"Button\",\"Close\",3)");
  ASSERT_TRUE(closeItem);
  EXPECT_TRUE(ItemWithText(tree, children, "Window(\"Button\",\"Save x 1\",1)"));
  EXPECT_TRUE(ItemWithText(tree, children, "Window(\"Edit\",\"second\",2)") ||
              ItemWithText(tree, children, "Window(\"Edit\",\"\",2)"));
  SaveScreen(Picture("window_manager_children_en.bmp"));
  ClearClipboard();
  // "Copy selector": the last item, after the separator.
  ASSERT_TRUE(ChooseFromMenu(tree, closeItem, 8));
  std::string copied;
  e2e::WaitUntil([&] { return !(copied = ClipboardText()).empty(); }, e2e::Scaled(5000));
  printf("copied: %s\n", copied.c_str());
  fflush(stdout);
  RealTargeting targeting;
  EXPECT_EQ(copied, targeting.Selector(target.Window("button3")));
  EXPECT_EQ(targeting.Find(copied), target.Window("button3"));

  // Closing the window manager shows the main window again. Without a window
  // manager on the display there is no close button to click: the close comes as
  // the system's own message.
  PostMessageW(form, WM_CLOSE, 0, 0);
  EXPECT_TRUE(e2e::WaitUntil([&] { return !IsWindow(form) && IsWindowVisible(main_); },
                             e2e::Scaled(10000)));
  notepad_.End(e2e::Scaled(5000));
}

TEST_F(WindowManagerTest, TitleEditorChangesNotepadsRealTitle) {
  e2e::Target target;
  ASSERT_TRUE(target.Start(folder_));
  ASSERT_NO_FATAL_FAILURE(StartNotepad());
  ASSERT_NO_FATAL_FAILURE(StartOrvo("EN"));
  HWND aux = target.Window("aux");
  ShowWindow(aux, SW_HIDE);

  HWND form = OpenTitleEditor();
  ASSERT_TRUE(form) << "no title editor";
  EXPECT_FALSE(IsWindowEnabled(main_)) << "the title editor is modal";
  wchar_t caption[128] = L"";
  GetWindowTextW(form, caption, 128);
  EXPECT_EQ(std::wstring(caption), L"Window title change.");
  EXPECT_TRUE(GetWindowLongW(form, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

  RemoteTree tree(GetDlgItem(form, 100));
  ASSERT_TRUE(tree.Ok());
  const auto roots = tree.Children(nullptr);
  printf("title editor lists %zu windows:\n%s", roots.size(), Texts(tree, roots).c_str());
  fflush(stdout);
  SaveScreen(Picture("title_editor_en.bmp"));
  EXPECT_TRUE(SendMessageW(GetDlgItem(form, 100), TVM_GETEDITCONTROL, 0, 0))
      << "editing of the selected node starts at load";
  RECT placed{};
  GetWindowRect(form, &placed);
  EXPECT_TRUE(placed.left >= 0 && placed.top >= 0 &&
              placed.right <= GetSystemMetrics(SM_CXSCREEN) &&
              placed.bottom <= GetSystemMetrics(SM_CYSCREEN))
      << "the title editor stands whole on the screen";
  // The editing that starts at load: left alone.
  Keys("Escape");
  EXPECT_FALSE(ItemWithText(tree, roots, "Target Aux 2")) << "hidden windows are left out";
  EXPECT_TRUE(ItemWithText(tree, roots, "ORVO Target"));
  HTREEITEM notepadItem = ItemWithText(tree, roots, e2e::WindowTitle(notepadWindow_));
  ASSERT_TRUE(notepadItem);

  // F2 on Notepad's node, a new title, Enter.
  ClickAt(tree.Centre(notepadItem), 1);
  Keys("F2");
  Xdo("type --delay 60 'Renamed by ORVO'");
  Keys("Return");
  EXPECT_TRUE(e2e::WaitUntil(
      [&] { return e2e::WindowTitle(notepadWindow_) == "Renamed by ORVO"; }, e2e::Scaled(5000)))
      << "Notepad's title: " << e2e::WindowTitle(notepadWindow_);
  EXPECT_EQ(tree.Get(notepadItem).text, "Renamed by ORVO");

  // F3 brings the node's window to the front.
  ClickAt(tree.Centre(ItemWithText(tree, roots, "ORVO Target")), 1);
  Keys("F3");
  EXPECT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == target.Window("main"); },
                             e2e::Scaled(5000)));
  SaveScreen(Picture("title_editor_after_en.bmp"));

  PostMessageW(form, WM_CLOSE, 0, 0);
  EXPECT_TRUE(e2e::WaitUntil([&] { return !IsWindow(form) && IsWindowEnabled(main_); },
                             e2e::Scaled(10000)));
  notepad_.End(e2e::Scaled(5000));
}

TEST_F(WindowManagerTest, FormsSpeakVietnamese) {
  ASSERT_NO_FATAL_FAILURE(StartNotepad());
  // A window of this program titled in Vietnamese, as the manager's own form is.
  const wchar_t* vietnamese = L"Ch\u01B0\u01A1ng tr\u00ECnh \u0111ang ch\u1EA1y (m\u1ED9t)";
  HWND titled = CreateWindowExW(0, L"STATIC", vietnamese, WS_OVERLAPPEDWINDOW, 600, 500, 300, 120,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(titled);
  ShowWindow(titled, SW_SHOWNOACTIVATE);
  ASSERT_NO_FATAL_FAILURE(StartOrvo("VN"));
  HWND form = OpenWindowManager();
  ASSERT_TRUE(form);
  wchar_t caption[256] = L"";
  GetWindowTextW(form, caption, 256);
  EXPECT_EQ(orvo::Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(caption))),
            "Chương trình đang chạy");
  RemoteTree tree(GetDlgItem(form, 100));
  const auto roots = tree.Children(nullptr);
  HTREEITEM notepadItem = ItemWithText(tree, roots, e2e::WindowTitle(notepadWindow_));
  ASSERT_TRUE(notepadItem);
  // Listed as it reads, by the caption rule, not as its ANSI read "Ch??ng tr\xECnh ?ang ch?y".
  EXPECT_TRUE(ItemWithText(tree, roots, "Chương trình đang chạy một")) << [&] {
    std::string all;
    for (HTREEITEM i : roots) all += tree.Get(i).text + " | ";
    return all;
  }();
  SaveScreen(Picture("window_manager_vn.bmp"));
  // The menu open for a look, then left.
  EXPECT_TRUE(ChooseFromMenu(tree, notepadItem, -1, "window_manager_menu_vn.bmp"));
  PostMessageW(form, WM_CLOSE, 0, 0);
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(main_) != FALSE; }, e2e::Scaled(10000)));

  HWND editor = OpenTitleEditor();
  ASSERT_TRUE(editor);
  GetWindowTextW(editor, caption, 256);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(caption)),
            orvo::TypingToUnicode(std::string_view(
                "Cho5n cu73a so63 sau d9o1 ba61m F2 d9e63 su73a tie6u d9e62, ba61m F3 d9e63 ti2m "
                "cu73a so63 d9o1.")));
  RemoteTree editorTree(GetDlgItem(editor, 100));
  EXPECT_TRUE(ItemWithText(editorTree, editorTree.Children(nullptr), "Chương trình đang chạy một"));
  SaveScreen(Picture("title_editor_vn.bmp"));
  PostMessageW(editor, WM_CLOSE, 0, 0);
  EXPECT_TRUE(e2e::WaitUntil([&] { return !IsWindow(editor); }, e2e::Scaled(10000)));
  DestroyWindow(titled);
  notepad_.End(e2e::Scaled(5000));
}

// Both forms, opened and closed, leave ORVO holding no more handles than before
// (the count its handle owners publish: Wine's GetGuiResources counts nothing).
TEST_F(WindowManagerTest, FormsOpenedAndClosedLeaveNoHandleBehind) {
  ASSERT_NO_FATAL_FAILURE(StartOrvo("EN"));
  orvo::win32::LiveHandleCounts before;
  ASSERT_TRUE(orvo::win32::ReadLiveHandles(orvo_.Id(), &before)) << "ORVO publishes no count";
  for (int round = 0; round < 2; ++round) {
    HWND form = OpenWindowManager();
    ASSERT_TRUE(form) << "no window manager";
    // Open, it holds its picture list and its menu.
    orvo::win32::LiveHandleCounts open;
    ASSERT_TRUE(orvo::win32::ReadLiveHandles(orvo_.Id(), &open));
    EXPECT_GT(open.gdi, before.gdi);
    EXPECT_GT(open.user, before.user);
    PostMessageW(form, WM_CLOSE, 0, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(form) && IsWindowVisible(main_); },
                               e2e::Scaled(10000)));
    HWND editor = OpenTitleEditor();
    ASSERT_TRUE(editor) << "no title editor";
    PostMessageW(editor, WM_CLOSE, 0, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(editor); }, e2e::Scaled(10000)));
  }
  // A form's window goes before its object lets its handles go (on a slow
  // machine a moment later): wait for the count to come back, then check it.
  orvo::win32::LiveHandleCounts after;
  e2e::WaitUntil(
      [&] {
        return orvo::win32::ReadLiveHandles(orvo_.Id(), &after) && after.gdi == before.gdi &&
               after.user == before.user;
      },
      e2e::Scaled(5000));
  ASSERT_TRUE(orvo::win32::ReadLiveHandles(orvo_.Id(), &after));
  printf("ORVO's owned handles: %ld GDI, %ld USER before; %ld GDI, %ld USER after\n", before.gdi,
         before.user, after.gdi, after.user);
  EXPECT_EQ(after.gdi, before.gdi);
  EXPECT_EQ(after.user, before.user);
}

}  // namespace
