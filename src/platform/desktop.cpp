#include "platform/desktop.h"

#include "platform/win_constants.h"

namespace orvo {

Hwnd TopLevelOf(WindowOps& windows, Hwnd w) {
  for (int depth = 0; depth < 256; ++depth) {
    const auto style = static_cast<uint32_t>(windows.GetWindowLong(w, win::GWL_STYLE));
    const Hwnd parent = windows.GetParent(w);
    if (parent == kNoWindow || (style != 0 && (style & win::WS_CHILD) == 0)) break;
    w = parent;
  }
  return w;
}

}  // namespace orvo
