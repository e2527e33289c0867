#include "keyboard/key_areas.h"

namespace orvo {
namespace {

struct RowKey {
  int left, right;
  const char* label;
  const char* piece;
  const char* shifted;
};

struct KeyRow {
  int top, bottom;
  std::vector<RowKey> keys;
};

// A key whose label and piece are the same character, with its shifted character.
constexpr RowKey Two(int left, int right, const char* plain, const char* shifted) {
  return {left, right, plain, plain, shifted};
}
constexpr RowKey One(int left, int right, const char* label, const char* piece) {
  return {left, right, label, piece, nullptr};
}

std::vector<KeyRow> Rows(const char* spacePiece) {
  return {
      {90, 345,
       {One(90, 375, "ESC", "{ESC}"), One(630, 915, "F1", "{F1}"), One(960, 1245, "F2", "{F2}"),
        One(1290, 1575, "F3", "{F3}"), One(1620, 1905, "F4", "{F4}"), One(2100, 2385, "F5", "{F5}"),
        One(2430, 2715, "F6", "{F6}"), One(2760, 3045, "F7", "{F7}"), One(3090, 3375, "F8", "{F8}"),
        One(3570, 3855, "F9", "{F9}"), One(3900, 4185, "F10", "{F10}"),
        One(4230, 4515, "F11", "{F11}"), One(4560, 4845, "F12", "{F12}"),
        One(5010, 5295, "Print Screen", "{PRINTSCREEN}"),
        One(5340, 5625, "Scroll Lock", "{SCROLLLOCK}"), One(5670, 5955, "Pause", "{PAUSE}")}},
      {690, 960,
       {Two(90, 375, "`", "~"), Two(405, 690, "1", "!"), Two(720, 1005, "2", "@"),
        Two(1035, 1320, "3", "#"), Two(1350, 1635, "4", "$"), Two(1680, 1950, "5", "%"),
        Two(2000, 2270, "6", "^"), Two(2320, 2590, "7", "&"), Two(2640, 2910, "8", "*"),
        Two(2960, 3230, "9", "("), Two(3280, 3550, "0", ")"), Two(3600, 3870, "-", "_"),
        Two(3920, 4190, "=", "+"), One(4230, 4785, "Bacspase", "{BACKSPACE}"),
        One(5010, 5280, "Insert", "{INSERT}"), One(5330, 5600, "Home", "{HOME}"),
        One(5650, 5920, "Page Up", "{PAGEUP}"), One(6140, 6410, "Num Lock", "{NUMLOCK}"),
        One(6460, 6730, "Numpad /", "{NUMPAD/}"), One(6780, 7050, "Numpad *", "{NUMPAD*}"),
        One(7100, 7370, "Numpad -", "{NUMPAD-}")}},
      {1030, 1300,
       {One(90, 520, "Tab", "{TAB}"), Two(580, 830, "q", "Q"), Two(900, 1150, "w", "W"),
        Two(1210, 1460, "e", "E"), Two(1530, 1780, "r", "R"), Two(1840, 2100, "t", "T"),
        Two(2160, 2410, "y", "Y"), Two(2480, 2730, "u", "U"), Two(2795, 3050, "i", "I"),
        Two(3110, 3370, "o", "O"), Two(3440, 3690, "p", "P"), Two(3750, 4000, "[", "{"),
        Two(4060, 4320, "]", "}"), Two(4380, 4780, "\\", "|"),
        One(5010, 5280, "Delete", "{DELETE}"), One(5340, 5590, "End", "{END}"),
        One(5660, 5900, "Page Down", "{PAGEDOWN}"), One(6150, 6400, "Numpad 7", "{NUMPAD7}"),
        One(6470, 6710, "Numpad 8", "{NUMPAD8}"), One(6790, 7030, "Numpad 9", "{NUMPAD9}"),
        One(7090, 7350, "Numpad +", "{NUMPAD+}")}},
      {1301, 1359, {One(7090, 7350, "Numpad +", "{NUMPAD+}")}},
      {1360, 1600,
       {One(90, 600, "Caps Lock", "{CAPSLOCK}"), Two(660, 920, "a", "A"), Two(980, 1240, "s", "S"),
        Two(1300, 1550, "d", "D"), Two(1610, 1870, "f", "F"), Two(1930, 2190, "g", "G"),
        Two(2250, 2500, "h", "H"), Two(2560, 2820, "j", "J"), Two(2880, 3140, "k", "K"),
        Two(3200, 3460, "l", "L"), Two(3520, 3780, ";", ":"), Two(3840, 4100, "'", "\""),
        One(4160, 4790, "Enter", "{ENTER}"), One(6150, 6390, "Numpad 4", "{NUMPAD4}"),
        One(6450, 6720, "Numpad 5", "{NUMPAD5}"), One(6780, 7030, "Numpad 6", "{NUMPAD6}"),
        One(7090, 7350, "Numpad +", "{NUMPAD+}")}},
      {1680, 1940,
       {One(90, 820, "Left Shift", "{LSHIFT}"), Two(880, 1130, "z", "Z"), Two(1190, 1450, "x", "X"),
        Two(1510, 1780, "c", "C"), Two(1840, 2100, "v", "V"), Two(2160, 2410, "b", "B"),
        Two(2470, 2730, "n", "N"), Two(2790, 3060, "m", "M"), Two(3120, 3370, ",", "<"),
        Two(3430, 3690, ".", ">"), Two(3750, 4010, "/", "?"),
        One(4070, 4780, "Right Shift", "{RSHIFT}"), One(5330, 5590, "Up", "{UP}"),
        One(6150, 6390, "Numpad 1", "{NUMPAD1}"), One(6450, 6720, "Numpad 2", "{NUMPAD2}"),
        One(6780, 7030, "Numpad 3", "{NUMPAD3}"), One(7090, 7350, "Numpad Enter", "{NUMPADENTER}")}},
      {1941, 2009, {One(7090, 7350, "Numpad Enter", "{NUMPADENTER}")}},
      {2010, 2260,
       {One(90, 520, "Left Ctrl", "{LCTRL}"), One(580, 930, "Left Window", "{LWINDOW}"),
        One(990, 1340, "Left Alt", "{LALT}"), One(1400, 3080, "Space Bar", spacePiece),
        One(3140, 3490, "Right Alt", "{RALT}"), One(3550, 3900, "Right Window", "{RWINDOW}"),
        One(3960, 4310, "Nemu", "{MENU}"), One(4370, 4780, "Right Ctrl", "{RCTRL}"),
        One(5010, 5280, "Left", "{LEFT}"), One(5340, 5590, "Down", "{DOWN}"),
        One(5650, 5910, "Right", "{RIGHT}"), One(6130, 6720, "Numpad 0", "{NUMPAD0}"),
        One(6780, 7030, "Numpad .", "{NUMPAD.}"), One(7090, 7350, "Numpad Enter", "{NUMPADENTER}")}},
  };
}

std::vector<KeyArea> Flatten(const char* spacePiece) {
  std::vector<KeyArea> areas;
  for (const KeyRow& row : Rows(spacePiece)) {
    for (const RowKey& k : row.keys) {
      areas.push_back({row.top, row.bottom, k.left, k.right, k.label, k.piece, k.shifted});
    }
  }
  return areas;
}

}  // namespace

const std::vector<KeyArea>& KeyPickerAreas() {
  static const std::vector<KeyArea> areas = Flatten("{SPACEBAR}");
  return areas;
}

const std::vector<KeyArea>& OnScreenKeyGrid() {
  static const std::vector<KeyArea> areas = Flatten(" ");
  return areas;
}

std::optional<KeyHit> HitKey(const std::vector<KeyArea>& areas, int x, int y, bool shift) {
  // Rows from the top, keys from the left: the table is in that order.
  for (const KeyArea& a : areas) {
    if (y < a.top || y > a.bottom || x < a.left || x > a.right) continue;
    if (shift && a.shifted) return KeyHit{a.shifted, a.shifted};
    return KeyHit{a.label, a.piece};
  }
  return std::nullopt;
}

std::vector<KeyFace> KeyFaces(const std::vector<KeyArea>& areas) {
  std::vector<KeyFace> faces;
  for (const KeyArea& a : areas) {
    // The part of a tall key that continues the face just above joins it.
    bool joined = false;
    for (KeyFace& f : faces) {
      if (f.label == a.label && f.left == a.left && f.right == a.right && f.bottom < a.top &&
          a.top - f.bottom <= 1) {
        f.bottom = a.bottom;
        joined = true;
        break;
      }
    }
    if (!joined) {
      faces.push_back({a.top, a.bottom, a.left, a.right, a.label, a.shifted ? a.shifted : ""});
    }
  }
  return faces;
}

}  // namespace orvo
