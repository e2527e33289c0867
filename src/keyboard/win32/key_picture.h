// The keyboard picture drawn from the key areas the hit tests use, so every key
// lies exactly on its hit area at any scale.
#pragma once
#include <vector>

#include "keyboard/key_areas.h"
#include "platform/win32/owned_handle.h"
#include "platform/win32/window_proc.h"
#include "platform/win32/windows_include.h"

namespace orvo::win32 {

// Draws the picture with its top-left corner at (left, top) of dc, twips scaled
// at dpi; the two-character keys show their shifted character when shift is on.
void DrawKeyPicture(HDC dc, int left, int top, const std::vector<KeyArea>& areas, bool shift,
                    int dpi, COLORREF background);

// A point of the picture in pixels as twips at dpi, for the hit tests.
inline int PictureTwips(int pixels, int dpi) { return ::MulDiv(pixels, 1440, dpi); }

}  // namespace orvo::win32

#include <functional>
#include <string>

namespace orvo::win32 {

// Picture1 of the two keyboards: a child window that paints the picture and
// reports the pointer in twips of the picture.
class KeyPictureControl {
 public:
  KeyPictureControl() = default;
  KeyPictureControl(const KeyPictureControl&) = delete;
  KeyPictureControl& operator=(const KeyPictureControl&) = delete;

  // The picture at (x, y) pixels of parent, sized to the picture at dpi.
  HWND Create(HWND parent, int x, int y, int dpi, const std::vector<KeyArea>& areas,
              COLORREF background);
  HWND Window() const { return window_; }
  // The two-character keys show their shifted character.
  void SetShift(bool shift);
  // The pointer over a key, from a cursor file; the arrow elsewhere, and over
  // the keys too when the file is missing. The cursor lives as long as this.
  HCURSOR LoadKeyCursor(const std::string& file);
  // A click on the picture leaves the active window as it is.
  void SetNoActivate(bool on) { noActivate_ = on; }

  // The pointer moved to (x, y) twips: true when it is over a key.
  std::function<bool(int x, int y)> onMove;
  std::function<void()> onDown;
  std::function<void()> onUp;
  // A press and release on the picture.
  std::function<void()> onClick;

 private:
  friend LRESULT CALLBACK WindowProcFor<KeyPictureControl>(HWND, UINT, WPARAM, LPARAM) noexcept;
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  const std::vector<KeyArea>* areas_ = nullptr;
  int dpi_ = 96;
  COLORREF background_ = 0;
  bool shift_ = false;
  bool overKey_ = false;
  bool pressed_ = false;
  bool noActivate_ = false;
  OwnedCursor keyCursor_;
};

}  // namespace orvo::win32
