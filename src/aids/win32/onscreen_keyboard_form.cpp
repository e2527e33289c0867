#include "aids/win32/onscreen_keyboard_form.h"

#include <commctrl.h>

#include <algorithm>

#include "editor/win32/modal_loop.h"
#include "editor/win32/ui_font.h"
#include "keyboard/win32/key_picture.h"
#include "platform/win32/owned_handle.h"
#include "platform/win32/window_handle.h"
#include "platform/win32/window_proc.h"

namespace orvo::aids {
namespace {

constexpr wchar_t kClassName[] = L"OrvoFrmOnscreenKeyboard";
constexpr UINT_PTR kTimer1 = 1;
constexpr int kIdStatus = 10;
constexpr int kIdShift = 11;
constexpr int kIdCtrl = 12;
constexpr int kIdAlt = 13;
constexpr COLORREF kHeld = RGB(0, 0, 160);

class KeyboardForm {
 public:
  explicit KeyboardForm(OnScreenKeyboard& keyboard) : keyboard_(keyboard) {}
  // A window the modal loop left (the program's end) goes before the font it draws with.
  ~KeyboardForm() { win32::DestroyOwnWindow(window_); }
  KeyboardForm(const KeyboardForm&) = delete;
  KeyboardForm& operator=(const KeyboardForm&) = delete;

  bool Create(HWND owner, const std::string& cursorFile) {
    win32::RegisterWindowClassFor<KeyboardForm>(kClassName, ::LoadCursorW(nullptr, IDC_ARROW),
                                                ::GetSysColorBrush(COLOR_BTNFACE));
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    dpi_ = editor::SystemDpi();
    font_.reset(editor::CreateUiFont(8, dpi_));
    // The whole picture down to its last key row and the status bar below it.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, Px(7530) - Px(90), Px(2350) + Px(330)};
    ::AdjustWindowRectEx(&frame, style, FALSE, 0);
    const int width = std::max<int>(Px(7530), frame.right - frame.left);
    const int height = std::max<int>(Px(2805), frame.bottom - frame.top);
    // Centred on the owner, whether or not it shows.
    RECT main{};
    ::GetWindowRect(owner, &main);
    const Point at = CentreOver({main.left, main.top, main.right, main.bottom}, {0, 0, width, height});
    // Not owned by the main window: bringing the keyboard back to the front
    // after a key must not bring the hidden main window with it.
    window_ = ::CreateWindowExW(0, kClassName, L"On Screen Keyboard", style, at.x, at.y, width,
                                height, nullptr, nullptr, instance, this);
    if (!window_) return false;
    keyboard_.Open(win32::FromHwnd(window_));

    // The toggles' boxes hold no rule of their own: the status bar shows them.
    for (const auto& box : {std::pair{kIdShift, L"Shift"}, std::pair{kIdCtrl, L"Ctrl"},
                            std::pair{kIdAlt, L"Alt"}}) {
      ::CreateWindowExW(0, L"BUTTON", box.second, WS_CHILD | BS_AUTOCHECKBOX, 0, 0, Px(900),
                        Px(285), window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(box.first)),
                        instance, nullptr);
    }
    picture_.Create(window_, 0, 0, dpi_, OnScreenKeyGrid(), ::GetSysColor(COLOR_BTNFACE));
    picture_.onMove = [this](int x, int y) {
      const bool over = keyboard_.MouseMove(x, y);
      SetPanel(3, keyboard_.Label());
      return over;
    };
    picture_.onDown = [this] {
      keyboard_.MouseDown();
      ShowToggles();
    };
    picture_.onUp = [this] { keyboard_.MouseUp(); };
    // The window the keys go to stays in front while a key is clicked: taking
    // the activation away and handing it back races with the typing where
    // activation is asynchronous (Wine on X).
    picture_.SetNoActivate(true);

    status_ = ::CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdStatus)),
                                instance, nullptr);
    ::SendMessageW(status_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    RECT client{};
    ::GetClientRect(window_, &client);
    const int unit = client.right / 10;
    int edges[5] = {unit, 2 * unit, 3 * unit, 8 * unit, -1};
    ::SendMessageW(status_, SB_SETPARTS, 5, reinterpret_cast<LPARAM>(edges));
    SetPanel(3, "");
    SetPanel(4, "Close");
    ShowToggles();

    picture_.LoadKeyCursor(cursorFile);
    ::SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::ShowWindow(window_, SW_SHOW);
    ::SetTimer(window_, kTimer1, 100, nullptr);
    return true;
  }

  HWND Window() const { return window_; }

 private:
  int Px(int twips) const { return editor::TwipsToPixels(twips, dpi_); }

  // The ANSI form of the message is used because the label is a byte string; index counts from 0.
  void SetPanel(int index, const std::string& text) {
    ::SendMessageA(status_, SB_SETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
  }

  // Panels 1 to 3 keep their texts; a held toggle is drawn filled.
  void ShowToggles() {
    const bool held[3] = {keyboard_.Shift(), keyboard_.Ctrl(), keyboard_.Alt()};
    const int boxes[3] = {kIdShift, kIdCtrl, kIdAlt};
    // The owner-draw flag makes the status bar ask for each of these panels through WM_DRAWITEM
    // instead of drawing a text itself, so their captions come from DrawPanel.
    for (int i = 0; i < 3; ++i) {
      ::CheckDlgButton(window_, boxes[i], held[i] ? BST_CHECKED : BST_UNCHECKED);
      ::SendMessageW(status_, SB_SETTEXTW, static_cast<WPARAM>(i) | SBT_OWNERDRAW,
                     static_cast<LPARAM>(i));
    }
    picture_.SetShift(keyboard_.Shift());
    ::InvalidateRect(status_, nullptr, TRUE);
  }

  void DrawPanel(const DRAWITEMSTRUCT& item) {
    static const wchar_t* const names[3] = {L"Shift", L"Ctrl", L"Alt"};
    const int i = static_cast<int>(item.itemID);
    if (i < 0 || i > 2) return;
    const bool held[3] = {keyboard_.Shift(), keyboard_.Ctrl(), keyboard_.Alt()};
    RECT r = item.rcItem;
    {
      win32::OwnedBrush brush(::CreateSolidBrush(held[i] ? kHeld : ::GetSysColor(COLOR_BTNFACE)));
      ::FillRect(item.hDC, &r, brush.get());
    }
    ::SetBkMode(item.hDC, TRANSPARENT);
    ::SetTextColor(item.hDC, held[i] ? RGB(255, 255, 255) : ::GetSysColor(COLOR_BTNTEXT));
    win32::Selected inFont(item.hDC, font_.get());
    ::DrawTextW(item.hDC, names[i], -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }

  friend LRESULT CALLBACK win32::WindowProcFor<KeyboardForm>(HWND, UINT, WPARAM, LPARAM) noexcept;

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = window_;  // still there after WM_NCDESTROY clears window_
    switch (message) {
      case WM_TIMER:
        if (wParam == kTimer1) {
          // Off during its own work, on again at its end.
          ::KillTimer(window, kTimer1);
          keyboard_.Timer();
          if (::IsWindow(window)) ::SetTimer(window, kTimer1, 100, nullptr);
        }
        return 0;
      case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlID == kIdStatus) {
          DrawPanel(*item);
          return TRUE;
        }
        break;
      }
      case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->hwndFrom == status_ && header->code == NM_CLICK) {
          const auto* mouse = reinterpret_cast<const NMMOUSE*>(lParam);
          if (mouse->dwItemSpec == 4) ::DestroyWindow(window);
          return TRUE;
        }
        break;
      }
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

  OnScreenKeyboard& keyboard_;
  int dpi_ = 96;
  HWND window_ = nullptr;
  HWND status_ = nullptr;
  win32::OwnedFont font_;
  win32::KeyPictureControl picture_;
};

}  // namespace

void ShowOnScreenKeyboard(HWND owner, OnScreenKeyboard& keyboard, const std::string& cursorFile) {
  KeyboardForm form(keyboard);
  if (!form.Create(owner, cursorFile)) return;
  // The window was created without an owner, so the modal loop is told separately which window it
  // stands over.
  editor::RunModal(form.Window(), owner);
}

}  // namespace orvo::aids
