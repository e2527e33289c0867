// The keyboard picture shared by the key picker and the on-screen keyboard: its
// keys as areas in twips from the picture's top-left corner, both bounds
// included. The hit tests and the drawn picture read the same table, so a key
// is always drawn where it is hit.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace orvo {

struct KeyArea {
  int top = 0, bottom = 0, left = 0, right = 0;
  const char* label = "";    // what the window shows for the key
  const char* piece = "";    // what the key types or appends
  const char* shifted = nullptr;  // label and piece with Shift, for the two-character keys
};

// The picture's size in twips.
constexpr int kKeyPictureWidth = 7560;
constexpr int kKeyPictureHeight = 2460;

// The key picker's areas: the space bar appends "{SPACEBAR}".
const std::vector<KeyArea>& KeyPickerAreas();
// The on-screen keyboard's grid: the space bar types a single space.
const std::vector<KeyArea>& OnScreenKeyGrid();

struct KeyHit {
  std::string label;
  std::string piece;
};
// The key at a point of the picture (twips), Shift choosing the shifted characters;
// none between keys and outside the picture.
std::optional<KeyHit> HitKey(const std::vector<KeyArea>& areas, int x, int y, bool shift);

// One key as drawn: the areas of a tall keypad key joined into one face.
struct KeyFace {
  int top = 0, bottom = 0, left = 0, right = 0;
  std::string label;    // plain label
  std::string shifted;  // "" for the one-character and named keys
};
std::vector<KeyFace> KeyFaces(const std::vector<KeyArea>& areas);

}  // namespace orvo
