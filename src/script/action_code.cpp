#include "script/action_code.h"

#include <array>

namespace orvo {
namespace {

const std::array<std::string, 32>& CodeTexts() {
  static const std::array<std::string, 32> texts = {
      "None",          "LeftClick",         "LeftDoubleClick",   "LeftClickDown",
      "LeftClickUp",   "RightClick",        "RightDoubleClick",  "RightClickDown",
      "RightClickUp",  "MiddleClick",       "MiddleDoubleClick", "MiddleDown",
      "MiddleUp",      "WheelDown",         "WheelUp",           "MouseMove",
      "KeyBoardChar",  "KeyBoardDown",      "KeyBoardUp",        "KeyBoardDownUp",
      "KeyBoardDownUpAndChar", "KeyBoardSystemDown", "KeyBoardSystemUp", "KeyBoardSystemChar",
      "KeyBoardAutoIT", "FControlMove",     "FAppMove",          "FSleepScript",
      "Move",          "KeyPress",          "DragAndDrop",       "",
  };
  return texts;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

}  // namespace

const std::string& ActionCodeText(Action a) { return CodeTexts()[static_cast<size_t>(a)]; }

Action ActionFromCode(std::string_view code, bool ignoreCase) {
  const auto& texts = CodeTexts();
  for (size_t i = 0; i + 1 < texts.size(); ++i) {
    const bool same = ignoreCase ? EqualsIgnoreCase(code, texts[i]) : code == texts[i];
    if (same) return static_cast<Action>(i);
  }
  return Action::Other;
}

const std::vector<std::string>& PickerActionCodes() {
  static const std::vector<std::string> codes(CodeTexts().begin(),
                                              CodeTexts().begin() + kPickerActionCount);
  return codes;
}

const std::string& PanelActionCode(int position) {
  if (position < 0 || position >= kPickerActionCount) return CodeTexts()[0];
  return CodeTexts()[static_cast<size_t>(position)];
}

int ActionPosition(std::string_view code) {
  for (int i = 0; i < kPickerActionCount; ++i) {
    if (code == CodeTexts()[static_cast<size_t>(i)]) return i;
  }
  return 0;
}

}  // namespace orvo
