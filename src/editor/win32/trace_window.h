// The playback trace window (the rules are in editor/trace_view_model.h): a
// modeless window owned by the main window with the trace as a virtual list,
// the "only rows that were not done" box and Save..., Copy and Clear. It reads
// the trace again at most ten times a second, while a run plays too.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/trace_view_model.h"
#include "options/ui_text.h"
#include "platform/desktop.h"
#include "platform/win32/owned_handle.h"
#include "platform/win32/window_proc.h"
#include "platform/win32/windows_include.h"
#include "trace/trace.h"

namespace orvo::editor {

class TraceWindow {
 public:
  TraceWindow(Desktop& desktop, Trace& trace);
  ~TraceWindow();
  TraceWindow(const TraceWindow&) = delete;
  TraceWindow& operator=(const TraceWindow&) = delete;

  // Made owned by owner at the first call; shown, read again and brought to the front.
  bool Show(HWND owner, Language language);
  // The captions, the column titles and the lines in the language.
  void SetLanguage(Language language);
  HWND Window() const { return window_; }

  // A double click on a row's line: the grid's row count (with its header row)
  // and the selection of a script row in it.
  std::function<int32_t()> gridRows;
  std::function<void(int32_t row)> selectRow;

 private:
  friend LRESULT CALLBACK win32::WindowProcFor<TraceWindow>(HWND, UINT, WPARAM, LPARAM) noexcept;
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  bool Create(HWND owner);
  void CreateControls();
  void ApplyTexts();
  void Layout();
  // The first size and place: beside the owner when the screen has room.
  void PlaceBesideOwner(HWND owner);
  void OnDpiChanged(int dpi, const RECT* suggested);
  LRESULT OnNotify(const NMHDR& header);
  void OnGetDispInfo(NMLVDISPINFOW& info);

  void Refresh(bool force);
  // The window filter's choices: all windows, then each window a run played on.
  void FillWindowFilter();
  void OnWindowFilterChosen();
  std::vector<size_t> SelectedLines() const;
  void Copy();
  void Save();
  void Clear();
  void Close();

  int Px(int twips) const { return ::MulDiv(twips, dpi_, 1440); }
  int TextWidth(const std::u16string& text) const;
  // A button or box wide enough for its caption, never below the least width.
  int ButtonWidth(int id) const;
  int CheckBoxWidth() const;

  Desktop& desktop_;
  Trace& trace_;
  TraceViewModel model_;
  Language language_ = Language::English;
  HWND window_ = nullptr;
  HWND list_ = nullptr;
  win32::OwnedFont font_;  // the controls' too: it goes after them
  int dpi_ = 96;
  bool placed_ = false;
  std::vector<Trace::RunWindow> filterWindows_;
};

}  // namespace orvo::editor
