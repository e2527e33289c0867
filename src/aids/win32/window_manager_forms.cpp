#include "aids/win32/window_manager_forms.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "aids/window_list.h"
#include "keyboard/ansi.h"
#include "platform/win32/owned_handle.h"
#include "platform/win32/window_proc.h"
#include "trace/trace.h"

namespace orvo::aids {
namespace {

constexpr int kTreeId = 100;  // TreeViewObjectBrowser
// Negative, so it can never be an index into nodes_; the checks for lParam < 0 sort it out
// together with other unusable values.
constexpr LPARAM kPlaceholder = -1;

// One form of either kind: the tree, its image list, its menu and the nodes.
class WindowTreeForm {
 public:
  // The desktop and the targeting object are kept by reference and must outlive the form. No
  // window exists until Create.
  WindowTreeForm(const WindowFormContext& context, WindowListKind kind)
      : desktop_(context.desktop),
        targeting_(context.targeting),
        language_(context.language),
        font_(context.font),
        kind_(kind),
        lister_(context.desktop, context.targeting),
        commands_(context.desktop, context.targeting),
        images_(context.desktop.shell, Colour(::GetSysColor(COLOR_WINDOW))) {}
  ~WindowTreeForm();

  bool Create(HWND owner);
  HWND Window() const { return window_; }
  void SetOnClosed(std::function<void()> f) { onClosed_ = std::move(f); }
  bool Closed() const { return window_ == nullptr; }

 private:
  struct Node {
    Hwnd window = kNoWindow;
    std::u16string text;
  };

  friend LRESULT CALLBACK win32::WindowProcFor<WindowTreeForm>(HWND, UINT, WPARAM, LPARAM) noexcept;
  static LRESULT CALLBACK TreeProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR self) noexcept;
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  bool HandleTree(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnNotify(const NMHDR& header);

  void Load();
  void AddImage(const Picture& picture);
  void SyncImages();
  void BuildMenu();
  HTREEITEM AddNode(HTREEITEM parent, const WindowNode& node);
  void Expand(HTREEITEM item);
  const Node* SelectedNode() const;
  void OnRightButtonDown();
  void CopySelector(Hwnd window);
  void FillClient();

  Desktop& desktop_;
  WindowTargeting& targeting_;
  Language language_;
  HFONT font_;
  WindowListKind kind_;
  WindowLister lister_;
  WindowCommands commands_;
  ProgramImages images_;
  // How many of images_' entries the control's list has received so far.
  size_t imagesShown_ = 0;

  HWND window_ = nullptr;
  HWND tree_ = nullptr;
  win32::OwnedImageList imageList_;  // the tree's; a tree view leaves its list to its owner
  win32::OwnedMenu menu_;
  // Only ever appended to, because the tree items hold indices into it. An append may move the
  // elements, so a pointer or reference to a node must not be kept across AddNode.
  std::vector<Node> nodes_;
  std::function<void()> onClosed_;
};

// A modal form's window left by its loop goes with it, before its menu and pictures.
WindowTreeForm::~WindowTreeForm() { win32::DestroyOwnWindow(window_); }

bool WindowTreeForm::Create(HWND owner) {
  const bool manager = kind_ == WindowListKind::Manager;
  const wchar_t* cls = manager ? kProcessFormClass : kSetTitleFormClass;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES};
  ::InitCommonControlsEx(&controls);
  if (!win32::RegisterWindowClassFor<WindowTreeForm>(cls, ::LoadCursorW(nullptr, IDC_ARROW),
                                                     reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1))) {
    return false;
  }
  const DWORD style = manager ? WS_OVERLAPPEDWINDOW : (WS_POPUP | WS_CAPTION | WS_SYSMENU);
  const DWORD exStyle = manager ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
  // Wide enough for the title editor's long caption.
  const int width = manager ? 380 : 560;
  const int height = manager ? 480 : 380;
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  RECT ownerRect{};
  if (!manager && owner && ::GetWindowRect(owner, &ownerRect)) {
    // Only the size of the second rectangle matters here, so it starts at 0, 0.
    const Point at = CentreOver(Rect{ownerRect.left, ownerRect.top, ownerRect.right, ownerRect.bottom},
                                Rect{0, 0, width, height});
    // Centred on the owner, but whole on the owner's screen: the main window may
    // stand partly off it.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // The primary screen serves as the area if the monitor cannot be queried.
    RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    if (::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
      area = monitor.rcWork;
    }
    // With an area from 0 to 1920 and a width of 560, a centred x of 1600 becomes 1360. The max
    // comes last, so a form too large for the area still shows its left and top edges.
    x = std::max<int>(area.left, std::min<int>(at.x, area.right - width));
    y = std::max<int>(area.top, std::min<int>(at.y, area.bottom - height));
  }
  // The window manager stands alone (its owner is hidden while it is open); the
  // title editor belongs to its owner.
  HWND created = ::CreateWindowExW(exStyle, cls, manager ? L"" : win32::Wide(kTitleEditorInitialCaption),
                                   style, x, y, width, height, manager ? nullptr : owner, nullptr,
                                   ::GetModuleHandleW(nullptr), this);
  // window_ is not assigned in this method: the window procedure receives the form as the creation
  // parameter, and the code below relies on window_ being set once the call returns.
  if (!created) return false;
  // The program's icons, as its main window shows them.
  for (WPARAM size : {WPARAM(ICON_SMALL), WPARAM(ICON_BIG)}) {
    // The icon handles stay the owner's; the form only shows them. Without an owner or an icon the
    // form keeps its default.
    const LRESULT icon = owner ? ::SendMessageW(owner, WM_GETICON, size, 0) : 0;
    if (icon) ::SendMessageW(window_, WM_SETICON, size, icon);
  }
  tree_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                                TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                                (manager ? 0 : TVS_EDITLABELS),
                            0, 0, 100, 100, window_, reinterpret_cast<HMENU>(INT_PTR(kTreeId)),
                            ::GetModuleHandleW(nullptr), nullptr);
  // The window exists by now although Create fails, so the caller has to destroy it.
  if (!tree_) return false;
  if (font_) ::SendMessageW(tree_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  ::SetWindowSubclass(tree_, TreeProc, 1, reinterpret_cast<DWORD_PTR>(this));
  Load();
  return true;
}

void WindowTreeForm::AddImage(const Picture& picture) {
  const BITMAPINFO info = win32::TopDown32BitInfo(kPictureSize, kPictureSize);
  void* bits = nullptr;
  win32::OwnedBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap) return;
  auto* px = static_cast<uint32_t*>(bits);
  for (size_t i = 0; i < picture.size() && i < size_t(kPictureSize) * kPictureSize; ++i) {
    const Colour c = picture[i];  // red in the low byte
    px[i] = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  // The list copies the picture.
  ::ImageList_Add(imageList_.get(), bitmap.get(), nullptr);
}

// New entries of the core's list go to the control's list, in the same order.
void WindowTreeForm::SyncImages() {
  const auto& entries = images_.Entries();
  // Continues where the last call stopped: with 2 pictures shown and 5 entries, entries 2, 3 and 4
  // are added. Calling it again without new entries does nothing.
  for (; imagesShown_ < entries.size(); ++imagesShown_) AddImage(entries[imagesShown_].picture);
}

void WindowTreeForm::BuildMenu() {
  menu_.reset(::CreatePopupMenu());
  const auto entries = kind_ == WindowListKind::Manager ? WindowManagerMenu(language_)
                                                        : TitleEditorMenu(language_);
  for (const MenuEntry& e : entries) {
    if (e.id == kMenuCopySelector) ::AppendMenuW(menu_.get(), MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu_.get(), MF_STRING, e.id, win32::Wide(e.text));
  }
}

HTREEITEM WindowTreeForm::AddNode(HTREEITEM parent, const WindowNode& node) {
  nodes_.push_back({node.window, node.text});
  const std::u16string& text = node.text;
  const int image = images_.IndexOf(node.image);
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = const_cast<wchar_t*>(win32::Wide(text));
  insert.item.iImage = image < 0 ? 0 : image;
  insert.item.iSelectedImage = insert.item.iImage;
  insert.item.lParam = LPARAM(nodes_.size() - 1);
  HTREEITEM item = reinterpret_cast<HTREEITEM>(
      ::SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  if (item && node.hasChildren) {
    // Read when opened: one placeholder until then.
    TVINSERTSTRUCTW placeholder{};
    placeholder.hParent = item;
    placeholder.hInsertAfter = TVI_LAST;
    placeholder.item.mask = TVIF_TEXT | TVIF_PARAM;
    placeholder.item.pszText = const_cast<wchar_t*>(L"");
    placeholder.item.lParam = kPlaceholder;
    ::SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&placeholder));
  }
  return item;
}

void WindowTreeForm::Load() {
  // Image list: "+" and "xp" first, then one picture per program as listed.
  imageList_.reset(::ImageList_Create(kPictureSize, kPictureSize, ILC_COLOR32, 8, 8));
  images_.AddFormPictures();
  SyncImages();
  ::SendMessageW(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(imageList_.get()));
  const bool manager = kind_ == WindowListKind::Manager;
  BuildMenu();
  if (manager) {
    ::SetWindowTextW(window_, win32::Wide(WindowManagerCaption(language_)));
  }
  // The form's own windows are not in the list: it is listed before it shows.
  const auto nodes = lister_.ListAppWindows(kind_, images_);
  SyncImages();
  for (const WindowNode& n : nodes) {
    // Only the window manager opens windows into their children.
    WindowNode shown = n;
    if (!manager) shown.hasChildren = false;
    AddNode(TVI_ROOT, shown);
  }
  if (!manager) ::SetWindowTextW(window_, win32::Wide(TitleEditorCaption(language_)));
  FillClient();
}

// Replaces the placeholder under an item with the window's children, read at this moment. It
// happens once per item: later openings find a real first child and show the same nodes again.
void WindowTreeForm::Expand(HTREEITEM item) {
  HTREEITEM first = reinterpret_cast<HTREEITEM>(
      ::SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
  if (!first) return;
  TVITEMW child{};
  child.mask = TVIF_PARAM;
  child.hItem = first;
  if (!::SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&child))) return;
  if (child.lParam != kPlaceholder) return;  // opened before
  TVITEMW parent{};
  parent.mask = TVIF_PARAM;
  parent.hItem = item;
  if (!::SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&parent))) return;
  ::SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(first));
  if (parent.lParam < 0 || size_t(parent.lParam) >= nodes_.size()) return;
  // Copied out of the vector because AddNode below appends to it and may move its elements.
  const Hwnd window = nodes_[size_t(parent.lParam)].window;
  for (const WindowNode& n : lister_.ChildNodes(window)) AddNode(item, n);
}

// Null when nothing is selected or the selected item is a placeholder. The pointer is good only
// until the next AddNode.
const WindowTreeForm::Node* WindowTreeForm::SelectedNode() const {
  HTREEITEM item = reinterpret_cast<HTREEITEM>(
      ::SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (!item) return nullptr;
  TVITEMW tv{};
  tv.mask = TVIF_PARAM;
  tv.hItem = item;
  if (!::SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return nullptr;
  if (tv.lParam < 0 || size_t(tv.lParam) >= nodes_.size()) return nullptr;
  return &nodes_[size_t(tv.lParam)];
}

void WindowTreeForm::CopySelector(Hwnd window) {
  const std::string selector = commands_.SelectorOf(window);
  // An empty selector leaves the clipboard's present content alone.
  if (selector.empty() || !::OpenClipboard(window_)) return;
  ::EmptyClipboard();
  // CF_TEXT needs a terminating zero, hence one byte more, and the clipboard takes only movable
  // memory.
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, selector.size() + 1);
  if (memory) {
    char* p = static_cast<char*>(::GlobalLock(memory));
    memcpy(p, selector.c_str(), selector.size() + 1);
    ::GlobalUnlock(memory);
    // Once SetClipboardData succeeds the system owns the memory, so it is freed here only on
    // failure.
    if (!::SetClipboardData(CF_TEXT, memory)) ::GlobalFree(memory);
  }
  ::CloseClipboard();
}

void WindowTreeForm::OnRightButtonDown() {
  POINT at{};
  ::GetCursorPos(&at);
  const UINT id = UINT(::TrackPopupMenu(menu_.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                        at.x, at.y, 0, window_, nullptr));
  // The tree's selection, whatever node the click was over.
  const Node* node = SelectedNode();
  if (!node || id == 0) return;
  const Hwnd window = node->window;
  if (kind_ == WindowListKind::TitleEditor) {
    commands_.RunTitleEditorCommand(id, window);
  } else if (id == kMenuCopySelector) {
    CopySelector(window);
  } else {
    commands_.RunManagerCommand(id, window);
  }
}

void WindowTreeForm::FillClient() {
  // A minimized window has no useful client area, so the tree keeps its size until the form is
  // restored.
  if (!tree_ || ::IsIconic(window_)) return;
  RECT inner{};
  ::GetClientRect(window_, &inner);
  ::MoveWindow(tree_, 0, 0, inner.right, inner.bottom, TRUE);
}

LRESULT WindowTreeForm::OnNotify(const NMHDR& header) {
  if (header.hwndFrom != tree_) return 0;
  switch (header.code) {
    case TVN_ITEMEXPANDINGW: {
      const auto& nm = reinterpret_cast<const NMTREEVIEWW&>(header);
      if (nm.action & TVE_EXPAND) Expand(nm.itemNew.hItem);
      return FALSE;
    }
    case NM_DBLCLK:
      if (kind_ == WindowListKind::TitleEditor) {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(
            ::SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0));
        if (item) ::SendMessageW(tree_, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item));
        return TRUE;
      }
      return 0;
    case TVN_BEGINLABELEDITW: {
      const auto& nm = reinterpret_cast<const NMTVDISPINFOW&>(header);
      // Placeholders and the window manager's nodes are not edited.
      return kind_ != WindowListKind::TitleEditor || nm.item.lParam < 0;
    }
    case TVN_ENDLABELEDITW: {
      const auto& nm = reinterpret_cast<const NMTVDISPINFOW&>(header);
      // A cancelled edit (Esc) changes nothing.
      if (!nm.item.pszText) return FALSE;
      if (nm.item.lParam < 0 || size_t(nm.item.lParam) >= nodes_.size()) return FALSE;
      Node& node = nodes_[size_t(nm.item.lParam)];
      const std::u16string text = win32::FromWide(nm.item.pszText, wcslen(nm.item.pszText));
      commands_.ApplyTitle(node.window, node.text, text);
      node.text = text;
      return TRUE;  // the tree keeps the edited text
    }
    default:
      return 0;
  }
}

// True means the message is used up and TreeProc keeps it from the tree. For the right button this
// means that the tree's own handling, with its selection and drag, does not run.
bool WindowTreeForm::HandleTree(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_RBUTTONDOWN:
      OnRightButtonDown();
      return true;
    case WM_KEYUP:
      // The keys belong to the title editor; in the window manager they go to the tree unchanged.
      if (kind_ != WindowListKind::TitleEditor) return false;
      if (wParam == kKeyEditTitle) {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(
            ::SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0));
        if (item) ::SendMessageW(tree_, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item));
        return true;
      }
      if (wParam == kKeyBringToFront) {
        if (const Node* node = SelectedNode()) commands_.BringNodeToFront(node->window);
        return true;
      }
      return false;
    default:
      return false;
  }
}

// Sees the tree's messages before the tree does. The subclass is removed with the tree's last
// message, which comes before the form's own WM_NCDESTROY, so the form still exists then. After a
// caught exception the message still gets the default handling.
LRESULT CALLBACK WindowTreeForm::TreeProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR self) noexcept {
  try {
    auto* form = reinterpret_cast<WindowTreeForm*>(self);
    if (message == WM_NCDESTROY) ::RemoveWindowSubclass(tree, TreeProc, 1);
    if (form && form->HandleTree(message, wParam, lParam)) return 0;
  } catch (...) {
    // Nothing leaves a window procedure.
    TraceCaught("window manager tree");
  }
  return ::DefSubclassProc(tree, message, wParam, lParam);
}

LRESULT WindowTreeForm::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) FillClient();
      return 0;
    case WM_SETFOCUS:
      if (tree_) ::SetFocus(tree_);
      return 0;
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_CLOSE:
      ::DestroyWindow(window_);
      return 0;
    case WM_NCDESTROY: {
      tree_ = nullptr;
      auto closed = std::move(onClosed_);
      const bool modeless = kind_ == WindowListKind::Manager;
      const LRESULT result = win32::ForgetOwnWindow(window_, message, wParam, lParam);
      if (modeless) delete this;  // the modal form is owned by its caller's frame
      if (closed) closed();
      return result;
    }
    default:
      return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace

HWND ShowProcessForm(HWND mainWindow, const WindowFormContext& context,
                     std::function<void()> onClosed) {
  // Owned by its window from here on: deleted when the window goes.
  auto* form = new WindowTreeForm(context, WindowListKind::Manager);
  if (!form->Create(mainWindow)) {
    delete form;  // with its window, if it has one
    return nullptr;
  }
  form->SetOnClosed(std::move(onClosed));
  HWND window = form->Window();
  ::ShowWindow(window, SW_SHOW);
  ::SetForegroundWindow(window);
  return window;
}

void ShowSetTitleForm(HWND owner, const WindowFormContext& context) {
  WindowTreeForm form(context, WindowListKind::TitleEditor);
  if (!form.Create(owner)) return;
  HWND window = form.Window();
  // Modal: the owner takes no input until the form has closed.
  if (owner) ::EnableWindow(owner, FALSE);
  ::ShowWindow(window, SW_SHOW);
  ::SetForegroundWindow(window);
  // Editing of the selected node starts at once.
  HWND tree = ::GetDlgItem(window, kTreeId);
  HTREEITEM first = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  if (first) {
    ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
    ::SetFocus(tree);
    ::SendMessageW(tree, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(first));
  }
  MSG msg{};
  bool quit = false;
  while (!form.Closed()) {
    if (::GetMessageW(&msg, nullptr, 0, 0) <= 0) {
      quit = true;
      break;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  // The owner first, so that activation goes back to it and not elsewhere.
  if (owner) ::EnableWindow(owner, TRUE);
  if (!form.Closed()) ::DestroyWindow(window);
  if (owner) ::SetForegroundWindow(owner);
  // The program is ending: the outer loop must see the quit as well.
  if (quit) ::PostQuitMessage(int(msg.wParam));
}

}  // namespace orvo::aids
