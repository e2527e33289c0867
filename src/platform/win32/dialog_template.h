// A dialog template built in memory: header, then the items, each DWORD-aligned.
// Texts are set as Unicode when the dialog opens.
#pragma once
#include <cwchar>
#include <vector>

#include "platform/win32/windows_include.h"

namespace orvo::win32 {

// The predefined control classes an item names by atom.
enum class ItemClass : WORD { Button = 0x0080, Edit, Static, ListBox, ComboBox = 0x0085 };

class DialogTemplate {
 public:
  // A dialog of items in the font face at points.
  void Header(DWORD style, short cx, short cy, const wchar_t* face, WORD points, WORD items) {
    Begin(style | DS_SETFONT, cx, cy, items);
    Word(points);
    Text(face);
  }

  // An empty dialog in the system font: its controls are made in code.
  void Header(DWORD style, short cx, short cy) { Begin(style, cx, cy, 0); }

  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, ItemClass cls) {
    Align();
    DLGITEMTEMPLATE item{};
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = id;
    Append(&item, sizeof item);
    Word(0xFFFF);
    Word(static_cast<WORD>(cls));
    Word(0);  // no text
    Word(0);  // no creation data
  }

  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

  // Runs the dialog modally over owner; param reaches proc with WM_INITDIALOG.
  INT_PTR Run(HWND owner, DLGPROC proc, LPARAM param) const {
    return ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), Get(), owner, proc, param);
  }

 private:
  void Begin(DWORD style, short cx, short cy, WORD items) {
    DLGTEMPLATE t{};
    t.style = style;
    t.cdit = items;
    t.cx = cx;
    t.cy = cy;
    Append(&t, sizeof t);
    Word(0);  // no menu
    Word(0);  // the standard dialog class
    Word(0);  // no title
  }
  void Append(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  void Word(WORD w) { Append(&w, sizeof w); }
  void Text(const wchar_t* s) { Append(s, (std::wcslen(s) + 1) * sizeof(wchar_t)); }
  void Align() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
  }
  std::vector<unsigned char> bytes_;
};

}  // namespace orvo::win32
