// Real input from outside Wine: xdotool (and other host programs) run on the
// Linux side, so keys and clicks arrive through the X server as a user's do.
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>

#include "e2e_support.h"

namespace e2e {

// The host path of a Windows path on Wine's Z: drive ("" for another drive).
inline std::string HostPath(const std::string& windowsPath) {
  if (windowsPath.size() < 2 || (windowsPath[0] != 'Z' && windowsPath[0] != 'z') ||
      windowsPath[1] != ':') {
    return "";
  }
  std::string p = windowsPath.substr(2);
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  return p;
}

// The host's shell and xdotool, through the shared runner of e2e_support.
inline bool RunHost(const std::string& shellCommand) { return RunUnix(shellCommand); }
inline bool Xdotool(const std::string& arguments) { return Xdo(arguments); }
inline bool ClickCentre(HWND w) { return ClickWindow(w); }

}  // namespace e2e
