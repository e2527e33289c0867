// The font of the interface: one that holds the Vietnamese letters, since the
// VNI-Windows and typing-notation texts are shown as Unicode.
#pragma once
#include "platform/win32/windows_include.h"

namespace orvo::editor {

// The system's dots per inch (the program is DPI aware): twips to pixels.
int SystemDpi();
inline int TwipsToPixels(int twips, int dpi) { return ::MulDiv(twips, dpi, 1440); }
inline int PixelsToTwips(int pixels, int dpi) { return ::MulDiv(pixels, 1440, dpi); }

// Tahoma when it has the Vietnamese letters, else the first family that does
// ("DejaVu Sans" under Wine). The caller owns the font.
HFONT CreateUiFont(int points, int dpi, bool bold = false);

// The face name CreateUiFont picks.
const wchar_t* UiFontFace();

}  // namespace orvo::editor
