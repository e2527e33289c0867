#include "editor/win32/trace_window.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <utility>

#include "editor/win32/ui_font.h"
#include "keyboard/ansi.h"
#include "platform/win32/win32_desktop.h"
#include "player/trace_file.h"

namespace orvo::editor {
namespace {

constexpr wchar_t kTraceWindowClass[] = L"ORVOTraceWindow";
#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

enum TraceControlId : int {
  kIdList = 100,
  kIdOnlyNotDone,
  kIdSave,
  kIdCopy,
  kIdClear,
  kIdWindowFilter,  // all windows, or the runs of one
};

constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 100;  // ten times a second at most

// Places in twips: the margin, the row of controls along the top, the first
// client size and the least one.
constexpr int kMarginTwips = 90;
constexpr int kGapTwips = 90;
constexpr int kBarHeightTwips = 360;
constexpr int kLeastButtonTwips = 1125;
constexpr int kClientWidthTwips = 13500;
constexpr int kClientHeightTwips = 6000;
constexpr int kLeastListTwips = 1800;

// Columns: time, row, action, outcome, reason, late (µs), window, detail, colour,
// run of window.
constexpr int kColumnTwips[kTraceColumns] = {1150, 600, 1400, 1000, 2600, 1000, 2700, 3000, 5400, 1700};
constexpr bool kColumnRight[kTraceColumns] = {false, true, false, false, false, true, false, false, false, false};
constexpr int kWindowFilterTwips = 2400;
constexpr int kWindowFilterDropTwips = 3000;  // the open list's height

// The dots per inch of the window's monitor where the system can tell; else the system's.
int WindowDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  const UINT dpi = getDpi && window ? getDpi(window) : 0;
  return dpi > 0 ? static_cast<int>(dpi) : SystemDpi();
}

std::u16string ButtonCaption(Language language, int id) {
  switch (id) {
    case kIdSave: return TraceUiText(language, TraceText::Save);
    case kIdCopy: return TraceUiText(language, TraceText::Copy);
    default: return TraceUiText(language, TraceText::Clear);
  }
}

bool ControlHeld() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

TraceWindow::TraceWindow(Desktop& desktop, Trace& trace)
    : desktop_(desktop), trace_(trace), model_(trace) {}

TraceWindow::~TraceWindow() {
  if (window_) {
    ::KillTimer(window_, kRefreshTimer);
    win32::UnregisterModelessDialog(window_);
  }
  win32::DestroyOwnWindow(window_);
}

// ---------------------------------------------------------------- creation

bool TraceWindow::Show(HWND owner, Language language) {
  if (!window_ && !Create(owner)) return false;
  SetLanguage(language);
  if (!placed_) {
    PlaceBesideOwner(owner);
    placed_ = true;
  }
  // Read whole again: the window may be new while the lines were read before.
  Refresh(true);
  if (!::IsWindowVisible(window_)) {
    ::ShowWindow(window_, SW_SHOW);
    ::SetTimer(window_, kRefreshTimer, kRefreshMs, nullptr);
  } else if (::IsIconic(window_)) {
    ::ShowWindow(window_, SW_RESTORE);
  }
  ::SetForegroundWindow(window_);
  ::SetFocus(list_);
  return true;
}

bool TraceWindow::Create(HWND owner) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  if (!win32::RegisterWindowClassFor<TraceWindow>(kTraceWindowClass, ::LoadCursorW(nullptr, IDC_ARROW),
                                                  reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1))) {
    return false;
  }
  HWND created = ::CreateWindowExW(0, kTraceWindowClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                   CW_USEDEFAULT, CW_USEDEFAULT, 400, 300, owner, nullptr,
                                   ::GetModuleHandleW(nullptr), this);
  if (!created) return false;
  dpi_ = WindowDpi(window_);
  font_.reset(CreateUiFont(8, dpi_));
  // The program's icons, as its main window shows them.
  for (WPARAM size : {WPARAM(ICON_SMALL), WPARAM(ICON_BIG)}) {
    const LRESULT icon = owner ? ::SendMessageW(owner, WM_GETICON, size, 0) : 0;
    if (icon) ::SendMessageW(window_, WM_SETICON, size, icon);
  }
  CreateControls();
  // Tab, Escape and the arrows from every message pump, a run's too.
  win32::RegisterModelessDialog(window_);
  return list_ != nullptr;
}

void TraceWindow::CreateControls() {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  auto make = [&](DWORD exStyle, const wchar_t* cls, DWORD style, int id) {
    HWND w = ::CreateWindowExW(exStyle, cls, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0,
                               0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               instance, nullptr);
    if (w && font_) ::SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    return w;
  };
  make(0, L"BUTTON", BS_AUTOCHECKBOX, kIdOnlyNotDone);
  make(0, L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, kIdWindowFilter);
  make(0, L"BUTTON", BS_PUSHBUTTON, kIdSave);
  make(0, L"BUTTON", BS_PUSHBUTTON, kIdCopy);
  make(0, L"BUTTON", BS_PUSHBUTTON, kIdClear);
  list_ = make(WS_EX_CLIENTEDGE, WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
               kIdList);
  if (!list_) return;
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
  for (int c = 0; c < kTraceColumns; ++c) {
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = kColumnRight[c] ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.cx = Px(kColumnTwips[c]);
    column.pszText = const_cast<wchar_t*>(L"");
    column.iSubItem = c;
    ::SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
  }
}

void TraceWindow::SetLanguage(Language language) {
  language_ = language;
  if (!window_) return;
  ApplyTexts();
  Layout();
  ::InvalidateRect(list_, nullptr, FALSE);
}

void TraceWindow::ApplyTexts() {
  ::SetWindowTextW(window_, win32::Wide(TraceUiText(language_, TraceText::Title)));
  ::SetDlgItemTextW(window_, kIdOnlyNotDone, win32::Wide(TraceUiText(language_, TraceText::OnlyNotDone)));
  for (int id : {kIdSave, kIdCopy, kIdClear}) {
    ::SetDlgItemTextW(window_, id, win32::Wide(ButtonCaption(language_, id)));
  }
  filterWindows_.clear();  // its first choice's words change: filled again
  FillWindowFilter();
  for (int c = 0; c < kTraceColumns; ++c) {
    const std::u16string title = TraceColumnTitle(language_, c);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = const_cast<wchar_t*>(win32::Wide(title));
    ::SendMessageW(list_, LVM_SETCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    // A title is never cut: the column widens to it.
    const int least = TextWidth(title) + Px(300);
    if (ListView_GetColumnWidth(list_, c) < least) ListView_SetColumnWidth(list_, c, least);
  }
}

// ---------------------------------------------------------------- layout

int TraceWindow::TextWidth(const std::u16string& text) const {
  win32::WindowDc dc(window_);
  if (!dc) return 0;
  win32::Selected inFont(dc.get(), font_.get());
  SIZE size{};
  ::GetTextExtentPoint32W(dc.get(), win32::Wide(text), static_cast<int>(text.size()), &size);
  return size.cx;
}

int TraceWindow::ButtonWidth(int id) const {
  return std::max(Px(kLeastButtonTwips), TextWidth(ButtonCaption(language_, id)) + Px(360));
}

int TraceWindow::CheckBoxWidth() const {
  // The box, the gap after it and the caption.
  return TextWidth(TraceUiText(language_, TraceText::OnlyNotDone)) + Px(390);
}

void TraceWindow::Layout() {
  if (!window_ || !list_ || ::IsIconic(window_)) return;
  RECT rc{};
  ::GetClientRect(window_, &rc);
  const int margin = Px(kMarginTwips), gap = Px(kGapTwips), bar = Px(kBarHeightTwips);
  // The buttons from the right edge, the box from the left.
  int x = rc.right - margin;
  for (int id : {kIdClear, kIdCopy, kIdSave}) {
    const int width = ButtonWidth(id);
    x -= width;
    ::SetWindowPos(::GetDlgItem(window_, id), nullptr, x, margin, width, bar,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    x -= gap;
  }
  const int box = std::max(0, std::min(CheckBoxWidth(), x - margin));
  ::SetWindowPos(::GetDlgItem(window_, kIdOnlyNotDone), nullptr, margin, margin, box, bar,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  const int filterLeft = margin + box + gap;
  ::SetWindowPos(::GetDlgItem(window_, kIdWindowFilter), nullptr, filterLeft, margin,
                 std::max(0, std::min(Px(kWindowFilterTwips), x - filterLeft)), Px(kWindowFilterDropTwips),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  const int top = margin + bar + gap;
  ::SetWindowPos(list_, nullptr, margin, top, std::max(0, static_cast<int>(rc.right) - 2 * margin),
                 std::max(0, static_cast<int>(rc.bottom) - top - margin), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TraceWindow::PlaceBesideOwner(HWND owner) {
  RECT frame{0, 0, Px(kClientWidthTwips), Px(kClientHeightTwips)};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongW(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongW(window_, GWL_EXSTYLE)));
  RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoW(::MonitorFromWindow(owner ? owner : window_, MONITOR_DEFAULTTONEAREST), &monitor)) {
    work = monitor.rcWork;
  }
  const int width = std::min<int>(frame.right - frame.left, work.right - work.left);
  const int height = std::min<int>(frame.bottom - frame.top, work.bottom - work.top);
  RECT main{work.left, work.top, work.left, work.top};
  if (owner) ::GetWindowRect(owner, &main);
  // Right of the main window, else left of it, else as far right as the screen
  // goes: the grid a double click selects in stays in view where it can.
  int x = main.right;
  if (x + width > work.right) x = main.left - width;
  if (x < work.left) x = work.right - width;
  x = std::max<int>(work.left, x);
  const int y = std::max<int>(work.top, std::min<int>(main.top, work.bottom - height));
  ::SetWindowPos(window_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  Layout();
}

void TraceWindow::OnDpiChanged(int dpi, const RECT* suggested) {
  if (dpi <= 0 || dpi == dpi_) return;
  // The columns keep their width in twips.
  for (int c = 0; c < kTraceColumns; ++c) {
    ListView_SetColumnWidth(list_, c, ::MulDiv(ListView_GetColumnWidth(list_, c), dpi, dpi_));
  }
  dpi_ = dpi;
  win32::OwnedFont font(CreateUiFont(8, dpi_));
  for (int id : {kIdOnlyNotDone, kIdWindowFilter, kIdSave, kIdCopy, kIdClear, kIdList}) {
    ::SendMessageW(::GetDlgItem(window_, id), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
  }
  font_ = std::move(font);  // the old one goes once no control draws with it
  if (suggested) {
    ::SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Layout();
}

// ---------------------------------------------------------------- the lines

void TraceWindow::FillWindowFilter() {
  HWND combo = ::GetDlgItem(window_, kIdWindowFilter);
  if (!combo) return;
  std::vector<Trace::RunWindow> windows = trace_.RunWindows();
  const bool same = windows.size() == filterWindows_.size() &&
                    std::equal(windows.begin(), windows.end(), filterWindows_.begin(),
                               [](const auto& a, const auto& b) { return a.window == b.window; });
  if (same && ::SendMessageW(combo, CB_GETCOUNT, 0, 0) > 0) return;
  filterWindows_ = std::move(windows);
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  ::SendMessageW(combo, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(win32::Wide(TraceUiText(language_, TraceText::AllWindows))));
  int selected = 0;
  for (size_t i = 0; i < filterWindows_.size(); ++i) {
    const Trace::RunWindow& w = filterWindows_[i];
    wchar_t text[48];
    std::swprintf(text, 48, L"#%u 0x%08X", unsigned(w.index), unsigned(w.window));
    ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (w.window == model_.WindowFilter()) selected = static_cast<int>(i) + 1;
  }
  ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void TraceWindow::OnWindowFilterChosen() {
  const LRESULT choice = ::SendMessageW(::GetDlgItem(window_, kIdWindowFilter), CB_GETCURSEL, 0, 0);
  const size_t index = choice > 0 ? static_cast<size_t>(choice) - 1 : SIZE_MAX;
  model_.SetWindowFilter(index < filterWindows_.size() ? filterWindows_[index].window : kNoWindow);
  Refresh(true);
}

void TraceWindow::Refresh(bool force) {
  if (!list_) return;
  FillWindowFilter();
  const TraceViewModel::Update update = model_.Refresh(force);
  if (!update.changed) return;

  TraceListBefore before;
  before.count = static_cast<size_t>(std::max(0, ListView_GetItemCount(list_)));
  before.top = static_cast<size_t>(std::max(0, ListView_GetTopIndex(list_)));
  before.perPage = static_cast<size_t>(std::max(0, ListView_GetCountPerPage(list_)));
  const int focus = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
  before.focus = focus >= 0 ? static_cast<size_t>(focus) : kNoLine;
  const size_t selectedCount = static_cast<size_t>(ListView_GetSelectedCount(list_));
  if (selectedCount > 0 && selectedCount == before.count) {
    before.selected = {{0, before.count}};
  } else if (selectedCount > 0 && (update.reset || update.dropped > 0 || selectedCount == 1)) {
    // New lines at the end leave every line where it was: the list keeps its
    // selection, and a long one is not read at each refresh.
    before.selected = RangesOf(SelectedLines());
  }

  const size_t count = model_.Lines();
  const TraceListPlan plan = PlanRefresh(before, update, count);
  const bool sameLines = !update.reset && update.dropped == 0;
  ::SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  ListView_SetItemCountEx(list_, static_cast<int>(std::min<size_t>(count, INT_MAX)),
                          sameLines ? LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL : LVSICF_NOSCROLL);
  if (plan.reselect) {
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (const auto& r : plan.selected) {
      if (r.first == 0 && r.second == count) {
        ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED);
        break;
      }
      for (size_t line = r.first; line < r.second; ++line) {
        ListView_SetItemState(list_, static_cast<int>(line), LVIS_SELECTED, LVIS_SELECTED);
      }
    }
    if (plan.focus != kNoLine) {
      ListView_SetItemState(list_, static_cast<int>(plan.focus), LVIS_FOCUSED, LVIS_FOCUSED);
      ::SendMessageW(list_, LVM_SETSELECTIONMARK, 0, static_cast<LPARAM>(plan.focus));
    }
  }
  if (plan.scrollToEnd) {
    ListView_EnsureVisible(list_, static_cast<int>(count - 1), FALSE);
  } else if (!sameLines && count > 0) {
    RECT item{};
    if (ListView_GetItemRect(list_, 0, &item, LVIR_BOUNDS)) {
      const int lines = static_cast<int>(plan.top) - ListView_GetTopIndex(list_);
      ListView_Scroll(list_, 0, lines * (item.bottom - item.top));
    }
  }
  ::SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(list_, nullptr, FALSE);
}

std::vector<size_t> TraceWindow::SelectedLines() const {
  std::vector<size_t> lines;
  for (int i = ListView_GetNextItem(list_, -1, LVNI_SELECTED); i >= 0;
       i = ListView_GetNextItem(list_, i, LVNI_SELECTED)) {
    lines.push_back(static_cast<size_t>(i));
  }
  return lines;
}

void TraceWindow::OnGetDispInfo(NMLVDISPINFOW& info) {
  LVITEMW& item = info.item;
  if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
  item.pszText[0] = L'\0';
  if (item.iItem < 0 || item.iSubItem < 0 || item.iSubItem >= kTraceColumns) return;
  const std::u16string& text = model_.Cells(static_cast<size_t>(item.iItem), language_)[size_t(item.iSubItem)];
  const size_t n = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
  std::memcpy(item.pszText, text.data(), n * sizeof(wchar_t));
  item.pszText[n] = L'\0';
}

// ---------------------------------------------------------------- commands

void TraceWindow::Copy() {
  const size_t count = static_cast<size_t>(std::max(0, ListView_GetItemCount(list_)));
  const size_t selected = static_cast<size_t>(ListView_GetSelectedCount(list_));
  // None chosen, or all: every line shown.
  const std::vector<size_t> lines = selected == 0 || selected == count ? std::vector<size_t>()
                                                                       : SelectedLines();
  const std::u16string text = AnsiToUnicode(model_.CopyText(lines));
  if (!::OpenClipboard(window_)) return;
  ::EmptyClipboard();
  const size_t bytes = (text.size() + 1) * sizeof(char16_t);
  if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* p = ::GlobalLock(memory)) {
      std::memcpy(p, text.c_str(), bytes);
      ::GlobalUnlock(memory);
      if (!::SetClipboardData(CF_UNICODETEXT, memory)) ::GlobalFree(memory);
    } else {
      ::GlobalFree(memory);
    }
  }
  ::CloseClipboard();
}

void TraceWindow::Save() {
  const Hwnd self = win32::FromHwnd(window_);
  const auto chosen = desktop_.dialogs.SaveFileName(self, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
  if (!chosen) return;
  if (!SaveTrace(desktop_.files, TraceSavePath(*chosen), trace_, model_.OnlyNotDone())) {
    desktop_.dialogs.MessageBox(self, TraceUiText(language_, TraceText::SaveFailed),
                                TraceUiText(language_, TraceText::Title), MB_OK | MB_ICONEXCLAMATION,
                                self);
  }
}

void TraceWindow::Clear() {
  trace_.Clear();
  Refresh(true);
}

void TraceWindow::Close() {
  // Hidden, not destroyed: the next opening finds its size, place and filter.
  ::KillTimer(window_, kRefreshTimer);
  HWND owner = ::GetWindow(window_, GW_OWNER);
  ::ShowWindow(window_, SW_HIDE);
  if (owner && ::IsWindowVisible(owner)) ::SetForegroundWindow(owner);
}

// ---------------------------------------------------------------- messages

LRESULT TraceWindow::OnNotify(const NMHDR& header) {
  if (header.hwndFrom != list_) return 0;
  switch (header.code) {
    case LVN_GETDISPINFOW:
      OnGetDispInfo(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
      return 0;
    case LVN_ODFINDITEMW:
      return -1;  // typing does not search the lines
    case NM_DBLCLK: {
      const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
      if (activate.iItem < 0 || !gridRows || !selectRow) return 0;
      const int32_t row = model_.RowToSelect(static_cast<size_t>(activate.iItem), gridRows());
      if (row > 0) selectRow(row);
      return 0;
    }
    case LVN_KEYDOWN: {
      const auto& key = reinterpret_cast<const NMLVKEYDOWN&>(header);
      if (!ControlHeld()) return 0;
      if (key.wVKey == 'C') Copy();
      if (key.wVKey == 'A') ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED);
      return 0;
    }
    default:
      return 0;
  }
}

LRESULT TraceWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDCANCEL) {
        Close();  // Escape
        return 0;
      }
      if (id == kIdWindowFilter) {
        if (HIWORD(wParam) == CBN_SELCHANGE) OnWindowFilterChosen();
        return 0;
      }
      if (HIWORD(wParam) != BN_CLICKED) return 0;
      switch (id) {
        case kIdOnlyNotDone:
          model_.SetOnlyNotDone(::IsDlgButtonChecked(window_, kIdOnlyNotDone) == BST_CHECKED);
          Refresh(true);
          return 0;
        case kIdSave:
          Save();
          return 0;
        case kIdCopy:
          Copy();
          return 0;
        case kIdClear:
          Clear();
          return 0;
        default:
          return 0;
      }
    }
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_TIMER:
      if (wParam == kRefreshTimer) Refresh(false);
      return 0;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) Layout();
      return 0;
    case WM_GETMINMAXINFO: {
      if (!font_) break;
      // The controls along the top side by side, and a few lines of the list.
      RECT least{0, 0,
                 2 * Px(kMarginTwips) + CheckBoxWidth() + Px(kWindowFilterTwips) +
                     4 * Px(kGapTwips) + ButtonWidth(kIdSave) +
                     ButtonWidth(kIdCopy) + ButtonWidth(kIdClear),
                 2 * Px(kMarginTwips) + Px(kBarHeightTwips) + Px(kGapTwips) + Px(kLeastListTwips)};
      ::AdjustWindowRectEx(&least, static_cast<DWORD>(::GetWindowLongW(window_, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(::GetWindowLongW(window_, GWL_EXSTYLE)));
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize.x = least.right - least.left;
      info->ptMinTrackSize.y = least.bottom - least.top;
      return 0;
    }
    case WM_SETFOCUS:
      if (list_) ::SetFocus(list_);
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_NCDESTROY:
      // The owner went first: the object stays, without a window.
      win32::UnregisterModelessDialog(window_);
      list_ = nullptr;
      placed_ = false;
      return win32::ForgetOwnWindow(window_, message, wParam, lParam);
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace orvo::editor
