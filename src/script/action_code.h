// The action codes of column 13 and their conversions.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace orvo {

// Every code the executors know. The first 28 are the picker's, in its order.
enum class Action {
  None,
  LeftClick,
  LeftDoubleClick,
  LeftClickDown,
  LeftClickUp,
  RightClick,
  RightDoubleClick,
  RightClickDown,
  RightClickUp,
  MiddleClick,
  MiddleDoubleClick,
  MiddleDown,
  MiddleUp,
  WheelDown,
  WheelUp,
  MouseMove,
  KeyBoardChar,
  KeyBoardDown,
  KeyBoardUp,
  KeyBoardDownUp,
  KeyBoardDownUpAndChar,
  KeyBoardSystemDown,
  KeyBoardSystemUp,
  KeyBoardSystemChar,
  KeyBoardAutoIT,
  FControlMove,
  FAppMove,
  FSleepScript,
  // Older codes: never offered by the picker, still executed.
  Move,
  KeyPress,
  DragAndDrop,
  // Any other text: no mouse action.
  Other,
};

constexpr int kPickerActionCount = 28;

// The code text of an action ("" for Other).
const std::string& ActionCodeText(Action a);

// The action a code text names. The editor compares exactly; the executors ignore case.
Action ActionFromCode(std::string_view code, bool ignoreCase);

// The 28 picker codes in picker order.
const std::vector<std::string>& PickerActionCodes();

// Picker position to code ("None" for a position outside 0..27) and back
// (0 for a code not in the list; exact comparison).
const std::string& PanelActionCode(int position);
int ActionPosition(std::string_view code);

}  // namespace orvo
