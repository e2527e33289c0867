// Carries out a row bound to a target window by posting messages to it.
#pragma once
#include <cstdint>
#include <string>

#include "actions/run_signal.h"
#include "keyboard/typing.h"
#include "platform/companion.h"
#include "platform/desktop.h"
#include "script/played_row.h"
#include "script/settings.h"
#include "targeting/window_targeting.h"

namespace orvo {

// The key code of a key name ("{ENTER}" 13, "`" 192...), compared exactly;
// -1 when the text is no name.
int32_t KeyTokenCode(std::string_view text);
// As KeyTokenCode, but the upper-cased code of the first character when no name matches.
int32_t KeyCodeOf(std::string_view text);

// Mouse lParam: client x in the low word, y in the high word.
constexpr int32_t MakeLParam(int32_t x, int32_t y) {
  return static_cast<int32_t>((uint32_t(uint16_t(x))) | (uint32_t(uint16_t(y)) << 16));
}

// Key lParams: the same few values for every key, whatever its real scan code
// (0x1C, Enter's, on every ordinary key). Targets have always received exactly
// these, and a program that reads the scan code or the flags of a posted key
// would act differently on any other value: they stay fixed.
constexpr int32_t kKeyLParam = 0x001C0001;
constexpr int32_t kSysKeyLParam = 0x60100001;
constexpr int32_t kMenuKeyLParam = 0x20380001;
constexpr int32_t kHeldModifierDown = 0x21380001;
constexpr int32_t kHeldModifierUp = static_cast<int32_t>(0xC0380001u);
// Wheel wParams: one notch down and up.
constexpr uint32_t kWheelDown = 0xFF880000u;
constexpr uint32_t kWheelUp = 0x00780000u;

class WindowExecutor final : public KeptAttachment {
 public:
  WindowExecutor(Desktop& desktop, const Settings& settings, WindowTargeting& targeting,
                 Typer& typer, CompanionLibrary& companion, RunSignal& run)
      : desktop_(desktop),
        settings_(settings),
        targeting_(targeting),
        typer_(typer),
        companion_(companion),
        run_(run) {}

  // The row at its window point (px, py).
  void Execute(Hwnd window, const PlayedRow& row);

  // While on, a row that only posts to its window stays attached to the
  // window's thread after it, for the next row to the same window, as long as
  // the window is in front and its thread answered the row's hung test. Only a
  // player that calls ReleaseAttachment at every point where the user or
  // another action could come in between turns it on.
  void KeepAttachmentBetweenRows(bool on) {
    keepBetweenRows_ = on;
    if (!on) ReleaseAttachment();
  }
  void ReleaseAttachment() override;
  // The window whose thread stays attached, or none.
  Hwnd AttachedWindow() const { return held_; }
  // The file-script runner's older variant.
  void ExecuteFromFile(Hwnd window, const PlayedRow& row);

  // The same from cell texts.
  void ExecuteInWindow(Hwnd window, const std::string& code, const std::string& value, int32_t px,
                       int32_t py, const std::string& ctrl, const std::string& shift,
                       const std::string& alt);
  void ExecuteInWindowFromFile(Hwnd window, const std::string& code, const std::string& value,
                               int32_t px, int32_t py, const std::string& ctrl,
                               const std::string& shift, const std::string& alt);

 private:
  struct ClientPoint {
    Point point;
    bool restoreCursor = false;
    Point savedCursor;
  };
  ClientPoint ResolvePoint(Hwnd window, int32_t px, int32_t py, bool bringToFront,
                           bool setForegroundOnly);
  void RestoreCursor(const ClientPoint& p);
  void PlainPath(Hwnd window, const PlayedRow& row);
  void ModifierPath(Hwnd window, const PlayedRow& row);
  // Typed keys name their message by the code compared exactly.
  void KeyMessages(Hwnd target, Action exact, const std::string& value);
  void PostKey(Hwnd target, Action exact, uint32_t k);
  void MoveWindowTo(Hwnd window, Point p);
  void SleepScript(const std::string& value);
  void Wheel(Hwnd window, uint32_t wParam, uint32_t scroll, int32_t lParam, int32_t notches);
  void PostModifierKeyDown(Hwnd window, const std::string& value, bool altNumber);
  // One button action (button and step as their enum values): a click waits the
  // step wait between down and up; a full double click is down, up, double, up.
  void PostButton(Hwnd window, int button, int step, int32_t lParam, uint32_t downWParam,
                  bool fullDoubleClick);
  void OlderMouseAction(Hwnd window, Action action, int32_t px, int32_t py);
  // The row may leave its attachment for the next one.
  bool MayKeepAttachment(Hwnd window, const PlayedRow& row);
  // The kept attachment still serves this row.
  bool KeptAttachmentServes(Hwnd window, const PlayedRow& row);
  // Keeps this row's attachment when the window can be watched cheaply.
  bool HoldAttachment(Hwnd window);
  bool Post(Hwnd w, uint32_t msg, uint32_t wParam, int32_t lParam) {
    return desktop_.messages.PostMessageA(w, msg, wParam, lParam);
  }

  Desktop& desktop_;
  const Settings& settings_;
  WindowTargeting& targeting_;
  Typer& typer_;
  CompanionLibrary& companion_;
  RunSignal& run_;

  bool keepBetweenRows_ = false;
  bool inRow_ = false;
  bool releaseAfterRow_ = false;
  Hwnd held_ = kNoWindow;
  Hwnd heldTop_ = kNoWindow;
};

}  // namespace orvo
