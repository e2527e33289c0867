// Helpers of the modal dialogs whose controls are made in code: an empty
// in-memory template, child controls placed in twips at the dialog's DPI, and
// texts in and out as Unicode.
#pragma once
#include <string>

#include "platform/win32/windows_include.h"

namespace orvo::editor {

// Runs a modal dialog over owner from an empty template (caption, system menu,
// no minimize or maximize box, plus style); proc creates the controls on
// WM_INITDIALOG.
INT_PTR RunCodeDialog(HWND owner, DLGPROC proc, LPARAM param, DWORD style = 0);

// Places a control: a rectangle in twips turned into pixels at dpi.
struct TwipRect {
  int left, top, width, height;
};
HWND CreateControl(HWND dialog, const wchar_t* className, int id, const TwipRect& place,
                   DWORD style, DWORD exStyle, int dpi, HFONT font);

// Sizes the dialog so its client area is width x height twips, centred over owner.
void SizeAndCentre(HWND dialog, int widthTwips, int heightTwips, int dpi);

void SetUnicodeText(HWND window, const std::u16string& text);
std::u16string UnicodeText(HWND window);

}  // namespace orvo::editor
