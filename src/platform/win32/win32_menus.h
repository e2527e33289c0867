// Menu access for the menu bar conversion, by item position.
#pragma once
#include "platform/desktop.h"
#include "platform/win32/windows_include.h"

namespace orvo::win32 {

inline HMENU ToMenu(uint32_t menu) { return static_cast<HMENU>(HandleFrom32(menu)); }
inline uint32_t FromMenu(HMENU menu) { return HandleTo32(menu); }

class Win32MenuAccess final : public MenuAccess {
 public:
  int ItemCount(uint32_t menu) override;
  std::string ItemTextA(uint32_t menu, int pos) override;
  void SetItemTextW(uint32_t menu, int pos, const std::u16string& text) override;
  uint32_t SubMenu(uint32_t menu, int pos) override;
};

}  // namespace orvo::win32
