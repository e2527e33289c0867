// The action editor panel's child controls inside its frame: the coordinate,
// key, colour and wait boxes, the action list, the check boxes, the buttons and
// the small pictures. The controls show the ActionPanel's values; what the user
// changes goes to the ActionPanel, whose rules may change other controls back.
#pragma once
#include <functional>
#include <string>

#include "editor/action_panel.h"
#include "options/ui_text.h"
#include "platform/win32/windows_include.h"

namespace orvo::editor {

class ActionPanelView final : public ActionPanelObserver {
 public:
  explicit ActionPanelView(ActionPanel& panel);
  ~ActionPanelView() override;
  ActionPanelView(const ActionPanelView&) = delete;
  ActionPanelView& operator=(const ActionPanelView&) = delete;

  // The controls inside the panel frame, placed from twips at the window's DPI.
  bool Create(HWND frame, HFONT font, int dpi, Language language);

  // A control of the panel by its id (main_window_ids.h), for tooltips; null for
  // another id.
  HWND Control(int id) const;

  // The panel's part of a language switch: the milliseconds label, the two check
  // boxes and the action list, which keeps its selection.
  void ApplyLanguage(Language language);

  // The key picker and the coordinate picker, opened by their buttons.
  std::function<void()> onKeyPicker;
  std::function<void()> onLocate;

  // ActionPanelObserver: the controls follow the values.
  void OnPanelChanged() override;

 private:
  static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR self) noexcept;
  // A notice of one of the panel's controls; false when it is not the panel's to handle.
  bool OnControlCommand(int id, int code);
  void DrawPicture(const DRAWITEMSTRUCT& item);
  HWND Add(const wchar_t* cls, const wchar_t* text, DWORD style, int id, int left, int top,
           int width, int height, DWORD exStyle = 0);
  void ShowText(int id, const std::string& text);
  void ShowCheck(int id, bool on);
  void FillActionList(Language language);
  std::string TextOf(int id) const;
  int Px(int twips) const { return ::MulDiv(twips, dpi_, 1440); }

  ActionPanel& panel_;
  HWND frame_ = nullptr;
  HFONT font_ = nullptr;
  int dpi_ = 96;
  bool syncing_ = false;  // the controls are being set from the values
};

}  // namespace orvo::editor
