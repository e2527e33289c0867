#include "aids/window_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"
#include "platform/sim/sim_desktop.h"
#include "platform/win_constants.h"

namespace orvo {
namespace {

constexpr Colour kBackground = Rgb(255, 255, 255);
constexpr int32_t kOverlapped = 0x00CF0000;  // WS_OVERLAPPEDWINDOW
constexpr int32_t kPopup = int32_t(win::WS_POPUP);

class WindowListTest : public ::testing::Test {
 protected:
  WindowListTest() {
    sim.SetProcess(10, 1, "C:\\Apps\\Editor.exe");
    sim.SetProcess(20, 2, "C:\\Windows\\notepad.exe");
    sim.SetProcess(30, 3, "");  // a process that cannot be opened
  }

  Hwnd Top(const char* caption, uint32_t pid, int32_t style = kOverlapped, int32_t exStyle = 0,
           Hwnd owner = kNoWindow, bool visible = true) {
    sim::WindowSpec spec;
    spec.className = "Frame";
    spec.caption = caption;
    spec.rect = {0, 0, 200, 100};
    spec.processId = pid;
    spec.threadId = pid;
    spec.style = style;
    spec.exStyle = exStyle;
    spec.owner = owner;
    spec.visible = visible;
    return sim.AddWindow(spec);
  }

  Hwnd Child(Hwnd parent, const char* cls, const char* caption) {
    sim::WindowSpec spec;
    spec.className = cls;
    spec.caption = caption;
    spec.parent = parent;
    spec.style = int32_t(win::WS_CHILD);
    spec.processId = sim.Window(parent)->spec.processId;
    return sim.AddWindow(spec);
  }

  std::vector<std::string> Texts(const std::vector<WindowNode>& nodes) {
    std::vector<std::string> out;
    for (const auto& n : nodes) out.push_back(Utf16ToUtf8(n.text));
    return out;
  }

  sim::SimDesktop sim;
  Settings settings;
  WindowTargeting targeting{sim.desktop(), settings};
  WindowLister lister{sim.desktop(), targeting};
  WindowCommands commands{sim.desktop(), targeting};
  ProgramImages images{sim, kBackground};
};

TEST(WindowNodeKeyTest, KeysAreEightHexDigitsAndReadBack) {
  const struct {
    Hwnd handle;
    const char* key;
  } cases[] = {{0x10020, "H00010020"}, {0xABCDEF12, "HABCDEF12"}, {0, "H00000000"}};
  for (const auto& c : cases) {
    EXPECT_EQ(WindowNodeKey(c.handle), c.key);
    EXPECT_EQ(WindowFromNodeKey(c.key), c.handle) << c.key;
  }
  // Keys of another form give no window.
  for (const char* bad : {"", "H", "10020", "Hxyz", "H123456789", "h10020"}) {
    EXPECT_EQ(WindowFromNodeKey(bad), kNoWindow) << bad;
  }
  EXPECT_EQ(WindowFromNodeKey("Habc"), 0xABCu);
}

TEST(ExecutableBaseNameTest, NameWithoutFolderAndExtension) {
  const struct {
    const char* path;
    const char* base;
  } cases[] = {{"C:\\Windows\\system32\\notepad.exe", "notepad"},
               {"C:\\Program Files\\My App\\App.Main.EXE", "App.Main"},
               {"target.exe", "target"},
               {"C:\\x\\a.bin", "a"},
               // Too short to hold a name: no key rather than a broken one.
               {"C:\\x\\.exe", ""},
               {"C:\\x\\ab", ""},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(ExecutableBaseName(c.path), c.base) << c.path;
}

TEST_F(WindowListTest, ListingRulesOfBothForms) {
  // Created bottom first: the last one is at the top of the Z order.
  const Hwnd plain = Top("Plain (1)", 10);
  const Hwnd tool = Top("Tool", 10, kOverlapped, int32_t(win::WS_EX_TOOLWINDOW));
  const Hwnd ownedDialog = Top("Owned dialog", 10, kPopup, 0, plain);
  const Hwnd ownedApp = Top("Owned app", 10, kOverlapped, int32_t(win::WS_EX_APPWINDOW), plain);
  const Hwnd ownedPopupApp = Top("Owned popup app", 10, kPopup, int32_t(win::WS_EX_APPWINDOW), plain);
  const Hwnd ownedOverlapped = Top("Owned overlapped", 10, kOverlapped, 0, plain);
  const Hwnd hidden = Top("Hidden", 20, kOverlapped, 0, kNoWindow, false);
  const Hwnd unreadable = Top("Unreadable", 30);
  const Hwnd child = Child(plain, "Button", "Child");
  const Hwnd notepad = Top("Untitled - Notepad", 20);

  const struct {
    Hwnd window;
    bool manager;
    bool titleEditor;
    const char* why;
  } cases[] = {
      {plain, true, true, "no owner, not a tool window"},
      {tool, false, false, "a tool window without an owner"},
      {ownedDialog, false, false, "an owned popup has a parent"},
      {ownedApp, true, true, "owned, WS_EX_APPWINDOW"},
      {ownedPopupApp, false, false, "an owned popup has a parent, app window or not"},
      {ownedOverlapped, false, false, "owned without WS_EX_APPWINDOW"},
      {hidden, true, false, "hidden: the window manager only"},
      {unreadable, false, true, "no program path: the title editor only"},
      {child, false, false, "a child window"},
      {notepad, true, true, "another program"},
  };
  const auto manager = lister.ListAppWindows(WindowListKind::Manager, images);
  const auto editor = lister.ListAppWindows(WindowListKind::TitleEditor, images);
  auto listed = [](const std::vector<WindowNode>& nodes, Hwnd w) {
    return std::any_of(nodes.begin(), nodes.end(), [&](const WindowNode& n) { return n.window == w; });
  };
  for (const auto& c : cases) {
    EXPECT_EQ(listed(manager, c.window), c.manager) << "window manager: " << c.why;
    EXPECT_EQ(listed(editor, c.window), c.titleEditor) << "title editor: " << c.why;
  }
  // Z order from the top; captions by the selector's rule.
  EXPECT_EQ(Texts(manager),
            (std::vector<std::string>{"Untitled - Notepad", "Hidden", "Owned app", "Plain 1"}));
  EXPECT_EQ(Texts(editor), (std::vector<std::string>{"Untitled - Notepad", "Unreadable",
                                                     "Owned app", "Plain 1"}));
  EXPECT_EQ(editor[1].image, "+");
  EXPECT_EQ(editor[0].image, "notepad");
  EXPECT_EQ(editor[3].image, "Editor");
  EXPECT_EQ(editor[3].key, WindowNodeKey(plain));
  EXPECT_TRUE(editor[3].hasChildren);
  EXPECT_FALSE(editor[0].hasChildren);
}

TEST_F(WindowListTest, OneImagePerProgramMadeFromItsFirstSmallIcon) {
  // A 16 x 16 icon with a see-through corner.
  std::vector<Colour> icon(256, Rgb(200, 0, 0));
  icon[0] = sim::SimDesktop::kTransparent;
  sim.SetProgramIcon("C:\\Apps\\Editor.exe", icon);
  Top("Editor one", 10);
  Top("Editor two", 10);
  Top("Notepad", 20);  // notepad.exe has no icon here
  images.AddFormPictures();
  const auto nodes = lister.ListAppWindows(WindowListKind::Manager, images);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[1].image, "Editor");
  EXPECT_EQ(nodes[2].image, "Editor");

  std::vector<std::string> keys;
  for (const auto& e : images.Entries()) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"+", "xp", "notepad", "Editor"}));
  EXPECT_EQ(sim.IconExtractions(), 2);  // once per program
  const Picture& editor = images.Entries()[3].picture;
  ASSERT_EQ(editor.size(), 256u);
  EXPECT_EQ(editor[0], kBackground);  // the window colour shows through
  EXPECT_EQ(editor[1], Rgb(200, 0, 0));
  EXPECT_EQ(images.Entries()[2].picture, Picture(256, kBackground));  // no icon: blank

  // A second listing adds nothing; the form's own pictures are not made again.
  images.AddFormPictures();
  lister.ListAppWindows(WindowListKind::TitleEditor, images);
  EXPECT_EQ(images.Entries().size(), 4u);
  EXPECT_EQ(sim.IconExtractions(), 2);
  EXPECT_NE(images.Entries()[0].picture, Picture(256, kBackground));
}

TEST_F(WindowListTest, ChildNodesNameClassCaptionAndPositionAmongLikeSiblings) {
  const Hwnd main = Top("Main", 10);
  const Hwnd ok = Child(main, "Button", "OK (1)");
  const Hwnd edit = Child(main, "Edit", "");
  const Hwnd cancel = Child(main, "Button", "Cancel");
  const Hwnd group = Child(main, "Panel", "Group");
  Child(group, "Button", "Inner");
  const auto nodes = lister.ChildNodes(main);
  EXPECT_EQ(Texts(nodes), (std::vector<std::string>{"Window(\"Button\",\"OK 1\",1)",
                                                    "Window(\"Edit\",\"\",1)",
                                                    "Window(\"Button\",\"Cancel\",2)",
                                                    "Window(\"Panel\",\"Group\",1)"}));
  EXPECT_EQ(nodes[0].window, ok);
  EXPECT_EQ(nodes[1].window, edit);
  EXPECT_EQ(nodes[2].key, WindowNodeKey(cancel));
  EXPECT_EQ(nodes[2].image, "+");
  EXPECT_FALSE(nodes[2].hasChildren);
  EXPECT_TRUE(nodes[3].hasChildren);
  EXPECT_EQ(Texts(lister.ChildNodes(group)), std::vector<std::string>{"Window(\"Button\",\"Inner\",1)"});
  EXPECT_TRUE(lister.ChildNodes(cancel).empty());
  EXPECT_TRUE(lister.ChildNodes(0xDEAD).empty());

  // Copy selector: the selector the lookup resolves to that very control.
  const std::string selector = commands.SelectorOf(cancel);
  EXPECT_EQ(selector, "[\"Window\"](\"Frame\",\"Main\",1)[\"Window\"](\"Button\",\"Cancel\",2)");
  EXPECT_EQ(targeting.FindWindowBySelector(selector), cancel);
  EXPECT_EQ(commands.SelectorOf(0xDEAD), "");
}

TEST(WindowManagerTextsTest, MenusAndCaptionsInBothLanguages) {
  auto ids = [](const std::vector<MenuEntry>& menu) {
    std::vector<uint32_t> out;
    for (const auto& e : menu) out.push_back(e.id);
    return out;
  };
  auto texts = [](const std::vector<MenuEntry>& menu) {
    std::vector<std::u16string> out;
    for (const auto& e : menu) out.push_back(e.text);
    return out;
  };
  const auto en = WindowManagerMenu(Language::English);
  EXPECT_EQ(ids(en), (std::vector<uint32_t>{1001, 1002, 10, 9, 1, 3, 6, 1003}));
  EXPECT_EQ(texts(en), (std::vector<std::u16string>{std::u16string(19, u' '), u"Hight light",
                                                    u"Hide Window", u"Show restore",
                                                    u"Show normal", u"Show maximizes",
                                                    u"Show minimizes", u"Copy selector"}));
  const auto vn = WindowManagerMenu(Language::Vietnamese);
  EXPECT_EQ(ids(vn), (std::vector<uint32_t>{1001, 1002, 9, 10, 1, 3, 6, 1003}));
  EXPECT_EQ(texts(vn), (std::vector<std::u16string>{
                           std::u16string(22, u' '), u"Tìm cửa sổ", u"Hiện thị", u"Ẩn cửa sổ",
                           u"Hiện thị mặt định", u"Hiện thị tối đa", u"Thu nhỏ",
                           u"Sao chép bộ chọn"}));

  EXPECT_EQ(texts(TitleEditorMenu(Language::English)), std::vector<std::u16string>{u"Hight light"});
  EXPECT_EQ(ids(TitleEditorMenu(Language::Vietnamese)), std::vector<uint32_t>{1002});
  EXPECT_EQ(texts(TitleEditorMenu(Language::Vietnamese)), std::vector<std::u16string>{u"Tìm cửa sổ"});

  EXPECT_EQ(WindowManagerCaption(Language::English), u"Windows application");
  EXPECT_EQ(WindowManagerCaption(Language::Vietnamese), u"Chương trình đang chạy");
  EXPECT_EQ(TitleEditorCaption(Language::English), u"Window title change.");
  EXPECT_EQ(TitleEditorCaption(Language::Vietnamese),
            TypingToUnicode(std::string_view("Cho5n cu73a so63 sau d9o1 ba61m F2 d9e63 su73a tie6u "
                                             "d9e62, ba61m F3 d9e63 ti2m cu73a so63 d9o1.")));
  EXPECT_EQ(Utf16ToUtf8(TitleEditorCaption(Language::Vietnamese)).substr(0, 12), "Chọn cửa");
}

TEST_F(WindowListTest, HighlightRestoresBlinksThreeTimesAndLeavesTheWindowInFront) {
  const Hwnd main = Top("Main", 10);
  const Hwnd button = Child(main, "Button", "OK");
  Top("Other", 20);  // in front of main
  sim.ShowWindow(main, win::SW_MINIMIZE);
  sim.ClearLogs();
  sim.SetLogSleeps(true);
  const uint64_t start = sim.NowUs();
  // The node of a child acts on its top-level window.
  commands.RunManagerCommand(kMenuHighlight, button);
  char h[16];
  std::snprintf(h, sizeof h, "0x%X", main);
  const std::string hex = h;
  std::vector<std::string> expected = {"ShowWindow " + hex + " 9",
                                       "SetWindowPos " + hex + " TOPMOST 0x53"};
  for (int i = 0; i < 6; ++i) {
    expected.push_back("Sleep 100");
    expected.push_back("HighlightFrame " + hex + " 2");
  }
  expected.push_back("Sleep 100");
  expected.push_back("SetWindowPos " + hex + " NOTOPMOST 0x53");
  EXPECT_EQ(sim.Log(), expected);
  EXPECT_EQ(sim.NowUs() - start, 700'000u);
  EXPECT_FALSE(sim.IsIconic(main));
  EXPECT_FALSE(sim.IsTopmost(main));
  EXPECT_EQ(sim.TopLevelOrder().front(), main);

  // A window closed since the list was made: nothing, and no time lost.
  sim.DestroyWindow(main);
  sim.ClearLogs();
  commands.RunManagerCommand(kMenuHighlight, main);
  EXPECT_TRUE(sim.Log().empty());
}

TEST_F(WindowListTest, MenuCommandsShowTheRootWindow) {
  const Hwnd main = Top("Main", 10);
  const Hwnd button = Child(main, "Button", "OK");
  const struct {
    uint32_t id;
    const char* shown;  // the ShowWindow command, "" for none
  } cases[] = {{1, "1"}, {3, "3"}, {6, "6"}, {9, "9"}, {10, "0"}, {1001, ""}, {0, ""},
               {1003, ""}, {42, ""}};
  char h[16];
  std::snprintf(h, sizeof h, "0x%X", main);
  for (const auto& c : cases) {
    sim.ClearLogs();
    commands.RunManagerCommand(c.id, button);
    const std::vector<std::string> expected =
        *c.shown ? std::vector<std::string>{std::string("ShowWindow ") + h + " " + c.shown}
                 : std::vector<std::string>{};
    EXPECT_EQ(sim.Log(), expected) << "id " << c.id;
  }
  // A hidden window comes back with "Show normal".
  commands.RunManagerCommand(kMenuHideWindow, main);
  EXPECT_FALSE(sim.IsWindowVisible(main));
  commands.RunManagerCommand(kMenuShowNormal, main);
  EXPECT_TRUE(sim.IsWindowVisible(main));
  // A closed window: nothing, no failure.
  sim.DestroyWindow(main);
  sim.ClearLogs();
  commands.RunManagerCommand(kMenuShowNormal, main);
  EXPECT_TRUE(sim.Log().empty());
}

TEST_F(WindowListTest, TitleEditsChangeTheRealTitle) {
  const Hwnd main = Top("Report (draft) - Editor", 10);
  const Hwnd button = Child(main, "Button", "OK");
  const std::u16string nodeText = targeting.ShownCaptionOf(main);
  EXPECT_EQ(nodeText, u"Report draft - Editor");
  const struct {
    const char16_t* newText;
    bool applied;
    const char* title;  // the real title afterwards
  } cases[] = {
      // Unchanged: the brackets the node does not show stay in the title.
      {u"Report draft - Editor", false, "Report (draft) - Editor"},
      {u"Final [v2]", true, "Final [v2]"},
      {u"", true, ""},
  };
  for (const auto& c : cases) {
    const std::string shown = Utf16ToUtf8(c.newText);
    EXPECT_EQ(commands.ApplyTitle(main, nodeText, c.newText), c.applied) << shown;
    EXPECT_EQ(sim.WindowText(main), c.title) << shown;
  }
  // A title typed in Vietnamese reaches the window whole.
  const std::u16string vietnamese = u"B\u00E1o c\u00E1o \u0111\u00E3 s\u1EEDa";
  EXPECT_TRUE(commands.ApplyTitle(main, nodeText, vietnamese));
  EXPECT_EQ(sim.WindowTextUnicode(main), vietnamese);
  sim.DestroyWindow(main);
  EXPECT_FALSE(commands.ApplyTitle(main, nodeText, u"gone"));
  (void)button;
}

// The list shows captions as the windows hold them, Vietnamese letters and all
// (the ANSI read gives "Ch?ng tr?nh..."); the selector keeps its ANSI caption.
TEST_F(WindowListTest, CaptionsAreListedAsTheWindowsHoldThemInUnicode) {
  const std::u16string running = TypingToUnicode(std::string_view("Chu7o7ng tri2nh d9ang cha5y"));
  const Hwnd form = Top("", 10);
  sim.SetWindowTextUnicode(form, running + u" (2)");
  const Hwnd button = Child(form, "Button", "");
  sim.SetWindowTextUnicode(button, u"\u0110\u00F3ng [x]");
  const std::vector<WindowNode> nodes = lister.ListAppWindows(WindowListKind::Manager, images);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].text, running + u" 2");  // the caption rule, over Unicode
  const std::vector<WindowNode> children = lister.ChildNodes(form);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0].text, u"Window(\"Button\",\"\u0110\u00F3ng x\",1)");
  // What selectors and scripts store stays the ANSI read.
  EXPECT_EQ(targeting.CaptionOf(form), "Ch??ng tr\xECnh ?ang ch?y 2");
}

TEST_F(WindowListTest, TitleEditorBringsTheWindowToTheFront) {
  const Hwnd main = Top("Main", 10);
  const Hwnd button = Child(main, "Button", "OK");
  const Hwnd other = Top("Other", 20);
  sim.SetForeground(other);
  sim.ShowWindow(main, win::SW_MINIMIZE);
  commands.BringNodeToFront(main);  // F3
  EXPECT_EQ(sim.GetForegroundWindow(), main);
  EXPECT_FALSE(sim.IsIconic(main));

  sim.SetForeground(other);
  commands.RunTitleEditorCommand(kMenuBlank, button);  // not its item: nothing
  EXPECT_EQ(sim.GetForegroundWindow(), other);
  commands.RunTitleEditorCommand(kMenuHighlight, button);  // the root of the node's window
  EXPECT_EQ(sim.GetForegroundWindow(), main);
  sim.DestroyWindow(main);
  sim.ClearLogs();
  commands.BringNodeToFront(main);
  EXPECT_TRUE(sim.Log().empty());
}

}  // namespace
}  // namespace orvo
