#include "platform/win32/win32_menus.h"

#include <cstddef>

namespace orvo::win32 {
namespace {
// The item record in its first form, without the item bitmap, which every Windows
// reads: 44 bytes in a 32-bit program, 72 in a 64-bit one (its handles and
// pointers are 8 bytes wide, and 64-bit Windows rejects the 32-bit size).
constexpr UINT kMenuItemRecordSize = offsetof(MENUITEMINFOW, hbmpItem);
static_assert(offsetof(MENUITEMINFOA, hbmpItem) == kMenuItemRecordSize);
constexpr UINT kTextBuffer = 255;
}  // namespace

int Win32MenuAccess::ItemCount(uint32_t menu) {
  const int n = ::GetMenuItemCount(ToMenu(menu));
  return n > 0 ? n : 0;
}

std::string Win32MenuAccess::ItemTextA(uint32_t menu, int pos) {
  char buffer[kTextBuffer + 1] = {};
  MENUITEMINFOA item{};
  item.cbSize = kMenuItemRecordSize;
  item.fMask = MIIM_TYPE | MIIM_DATA;
  item.dwTypeData = buffer;
  item.cch = kTextBuffer;
  if (!::GetMenuItemInfoA(ToMenu(menu), static_cast<UINT>(pos), TRUE, &item)) return {};
  if (item.fType & (MFT_SEPARATOR | MFT_BITMAP)) return {};
  return std::string(buffer, ::strnlen(buffer, kTextBuffer));
}

void Win32MenuAccess::SetItemTextW(uint32_t menu, int pos, const std::u16string& text) {
  // Read type and data first: they are written back unchanged with the text.
  MENUITEMINFOW item{};
  item.cbSize = kMenuItemRecordSize;
  item.fMask = MIIM_TYPE | MIIM_DATA;
  if (!::GetMenuItemInfoW(ToMenu(menu), static_cast<UINT>(pos), TRUE, &item)) return;
  if (item.fType & (MFT_SEPARATOR | MFT_BITMAP)) return;
  std::u16string copy = text;
  item.fMask = MIIM_TYPE | MIIM_DATA;
  item.dwTypeData = reinterpret_cast<wchar_t*>(&copy[0]);
  item.cch = static_cast<UINT>(copy.size());
  ::SetMenuItemInfoW(ToMenu(menu), static_cast<UINT>(pos), TRUE, &item);
}

uint32_t Win32MenuAccess::SubMenu(uint32_t menu, int pos) {
  return FromMenu(::GetSubMenu(ToMenu(menu), pos));
}

}  // namespace orvo::win32
