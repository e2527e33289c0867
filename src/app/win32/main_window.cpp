#include "app/win32/main_window.h"

#include <algorithm>
#include <cstdio>

#include "aids/win32/aids_host.h"
#include "aids/win32/window_manager_forms.h"
#include "platform/win32/deferred_updates.h"
#include "platform/win32/owned_handle.h"
#include "editor/command_line.h"
#include "editor/win32/main_window_ids.h"
#include "aids/win32/onscreen_keyboard_form.h"
#include "editor/win32/pickers.h"
#include "editor/win32/toolbar_icons.h"
#include "editor/win32/trace_window.h"
#include "editor/win32/ui_font.h"
#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"
#include "player/trace_file.h"
#include "script/settings_table.h"

namespace orvo::editor {
namespace {

constexpr wchar_t kFrameClass[] = L"ORVOFrame";
#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

// The project's web pages, once it has them; until then both help items open
// the help document beside ORVO.exe.
const HelpAddresses kHelpAddresses{};

// The dots per inch of the window's monitor (the program is per-monitor
// aware), where the system can tell; else the system's.
int WindowDpi(HWND window, int fallback) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  const UINT dpi = getDpi && window ? getDpi(window) : 0;
  return dpi > 0 ? static_cast<int>(dpi) : fallback;
}

// The menu items by name: the bar's three menus by position, the rest by id.
struct MenuItemName {
  const char* name;
  UINT idOrPosition;
  bool byPosition;
};
constexpr MenuItemName kMenuItems[] = {
    {"mnuFile", 0, true},
    {"mnuTools", 1, true},
    {"mnuHelp", 2, true},
    {"mnuNewScript", kMnuNewScript, false},
    {"mnuOpenScript", kMnuOpenScript, false},
    {"mnuImportScript", kMnuImportScript, false},
    {"mnuSaveScript", kMnuSaveScript, false},
    {"mnuSaveAs", kMnuSaveAs, false},
    {"mnuShortCutDesktop", kMnuShortCutDesktop, false},
    {"mnuAAAAAAAAA", kMnuDivider, false},
    {"mnuExit", kMnuExit, false},
    {"mnuWindowsManager", kMnuWindowsManager, false},
    {"mnuHotKy", kMnuHotKy, false},
    {"mnuBuild", kMnuBuild, false},
    {"mnuOptions", kMnuOptions, false},
    {"mnuHelpOffline", kMnuHelpOffline, false},
    {"mnuHomePage", kMnuHomePage, false},
    {"mnuTrace", kMnuTrace, false},
};

}  // namespace

struct ButtonSpec {
  int id;
  ToolIcon icon;
  bool enabledAtStart;
  bool separatorAfter;
  bool sharesPreviousSpot;  // CmdUK lies on CmdVN
};

namespace {

// Frame2, the file and tool toolbar, left to right.
constexpr ButtonSpec kFileButtons[] = {
    {kCmdNew, ToolIcon::New, true, false, false},
    {kCmdOpen, ToolIcon::Open, true, false, false},
    {kCmdSave, ToolIcon::Save, true, false, false},
    {kCmdImport, ToolIcon::Import, true, false, false},
    {kCmdVariable, ToolIcon::Variable, true, false, false},
    {kCmdOptionTool, ToolIcon::Options, true, false, false},
    {kCmdVN, ToolIcon::FlagVietnam, true, false, false},
    {kCmdUK, ToolIcon::FlagUk, true, false, true},
    {kCmdOSK, ToolIcon::Keyboard, true, false, false},
    {kCmdHide, ToolIcon::Hide, true, false, false},
    {kCmdChangeProcess, ToolIcon::TaskManager, true, false, false},
    {kCmdExit, ToolIcon::Exit, true, false, false},
};

// Frame1, the run and row toolbar, with separators after Stop, Recorder and Delete.
constexpr ButtonSpec kRunButtons[] = {
    {kCmdRun, ToolIcon::Run, true, false, false},
    {kCmdPause, ToolIcon::Pause, false, false, false},
    {kCmdStop, ToolIcon::Stop, false, true, false},
    {kCmdRepeat, ToolIcon::Repeat, true, false, false},
    {kCmdRecorder, ToolIcon::Record, true, true, false},
    {kCmdInsert, ToolIcon::Insert, true, false, false},
    {kCmdInsertBelow, ToolIcon::InsertBelow, true, false, false},
    {kCmdEdit, ToolIcon::StoreRow, false, false, false},
    {kCmdDelete, ToolIcon::DeleteRow, false, true, false},
    {kCmdUp, ToolIcon::Up, false, false, false},
    {kCmdDown, ToolIcon::Down, false, false, false},
    {kChkEveryWindow, ToolIcon::Run, true, false, false},  // drawn by its own picture
};

ToolIcon IconOf(int id) {
  for (const auto& b : kFileButtons) {
    if (b.id == id) return b.icon;
  }
  for (const auto& b : kRunButtons) {
    if (b.id == id) return b.icon;
  }
  return ToolIcon::New;
}

// Layout of the design, twips: left, top, width, height.
struct Place {
  int left, top, width, height;
};
constexpr Place kFrame2Place{30, -60, 4425, 435};
constexpr Place kActionPanelPlace{30, 255, 4425, 4065};
constexpr Place kFrame1Place{30, 4305, 4425, 465};
constexpr Place kGridPlace{0, 4740, 4515, 2880};
constexpr int kButtonTwips = 330;      // a 16 x 16 picture with its edge
constexpr int kButtonGapTwips = 0;
constexpr int kSeparatorTwips = 90;
constexpr int kFirstButtonTwips = 60;
constexpr int kStatusPanel2Twips = 1900;

// A frame draws an etched edge and hands its buttons' notifications to the window.
LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  switch (message) {
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_NOTIFY:
      return ::SendMessageW(::GetParent(window), message, wParam, lParam);
    case WM_ERASEBKGND: {
      RECT rc{};
      ::GetClientRect(window, &rc);
      ::FillRect(reinterpret_cast<HDC>(wParam), &rc, ::GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = ::BeginPaint(window, &ps);
      RECT rc{};
      ::GetClientRect(window, &rc);
      ::DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT);
      ::EndPaint(window, &ps);
      return 0;
    }
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

bool RegisterFrameClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  if (::GetClassInfoExW(instance, kFrameClass, &wc)) return true;
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FrameProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kFrameClass;
  return ::RegisterClassExW(&wc) != 0;
}

std::wstring WideFromAnsi(const std::string& s) {
  const std::u16string u = AnsiToUnicode(s);
  return std::wstring(u.begin(), u.end());
}

}  // namespace

MainWindowView::MainWindowView(win32::Win32Desktop& desktop, CompanionLibrary& companion)
    : desktop_(desktop.desktop()),
      session_(desktop_, companion, *this, desktop.files.ProgramFolder()),
      gridView_(session_.grid),
      editing_(session_, gridView_) {
  session_.windowRuns.threads = &threads_;
}

MainWindowView::~MainWindowView() {
  win32::ForgetUpdate(this);
  if (window_) {
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  }
}

// ---------------------------------------------------------------- creation

bool MainWindowView::Create(HINSTANCE instance, int iconId) {
  dpi_ = SystemDpi();
  if (!RegisterFrameClass(instance)) return false;

  icon_ = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON,
                                          ::GetSystemMetrics(SM_CXICON),
                                          ::GetSystemMetrics(SM_CYICON), 0));
  smallIcon_ = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON,
                                               ::GetSystemMetrics(SM_CXSMICON),
                                               ::GetSystemMetrics(SM_CYSMICON), 0));
  if (!icon_) icon_ = ::LoadIconW(nullptr, IDI_APPLICATION);
  if (!smallIcon_) smallIcon_ = icon_;

  const std::wstring className = WideFromAnsi(kMainWindowClass);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = win32::WindowProcFor<MainWindowView>;
  wc.hInstance = instance;
  wc.hIcon = icon_;
  wc.hIconSm = smallIcon_;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = className.c_str();
  if (!::RegisterClassExW(&wc)) return false;

  menuBar_ = BuildMenuBar();
  // Sizable, never maximized.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                      WS_CLIPCHILDREN;
  window_ = ::CreateWindowExW(0, className.c_str(), L"", style, CW_USEDEFAULT, CW_USEDEFAULT,
                              Px(kDesignWidth), Px(kDesignHeight), nullptr, menuBar_, instance,
                              this);
  if (!window_) return false;
  dpi_ = WindowDpi(window_, dpi_);
  font_.reset(CreateUiFont(8, dpi_));
  ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  CreateControls();
  tips_.Create(window_);
  aids_ = std::make_unique<aids::AidsHost>(
      session_, editing_.Editor(), window_, font_.get(), [this](const std::function<void()>& loop) {
        ++runDepth_;
        ++hotkeyRuns_;
        loop();
        --hotkeyRuns_;
        --runDepth_;
      });
  return true;
}

HMENU MainWindowView::BuildMenuBar() {
  HMENU file = ::CreatePopupMenu();
  ::AppendMenuW(file, MF_STRING, kMnuNewScript, L"New script");
  ::AppendMenuW(file, MF_STRING, kMnuOpenScript, L"Open script");
  ::AppendMenuW(file, MF_STRING, kMnuImportScript, L"Import script");
  ::AppendMenuW(file, MF_STRING, kMnuSaveScript, L"Save script");
  ::AppendMenuW(file, MF_STRING, kMnuSaveAs, L"Save script &As");
  ::AppendMenuW(file, MF_STRING, kMnuShortCutDesktop, L"Create shortcut");
  ::AppendMenuW(file, MF_STRING, kMnuDivider, L".................................");
  ::AppendMenuW(file, MF_STRING, kMnuExit, L"Exit");

  HMENU tools = ::CreatePopupMenu();
  ::AppendMenuW(tools, MF_STRING, kMnuWindowsManager, L"Windows Manager ");
  ::AppendMenuW(tools, MF_STRING, kMnuHotKy, L"Hot key");
  ::AppendMenuW(tools, MF_STRING, kMnuBuild, L"Build");
  ::AppendMenuW(tools, MF_STRING, kMnuTrace, L"Playback trace");
  ::AppendMenuW(tools, MF_STRING, kMnuOptions, L"Options...");

  HMENU help = ::CreatePopupMenu();
  ::AppendMenuW(help, MF_STRING, kMnuHelpOffline, L"Help offline");
  ::AppendMenuW(help, MF_STRING, kMnuHomePage, L"Home page");

  HMENU bar = ::CreateMenu();
  ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"File");
  ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), L"Tools");
  ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"Help");
  return bar;
}

HWND MainWindowView::CreateFrame(int id, int left, int top, int width, int height) {
  return ::CreateWindowExW(0, kFrameClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                           Px(left), Px(top), Px(width), Px(height), window_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           ::GetModuleHandleW(nullptr), nullptr);
}

void MainWindowView::CreateButtons(HWND frame, const ButtonSpec* specs, size_t count) {
  const Language language = CurrentLanguage();
  for (size_t i = 0; i < count; ++i) {
    const ButtonSpec& b = specs[i];
    // A real button, read by its text; drawn with its picture only.
    const std::u16string text = MainWindowButtonText(language, ControlName(b.id));
    HWND button = ::CreateWindowExW(
        0, L"BUTTON", win32::Wide(text), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 0, 0, frame,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)), ::GetModuleHandleW(nullptr), nullptr);
    ::EnableWindow(button, b.enabledAtStart);
    if (b.separatorAfter) {
      separators_.push_back(::CreateWindowExW(0, L"STATIC", L"",
                                              WS_CHILD | WS_VISIBLE | SS_ETCHEDVERT, 0, 0, 0, 0,
                                              frame, nullptr, ::GetModuleHandleW(nullptr),
                                              nullptr));
    }
  }
}

void MainWindowView::PlaceButtons(HWND frame, const ButtonSpec* specs, size_t count, int top) {
  const int size = Px(kButtonTwips);
  int x = Px(kFirstButtonTwips);
  int previousX = x;
  size_t separator = frame == frame2_ ? 0 : static_cast<size_t>(std::count_if(
      std::begin(kFileButtons), std::end(kFileButtons), [](const ButtonSpec& b) {
        return b.separatorAfter;
      }));
  for (size_t i = 0; i < count; ++i) {
    const ButtonSpec& b = specs[i];
    const int at = b.sharesPreviousSpot ? previousX : x;
    ::SetWindowPos(::GetDlgItem(frame, b.id), nullptr, at, top, size, size,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (b.sharesPreviousSpot) continue;
    previousX = x;
    x += size + Px(kButtonGapTwips);
    if (b.separatorAfter) {
      const int gap = Px(kSeparatorTwips);
      if (separator < separators_.size()) {
        ::SetWindowPos(separators_[separator++], nullptr, x + gap / 2 - 1, top, 2, size,
                       SWP_NOZORDER | SWP_NOACTIVATE);
      }
      x += gap;
    }
  }
}

void MainWindowView::CreateControls() {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  frame2_ = CreateFrame(kIdFrame2, kFrame2Place.left, kFrame2Place.top, kFrame2Place.width,
                        kFrame2Place.height);
  // The action editor panel's place; its controls come with the panel.
  actionPanel_ = CreateFrame(kIdActionPanel, kActionPanelPlace.left, kActionPanelPlace.top,
                             kActionPanelPlace.width, kActionPanelPlace.height);
  frame1_ = CreateFrame(kIdFrame1, kFrame1Place.left, kFrame1Place.top, kFrame1Place.width,
                        kFrame1Place.height);
  // The run toolbar lies over the panel and the grid: a low window moves it up
  // over the panel and it must stay in view there.
  ::SetWindowPos(frame1_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  CreateButtons(frame2_, kFileButtons, std::size(kFileButtons));
  CreateButtons(frame1_, kRunButtons, std::size(kRunButtons));

  const RECT gridPlace{Px(kGridPlace.left), Px(kGridPlace.top),
                       Px(kGridPlace.left + kGridPlace.width),
                       Px(kGridPlace.top + kGridPlace.height)};
  gridView_.Create(window_, kIdGrid, gridPlace, dpi_);
  gridView_.SetFont(font_.get());
  editing_.Create(actionPanel_, frame1_, font_.get(), dpi_, CurrentLanguage());
  editing_.Panel().onLocate = [this] { PickCoordinates(window_, editing_.Editor()); };
  editing_.Panel().onKeyPicker = [this] {
    PickKey(window_, editing_.Editor(), CurrentLanguage(), session_.store.InFolder(kPointerFile));
  };

  status_ = ::CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0,
                              0, 0, 0, window_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdStatus)), instance,
                              nullptr);
  ::SendMessageW(status_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  LayoutControls();
}

void MainWindowView::LayoutControls() {
  auto place = [this](HWND w, const Place& p) {
    ::SetWindowPos(w, nullptr, Px(p.left), Px(p.top), Px(p.width), Px(p.height),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  };
  place(frame2_, kFrame2Place);
  place(actionPanel_, kActionPanelPlace);
  // Frame1's top follows the window's height: only its size and left here.
  RECT frame1{};
  ::GetWindowRect(frame1_, &frame1);
  ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&frame1), 2);
  ::SetWindowPos(frame1_, nullptr, Px(kFrame1Place.left), frame1.top, Px(kFrame1Place.width),
                 Px(kFrame1Place.height), SWP_NOZORDER | SWP_NOACTIVATE);

  // Frame2 reaches above the client area: its buttons sit in the visible part.
  const int frame2Visible = Px(kFrame2Place.height + kFrame2Place.top);
  const int frame2Top = -Px(kFrame2Place.top) + (frame2Visible - Px(kButtonTwips)) / 2;
  PlaceButtons(frame2_, kFileButtons, std::size(kFileButtons), frame2Top);
  PlaceButtons(frame1_, kRunButtons, std::size(kRunButtons),
               (Px(kFrame1Place.height) - Px(kButtonTwips)) / 2);

  ::SetWindowPos(gridView_.Window(), nullptr, Px(kGridPlace.left), Px(kGridPlace.top),
                 Px(kGridPlace.width), Px(kGridPlace.height), SWP_NOZORDER | SWP_NOACTIVATE);
  if (status_) {
    // 345 twips high with its edges.
    ::SendMessageW(status_, SB_SETMINHEIGHT, static_cast<WPARAM>(std::max(0, Px(345) - 2 * ::GetSystemMetrics(SM_CYBORDER))), 0);
    LayoutStatusParts();
  }
}

void MainWindowView::OnDpiChanged(int dpi, const RECT* suggested) {
  if (dpi <= 0 || dpi == dpi_) return;
  // The frame's top in twips, kept across the change.
  RECT frame1{};
  ::GetWindowRect(frame1_, &frame1);
  ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&frame1), 2);
  const int frame1Top = Tw(frame1.top);
  dpi_ = dpi;
  statusPanel2_ = 0;
  // The old font goes once every control has the new one.
  win32::OwnedFont old = std::move(font_);
  font_.reset(CreateUiFont(8, dpi_));
  ::SendMessageW(status_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  gridView_.SetDpi(dpi_);
  gridView_.SetFont(font_.get());
  old.reset();
  ::SetWindowPos(frame1_, nullptr, Px(kFrame1Place.left), Px(frame1Top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  LayoutControls();
  // The system's rectangle for the new monitor; its resize lays out the rest.
  if (suggested) {
    ::SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The same size may send no resize: the toolbar's move and the grid's height
  // follow the window's height in twips again.
  OnResize(::IsIconic(window_) ? SIZE_MINIMIZED : SIZE_RESTORED);
  ::InvalidateRect(window_, nullptr, TRUE);
}

HWND MainWindowView::Control(int id) const {
  if (id >= kCmdRun && id < kMnuNewScript) return ::GetDlgItem(frame1_, id);
  if (id >= kCmdNew && id < kCmdRun) return ::GetDlgItem(frame2_, id);
  if (HWND child = ::GetDlgItem(window_, id)) return child;
  // The panel's controls, inside its frame.
  return FindControl(window_, id);
}

// ---------------------------------------------------------------- start-up steps

void MainWindowView::ApplyTitle() {
  const std::string title = MainWindowTitle(desktop_.windows, kMainWindowClass,
                                            win32::FromHwnd(window_));
  ::SetWindowTextW(window_, WideFromAnsi(title).c_str());
}

void MainWindowView::LoadPointerFile() {
  toolbarCursor_.reset(::LoadCursorFromFileA(session_.store.InFolder(kPointerFile).c_str()));
}

void MainWindowView::ResetRunState() { session_.controller.Reset(); }

void MainWindowView::ApplyStartupPlacement() {
  const Point screen = desktop_.windows.ScreenSize();
  const Placement p = StartupPlacement(session_.store, session_.settings, Tw(screen.x), Tw(screen.y));
  const Rect stored{Px(p.left), Px(p.top), Px(p.left) + Px(p.width), Px(p.top) + Px(p.height)};
  const Rect r = KeepOnWorkArea(stored, desktop_.windows.Monitors());
  ::MoveWindow(window_, r.left, r.top, r.Width(), r.Height(), TRUE);
}

void MainWindowView::CreateDesktopShortcut() {
  // Any failure is silent: the shortcut is a convenience.
  orvo::CreateDesktopShortcut(desktop_.shell, session_.store);
}

void MainWindowView::CreateGrid() {
  // CreateMSFlexGrid: 17 columns, the header row only, the headers and widths
  // of the current language, the selection spanning the row.
  const Language language = CurrentLanguage();
  session_.grid.SetRedraw(false);
  session_.grid.SetRows(1);
  const auto& widths = DefaultColumnWidths();
  for (int c = 0; c < kGridColumns; ++c) {
    session_.grid.SetTextMatrix(0, c, GridHeaderAtCreation(language, c));
    session_.grid.SetColWidth(c, widths[static_cast<size_t>(c)]);
  }
  session_.grid.SetCol(kColColor);
  session_.grid.SetColSel(0);
  session_.grid.SetRedraw(true);
  gridView_.SetLanguage(language);
}

void MainWindowView::OpenScriptFromCommandLine(const std::string& path) {
  commandLineScript_ = path;
  // The script is read and run before the window is first shown (a hidden run may
  // show it itself); an unreadable file has been reported and nothing runs.
  if (!session_.document.OpenScriptFromCommandLine(path)) return;
  editing_.Editor().AfterScriptRead();
  RunCommand();
}

int MainWindowView::PlayFromCommandLine(const std::string& script, int passes,
                                        const std::string& tracePath) {
  commandLineRun_ = true;
  commandLineTrace_ = tracePath;
  commandLineScript_ = script;
  Trace& trace = session_.trace;
  // What would have been a message box goes to the trace and to the console.
  session_.controller.quietNotice = [&trace](const std::string& text) {
    trace.Warn(text);
    std::fprintf(stderr, "ORVO: %s\n", text.c_str());
    std::fflush(stderr);
  };
  if (!session_.document.OpenScriptFromCommandLine(script)) return EndCommandLineRun(kExitCouldNotRead);
  editing_.Editor().AfterScriptRead();
  if (session_.grid.Rows() < 2) {
    RunCommand();  // says there is nothing to play, into the trace
    return EndCommandLineRun(kExitCouldNotRead);
  }
  session_.controller.SetRepeat(static_cast<int16_t>(std::clamp(passes, 1, 32767)), false);
  RunCommand();
  // A Pause hands the run back here: Run resumes it, Stop ends it.
  while (session_.controller.State() == RunState::Pause && window_) {
    ::WaitMessage();
    desktop_.clock.PumpMessages();
  }
  if (session_.controller.RanToEnd()) return EndCommandLineRun(trace.FinishedRunExitCode());
  // A Stop between two rows leaves no stopped row behind.
  const bool rowSaysSo = trace.ExitCode() == kExitStopped;
  return EndCommandLineRun(kExitStopped, rowSaysSo ? nullptr : "the run was stopped between two rows");
}

int MainWindowView::EndCommandLineRun(int exitCode, const char* why) {
  if (why) session_.trace.Warn(why);
  commandLineRun_ = false;
  session_.controller.quietNotice = nullptr;
  if (trayShown_) desktop_.shell.NotifyIconDelete(MainTrayIcon(win32::FromHwnd(window_)));
  if (!commandLineTrace_.empty() &&
      !SaveTrace(desktop_.files, commandLineTrace_, session_.trace, /*onlyNotable=*/false)) {
    std::fprintf(stderr, "ORVO: the trace could not be written to %s\n", commandLineTrace_.c_str());
    std::fflush(stderr);
  }
  return exitCode;
}

void MainWindowView::ApplyMainWindowLanguage() {
  orvo::ApplyMainWindowLanguage(CurrentLanguage(), session_.document.ScriptName(),
                                session_.controller.StartRow(), session_.grid, *this);
  if (menusShown_) ::DrawMenuBar(window_);
  if (traceWindow_) traceWindow_->SetLanguage(CurrentLanguage());
}

void MainWindowView::SetMenuCaption(std::string_view item, const std::u16string& text) {
  for (const auto& m : kMenuItems) {
    if (item != m.name) continue;
    std::u16string copy = text;
    copy.push_back(u'\0');
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = reinterpret_cast<wchar_t*>(&copy[0]);
    ::SetMenuItemInfoW(menuBar_, m.idOrPosition, m.byPosition ? TRUE : FALSE, &info);
    return;
  }
}

void MainWindowView::ApplyPanelDefaults() {
  editing_.Editor().SetStartupWait();
  editing_.Editor().SetStartupHandle();
}

void MainWindowView::SelectStartupAction() { editing_.Editor().SelectStartupAction(); }

void MainWindowView::ApplyPanelLanguage(Language language) {
  editing_.Panel().ApplyLanguage(language);
}

void MainWindowView::ShowLanguageFlag(Language language) {
  const bool vietnamese = language == Language::Vietnamese;
  ::ShowWindow(Control(kCmdVN), vietnamese ? SW_SHOW : SW_HIDE);
  ::ShowWindow(Control(kCmdUK), vietnamese ? SW_HIDE : SW_SHOW);
}

void MainWindowView::GridRelabelled(Language language) { gridView_.SetLanguage(language); }

void MainWindowView::SetButtonText(std::string_view control, const std::u16string& text) {
  const int id = ControlId(control);
  HWND button = id ? Control(id) : nullptr;
  if (!button) return;
  // Only the picture buttons: a button that shows its caption keeps it.
  wchar_t kind[16] = {};
  ::GetClassNameW(button, kind, 16);
  const LONG style = ::GetWindowLongW(button, GWL_STYLE);
  if (::lstrcmpiW(kind, L"Button") != 0 || (style & BS_TYPEMASK) != BS_OWNERDRAW) return;
  ::SetWindowTextW(button, win32::Wide(text));
}

void MainWindowView::ConvertMenuBar() {
  orvo::ConvertMenuBar(menus_, win32::FromMenu(menuBar_));
}

void MainWindowView::Show(int command) {
  ::ShowWindow(window_, command);
  ::UpdateWindow(window_);
}

// ---------------------------------------------------------------- the player's view

void MainWindowView::SetStatusText(int panel, const std::u16string& text) {
  if (!status_ || panel < 1 || panel > 2) return;
  // A run sets panel 2 twice a row: the text goes up at the next pump point.
  pendingStatus_[panel - 1] = text;
  win32::DeferUpdate(this, [this] { ShowStatusTexts(); });
}

void MainWindowView::ShowStatusTexts() {
  for (int i = 0; i < 2; ++i) {
    if (!pendingStatus_[i]) continue;
    if (status_) {
      if (i == 1) {
        const int width = StatusPanel2Width(*pendingStatus_[i]);
        if (width != (statusPanel2_ ? statusPanel2_ : Px(kStatusPanel2Twips))) {
          statusPanel2_ = width;
          LayoutStatusParts();
        }
      }
      ::SendMessageW(status_, SB_SETTEXTW, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(win32::Wide(*pendingStatus_[i])));
    }
    pendingStatus_[i].reset();
  }
}

void MainWindowView::MinimizeToTray() {
  ::ShowWindow(window_, SW_HIDE);
  desktop_.shell.NotifyIconAdd(MainTrayIcon(win32::FromHwnd(window_)));
  trayShown_ = true;
}

void MainWindowView::RestoreFromTray() {
  ::ShowWindow(window_, SW_SHOW);
  desktop_.shell.NotifyIconDelete(MainTrayIcon(win32::FromHwnd(window_)));
  trayShown_ = false;
}

void MainWindowView::OnTrayCallback(LPARAM mouseMessage) {
  if (!TrayCallbackRestores(static_cast<int64_t>(mouseMessage))) return;
  RestoreFromTray();
  ::SetForegroundWindow(window_);
}

// ---------------------------------------------------------------- commands

void MainWindowView::RunCommand() {
  // The run is a loop inside this handler; the window must know it is on the stack.
  ++runDepth_;
  session_.controller.Run();
  --runDepth_;
}

void MainWindowView::ShowTraceWindow() {
  if (!traceWindow_) {
    traceWindow_ = std::make_unique<TraceWindow>(desktop_, session_.trace);
    traceWindow_->gridRows = [this] { return session_.grid.Rows(); };
    // As a click on the row's number selects it: the panel is loaded from it.
    traceWindow_->selectRow = [this](int32_t row) {
      session_.grid.SelectWholeRow(row);
      if (gridView_.onSelChange) gridView_.onSelChange();
    };
  }
  traceWindow_->Show(window_, CurrentLanguage());
}

void MainWindowView::ShowOnScreenKeyboard() {
  // Kept for the program's life: the keyboard remembers its target window.
  if (!osk_) osk_ = std::make_unique<OnScreenKeyboard>(desktop_, session_.targeting, session_.typer);
  ::ShowWindow(window_, SW_HIDE);
  aids::ShowOnScreenKeyboard(window_, *osk_, session_.store.InFolder(kPointerFile));
  ::ShowWindow(window_, SW_SHOW);
  ::SetForegroundWindow(window_);
}

void MainWindowView::SwitchLanguage(bool toEnglish) {
  // The other flag is shown and the clicked one hidden; the keyboard focus
  // goes with it.
  HWND clicked = Control(toEnglish ? kCmdVN : kCmdUK);
  HWND other = Control(toEnglish ? kCmdUK : kCmdVN);
  ::ShowWindow(other, SW_SHOW);
  if (::GetFocus() == clicked) ::SetFocus(other);
  ::ShowWindow(clicked, SW_HIDE);
  // The file first, then read back: a write that fails leaves the language as it was.
  orvo::SwitchLanguage(session_.store, session_.settings, toEnglish);
  tips_.Reset(CurrentLanguage());
  ApplyMainWindowLanguage();
}

void MainWindowView::OpenHelp(bool offline) {
  orvo::OpenHelp(desktop_.shell, desktop_.files, session_.store, CurrentLanguage(),
                 win32::FromHwnd(window_), offline, kHelpAddresses);
}

Placement MainWindowView::CurrentPlacement() const {
  RECT rc{};
  ::GetWindowRect(window_, &rc);
  Placement p;
  p.left = Tw(rc.left);
  p.top = Tw(rc.top);
  p.width = Tw(rc.right - rc.left);
  p.height = Tw(rc.bottom - rc.top);
  return p;
}

bool MainWindowView::Leave(CloseRoute route) {
  const ClosePlan plan = PlanClose(route, {commandLineRun_, runDepth_, hotkeyRuns_});
  if (plan.offerToSave && !session_.document.OfferToSaveChanges(plan.unattended)) return false;
  if (plan.shutDownAids) aids_->Shutdown();
  if (plan.placement == ClosePlacementWrite::AtClose) {
    WindowShowState state = WindowShowState::Normal;
    if (::IsIconic(window_)) {
      state = WindowShowState::Minimized;
    } else if (::IsZoomed(window_)) {
      state = WindowShowState::Maximized;
    }
    WriteClosePlacement(session_.store, CurrentPlacement(), state);
  } else if (plan.placement == ClosePlacementWrite::AtExit) {
    WriteExitPlacement(session_.store, CurrentPlacement());
  }
  if (plan.removeTrayIcon) desktop_.shell.NotifyIconDelete(MainTrayIcon(win32::FromHwnd(window_)));
  switch (plan.end) {
    case CloseEnd::EndCommandLineRun:
      ExitNow(EndCommandLineRun(kExitStopped, "ORVO was closed during the run"));
    case CloseEnd::ExitProcess:
      ExitNow(0);
    case CloseEnd::DestroyWindow:
      ::DestroyWindow(window_);
      return true;
    case CloseEnd::KeepRunning:
      return true;
  }
  return true;
}

void MainWindowView::ExitNow(int exitCode) {
  session_.gate.ReleaseHeld();
  ::ExitProcess(static_cast<UINT>(exitCode));
}

// ---------------------------------------------------------------- layout

void MainWindowView::LayoutStatusParts() {
  if (!status_) return;
  ::SendMessageW(status_, WM_SIZE, 0, 0);
  RECT rc{};
  ::GetClientRect(window_, &rc);
  // Panel 1 keeps a third of the bar whatever panel 2 shows.
  const int panel2 = std::min(statusPanel2_ ? statusPanel2_ : Px(kStatusPanel2Twips),
                              std::max(Px(kStatusPanel2Twips), static_cast<int>(rc.right) * 2 / 3));
  int edges[2] = {std::max(1, static_cast<int>(rc.right) - panel2), -1};
  ::SendMessageW(status_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
}

void MainWindowView::OnResize(WPARAM kind) {
  if (kind == SIZE_MINIMIZED) return;
  RECT outer{};
  ::GetWindowRect(window_, &outer);
  const int width = Tw(outer.right - outer.left);
  const int height = Tw(outer.bottom - outer.top);
  if (width > kMaxWidth) {
    // The window is set back; the resize that follows lays it out.
    ::SetWindowPos(window_, nullptr, 0, 0, Px(kMaxWidth), outer.bottom - outer.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  RECT client{};
  ::GetClientRect(window_, &client);
  const MainLayout layout = ComputeMainLayout(width, height, Tw(client.bottom), false);

  bool changed = false;
  if (layout.statusVisible != statusShown_) {
    statusShown_ = layout.statusVisible;
    ::ShowWindow(status_, statusShown_ ? SW_SHOW : SW_HIDE);
    changed = true;
  }
  if (layout.menusVisible != menusShown_) {
    menusShown_ = layout.menusVisible;
    changed = true;
    // Changing the menu bar resizes the client area; that resize lays out again.
    ::SetMenu(window_, menusShown_ ? menuBar_ : nullptr);
    if (changed && startupDone_) ApplyMainWindowLanguage();
    return;
  }
  LayoutStatusParts();

  ::SetWindowPos(frame1_, nullptr, Px(kFrame1Place.left), Px(layout.frame1Top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The grid keeps its design width but no more than the window shows, so its
  // vertical scroll bar stays reachable.
  RECT gridRect{};
  ::GetWindowRect(gridView_.Window(), &gridRect);
  const int gridWidth = std::max(0, std::min(Px(kGridPlace.width),
                                             static_cast<int>(client.right) - Px(kGridPlace.left)));
  const int gridHeight = layout.gridHeightChanged ? std::max(0, Px(layout.gridHeight))
                                                  : static_cast<int>(gridRect.bottom - gridRect.top);
  ::SetWindowPos(gridView_.Window(), nullptr, 0, 0, gridWidth, gridHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The captions follow the compact layout once the start-up is over.
  if (changed && startupDone_) ApplyMainWindowLanguage();
}

// ---------------------------------------------------------------- drawing

void MainWindowView::DrawButton(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT rc = item.rcItem;
  ::FillRect(dc, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const bool enabled = (item.itemState & ODS_DISABLED) == 0;
  if (item.CtlID == kChkEveryWindow) {
    DrawEveryWindowChoice(dc, rc, pressed, enabled);
    return;
  }
  if (pressed) ::DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT);
  // 16 x 16 at 96 dots per inch, the same share of the button at any other.
  const int size = ::MulDiv(16, dpi_, 96);
  const int x = rc.left + (rc.right - rc.left - size) / 2 + (pressed ? 1 : 0);
  const int y = rc.top + (rc.bottom - rc.top - size) / 2 + (pressed ? 1 : 0);
  DrawToolIconSized(dc, IconOf(static_cast<int>(item.CtlID)), x, y, size, enabled);
  if (item.itemState & ODS_FOCUS) {
    RECT focus = rc;
    ::InflateRect(&focus, -2, -2);
    ::DrawFocusRect(dc, &focus);
  }
}

void MainWindowView::DrawEveryWindowChoice(HDC dc, const RECT& rc, bool pressed, bool enabled) {
  const bool on = session_.settings.everyWindow;
  RECT face = rc;
  if (on) {
    // A pressed-in look, lighter inside, as a toolbar's checked button.
    ::InflateRect(&face, -1, -1);
    ::FillRect(dc, &face, ::GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    ::DrawEdge(dc, const_cast<RECT*>(&rc), BDR_SUNKENOUTER, BF_RECT);
  } else if (pressed) {
    ::DrawEdge(dc, const_cast<RECT*>(&rc), BDR_SUNKENOUTER, BF_RECT);
  }
  // Three windows, one behind the other, each with its title bar.
  const int unit = std::max(1, ::MulDiv(1, dpi_, 96));
  const int size = 16 * unit;
  const int shift = (on || pressed) ? 1 : 0;
  const int left = rc.left + (rc.right - rc.left - size) / 2 + shift;
  const int top = rc.top + (rc.bottom - rc.top - size) / 2 + shift;
  const COLORREF frame = enabled ? RGB(40, 40, 40) : RGB(150, 150, 150);
  const COLORREF title = enabled ? RGB(30, 90, 200) : RGB(170, 170, 170);
  const win32::OwnedBrush frameBrush(::CreateSolidBrush(frame));
  const win32::OwnedBrush titleBrush(::CreateSolidBrush(title));
  const win32::OwnedBrush bodyBrush(::CreateSolidBrush(RGB(255, 255, 255)));
  for (int i = 2; i >= 0; --i) {
    const int x = left + (2 - i) * 3 * unit;
    const int y = top + i * 3 * unit;
    RECT outer{x, y, x + 10 * unit, y + 9 * unit};
    ::FillRect(dc, &outer, bodyBrush.get());
    ::FrameRect(dc, &outer, frameBrush.get());
    RECT bar{outer.left, outer.top, outer.right, outer.top + 3 * unit};
    ::FillRect(dc, &bar, titleBrush.get());
  }
}

void MainWindowView::ToggleEveryWindow() {
  const bool on = !session_.settings.everyWindow;
  session_.settings.everyWindow = on;
  if (!WriteSettingText(session_.store, &Settings::everyWindow, on ? "1" : "0")) {
    TraceWarning("EVERY_WINDOW could not be written to ORVO.ini");
  }
  ::InvalidateRect(Control(kChkEveryWindow), nullptr, TRUE);
}

int MainWindowView::StatusPanel2Width(const std::u16string& text) {
  const int design = Px(kStatusPanel2Twips);
  if (!status_ || text.empty()) return design;
  const win32::WindowDc dc(status_);
  const win32::Selected font(dc.get(), font_.get());
  SIZE extent{};
  ::GetTextExtentPoint32W(dc.get(), win32::Wide(text), static_cast<int>(text.size()), &extent);
  // Its edges, the grip and a little air.
  return std::max(design, static_cast<int>(extent.cx) + Px(360));
}

// ---------------------------------------------------------------- messages

LRESULT MainWindowView::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == 0) OnCommand(LOWORD(wParam));
      // A toggle clicked twice quickly turns twice: its second click comes as a double click.
      if (HIWORD(wParam) == BN_DOUBLECLICKED && LOWORD(wParam) == kChkEveryWindow) ToggleEveryWindow();
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlType != ODT_BUTTON) return FALSE;
      DrawButton(*item);
      return TRUE;
    }
    case WM_SIZE:
      if (status_) OnResize(wParam);
      return 0;
    case WM_MOUSEMOVE:
      // The tray icon's callback: the mouse message stands in lParam. A real
      // mouse move cannot reach a hidden window.
      if (trayShown_) OnTrayCallback(lParam);
      return 0;
    case WM_SETCURSOR: {
      // Children pass it up: a mouse move over any control of the window.
      const char* name = nullptr;
      HWND control = NamedControlAt(window_, reinterpret_cast<HWND>(wParam), &name);
      if (control && HIWORD(lParam) == WM_MOUSEMOVE) {
        tips_.OnMouseMove(control, name, CurrentLanguage());
      }
      if (control && toolbarCursor_ && TakesPointerFile(name)) {
        ::SetCursor(toolbarCursor_.get());
        return TRUE;
      }
      return ::DefWindowProcW(window_, message, wParam, lParam);
    }
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CLOSE:
      Leave(CloseRoute::CloseWindow);
      return 0;
    case WM_QUERYENDSESSION:
      return Leave(CloseRoute::SessionEnding) ? TRUE : FALSE;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      HWND gone = window_;
      window_ = nullptr;
      ::SetWindowLongPtrW(gone, GWLP_USERDATA, 0);
      return ::DefWindowProcW(gone, message, wParam, lParam);
    }
    default:
      return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace orvo::editor
