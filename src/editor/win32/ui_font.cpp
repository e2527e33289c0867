#include "editor/win32/ui_font.h"

#include <string>

#include "platform/win32/owned_handle.h"

namespace orvo::editor {
namespace {

// Letters of every kind the interface shows: toned, with vowel marks, both.
constexpr wchar_t kVietnameseSample[] = L"\u1EC7\u0111\u01A1\u01B0\u1EA5\u1EEB\u00E0\u1EF9";

int CALLBACK FoundFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool FamilyInstalled(HDC dc, const wchar_t* face) {
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  ::EnumFontFamiliesExW(dc, &lf, FoundFamily, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

HFONT MakeFont(const wchar_t* face, int points, int dpi, bool bold) {
  return ::CreateFontW(-::MulDiv(points, dpi, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE,
                       FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

bool HasVietnameseLetters(HDC dc, HFONT font) {
  constexpr int n = static_cast<int>(sizeof kVietnameseSample / sizeof(wchar_t)) - 1;
  WORD glyphs[n] = {};
  DWORD got = GDI_ERROR;
  {
    win32::Selected inFont(dc, font);
    got = ::GetGlyphIndicesW(dc, kVietnameseSample, n, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
  }
  if (got == GDI_ERROR) return false;
  for (WORD g : glyphs) {
    if (g == 0xFFFF) return false;
  }
  return true;
}

const wchar_t* PickFace() {
  static const wchar_t* picked = nullptr;
  if (picked) return picked;
  static const wchar_t* const kFaces[] = {L"Tahoma", L"Segoe UI", L"Arial", L"DejaVu Sans",
                                          L"Liberation Sans", L"Microsoft Sans Serif"};
  picked = kFaces[0];
  win32::WindowDc screen(nullptr);
  for (const wchar_t* face : kFaces) {
    if (!FamilyInstalled(screen.get(), face)) continue;
    win32::OwnedFont font(MakeFont(face, 8, 96, false));
    if (font && HasVietnameseLetters(screen.get(), font.get())) {
      picked = face;
      break;
    }
  }
  return picked;
}

}  // namespace

int SystemDpi() {
  win32::WindowDc screen(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
  return dpi > 0 ? dpi : 96;
}

HFONT CreateUiFont(int points, int dpi, bool bold) {
  return MakeFont(PickFace(), points, dpi, bold);
}

const wchar_t* UiFontFace() { return PickFace(); }

}  // namespace orvo::editor
