// The script grid control: draws a ScriptGrid as a virtual list. Only the rows
// in view are drawn, and only when the grid says it changed, so a script of
// 100,000 rows scrolls as smoothly as one of ten.
#pragma once
#include <algorithm>
#include <functional>
#include <string>

#include "options/ui_text.h"
#include "platform/win32/window_proc.h"
#include "platform/win32/windows_include.h"
#include "script/script_grid.h"

namespace orvo::editor {

class GridView final : public GridObserver {
 public:
  explicit GridView(ScriptGrid& grid);
  ~GridView() override;
  GridView(const GridView&) = delete;
  GridView& operator=(const GridView&) = delete;

  // A child window of parent at the given place (pixels).
  bool Create(HWND parent, int id, const RECT& place, int dpi);
  HWND Window() const { return window_; }

  void SetFont(HFONT font);
  // A move to a monitor of other dots per inch: the rows keep their height in twips.
  void SetDpi(int dpi) {
    if (dpi <= 0 || dpi == dpi_) return;
    rowHeight_ = std::max(8, ::MulDiv(rowHeight_, dpi, dpi_));
    dpi_ = dpi;
    numberText_.clear();
    if (!window_) return;
    UpdateScrollBars();
    ::InvalidateRect(window_, nullptr, FALSE);
  }
  // Column 1 and the header row hold VNI-Windows bytes in Vietnamese.
  void SetLanguage(Language language);

  // Events of the grid for the editor: the selection was changed by the user,
  // a double click, a key released over the grid.
  std::function<void()> onSelChange;
  std::function<void()> onDblClick;
  std::function<void(UINT key)> onKeyUp;
  // The rows or columns in view moved.
  std::function<void()> onScroll;
  // The inline editor txtCell: its text changed, a key was released in it (with
  // the caret and the text length in characters), it lost the focus.
  std::function<void(const std::u16string& text)> onCellChange;
  std::function<void(UINT key, size_t caret, size_t length)> onCellKeyUp;
  std::function<void()> onCellLeave;

  // txtCell over the cell, holding text with all of it selected, shown and
  // focused; hidden again.
  void ShowCellEditor(int32_t row, int32_t col, const std::u16string& text);
  void HideCellEditor();
  HWND CellEditor() const { return cellEdit_; }

  // Where a cell is drawn, in the control's client pixels; false when hidden.
  bool CellRect(int32_t row, int32_t col, RECT* out) const;
  // The row and column at a client point; -1 where there is none.
  void HitTest(POINT p, int32_t* row, int32_t* col) const;

  // Scrolls so that the row is in view.
  void EnsureRowVisible(int32_t row);
  // Scrolls sideways so that the column is in view.
  void EnsureColVisible(int32_t col);

  // GridObserver
  void OnGridChanged() override;
  void OnSelectionChanged() override;

 private:
  friend LRESULT CALLBACK win32::WindowProcFor<GridView>(HWND, UINT, WPARAM, LPARAM) noexcept;
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void Paint(HDC dc, const RECT& dirty);
  void PaintRow(HDC dc, int32_t row, int y, const RECT& client);
  void PaintCell(HDC dc, const RECT& cell, std::u16string_view text, COLORREF back,
                 COLORREF fore, bool fixed);
  std::u16string CellText(int32_t row, int32_t col) const;

  void UpdateScrollBars();
  // bar: Now for the user's own scrolling; Later for the selection's, which a
  // run moves at every display frame.
  enum class Bar { Now, Later };
  void ScrollRowsTo(int32_t top, Bar bar = Bar::Now);
  void DrawScrollBar();
  void ScrollXTo(int x);
  void SelectRowByUser(int32_t row);
  // A cell chosen by a click or the keyboard: it alone is selected.
  void SelectCellByUser(int32_t row, int32_t col);
  void Scrolled();
  static LRESULT CALLBACK CellEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR self) noexcept;
  void InvalidateRow(int32_t row);
  void ShowSelection();

  int Px(int twips) const { return ::MulDiv(twips, dpi_, 1440); }
  // Column 0 is never narrower than the largest row number in the grid's font.
  int ColWidthPx(int32_t col) const;
  void FitNumberColumn();
  int FixedWidth() const { return ColWidthPx(0); }
  int ScrollableWidth() const;
  int BodyTop() const { return rowHeight_; }
  int VisibleRows() const;  // whole rows in the body
  int32_t LastRow() const { return grid_.Rows() - 1; }

  ScriptGrid& grid_;
  HWND window_ = nullptr;
  HWND cellEdit_ = nullptr;  // txtCell
  bool placingEditor_ = false;
  HFONT font_ = nullptr;
  Language language_ = Language::Vietnamese;
  int dpi_ = 96;
  int rowHeight_ = 16;
  int textHeight_ = 13;  // of the font, measured at each paint
  std::string numberText_;  // the largest row number, as last measured
  int numberWidth_ = 0;     // pixels it needs: text, padding, grid line
  int32_t topRow_ = 1;   // first script row in view
  int scrollX_ = 0;      // pixels of the scrolling columns hidden at the left
  int32_t paintedRow_ = -1;  // the selected row as last drawn
  int wheelRest_ = 0;
  bool scrollUpdatePending_ = false;
  bool inScrollUpdate_ = false;
  // The vertical bar's thumb not yet moved to topRow_, and when it last was.
  bool barStale_ = false;
  DWORD barDrawnMs_ = 0;
};

}  // namespace orvo::editor
