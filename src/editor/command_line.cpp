#include "editor/command_line.h"

#include <cctype>

namespace orvo {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

bool Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "/", one or more letters, ":" at text[i]; the word's length, or 0.
size_t SwitchAt(std::string_view text, size_t i) {
  if (i >= text.size() || text[i] != '/') return 0;
  size_t j = i + 1;
  while (j < text.size() && Letter(text[j])) ++j;
  if (j == i + 1 || j >= text.size() || text[j] != ':') return 0;
  return j - i - 1;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// 1 to 32767 in decimal digits, or 0.
int Passes(const std::string& text) {
  if (text.empty() || text.size() > 5) return 0;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= 32767 ? n : 0;
}

StartupCommand Invalid(StartupCommand command, std::string error) {
  command.kind = StartupKind::Invalid;
  command.error = std::move(error);
  return command;
}

}  // namespace

StartupCommand ParseStartupCommand(std::string_view commandLine) {
  const std::string_view text = Trim(commandLine);
  StartupCommand command;
  if (text.empty()) return command;
  if (text == "DESKTOP") {
    command.kind = StartupKind::DesktopShortcut;
    return command;
  }
  if (!SwitchAt(text, 0)) {
    command.kind = StartupKind::OpenScript;
    command.script = std::string(text);
    return command;
  }

  bool play = false, trace = false, repeat = false, windows = false;
  std::string repeatText, windowsText;
  size_t i = 0;
  while (i < text.size()) {
    if (Blank(text[i])) {
      ++i;
      continue;
    }
    const size_t word = SwitchAt(text, i);
    if (!word) {
      return Invalid(command, "unexpected \"" + std::string(Trim(text.substr(i))) +
                                  "\": the switches are /play:, /trace:, /repeat: and /windows:");
    }
    const std::string name = Lower(text.substr(i + 1, word));
    const std::string shown = "/" + name + ":";
    i += word + 2;
    while (i < text.size() && Blank(text[i])) ++i;

    std::string value;
    if (i < text.size() && text[i] == '"') {
      const size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) return Invalid(command, "the quote after " + shown + " is not closed");
      value = std::string(text.substr(i + 1, close - i - 1));
      i = close + 1;
      if (i < text.size() && !Blank(text[i])) {
        return Invalid(command, "text follows the closing quote of " + shown);
      }
    } else if (!SwitchAt(text, i)) {
      // Unquoted: up to the blanks before the next switch, or to the end.
      size_t end = i;
      while (end < text.size()) {
        if (Blank(text[end])) {
          size_t next = end;
          while (next < text.size() && Blank(text[next])) ++next;
          if (next == text.size() || SwitchAt(text, next)) break;
          end = next;
        } else {
          ++end;
        }
      }
      value = std::string(text.substr(i, end - i));
      i = end;
    }

    bool* seen = nullptr;
    std::string* target = nullptr;
    if (name == "play") {
      seen = &play;
      target = &command.script;
    } else if (name == "trace") {
      seen = &trace;
      target = &command.trace;
    } else if (name == "repeat") {
      seen = &repeat;
      target = &repeatText;
    } else if (name == "windows") {
      seen = &windows;
      target = &windowsText;
    } else {
      return Invalid(command, "unknown switch " + shown);
    }
    if (*seen) return Invalid(command, shown + " is given twice");
    *seen = true;
    *target = value;
    if (Trim(value).empty()) {
      const char* what = name == "play"    ? "a script file"
                         : name == "trace" ? "a file name"
                         : name == "windows" ? "all or first"
                                           : "a number";
      return Invalid(command, shown + " needs " + what + " after the colon");
    }
  }

  if (repeat) {
    command.passes = Passes(repeatText);
    if (command.passes == 0) {
      command.passes = 1;
      return Invalid(command, "/repeat: wants a number of passes from 1 to 32767, not \"" + repeatText + "\"");
    }
  }
  if (windows) {
    const std::string choice = Lower(Trim(windowsText));
    if (choice == "all") {
      command.windows = WindowsChoice::All;
    } else if (choice == "first") {
      command.windows = WindowsChoice::First;
    } else {
      return Invalid(command, "/windows: wants all or first, not \"" + windowsText + "\"");
    }
  }
  if (!play) return Invalid(command, "/play:<script file> is missing");
  command.kind = StartupKind::PlayScript;
  return command;
}

}  // namespace orvo
