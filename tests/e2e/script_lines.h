// Script files for ORVO.exe, written the way the program writes them.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "e2e_support.h"
#include "storage/scramble.h"

namespace e2e {

constexpr const char* kFieldSeparator = "<#>";

inline std::string ScrambledCell(const std::string& cell) {
  return orvo::ScrambleText(cell, orvo::kCellKey);
}

// A current-form line: 17 fields, the number cells scrambled; the coordinate
// pair goes to X/Y, MouseX/MouseY and Pos X/Pos Y alike.
inline std::string Line17(const std::string& code, const std::string& value, int x, int y,
                          const std::string& wait, const std::string& selector,
                          const std::string& handle, const std::string& colour = "") {
  const std::string numbers[] = {std::to_string(x), std::to_string(y), std::to_string(x),
                                 std::to_string(y), std::to_string(x), std::to_string(y), wait};
  std::string line = std::string("001") + kFieldSeparator + "name" + kFieldSeparator + value;
  for (const auto& cell : numbers) line += kFieldSeparator + ScrambledCell(cell);
  for (const std::string& plain : {std::string("0"), std::string("0"), std::string("0"), code,
                                   selector, handle}) {
    line += kFieldSeparator + plain;
  }
  return line + kFieldSeparator + ScrambledCell(colour);
}

// The lines with CR LF endings and the final empty line. False when not written.
// A file made or replaced with exactly these bytes.
inline bool WriteWholeFile(const std::string& path, const std::string& text) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(f, text.data(), DWORD(text.size()), &written, nullptr);
  CloseHandle(f);
  return ok && written == text.size();
}

inline bool WriteScriptFile(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  text += "\r\n";
  return WriteWholeFile(path, text);
}

// A fresh work folder for one test, holding ORVO.exe and OrvoLib.dll with an
// ORVO.ini in English. Empty when a program could not be copied.
inline std::string OrvoWorkFolder(const std::string& name) {
  const std::string folder = FreshWorkFolder(name);
  for (const char* file : {"ORVO.exe", "OrvoLib.dll"}) {
    if (!CopyInto(JoinPath(ProductFolder(), file), folder)) return {};
  }
  IniSet(JoinPath(folder, "ORVO.ini"), "CONFIG", "LANGUAGE", "EN");
  return folder;
}

}  // namespace e2e
