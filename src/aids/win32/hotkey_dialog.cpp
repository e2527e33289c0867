#include "aids/win32/hotkey_dialog.h"

#include <algorithm>
#include <string>

#include "aids/hotkeys.h"
#include "editor/win32/ui_font.h"
#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"
#include "options/ui_text.h"
#include "platform/win32/dialog_template.h"
#include "platform/win32/window_handle.h"
#include "platform/win32/window_proc.h"
#include "script/settings_table.h"

namespace orvo::aids {
namespace {

// Lives on the stack of ShowHotkeyDialog and is reached through the dialog's creation parameter.
// The pointers and the font are borrowed; only the state belongs to the dialog.
struct HotkeyContext {
  SettingsStore* store;
  DialogOps* dialogs;
  HFONT font;
  Language language;
  HotkeyEditorState state;
};

// Copies the UTF-16 units one for one, which loses nothing because wchar_t is 16 bits wide on
// Windows; a surrogate pair simply stays two units.
std::wstring WideOf(const std::string& ansi) {
  const std::u16string u = AnsiToUnicode(ansi);
  return std::wstring(u.begin(), u.end());
}

// The view reads the wide buffer in place as char16_t, the same size as wchar_t here, and is
// needed only for the length of the call.
std::string AnsiOf(const std::wstring& w) {
  return UnicodeToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(w.data()), w.size()));
}

// GetWindowTextW also writes a terminator, so the buffer has one character more than the text and
// is then cut to the count really copied. For "500" the length is 3, the buffer 4 and the result 3
// characters; an empty control gives an empty string.
std::wstring WindowTextOf(HWND w) {
  const int length = ::GetWindowTextLengthW(w);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int n = ::GetWindowTextW(w, &text[0], length + 1);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return text;
}

// The name a drop-down list shows: its entries are the only values it takes.
std::string SelectedName(HWND dialog, int id) {
  // The row number is used as an index into HotkeyListEntries, which holds because OnInit adds the
  // entries in that order and the lists are not sorted. No selection (CB_ERR) gives an empty name.
  const LRESULT i = ::SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
  if (i == CB_ERR || i < 0 || static_cast<size_t>(i) >= HotkeyListEntries().size()) return "";
  return HotkeyListEntries()[static_cast<size_t>(i)];
}

// A name that is not among the entries selects row 0, so the list never stays without a selection
// once it is filled.
void SelectName(HWND dialog, int id, const std::string& name) {
  const auto& entries = HotkeyListEntries();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == name) {
      ::SendDlgItemMessageW(dialog, id, CB_SETCURSEL, i, 0);
      return;
    }
  }
  ::SendDlgItemMessageW(dialog, id, CB_SETCURSEL, 0, 0);
}

// Row i must stay scripts[i], since OnRemove uses the row number as the index. The list box has no
// sort style, so each added string goes to the end.
void FillList1(HWND dialog, const HotkeyEditorState& s) {
  HWND list = ::GetDlgItem(dialog, kList1);
  ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& line : s.scripts) {
    ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideOf(line).c_str()));
  }
}

// What the controls hold now.
void ReadState(HWND dialog, HotkeyContext& c) {
  // The bindings are not read back: adding and removing change c.state.scripts directly.
  c.state.waiting = AnsiOf(WindowTextOf(::GetDlgItem(dialog, kTxtWaiting)));
  c.state.run = SelectedName(dialog, kCobHotkeyRun);
  c.state.pause = SelectedName(dialog, kCobHotkeyPause);
  c.state.stop = SelectedName(dialog, kCobHotkeyStop);
  c.state.addNew = SelectedName(dialog, kCobHotkeyAddNew);
}

void OnInit(HWND dialog, HotkeyContext& c) {
  if (c.font) {
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
      ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(c.font), FALSE);
    }
  }
  const std::u16string title = TypingToUnicode(UiStringStored(c.language, 59));
  ::DefWindowProcW(dialog, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::Wide(title)));

  // 1. the wait; 2. the four lists; 3. the bindings; 4. the labels.
  ::SetDlgItemTextW(dialog, kTxtWaiting, WideOf(c.state.waiting).c_str());
  // The lists are filled before any SelectName call, because a row can only be selected once it
  // exists.
  for (int id : {kCobHotkeyRun, kCobHotkeyPause, kCobHotkeyStop, kCobHotkeyAddNew}) {
    for (const std::string& entry : HotkeyListEntries()) {
      ::SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(WideOf(entry).c_str()));
    }
  }
  SelectName(dialog, kCobHotkeyRun, c.state.run);
  SelectName(dialog, kCobHotkeyPause, c.state.pause);
  SelectName(dialog, kCobHotkeyStop, c.state.stop);
  SelectName(dialog, kCobHotkeyAddNew, "");
  FillList1(dialog, c.state);
  const struct {
    int id;
    int text;
  } labels[] = {{kLblHKRS, 350}, {kLblHKPS, 351},    {kLblHKSS, 352},
                {kLblHKAS, 353}, {kLblWaiting, 354}, {kLblMiliSecond, 108}};
  for (const auto& l : labels) {
    ::SetDlgItemTextW(dialog, l.id, win32::Wide(UiString(c.language, l.text)));
  }
  ::SetDlgItemTextW(dialog, kCmdSelectScripts, L"...");
  const bool vietnamese = c.language == Language::Vietnamese;
  ::SetDlgItemTextW(dialog, kCmdRemove,
                    win32::Wide(vietnamese ? TypingToUnicode(std::string_view("Xo1a")) : u"Remove"));
  ::SetDlgItemTextW(dialog, kCmdOK, L"OK");
  ::SetDlgItemTextW(dialog, kCmdClose,
                    win32::Wide(vietnamese ? TypingToUnicode(std::string_view("D9o1ng")) : u"Close"));

  // Over the middle of the owner, but whole on the screen: the main window often
  // stands at a screen edge.
  HWND owner = ::GetWindow(dialog, GW_OWNER);
  RECT main{}, own{}, work{};
  if (owner && ::GetWindowRect(owner, &main) && ::GetWindowRect(dialog, &own)) {
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    // Half of the width difference is added to the owner's left edge: an owner from 100 to 900 and
    // a dialog 300 wide give 100 + (800 - 300) / 2 = 350.
    int x = main.left + ((main.right - main.left) - width) / 2;
    int y = main.top + ((main.bottom - main.top) - height) / 2;
    if (::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
      // The inner min pulls the right edge in, the outer max has the last word: with a work area
      // of 0 to 1920 and a width of 400, x = 1700 becomes 1520. A dialog wider than the area keeps
      // its left edge visible.
      x = std::max(static_cast<int>(work.left), std::min(x, static_cast<int>(work.right) - width));
      y = std::max(static_cast<int>(work.top), std::min(y, static_cast<int>(work.bottom) - height));
    }
    ::SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The controls are read first because the new binding needs the key chosen in the AddNew list.
// Without a key no file dialog opens, and a cancelled one adds nothing.
void OnSelectScripts(HWND dialog, HotkeyContext& c) {
  ReadState(dialog, c);
  if (c.state.addNew.empty()) return;
  const auto chosen = c.dialogs->OpenFileName(win32::FromHwnd(dialog), kHotkeyScriptFilter);
  if (!chosen) return;
  if (AddHotkeyScript(c.state, &*chosen)) FillList1(dialog, c.state);
}

void OnRemove(HWND dialog, HotkeyContext& c) {
  // The same index is removed from the state and from the list box, so the rows below move up
  // alike in both. With nothing selected nothing happens.
  const LRESULT i = ::SendDlgItemMessageW(dialog, kList1, LB_GETCURSEL, 0, 0);
  if (i == LB_ERR || i < 0 || static_cast<size_t>(i) >= c.state.scripts.size()) return;
  c.state.scripts.erase(c.state.scripts.begin() + i);
  ::SendDlgItemMessageW(dialog, kList1, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
}

INT_PTR OnMessage(HWND dialog, HotkeyContext& c, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COMMAND) return FALSE;
  // BN_CLICKED is 0, which also lets through the commands the dialog manager makes from the
  // keyboard; edit and list notifications carry other codes and stop here.
  if (HIWORD(wParam) != BN_CLICKED) return FALSE;
  switch (LOWORD(wParam)) {
    case kCmdSelectScripts:
      OnSelectScripts(dialog, c);
      return TRUE;
    case kCmdRemove:
      OnRemove(dialog, c);
      return TRUE;
    case kCmdOK:
    case IDOK:
      // Must come before the save: until now the wait and the key names exist only in the
      // controls.
      ReadState(dialog, c);
      SaveHotkeyEditor(*c.store, c.state);
      ::EndDialog(dialog, IDOK);
      return TRUE;
    case kCmdClose:
    // Esc and the caption's close box arrive under this id.
    case IDCANCEL:
      ::EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

constexpr DLGPROC HotkeyProc = win32::DialogProcFor<HotkeyContext, OnInit, OnMessage>;

}  // namespace

void ShowHotkeyDialog(HWND owner, SettingsStore& store, DialogOps& dialogs, HFONT font) {
  HotkeyContext context{&store, &dialogs, font,
                        LanguageFromSetting(ReadSettingText(store, &Settings::language)),
                        LoadHotkeyEditor(store)};
  constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
  using Item = win32::ItemClass;
  win32::DialogTemplate t;
  t.Header(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 236, 200,
           editor::UiFontFace(), 8, 16);
  t.Item(SS_LEFT, 8, 10, 120, 10, kLblHKRS, Item::Static);
  t.Item(kList, 132, 8, 60, 150, kCobHotkeyRun, Item::ComboBox);
  t.Item(SS_LEFT, 8, 28, 120, 10, kLblHKPS, Item::Static);
  t.Item(kList, 132, 26, 60, 150, kCobHotkeyPause, Item::ComboBox);
  t.Item(SS_LEFT, 8, 46, 120, 10, kLblHKSS, Item::Static);
  t.Item(kList, 132, 44, 60, 150, kCobHotkeyStop, Item::ComboBox);
  t.Item(SS_LEFT, 8, 64, 120, 10, kLblHKAS, Item::Static);
  t.Item(kList, 132, 62, 60, 150, kCobHotkeyAddNew, Item::ComboBox);
  t.Item(BS_PUSHBUTTON | WS_TABSTOP, 196, 61, 32, 14, kCmdSelectScripts, Item::Button);
  t.Item(LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 8, 82, 184, 60, kList1,
         Item::ListBox);
  t.Item(BS_PUSHBUTTON | WS_TABSTOP, 196, 82, 32, 14, kCmdRemove, Item::Button);
  t.Item(SS_LEFT, 8, 152, 90, 10, kLblWaiting, Item::Static);
  t.Item(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 100, 150, 50, 13, kTxtWaiting, Item::Edit);
  t.Item(SS_LEFT, 154, 152, 76, 10, kLblMiliSecond, Item::Static);
  t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 120, 176, 50, 15, kCmdOK, Item::Button);
  t.Item(BS_PUSHBUTTON | WS_TABSTOP, 178, 176, 50, 15, kCmdClose, Item::Button);
  t.Run(owner, HotkeyProc, reinterpret_cast<LPARAM>(&context));
}

}  // namespace orvo::aids
