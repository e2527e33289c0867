#include "platform/sim/sim_desktop.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string_view>

#include "platform/win_constants.h"
#include "platform/warnings.h"

namespace orvo::sim {
namespace {

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return s;
}

// The profile functions walk the text in place: the fuzz targets and the unit
// tests read and write profiles thousands of times a second.
std::string_view Trim(std::string_view s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The lines of a text one by one, each without its line end; a last line end
// starts no line.
class LineWalker {
 public:
  explicit LineWalker(std::string_view text) : text_(text) {}
  bool Next(std::string_view* line) {
    if (start_ >= text_.size()) return false;
    size_t end = text_.find('\n', start_);
    if (end == std::string_view::npos) end = text_.size();
    size_t stop = end;
    if (stop > start_ && text_[stop - 1] == '\r') --stop;
    *line = text_.substr(start_, stop - start_);
    start_ = end + 1;
    return true;
  }

 private:
  std::string_view text_;
  size_t start_ = 0;
};

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  lines.reserve(size_t(std::count(text.begin(), text.end(), '\n')) + 1);
  LineWalker walk(text);
  for (std::string_view line; walk.Next(&line);) lines.push_back(line);
  return lines;
}

// "[name]" gives name; anything else gives nullopt.
std::optional<std::string_view> SectionName(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.empty() || t[0] != '[') return std::nullopt;
  const size_t close = t.find(']');
  return Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

bool KeyOf(std::string_view line, std::string_view* key, std::string_view* value) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  *key = Trim(line.substr(0, eq));
  std::string_view v = Trim(line.substr(eq + 1));
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  *value = v;
  return true;
}

std::string Hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%X", v);
  return b;
}

const char* MessageName(uint32_t m) {
  switch (m) {
    case win::WM_KEYDOWN: return "WM_KEYDOWN";
    case win::WM_KEYUP: return "WM_KEYUP";
    case win::WM_CHAR: return "WM_CHAR";
    case win::WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
    case win::WM_SYSKEYUP: return "WM_SYSKEYUP";
    case win::WM_SYSCHAR: return "WM_SYSCHAR";
    case win::WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case win::WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case win::WM_LBUTTONUP: return "WM_LBUTTONUP";
    case win::WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case win::WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case win::WM_RBUTTONUP: return "WM_RBUTTONUP";
    case win::WM_RBUTTONDBLCLK: return "WM_RBUTTONDBLCLK";
    case win::WM_MBUTTONDOWN: return "WM_MBUTTONDOWN";
    case win::WM_MBUTTONUP: return "WM_MBUTTONUP";
    case win::WM_MBUTTONDBLCLK: return "WM_MBUTTONDBLCLK";
    case win::WM_MOUSEWHEEL: return "WM_MOUSEWHEEL";
    default: return nullptr;
  }
}

// US layout: virtual key to scan code for the keys a script can name.
uint32_t UsScanCode(uint32_t vk) {
  if (vk >= 'A' && vk <= 'Z') {
    static const uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    return letters[vk - 'A'];
  }
  if (vk >= '1' && vk <= '9') return 0x02 + (vk - '1');
  if (vk >= 0x70 && vk <= 0x7B) return vk <= 0x79 ? 0x3B + (vk - 0x70) : 0x57 + (vk - 0x7A);
  if (vk >= 0x60 && vk <= 0x69) {  // numeric keypad digits
    static const uint8_t pad[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    return pad[vk - 0x60];
  }
  switch (vk) {
    case '0': return 0x0B;
    case 0x08: return 0x0E;  // back
    case 0x09: return 0x0F;  // tab
    case 0x0D: return 0x1C;  // return
    case 0x10: case 0xA0: return 0x2A;  // shift, left shift
    case 0xA1: return 0x36;
    case 0x11: case 0xA2: case 0xA3: return 0x1D;
    case 0x12: case 0xA4: case 0xA5: return 0x38;
    case 0x13: return 0x45;  // pause
    case 0x14: return 0x3A;  // caps lock
    case 0x1B: return 0x01;  // escape
    case 0x20: return 0x39;
    case 0x21: return 0x49;  // page up
    case 0x22: return 0x51;
    case 0x23: return 0x4F;  // end
    case 0x24: return 0x47;  // home
    case 0x25: return 0x4B;  // arrows
    case 0x26: return 0x48;
    case 0x27: return 0x4D;
    case 0x28: return 0x50;
    case 0x2C: return 0x54;  // print screen
    case 0x2D: return 0x52;  // insert
    case 0x2E: return 0x53;  // delete
    case 0x5B: return 0x5B;  // left win
    case 0x5C: return 0x5C;
    case 0x5D: return 0x5D;  // apps
    case 0x6A: return 0x37;  // multiply
    case 0x6B: return 0x4E;  // add
    case 0x6D: return 0x4A;  // subtract
    case 0x6E: return 0x53;  // decimal
    case 0x6F: return 0x35;  // divide
    case 0x90: return 0x45;  // num lock
    case 0x91: return 0x46;  // scroll lock
    case 0xBA: return 0x27;  // ;:
    case 0xBB: return 0x0D;  // =+
    case 0xBC: return 0x33;  // ,<
    case 0xBD: return 0x0C;  // -_
    case 0xBE: return 0x34;  // .>
    case 0xBF: return 0x35;  // /?
    case 0xC0: return 0x29;  // `~
    case 0xDB: return 0x1A;  // [{
    case 0xDC: return 0x2B;  // \|
    case 0xDD: return 0x1B;  // ]}
    case 0xDE: return 0x28;  // '"
    default: return 0;
  }
}

}  // namespace


std::string SimDesktop::Key(const std::string& path) { return Lower(path); }

void SimDesktop::Record(std::string line) {
  if (textLog_) log_.push_back(std::move(line));
}

void SimDesktop::ClearLogs() {
  input_.clear();
  posted_.clear();
  queueChecks_.clear();
  log_.clear();
  boxes_.clear();
  shellLog_.clear();
  pingLog_.clear();
}

// ---------------------------------------------------------------- windows

Hwnd SimDesktop::AddWindow(const WindowSpec& spec) {
  const Hwnd h = nextHwnd_;
  nextHwnd_ += 0x10;
  SimWindow w;
  w.hwnd = h;
  w.spec = spec;
  windows_[h] = w;
  if (spec.parent != kNoWindow && Window(spec.parent)) {
    Window(spec.parent)->children.push_back(h);  // new children go last, as CreateWindow does
  } else {
    windows_[h].spec.parent = kNoWindow;
    topLevel_.insert(topLevel_.begin(), h);  // a new top-level window comes to the front
  }
  if (processes_.find(spec.processId) == processes_.end()) {
    processes_[spec.processId] = {0, ""};
  }
  return h;
}

void SimDesktop::DestroyWindow(Hwnd w) {
  SimWindow* x = Window(w);
  if (!x) return;
  for (Hwnd child : std::vector<Hwnd>(x->children)) DestroyWindow(child);
  auto& sib = Siblings(w);
  sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
  windows_.erase(w);
  if (foreground_ == w) foreground_ = kNoWindow;
}

SimWindow* SimDesktop::Window(Hwnd w) {
  auto it = windows_.find(w);
  return it == windows_.end() ? nullptr : &it->second;
}

std::vector<Hwnd>& SimDesktop::Siblings(Hwnd w) {
  SimWindow* x = Window(w);
  if (x && x->spec.parent != kNoWindow) {
    if (SimWindow* p = Window(x->spec.parent)) return p->children;
  }
  return topLevel_;
}

void SimDesktop::SetPixel(Hwnd w, int32_t x, int32_t y, Colour c) {
  if (SimWindow* s = Window(w)) s->pixels[{x, y}] = c;
}

void SimDesktop::SetScreenPixel(int32_t x, int32_t y, Colour c) { screenPixels_[{x, y}] = c; }

void SimDesktop::SetProcess(uint32_t pid, uint64_t creationTime, const std::string& module) {
  processes_[pid] = {creationTime, module};
}

Hwnd SimDesktop::FindWindow(const std::optional<std::string>& className,
                            const std::optional<std::string>& title) {
  for (Hwnd h : topLevel_) {
    const SimWindow& w = windows_[h];
    // Class names compare without case, titles exactly.
    if (className && !EqualNoCase(*className, w.spec.className)) continue;
    if (title && *title != w.spec.caption) continue;
    return h;
  }
  return kNoWindow;
}

Hwnd SimDesktop::GetWindow(Hwnd w, uint32_t cmd) {
  SimWindow* x = Window(w);
  if (!x) return kNoWindow;
  if (cmd == win::GW_CHILD) return x->children.empty() ? kNoWindow : x->children.front();
  if (cmd == win::GW_OWNER) return x->spec.owner;
  auto& sib = Siblings(w);
  auto it = std::find(sib.begin(), sib.end(), w);
  switch (cmd) {
    case win::GW_HWNDFIRST: return sib.front();
    case win::GW_HWNDLAST: return sib.back();
    case win::GW_HWNDNEXT: return (it + 1) == sib.end() ? kNoWindow : *(it + 1);
    case win::GW_HWNDPREV: return it == sib.begin() ? kNoWindow : *(it - 1);
    default: return kNoWindow;
  }
}

Hwnd SimDesktop::GetParent(Hwnd w) {
  SimWindow* x = Window(w);
  if (!x) return kNoWindow;
  // GetParent gives the owner of a top-level window, when that window is a popup or
  // carries no style at all (the scenes of the older tests); an owned overlapped
  // window has none.
  if (x->spec.parent != kNoWindow) return x->spec.parent;
  const bool overlapped = x->spec.style != 0 && (uint32_t(x->spec.style) & win::WS_POPUP) == 0;
  return overlapped ? kNoWindow : x->spec.owner;
}

int32_t SimDesktop::GetWindowLong(Hwnd w, int32_t index) {
  SimWindow* x = Window(w);
  if (!x) return 0;
  if (index == win::GWL_ID) return x->spec.controlId;
  if (index == win::GWL_STYLE) return x->spec.style;
  if (index == win::GWL_EXSTYLE) {
    return x->spec.exStyle | (x->topmost ? static_cast<int32_t>(win::WS_EX_TOPMOST) : 0);
  }
  if (index == win::GWL_HWNDPARENT) {
    return static_cast<int32_t>(x->spec.parent != kNoWindow ? x->spec.parent : x->spec.owner);
  }
  return 0;
}

std::string SimDesktop::ClassName(Hwnd w) {
  SimWindow* x = Window(w);
  return x ? x->spec.className : "";
}

std::string SimDesktop::WindowText(Hwnd w) {
  SimWindow* x = Window(w);
  return x ? x->spec.caption : "";
}

bool SimDesktop::SetWindowText(Hwnd w, const std::string& text) {
  SimWindow* x = Window(w);
  if (!x) return false;
  x->spec.caption = text;
  x->unicodeCaption.reset();
  return true;
}

std::u16string SimDesktop::WindowTextUnicode(Hwnd w) {
  SimWindow* x = Window(w);
  if (!x) return {};
  if (x->unicodeCaption) return *x->unicodeCaption;
  std::u16string wide;
  for (char c : x->spec.caption) wide.push_back(char16_t(static_cast<unsigned char>(c)));
  return wide;
}

bool SimDesktop::SetWindowTextUnicode(Hwnd w, const std::u16string& text) {
  SimWindow* x = Window(w);
  if (!x) return false;
  std::string ansi;
  for (char16_t c : text) ansi.push_back(c < 0x100 ? char(c) : '?');
  x->spec.caption = ansi;
  x->unicodeCaption = text;
  return true;
}

Hwnd SimDesktop::Deepest(Hwnd w, Point p) {
  for (Hwnd c : windows_[w].children) {
    const SimWindow& cw = windows_[c];
    const Rect& r = cw.spec.rect;
    if (cw.spec.visible && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
      return Deepest(c, p);
    }
  }
  return w;
}

Hwnd SimDesktop::WindowFromPoint(Point p) {
  for (Hwnd h : topLevel_) {
    const SimWindow& w = windows_[h];
    const Rect& r = w.spec.rect;
    if (w.spec.visible && !w.minimized && p.x >= r.left && p.x < r.right && p.y >= r.top &&
        p.y < r.bottom) {
      return Deepest(h, p);
    }
  }
  return kNoWindow;
}

bool SimDesktop::GetWindowRect(Hwnd w, Rect* r) {
  SimWindow* x = Window(w);
  if (!x) return false;
  *r = x->spec.rect;
  return true;
}

bool SimDesktop::ScreenToClient(Hwnd w, Point* p) {
  SimWindow* x = Window(w);
  if (!x) return false;
  p->x -= x->spec.rect.left + x->spec.clientOffset.x;
  p->y -= x->spec.rect.top + x->spec.clientOffset.y;
  return true;
}

bool SimDesktop::IsWindowVisible(Hwnd w) {
  for (SimWindow* x = Window(w); x; x = Window(x->spec.parent)) {
    if (!x->spec.visible) return false;
    if (x->spec.parent == kNoWindow) break;
  }
  return Window(w) != nullptr;
}

bool SimDesktop::IsIconic(Hwnd w) {
  SimWindow* x = Window(w);
  return x && x->minimized;
}

bool SimDesktop::IsZoomed(Hwnd w) {
  SimWindow* x = Window(w);
  return x && x->maximized;
}

bool SimDesktop::ShowWindow(Hwnd w, int32_t cmd) {
  SimWindow* x = Window(w);
  if (!x) return false;
  const bool wasVisible = x->spec.visible;
  Record("ShowWindow " + Hex(w) + " " + std::to_string(cmd));
  switch (cmd) {
    case win::SW_HIDE: x->spec.visible = false; break;
    case win::SW_MINIMIZE:
    case win::SW_SHOWMINIMIZED: x->minimized = true; x->maximized = false; x->spec.visible = true; break;
    case win::SW_SHOWMAXIMIZED: x->maximized = true; x->minimized = false; x->spec.visible = true; break;
    case win::SW_RESTORE:
    case win::SW_SHOWNORMAL: x->minimized = false; x->maximized = false; x->spec.visible = true; break;
    default: x->spec.visible = true; break;
  }
  return wasVisible;
}

bool SimDesktop::MoveWindow(Hwnd w, int32_t x, int32_t y, int32_t cx, int32_t cy, bool) {
  SimWindow* s = Window(w);
  if (!s) return false;
  Record("MoveWindow " + Hex(w) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
         std::to_string(cx) + "x" + std::to_string(cy));
  s->spec.rect = {x, y, x + cx, y + cy};
  return true;
}

bool SimDesktop::SetWindowPos(Hwnd w, Hwnd after, int32_t x, int32_t y, int32_t cx, int32_t cy,
                              uint32_t flags) {
  SimWindow* s = Window(w);
  if (!s) return false;
  if (after == win::HWND_TOPMOST || after == win::HWND_NOTOPMOST) {
    char line[96];
    std::snprintf(line, sizeof line, "SetWindowPos 0x%X %s 0x%X", w,
                  after == win::HWND_TOPMOST ? "TOPMOST" : "NOTOPMOST", flags);
    Record(line);
    if (!(flags & win::SWP_NOZORDER)) {
      s->topmost = after == win::HWND_TOPMOST;
      // Either way the window ends above every window that is not topmost.
      auto& sib = Siblings(w);
      sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
      sib.insert(sib.begin(), w);
    }
  }
  if (flags & win::SWP_SHOWWINDOW) s->spec.visible = true;
  Rect& r = s->spec.rect;
  const int32_t width = (flags & win::SWP_NOSIZE) ? r.Width() : cx;
  const int32_t height = (flags & win::SWP_NOSIZE) ? r.Height() : cy;
  if (!(flags & win::SWP_NOMOVE)) {
    r.left = x;
    r.top = y;
  }
  r.right = r.left + width;
  r.bottom = r.top + height;
  return true;
}

bool SimDesktop::SetForegroundWindow(Hwnd w) {
  if (!Window(w)) return false;
  Record("SetForegroundWindow " + Hex(w));
  foreground_ = w;
  return true;
}

bool SimDesktop::BringWindowToTop(Hwnd w) {
  if (!Window(w)) return false;
  Record("BringWindowToTop " + Hex(w));
  auto& sib = Siblings(w);
  sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
  sib.insert(sib.begin(), w);
  return true;
}

Hwnd SimDesktop::SetActiveWindow(Hwnd w) {
  const Hwnd old = foreground_;
  if (Window(w)) {
    Record("SetActiveWindow " + Hex(w));
    foreground_ = w;
  }
  return old;
}

bool SimDesktop::AttachThreadInput(uint32_t fromThread, uint32_t toThread, bool attach) {
  Record(std::string("AttachThreadInput ") + std::to_string(fromThread) + " " +
         std::to_string(toThread) + (attach ? " on" : " off"));
  return fromThread != toThread;
}

uint32_t SimDesktop::WindowThreadProcessId(Hwnd w, uint32_t* processId) {
  SimWindow* x = Window(w);
  if (!x) {
    if (processId) *processId = 0;
    return 0;
  }
  if (processId) *processId = x->spec.processId;
  return x->spec.threadId;
}

void SimDesktop::DrawHighlightFrame(Hwnd w, int32_t thickness) {
  Record("HighlightFrame " + Hex(w) + " " + std::to_string(thickness));
}

bool SimDesktop::SetLayeredWindowAttributes(Hwnd w, Colour, uint8_t, uint32_t) {
  return Window(w) != nullptr;
}

// ---------------------------------------------------------------- input

Point SimDesktop::ScreenSize() {
  for (const Monitor& m : monitors_) {
    if (m.primary) return {m.rect.Width(), m.rect.Height()};
  }
  if (monitors_.empty()) return {};
  return {monitors_.front().rect.Width(), monitors_.front().rect.Height()};
}

// The primary monitor first, as EnumDisplayMonitors gives them.
std::vector<Monitor> SimDesktop::Monitors() {
  std::vector<Monitor> out = monitors_;
  std::stable_partition(out.begin(), out.end(), [](const Monitor& m) { return m.primary; });
  return out;
}

bool SimDesktop::SetCursorPos(int32_t x, int32_t y) {
  // Onto the nearest monitor: no point of the virtual screen between monitors
  // holds the cursor.
  if (const Monitor* m = MonitorNearest(monitors_, {x, y})) {
    cursor_ = {std::clamp(x, m->rect.left, m->rect.right - 1),
               std::clamp(y, m->rect.top, m->rect.bottom - 1)};
  }
  InputEvent e;
  e.kind = InputEvent::Kind::Cursor;
  e.point = cursor_;
  e.timeUs = nowUs_;
  input_.push_back(e);
  Record("SetCursorPos " + std::to_string(cursor_.x) + "," + std::to_string(cursor_.y));
  return true;
}

uint32_t SimDesktop::MouseEvent(uint32_t flags, int32_t dx, int32_t dy, int32_t data) {
  if (refuseInput_) {
    if (textLog_) Record("mouse_event " + Hex(flags) + " refused");
    return 0;
  }
  InputEvent e;
  e.kind = InputEvent::Kind::Mouse;
  e.flags = flags;
  e.point = cursor_;
  e.data = data;
  e.timeUs = nowUs_;
  input_.push_back(e);
  Record("mouse_event " + Hex(flags) + (data ? " data=" + std::to_string(data) : std::string()));
  struct Button { uint32_t flag; uint32_t message; uint8_t vk; bool down; };
  static const Button buttons[] = {
      {win::MOUSEEVENTF_LEFTDOWN, win::WM_LBUTTONDOWN, 0x01, true},
      {win::MOUSEEVENTF_LEFTUP, win::WM_LBUTTONUP, 0x01, false},
      {win::MOUSEEVENTF_RIGHTDOWN, win::WM_RBUTTONDOWN, 0x02, true},
      {win::MOUSEEVENTF_RIGHTUP, win::WM_RBUTTONUP, 0x02, false},
      {win::MOUSEEVENTF_MIDDLEDOWN, win::WM_MBUTTONDOWN, 0x04, true},
      {win::MOUSEEVENTF_MIDDLEUP, win::WM_MBUTTONUP, 0x04, false},
      {win::MOUSEEVENTF_WHEEL, win::WM_MOUSEWHEEL, 0, false},
  };
  lastInputMs_ = TickCount();
  if (flags & win::MOUSEEVENTF_MOVE) {
    MouseHookEvent h;
    h.message = win::WM_MOUSEMOVE;
    h.point = cursor_;
    h.time = TickCount();
    h.timeUs = nowUs_;
    CallMouseHook(h, 0);
  }
  for (const Button& b : buttons) {
    if (!(flags & b.flag)) continue;
    MouseHookEvent h;
    h.message = b.message;
    h.point = cursor_;
    h.mouseData = b.flag == win::MOUSEEVENTF_WHEEL ? data : 0;
    h.time = TickCount();
    h.timeUs = nowUs_;
    CallMouseHook(h, 0);
    if (b.vk) keys_[b.vk] = b.down ? (keys_[b.vk] | 0x80) : (keys_[b.vk] & 0x7F);
  }
  return 1;
}

uint32_t SimDesktop::KeybdEvent(uint8_t vk, uint8_t scan, uint32_t flags) {
  return KeybdEventWithExtra(vk, scan, flags, 0);
}

uint32_t SimDesktop::KeybdEventWithExtra(uint8_t vk, uint8_t scan, uint32_t flags, uint32_t extraInfo) {
  if (refuseInput_) {
    if (textLog_) Record("keybd_event " + Hex(vk) + " refused");
    return 0;
  }
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.vk = vk;
  e.scan = scan;
  e.flags = flags;
  e.point = cursor_;
  e.timeUs = nowUs_;
  input_.push_back(e);
  const bool up = flags & win::KEYEVENTF_KEYUP;
  if (textLog_) Record("keybd_event " + Hex(vk) + " scan=" + Hex(scan) + (up ? " up" : " down"));
  const bool alt = (keys_[win::VK_MENU] & 0x80) && vk != win::VK_MENU && vk != win::VK_LMENU &&
                   vk != win::VK_RMENU;
  const bool isAlt = vk == win::VK_MENU || vk == win::VK_LMENU || vk == win::VK_RMENU;
  KeyboardHookEvent h;
  h.vk = vk;
  h.scan = scan;
  h.flags = up ? 0x80 : 0;
  h.time = TickCount();
  h.timeUs = nowUs_;
  h.shift = GetAsyncKeyState(win::VK_SHIFT) != 0;
  h.ctrl = GetAsyncKeyState(win::VK_CONTROL) != 0;
  if (up) {
    h.message = (alt || isAlt) ? win::WM_SYSKEYUP : win::WM_KEYUP;
  } else {
    h.message = (alt || isAlt) ? win::WM_SYSKEYDOWN : win::WM_KEYDOWN;
  }
  // What the system took counts as input before the hooks see it.
  lastInputMs_ = TickCount();
  if (!CallKeyboardHook(h, extraInfo)) return 1;
  // The key state, with the generic modifier following its left and right keys.
  auto set = [&](uint8_t key, bool down) {
    if (down) {
      if (!(keys_[key] & 0x80)) keys_[key] ^= 0x01;  // toggle on each new press
      keys_[key] |= 0x80;
    } else {
      keys_[key] &= 0x7F;
    }
  };
  set(vk, !up);
  auto generic = [&](uint8_t g, uint8_t l, uint8_t r, uint8_t plain) {
    if (vk == l || vk == r || vk == plain) {
      if (vk == plain) set(l, !up);  // the plain key stands for the left one
      const bool any = (keys_[l] & 0x80) || (keys_[r] & 0x80);
      if (any) keys_[g] |= 0x80; else keys_[g] &= 0x7F;
    }
  };
  generic(win::VK_SHIFT, win::VK_LSHIFT, win::VK_RSHIFT, win::VK_SHIFT);
  generic(win::VK_CONTROL, win::VK_LCONTROL, win::VK_RCONTROL, win::VK_CONTROL);
  generic(win::VK_MENU, win::VK_LMENU, win::VK_RMENU, win::VK_MENU);
  return 1;
}

int16_t SimDesktop::VkKeyScan(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return int16_t(u - 'a' + 'A');
  if (u >= 'A' && u <= 'Z') return int16_t(0x100 | u);
  if (u >= '0' && u <= '9') return int16_t(u);
  static const std::string plain = " \t\r\b;=,-./`[\\]'";
  static const uint8_t plainVk[] = {0x20, 0x09, 0x0D, 0x08, 0xBA, 0xBB, 0xBC, 0xBD,
                                    0xBE, 0xBF, 0xC0, 0xDB, 0xDC, 0xDD, 0xDE};
  static const std::string shifted = ")!@#$%^&*(:+<_>?~{|}\"";
  static const uint8_t shiftedVk[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 0xBA,
                                      0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xDB, 0xDC, 0xDD, 0xDE};
  if (size_t i = plain.find(c); i != std::string::npos && u != 0) return int16_t(plainVk[i]);
  if (size_t i = shifted.find(c); i != std::string::npos && u != 0) return int16_t(0x100 | shiftedVk[i]);
  if (u == '\n') return int16_t(0x200 | 0x0D);  // Ctrl+Enter
  return -1;
}

int16_t SimDesktop::GetKeyState(int32_t vk) {
  if (vk < 0 || vk > 255) return 0;
  const uint8_t s = keys_[vk];
  return int16_t(((s & 0x80) ? 0xFF80 : 0) | (s & 0x01));
}

int16_t SimDesktop::GetAsyncKeyState(int32_t vk) {
  if (vk < 0 || vk > 255) return 0;
  return (keys_[vk] & 0x80) ? int16_t(0x8000) : 0;
}

void SimDesktop::GetKeyboardState(uint8_t state[256]) { std::copy(keys_, keys_ + 256, state); }
void SimDesktop::SetKeyboardState(const uint8_t state[256]) { std::copy(state, state + 256, keys_); }

uint32_t SimDesktop::MapVirtualKey(uint32_t code, uint32_t mapType) {
  switch (mapType) {
    case win::MAPVK_VK_TO_VSC: return UsScanCode(code);
    case win::MAPVK_VSC_TO_VK:
      for (uint32_t vk = 1; vk < 256; ++vk) {
        if (vk == 0x10 || vk == 0x11 || vk == 0x12) continue;
        if (UsScanCode(vk) == code && code != 0) return vk;
      }
      return 0;
    case win::MAPVK_VK_TO_CHAR:
      if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return code;
      return 0;
    default: return 0;
  }
}

uint32_t SimDesktop::MapVirtualKeyForThread(uint32_t code, uint32_t mapType, uint32_t threadId) {
  const auto layout = layouts_.find(threadId);
  if (mapType == win::MAPVK_VK_TO_CHAR && layout != layouts_.end()) {
    const auto c = layout->second.find(code);
    return c == layout->second.end() ? 0 : c->second;
  }
  return MapVirtualKey(code, mapType);
}

uint32_t SimDesktop::InstallKeyboardHook(KeyboardProc proc) {
  if (failHooks_ || !InstallSystemHook(keyboardSystem_)) return 0;
  const uint32_t id = nextHook_++;
  keyboardHooks_[id] = std::move(proc);
  return id;
}

uint32_t SimDesktop::InstallMouseHook(MouseProc proc) {
  if (failHooks_ || !InstallSystemHook(mouseSystem_)) return 0;
  const uint32_t id = nextHook_++;
  mouseHooks_[id] = std::move(proc);
  return id;
}

bool SimDesktop::RemoveHook(uint32_t id) {
  const bool removed = keyboardHooks_.erase(id) + mouseHooks_.erase(id) > 0;
  if (keyboardHooks_.empty()) keyboardSystem_.live = false;
  if (mouseHooks_.empty()) mouseSystem_.live = false;
  return removed;
}

bool SimDesktop::InstallSystemHook(SystemHook& h) {
  if (h.live) return true;
  if (failHooks_) return false;
  h.live = true;
  ++h.installs;
  h.dog.Installed(TickCount(), lastInputMs_);
  // The hook thread's timer starts with its first hook.
  if (nextHookCheckUs_ <= nowUs_) nextHookCheckUs_ = nowUs_ + HookWatchdog::kCheckEveryMs * 1000;
  return true;
}

namespace {

// The system calls a live hook: the watchdog sees the event first, and only the
// user's input reaches the subscribers. A call that keeps the system waiting
// past its time-out is the hook's last, as on Windows. False when the hook ate
// the event (our own probe).
template <class Event, class Procs, class SystemHook>
bool CallSystemHook(SystemHook& hook, Procs& procs, const Event& e, uint32_t extraInfo, uint32_t tick,
                    uint32_t lateMs) {
  if (!hook.live) return true;
  const HookWatchdog::Event kind = hook.dog.Seen(extraInfo, tick, tick + lateMs);
  if (lateMs >= SimDesktop::kLowLevelHooksTimeoutMs) hook.live = false;
  if (kind == HookWatchdog::Event::Input) {
    for (auto& [id, proc] : procs) proc(e);
  }
  return kind != HookWatchdog::Event::OwnProbe;
}

}  // namespace

bool SimDesktop::CallKeyboardHook(const KeyboardHookEvent& e, uint32_t extraInfo) {
  return CallSystemHook(keyboardSystem_, keyboardHooks_, e, extraInfo, TickCount(), hookLateMs_);
}

bool SimDesktop::CallMouseHook(const MouseHookEvent& e, uint32_t extraInfo) {
  return CallSystemHook(mouseSystem_, mouseHooks_, e, extraInfo, TickCount(), hookLateMs_);
}

void SimDesktop::RunHookChecks() {
  inHookThread_ = true;
  while (nextHookCheckUs_ <= nowUs_) {
    const uint32_t atMs = static_cast<uint32_t>(nextHookCheckUs_ / 1000);
    nextHookCheckUs_ += HookWatchdog::kCheckEveryMs * 1000;
    if (!keyboardHooks_.empty()) CheckHook(keyboardSystem_, true, atMs);
    if (!mouseHooks_.empty()) CheckHook(mouseSystem_, false, atMs);
  }
  inHookThread_ = false;
}

void SimDesktop::CheckHook(SystemHook& h, bool keyboard, uint32_t atMs) {
  switch (h.dog.Check(atMs, lastInputMs_)) {
    case HookWatchdog::Action::None:
      return;
    case HookWatchdog::Action::Probe:
      SendHookProbe(keyboard);
      return;
    case HookWatchdog::Action::Reinstall: {
      h.live = false;
      const bool ok = InstallSystemHook(h);
      if (const char* line = h.dog.Reinstalled(keyboard, ok, atMs, lastInputMs_)) TraceWarning(line);
      return;
    }
  }
}

void SimDesktop::SendHookProbe(bool keyboard) {
  const uint32_t mark = HookProbeMark(kProcessId);
  bool passedOn = true;
  if (keyboard) {
    KeyboardHookEvent e;
    e.message = win::WM_KEYUP;
    e.vk = kHookProbeKey;
    e.flags = 0x80 | 0x10;  // up, injected
    e.time = TickCount();
    e.timeUs = nowUs_;
    passedOn = CallKeyboardHook(e, mark);
  } else {
    MouseHookEvent e;
    e.message = win::WM_MOUSEMOVE;
    e.point = cursor_;
    e.time = TickCount();
    e.timeUs = nowUs_;
    passedOn = CallMouseHook(e, mark);
  }
  // A probe that got past us reached a program as input (harmlessly).
  if (passedOn) lastInputMs_ = TickCount();
  probes_.push_back({keyboard, nowUs_, !passedOn});
}

// ---------------------------------------------------------------- messages

bool SimDesktop::PostMessageA(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) {
  if (!Window(w)) {
    lastPostError_ = 1400;  // ERROR_INVALID_WINDOW_HANDLE
    return false;
  }
  if (const auto it = refusedPosts_.find(w); it != refusedPosts_.end() && it->second) {
    lastPostError_ = it->second;
    return false;
  }
  posted_.push_back({w, msg, wParam, lParam, false, nowUs_});
  const char* name = MessageName(msg);
  if (textLog_) {
    Record("PostMessage " + Hex(w) + " " + (name ? name : Hex(msg)) + " " + Hex(wParam) + " " +
           Hex(static_cast<uint32_t>(lParam)));
  }
  return true;
}

bool SimDesktop::PostMessageW(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) {
  if (!Window(w)) {
    lastPostError_ = 1400;
    return false;
  }
  if (const auto it = refusedPosts_.find(w); it != refusedPosts_.end() && it->second) {
    lastPostError_ = it->second;
    return false;
  }
  posted_.push_back({w, msg, wParam, lParam, true, nowUs_});
  const char* name = MessageName(msg);
  if (textLog_) {
    Record("PostMessageW " + Hex(w) + " " + (name ? name : Hex(msg)) + " " + Hex(wParam) + " " +
           Hex(static_cast<uint32_t>(lParam)));
  }
  return true;
}

bool SimDesktop::SendNullWithTimeout(Hwnd w, uint32_t timeoutMs) {
  SimWindow* x = Window(w);
  if (!x) return false;
  queueChecks_.push_back({QueueCheck::Kind::RoundTrip, w, posted_.size(), nowUs_, !x->hung});
  if (x->hung) {
    nowUs_ += uint64_t(timeoutMs) * 1000;
    return false;
  }
  return true;
}

namespace {

// The character TranslateMessage makes of a key-down, US layout, Num Lock on,
// no modifier held; 0 for a key that gives none.
char TranslatedKey(uint32_t vk) {
  switch (vk) {
    case 8: case 9: case 13: case 27: case 32: return char(vk);
    case 106: return '*';
    case 107: return '+';
    case 109: return '-';
    case 110: return '.';
    case 111: return '/';
    default: break;
  }
  if (vk >= 0x60 && vk <= 0x69) return char('0' + (vk - 0x60));
  if (vk >= '0' && vk <= '9') return char(vk);
  if (vk >= 'A' && vk <= 'Z') return char(vk - 'A' + 'a');
  return 0;
}

}  // namespace

std::string SimDesktop::TranslatedCharacters(Hwnd w) const {
  struct Queued {
    uint32_t message;
    uint32_t wParam;
  };
  std::deque<Queued> queue;
  std::string out;
  // The loop takes everything that waits, the characters it queues itself included.
  auto drain = [&] {
    while (!queue.empty()) {
      const Queued m = queue.front();
      queue.pop_front();
      if (m.message == win::WM_CHAR) {
        out += char(m.wParam & 0xFF);
      } else if (m.message == win::WM_KEYDOWN) {
        if (const char c = TranslatedKey(m.wParam)) queue.push_back({win::WM_CHAR, uint8_t(c)});
      }
    }
  };
  size_t check = 0;
  for (size_t i = 0; i <= posted_.size(); ++i) {
    for (; check < queueChecks_.size() && queueChecks_[check].postedBefore == i; ++check) {
      const QueueCheck& c = queueChecks_[check];
      if (c.window == w && c.kind == QueueCheck::Kind::Paint && c.answered) drain();
    }
    if (i == posted_.size()) break;
    if (posted_[i].window == w) queue.push_back({posted_[i].message, posted_[i].wParam});
  }
  drain();
  return out;
}

bool SimDesktop::InvalidatePixel(Hwnd w) {
  SimWindow* x = Window(w);
  if (!x) return false;
  x->invalid = x->hung || x->neverPaints;
  queueChecks_.push_back({QueueCheck::Kind::Paint, w, posted_.size(), nowUs_, !x->invalid});
  return true;
}

bool SimDesktop::HasUpdateRegion(Hwnd w) {
  const SimWindow* x = Window(w);
  return x && x->invalid;
}

// ---------------------------------------------------------------- pixels

Colour SimDesktop::ScreenPixel(int32_t x, int32_t y) {
  const bool onAMonitor = std::any_of(monitors_.begin(), monitors_.end(), [&](const Monitor& m) {
    return x >= m.rect.left && x < m.rect.right && y >= m.rect.top && y < m.rect.bottom;
  });
  if (!onAMonitor) return kInvalidColour;
  if (auto it = screenPixels_.find({x, y}); it != screenPixels_.end()) return it->second;
  // The topmost visible window at the point paints it.
  const Hwnd h = WindowFromPoint({x, y});
  if (h == kNoWindow) return Rgb(0, 0, 0);
  const Rect& r = windows_[h].spec.rect;
  return WindowPixel(h, x - r.left, y - r.top);
}

Colour SimDesktop::WindowPixel(Hwnd w, int32_t x, int32_t y) {
  SimWindow* s = Window(w);
  if (!s || !s->spec.visible || s->minimized) return kInvalidColour;
  if (s->spec.parent != kNoWindow && childContextsReadNothing_) return kInvalidColour;
  const Rect& r = s->spec.rect;
  const Point screen{r.left + x, r.top + y};
  if (x >= 0 && y >= 0 && x < r.Width() && y < r.Height() && CoverAt(w, screen) != kNoWindow) {
    return coveredReadsBlack_ ? Rgb(0, 0, 0) : ScreenPixel(screen.x, screen.y);
  }
  return ShownPixel(w, x, y);
}

Hwnd SimDesktop::CoverAt(Hwnd w, Point p) {
  Hwnd top = w;
  while (windows_[top].spec.parent != kNoWindow) top = windows_[top].spec.parent;
  for (Hwnd h : topLevel_) {
    if (h == top) return kNoWindow;
    const SimWindow& x = windows_[h];
    const Rect& r = x.spec.rect;
    if (x.spec.visible && !x.minimized && p.x >= r.left && p.x < r.right && p.y >= r.top &&
        p.y < r.bottom) {
      return h;
    }
  }
  return kNoWindow;
}

// The window prints itself and its visible children, whatever covers it; a
// minimised or hidden one has nothing to print.
Colour SimDesktop::CapturePixel(Hwnd w, int32_t x, int32_t y) {
  SimWindow* s = Window(w);
  if (!s) return kInvalidColour;
  ++captures_;
  const Point size{s->spec.rect.Width(), s->spec.rect.Height()};
  if (captureHeld_ != w || captureSize_.x != size.x || captureSize_.y != size.y) {
    ++captureBitmapsMade_;
    captureHeld_ = w;
    captureSize_ = size;
  }
  for (Hwnd h = w; h != kNoWindow; h = windows_[h].spec.parent) {
    if (!windows_[h].spec.visible || windows_[h].minimized) return kInvalidColour;
  }
  if (s->printsNothing) return kInvalidColour;
  return ShownPixel(w, x, y);
}

// What a window's context shows at (x, y) of its frame: a visible child in front
// at that point draws over the window's own pixels.
Colour SimDesktop::ShownPixel(Hwnd w, int32_t x, int32_t y) {
  const SimWindow& s = windows_[w];
  const Rect& r = s.spec.rect;
  if (x < 0 || y < 0 || x >= r.Width() || y >= r.Height()) return kInvalidColour;
  const Point screen{r.left + x, r.top + y};
  const Hwnd shown = Deepest(w, screen);
  if (shown != w) {
    const Rect& c = windows_[shown].spec.rect;
    return ShownPixel(shown, screen.x - c.left, screen.y - c.top);
  }
  if (auto it = s.pixels.find({x, y}); it != s.pixels.end()) return it->second;
  return s.spec.fill;
}

// ---------------------------------------------------------------- processes

uint64_t SimDesktop::CreationTime(uint32_t processId) {
  auto it = processes_.find(processId);
  return it == processes_.end() ? 0 : it->second.first;
}

std::string SimDesktop::ModuleFileName(uint32_t processId) {
  auto it = processes_.find(processId);
  return it == processes_.end() ? "" : it->second.second;
}

// ---------------------------------------------------------------- profile files

void SimDesktop::SetIniText(const std::string& path, const std::string& text) { SetFile(path, text); }

void SimDesktop::PutFile(const std::string& key, const std::string& path, std::string data) {
  files_[key] = {path, std::move(data), ++fileWrites_};
}

std::optional<FileStamp> SimDesktop::Stamp(const std::string& path) {
  auto it = files_.find(Key(path));
  if (it == files_.end()) return std::nullopt;
  // The write count stands in for a last-write time of fine resolution.
  return FileStamp{it->second.version, it->second.data.size()};
}

std::string SimDesktop::IniText(const std::string& path) const {
  auto it = files_.find(Key(path));
  return it == files_.end() ? "" : it->second.data;
}

bool SimDesktop::HasFile(const std::string& path) const { return files_.count(Key(path)) > 0; }

void SimDesktop::SetReadOnly(const std::string& path, bool readOnly) {
  if (readOnly) readOnly_.insert(Key(path)); else readOnly_.erase(Key(path));
}

std::string SimDesktop::GetString(const std::string& file, const std::string& section,
                                  const std::string& key, const std::string& defaultValue,
                                  uint32_t bufferSize) {
  auto cut = [&](std::string v) {
    if (bufferSize == 0) return std::string();
    if (v.size() > bufferSize - 1) v.resize(bufferSize - 1);
    return v;
  };
  // The default loses its trailing blanks, as Windows does.
  std::string def = defaultValue;
  while (!def.empty() && def.back() == ' ') def.pop_back();
  auto it = files_.find(Key(file));
  if (it == files_.end()) return cut(def);
  bool inSection = false;
  LineWalker walk(it->second.data);
  for (std::string_view line; walk.Next(&line);) {
    if (auto name = SectionName(line)) {
      if (inSection) break;  // the first section of the name is the one read
      inSection = EqualNoCase(*name, section);
      continue;
    }
    if (!inSection) continue;
    std::string_view k, v;
    if (KeyOf(line, &k, &v) && EqualNoCase(k, key)) return cut(std::string(v));
  }
  return cut(def);
}

bool SimDesktop::WriteString(const std::string& file, const std::string& section,
                             const std::string& key, const std::string& value) {
  const std::string k = Key(file);
  if (readOnly_.count(k)) return false;
  std::string_view text;
  if (auto it = files_.find(k); it != files_.end()) text = it->second.data;
  const std::vector<std::string_view> lines = SplitLines(text);
  // Writing gives every line the line end CRLF, as the profile functions do.
  auto rewrite = [&](size_t replaced, std::string_view replacement, size_t insertAt,
                     std::string_view inserted) {
    std::string out;
    out.reserve(text.size() + replacement.size() + inserted.size() + 2 * lines.size() + 8);
    for (size_t i = 0; i <= lines.size(); ++i) {
      if (i == insertAt) out.append(inserted).append("\r\n");
      if (i == lines.size()) break;
      out.append(i == replaced ? replacement : lines[i]).append("\r\n");
    }
    PutFile(k, file, std::move(out));
  };
  constexpr size_t kNone = size_t(-1);
  int sectionLine = -1;
  int lastInSection = -1;
  for (int i = 0; i < int(lines.size()); ++i) {
    if (auto name = SectionName(lines[i])) {
      if (sectionLine >= 0) break;
      if (EqualNoCase(*name, section)) sectionLine = lastInSection = i;
      continue;
    }
    if (sectionLine < 0) continue;
    std::string_view lk, lv;
    if (KeyOf(lines[i], &lk, &lv) && EqualNoCase(lk, key)) {
      // The value as it stands (quotes and all) already: the file is left as it is,
      // line ends, blanks and all, as Wine's profile functions leave it.
      if (Trim(lines[i].substr(lines[i].find('=') + 1)) == value) return true;
      rewrite(size_t(i), std::string(lk) + "=" + value, kNone, {});  // the key keeps its spelling
      return true;
    }
    if (!Trim(lines[i]).empty()) lastInSection = i;
  }
  const std::string entry = key + "=" + value;
  if (sectionLine >= 0) {
    rewrite(kNone, {}, size_t(lastInSection + 1), entry);
  } else {
    rewrite(kNone, {}, lines.size(), "[" + section + "]\r\n" + entry);
  }
  return true;
}

// ---------------------------------------------------------------- files

bool SimDesktop::DirectoryExists(const std::string& path) { return directories_.count(Key(path)) > 0; }

bool SimDesktop::CreateDirectory(const std::string& path) {
  const std::string k = Key(path);
  if (readOnly_.count(k)) return false;
  return directories_.insert(k).second;
}

std::optional<std::string> SimDesktop::ReadFile(const std::string& path) {
  auto it = files_.find(Key(path));
  if (it == files_.end()) return std::nullopt;
  return it->second.data;
}

bool SimDesktop::WriteFileAtomic(const std::string& path, const std::string& data) {
  if (readOnly_.count(Key(path))) return false;
  PutFile(Key(path), path, data);
  return true;
}

bool SimDesktop::CopyFile(const std::string& from, const std::string& to) {
  auto it = files_.find(Key(from));
  if (it == files_.end() || readOnly_.count(Key(to))) return false;
  PutFile(Key(to), to, it->second.data);
  return true;
}

bool SimDesktop::DeleteFile(const std::string& path) {
  const std::string k = Key(path);
  if (readOnly_.count(k)) return false;
  return files_.erase(k) > 0;
}

// ---------------------------------------------------------------- shell

bool SimDesktop::ShellExecute(Hwnd, const std::string& verb, const std::string& file,
                              const std::string& parameters, const std::string& directory,
                              int32_t show) {
  shellLog_.push_back({"execute", verb, file, parameters, directory, show});
  return true;
}

bool SimDesktop::NotifyIconAdd(const TrayIcon& icon) {
  return trayIcons_.insert(icon.window).second;
}

bool SimDesktop::NotifyIconDelete(const TrayIcon& icon) {
  return trayIcons_.erase(icon.window) > 0;
}

bool SimDesktop::CreateShortcut(const std::string& linkPath, const std::string& target,
                                const std::string& iconLocation, int32_t windowStyle) {
  shellLog_.push_back({"shortcut", "", linkPath, target, iconLocation, windowStyle});
  PutFile(Key(linkPath), linkPath, target);
  return true;
}

// ---------------------------------------------------------------- network

std::string SimDesktop::ResolveHost(const std::string& name) {
  auto it = hosts_.find(name);
  return it == hosts_.end() ? "" : it->second;
}

namespace {

// inet_addr's view: four dotted decimal parts, and not 0.0.0.0 or 255.255.255.255.
bool IsSendableAddress(const std::string& a) {
  unsigned parts[4];
  char tail;
  if (std::sscanf(a.c_str(), "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4) {
    return false;
  }
  for (unsigned p : parts) {
    if (p > 255) return false;
  }
  return a != "0.0.0.0" && a != "255.255.255.255";
}

}  // namespace

PingReply SimDesktop::Ping(const std::string& dottedAddress, uint32_t timeoutMs) {
  pingLog_.push_back(dottedAddress);
  PingReply r;
  if (!IsSendableAddress(dottedAddress)) return r;
  r.sent = true;
  r.replied = true;
  if (!pings_.empty()) {
    r = pings_.front();
    pings_.pop_front();
  }
  nowUs_ += uint64_t(r.replied ? r.roundTripMs : timeoutMs) * 1000;
  return r;
}

// ---------------------------------------------------------------- clock

void SimDesktop::At(uint64_t timeUs, std::function<void()> f) {
  scheduled_.emplace(timeUs, std::move(f));
}

void SimDesktop::Sleep(uint32_t ms) {
  if (logSleeps_) Record("Sleep " + std::to_string(ms));
  PassTime(uint64_t(ms) * 1000 + sleepOvershootUs_);
  RunHookThread();
}

void SimDesktop::PumpMessages() {
  ++pumps_;
  RunHookThread();
  // Handlers run nested inside the pump, as on the real desktop; each runs once.
  while (!scheduled_.empty() && scheduled_.begin()->first <= nowUs_) {
    auto f = std::move(scheduled_.begin()->second);
    scheduled_.erase(scheduled_.begin());
    ++pumpDepth_;
    f();
    --pumpDepth_;
  }
}

// ---------------------------------------------------------------- dialogs

int32_t SimDesktop::MessageBox(Hwnd owner, const std::u16string& text, const std::u16string& caption,
                               uint32_t flags, Hwnd centreOver) {
  boxes_.push_back({owner, text, caption, flags, centreOver, false, nowUs_});
  if (boxResults_.empty()) return win::IDOK;
  const int32_t r = boxResults_.front();
  boxResults_.pop_front();
  return r;
}

int32_t SimDesktop::MessageBoxIndirect(Hwnd owner, const std::u16string& text,
                                       const std::u16string& caption) {
  boxes_.push_back({owner, text, caption, 0, kNoWindow, true, nowUs_});
  return win::IDOK;
}

std::optional<std::string> SimDesktop::OpenFileName(Hwnd, const std::string& filter) {
  fileDialogs_.push_back("open " + filter);
  if (openNames_.empty()) return std::nullopt;
  auto name = openNames_.front();
  openNames_.pop_front();
  return name;
}

std::optional<std::string> SimDesktop::SaveFileName(Hwnd, const std::string& filter) {
  fileDialogs_.push_back("save " + filter);
  if (saveNames_.empty()) return std::nullopt;
  auto name = saveNames_.front();
  saveNames_.pop_front();
  return name;
}

double SimDesktop::Uniform() {
  if (randoms_.empty()) return 0.0;
  const double r = randoms_.front();
  randoms_.pop_front();
  return r;
}

// ---------------------------------------------------------------- window manager

std::optional<std::vector<Colour>> SimDesktop::SmallIconPicture(const std::string& path,
                                                                Colour background) {
  ++iconExtractions_;
  auto it = icons_.find(path);
  if (it == icons_.end()) return std::nullopt;
  constexpr size_t kPixels = size_t(kSmallIconSize) * kSmallIconSize;
  std::vector<Colour> picture(kPixels, background);
  for (size_t i = 0; i < kPixels && i < it->second.size(); ++i) {
    if (it->second[i] != kTransparent) picture[i] = it->second[i];
  }
  return picture;
}

}  // namespace orvo::sim
