#include "editor/win32/key_picker_form.h"

#include <algorithm>

#include "editor/key_picker.h"
#include "editor/win32/balloon_tooltip.h"
#include "editor/win32/modal_loop.h"
#include "editor/win32/ui_font.h"
#include "keyboard/win32/key_picture.h"
#include "platform/win32/owned_handle.h"
#include "platform/win32/window_proc.h"

namespace orvo::editor {
namespace {

constexpr wchar_t kClassName[] = L"OrvoFrmKeyboard";
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr int kIdShift = 1;
constexpr int kIdLabel2 = 2;
constexpr int kIdLabel1 = 3;
constexpr int kIdExit = 4;

class KeyPickerForm {
 public:
  KeyPickerForm(ActionPanel& panel, Language language) : picker_(panel), language_(language) {}
  // A window the modal loop left (the program's end) goes before the fonts and
  // the brush it draws with.
  ~KeyPickerForm() { win32::DestroyOwnWindow(window_); }
  KeyPickerForm(const KeyPickerForm&) = delete;
  KeyPickerForm& operator=(const KeyPickerForm&) = delete;

  bool Create(HWND owner, const std::string& cursorFile) {
    win32::RegisterWindowClassFor<KeyPickerForm>(kClassName, ::LoadCursorW(nullptr, IDC_ARROW),
                                                 nullptr);
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    dpi_ = SystemDpi();
    yellow_.reset(::CreateSolidBrush(kYellow));
    font_.reset(CreateUiFont(8, dpi_));
    bold_.reset(CreateUiFont(8, dpi_, true));
    RECT main{};
    ::GetWindowRect(owner, &main);
    const Point place = KeyPickerPlace({main.left, main.top, main.right, main.bottom}, dpi_);
    // A tool window owned by the main window: no border, no taskbar button.
    window_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"FrmKeyboard", WS_POPUP, place.x,
                                place.y, Px(7560), Px(2715), owner, nullptr, instance, this);
    if (!window_) return false;
    HWND shift = Add(L"BUTTON", L"Shift", BS_AUTOCHECKBOX | WS_TABSTOP, kIdShift, 0, -30, 945, 285);
    ::SendMessageW(shift, WM_SETFONT, reinterpret_cast<WPARAM>(bold_.get()), FALSE);
    // The two labels sit at the top edge: a text box draws its text from its own
    // top, so any part above the window would be cut off.
    Add(L"STATIC", win32::Wide(UiString(language_, 301)), SS_LEFT | SS_NOPREFIX, kIdLabel2, 1470,
        0, 2850, 255);
    Add(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kIdLabel1, 4335, 0, 2900, 255);
    Add(L"BUTTON", L"", BS_OWNERDRAW, kIdExit, 7290, 15, 240, 240);
    picture_.Create(window_, 0, Px(255), dpi_, KeyPickerAreas(), kYellow);
    picture_.onMove = [this](int x, int y) {
      const bool over = picker_.MouseMove(x, y);
      ::SetDlgItemTextA(window_, kIdLabel1, picker_.Label().c_str());
      return over;
    };
    picture_.onClick = [this] {
      if (picker_.Click()) ::DestroyWindow(window_);
    };
    cursor_ = picture_.LoadKeyCursor(cursorFile);  // the Exit and Shift buttons' too
    tooltip_.Create(window_);
    ::ShowWindow(window_, SW_SHOW);
    ::SetForegroundWindow(window_);
    return true;
  }

  HWND Window() const { return window_; }

 private:
  int Px(int twips) const { return TwipsToPixels(twips, dpi_); }

  HWND Add(const wchar_t* cls, const wchar_t* text, DWORD style, int id, int left, int top,
           int width, int height) {
    HWND w = ::CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, Px(left), Px(top),
                               Px(width), Px(height), window_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               ::GetModuleHandleW(nullptr), nullptr);
    if (w) ::SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    return w;
  }

  void DrawExit(const DRAWITEMSTRUCT& item) {
    RECT r = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    ::DrawFrameControl(item.hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    ::InflateRect(&r, -4, -4);
    if (pressed) ::OffsetRect(&r, 1, 1);
    win32::OwnedPen pen(::CreatePen(PS_SOLID, std::max(1, dpi_ / 64), RGB(200, 0, 0)));
    win32::Selected inPen(item.hDC, pen.get());
    ::MoveToEx(item.hDC, r.left, r.top, nullptr);
    ::LineTo(item.hDC, r.right, r.bottom);
    ::MoveToEx(item.hDC, r.right - 1, r.top, nullptr);
    ::LineTo(item.hDC, r.left - 1, r.bottom);
  }

  friend LRESULT CALLBACK win32::WindowProcFor<KeyPickerForm>(HWND, UINT, WPARAM, LPARAM) noexcept;

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = window_;  // still there after WM_NCDESTROY clears window_
    switch (message) {
      case WM_ERASEBKGND: {
        RECT r;
        ::GetClientRect(window, &r);
        ::FillRect(reinterpret_cast<HDC>(wParam), &r, yellow_.get());
        return 1;
      }
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLORBTN: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        ::SetBkColor(dc, kYellow);
        ::SetTextColor(dc, id == kIdLabel2 ? RGB(0, 0, 255)
                           : id == kIdLabel1 ? RGB(128, 0, 128)
                                             : RGB(0, 0, 0));
        return reinterpret_cast<LRESULT>(yellow_.get());
      }
      case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlID == kIdExit) {
          DrawExit(*item);
          return TRUE;
        }
        break;
      }
      case WM_SETCURSOR:
        if (cursor_ && (reinterpret_cast<HWND>(wParam) == ::GetDlgItem(window, kIdExit) ||
                        reinterpret_cast<HWND>(wParam) == ::GetDlgItem(window, kIdShift))) {
          ::SetCursor(cursor_);
          return TRUE;
        }
        break;
      case WM_COMMAND:
        if (LOWORD(wParam) == kIdShift && HIWORD(wParam) == BN_CLICKED) {
          // Taken at the next movement of the pointer.
          picker_.SetShift(::IsDlgButtonChecked(window, kIdShift) == BST_CHECKED);
          return 0;
        }
        if (LOWORD(wParam) == kIdExit && HIWORD(wParam) == BN_CLICKED) {
          ::DestroyWindow(window);
          return 0;
        }
        break;
      case WM_CLOSE:
        ::DestroyWindow(window);
        return 0;
      case WM_NCDESTROY:
        return win32::ForgetOwnWindow(window_, message, wParam, lParam);
      default:
        break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }

  KeyPicker picker_;
  Language language_;
  int dpi_ = 96;
  HWND window_ = nullptr;
  win32::OwnedFont font_;
  win32::OwnedFont bold_;
  win32::OwnedBrush yellow_;
  HCURSOR cursor_ = nullptr;  // owned by picture_
  win32::KeyPictureControl picture_;
  BalloonTooltip tooltip_;
};

}  // namespace

void ShowKeyPickerForm(HWND owner, ActionPanel& panel, Language language,
                       const std::string& cursorFile) {
  KeyPickerForm form(panel, language);
  if (!form.Create(owner, cursorFile)) return;
  RunModal(form.Window(), owner);
}

}  // namespace orvo::editor
