#include "editor/win32/dialog_grid.h"

#include <commctrl.h>

#include <algorithm>

#include "editor/grid_keys.h"
#include "keyboard/ansi.h"
#include "platform/win32/owned_handle.h"
#include "trace/trace.h"

namespace orvo::editor {
namespace {

constexpr wchar_t kDialogGridClass[] = L"ORVODialogGrid";
constexpr UINT_PTR kEditSubclassId = 1;
constexpr int kRowHeightTwips = 240;
constexpr int kTextPadding = 2;

const COLORREF kGridLine = RGB(192, 192, 192);
const COLORREF kFixedLine = RGB(128, 128, 128);

std::u16string EditText(HWND edit) {
  const int length = ::GetWindowTextLengthW(edit);
  std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
  const int got = ::GetWindowTextW(edit, &buffer[0], length + 1);
  return win32::FromWide(buffer.c_str(), static_cast<size_t>(std::max(0, got)));
}

}  // namespace

DialogGrid::DialogGrid(TextTable& table, CellEditRules rules) : table_(table), edit_state_(rules) {}

DialogGrid::~DialogGrid() {
  table_.SetObserver(nullptr);
  if (edit_ && ::IsWindow(edit_)) ::RemoveWindowSubclass(edit_, EditProc, kEditSubclassId);
  win32::DestroyOwnWindow(window_);
}

bool DialogGrid::Create(HWND parent, int id, const RECT& place, int dpi, HFONT font,
                        const std::vector<int>& widthsTwips) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  if (!win32::RegisterWindowClassFor<DialogGrid>(kDialogGridClass,
                                                 ::LoadCursorW(nullptr, IDC_ARROW), nullptr,
                                                 CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW)) {
    return false;
  }
  dpi_ = dpi;
  font_ = font;
  widths_ = widthsTwips;
  widths_.resize(static_cast<size_t>(table_.Cols()), 0);
  rowHeight_ = std::max(8, Px(kRowHeightTwips));
  window_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, kDialogGridClass, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_CLIPCHILDREN,
                              place.left, place.top, place.right - place.left,
                              place.bottom - place.top, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
  if (!window_) return false;
  // txtCell: borderless, hidden, on the tooltip colour; a child of the grid so
  // it scrolls out of sight with it.
  edit_ = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 0, 0, window_,
                            nullptr, instance, nullptr);
  if (edit_) {
    ::SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    ::SetWindowSubclass(edit_, EditProc, kEditSubclassId, reinterpret_cast<DWORD_PTR>(this));
  }
  table_.SetObserver(this);
  UpdateScrollBar();
  return true;
}

void DialogGrid::SetHeaders(const std::vector<std::u16string>& headers) {
  headers_ = headers;
  if (window_) ::InvalidateRect(window_, nullptr, FALSE);
}

// ---------------------------------------------------------------- geometry

int DialogGrid::VisibleRows() const {
  RECT rc{};
  if (window_) ::GetClientRect(window_, &rc);
  return std::max(1, static_cast<int>(rc.bottom - rowHeight_) / rowHeight_);
}

bool DialogGrid::CellRect(int32_t row, int32_t col, RECT* out) const {
  if (row < 0 || row >= table_.Rows() || col < 0 || col >= table_.Cols()) return false;
  const int width = Px(widths_[static_cast<size_t>(col)]);
  if (width <= 0) return false;
  int top = 0;
  if (row > 0) {
    if (row < topRow_ || row >= topRow_ + VisibleRows()) return false;
    top = rowHeight_ * (1 + row - topRow_);
  }
  int left = 0;
  for (int32_t c = 0; c < col; ++c) left += Px(widths_[static_cast<size_t>(c)]);
  *out = RECT{left, top, left + width, top + rowHeight_};
  return true;
}

void DialogGrid::HitTest(POINT p, int32_t* row, int32_t* col) const {
  *row = -1;
  *col = -1;
  if (p.x < 0 || p.y < 0) return;
  const int32_t r = p.y < rowHeight_ ? 0 : topRow_ + (p.y - rowHeight_) / rowHeight_;
  if (r < table_.Rows()) *row = r;
  int left = 0;
  for (int32_t c = 0; c < table_.Cols(); ++c) {
    const int w = Px(widths_[static_cast<size_t>(c)]);
    if (w > 0 && p.x >= left && p.x < left + w) {
      *col = c;
      return;
    }
    left += w;
  }
}

void DialogGrid::UpdateScrollBar() {
  if (!window_) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  si.nMin = 1;
  si.nMax = std::max(1, table_.Rows() - 1);
  si.nPage = static_cast<UINT>(VisibleRows());
  si.nPos = topRow_;
  ::SetScrollInfo(window_, SB_VERT, &si, TRUE);
}

void DialogGrid::EnsureRowVisible(int32_t row) {
  if (row < 1) return;
  const int32_t before = topRow_;
  if (row < topRow_) topRow_ = row;
  if (row >= topRow_ + VisibleRows()) topRow_ = row - VisibleRows() + 1;
  topRow_ = std::max<int32_t>(1, topRow_);
  if (topRow_ != before) {
    EndCellEdit();  // a scroll ends the edit
    UpdateScrollBar();
    ::InvalidateRect(window_, nullptr, FALSE);
  }
}

// ---------------------------------------------------------------- the table's events

void DialogGrid::OnGridChanged() {
  const int32_t lastTop = std::max<int32_t>(1, table_.Rows() - VisibleRows());
  topRow_ = std::clamp<int32_t>(topRow_, 1, lastTop);
  UpdateScrollBar();
  if (window_) ::InvalidateRect(window_, nullptr, FALSE);
}

void DialogGrid::OnSelectionChanged() {
  if (window_) ::InvalidateRect(window_, nullptr, FALSE);
}

// ---------------------------------------------------------------- editing

void DialogGrid::BeginCellEdit() {
  const int32_t row = table_.Row();
  const int32_t col = table_.Col();
  if (!edit_ || !edit_state_.CanBegin(row, col)) return;
  EnsureRowVisible(row);
  RECT cell{};
  if (!CellRect(row, col, &cell)) return;
  edit_state_.Begin(row, col);
  settingEditText_ = true;
  ::SetWindowTextW(edit_, win32::Wide(AnsiToUnicode(table_.Text(row, col))));
  settingEditText_ = false;
  ::MoveWindow(edit_, cell.left + 1, cell.top + 1, cell.right - cell.left - 1,
               cell.bottom - cell.top - 1, TRUE);
  ::ShowWindow(edit_, SW_SHOW);
  ::SetFocus(edit_);
  // After the focus: taking the focus may move the caret.
  ::SendMessageW(edit_, EM_SETSEL, 0, -1);
}

void DialogGrid::EndCellEdit() {
  if (!edit_state_.Editing()) return;
  const int32_t row = edit_state_.Row();
  const int32_t col = edit_state_.Col();
  const std::string text = UnicodeToAnsi(EditText(edit_));
  edit_state_.End();  // first: hiding the box and moving the focus come back here
  table_.SetText(row, col, text);
  ::ShowWindow(edit_, SW_HIDE);
  ::SetFocus(window_);
}

// ---------------------------------------------------------------- user actions

void DialogGrid::SelectByUser(int32_t row, int32_t col) {
  EndCellEdit();  // RowColChange
  const bool rowChanged = row != table_.Row();
  if (col >= 0) table_.SetCol(col);
  table_.SetRow(row);
  EnsureRowVisible(row);
  if (rowChanged && onSelChange) onSelChange();
}

LRESULT DialogGrid::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = ::BeginPaint(window_, &ps);
      Paint(dc);
      ::EndPaint(window_, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      OnGridChanged();
      return 0;
    case WM_GETDLGCODE:
      // The grid takes the arrows and Enter itself.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
    case WM_LBUTTONDOWN: {
      ::SetFocus(window_);
      int32_t row = -1, col = -1;
      HitTest(POINT{win32::MouseX(lParam), win32::MouseY(lParam)}, &row, &col);
      if (row >= 1) SelectByUser(row, col);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      int32_t row = -1, col = -1;
      HitTest(POINT{win32::MouseX(lParam), win32::MouseY(lParam)}, &row, &col);
      if (row >= 1 && row == table_.Row()) {
        if (col >= 0) table_.SetCol(col);
        BeginCellEdit();
      }
      return 0;
    }
    case WM_KEYDOWN: {
      const std::optional<GridKey> key = GridKeyOf(static_cast<int>(wParam));
      if (!key) return 0;
      GridKeyState state;
      state.row = table_.Row();
      state.col = table_.Col();
      state.colSel = table_.Col();
      state.lastRow = table_.DataRows();
      state.cols = table_.Cols();
      state.pageRows = VisibleRows();
      const GridMove move = GridKeyMove(*key, state, kDialogGridKeys);
      if (move.kind == GridMove::None) return 0;
      // Up and down select the row, keeping the column; sideways moves the column alone.
      if (move.row != table_.Row()) {
        SelectByUser(move.row, -1);
      } else {
        table_.SetCol(move.col);
      }
      return 0;
    }
    case WM_KEYUP: {
      const UINT key = static_cast<UINT>(wParam);
      if (std::find(beginKeys_.begin(), beginKeys_.end(), key) != beginKeys_.end()) {
        BeginCellEdit();
      }
      if (onKeyUp) onKeyUp(key);
      return 0;
    }
    case WM_VSCROLL: {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_ALL;
      ::GetScrollInfo(window_, SB_VERT, &si);
      int32_t top = topRow_;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: top -= 1; break;
        case SB_LINEDOWN: top += 1; break;
        case SB_PAGEUP: top -= VisibleRows(); break;
        case SB_PAGEDOWN: top += VisibleRows(); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = si.nTrackPos; break;
        default: return 0;
      }
      const int32_t lastTop = std::max<int32_t>(1, table_.Rows() - VisibleRows());
      top = std::clamp<int32_t>(top, 1, lastTop);
      if (top != topRow_) {
        EndCellEdit();  // Scroll
        topRow_ = top;
        UpdateScrollBar();
        ::InvalidateRect(window_, nullptr, FALSE);
      }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
      ::SendMessageW(window_, WM_VSCROLL, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
      return 0;
    }
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == edit_ && HIWORD(wParam) == EN_CHANGE &&
          !settingEditText_ && edit_state_.Editing()) {
        // Every change reaches the cell at once.
        const std::string text = UnicodeToAnsi(EditText(edit_));
        table_.SetText(edit_state_.Row(), edit_state_.Col(), text);
        if (onCellChange) onCellChange(edit_state_.Row(), edit_state_.Col(), text);
      }
      return 0;
    case WM_CTLCOLOREDIT:
      if (reinterpret_cast<HWND>(lParam) == edit_) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetBkColor(dc, ::GetSysColor(COLOR_INFOBK));
        ::SetTextColor(dc, ::GetSysColor(COLOR_INFOTEXT));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_INFOBK));
      }
      return ::DefWindowProcW(window_, message, wParam, lParam);
    case WM_NCDESTROY:
      // The edit box, a child, is gone already.
      edit_ = nullptr;
      return win32::ForgetOwnWindow(window_, message, wParam, lParam);
    default:
      return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

LRESULT CALLBACK DialogGrid::EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR data) noexcept {
  try {
    auto* self = reinterpret_cast<DialogGrid*>(data);
    if (self) return self->HandleEdit(window, message, wParam, lParam);
  } catch (...) {
    // Nothing leaves a window procedure.
    TraceCaught("dialog grid");
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

LRESULT DialogGrid::HandleEdit(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      // Enter and Escape belong to the cell, not to the dialog's buttons.
      return DLGC_WANTALLKEYS | ::DefSubclassProc(window, message, wParam, lParam);
    case WM_CHAR:
      // The keys that end an edit would only beep in a one-line box.
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) return 0;
      break;
    case WM_KEYUP: {
      const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
      DWORD start = 0, end = 0;
      ::SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
      const size_t length = static_cast<size_t>(::GetWindowTextLengthW(window));
      const int32_t col = table_.Col();
      switch (edit_state_.KeyUp(static_cast<int>(wParam), end, length, col)) {
        case CellKeyResult::KeepEditing:
          break;
        case CellKeyResult::EndEdit:
          EndCellEdit();
          break;
        case CellKeyResult::EndEditMoveRight:
          EndCellEdit();
          table_.SetCol(col + 1);
          break;
        case CellKeyResult::EndEditMoveLeft:
          EndCellEdit();
          table_.SetCol(col - 1);
          break;
      }
      return result;
    }
    case WM_KILLFOCUS:
      // Leaving the box (Validate) ends the edit.
      EndCellEdit();
      break;
    default:
      break;
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

// ---------------------------------------------------------------- drawing

void DialogGrid::Paint(HDC screen) {
  RECT client{};
  ::GetClientRect(window_, &client);
  // Drawn off screen in one go: no flicker while scrolling.
  win32::OwnedMemoryDc memory(::CreateCompatibleDC(screen));
  win32::OwnedBitmap bitmap(::CreateCompatibleBitmap(screen, std::max<LONG>(1, client.right),
                                                     std::max<LONG>(1, client.bottom)));
  HDC dc = memory.get();
  win32::Selected onBitmap(dc, bitmap.get());
  win32::Selected inFont(dc, font_);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_APPWORKSPACE));
  ::SetBkMode(dc, TRANSPARENT);

  win32::OwnedPen gridPen(::CreatePen(PS_SOLID, 1, kGridLine));
  win32::OwnedPen fixedPen(::CreatePen(PS_SOLID, 1, kFixedLine));
  const int32_t last = std::min<int32_t>(table_.Rows() - 1, topRow_ + VisibleRows());
  auto paintRow = [&](int32_t row) {
    const bool header = row == 0;
    const bool selected = !header && row == table_.Row();
    for (int32_t col = 0; col < table_.Cols(); ++col) {
      RECT cell{};
      if (!CellRect(row, col, &cell)) continue;
      const bool fixed = header || col == 0;
      COLORREF back = fixed ? ::GetSysColor(COLOR_BTNFACE) : RGB(255, 255, 255);
      COLORREF fore = ::GetSysColor(COLOR_WINDOWTEXT);
      if (selected && !fixed) {
        back = ::GetSysColor(COLOR_HIGHLIGHT);
        fore = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
      }
      {
        win32::OwnedBrush brush(::CreateSolidBrush(back));
        ::FillRect(dc, &cell, brush.get());
      }
      ::SetTextColor(dc, fore);
      std::u16string text;
      if (header) {
        if (static_cast<size_t>(col) < headers_.size()) text = headers_[static_cast<size_t>(col)];
      } else {
        text = AnsiToUnicode(table_.Text(row, col));
      }
      RECT inner{cell.left + kTextPadding, cell.top, cell.right - kTextPadding, cell.bottom};
      ::DrawTextW(dc, win32::Wide(text), static_cast<int>(text.size()), &inner,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      win32::Selected linePen(dc, fixed ? fixedPen.get() : gridPen.get());
      ::MoveToEx(dc, cell.left, cell.bottom - 1, nullptr);
      ::LineTo(dc, cell.right - 1, cell.bottom - 1);
      ::LineTo(dc, cell.right - 1, cell.top - 1);
    }
  };
  paintRow(0);
  for (int32_t row = topRow_; row <= last; ++row) paintRow(row);

  ::BitBlt(screen, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
}

}  // namespace orvo::editor
