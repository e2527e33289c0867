// The recorder: while it records, a low-level mouse hook and keyboard hook turn
// presses into click rows and key text, each with the time since the previous
// recorded event as its wait.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "aids/record_sink.h"
#include "platform/desktop.h"
#include "script/settings.h"

namespace orvo {

enum class RecorderState { Run, Pause, Stop };
// "RUN", "PAUSE", "STOP".
const char* RecorderStateText(RecorderState s);

// The text of a recorded key. shifted: Shift was held at the key press;
// layoutChar: what MapVirtualKeyExA (MAPVK_VK_TO_CHAR) gives the key in the
// foreground window's layout. "" for a key that gives no text.
std::string RecordedKeyText(uint32_t vk, bool shifted, uint32_t layoutChar);

// The layout character of a key in the foreground window's keyboard layout.
uint32_t ForegroundLayoutChar(Desktop& desktop, uint32_t vk);

// The top-left corner of the recorder's toolbar: at the top edge of the monitor
// that shows ORVO's window, flush with its right edge (on the primary monitor,
// top 0 and left the screen width less the toolbar's).
Point RecorderToolbarCorner(const Rect& mainWindow, const std::vector<Monitor>& monitors,
                            int32_t toolbarWidth);

// Which of the toolbar's buttons are enabled.
struct RecorderButtons {
  bool start = true;
  bool pause = false;
  bool stop = false;
  bool operator==(const RecorderButtons& o) const {
    return start == o.start && pause == o.pause && stop == o.stop;
  }
};

class Recorder {
 public:
  Recorder(Desktop& desktop, const Settings& settings, RecordSink& sink)
      : desktop_(desktop), settings_(settings), sink_(sink) {}
  ~Recorder() { RemoveHooks(); }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // CmdStart: both hooks (each unless installed), the clock restarted, "RUN".
  void Start();
  // CmdPause: both hooks removed, "PAUSE".
  void Pause();
  // CmdStop: "STOP", both hooks removed (the view closes the toolbar).
  void Stop();

  RecorderState State() const { return state_; }
  RecorderButtons Buttons() const { return buttons_; }
  // Where the toolbar opens, beside the main window that opened it.
  Point ToolbarCorner(Hwnd mainWindow, int32_t toolbarWidth);
  bool MouseHookInstalled() const { return mouseHook_ != 0; }
  bool KeyboardHookInstalled() const { return keyboardHook_ != 0; }

  // The hooks' events, handled on the user-interface thread in order.
  void OnMouseEvent(const MouseHookEvent& e);
  void OnKeyboardEvent(const KeyboardHookEvent& e);

 private:
  void RemoveHooks();
  // Whole milliseconds since the previous recorded event, rounded.
  int64_t WaitSinceLast(uint64_t eventUs) const;

  Desktop& desktop_;
  const Settings& settings_;
  RecordSink& sink_;
  RecorderState state_ = RecorderState::Stop;
  RecorderButtons buttons_;
  uint32_t mouseHook_ = 0;
  uint32_t keyboardHook_ = 0;
  uint64_t lastEventUs_ = 0;
};

}  // namespace orvo
