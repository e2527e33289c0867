// What ORVO.exe is asked to do by its command line: nothing, make the desktop
// shortcut ("DESKTOP"), open and run a script (its path, with or without
// quotes), or play a script for a scheduler and exit with a code:
//
//   ORVO.exe /play:<script> [/trace:<file>] [/repeat:<passes>] [/windows:all|first]
//
// A switch is "/", a word and a colon. No script path can start like that (a
// colon stands only after a drive letter), so every older command line keeps
// its meaning. Values may be quoted; unquoted, one runs to the next switch.
#pragma once
#include <string>
#include <string_view>

namespace orvo {

enum class StartupKind {
  Plain,            // an empty command line
  DesktopShortcut,  // exactly "DESKTOP"
  OpenScript,       // a script path: opened and run at start-up, then the window stays
  PlayScript,       // /play: played, its trace saved, and the program exits
  Invalid,          // switches that make no sense: error says why
};

// /windows: which of the windows that the rows' first window step matches play:
// all of them side by side, or the first; not given, EVERY_WINDOW of ORVO.ini says.
enum class WindowsChoice { Setting, All, First };

struct StartupCommand {
  StartupKind kind = StartupKind::Plain;
  // OpenScript: the text as given (the script document takes the quotes off);
  // PlayScript: the path without its quotes.
  std::string script;
  // /trace:, without quotes; "" when not given (also kept for an Invalid line).
  std::string trace;
  int passes = 1;  // /repeat:, 1 to 32767
  WindowsChoice windows = WindowsChoice::Setting;
  std::string error;
};

// The exit codes of a command-line run.
constexpr int kExitAllDone = 0;
constexpr int kExitCouldNotRead = 1;  // also: a command line that makes no sense
constexpr int kExitNotDone = 2;
constexpr int kExitStopped = 3;

constexpr const char* kCommandLineUsage =
    "ORVO.exe /play:<script file> [/trace:<trace file>] [/repeat:<passes>] [/windows:all|first]";

StartupCommand ParseStartupCommand(std::string_view commandLine);

}  // namespace orvo
