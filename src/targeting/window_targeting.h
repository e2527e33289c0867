// Describing a target window as a selector text and finding it again; the window
// operations that several parts of the program share.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "keyboard/typing.h"
#include "platform/desktop.h"
#include "script/settings.h"

namespace orvo {

// The head of one selector element: ["Window"]("
constexpr std::string_view kWindowElementHead = "[\"Window\"](\"";

// One element of a selector: the window's class, caption (caption mode) and number.
std::string SelectorElement(const std::string& className, const std::string& caption, int number);

// The parts of one element's argument, as the lookup reads them.
struct SelectorStep {
  std::string className;
  std::string caption;
  int16_t number = 0;
};
std::vector<SelectorStep> ParseSelector(std::string_view text);

// The first step of a selector that matched nothing: its number from 1 and its
// element as the selector spells it.
struct SelectorMiss {
  int32_t step = 0;
  std::string element;
};

// Class names are trimmed and cut at 255 characters; captions lose "#<>[]()" too.
std::string CleanClassName(std::string_view raw);
std::string CleanCaption(std::string_view raw);
std::u16string CleanCaption(std::u16string_view raw);

class WindowTargeting {
 public:
  WindowTargeting(Desktop& desktop, const Settings& settings)
      : desktop_(desktop), settings_(settings) {}

  std::string BuildWindowSelector(Hwnd window);
  // Waits up to WAIT_WINDOW_EXISTS for each element's window; none when not
  // found, and then the first step that matched nothing goes to miss.
  Hwnd FindWindowBySelector(std::string_view text, SelectorMiss* miss = nullptr);

  // The smallest visible control under a screen point.
  Hwnd WindowAtPoint(int32_t x, int32_t y);
  Hwnd RootWindow(Hwnd window);
  bool IsWindowHung(Hwnd window);
  void BringToFront(Hwnd window);
  void FocusRootAndType(Hwnd window, const std::string& text, Typer& typer);
  void HighlightWindow(Hwnd window, int32_t thickness);

  // The like top-level windows of a selector's first step (its number aside), in
  // the order its numbers count them: by process creation time, else by handle.
  std::vector<Hwnd> MatchingTopLevels(const SelectorStep& step);
  // For a run of one window among several: a top-level step of the same class
  // (and caption, in caption mode) finds this window, whatever number it names
  // (the run tells when it has closed).
  void PinTopLevel(const SelectorStep& step, Hwnd window) {
    pinStep_ = step;
    pinned_ = window;
  }

  // Name reads as the selector uses them.
  std::string ClassOf(Hwnd w);
  std::string CaptionOf(Hwnd w);
  // The same caption rule over the Unicode caption, for what is shown to the user.
  std::u16string ShownCaptionOf(Hwnd w);
  // The parent that holds the window among its children, or none.
  Hwnd RealParent(Hwnd w);
  int ChildNumber(Hwnd w);
  int TopLevelNumber(Hwnd w);
  // Creation time of the window's process in whole seconds, 0 when unknown.
  uint64_t CreationSeconds(Hwnd w);

 private:
  bool CaptionMode() const { return settings_.controlCaption == 1; }
  std::vector<Hwnd> LikeTopLevels(const std::string& className, const std::string& caption);
  void SortByHandle(std::vector<Hwnd>& windows);
  // Each window's creation time, read once: a lookup decides and sorts by them.
  using CreationTimes = std::vector<std::pair<Hwnd, uint64_t>>;
  CreationTimes ReadCreationTimes(const std::vector<Hwnd>& windows);
  void SortByCreation(std::vector<Hwnd>& windows, const CreationTimes& times);
  Hwnd TopLevelLookup(const SelectorStep& step);
  Hwnd ChildLookup(Hwnd parent, const SelectorStep& step);
  void ForceToFront(Hwnd window, uint32_t foregroundThread, uint32_t windowThread, bool setFirst);

  bool PinnedStep(const SelectorStep& step) const;

  Desktop& desktop_;
  const Settings& settings_;
  SelectorStep pinStep_;
  Hwnd pinned_ = kNoWindow;
  // Creation times read, by window, with the process id they were read for: a
  // window still owned by that id means the same live process, whose start never
  // changes (each read opens the process: three calls to the system a row).
  struct KnownStart {
    uint32_t processId;
    uint64_t seconds;
  };
  std::unordered_map<Hwnd, KnownStart> starts_;
};

}  // namespace orvo
