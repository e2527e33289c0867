// The grid of the small dialogs (variables, build list): draws a TextTable with
// its header, selects whole rows, and edits single cells in a floating text box
// (txtCell) with the CellEdit rules. Texts are ANSI bytes in the table; headers
// are given as Unicode.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "editor/cell_edit.h"
#include "editor/text_table.h"
#include "platform/win32/window_proc.h"
#include "platform/win32/windows_include.h"

namespace orvo::editor {

class DialogGrid final : public GridObserver {
 public:
  DialogGrid(TextTable& table, CellEditRules rules);
  ~DialogGrid() override;
  DialogGrid(const DialogGrid&) = delete;
  DialogGrid& operator=(const DialogGrid&) = delete;

  // A child window of parent at the given place (pixels); widths in twips (0
  // hides a column), one per column of the table.
  bool Create(HWND parent, int id, const RECT& place, int dpi, HFONT font,
              const std::vector<int>& widthsTwips);
  HWND Window() const { return window_; }
  HWND EditBox() const { return edit_; }

  void SetHeaders(const std::vector<std::u16string>& headers);
  // Keys released over the grid that open the current cell (besides a double
  // click): the variables grid takes Enter, Space and F2, the build list F2.
  void SetBeginKeys(std::vector<UINT> keys) { beginKeys_ = std::move(keys); }

  void BeginCellEdit();
  void EndCellEdit();
  bool Editing() const { return edit_state_.Editing(); }

  // Events for the dialog: the user selected another row; a key released over
  // the grid (after any edit it opened); the edit box's text changed (already
  // written to the cell).
  std::function<void()> onSelChange;
  std::function<void(UINT key)> onKeyUp;
  std::function<void(int32_t row, int32_t col, const std::string& text)> onCellChange;

  // GridObserver
  void OnGridChanged() override;
  void OnSelectionChanged() override;

 private:
  friend LRESULT CALLBACK win32::WindowProcFor<DialogGrid>(HWND, UINT, WPARAM, LPARAM) noexcept;
  static LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR data) noexcept;
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleEdit(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  void Paint(HDC dc);
  bool CellRect(int32_t row, int32_t col, RECT* out) const;
  void HitTest(POINT p, int32_t* row, int32_t* col) const;
  void SelectByUser(int32_t row, int32_t col);
  void EnsureRowVisible(int32_t row);
  void UpdateScrollBar();
  int VisibleRows() const;
  int Px(int twips) const { return ::MulDiv(twips, dpi_, 1440); }

  TextTable& table_;
  CellEdit edit_state_;
  HWND window_ = nullptr;
  HWND edit_ = nullptr;
  HFONT font_ = nullptr;
  int dpi_ = 96;
  int rowHeight_ = 18;
  int32_t topRow_ = 1;
  std::vector<int> widths_;  // twips
  std::vector<std::u16string> headers_;
  std::vector<UINT> beginKeys_{VK_RETURN, VK_SPACE, VK_F2};
  bool settingEditText_ = false;
};

}  // namespace orvo::editor
