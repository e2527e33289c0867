#include "editor/win32/repeat_dialog.h"

#include <string>
#include <vector>

#include "editor/win32/ui_font.h"
#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"

namespace orvo::editor {
namespace {

constexpr int kIdNumber = 1001;     // TxtRepeatNumber
constexpr int kIdUnlimited = 1002;  // ChkUnlimited
constexpr int kIdLabel = 1003;      // lblNumber

// A dialog template built in memory: header, then the items, each DWORD-aligned.
class TemplateBuilder {
 public:
  void Header(DWORD style, short cx, short cy, const wchar_t* face, WORD points, WORD items) {
    DLGTEMPLATE t{};
    t.style = style | DS_SETFONT;
    t.cdit = items;
    t.cx = cx;
    t.cy = cy;
    Append(&t, sizeof t);
    Word(0);  // no menu
    Word(0);  // the standard dialog class
    Word(0);  // no title: it is set as Unicode when the dialog opens
    Word(points);
    Text(face);
  }

  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom) {
    Align();
    DLGITEMTEMPLATE item{};
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = id;
    Append(&item, sizeof item);
    Word(0xFFFF);
    Word(atom);
    Word(0);  // text set later
    Word(0);  // no creation data
  }

  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

 private:
  void Append(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  void Word(WORD w) { Append(&w, sizeof w); }
  void Text(const wchar_t* s) { Append(s, (wcslen(s) + 1) * sizeof(wchar_t)); }
  void Align() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
  }
  std::vector<unsigned char> bytes_;
};

constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;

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
  ::SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&c));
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

INT_PTR CALLBACK RepeatProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    if (message == WM_INITDIALOG) {
      OnInit(dialog, *reinterpret_cast<RepeatContext*>(lParam));
      return TRUE;
    }
    auto* c = reinterpret_cast<RepeatContext*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    if (!c || message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
      case kIdUnlimited:
        if (HIWORD(wParam) == BN_CLICKED) {
          ::EnableWindow(::GetDlgItem(dialog, kIdNumber), !UnlimitedTicked(dialog));
        }
        return TRUE;
      case IDOK:
        OnOk(dialog, *c);
        return TRUE;
      case IDCANCEL:
        ::EndDialog(dialog, IDCANCEL);
        return TRUE;
      default:
        return FALSE;
    }
  } catch (...) {
    return FALSE;
  }
}

}  // namespace

void ShowRepeatDialog(HWND owner, RunController& controller, const SettingsStore& store,
                      DialogOps& dialogs, HFONT font) {
  RepeatContext context{&controller, &dialogs,
                        RepeatTexts(store.ReadSetting("CONFIG", "LANGUAGE", "VN")), font};
  TemplateBuilder t;
  t.Header(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 150, 52, UiFontFace(),
           8, 4);
  t.Item(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 8, 9, 60, 13, kIdNumber, kEditAtom);
  t.Item(SS_LEFT, 72, 11, 70, 10, kIdLabel, kStaticAtom);
  t.Item(BS_AUTOCHECKBOX | WS_TABSTOP, 8, 31, 80, 12, kIdUnlimited, kButtonAtom);
  t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 92, 30, 50, 14, IDOK, kButtonAtom);
  ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), t.Get(), owner, RepeatProc,
                            reinterpret_cast<LPARAM>(&context));
}

}  // namespace orvo::editor
