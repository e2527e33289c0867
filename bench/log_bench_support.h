// Shared by the benchmarks that time rows from target.exe's input log: output
// that shows at once, a counter of log lines that reads only what is new, and
// Linux programs (xdotool) started from inside Wine.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace bench {

inline void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fflush(stdout);
}

// The p-th percentile (nearest rank) of the values; 0 for none.
inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(v.size())));
  if (rank < 1) rank = 1;
  return v[std::min(rank, v.size()) - 1];
}

// Counts the log's lines that start with a prefix ("WM_KEYDOWN ") as they are
// written, reading only what is new: the log grows to tens of thousands of lines
// and everything here may run emulated.
class LogLineCounter {
 public:
  LogLineCounter(std::string path, std::string prefix)
      : path_(std::move(path)), prefix_(std::move(prefix)) {}

  size_t Count() {
    HANDLE f = CreateFileA(path_.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return count_;
    LARGE_INTEGER at;
    at.QuadPart = offset_;
    SetFilePointerEx(f, at, nullptr, FILE_BEGIN);
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      offset_ += got;
      pending_.append(buffer, got);
    }
    CloseHandle(f);
    size_t start = 0;
    for (size_t nl; (nl = pending_.find('\n', start)) != std::string::npos; start = nl + 1) {
      if (pending_.compare(start, prefix_.size(), prefix_) == 0) ++count_;
    }
    pending_.erase(0, start);
    return count_;
  }

 private:
  std::string path_;
  std::string prefix_;
  long long offset_ = 0;
  std::string pending_;
  size_t count_ = 0;
};

// Polls until `want` lines have arrived. Gives up when none came for stallMs;
// says how far it got every minute, so a long emulated run shows progress.
inline size_t WaitForLines(LogLineCounter& counter, size_t want, DWORD stallMs, const char* what,
                           const char* unit) {
  size_t last = counter.Count();
  ULONGLONG lastChange = GetTickCount64();
  ULONGLONG lastReport = lastChange;
  while (last < want) {
    Sleep(250);
    const size_t now = counter.Count();
    const ULONGLONG t = GetTickCount64();
    if (now != last) {
      last = now;
      lastChange = t;
    } else if (t - lastChange > stallMs) {
      Say("  %s: stalled at %zu of %zu %s\n", what, last, want, unit);
      break;
    }
    if (t - lastReport >= 60000) {
      Say("  %s: %zu of %zu %s\n", what, last, want, unit);
      lastReport = t;
    }
  }
  return last;
}

// Starts a Linux program from inside Wine: Wine runs a file that is no Windows
// program as a native one, with Wine's environment (and so its DISPLAY).
inline bool StartUnixProgram(const char* unixPath, const std::string& arguments) {
  std::string path = std::string("Z:") + unixPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    Say("  %s not found\n", unixPath);
    return false;
  }
  std::string command = std::string(unixPath) + " " + arguments;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(path.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &si, &pi)) {
    Say("  %s could not be started (error %lu)\n", unixPath, GetLastError());
    return false;
  }
  // A native process gives Wine no handles to keep.
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  return true;
}

}  // namespace bench
