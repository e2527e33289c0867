#include "targeting/window_targeting.h"

#include <algorithm>
#include <functional>

#include "platform/busy_wait.h"
#include "platform/win_constants.h"
#include "script/cell_number.h"

namespace orvo {
namespace {

std::string Trim(std::string_view s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return "";
  const size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return out;
}

// The bracketed names that end an element's argument.
const std::vector<std::string>& ArgumentKeywords() {
  static const std::vector<std::string> keywords = [] {
    std::vector<std::string> k;
    for (const char* name : {"Window", "ClickLeft", "ClickRight", "DblClickLeft", "DblClickRight",
                             "Drag", "ClickLeftDown", "ClickLeftUp", "ClickRightDown",
                             "ClickRightUp", "Move", "SendKey", "Delay"}) {
      k.push_back(Lower(std::string("[\"") + name + "\"]"));
    }
    return k;
  }();
  return keywords;
}

// Where the next keyword starts at or after from, in the lower-cased text. One
// pass that stops at the first: searching the rest of the text for each keyword in
// turn made a selector of a few hundred elements take time in the square of its
// length.
size_t NextKeyword(const std::string& lowerText, size_t from) {
  for (size_t at = lowerText.find('[', from); at != std::string::npos;
       at = lowerText.find('[', at + 1)) {
    for (const auto& k : ArgumentKeywords()) {
      if (lowerText.compare(at, k.size(), k) == 0) return at;
    }
  }
  return std::string::npos;
}

// The text between the end of the first `open` and the start of `close` found
// after it (first or last occurrence); "" when a marker is missing.
std::string Between(std::string_view arg, std::string_view open, std::string_view close,
                    bool lastClose) {
  const size_t o = arg.find(open);
  if (o == std::string_view::npos) return "";
  const size_t start = o + open.size();
  const size_t c = lastClose ? arg.rfind(close) : arg.find(close, start);
  if (c == std::string_view::npos || c < start) return "";
  return std::string(arg.substr(start, c - start));
}

// Exchange sort: for each place, swap it with every later place that is smaller.
void ExchangeSort(std::vector<Hwnd>& v, const std::function<bool(Hwnd, Hwnd)>& greater) {
  for (size_t i = 0; i < v.size(); ++i) {
    for (size_t j = i + 1; j < v.size(); ++j) {
      if (greater(v[i], v[j])) std::swap(v[i], v[j]);
    }
  }
}

// Caption buffer of GetWindowTextA: 260 characters with the NUL.
constexpr size_t kCaptionChars = 259;
constexpr size_t kClassChars = 255;
constexpr uint64_t kFileTimeTicksPerSecond = 10'000'000;

}  // namespace

std::string SelectorElement(const std::string& className, const std::string& caption, int number) {
  std::string e(kWindowElementHead);
  e += className;
  e += "\",\"";
  e += caption;
  e += "\",";
  e += std::to_string(number);
  e += ")";
  return e;
}

std::vector<SelectorStep> ParseSelector(std::string_view text) {
  std::vector<SelectorStep> steps;
  const std::string lower = Lower(text);
  const std::string windowName = Lower("[\"Window\"]");
  size_t s = 0;
  while (s < text.size()) {
    if (text[s] != '[') {
      ++s;
      continue;
    }
    const size_t e = text.find(']', s);
    if (e == std::string_view::npos) {
      ++s;
      continue;
    }
    const std::string name = lower.substr(s, e - s + 1);
    const size_t argStart = e + 1;
    size_t argEnd = NextKeyword(lower, argStart);
    if (argEnd == std::string::npos) argEnd = text.size();
    if (name == windowName) {
      const std::string_view arg = text.substr(argStart, argEnd - argStart);
      SelectorStep step;
      step.className = Between(arg, "(\"", "\",", false);
      step.caption = Between(arg, "\",\"", "\",", true);
      const size_t lastQuoteComma = arg.rfind("\",");
      const size_t lastParen = arg.rfind(')');
      if (lastQuoteComma != std::string_view::npos && lastParen != std::string_view::npos &&
          lastParen > lastQuoteComma + 2) {
        step.number = CellSmall(arg.substr(lastQuoteComma + 2, lastParen - lastQuoteComma - 2));
      }
      steps.push_back(std::move(step));
    }
    s = argEnd;
  }
  return steps;
}

std::string CleanClassName(std::string_view raw) {
  std::string_view s = raw.substr(0, std::min(raw.size(), kClassChars));
  s = s.substr(0, s.find('\0'));
  return Trim(s);
}

namespace {

template <class Char>
std::basic_string<Char> CleanCaptionText(std::basic_string_view<Char> raw) {
  std::basic_string_view<Char> s = raw.substr(0, std::min(raw.size(), kCaptionChars));
  s = s.substr(0, s.find(Char('\0')));
  std::basic_string<Char> out;
  for (Char c : s) {
    if (c == '#' || c == '<' || c == '>' || c == '[' || c == ']' || c == '(' || c == ')') continue;
    out.push_back(c);
  }
  const size_t b = out.find_first_not_of(Char(' '));
  if (b == std::basic_string<Char>::npos) return {};
  return out.substr(b, out.find_last_not_of(Char(' ')) - b + 1);
}

}  // namespace

std::string CleanCaption(std::string_view raw) { return CleanCaptionText(raw); }

std::u16string CleanCaption(std::u16string_view raw) { return CleanCaptionText(raw); }

std::string WindowTargeting::ClassOf(Hwnd w) { return CleanClassName(desktop_.windows.ClassName(w)); }

std::string WindowTargeting::CaptionOf(Hwnd w) { return CleanCaption(desktop_.windows.WindowText(w)); }

std::u16string WindowTargeting::ShownCaptionOf(Hwnd w) {
  return CleanCaption(std::u16string_view(desktop_.windows.WindowTextUnicode(w)));
}

uint64_t WindowTargeting::CreationSeconds(Hwnd w) {
  uint32_t pid = 0;
  desktop_.windows.WindowThreadProcessId(w, &pid);
  if (pid == 0) return 0;
  if (const auto it = starts_.find(w); it != starts_.end() && it->second.processId == pid) {
    return it->second.seconds;
  }
  const uint64_t seconds = desktop_.processes.CreationTime(pid) / kFileTimeTicksPerSecond;
  // A time that could not be read is asked again; the map stays small.
  if (seconds != 0) {
    if (starts_.size() >= 4096) starts_.clear();
    starts_[w] = {pid, seconds};
  }
  return seconds;
}

Hwnd WindowTargeting::RealParent(Hwnd w) {
  WindowOps& ops = desktop_.windows;
  const Hwnd parent = ops.GetParent(w);
  if (parent == kNoWindow) return kNoWindow;
  for (Hwnd c = ops.GetWindow(parent, win::GW_CHILD); c != kNoWindow; c = ops.GetWindow(c, win::GW_HWNDNEXT)) {
    if (c == w) return parent;
  }
  return kNoWindow;
}

int WindowTargeting::ChildNumber(Hwnd w) {
  WindowOps& ops = desktop_.windows;
  const Hwnd parent = static_cast<Hwnd>(ops.GetWindowLong(w, win::GWL_HWNDPARENT));
  if (parent == kNoWindow) return 1;
  const std::string cls = ClassOf(w);
  int number = 1;
  for (Hwnd c = ops.GetWindow(parent, win::GW_CHILD); c != kNoWindow && c != w;
       c = ops.GetWindow(c, win::GW_HWNDNEXT)) {
    if (ClassOf(c) == cls) ++number;
  }
  return number;
}

std::vector<Hwnd> WindowTargeting::LikeTopLevels(const std::string& className,
                                                 const std::string& caption) {
  WindowOps& ops = desktop_.windows;
  std::vector<Hwnd> like;
  for (Hwnd w = ops.FindWindow(std::nullopt, std::nullopt); w != kNoWindow;
       w = ops.GetWindow(w, win::GW_HWNDNEXT)) {
    if (ClassOf(w) != className) continue;
    if (CaptionMode() && CaptionOf(w) != caption) continue;
    like.push_back(w);
  }
  return like;
}

void WindowTargeting::SortByHandle(std::vector<Hwnd>& windows) {
  ExchangeSort(windows, [](Hwnd a, Hwnd b) { return a > b; });
}

namespace {

uint64_t TimeOf(const std::vector<std::pair<Hwnd, uint64_t>>& times, Hwnd w) {
  for (const auto& [h, t] : times) {
    if (h == w) return t;
  }
  return 0;
}

}  // namespace

WindowTargeting::CreationTimes WindowTargeting::ReadCreationTimes(const std::vector<Hwnd>& windows) {
  CreationTimes times;
  times.reserve(windows.size());
  for (Hwnd w : windows) times.emplace_back(w, CreationSeconds(w));
  return times;
}

void WindowTargeting::SortByCreation(std::vector<Hwnd>& windows, const CreationTimes& times) {
  // Windows whose time cannot be read go after the others, in handle order.
  auto timeOf = [&](Hwnd w) { return TimeOf(times, w); };
  ExchangeSort(windows, [&](Hwnd a, Hwnd b) {
    const uint64_t ta = timeOf(a), tb = timeOf(b);
    if (ta == 0 || tb == 0) {
      if (ta == 0 && tb == 0) return a > b;
      return ta == 0;
    }
    return ta > tb;
  });
}

int WindowTargeting::TopLevelNumber(Hwnd w) {
  std::vector<Hwnd> like = LikeTopLevels(ClassOf(w), CaptionMode() ? CaptionOf(w) : "");
  if (CreationSeconds(w) != 0) {
    SortByCreation(like, ReadCreationTimes(like));
  } else {
    SortByHandle(like);
  }
  const auto it = std::find(like.begin(), like.end(), w);
  return it == like.end() ? 1 : int(it - like.begin()) + 1;
}

std::string WindowTargeting::BuildWindowSelector(Hwnd window) {
  std::string selector;
  // A window tree is never deeper than this; it also stops a cycle of parents.
  for (int depth = 0; window != kNoWindow && depth < 256; ++depth) {
    const std::string caption = CaptionMode() ? CaptionOf(window) : "";
    const Hwnd parent = RealParent(window);
    const int number = parent != kNoWindow ? ChildNumber(window) : TopLevelNumber(window);
    selector = SelectorElement(ClassOf(window), caption, number) + selector;
    window = parent;
  }
  return selector;
}

bool WindowTargeting::PinnedStep(const SelectorStep& step) const {
  return pinned_ != kNoWindow && step.className == pinStep_.className &&
         (!CaptionMode() || step.caption == pinStep_.caption);
}

std::vector<Hwnd> WindowTargeting::MatchingTopLevels(const SelectorStep& step) {
  std::vector<Hwnd> like = LikeTopLevels(step.className, CaptionMode() ? step.caption : "");
  const CreationTimes times = ReadCreationTimes(like);
  SortByHandle(like);
  const bool anyTime = std::any_of(times.begin(), times.end(), [](const auto& t) { return t.second != 0; });
  if (anyTime) SortByCreation(like, times);
  return like;
}

Hwnd WindowTargeting::TopLevelLookup(const SelectorStep& step) {
  // The run has looked at its window before the row: a window gone since reads
  // no class, and the row says so.
  if (PinnedStep(step)) return pinned_;
  if (step.number < 1) return kNoWindow;
  std::vector<Hwnd> like = LikeTopLevels(step.className, CaptionMode() ? step.caption : "");
  if (like.size() < size_t(step.number)) return kNoWindow;
  const CreationTimes times = ReadCreationTimes(like);
  SortByHandle(like);
  const Hwnd byHandle = like[size_t(step.number - 1)];
  if (TimeOf(times, byHandle) == 0) return byHandle;
  SortByCreation(like, times);
  return like[size_t(step.number - 1)];
}

Hwnd WindowTargeting::ChildLookup(Hwnd parent, const SelectorStep& step) {
  if (parent == kNoWindow || step.number < 1) return kNoWindow;
  WindowOps& ops = desktop_.windows;
  int seen = 0;
  for (Hwnd c = ops.GetWindow(parent, win::GW_CHILD); c != kNoWindow; c = ops.GetWindow(c, win::GW_HWNDNEXT)) {
    if (ClassOf(c) == step.className && ++seen == step.number) return c;
  }
  return kNoWindow;
}

Hwnd WindowTargeting::FindWindowBySelector(std::string_view text, SelectorMiss* miss) {
  Hwnd found = kNoWindow;
  Hwnd current = kNoWindow;
  bool childFailed = false;
  int32_t number = 0;
  for (const SelectorStep& step : ParseSelector(text)) {
    ++number;
    desktop_.clock.PumpDuringRun(0);
    // Once a child lookup has failed nothing below it can be found: no more waiting.
    if (childFailed) continue;
    const bool topLevel = found == kNoWindow;
    Hwnd w = kNoWindow;
    for (int64_t elapsed = 0;; elapsed += 100) {
      desktop_.clock.PumpDuringRun(0);
      w = topLevel ? TopLevelLookup(step) : ChildLookup(current, step);
      if (w != kNoWindow || elapsed > settings_.waitWindowExists) break;
      BusyWait(desktop_.clock, 100);
    }
    if (topLevel) {
      found = w;
    } else if (w == kNoWindow) {
      childFailed = true;
    }
    if (miss && w != kNoWindow) *miss = SelectorMiss{};
    if (miss && w == kNoWindow && miss->step == 0) {
      miss->step = number;
      miss->element = SelectorElement(step.className, step.caption, step.number);
    }
    current = w;
  }
  return current;
}

Hwnd WindowTargeting::WindowAtPoint(int32_t x, int32_t y) {
  WindowOps& ops = desktop_.windows;
  const Point p{x, y};
  Hwnd w = ops.WindowFromPoint(p);
  if (w == kNoWindow) return kNoWindow;
  Rect best;
  ops.GetWindowRect(w, &best);
  const Hwnd parent = ops.GetParent(w);
  if (parent == kNoWindow) return w;
  auto area = [](const Rect& r) { return int64_t(r.Width()) * r.Height(); };
  auto contains = [&](const Rect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
  for (Hwnd q = ops.GetWindow(w, win::GW_HWNDNEXT); q != kNoWindow; q = ops.GetWindow(q, win::GW_HWNDNEXT)) {
    Rect r;
    if (!ops.GetWindowRect(q, &r)) continue;
    if (contains(r) && ops.GetParent(q) == parent && ops.IsWindowVisible(q) && area(r) < area(best)) {
      w = q;
      best = r;
    }
  }
  return w;
}

Hwnd WindowTargeting::RootWindow(Hwnd window) {
  Hwnd last = window;
  for (int depth = 0; depth < 256; ++depth) {
    const Hwnd up = static_cast<Hwnd>(desktop_.windows.GetWindowLong(last, win::GWL_HWNDPARENT));
    if (up == kNoWindow) break;
    last = up;
  }
  return last;
}

bool WindowTargeting::IsWindowHung(Hwnd window) {
  Hwnd q = static_cast<Hwnd>(desktop_.windows.GetWindowLong(window, win::GWL_HWNDPARENT));
  if (q == kNoWindow) q = window;
  if (q == kNoWindow) return false;
  return !desktop_.messages.SendNullWithTimeout(q, 1000);
}

void WindowTargeting::ForceToFront(Hwnd window, uint32_t foregroundThread, uint32_t windowThread,
                                   bool setFirst) {
  WindowOps& ops = desktop_.windows;
  const bool attach = foregroundThread != windowThread;
  if (attach) ops.AttachThreadInput(foregroundThread, windowThread, true);
  if (setFirst) ops.SetForegroundWindow(window);
  for (int i = 0; i < 11 && ops.GetForegroundWindow() != window; ++i) {
    ops.SetForegroundWindow(window);
    desktop_.clock.Sleep(10);
  }
  if (attach) ops.AttachThreadInput(foregroundThread, windowThread, false);
}

void WindowTargeting::BringToFront(Hwnd window) {
  WindowOps& ops = desktop_.windows;
  const Hwnd fg = ops.GetForegroundWindow();
  if (fg == window) return;
  const uint32_t fgThread = ops.WindowThreadProcessId(fg, nullptr);
  const uint32_t thread = ops.WindowThreadProcessId(window, nullptr);
  ForceToFront(window, fgThread, thread, true);
  ops.ShowWindow(window, ops.IsIconic(window) ? win::SW_RESTORE : win::SW_SHOW);
}

void WindowTargeting::FocusRootAndType(Hwnd window, const std::string& text, Typer& typer) {
  WindowOps& ops = desktop_.windows;
  const Hwnd r = RootWindow(window);
  const Hwnd fg = ops.GetForegroundWindow();
  if (r == fg) {
    if (!text.empty()) typer.TapKey(text);
    return;
  }
  const uint32_t fgThread = ops.WindowThreadProcessId(fg, nullptr);
  const uint32_t thread = ops.WindowThreadProcessId(r, nullptr);
  const bool sameThread = fgThread == thread;
  if (!sameThread) ops.AttachThreadInput(fgThread, thread, true);
  if (sameThread) ops.SetForegroundWindow(r);
  for (int i = 0; i < 11 && ops.GetForegroundWindow() != r; ++i) {
    ops.SetForegroundWindow(r);
    desktop_.clock.Sleep(10);
  }
  if (!text.empty()) typer.TapKey(text);
  if (!sameThread) ops.AttachThreadInput(fgThread, thread, false);
  ops.ShowWindow(r, ops.IsIconic(r) ? win::SW_RESTORE : win::SW_SHOW);
}

void WindowTargeting::HighlightWindow(Hwnd window, int32_t thickness) {
  if (!desktop_.windows.IsWindow(window)) return;
  desktop_.windows.DrawHighlightFrame(window, thickness);
}

}  // namespace orvo
