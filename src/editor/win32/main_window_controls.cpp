#include "editor/win32/main_window_controls.h"

#include <commctrl.h>

#include "editor/main_window_texts.h"
#include "editor/win32/main_window_ids.h"

namespace orvo::editor {
namespace {

struct Named {
  int id;
  const char* name;
};

constexpr Named kControls[] = {
    {kCmdNew, "CmdNew"},
    {kCmdOpen, "CmdOpen"},
    {kCmdSave, "CmdSave"},
    {kCmdImport, "CmdImport"},
    {kCmdVariable, "CmdVariable"},
    {kCmdOptionTool, "CmdOptionTool"},
    {kCmdVN, "CmdVN"},
    {kCmdUK, "CmdUK"},
    {kCmdOSK, "CmdOSK"},
    {kCmdHide, "CmdHide"},
    {kCmdChangeProcess, "CmdChangeProcess"},
    {kCmdExit, "CmdExit"},
    {kCmdRun, "CmdRun"},
    {kCmdPause, "CmdPause"},
    {kCmdStop, "CmdStop"},
    {kCmdRepeat, "CmdRepeat"},
    {kCmdRecorder, "CmdRecorder"},
    {kCmdInsert, "CmdInsert"},
    {kCmdInsertBelow, "CmdInsertBelow"},
    {kCmdEdit, "CmdEdit"},
    {kCmdDelete, "CmdDelete"},
    {kCmdUp, "CmdUp"},
    {kCmdDown, "CmdDown"},
    {kTxtPX, "txtPX"},
    {kTxtPY, "txtPY"},
    {kTxtX, "txtX"},
    {kTxtY, "txtY"},
    {kCmdLocate, "CmdLocate"},
    {kCobMouseEvent, "CobMouseEvent"},
    {kCobKeystore, "CobKeystore"},
    {kCmdKeyboard, "CmdKeyboard"},
    {kTxtColor, "txtColor"},
    {kCmdUpdateColor, "CmdUpdateColor"},
    {kChkCtrl, "ChkCtrl"},
    {kChkShift, "ChkShift"},
    {kChkAlt, "ChkAlt"},
    {kTxtDelay, "txtDelay"},
    {kCmdChangeAllDelayTimes, "CmdChangeAllDelayTimes"},
    {kLblMilliseconds, "lblMilliseconds"},
    {kChkHandle, "ChkHandle"},
    {kTxtSyntaxHandle, "txtSyntaxHandle"},
    {kChkHotKey, "ChkHotKey"},
    {kPictureLocationX, "PictureLocationX"},
    {kPictureLocationY, "PictureLocationY"},
    {kPictureMouse, "PictureMouse"},
    {kPictureKeyboard, "PictureKeyboard"},
    {kPicColor, "PicColor"},
    {kPictureCtrlShiftAlt, "PictureCtrlShiftAlt"},
    {kPictureWaiting, "PictureWaiting"},
    {kChkEveryWindow, "ChkEveryWindow"},
};

// The reset list writes the modifier boxes "chkCtrl"; the window calls them "ChkCtrl".
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size() || a.empty()) return false;
  if (a.substr(1) != b.substr(1)) return false;
  return a[0] == b[0] || ((a[0] | 0x20) == 'c' && (b[0] | 0x20) == 'c');
}

struct Search {
  int id;
  HWND found;
};

BOOL CALLBACK FindById(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (::GetDlgCtrlID(window) != search->id) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

const char* ControlName(int id) {
  for (const auto& c : kControls) {
    if (c.id == id) return c.name;
  }
  return nullptr;
}

int ControlId(std::string_view name) {
  for (const auto& c : kControls) {
    if (SameName(c.name, name)) return c.id;
  }
  return 0;
}

HWND FindControl(HWND root, int id) {
  if (!root || id == 0) return nullptr;
  Search search{id, nullptr};
  ::EnumChildWindows(root, FindById, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindControl(HWND root, std::string_view name) { return FindControl(root, ControlId(name)); }

HWND NamedControlAt(HWND root, HWND window, const char** name) {
  for (HWND w = window; w && w != root; w = ::GetParent(w)) {
    if (const char* n = ControlName(::GetDlgCtrlID(w))) {
      if (name) *name = n;
      return w;
    }
    if (!(::GetWindowLongW(w, GWL_STYLE) & WS_CHILD)) break;
  }
  return nullptr;
}

void MainWindowTips::OnMouseMove(HWND control, const char* name, Language language) {
  if (!control || !name || tip_.HasTool(control)) return;
  const auto text = MainWindowTooltip(language, name);
  if (!text) return;
  tip_.AddTool(control, owner_, *text, TooltipTitle(language), TooltipIcon::Info);
}

void MainWindowTips::Reset(Language language) {
  // Controls that do not exist are skipped.
  for (std::string_view name : ResetTooltipControls()) {
    if (HWND control = FindControl(owner_, name)) tip_.RemoveToolTip(control);
  }
  if (HWND widget = tip_.Window()) {
    std::u16string title = TooltipTitle(language);
    title.push_back(u'\0');
    ::SendMessageW(widget, TTM_SETTITLEW, static_cast<WPARAM>(TooltipIcon::Info),
                   reinterpret_cast<LPARAM>(&title[0]));
  }
}

}  // namespace orvo::editor
