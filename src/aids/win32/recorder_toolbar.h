// FrmRecorderMK: the recorder's small always-on-top toolbar with its Start, Pause
// and Stop picture buttons. The main window is hidden while it is open.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "aids/recorder.h"
#include "platform/win32/window_proc.h"
#include "platform/win32/windows_include.h"

namespace orvo::aids {

constexpr wchar_t kRecorderClass[] = L"ORVORecorderMK";
enum RecorderButtonId : int { kCmdStart = 1201, kCmdRecPause, kCmdRecStop };

class RecorderToolbar {
 public:
  // onClosed runs after Stop, when the toolbar is gone.
  RecorderToolbar(Recorder& recorder, std::function<void()> onClosed)
      : recorder_(recorder), onClosed_(std::move(onClosed)) {}
  ~RecorderToolbar();
  RecorderToolbar(const RecorderToolbar&) = delete;
  RecorderToolbar& operator=(const RecorderToolbar&) = delete;

  // Creates and shows the toolbar at the top right of the owner's monitor, topmost, and
  // starts recording. False when the window could not be made.
  bool Open(HWND owner);
  bool IsOpen() const { return window_ != nullptr; }
  // The toolbar and its buttons: presses there are not recorded.
  std::vector<HWND> Windows() const;

  void Start();
  void Pause();
  void Stop();

 private:
  friend LRESULT CALLBACK win32::WindowProcFor<RecorderToolbar>(HWND, UINT, WPARAM,
                                                                 LPARAM) noexcept;
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void ApplyButtons();
  void DrawButton(const DRAWITEMSTRUCT& item);

  Recorder& recorder_;
  std::function<void()> onClosed_;
  HWND window_ = nullptr;
  HWND start_ = nullptr;
  HWND pause_ = nullptr;
  HWND stop_ = nullptr;
  int scale_ = 1;
};

}  // namespace orvo::aids
