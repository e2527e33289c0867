#include "editor/win32/grid_view.h"

#include <algorithm>

#include <commctrl.h>

#include <vector>

#include "editor/grid_keys.h"
#include "editor/win32/main_window_ids.h"
#include "keyboard/ansi.h"
#include "platform/win32/deferred_updates.h"
#include "platform/win32/owned_handle.h"
#include "trace/trace.h"

namespace orvo::editor {
namespace {

constexpr wchar_t kGridClass[] = L"ORVOScriptGrid";
// Scroll ranges are brought up to date once per burst of changes.
constexpr UINT kUpdateScrollMessage = WM_APP + 10;
// Drawing the vertical bar costs milliseconds under Wine (7 ms here, more than a
// short row's wait): while the selection scrolls the rows at every frame (a run,
// a held arrow key) the thumb follows once the rows rest, or every two seconds.
constexpr UINT_PTR kBarTimer = 1;
constexpr UINT kBarRestMs = 250;
constexpr DWORD kBarLongestMs = 2000;
// Height of a row in twips, as the flex grid's default row.
constexpr int kRowHeightTwips = 240;
constexpr int kTextPadding = 2;
constexpr UINT_PTR kCellEditSubclass = 0xCE11;

const COLORREF kGridLine = RGB(192, 192, 192);
const COLORREF kFixedLine = RGB(128, 128, 128);

// Only the low 24 bits are passed on, as red, green and blue; higher bits are dropped.
COLORREF CellColour(Colour c) {
  // A cell never coloured is white.
  return c == kDefaultCellColour ? RGB(255, 255, 255) : static_cast<COLORREF>(c & 0xFFFFFF);
}

}  // namespace

GridView::GridView(ScriptGrid& grid) : grid_(grid) {}

GridView::~GridView() {
  win32::ForgetUpdate(this);
  win32::DestroyOwnWindow(window_);
  grid_.SetObserver(nullptr);
}

bool GridView::Create(HWND parent, int id, const RECT& place, int dpi) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  if (!win32::RegisterWindowClassFor<GridView>(kGridClass, ::LoadCursorW(nullptr, IDC_ARROW),
                                               nullptr, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW)) {
    return false;
  }
  dpi_ = dpi;
  // A twip is 1/1440 inch, so 240 of them are 16 pixels at 96 dpi. The minimum of 8 also keeps the
  // divisions by rowHeight_ away from zero.
  rowHeight_ = std::max(8, Px(kRowHeightTwips));
  window_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, kGridClass, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL |
                                  WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                              place.left, place.top, place.right - place.left,
                              place.bottom - place.top, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
  if (!window_) return false;
  // txtCell: no border, hidden, in the tooltip's background colour.
  cellEdit_ = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 0, 0, window_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTxtCell)), instance,
                                nullptr);
  // A missing edit box does not fail Create: the grid still shows and scrolls, and ShowCellEditor
  // returns at once.
  if (cellEdit_) {
    ::SetWindowSubclass(cellEdit_, CellEditProc, kCellEditSubclass, reinterpret_cast<DWORD_PTR>(this));
  }
  grid_.SetObserver(this);
  UpdateScrollBars();
  return true;
}

void GridView::SetFont(HFONT font) {
  font_ = font;
  if (cellEdit_) ::SendMessageW(cellEdit_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  numberText_.clear();  // measured again in this font
  if (!window_) return;
  UpdateScrollBars();
  ::InvalidateRect(window_, nullptr, FALSE);
}

void GridView::SetLanguage(Language language) {
  // Texts are translated in CellText while painting, so a repaint is all a new language needs.
  language_ = language;
  if (window_) ::InvalidateRect(window_, nullptr, FALSE);
}

// ---------------------------------------------------------------- geometry

int GridView::ColWidthPx(int32_t col) const {
  const int32_t twips = grid_.ColWidth(col);
  if (twips <= 0) return 0;
  return col == 0 ? std::max(Px(twips), numberWidth_) : Px(twips);
}

void GridView::FitNumberColumn() {
  // The largest number is the last row's; only a new count of digits (or a new
  // font) can change its width.
  const std::string text = FormatRowNumber(std::max<int32_t>(1, LastRow()));
  if (text == numberText_ || !window_) return;
  win32::WindowDc dc(window_);
  if (!dc) return;
  win32::Selected inFont(dc.get(), font_);
  const std::u16string wide = AnsiToUnicode(text);
  SIZE size{};
  if (!::GetTextExtentPoint32W(dc.get(), win32::Wide(wide), static_cast<int>(wide.size()), &size)) {
    return;
  }
  numberText_ = text;
  // Padding on both sides of the text, and the cell's grid line.
  numberWidth_ = static_cast<int>(size.cx) + 2 * kTextPadding + 1;
}

int GridView::ScrollableWidth() const {
  int total = 0;
  for (int32_t c = 1; c < grid_.Cols(); ++c) total += ColWidthPx(c);
  return total;
}

// Counts whole rows only: a body of 100 pixels with 16-pixel rows gives 6, and the 4 pixels left
// over show part of a seventh. At least 1 is returned, so paging still moves in a very low window.
int GridView::VisibleRows() const {
  RECT rc{};
  if (window_) ::GetClientRect(window_, &rc);
  const int body = rc.bottom - BodyTop();
  return std::max(1, body / rowHeight_);
}

// Gives the cell's place in client coordinates, grid lines included. The header row does not
// scroll, and neither does column 0. A row above topRow_ or a hidden column has no rectangle, but
// a row below the client area still gets one.
bool GridView::CellRect(int32_t row, int32_t col, RECT* out) const {
  if (row < 0 || row > LastRow() || col < 0 || col >= grid_.Cols()) return false;
  const int width = ColWidthPx(col);
  if (width == 0) return false;
  int top = 0;
  if (row > 0) {
    if (row < topRow_) return false;
    top = BodyTop() + (row - topRow_) * rowHeight_;
  }
  int left = 0;
  if (col > 0) {
    left = FixedWidth() - scrollX_;
    for (int32_t c = 1; c < col; ++c) left += ColWidthPx(c);
  }
  *out = RECT{left, top, left + width, top + rowHeight_};
  return true;
}

// Reports -1 for whatever the point misses, and row 0 for the header. With topRow_ at 5, BodyTop()
// 16 and 16-pixel rows, y = 40 gives 5 + 24 / 16 = row 6.
void GridView::HitTest(POINT p, int32_t* row, int32_t* col) const {
  *row = -1;
  *col = -1;
  if (p.y < 0 || p.x < 0) return;
  const int32_t r = p.y < BodyTop() ? 0 : topRow_ + (p.y - BodyTop()) / rowHeight_;
  if (r <= LastRow()) *row = r;
  // Tested before the scrolling columns, because those slide underneath the fixed one and could
  // claim the same point.
  if (p.x < FixedWidth()) {
    *col = 0;
    return;
  }
  int left = FixedWidth() - scrollX_;
  for (int32_t c = 1; c < grid_.Cols(); ++c) {
    const int w = ColWidthPx(c);
    if (w > 0 && p.x >= left && p.x < left + w) {
      *col = c;
      return;
    }
    left += w;
  }
}

// ---------------------------------------------------------------- scrolling

void GridView::UpdateScrollBars() {
  if (!window_ || inScrollUpdate_) return;
  inScrollUpdate_ = true;
  FitNumberColumn();
  // Showing or hiding a bar resizes the client area: settle in two rounds.
  for (int round = 0; round < 2; ++round) {
    RECT rc{};
    ::GetClientRect(window_, &rc);
    const int32_t scriptRows = LastRow();
    const int32_t maxTop = std::max<int32_t>(1, scriptRows - VisibleRows() + 1);
    topRow_ = std::clamp<int32_t>(topRow_, 1, maxTop);

    SCROLLINFO v{};
    v.cbSize = sizeof v;
    v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    v.nMin = 0;
    v.nMax = std::max<int32_t>(0, scriptRows - 1);
    v.nPage = static_cast<UINT>(scriptRows > 0 ? VisibleRows() : 1);
    v.nPos = topRow_ - 1;
    ::SetScrollInfo(window_, SB_VERT, &v, TRUE);

    const int total = ScrollableWidth();
    const int view = std::max(1, static_cast<int>(rc.right) - FixedWidth());
    scrollX_ = std::clamp(scrollX_, 0, std::max(0, total - view));
    SCROLLINFO h{};
    h.cbSize = sizeof h;
    h.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    h.nMin = 0;
    h.nMax = std::max(0, total - 1);
    h.nPage = static_cast<UINT>(view);
    h.nPos = scrollX_;
    ::SetScrollInfo(window_, SB_HORZ, &h, TRUE);
  }
  inScrollUpdate_ = false;
}

void GridView::ScrollRowsTo(int32_t top, Bar bar) {
  const int32_t maxTop = std::max<int32_t>(1, LastRow() - VisibleRows() + 1);
  top = std::clamp<int32_t>(top, 1, maxTop);
  if (top == topRow_) return;
  topRow_ = top;
  if (bar == Bar::Now || ::GetTickCount() - barDrawnMs_ >= kBarLongestMs) {
    DrawScrollBar();
  } else {
    barStale_ = true;
    ::SetTimer(window_, kBarTimer, kBarRestMs, nullptr);  // again: counts from now
  }
  ::InvalidateRect(window_, nullptr, FALSE);
  Scrolled();
}

void GridView::DrawScrollBar() {
  if (!window_) return;
  if (barStale_) ::KillTimer(window_, kBarTimer);
  barStale_ = false;
  barDrawnMs_ = ::GetTickCount();
  SCROLLINFO v{};
  v.cbSize = sizeof v;
  v.fMask = SIF_POS;
  v.nPos = topRow_ - 1;
  ::SetScrollInfo(window_, SB_VERT, &v, TRUE);
}

// The horizontal counterpart of ScrollRowsTo, in pixels and with the same clamping and early
// return.
void GridView::ScrollXTo(int x) {
  RECT rc{};
  ::GetClientRect(window_, &rc);
  const int view = std::max(1, static_cast<int>(rc.right) - FixedWidth());
  x = std::clamp(x, 0, std::max(0, ScrollableWidth() - view));
  if (x == scrollX_) return;
  scrollX_ = x;
  SCROLLINFO h{};
  h.cbSize = sizeof h;
  h.fMask = SIF_POS;
  h.nPos = scrollX_;
  ::SetScrollInfo(window_, SB_HORZ, &h, TRUE);
  ::InvalidateRect(window_, nullptr, FALSE);
  Scrolled();
}

void GridView::Scrolled() {
  // ShowCellEditor sets placingEditor_ while it scrolls a row into view, so that movement is not
  // reported as a scroll.
  if (!placingEditor_ && onScroll) onScroll();
}

void GridView::EnsureRowVisible(int32_t row) {
  if (!window_ || row < 1 || row > LastRow()) return;
  const int visible = VisibleRows();
  if (row < topRow_) {
    ScrollRowsTo(row, Bar::Later);
  } else if (row > topRow_ + visible - 1) {
    ScrollRowsTo(row - visible + 1, Bar::Later);
  }
}

// ---------------------------------------------------------------- the grid's news

void GridView::OnGridChanged() {
  if (!window_) return;
  ::InvalidateRect(window_, nullptr, FALSE);
  // One message in the queue serves the whole burst; the flag is cleared when that message is
  // handled.
  if (scrollUpdatePending_) return;
  scrollUpdatePending_ = true;
  ::PostMessageW(window_, kUpdateScrollMessage, 0, 0);
}

void GridView::OnSelectionChanged() {
  if (!window_) return;
  // A run selects a row at every row: shown at the next pump point.
  win32::DeferUpdate(this, [this] { ShowSelection(); });
}

void GridView::ShowSelection() {
  if (!window_) return;
  // The selection may have moved several times since the last paint, so the row to clear is the
  // one Paint last recorded, not the previous selection.
  InvalidateRow(paintedRow_);
  InvalidateRow(grid_.Row());
  // The running row and the row picked by the keyboard stay in view.
  EnsureRowVisible(grid_.Row());
  // So does a single current cell (the inline editor's arrows move it).
  if (grid_.Col() == grid_.ColSel()) EnsureColVisible(grid_.Col());
}

void GridView::EnsureColVisible(int32_t col) {
  if (!window_ || col < 1 || col >= grid_.Cols() || ColWidthPx(col) == 0) return;
  RECT rc{};
  ::GetClientRect(window_, &rc);
  int left = 0;  // from the first scrolling column
  for (int32_t c = 1; c < col; ++c) left += ColWidthPx(c);
  const int right = left + ColWidthPx(col);
  const int view = std::max(1, static_cast<int>(rc.right) - FixedWidth());
  if (left < scrollX_) {
    ScrollXTo(left);
  } else if (right > scrollX_ + view) {
    // Normally the right edge is brought in: a column from 400 to 500 in a view of 300 scrolls to
    // 200. A column wider than the view shows its left end instead: from 100 to 500 it scrolls to
    // min(100, 200) = 100.
    ScrollXTo(std::min(left, right - view));
  }
}

void GridView::InvalidateRow(int32_t row) {
  if (row < 1) return;
  // One row more than VisibleRows() is let through, since the row cut off at the bottom edge is
  // painted too.
  if (row < topRow_ || row > topRow_ + VisibleRows()) return;
  RECT rc{};
  ::GetClientRect(window_, &rc);
  const int top = BodyTop() + (row - topRow_) * rowHeight_;
  RECT line{0, top, rc.right, top + rowHeight_};
  ::InvalidateRect(window_, &line, FALSE);
}

// onSelChange is raised here and in SelectCellByUser only, so a selection made directly on the
// ScriptGrid does not come back as a user action.
void GridView::SelectRowByUser(int32_t row) {
  if (row < 1 || row > LastRow()) return;
  grid_.SelectWholeRow(row);
  if (onSelChange) onSelChange();
}

void GridView::SelectCellByUser(int32_t row, int32_t col) {
  if (row < 1 || row > LastRow()) return;
  // The row number selects the whole row; any other cell itself.
  if (col < 1) {
    SelectRowByUser(row);
    return;
  }
  // Equal Col and ColSel mean a single current cell; ShowSelection and the arrow keys test for
  // exactly that.
  grid_.SetRow(row);
  grid_.SetCol(col);
  grid_.SetColSel(col);
  ::InvalidateRect(window_, nullptr, FALSE);
  if (onSelChange) onSelChange();
}

// ---------------------------------------------------------------- inline editor

void GridView::ShowCellEditor(int32_t row, int32_t col, const std::u16string& text) {
  if (!cellEdit_) return;
  RECT cell{};
  if (!CellRect(row, col, &cell)) {
    // Out of view: brought in without ending the edit that is opening.
    placingEditor_ = true;
    EnsureRowVisible(row);
    placingEditor_ = false;
    // Scrolling rows cannot help a hidden column or a row outside the grid, so the edit box is
    // then left as it was.
    if (!CellRect(row, col, &cell)) return;
  }
  ::SetWindowTextW(cellEdit_, win32::Wide(text));
  ::SetWindowPos(cellEdit_, HWND_TOP, cell.left, cell.top, cell.right - cell.left - 1,
                 cell.bottom - cell.top - 1, SWP_SHOWWINDOW);
  ::SendMessageW(cellEdit_, EM_SETSEL, 0, -1);
  ::SetFocus(cellEdit_);
}

void GridView::HideCellEditor() {
  if (cellEdit_) ::ShowWindow(cellEdit_, SW_HIDE);
}

LRESULT CALLBACK GridView::CellEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR data) noexcept {
  try {
    auto* self = reinterpret_cast<GridView*>(data);
    switch (message) {
      // The edit control would beep at these characters, as a single-line box has no use for them.
      case WM_CHAR:
        // Enter and Escape end the edit on their key-up; no beep for them.
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) return 0;
        break;
      case WM_KEYUP: {
        // The control finishes with the key before the callback runs, because the callback may
        // hide the box or move it to another cell.
        const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
        // This is the start of the selection, which equals the caret only when nothing is
        // selected. Right after opening, with the whole text selected, it is 0.
        DWORD start = 0;
        ::SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
        const size_t length = static_cast<size_t>(::GetWindowTextLengthW(window));
        if (self->onCellKeyUp) self->onCellKeyUp(static_cast<UINT>(wParam), start, length);
        return result;
      }
      case WM_KILLFOCUS: {
        const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
        if (self->onCellLeave) self->onCellLeave();
        return result;
      }
      case WM_NCDESTROY:
        ::RemoveWindowSubclass(window, CellEditProc, kCellEditSubclass);
        // The box is destroyed along with its parent. Clearing the handle turns the later checks
        // of cellEdit_ into early returns.
        self->cellEdit_ = nullptr;
        break;
      default:
        break;
    }
  } catch (...) {
    // Nothing may leave a window procedure.
    TraceCaught("grid cell editor");
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

// ---------------------------------------------------------------- painting

std::u16string GridView::CellText(int32_t row, int32_t col) const {
  const std::string_view stored = grid_.TextMatrix(row, col);
  // Headers and the kColActions column are stored in a form that depends on the language; the
  // other cells are plain ANSI text.
  if (row == 0 || col == kColActions) return StoredTextToUnicode(language_, stored);
  return AnsiToUnicode(stored);
}

void GridView::PaintCell(HDC dc, const RECT& cell, std::u16string_view text, COLORREF back,
                         COLORREF fore, bool fixed) {
  // The cell's right and bottom pixels are its grid lines.
  const COLORREF line = fixed ? kFixedLine : kGridLine;
  // ExtTextOutW with ETO_OPAQUE and no text fills a rectangle in the background colour, so no
  // brush has to be created for the lines.
  RECT right{cell.right - 1, cell.top, cell.right, cell.bottom};
  RECT bottom{cell.left, cell.bottom - 1, cell.right, cell.bottom};
  ::SetBkColor(dc, line);
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &right, nullptr, 0, nullptr);
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &bottom, nullptr, 0, nullptr);

  RECT inner{cell.left, cell.top, cell.right - 1, cell.bottom - 1};
  // A column one pixel wide has room for its grid line only.
  if (inner.right <= inner.left) return;
  ::SetBkColor(dc, back);
  ::SetTextColor(dc, fore);
  // Centres the text: in a 16-pixel row the inner height is 15, so 13-pixel text starts 1 pixel
  // down. Text taller than the row starts at the top and is clipped below.
  const int y = inner.top + std::max(0, static_cast<int>((inner.bottom - inner.top - textHeight_) / 2));
  ::ExtTextOutW(dc, inner.left + kTextPadding, y, ETO_OPAQUE | ETO_CLIPPED, &inner,
                reinterpret_cast<const wchar_t*>(text.data()), static_cast<UINT>(text.size()),
                nullptr);
}

void GridView::PaintRow(HDC dc, int32_t row, int y, const RECT& client) {
  const bool header = row == 0;
  const bool selectedRow = !header && row == grid_.Row();
  // ColSel may lie on either side of Col, so the two are put in order before columns are compared
  // with them.
  const int32_t selFrom = std::min(grid_.Col(), grid_.ColSel());
  const int32_t selTo = std::max(grid_.Col(), grid_.ColSel());
  const COLORREF fixedBack = ::GetSysColor(COLOR_BTNFACE);
  const COLORREF fixedText = ::GetSysColor(COLOR_BTNTEXT);

  // The scrolling columns first, then the fixed column over their left end.
  int x = FixedWidth() - scrollX_;
  for (int32_t c = 1; c < grid_.Cols(); ++c) {
    const int w = ColWidthPx(c);
    if (w == 0) continue;
    if (x >= client.right) break;
    // Columns wholly under the fixed column are skipped. One that is partly covered is drawn in
    // full and then painted over.
    if (x + w > FixedWidth()) {
      const RECT cell{x, y, x + w, y + rowHeight_};
      COLORREF back = header ? fixedBack : CellColour(grid_.CellBackColour(row, c));
      COLORREF fore = fixedText;
      if (selectedRow && c >= selFrom && c <= selTo) {
        back = ::GetSysColor(COLOR_HIGHLIGHT);
        fore = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
      }
      PaintCell(dc, cell, CellText(row, c), back, fore, header);
    }
    x += w;
  }
  if (FixedWidth() > 0) {
    const RECT cell{0, y, FixedWidth(), y + rowHeight_};
    PaintCell(dc, cell, CellText(row, 0), fixedBack, fixedText, true);
  }
  // Drawn only while the grid itself has the focus, not its edit box. WM_SETFOCUS and WM_KILLFOCUS
  // invalidate this row so that the frame comes and goes.
  if (selectedRow && ::GetFocus() == window_) {
    RECT focus{};
    if (CellRect(row, grid_.Col(), &focus)) {
      focus.right -= 1;
      focus.bottom -= 1;
      ::SetTextColor(dc, RGB(0, 0, 0));
      ::SetBkColor(dc, RGB(255, 255, 255));
      ::DrawFocusRect(dc, &focus);
    }
  }
}

void GridView::Paint(HDC dc, const RECT& dirty) {
  RECT client{};
  ::GetClientRect(window_, &client);
  // Rows removed since the last scroll update: keep the view inside the grid.
  const int32_t maxTop = std::max<int32_t>(1, LastRow() - VisibleRows() + 1);
  if (topRow_ > maxTop) topRow_ = maxTop;

  ::SetBkColor(dc, ::GetSysColor(COLOR_APPWORKSPACE));
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &dirty, nullptr, 0, nullptr);
  win32::Selected inFont(dc, font_);
  TEXTMETRICW tm{};
  ::GetTextMetricsW(dc, &tm);
  textHeight_ = tm.tmHeight;

  if (dirty.top < BodyTop()) PaintRow(dc, 0, 0, client);
  // Only the rows that meet the dirty rectangle.
  const int firstOffset = std::max(0, static_cast<int>(dirty.top) - BodyTop()) / rowHeight_;
  for (int32_t row = topRow_ + firstOffset; row <= LastRow(); ++row) {
    const int y = BodyTop() + (row - topRow_) * rowHeight_;
    if (y >= dirty.bottom || y >= client.bottom) break;
    PaintRow(dc, row, y, client);
  }
  paintedRow_ = grid_.Row();
}

// ---------------------------------------------------------------- messages

LRESULT GridView::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = ::BeginPaint(window_, &ps);
      RECT client{};
      ::GetClientRect(window_, &client);
      // Drawn off screen, then copied: no flicker while scrolling.
      {
        win32::OwnedMemoryDc memory(::CreateCompatibleDC(dc));
        win32::OwnedBitmap bitmap(::CreateCompatibleBitmap(dc, std::max<LONG>(1, client.right),
                                                           std::max<LONG>(1, client.bottom)));
        if (memory && bitmap) {
          win32::Selected onBitmap(memory.get(), bitmap.get());
          Paint(memory.get(), ps.rcPaint);
          ::BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                   ps.rcPaint.bottom - ps.rcPaint.top, memory.get(), ps.rcPaint.left,
                   ps.rcPaint.top, SRCCOPY);
        } else {
          Paint(dc, ps.rcPaint);
        }
      }
      ::EndPaint(window_, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_TIMER:
      if (wParam != kBarTimer) return ::DefWindowProcW(window_, message, wParam, lParam);
      DrawScrollBar();
      return 0;
    case WM_SIZE:
      UpdateScrollBars();
      ::InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case kUpdateScrollMessage:
      scrollUpdatePending_ = false;
      UpdateScrollBars();
      ::InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_VSCROLL: {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_ALL;
      ::GetScrollInfo(window_, SB_VERT, &si);
      const int page = VisibleRows();
      switch (LOWORD(wParam)) {
        case SB_LINEUP: ScrollRowsTo(topRow_ - 1); break;
        case SB_LINEDOWN: ScrollRowsTo(topRow_ + 1); break;
        case SB_PAGEUP: ScrollRowsTo(topRow_ - page); break;
        case SB_PAGEDOWN: ScrollRowsTo(topRow_ + page); break;
        case SB_TOP: ScrollRowsTo(1); break;
        case SB_BOTTOM: ScrollRowsTo(LastRow()); break;
        // The 32-bit track position: a long script passes 65,535 rows.
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollRowsTo(si.nTrackPos + 1); break;
        default: break;
      }
      return 0;
    }
    case WM_HSCROLL: {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_ALL;
      ::GetScrollInfo(window_, SB_HORZ, &si);
      const int line = Px(300);
      switch (LOWORD(wParam)) {
        case SB_LINELEFT: ScrollXTo(scrollX_ - line); break;
        case SB_LINERIGHT: ScrollXTo(scrollX_ + line); break;
        case SB_PAGELEFT: ScrollXTo(scrollX_ - static_cast<int>(si.nPage)); break;
        case SB_PAGERIGHT: ScrollXTo(scrollX_ + static_cast<int>(si.nPage)); break;
        case SB_LEFT: ScrollXTo(0); break;
        case SB_RIGHT: ScrollXTo(ScrollableWidth()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollXTo(si.nTrackPos); break;
        default: break;
      }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      UINT lines = 3;
      ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
      if (lines == 0) return 0;
      if (lines == WHEEL_PAGESCROLL) lines = static_cast<UINT>(VisibleRows());
      wheelRest_ += GET_WHEEL_DELTA_WPARAM(wParam);
      const int notches = wheelRest_ / WHEEL_DELTA;
      wheelRest_ -= notches * WHEEL_DELTA;
      if (notches != 0) ScrollRowsTo(topRow_ - notches * static_cast<int>(lines));
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      ::SetFocus(window_);
      int32_t row = -1, col = -1;
      HitTest(POINT{win32::MouseX(lParam), win32::MouseY(lParam)}, &row, &col);
      if (row >= 1) SelectCellByUser(row, col);
      if (message == WM_LBUTTONDBLCLK && row >= 1 && onDblClick) onDblClick();
      return 0;
    }
    case WM_KEYDOWN: {
      const std::optional<GridKey> key = GridKeyOf(static_cast<int>(wParam));
      if (!key) return ::DefWindowProcW(window_, message, wParam, lParam);
      GridKeyState state;
      state.row = grid_.Row();
      state.col = grid_.Col();
      state.colSel = grid_.ColSel();
      state.lastRow = LastRow();
      state.cols = grid_.Cols();
      state.pageRows = VisibleRows();
      state.shown = [this](int32_t col) { return ColWidthPx(col) > 0; };
      const GridMove move = GridKeyMove(*key, state, kScriptGridKeys);
      if (move.kind == GridMove::Row) SelectRowByUser(move.row);
      if (move.kind == GridMove::Cell) SelectCellByUser(move.row, move.col);
      return 0;
    }
    case WM_KEYUP:
      if (onKeyUp) onKeyUp(static_cast<UINT>(wParam));
      return 0;
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == cellEdit_ && cellEdit_ && HIWORD(wParam) == EN_CHANGE &&
          onCellChange) {
        const int length = ::GetWindowTextLengthW(cellEdit_);
        std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
        const int got = ::GetWindowTextW(cellEdit_, buffer.data(), length + 1);
        onCellChange(win32::FromWide(buffer.data(), static_cast<size_t>(std::max(0, got))));
      }
      return 0;
    case WM_CTLCOLOREDIT:
      if (reinterpret_cast<HWND>(lParam) == cellEdit_) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetBkColor(dc, ::GetSysColor(COLOR_INFOBK));
        ::SetTextColor(dc, ::GetSysColor(COLOR_INFOTEXT));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_INFOBK));
      }
      return ::DefWindowProcW(window_, message, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_NCDESTROY:
      // The window is gone: the view no longer draws or scrolls anything.
      return win32::ForgetOwnWindow(window_, message, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRow(grid_.Row());
      return 0;
    default:
      return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace orvo::editor
