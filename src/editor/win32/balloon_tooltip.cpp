#include "editor/win32/balloon_tooltip.h"

#include <commctrl.h>

namespace orvo::editor {
namespace {

TTTOOLINFOW ToolFor(HWND tip, HWND control, HWND container) {
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = container;
  info.uId = reinterpret_cast<UINT_PTR>(control);
  (void)tip;
  return info;
}

// The container a control's tool was registered with: the tool is found by the
// pair, so a removal must name the same container.
HWND ContainerOf(HWND control) {
  HWND parent = ::GetParent(control);
  return parent ? parent : control;
}

}  // namespace

bool BalloonTooltip::Create(HWND owner) {
  Destroy();
  owner_ = owner;
  tip_.reset(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_BALLOON | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr));
  if (!tip_) return false;
  // Several lines: the texts carry CR LF before their shortcut line.
  ::SendMessageW(tip_.get(), TTM_SETMAXTIPWIDTH, 0, 400);
  return true;
}

void BalloonTooltip::Destroy() { tip_.reset(); }

bool BalloonTooltip::HasTool(HWND control) const {
  if (!tip_ || !control) return false;
  TTTOOLINFOW info = ToolFor(tip_.get(), control, ContainerOf(control));
  return ::SendMessageW(tip_.get(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)) != 0;
}

void BalloonTooltip::AddTool(HWND control, HWND container, const std::u16string& text,
                             const std::u16string& title, TooltipIcon icon) {
  if (!tip_ || !control) return;
  (void)container;  // the tool belongs to the control's parent, which subclassing needs
  std::u16string copy = text;
  copy.push_back(u'\0');
  TTTOOLINFOW info = ToolFor(tip_.get(), control, ContainerOf(control));
  info.lpszText = reinterpret_cast<wchar_t*>(&copy[0]);
  if (HasTool(control)) {
    ::SendMessageW(tip_.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
  } else {
    ::SendMessageW(tip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
  // One title for the whole widget; every tool of a form shares it.
  std::u16string heading = title;
  heading.push_back(u'\0');
  ::SendMessageW(tip_.get(), TTM_SETTITLEW, static_cast<WPARAM>(icon),
                 reinterpret_cast<LPARAM>(&heading[0]));
}

void BalloonTooltip::RemoveToolTip(HWND control) {
  if (!tip_ || !control) return;
  TTTOOLINFOW info = ToolFor(tip_.get(), control, ContainerOf(control));
  ::SendMessageW(tip_.get(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace orvo::editor
