// A dialog template built in memory: header, then the items, each DWORD-aligned.
#pragma once
#include <cwchar>
#include <vector>

#include "platform/win32/windows_include.h"

namespace orvo::aids {

constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;
constexpr WORD kListBoxAtom = 0x0083;
constexpr WORD kComboBoxAtom = 0x0085;

class DialogTemplate {
 public:
  // Texts are set as Unicode when the dialog opens.
  void Header(DWORD style, short cx, short cy, const wchar_t* face, WORD points, WORD items) {
    DLGTEMPLATE t{};
    t.style = style | DS_SETFONT;
    t.cdit = items;
    t.cx = cx;
    t.cy = cy;
    Append(&t, sizeof t);
    Word(0);  // no menu
    Word(0);  // the standard dialog class
    Word(0);  // no title
    Word(points);
    Text(face);
  }

  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom) {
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
    Word(atom);
    Word(0);  // no text
    Word(0);  // no creation data
  }

  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

 private:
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

}  // namespace orvo::aids
