#include "editor/win32/main_window.h"

#include <algorithm>

#include "aids/win32/aids_host.h"
#include "aids/win32/window_manager_forms.h"
#include "platform/win32/deferred_updates.h"
#include "editor/win32/main_window_ids.h"
#include "aids/win32/onscreen_keyboard_form.h"
#include "editor/win32/pickers.h"
#include "editor/win32/option_dialog.h"
#include "editor/win32/repeat_dialog.h"
#include "editor/win32/variable_dialog.h"
#include "editor/win32/toolbar_icons.h"
#include "editor/win32/ui_font.h"
#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"

namespace orvo::editor {
namespace {

constexpr wchar_t kFrameClass[] = L"ORVOFrame";

// The maker's pages. Left empty until the addresses are settled: the menu items
// then open the local help document when there is one, or nothing.
constexpr const char* kHelpPageAddress = "";
constexpr const char* kHomePageAddress = "";
constexpr const char* kLocalHelpDocument = "Velmora.doc";



}  // namespace

// One toolbar button, as CreateButtons makes it and PlaceButtons lays it out. It stands outside
// the unnamed namespace because those two are members of the window class and take it as a
// parameter.
struct ButtonSpec {
  int id;
  ToolIcon icon;
  bool enabledAtStart;
  // Both methods walk the table in the same order and match separators by count alone, so they
  // must be given the same table for a frame.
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
};

// Finds the picture for DrawButton, which knows only the control id from the draw message. An id
// in neither table gets the New picture.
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
// The top is negative: 60 twips, 4 pixels at 96 dots per inch, lie above the client area and hide
// the frame's upper edge. LayoutControls moves the buttons down to make up for it.
constexpr Place kFrame2Place{30, -60, 4425, 435};
constexpr Place kActionPanelPlace{30, 255, 4425, 4065};
// It reaches from 4305 to 4770 and so overlaps the panel, which ends at 4320, and the grid, which
// starts at 4740. CreateControls therefore raises it to the top.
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
    // The buttons are children of a frame, so their notifications arrive here and not at the main
    // window. The answer is returned as well, since the sender of WM_DRAWITEM or WM_NOTIFY may use
    // it.
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_NOTIFY:
      return ::SendMessageW(::GetParent(window), message, wParam, lParam);
    // The frame class has no background brush, so the face colour is filled in here.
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
  // A class that is already there counts as success, because registering the same name twice
  // fails.
  if (::GetClassInfoExW(instance, kFrameClass, &wc)) return true;
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FrameProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kFrameClass;
  return ::RegisterClassExW(&wc) != 0;
}

// wchar_t has 16 bits on Windows, so the UTF-16 units are copied one for one.
std::wstring WideFromAnsi(const std::string& s) {
  const std::u16string u = AnsiToUnicode(s);
  return std::wstring(u.begin(), u.end());
}

// Str$ of a number: a leading blank where the sign would stand.
std::string NumberWithSign(int64_t n) {
  return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

}  // namespace

// gridView_ keeps a reference to the session's grid, and editing_ is given both the session and
// the view. Members are built in the order the class declares them, so session_ must be declared
// before gridView_, and gridView_ before editing_.
MainWindowView::MainWindowView(win32::Win32Desktop& desktop, CompanionLibrary& companion)
    : desktop_(desktop.desktop()),
      session_(desktop_, companion, *this, desktop.files.ProgramFolder()),
      gridView_(session_.grid),
      editing_(session_, gridView_) {}

MainWindowView::~MainWindowView() {
  // A status text may still be waiting to be drawn by a callback that holds this object; it must
  // not run once the object is gone.
  win32::ForgetUpdate(this);
  // window_ is null after WM_NCDESTROY. If the window still exists, its pointer to this object is
  // cleared so that later messages do not reach a destroyed view.
  if (window_) {
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  }
  if (font_) ::DeleteObject(font_);
  if (toolbarCursor_) ::DestroyCursor(toolbarCursor_);
}

// ---------------------------------------------------------------- creation

bool MainWindowView::Create(HINSTANCE instance, int iconId) {
  dpi_ = SystemDpi();
  font_ = CreateUiFont(8, dpi_);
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
  wc.lpfnWndProc = Proc;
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
  ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  CreateControls();
  aids_ = std::make_unique<aids::AidsHost>(
      session_, window_, font_,
      [this](const std::function<void()>& loop) {
        ++runDepth_;
        loop();
        --runDepth_;
      },
      [this](int32_t row) {
        // A recorded row is selected as if the user had clicked it.
        SetCommandEnabled(Command::Edit, true);
        SetCommandEnabled(Command::Delete, true);
        ::EnableWindow(Control(kCmdUp), row >= 2);
        ::EnableWindow(Control(kCmdDown), row < session_.grid.Rows() - 1);
      });

  // The optional pointer of the toolbar buttons.
  const std::string cursorFile = session_.store.InFolder("harrow.cur");
  if (desktop_.files.FileExists(cursorFile)) {
    toolbarCursor_ = ::LoadCursorFromFileA(cursorFile.c_str());
  }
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

// Takes twips relative to the main window's client area. For a child window the menu argument
// carries the control id, by which GetDlgItem finds the frame.
HWND MainWindowView::CreateFrame(int id, int left, int top, int width, int height) {
  return ::CreateWindowExW(0, kFrameClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                           Px(left), Px(top), Px(width), Px(height), window_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           ::GetModuleHandleW(nullptr), nullptr);
}

void MainWindowView::CreateButtons(HWND frame, const ButtonSpec* specs, size_t count, int top) {
  const int size = Px(kButtonTwips);
  int x = Px(kFirstButtonTwips);
  int previousX = x;
  for (size_t i = 0; i < count; ++i) {
    const ButtonSpec& b = specs[i];
    const int at = b.sharesPreviousSpot ? previousX : x;
    HWND button = ::CreateWindowExW(
        0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, at, top, size, size, frame,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)), ::GetModuleHandleW(nullptr), nullptr);
    ::EnableWindow(button, b.enabledAtStart);
    if (b.sharesPreviousSpot) continue;
    previousX = x;
    x += size + Px(kButtonGapTwips);
    if (b.separatorAfter) {
      const int gap = Px(kSeparatorTwips);
      HWND line = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_ETCHEDVERT,
                                    x + gap / 2 - 1, top, 2, size, frame, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
      (void)line;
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

  // Frame2 reaches above the client area: its buttons sit in the visible part.
  const int frame2Visible = Px(kFrame2Place.height + kFrame2Place.top);
  const int frame2Top = -Px(kFrame2Place.top) + (frame2Visible - Px(kButtonTwips)) / 2;
  CreateButtons(frame2_, kFileButtons, std::size(kFileButtons), frame2Top);
  CreateButtons(frame1_, kRunButtons, std::size(kRunButtons),
                (Px(kFrame1Place.height) - Px(kButtonTwips)) / 2);

  const RECT gridPlace{Px(kGridPlace.left), Px(kGridPlace.top),
                       Px(kGridPlace.left + kGridPlace.width),
                       Px(kGridPlace.top + kGridPlace.height)};
  gridView_.Create(window_, kIdGrid, gridPlace, dpi_);
  gridView_.SetFont(font_);
  editing_.Create(actionPanel_, frame1_, font_, dpi_, CurrentLanguage());
  editing_.Panel().onLocate = [this] { PickCoordinates(window_, editing_.Editor()); };
  editing_.Panel().onKeyPicker = [this] {
    PickKey(window_, editing_.Editor(), CurrentLanguage(), session_.store.InFolder("harrow.cur"));
  };

  status_ = ::CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0,
                              0, 0, 0, window_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdStatus)), instance,
                              nullptr);
  ::SendMessageW(status_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  LayoutStatusParts();
}

HWND MainWindowView::Control(int id) const {
  if (id >= kCmdRun && id < kMnuNewScript) return ::GetDlgItem(frame1_, id);
  if (id >= kCmdNew && id < kCmdRun) return ::GetDlgItem(frame2_, id);
  return ::GetDlgItem(window_, id);
}

bool MainWindowView::IsToolbarButton(HWND window) const {
  const HWND parent = ::GetParent(window);
  if (parent != frame1_ && parent != frame2_) return false;
  const int id = ::GetDlgCtrlID(window);
  return id >= kCmdNew && id < kMnuNewScript;
}

// ---------------------------------------------------------------- start-up steps

void MainWindowView::ApplyTitle() {
  const std::string title = MainWindowTitle(desktop_.windows, kMainWindowClass,
                                            win32::FromHwnd(window_));
  ::SetWindowTextW(window_, WideFromAnsi(title).c_str());
}

void MainWindowView::ResetRunState() { session_.controller.Reset(); }

// The placement is worked out in twips, the unit in which CurrentPlacement reports it on closing.
// MoveWindow then sends the resize that lays out the window.
void MainWindowView::ApplyStartupPlacement() {
  const Point screen = desktop_.windows.ScreenSize();
  const Placement p = StartupPlacement(session_.store, session_.settings, Tw(screen.x), Tw(screen.y));
  ::MoveWindow(window_, Px(p.left), Px(p.top), Px(p.width), Px(p.height), TRUE);
}

void MainWindowView::CreateDesktopShortcut() {
  // Any failure is silent: the shortcut is a convenience.
  const std::string folder = desktop_.shell.DesktopFolder();
  if (folder.empty()) return;
  const std::string program = session_.store.InFolder("ORVO.exe");
  desktop_.shell.CreateShortcut(folder + "\\ORVO.lnk", program, program + ", 0", 1);
}

void MainWindowView::CreateGrid() {
  // CreateMSFlexGrid: 17 columns, the header row only, the headers and widths
  // of the current language, the selection spanning the row.
  const Language language = CurrentLanguage();
  // Drawing is held back until the headers, widths and selection are all set.
  session_.grid.SetRedraw(false);
  session_.grid.SetRows(1);
  const auto& widths = DefaultColumnWidths();
  for (int c = 0; c < kGridColumns; ++c) {
    session_.grid.SetTextMatrix(0, c, GridHeaderAtCreation(language, c));
    session_.grid.SetColWidth(c, widths[static_cast<size_t>(c)]);
  }
  // The selection runs from the colour column back to column 0.
  session_.grid.SetCol(kColColor);
  session_.grid.SetColSel(0);
  session_.grid.SetRedraw(true);
  // After the headers are in, since the view has to know the language to read their bytes.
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

void MainWindowView::ApplyMainWindowLanguage() {
  const Language language = CurrentLanguage();

  // Status bar: script name, and the row the next pass starts from.
  SetStatusText(1, UiString(language, 32) + AnsiToUnicode(session_.document.ScriptName()));
  SetStatusText(2, UiString(language, 33) +
                       AnsiToUnicode(NumberWithSign(session_.controller.StartRow() - 1) + "/" +
                                     NumberWithSign(session_.grid.ScriptRows())));

  ApplyMenuCaptions(language);

  // The flag of the other language is the one shown.
  const bool vietnamese = language == Language::Vietnamese;
  ::ShowWindow(Control(kCmdVN), vietnamese ? SW_SHOW : SW_HIDE);
  ::ShowWindow(Control(kCmdUK), vietnamese ? SW_HIDE : SW_SHOW);

  // Grid headers, and the Actions cell of every row in the new language.
  session_.grid.SetRedraw(false);
  for (int c = 0; c < kGridColumns; ++c) {
    if (const auto header = GridHeaderAtLanguageSwitch(language, c)) {
      session_.grid.SetTextMatrix(0, c, *header);
    }
  }
  ApplyActionNames(session_.grid, language);
  session_.grid.SetRedraw(true);
  gridView_.SetLanguage(language);

  editing_.Panel().ApplyLanguage(language);
  ConvertMenuBar(menus_, win32::FromMenu(menuBar_));
  if (menusShown_) ::DrawMenuBar(window_);
}

void MainWindowView::ApplyPanelDefaults() {
  editing_.Editor().SetStartupWait();
  editing_.Editor().SetStartupHandle();
}

void MainWindowView::SelectStartupAction() { editing_.Editor().SelectStartupAction(); }

void MainWindowView::SetMenuCaption(UINT id, const std::u16string& text) {
  std::u16string copy = text;
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_STRING;
  item.dwTypeData = reinterpret_cast<wchar_t*>(&copy[0]);
  ::SetMenuItemInfoW(menuBar_, id, FALSE, &item);
}

void MainWindowView::ApplyMenuCaptions(Language language) {
  const bool vietnamese = language == Language::Vietnamese;
  SetMenuCaption(kMnuBuild, vietnamese ? u"Ta5o ta65p tin EXE" : u"Build");
  const struct {
    UINT id;
    int text;
  } items[] = {
      {kMnuNewScript, 35},  {kMnuOpenScript, 36},      {kMnuImportScript, 37},
      {kMnuSaveScript, 38}, {kMnuSaveAs, 39},          {kMnuShortCutDesktop, 40},
      {kMnuExit, 41},       {kMnuHomePage, 43},        {kMnuHelpOffline, 44},
      {kMnuWindowsManager, 47}, {kMnuOptions, 51},     {kMnuHotKy, 59},
  };
  for (const auto& item : items) SetMenuCaption(item.id, UiString(language, item.text));
  // The three menus of the bar, by position.
  const struct {
    int position;
    int text;
  } menus[] = {{0, 34}, {1, 46}, {2, 42}};
  for (const auto& m : menus) {
    std::u16string copy = UiString(language, m.text);
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    item.dwTypeData = reinterpret_cast<wchar_t*>(&copy[0]);
    ::SetMenuItemInfoW(menuBar_, static_cast<UINT>(m.position), TRUE, &item);
  }
}

void MainWindowView::Show(int command) {
  ::ShowWindow(window_, command);
  ::UpdateWindow(window_);
}

// ---------------------------------------------------------------- the player's view

void MainWindowView::SetCommandEnabled(Command command, bool enabled) {
  // Translates the player's commands into the ids of the toolbar buttons that stand for them.
  int id = kCmdRun;
  switch (command) {
    case Command::Run: id = kCmdRun; break;
    case Command::Pause: id = kCmdPause; break;
    case Command::Stop: id = kCmdStop; break;
    case Command::Insert: id = kCmdInsert; break;
    case Command::Edit: id = kCmdEdit; break;
    case Command::Delete: id = kCmdDelete; break;
  }
  ::EnableWindow(Control(id), enabled);
}

void MainWindowView::SetStatusText(int panel, const std::u16string& text) {
  // Panels count from 1 for the caller and from 0 in pendingStatus_ and for the status bar.
  if (!status_ || panel < 1 || panel > 2) return;
  // A run sets panel 2 twice a row: the text goes up at the next pump point.
  pendingStatus_[panel - 1] = text;
  // A later text for the same panel replaces the one still waiting, so only the last one before
  // the pump point is drawn.
  win32::DeferUpdate(this, [this] { ShowStatusTexts(); });
}

void MainWindowView::ShowStatusTexts() {
  for (int i = 0; i < 2; ++i) {
    if (!pendingStatus_[i]) continue;
    if (status_) {
      ::SendMessageW(status_, SB_SETTEXTW, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(win32::Wide(*pendingStatus_[i])));
    }
    // Emptied once handled, so that the next update sends only texts set since; an empty string is
    // still a text and clears the panel.
    pendingStatus_[i].reset();
  }
}

void MainWindowView::MinimizeToTray() {
  ::ShowWindow(window_, SW_HIDE);
  desktop_.shell.NotifyIconAdd(MainTrayIcon(win32::FromHwnd(window_)));
  // While this is set, Handle takes WM_MOUSEMOVE as a message from the tray icon.
  trayShown_ = true;
}

void MainWindowView::RestoreFromTray() {
  ::ShowWindow(window_, SW_SHOW);
  desktop_.shell.NotifyIconDelete(MainTrayIcon(win32::FromHwnd(window_)));
  trayShown_ = false;
}

void MainWindowView::OnTrayCallback(LPARAM mouseMessage) {
  if (mouseMessage != WM_LBUTTONDOWN && mouseMessage != WM_RBUTTONUP) return;
  RestoreFromTray();
  ::SetForegroundWindow(window_);
}

// ---------------------------------------------------------------- commands

void MainWindowView::RunCommand() {
  // The run is a loop inside this handler; the window must know it is on the stack.
  ++runDepth_;
  // Returns when the run ends or is paused. The depth is a count and not a flag, because a run can
  // be started from messages handled inside another loop.
  session_.controller.Run();
  --runDepth_;
}

void MainWindowView::OnCommand(int id) {
  switch (id) {
    case kCmdRun:
      RunCommand();
      return;
    case kCmdPause:
      session_.controller.Pause();
      return;
    case kCmdStop:
      session_.controller.Stop();
      return;
    case kCmdRepeat:
      ShowRepeatDialog(window_, session_.controller, session_.store, desktop_.dialogs, font_);
      return;
    case kCmdHide:
      MinimizeToTray();
      return;
    case kCmdExit:
      // Ends at once: nothing is written and the tray icon stays.
      ::ExitProcess(0);
    case kMnuExit:
      ExitFromMenu();
      return;
    case kCmdNew:
    case kMnuNewScript:
      editing_.Editor().NewScript();
      return;
    case kCmdOpen:
    case kMnuOpenScript:
      session_.document.OpenScript();
      editing_.Editor().AfterScriptRead();
      return;
    case kCmdSave:
    case kMnuSaveScript:
      session_.document.SaveScript();
      return;
    case kMnuSaveAs:
      session_.document.SaveScriptAs();
      return;
    case kCmdImport:
    case kMnuImportScript:
      session_.document.ImportScript();
      editing_.Editor().AfterScriptRead();
      return;
    case kCmdInsert:
      editing_.Editor().AppendRow();
      return;
    case kCmdInsertBelow:
      editing_.Editor().InsertRowBelow();
      return;
    case kCmdEdit:
      editing_.Editor().StoreRow();
      return;
    case kCmdDelete:
      editing_.Editor().DeleteRow();
      return;
    case kCmdUp:
      editing_.Editor().MoveRowUp();
      return;
    case kCmdDown:
      editing_.Editor().MoveRowDown();
      return;
    case kCmdChangeAllDelayTimes:
      editing_.Editor().SetAllWaits();
      return;
    case kCmdUpdateColor:
      editing_.Editor().UpdateColour();
      return;
    case kCmdVN:
      SwitchLanguage("EN");
      return;
    case kCmdUK:
      SwitchLanguage("VN");
      return;
    case kMnuShortCutDesktop:
      CreateDesktopShortcut();
      return;
    case kCmdOSK:
      ShowOnScreenKeyboard();
      return;
    case kMnuHelpOffline:
      OpenHelp(true);
      return;
    case kMnuHomePage:
      OpenHelp(false);
      return;
    case kCmdVariable:
      ShowVariableDialog(window_, session_, font_);
      return;
    case kCmdOptionTool:
    case kMnuOptions:
      ShowOptionDialog(window_, session_, font_);
      return;
    case kMnuHotKy:
      aids_->ShowHotkeyEditor();
      return;
    case kCmdRecorder:
      aids_->OpenRecorder();
      return;
    case kChkHotKey: {
      // The box decides; until the panel makes it, each click toggles.
      HWND box = ::GetDlgItem(actionPanel_, kChkHotKey);
      aids_->SetHotkeysEnabled(box ? ::IsDlgButtonChecked(actionPanel_, kChkHotKey) == BST_CHECKED
                                   : !aids_->HotkeysEnabled());
      return;
    }
    case kMnuWindowsManager: {
      // The main window stays hidden while the window manager is open.
      const aids::WindowFormContext context{desktop_, session_.targeting, CurrentLanguage(), font_};
      HWND main = window_;
      ::ShowWindow(window_, SW_HIDE);
      if (!aids::ShowProcessForm(window_, context, [main] { ::ShowWindow(main, SW_SHOW); })) {
        ::ShowWindow(window_, SW_SHOW);
      }
      return;
    }
    case kCmdChangeProcess:
      aids::ShowSetTitleForm(window_, {desktop_, session_.targeting, CurrentLanguage(), font_});
      return;
    default:
      // The other commands arrive with their features.
      return;
  }
}

void MainWindowView::ShowOnScreenKeyboard() {
  // Kept for the program's life: the keyboard remembers its target window.
  if (!osk_) osk_ = std::make_unique<OnScreenKeyboard>(desktop_, session_.targeting, session_.typer);
  ::ShowWindow(window_, SW_HIDE);
  // The main window is hidden for as long as this call lasts and comes to the front again
  // afterwards.
  aids::ShowOnScreenKeyboard(window_, *osk_, session_.store.InFolder("harrow.cur"));
  ::ShowWindow(window_, SW_SHOW);
  ::SetForegroundWindow(window_);
}

void MainWindowView::SwitchLanguage(const char* language) {
  // The file first, then read back: a write that fails leaves the language as it was.
  session_.store.WriteSetting("CONFIG", "LANGUAGE", language);
  session_.settings.language = session_.store.ReadSetting("CONFIG", "LANGUAGE", "VN");
  ApplyMainWindowLanguage();
}

void MainWindowView::OpenHelp(bool offline) {
  const Hwnd owner = win32::FromHwnd(window_);
  if (offline) {
    // The local document where it is installed, so help works without a network.
    const std::string local = session_.store.InFolder(kLocalHelpDocument);
    if (desktop_.files.FileExists(local)) {
      desktop_.shell.ShellExecute(owner, "", local, "", "C:\\", SW_SHOWNORMAL);
      return;
    }
    if (*kHelpPageAddress) {
      desktop_.shell.ShellExecute(owner, "", kHelpPageAddress, "", "C:\\", SW_SHOWNORMAL);
    }
    return;
  }
  if (*kHomePageAddress) {
    desktop_.shell.ShellExecute(owner, "open", kHomePageAddress, "", "", SW_SHOWNORMAL);
  }
}

// The outer window rectangle on the screen, in twips. For a minimized window this is not its place
// on the desktop, so OnClose passes the window's state along with it.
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

void MainWindowView::OnClose() {
  aids_->Shutdown();
  WindowShowState state = WindowShowState::Normal;
  if (::IsIconic(window_)) {
    state = WindowShowState::Minimized;
  } else if (::IsZoomed(window_)) {
    state = WindowShowState::Maximized;
  }
  WriteClosePlacement(session_.store, CurrentPlacement(), state);
  desktop_.shell.NotifyIconDelete(MainTrayIcon(win32::FromHwnd(window_)));
  // A run's loop on the stack would go on after the window is gone: the
  // program ends here, all windows with it.
  if (runDepth_ > 0) ::ExitProcess(0);
  ::DestroyWindow(window_);
}

void MainWindowView::ExitFromMenu() {
  WriteExitPlacement(session_.store, CurrentPlacement());
  desktop_.shell.NotifyIconDelete(MainTrayIcon(win32::FromHwnd(window_)));
  ::ExitProcess(0);
}

// ---------------------------------------------------------------- layout

void MainWindowView::LayoutStatusParts() {
  if (!status_) return;
  ::SendMessageW(status_, WM_SIZE, 0, 0);
  RECT rc{};
  ::GetClientRect(window_, &rc);
  const int panel2 = Px(kStatusPanel2Twips);
  // The values are the right edges of the parts, and -1 means the end of the bar. At 144 dots per
  // inch the second part takes 190 pixels, so in a client area of 450 the first ends at 260. The
  // lower bound keeps that edge positive in a very narrow window.
  int edges[2] = {std::max(1, static_cast<int>(rc.right) - panel2), -1};
  ::SendMessageW(status_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
}

void MainWindowView::OnResize(WPARAM kind) {
  // A minimized window has no useful client area, so the last layout is kept for its return.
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
    // Set before SetMenu, whose resize calls this method again from within: the nested call finds
    // the state already matching, skips this branch and does the layout.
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
  // At 96 dots per inch the design width is 301 pixels: a client area of 280 gives a grid of 280,
  // one of 400 leaves it at 301.
  const int gridWidth = std::max(0, std::min(Px(kGridPlace.width),
                                             static_cast<int>(client.right) - Px(kGridPlace.left)));
  // When the layout does not set a new height, the grid's present one is passed on unchanged.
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
  if (pressed) ::DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT);
  const int scale = std::max(1, dpi_ / 96);
  const int size = 16 * scale;
  const int x = rc.left + (rc.right - rc.left - size) / 2 + (pressed ? 1 : 0);
  const int y = rc.top + (rc.bottom - rc.top - size) / 2 + (pressed ? 1 : 0);
  DrawToolIcon(dc, IconOf(static_cast<int>(item.CtlID)), x, y, scale, enabled);
}

// ---------------------------------------------------------------- messages

LRESULT CALLBACK MainWindowView::Proc(HWND window, UINT message, WPARAM wParam,
                                      LPARAM lParam) noexcept {
  try {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      auto* creator = static_cast<MainWindowView*>(create->lpCreateParams);
      creator->window_ = window;
      ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creator));
    }
    auto* self = reinterpret_cast<MainWindowView*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && self->window_ == window) return self->Handle(message, wParam, lParam);
  } catch (...) {
    // Nothing may leave a window procedure; the message is simply not handled.
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT MainWindowView::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == 0) OnCommand(LOWORD(wParam));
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
    case WM_SETCURSOR:
      if (toolbarCursor_ && IsToolbarButton(reinterpret_cast<HWND>(wParam))) {
        ::SetCursor(toolbarCursor_);
        return TRUE;
      }
      return ::DefWindowProcW(window_, message, wParam, lParam);
    case WM_CLOSE:
      OnClose();
      return 0;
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
