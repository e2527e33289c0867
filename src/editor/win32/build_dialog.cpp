#include "editor/win32/build_dialog.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "editor/build_package.h"
#include "editor/win32/code_dialog.h"
#include "editor/win32/dialog_grid.h"
#include "editor/win32/ui_font.h"
#include "platform/types.h"
#include "platform/win32/window_handle.h"
#include "platform/win32/window_proc.h"

namespace orvo::editor {
namespace {

enum BuildControlId : int {
  kIdNew = 1101,        // CmdNew
  kIdOpen,              // CmdOpen
  kIdSave,              // CmdSave
  kIdBuild,             // CmdBuild
  kIdHotkeyList,        // CobHotkeyAddNew
  kIdAddHotkey,         // cmdAddHotkey
  kIdSelectScripts,     // CmdSelectScripts
  kIdRemove,            // cmdRemove
  kIdGrid,              // MSFGCommand
};

// Places in twips: the client area, the row of commands along the top, the grid.
constexpr int kClientWidth = 10515;
constexpr int kClientHeight = 5685;
constexpr int kButtonTop = 15;
constexpr int kButtonHeight = 375;
constexpr int kGridTop = 405;
constexpr int kGridWidth = 10500;
constexpr int kGridHeight = 5280;

struct Place {
  int id;
  int left;
  int width;
  BuildButton button;  // unused for the list
};

// Left to right; each control ends a little before the next one starts.
constexpr std::array<Place, 8> kPlaces = {{
    {kIdNew, 15, 1095, BuildButton::New},
    {kIdOpen, 1155, 1110, BuildButton::Open},
    {kIdSave, 2310, 1110, BuildButton::Save},
    {kIdBuild, 3465, 1110, BuildButton::Exe},
    {kIdHotkeyList, 4620, 1545, BuildButton::New},
    {kIdAddHotkey, 6210, 1110, BuildButton::AddHotkey},
    {kIdSelectScripts, 7365, 1905, BuildButton::SelectScripts},
    {kIdRemove, 9315, 1185, BuildButton::Remove},
}};

struct BuildContext {
  BuildContext(Desktop& desktop, SettingsStore& store, Language language, HFONT font)
      : model(desktop, store, language), grid(model.List(), kBuildCellEditRules), font(font) {}
  BuildDialogModel model;
  DialogGrid grid;
  HFONT font;
  int dpi = 96;
};

int Px(const BuildContext& c, int twips) { return TwipsToPixels(twips, c.dpi); }

std::string ChosenKey(HWND dialog) {
  const LRESULT index = ::SendDlgItemMessageW(dialog, kIdHotkeyList, CB_GETCURSEL, 0, 0);
  const std::vector<std::string>& keys = HotkeyChoices();
  if (index < 0 || static_cast<size_t>(index) >= keys.size()) return "";
  return keys[static_cast<size_t>(index)];
}

void CreateControls(HWND dialog, BuildContext& c) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  for (const Place& p : kPlaces) {
    HWND control = nullptr;
    if (p.id == kIdHotkeyList) {
      // The height of a drop-down list is that of its open list.
      control = ::CreateWindowExW(0, L"COMBOBOX", L"",
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                                  Px(c, p.left), Px(c, kButtonTop + 15), Px(c, p.width), Px(c, 4000),
                                  dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(p.id)),
                                  instance, nullptr);
    } else {
      control = ::CreateWindowExW(
          0, L"BUTTON", win32::Wide(BuildButtonCaption(c.model.Lang(), p.button)),
          WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, Px(c, p.left), Px(c, kButtonTop),
          Px(c, p.width), Px(c, kButtonHeight), dialog,
          reinterpret_cast<HMENU>(static_cast<INT_PTR>(p.id)), instance, nullptr);
    }
    if (control && c.font) ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(c.font), FALSE);
  }
  for (const std::string& key : HotkeyChoices()) {
    const std::wstring wide(key.begin(), key.end());
    ::SendDlgItemMessageW(dialog, kIdHotkeyList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  }
  ::SendDlgItemMessageW(dialog, kIdHotkeyList, CB_SETCURSEL, 0, 0);

  const RECT place{0, Px(c, kGridTop), Px(c, kGridWidth), Px(c, kGridTop + kGridHeight)};
  c.grid.Create(dialog, kIdGrid, place, c.dpi, c.font,
                std::vector<int>(kBuildListWidths.begin(), kBuildListWidths.end()));
  std::vector<std::u16string> headers;
  for (int32_t col = 0; col < kBuildListCols; ++col) headers.push_back(BuildListHeader(c.model.Lang(), col));
  c.grid.SetHeaders(headers);
  c.grid.SetBeginKeys({VK_F2});
}

void OnInit(HWND dialog, BuildContext& c) {
  c.model.SetOwner(win32::FromHwnd(dialog));
  c.dpi = SystemDpi();
  ::DefWindowProcW(dialog, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Build"));

  // The client area in twips; the frame around it as the system draws it.
  RECT frame{0, 0, Px(c, kClientWidth), Px(c, kClientHeight)};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongW(dialog, GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  Point at{0, 0};
  RECT main{};
  HWND owner = ::GetWindow(dialog, GW_OWNER);
  if (owner && ::GetWindowRect(owner, &main)) {
    at = CentreOver(Rect{main.left, main.top, main.right, main.bottom}, Rect{0, 0, width, height});
  }
  // Centred on a main window near the screen's edge it would hang off the screen.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoW(::MonitorFromWindow(owner ? owner : dialog, MONITOR_DEFAULTTONEAREST),
                        &monitor)) {
    const RECT& work = monitor.rcWork;
    at.x = std::max<int>(work.left, std::min<int>(at.x, work.right - width));
    at.y = std::max<int>(work.top, std::min<int>(at.y, work.bottom - height));
  }
  ::SetWindowPos(dialog, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  CreateControls(dialog, c);
}

void OnButton(HWND dialog, BuildContext& c, int id) {
  // A command acts on the list as the user sees it: an open edit ends first.
  c.grid.EndCellEdit();
  switch (id) {
    case kIdNew:
      c.model.New();
      return;
    case kIdOpen:
      c.model.Open();
      return;
    case kIdSave:
      c.model.Save();
      return;
    case kIdBuild:
      c.model.Build();
      return;
    case kIdAddHotkey:
      if (c.model.AddHotkeyScript(ChosenKey(dialog))) {
        ::SendDlgItemMessageW(dialog, kIdHotkeyList, CB_SETCURSEL, 0, 0);
      }
      return;
    case kIdSelectScripts:
      c.model.SelectScripts();
      return;
    case kIdRemove:
      c.model.Remove();
      return;
    default:
      return;
  }
}

INT_PTR OnMessage(HWND dialog, BuildContext& c, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      c.grid.EndCellEdit();
      ::EndDialog(dialog, IDCANCEL);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // The form has no default and no cancel button: Enter and Escape do nothing.
      if (id == IDOK || id == IDCANCEL) return TRUE;
      if (id >= kIdNew && id <= kIdRemove && id != kIdHotkeyList && HIWORD(wParam) == BN_CLICKED) {
        OnButton(dialog, c, id);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

constexpr DLGPROC BuildProc = win32::DialogProcFor<BuildContext, OnInit, OnMessage>;

}  // namespace

void ShowBuildDialog(HWND owner, Desktop& desktop, SettingsStore& store, Language language,
                     HFONT font) {
  BuildContext context(desktop, store, language, font);
  // The controls are made at their twips when the dialog opens.
  RunCodeDialog(owner, BuildProc, reinterpret_cast<LPARAM>(&context), WS_CLIPCHILDREN);
}

}  // namespace orvo::editor
