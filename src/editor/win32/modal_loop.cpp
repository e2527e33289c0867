#include "editor/win32/modal_loop.h"

namespace orvo::editor {

void RunModal(HWND window, HWND owner) {
  const bool disable = owner && ::IsWindowEnabled(owner);
  if (disable) ::EnableWindow(owner, FALSE);
  MSG msg;
  while (::IsWindow(window)) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // The program is ending: the loop above ours must see the quit too. The
      // window's object takes it down as it goes.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) break;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  if (disable) ::EnableWindow(owner, TRUE);
}

}  // namespace orvo::editor
