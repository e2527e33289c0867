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

// Runs a shell command line of the host and waits until it has finished (Wine
// starts host programs without a process handle to wait on, so the command
// leaves a mark file). True when it ran and exited with status 0.
inline bool RunHost(const std::string& shellCommand, DWORD timeoutMs = 20000) {
  static int counter = 0;
  char name[64];
  snprintf(name, sizeof name, "host-%lu-%d.done", GetCurrentProcessId(), ++counter);
  const std::string mark = JoinPath(ProgramFolder(), name);
  const std::string hostMark = HostPath(mark);
  if (hostMark.empty()) return false;
  DeleteFileA(mark.c_str());
  std::string command = "/bin/sh -c \"" + shellCommand + "; echo $? > '" + hostMark + "'\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // Wine runs a file that is no Windows program as a native one, with its environment.
  if (!CreateProcessA("Z:\\bin\\sh", &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &si, &pi)) {
    return false;
  }
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  std::string status;
  const bool done = WaitUntil(
      [&] {
        if (!FileExists(mark)) return false;
        status = ReadWholeFile(mark);
        return !status.empty() && status.back() == '\n';
      },
      Scaled(timeoutMs));
  DeleteFileA(mark.c_str());
  return done && status == "0\n";
}

inline bool Xdotool(const std::string& arguments) { return RunHost("xdotool " + arguments); }

// A real click of the left button at a screen point.
// (No --sync: it waits for a motion event forever when the pointer is already there.)
inline bool ClickAt(int x, int y) {
  return Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                 " sleep 0.2 click 1");
}
inline bool ClickCentre(HWND w) {
  RECT r{};
  if (!GetWindowRect(w, &r)) return false;
  return ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}  // namespace e2e
