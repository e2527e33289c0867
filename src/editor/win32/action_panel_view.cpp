#include "editor/win32/action_panel_view.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "editor/win32/main_window_ids.h"
#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"
#include "platform/win32/owned_handle.h"
#include "trace/trace.h"

namespace orvo::editor {
namespace {

constexpr UINT_PTR kSubclassId = 0x0A7E;

// The first line of a tooltip text: what a screen reader reads as the name.
std::u16string FirstLine(const std::u16string& text) {
  const size_t end = text.find(u'\r');
  return end == std::u16string::npos ? text : text.substr(0, end);
}

bool IsEdit(int id) {
  switch (id) {
    case kTxtPX:
    case kTxtPY:
    case kTxtX:
    case kTxtY:
    case kCobKeystore:
    case kTxtColor:
    case kTxtDelay:
    case kTxtSyntaxHandle:
      return true;
    default:
      return false;
  }
}

bool IsPicture(int id) { return id >= kPictureLocationX && id <= kPictureWaiting; }
bool IsPictureButton(int id) { return id == kCmdLocate || id == kCmdChangeAllDelayTimes; }

// The small pictures: simple drawings on a 16 x 16 grid of s-pixel squares.
class Sketch {
 public:
  Sketch(HDC dc, const RECT& box, int scale)
      : dc_(dc), s_(scale), x0_(box.left + (box.right - box.left - 16 * scale) / 2),
        y0_(box.top + (box.bottom - box.top - 16 * scale) / 2) {}
  void Fill(int x, int y, int w, int h, COLORREF c) const {
    RECT r{x0_ + x * s_, y0_ + y * s_, x0_ + (x + w) * s_, y0_ + (y + h) * s_};
    ::SetBkColor(dc_, c);
    ::ExtTextOutW(dc_, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  }
  void Frame(int x, int y, int w, int h, COLORREF c) const {
    Fill(x, y, w, 1, c);
    Fill(x, y + h - 1, w, 1, c);
    Fill(x, y, 1, h, c);
    Fill(x + w - 1, y, 1, h, c);
  }
  void Ring(int cx, int cy, int r, COLORREF fill, COLORREF edge) const {
    win32::OwnedBrush brush(::CreateSolidBrush(fill));
    win32::OwnedPen pen(::CreatePen(PS_SOLID, s_, edge));
    win32::Selected inBrush(dc_, brush.get());
    win32::Selected inPen(dc_, pen.get());
    ::Ellipse(dc_, x0_ + (cx - r) * s_, y0_ + (cy - r) * s_, x0_ + (cx + r) * s_, y0_ + (cy + r) * s_);
  }
  void Letter(wchar_t c, COLORREF colour) const {
    LOGFONTW lf{};
    lf.lfHeight = -14 * s_;
    lf.lfWeight = FW_BOLD;
    ::lstrcpyW(lf.lfFaceName, L"Arial");
    win32::OwnedFont font(::CreateFontIndirectW(&lf));
    win32::Selected inFont(dc_, font.get());
    RECT r{x0_, y0_, x0_ + 16 * s_, y0_ + 16 * s_};
    ::SetBkMode(dc_, TRANSPARENT);
    ::SetTextColor(dc_, colour);
    ::DrawTextW(dc_, &c, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SetBkMode(dc_, OPAQUE);
  }

 private:
  HDC dc_;
  int s_;
  int x0_;
  int y0_;
};

void DrawClock(const Sketch& k) {
  k.Ring(8, 8, 7, RGB(255, 255, 255), RGB(0, 0, 128));
  k.Fill(8, 4, 1, 5, RGB(0, 0, 0));
  k.Fill(8, 8, 4, 1, RGB(0, 0, 0));
}

void DrawPictureOf(int id, const Sketch& k) {
  const COLORREF ink = RGB(0, 0, 128);
  switch (id) {
    case kPictureLocationX:
      k.Letter(L'X', ink);
      return;
    case kPictureLocationY:
      k.Letter(L'Y', ink);
      return;
    case kPictureMouse:
      k.Ring(8, 8, 6, RGB(240, 240, 240), RGB(64, 64, 64));
      k.Fill(8, 2, 1, 6, RGB(64, 64, 64));
      k.Fill(3, 7, 11, 1, RGB(64, 64, 64));
      k.Fill(4, 3, 4, 4, RGB(200, 40, 40));
      return;
    case kPictureKeyboard:
      k.Frame(0, 4, 16, 9, RGB(64, 64, 64));
      for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 6; ++col) k.Fill(2 + col * 2, 6 + row * 2, 1, 1, RGB(0, 0, 0));
      }
      k.Fill(4, 10, 8, 1, RGB(0, 0, 0));
      return;
    case kPicColor:
      k.Fill(1, 1, 7, 7, RGB(220, 30, 30));
      k.Fill(8, 1, 7, 7, RGB(30, 160, 30));
      k.Fill(1, 8, 7, 7, RGB(30, 60, 220));
      k.Fill(8, 8, 7, 7, RGB(250, 210, 0));
      return;
    case kPictureCtrlShiftAlt:
      for (int i = 0; i < 3; ++i) {
        k.Fill(i * 5 + 1, 5, 4, 6, RGB(230, 230, 230));
        k.Frame(i * 5, 4, 6, 8, RGB(64, 64, 64));
      }
      return;
    case kPictureWaiting:
      DrawClock(k);
      return;
    case kCmdLocate:
      k.Ring(8, 8, 5, RGB(255, 255, 255), RGB(200, 0, 0));
      k.Fill(8, 0, 1, 16, RGB(0, 0, 0));
      k.Fill(0, 8, 16, 1, RGB(0, 0, 0));
      return;
    case kCmdChangeAllDelayTimes:
      DrawClock(k);
      k.Fill(11, 11, 5, 1, RGB(0, 128, 0));
      k.Fill(11, 13, 5, 1, RGB(0, 128, 0));
      k.Fill(11, 15, 5, 1, RGB(0, 128, 0));
      return;
    default:
      return;
  }
}

}  // namespace

ActionPanelView::ActionPanelView(ActionPanel& panel) : panel_(panel) {}

ActionPanelView::~ActionPanelView() {
  panel_.SetObserver(nullptr);
  if (frame_) ::RemoveWindowSubclass(frame_, FrameProc, kSubclassId);
}

HWND ActionPanelView::Add(const wchar_t* cls, const wchar_t* text, DWORD style, int id, int left,
                          int top, int width, int height, DWORD exStyle) {
  HWND w = ::CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, Px(left), Px(top),
                             Px(width), Px(height), frame_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             ::GetModuleHandleW(nullptr), nullptr);
  if (w && font_) ::SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return w;
}

bool ActionPanelView::Create(HWND frame, HFONT font, int dpi, Language language) {
  frame_ = frame;
  font_ = font;
  dpi_ = dpi;
  // The frame's background is not painted over its controls.
  ::SetWindowLongPtrW(frame_, GWL_STYLE, ::GetWindowLongPtrW(frame_, GWL_STYLE) | WS_CLIPCHILDREN);
  const DWORD edit = WS_TABSTOP | ES_AUTOHSCROLL;
  const DWORD check = WS_TABSTOP | BS_AUTOCHECKBOX;
  // Places in twips inside the panel, as designed.
  Add(L"EDIT", L"", edit, kTxtX, 495, 255, 1350, 360, WS_EX_CLIENTEDGE);
  Add(L"EDIT", L"", edit, kTxtY, 2250, 255, 1350, 360, WS_EX_CLIENTEDGE);
  // The window-relative pair lies on the screen pair; one of them shows.
  Add(L"EDIT", L"", edit, kTxtPX, 495, 255, 1350, 360, WS_EX_CLIENTEDGE);
  Add(L"EDIT", L"", edit, kTxtPY, 2250, 255, 1350, 360, WS_EX_CLIENTEDGE);
  Add(L"BUTTON", L"", WS_TABSTOP | BS_OWNERDRAW, kCmdLocate, 3675, 255, 660, 360);
  Add(L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kCobMouseEvent, 500, 750, 3870,
      420 + 4200);
  Add(L"EDIT", L"", edit, kCobKeystore, 480, 1290, 3120, 360, WS_EX_CLIENTEDGE);
  Add(L"BUTTON", L"....", WS_TABSTOP | BS_PUSHBUTTON, kCmdKeyboard, 3675, 1290, 660, 360);
  Add(L"EDIT", L"", edit, kTxtColor, 480, 1770, 3120, 360, WS_EX_CLIENTEDGE);
  Add(L"BUTTON", L"....", WS_TABSTOP | BS_PUSHBUTTON, kCmdUpdateColor, 3675, 1770, 660, 360);
  Add(L"BUTTON", L"Ctrl", check, kChkCtrl, 500, 2220, 960, 300);
  Add(L"BUTTON", L"Shift", check, kChkShift, 1590, 2235, 1000, 300);
  Add(L"BUTTON", L"Alt", check, kChkAlt, 2790, 2235, 900, 300);
  Add(L"EDIT", L"", edit, kTxtDelay, 500, 2655, 1305, 360, WS_EX_CLIENTEDGE);
  Add(L"BUTTON", L"", WS_TABSTOP | BS_OWNERDRAW, kCmdChangeAllDelayTimes, 1845, 2640, 420, 375);
  Add(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kLblMilliseconds, 2325, 2700, 2000, 300);
  Add(L"BUTTON", L"Control window", check, kChkHandle, 500, 3150, 3800, 300);
  HWND syntax = Add(L"EDIT", L"", ES_AUTOHSCROLL, kTxtSyntaxHandle, 3795, 3480, 500, 300);
  ::ShowWindow(syntax, SW_HIDE);
  Add(L"BUTTON", L"Allow use of hotkey", check, kChkHotKey, 500, 3570, 3800, 300);
  // The pictures at the left edge, each beside what it explains.
  const struct {
    int id, left, top;
  } pictures[] = {{kPictureLocationX, 150, 315},  {kPictureLocationY, 1965, 315},
                  {kPictureMouse, 150, 840},      {kPictureKeyboard, 150, 1350},
                  {kPicColor, 150, 1830},         {kPictureCtrlShiftAlt, 150, 2250},
                  {kPictureWaiting, 150, 2715}};
  for (const auto& p : pictures) {
    Add(L"STATIC", L"", SS_OWNERDRAW | SS_NOTIFY, p.id, p.left, p.top, 240, 240);
  }
  for (int id : {kTxtX, kTxtY, kTxtPX, kTxtPY, kCobKeystore, kTxtColor, kTxtDelay}) {
    ::SendMessageW(Control(id), EM_LIMITTEXT, 0, 0);
  }
  if (!::SetWindowSubclass(frame_, FrameProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) {
    return false;
  }
  ApplyLanguage(language);
  panel_.SetObserver(this);
  OnPanelChanged();
  return true;
}

HWND ActionPanelView::Control(int id) const {
  if (!frame_ || id < kTxtPX || id > kPictureWaiting) return nullptr;
  return ::GetDlgItem(frame_, id);
}

std::string ActionPanelView::TextOf(int id) const {
  HWND w = Control(id);
  if (!w) return {};
  const int length = ::GetWindowTextLengthW(w);
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
  const int got = ::GetWindowTextW(w, buffer.data(), length + 1);
  return UnicodeToAnsi(win32::FromWide(buffer.data(), static_cast<size_t>(std::max(0, got))));
}

void ActionPanelView::ShowText(int id, const std::string& text) {
  // Only a real difference is written: the box the user types in keeps its caret.
  if (TextOf(id) == text) return;
  const std::u16string wide = AnsiToUnicode(text);
  ::SetWindowTextW(Control(id), win32::Wide(wide));
}

void ActionPanelView::ShowCheck(int id, bool on) {
  HWND w = Control(id);
  const bool shown = ::SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED;
  if (shown != on) ::SendMessageW(w, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void ActionPanelView::OnPanelChanged() {
  if (!frame_) return;
  syncing_ = true;
  ShowText(kTxtX, panel_.X());
  ShowText(kTxtY, panel_.Y());
  ShowText(kTxtPX, panel_.PX());
  ShowText(kTxtPY, panel_.PY());
  ShowText(kCobKeystore, panel_.Keys());
  ShowText(kTxtColor, panel_.Colour());
  ShowText(kTxtDelay, panel_.Delay());
  ShowText(kTxtSyntaxHandle, panel_.Syntax());
  HWND list = Control(kCobMouseEvent);
  if (static_cast<int>(::SendMessageW(list, CB_GETCURSEL, 0, 0)) != panel_.Action()) {
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(panel_.Action()), 0);
  }
  ShowCheck(kChkCtrl, panel_.Ctrl());
  ShowCheck(kChkShift, panel_.Shift());
  ShowCheck(kChkAlt, panel_.Alt());
  ShowCheck(kChkHandle, panel_.Handle());
  ShowCheck(kChkHotKey, panel_.HotKey());
  const bool windowBoxes = panel_.WindowBoxesShown();
  for (int id : {kTxtPX, kTxtPY}) ::ShowWindow(Control(id), windowBoxes ? SW_SHOW : SW_HIDE);
  for (int id : {kTxtX, kTxtY}) ::ShowWindow(Control(id), windowBoxes ? SW_HIDE : SW_SHOW);
  syncing_ = false;
}

void ActionPanelView::FillActionList(Language language) {
  HWND list = Control(kCobMouseEvent);
  ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (int position = 0; position < kActionListSize; ++position) {
    // Vietnamese entries are VNI-Windows bytes: shown converted, no VNI font needed.
    const std::u16string name = StoredTextToUnicode(language, ActionListName(language, position));
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(win32::Wide(name)));
  }
  ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(list, nullptr, TRUE);
}

void ActionPanelView::ApplyLanguage(Language language) {
  if (!frame_) return;
  const bool vietnamese = language == Language::Vietnamese;
  std::u16string label = NamedUiText(language, "lblMilliseconds");
  if (vietnamese) label = WordTypingToUnicode(label);
  ::SetWindowTextW(Control(kLblMilliseconds), win32::Wide(label));

  const std::u16string handle = vietnamese ? TypingToUnicode("D9ie62u khie63n theo cu73a so63")
                                           : u"Control on windows selected";
  const std::u16string hotKey = vietnamese ? TypingToUnicode("Cho phe1p su73 du5ng phi1m ta81t")
                                           : u"Accept using shortcuts";
  ::SetWindowTextW(Control(kChkHandle), win32::Wide(handle));
  ::SetWindowTextW(Control(kChkHotKey), win32::Wide(hotKey));
  ::InvalidateRect(Control(kChkHandle), nullptr, TRUE);
  ::InvalidateRect(Control(kChkHotKey), nullptr, TRUE);

  // Refilled in the new language; the entry selected before stays selected.
  syncing_ = true;
  FillActionList(language);
  ::SendMessageW(Control(kCobMouseEvent), CB_SETCURSEL, static_cast<WPARAM>(panel_.Action()), 0);
  syncing_ = false;

  // The picture buttons and pictures are named by their tooltip's first line.
  const struct {
    int id, text;
  } names[] = {{kCmdLocate, 14},       {kCmdChangeAllDelayTimes, 61}, {kPictureLocationX, 12},
               {kPictureLocationY, 13}, {kPictureMouse, 21},          {kPictureKeyboard, 23},
               {kPicColor, 63},         {kPictureCtrlShiftAlt, 22},   {kPictureWaiting, 18}};
  for (const auto& n : names) {
    ::SetWindowTextW(Control(n.id), win32::Wide(FirstLine(UiString(language, n.text))));
  }
}

bool ActionPanelView::OnControlCommand(int id, int code) {
  if (IsEdit(id)) {
    if (code != EN_CHANGE || syncing_) return true;
    const std::string text = TextOf(id);
    switch (id) {
      case kTxtX: panel_.SetX(text); break;
      case kTxtY: panel_.SetY(text); break;
      case kTxtPX: panel_.SetPX(text); break;
      case kTxtPY: panel_.SetPY(text); break;
      case kCobKeystore: panel_.SetKeys(text); break;
      case kTxtColor: panel_.SetColour(text); break;
      case kTxtDelay: panel_.SetDelay(text); break;
      case kTxtSyntaxHandle: panel_.SetSyntax(text); break;
      default: break;
    }
    return true;
  }
  const auto checked = [this, id] {
    return ::SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  };
  switch (id) {
    case kCobMouseEvent:
      if (code == CBN_SELCHANGE && !syncing_) {
        panel_.SelectAction(static_cast<int>(::SendMessageW(Control(id), CB_GETCURSEL, 0, 0)));
      }
      return true;
    case kChkCtrl:
      if (code == BN_CLICKED) panel_.SetCtrl(checked());
      return true;
    case kChkShift:
      if (code == BN_CLICKED) panel_.SetShift(checked());
      return true;
    case kChkAlt:
      if (code == BN_CLICKED) panel_.SetAlt(checked());
      return true;
    case kChkHandle:
      if (code == BN_CLICKED) panel_.SetHandle(checked());
      return true;
    case kChkHotKey:
      if (code == BN_CLICKED) panel_.SetHotKey(checked());
      return false;  // the main window installs or removes the hook as well
    case kCmdKeyboard:
      if (code == BN_CLICKED && onKeyPicker) onKeyPicker();
      return true;
    case kCmdLocate:
      if (code == BN_CLICKED && onLocate) onLocate();
      return true;
    default:
      // CmdUpdateColor and CmdChangeAllDelayTimes are the main window's commands.
      return false;
  }
}

void ActionPanelView::DrawPicture(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT rc = item.rcItem;
  const int id = static_cast<int>(item.CtlID);
  const int scale = std::max(1, dpi_ / 96);
  if (IsPictureButton(id)) {
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    ::DrawFrameControl(dc, &rc, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    if (pressed) ::OffsetRect(&rc, 1, 1);
    if (item.itemState & ODS_FOCUS) {
      RECT focus = item.rcItem;
      ::InflateRect(&focus, -3, -3);
      ::DrawFocusRect(dc, &focus);
    }
  } else {
    ::FillRect(dc, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
  }
  DrawPictureOf(id, Sketch(dc, rc, scale));
}

LRESULT CALLBACK ActionPanelView::FrameProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam, UINT_PTR, DWORD_PTR data) noexcept {
  try {
    auto* self = reinterpret_cast<ActionPanelView*>(data);
    switch (message) {
      case WM_COMMAND:
        if (self->OnControlCommand(LOWORD(wParam), HIWORD(wParam))) return 0;
        break;
      case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const int id = static_cast<int>(item->CtlID);
        if (IsPicture(id) || IsPictureButton(id)) {
          self->DrawPicture(*item);
          return TRUE;
        }
        break;
      }
      case WM_NCDESTROY:
        ::RemoveWindowSubclass(window, FrameProc, kSubclassId);
        self->frame_ = nullptr;
        break;
      default:
        break;
    }
  } catch (...) {
    // Nothing may leave a window procedure.
    TraceCaught("action panel");
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace orvo::editor
