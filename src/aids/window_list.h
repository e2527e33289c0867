// The window manager and the title editor: which top-level windows they list and
// how, the pictures of their image lists, their menus and captions in both
// languages, and what their commands do to the windows. The forms only show this.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "options/ui_text.h"
#include "platform/desktop.h"
#include "targeting/window_targeting.h"

namespace orvo {

// "H" and the handle as 8 upper-case hexadecimal digits.
std::string WindowNodeKey(Hwnd w);
// The handle back from a key: the hexadecimal number after "H"; none when the key
// is not of that form.
Hwnd WindowFromNodeKey(std::string_view key);

// The file name after the last backslash without its last 4 characters (".exe");
// "" when the name is not longer than that.
std::string ExecutableBaseName(std::string_view path);

// Full path of the executable of the window's process; "" when the window is none
// or the process cannot be read.
std::string WindowExecutablePath(Desktop& desktop, Hwnd w);

// A 16 x 16 picture, rows top down.
using Picture = std::vector<Colour>;
constexpr int kPictureSize = ShellOps::kSmallIconSize;

// The two pictures of the forms: a window without a known program, and the
// picture a program falls back to.
constexpr const char* kImagePlus = "+";
constexpr const char* kImageXp = "xp";
Picture PlusPicture(Colour background);
Picture XpPicture(Colour background);

// The image list of one form: one entry per key, in the order they were added.
class ProgramImages {
 public:
  struct Entry {
    std::string key;
    Picture picture;
  };

  ProgramImages(ShellOps& shell, Colour background) : shell_(shell), background_(background) {}

  // "+" and "xp", at load.
  void AddFormPictures();
  bool Has(const std::string& key) const { return IndexOf(key) >= 0; }
  // Position of the key's entry, -1 when there is none.
  int IndexOf(const std::string& key) const;
  // The key of the program's picture, making the entry the first time: its first
  // small icon on the background, a blank picture when it has none. A program
  // whose name gives no key shows "+".
  std::string ImageFor(const std::string& executablePath);
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  void Add(const std::string& key, Picture picture);

  ShellOps& shell_;
  Colour background_;
  std::vector<Entry> entries_;
};

enum class WindowListKind {
  Manager,      // hidden windows too; only windows whose program can be read
  TitleEditor,  // visible windows only; an unreadable program shows "+"
};

struct WindowNode {
  Hwnd window = kNoWindow;
  std::string key;    // WindowNodeKey
  std::u16string text;  // caption (top level) or Window("class","caption",n) (child)
  std::string image;  // key in the form's image list
  bool hasChildren = false;  // shown expandable; its children are read when opened
};

class WindowLister {
 public:
  WindowLister(Desktop& desktop, WindowTargeting& targeting)
      : desktop_(desktop), targeting_(targeting) {}

  // Top-level windows from the top of the Z order down that the form lists, each
  // with its program's picture (made in images as needed).
  std::vector<WindowNode> ListAppWindows(WindowListKind kind, ProgramImages& images);

  // The taskbar test: no owner and not a tool window, or an owner and
  // WS_EX_APPWINDOW.
  bool PassesTaskbarTest(Hwnd w);

  // The child windows of a window, one level, in Z order.
  std::vector<WindowNode> ChildNodes(Hwnd parent);
  // Window("class","caption",n): n counts the siblings of the same class before it.
  std::u16string ChildNodeText(Hwnd child);

 private:
  Desktop& desktop_;
  WindowTargeting& targeting_;
};

// Context menu items, in menu order.
struct MenuEntry {
  uint32_t id = 0;
  std::u16string text;
};
constexpr uint32_t kMenuBlank = 1001;
constexpr uint32_t kMenuHighlight = 1002;
constexpr uint32_t kMenuCopySelector = 1003;
constexpr uint32_t kMenuShowNormal = 1;
constexpr uint32_t kMenuShowMaximized = 3;
constexpr uint32_t kMenuShowMinimized = 6;
constexpr uint32_t kMenuShowRestore = 9;
constexpr uint32_t kMenuHideWindow = 10;

// The window manager's menu; "Copy selector" ends it.
std::vector<MenuEntry> WindowManagerMenu(Language language);
// The title editor's one-item menu.
std::vector<MenuEntry> TitleEditorMenu(Language language);
std::u16string WindowManagerCaption(Language language);
std::u16string TitleEditorCaption(Language language);
// The title editor's caption as its form is made, before load sets the above.
constexpr const char16_t* kTitleEditorInitialCaption = u"Set title";

// Keys of the title editor, acted on when released.
constexpr uint32_t kKeyEditTitle = 113;     // F2
constexpr uint32_t kKeyBringToFront = 114;  // F3

class WindowCommands {
 public:
  WindowCommands(Desktop& desktop, WindowTargeting& targeting)
      : desktop_(desktop), targeting_(targeting) {}

  // A window manager menu choice (0 when dismissed) on the root of the selected
  // node's window.
  void RunManagerCommand(uint32_t id, Hwnd nodeWindow);
  // Restored, topmost, six inverted frames 100 ms apart, then no longer topmost.
  void Highlight(Hwnd target);
  // The selector of the window, as the Syntax cell holds it.
  std::string SelectorOf(Hwnd nodeWindow);

  // The end of a title edit: the window's title becomes the new text. Nothing
  // happens when the text is the node's own (the node shows the caption without
  // its brackets, which would otherwise leave the real title), or the window is gone.
  // The title is set as Unicode: what the user typed keeps its letters.
  bool ApplyTitle(Hwnd window, const std::u16string& nodeText, const std::u16string& newText);
  // F3 on a node.
  void BringNodeToFront(Hwnd window);
  // The title editor's menu choice.
  void RunTitleEditorCommand(uint32_t id, Hwnd nodeWindow);

 private:
  Desktop& desktop_;
  WindowTargeting& targeting_;
};

}  // namespace orvo
