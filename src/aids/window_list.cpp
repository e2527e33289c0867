#include "aids/window_list.h"

#include <cstdio>

#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"
#include "platform/win_constants.h"

namespace orvo {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A picture from a 16-line drawing: '.' is the background, other letters colours.
Picture Drawn(const char* const rows[kPictureSize], Colour background) {
  Picture p(size_t(kPictureSize) * kPictureSize, background);
  for (int y = 0; y < kPictureSize; ++y) {
    for (int x = 0; x < kPictureSize && rows[y][x]; ++x) {
      Colour c = background;
      switch (rows[y][x]) {
        case 'k': c = Rgb(64, 64, 64); break;
        case 'r': c = Rgb(230, 60, 30); break;
        case 'g': c = Rgb(70, 170, 40); break;
        case 'b': c = Rgb(30, 110, 220); break;
        case 'y': c = Rgb(250, 190, 20); break;
        default: break;
      }
      p[size_t(y) * kPictureSize + size_t(x)] = c;
    }
  }
  return p;
}

std::u16string Converted(const char* typing) { return TypingToUnicode(std::string_view(typing)); }

}  // namespace

std::string WindowNodeKey(Hwnd w) {
  char key[16];
  std::snprintf(key, sizeof key, "H%08X", unsigned(w));
  return key;
}

Hwnd WindowFromNodeKey(std::string_view key) {
  if (key.size() < 2 || key.size() > 9 || key[0] != 'H') return kNoWindow;
  uint32_t value = 0;
  for (char c : key.substr(1)) {
    const int d = HexDigit(c);
    if (d < 0) return kNoWindow;
    value = value * 16 + uint32_t(d);
  }
  return value;
}

std::string ExecutableBaseName(std::string_view path) {
  const size_t slash = path.rfind('\\');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.size() <= 4) return "";
  return std::string(name.substr(0, name.size() - 4));
}

std::string WindowExecutablePath(Desktop& desktop, Hwnd w) {
  if (w == kNoWindow) return "";
  uint32_t pid = 0;
  desktop.windows.WindowThreadProcessId(w, &pid);
  if (pid == 0) return "";
  return desktop.processes.ExecutablePath(pid);
}

Picture PlusPicture(Colour background) {
  static const char* const rows[kPictureSize] = {
      "................", "................", "......kkkk......", "......kkkk......",
      "......kkkk......", "......kkkk......", "..kkkkkkkkkkkk..", "..kkkkkkkkkkkk..",
      "..kkkkkkkkkkkk..", "..kkkkkkkkkkkk..", "......kkkk......", "......kkkk......",
      "......kkkk......", "......kkkk......", "................", "................"};
  return Drawn(rows, background);
}

Picture XpPicture(Colour background) {
  static const char* const rows[kPictureSize] = {
      "................", ".rrrrrr.gggggg..", ".rrrrrr.gggggg..", ".rrrrrr.gggggg..",
      ".rrrrrr.gggggg..", ".rrrrrr.gggggg..", ".rrrrrr.gggggg..", "................",
      ".bbbbbb.yyyyyy..", ".bbbbbb.yyyyyy..", ".bbbbbb.yyyyyy..", ".bbbbbb.yyyyyy..",
      ".bbbbbb.yyyyyy..", ".bbbbbb.yyyyyy..", "................", "................"};
  return Drawn(rows, background);
}

// ---------------------------------------------------------------- images

void ProgramImages::AddFormPictures() {
  Add(kImagePlus, PlusPicture(background_));
  Add(kImageXp, XpPicture(background_));
}

int ProgramImages::IndexOf(const std::string& key) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].key == key) return int(i);
  }
  return -1;
}

void ProgramImages::Add(const std::string& key, Picture picture) {
  if (Has(key)) return;
  entries_.push_back({key, std::move(picture)});
}

std::string ProgramImages::ImageFor(const std::string& executablePath) {
  const std::string key = ExecutableBaseName(executablePath);
  if (key.empty()) return kImagePlus;
  if (Has(key)) return key;
  auto icon = shell_.SmallIconPicture(executablePath, background_);
  Add(key, icon ? std::move(*icon) : Picture(size_t(kPictureSize) * kPictureSize, background_));
  return key;
}

// ---------------------------------------------------------------- listing

bool WindowLister::PassesTaskbarTest(Hwnd w) {
  WindowOps& ops = desktop_.windows;
  const uint32_t exStyle = uint32_t(ops.GetWindowLong(w, win::GWL_EXSTYLE));
  if (ops.GetWindow(w, win::GW_OWNER) == kNoWindow) return (exStyle & win::WS_EX_TOOLWINDOW) == 0;
  return (exStyle & win::WS_EX_APPWINDOW) != 0;
}

std::vector<WindowNode> WindowLister::ListAppWindows(WindowListKind kind, ProgramImages& images) {
  WindowOps& ops = desktop_.windows;
  std::vector<WindowNode> nodes;
  // Top-level windows are never more than this; it also ends a broken chain.
  int guard = 0;
  for (Hwnd w = ops.FindWindow(std::nullopt, std::nullopt); w != kNoWindow && guard < 100000;
       w = ops.GetWindow(w, win::GW_HWNDNEXT), ++guard) {
    if (!ops.IsWindow(w) || ops.GetParent(w) != kNoWindow) continue;
    if (kind == WindowListKind::TitleEditor && !ops.IsWindowVisible(w)) continue;
    if (!PassesTaskbarTest(w)) continue;
    const std::string path = WindowExecutablePath(desktop_, w);
    if (kind == WindowListKind::Manager && path.empty()) continue;
    WindowNode node;
    node.window = w;
    node.key = WindowNodeKey(w);
    node.text = targeting_.ShownCaptionOf(w);
    node.image = path.empty() ? std::string(kImagePlus) : images.ImageFor(path);
    node.hasChildren = ops.GetWindow(w, win::GW_CHILD) != kNoWindow;
    nodes.push_back(std::move(node));
  }
  return nodes;
}

std::u16string WindowLister::ChildNodeText(Hwnd child) {
  return AnsiToUnicode("Window(\"" + targeting_.ClassOf(child) + "\",\"") +
         targeting_.ShownCaptionOf(child) +
         AnsiToUnicode("\"," + std::to_string(targeting_.ChildNumber(child)) + ")");
}

std::vector<WindowNode> WindowLister::ChildNodes(Hwnd parent) {
  WindowOps& ops = desktop_.windows;
  std::vector<WindowNode> nodes;
  int guard = 0;
  for (Hwnd c = ops.GetWindow(parent, win::GW_CHILD); c != kNoWindow && guard < 100000;
       c = ops.GetWindow(c, win::GW_HWNDNEXT), ++guard) {
    WindowNode node;
    node.window = c;
    node.key = WindowNodeKey(c);
    node.text = ChildNodeText(c);
    node.image = kImagePlus;
    node.hasChildren = ops.GetWindow(c, win::GW_CHILD) != kNoWindow;
    nodes.push_back(std::move(node));
  }
  return nodes;
}

// ---------------------------------------------------------------- menus and captions

std::vector<MenuEntry> WindowManagerMenu(Language language) {
  if (language == Language::Vietnamese) {
    return {{kMenuBlank, std::u16string(22, u' ')},
            {kMenuHighlight, Converted("Ti2m cu73a so63")},
            {kMenuShowRestore, Converted("Hie65n thi5")},
            {kMenuHideWindow, Converted("A63n cu73a so63")},
            {kMenuShowNormal, Converted("Hie65n thi5 ma85t d9i5nh")},
            {kMenuShowMaximized, Converted("Hie65n thi5 to61i d9a")},
            {kMenuShowMinimized, Converted("Thu nho3")},
            {kMenuCopySelector, Converted("Sao che1p bo65 cho5n")}};
  }
  return {{kMenuBlank, std::u16string(19, u' ')},
          {kMenuHighlight, u"Hight light"},
          {kMenuHideWindow, u"Hide Window"},
          {kMenuShowRestore, u"Show restore"},
          {kMenuShowNormal, u"Show normal"},
          {kMenuShowMaximized, u"Show maximizes"},
          {kMenuShowMinimized, u"Show minimizes"},
          {kMenuCopySelector, u"Copy selector"}};
}

std::vector<MenuEntry> TitleEditorMenu(Language language) {
  if (language == Language::Vietnamese) return {{kMenuHighlight, Converted("Ti2m cu73a so63")}};
  return {{kMenuHighlight, u"Hight light"}};
}

std::u16string WindowManagerCaption(Language language) {
  if (language == Language::Vietnamese) return Converted("Chu7o7ng tri2nh d9ang cha5y");
  return u"Windows application";
}

std::u16string TitleEditorCaption(Language language) {
  if (language == Language::Vietnamese) {
    return Converted(
        "Cho5n cu73a so63 sau d9o1 ba61m F2 d9e63 su73a tie6u d9e62, ba61m F3 d9e63 ti2m cu73a "
        "so63 d9o1.");
  }
  return u"Window title change.";
}

// ---------------------------------------------------------------- commands

void WindowCommands::RunManagerCommand(uint32_t id, Hwnd nodeWindow) {
  const Hwnd target = targeting_.RootWindow(nodeWindow);
  WindowOps& ops = desktop_.windows;
  switch (id) {
    case kMenuShowNormal: ops.ShowWindow(target, win::SW_SHOWNORMAL); return;
    case kMenuShowMaximized: ops.ShowWindow(target, win::SW_SHOWMAXIMIZED); return;
    case kMenuShowMinimized: ops.ShowWindow(target, win::SW_MINIMIZE); return;
    case kMenuShowRestore: ops.ShowWindow(target, win::SW_RESTORE); return;
    case kMenuHideWindow: ops.ShowWindow(target, win::SW_HIDE); return;
    case kMenuHighlight: Highlight(target); return;
    default: return;  // the blank item, a dismissed menu, Copy selector (the form's)
  }
}

void WindowCommands::Highlight(Hwnd target) {
  WindowOps& ops = desktop_.windows;
  // A window closed since the list was made: nothing to blink, no time lost.
  if (target == kNoWindow || !ops.IsWindow(target)) return;
  constexpr uint32_t kFlags = win::SWP_SHOWWINDOW | win::SWP_NOACTIVATE | win::SWP_NOMOVE |
                              win::SWP_NOSIZE;
  ops.ShowWindow(target, win::SW_RESTORE);
  ops.SetWindowPos(target, win::HWND_TOPMOST, 0, 0, 0, 0, kFlags);
  // An even number of inverted frames leaves the screen as it was.
  for (int i = 0; i < 6; ++i) {
    desktop_.clock.Sleep(100);
    targeting_.HighlightWindow(target, 2);
  }
  desktop_.clock.Sleep(100);
  ops.SetWindowPos(target, win::HWND_NOTOPMOST, 0, 0, 0, 0, kFlags);
}

std::string WindowCommands::SelectorOf(Hwnd nodeWindow) {
  if (!desktop_.windows.IsWindow(nodeWindow)) return "";
  return targeting_.BuildWindowSelector(nodeWindow);
}

bool WindowCommands::ApplyTitle(Hwnd window, const std::u16string& nodeText,
                                const std::u16string& newText) {
  if (newText == nodeText) return false;
  if (!desktop_.windows.IsWindow(window)) return false;
  return desktop_.windows.SetWindowTextUnicode(window, newText);
}

void WindowCommands::BringNodeToFront(Hwnd window) {
  if (!desktop_.windows.IsWindow(window)) return;
  targeting_.BringToFront(window);
}

void WindowCommands::RunTitleEditorCommand(uint32_t id, Hwnd nodeWindow) {
  if (id != kMenuHighlight) return;
  BringNodeToFront(targeting_.RootWindow(nodeWindow));
}

}  // namespace orvo
