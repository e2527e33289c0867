#include "editor/win32/repeat_dialog.h"

#include <string>
#include <vector>

#include "editor/win32/ui_font.h"
#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"
#include "platform/win32/dialog_template.h"
#include "platform/win32/window_proc.h"
#include "script/settings_table.h"

namespace orvo::editor {
namespace {

constexpr int kIdNumber = 1001;     // TxtRepeatNumber
constexpr int kIdUnlimited = 1002;  // ChkUnlimited
constexpr int kIdLabel = 1003;      // lblNumber

struct RepeatContext {
  RunController* controller;
  DialogOps* dialogs;
  RepeatDialogTexts texts;
  HFONT font;
};

void SetText(HWND dialog, int id, const std::u16string& text) {
  ::SetDlgItemTextW(dialog, id, win32::Wide(text));
}

std::string NumberText(HWND dialog) {
  HWND box = ::GetDlgItem(dialog, kIdNumber);
  const int length = ::GetWindowTextLengthW(box);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int n = ::GetWindowTextW(box, &text[0], length + 1);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return UnicodeToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()),
                                           text.size()));
}

bool UnlimitedTicked(HWND dialog) {
  return ::IsDlgButtonChecked(dialog, kIdUnlimited) == BST_CHECKED;
}

void OnInit(HWND dialog, RepeatContext& c) {
  if (c.font) {
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
      ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(c.font), FALSE);
    }
  }
  // The title in Unicode, whatever the window's own text functions are.
  ::DefWindowProcW(dialog, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::Wide(c.texts.title)));
  SetText(dialog, kIdUnlimited, c.texts.unlimited);
  SetText(dialog, IDOK, c.texts.ok);
  SetText(dialog, kIdLabel, c.texts.label);
  const bool unlimited = c.controller->RepeatUnlimited();
  ::CheckDlgButton(dialog, kIdUnlimited, unlimited ? BST_CHECKED : BST_UNCHECKED);
  ::SetDlgItemTextW(dialog, kIdNumber, std::to_wstring(c.controller->RepeatCount()).c_str());
  ::EnableWindow(::GetDlgItem(dialog, kIdNumber), !unlimited);
  // Over the middle of the main window.
  HWND owner = ::GetWindow(dialog, GW_OWNER);
  RECT main{}, own{};
  if (owner && ::GetWindowRect(owner, &main) && ::GetWindowRect(dialog, &own)) {
    const Point at = CentreOver(Rect{main.left, main.top, main.right, main.bottom},
                                Rect{own.left, own.top, own.right, own.bottom});
    ::SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void OnOk(HWND dialog, RepeatContext& c) {
  if (ApplyRepeatChoice(*c.controller, NumberText(dialog), UnlimitedTicked(dialog))) {
    ::EndDialog(dialog, IDOK);
    return;
  }
  c.dialogs->MessageBox(win32::FromHwnd(dialog), u"Invalid value", kProgramTitle, MB_OK,
                        kNoWindow);
  HWND box = ::GetDlgItem(dialog, kIdNumber);
  ::SetWindowTextW(box, L"0");
  ::SetFocus(box);
  ::SendMessageW(box, EM_SETSEL, 0, -1);
}

INT_PTR OnMessage(HWND dialog, RepeatContext& c, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case kIdUnlimited:
      if (HIWORD(wParam) == BN_CLICKED) {
        ::EnableWindow(::GetDlgItem(dialog, kIdNumber), !UnlimitedTicked(dialog));
      }
      return TRUE;
    case IDOK:
      OnOk(dialog, c);
      return TRUE;
    case IDCANCEL:
      ::EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

constexpr DLGPROC RepeatProc = win32::DialogProcFor<RepeatContext, OnInit, OnMessage>;

}  // namespace

void ShowRepeatDialog(HWND owner, RunController& controller, const SettingsStore& store,
                      DialogOps& dialogs, HFONT font) {
  RepeatContext context{&controller, &dialogs,
                        RepeatTexts(ReadSettingText(store, &Settings::language)), font};
  using Item = win32::ItemClass;
  win32::DialogTemplate t;
  t.Header(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 150, 52, UiFontFace(),
           8, 4);
  t.Item(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 8, 9, 60, 13, kIdNumber, Item::Edit);
  t.Item(SS_LEFT, 72, 11, 70, 10, kIdLabel, Item::Static);
  t.Item(BS_AUTOCHECKBOX | WS_TABSTOP, 8, 31, 80, 12, kIdUnlimited, Item::Button);
  t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 92, 30, 50, 14, IDOK, Item::Button);
  t.Run(owner, RepeatProc, reinterpret_cast<LPARAM>(&context));
}

}  // namespace orvo::editor
