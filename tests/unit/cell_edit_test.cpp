#include "editor/cell_edit.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvo::editor {
namespace {

constexpr int kRight = 39, kLeft = 37, kEnter = 13, kEscape = 27, kA = 65;

TEST(CellEditTest, OpensOnlyScriptRowsInEditableColumnsOneAtATime) {
  CellEdit edit;
  EXPECT_FALSE(edit.CanBegin(0, 2));  // header
  EXPECT_FALSE(edit.CanBegin(3, 0));  // row number
  EXPECT_FALSE(edit.CanBegin(3, 1));  // action name
  EXPECT_TRUE(edit.CanBegin(3, 16));
  ASSERT_TRUE(edit.Begin(3, 2));
  EXPECT_EQ(edit.Row(), 3);
  EXPECT_EQ(edit.Col(), 2);
  EXPECT_FALSE(edit.Begin(4, 5));  // already editing
  EXPECT_TRUE(edit.End());
  EXPECT_FALSE(edit.Editing());
  EXPECT_EQ(edit.Row(), -1);
  EXPECT_FALSE(edit.End());
}

TEST(CellEditTest, ValuesColumnOnlyForTheVariablesGrid) {
  CellEdit edit(CellEditRules{2, 2, 1, 2, true});
  EXPECT_FALSE(edit.CanBegin(1, 1));
  EXPECT_TRUE(edit.CanBegin(1, 2));
}

struct KeyStep {
  int key;
  size_t caret;
  CellKeyResult expected;
};

struct KeyCase {
  const char* name;
  int32_t col;
  size_t length;
  std::vector<KeyStep> steps;
};

TEST(CellEditTest, ArrowFlagsAndEndingKeys) {
  using R = CellKeyResult;
  const KeyCase cases[] = {
      {"caret at end needs two rights", 3, 4, {{kRight, 4, R::KeepEditing}, {kRight, 4, R::EndEditMoveRight}}},
      {"right inside the text sets no flag", 3, 4, {{kRight, 2, R::KeepEditing}, {kRight, 4, R::KeepEditing}, {kRight, 4, R::EndEditMoveRight}}},
      {"another key clears the right flag", 3, 4, {{kRight, 4, R::KeepEditing}, {kA, 4, R::KeepEditing}, {kRight, 4, R::KeepEditing}}},
      {"a left clears the right flag", 3, 4, {{kRight, 4, R::KeepEditing}, {kLeft, 4, R::KeepEditing}, {kRight, 4, R::KeepEditing}}},
      {"last column ends without moving", 16, 0, {{kRight, 0, R::KeepEditing}, {kRight, 0, R::EndEdit}}},
      {"caret at start needs two lefts", 5, 4, {{kLeft, 0, R::KeepEditing}, {kLeft, 0, R::EndEditMoveLeft}}},
      {"column 1 ends without moving", 1, 4, {{kLeft, 0, R::KeepEditing}, {kLeft, 0, R::EndEdit}}},
      {"enter ends", 3, 4, {{kEnter, 2, R::EndEdit}}},
      {"escape ends", 3, 4, {{kEscape, 2, R::EndEdit}}},
      {"empty text: a right then a left", 3, 0, {{kRight, 0, R::KeepEditing}, {kLeft, 0, R::KeepEditing}, {kLeft, 0, R::EndEditMoveLeft}}},
  };
  for (const KeyCase& c : cases) {
    CellEdit edit;
    ASSERT_TRUE(edit.Begin(1, 2)) << c.name;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(edit.KeyUp(c.steps[i].key, c.steps[i].caret, c.length, c.col), c.steps[i].expected)
          << c.name << ", step " << i;
    }
  }
}

TEST(CellEditTest, EndClearsBothFlags) {
  CellEdit edit;
  ASSERT_TRUE(edit.Begin(1, 2));
  edit.KeyUp(kRight, 4, 4, 3);
  EXPECT_TRUE(edit.RightFlag());
  edit.End();
  EXPECT_FALSE(edit.RightFlag());
  ASSERT_TRUE(edit.Begin(1, 2));
  EXPECT_EQ(edit.KeyUp(kRight, 4, 4, 3), CellKeyResult::KeepEditing);  // a fresh first press
}

TEST(CellEditTest, BuildDialogKeepsEditingOnEnterAndEscape) {
  CellEdit edit(CellEditRules{1, 3, 1, 3, false});
  ASSERT_TRUE(edit.Begin(1, 1));
  EXPECT_EQ(edit.KeyUp(kEnter, 0, 3, 1), CellKeyResult::KeepEditing);
  EXPECT_EQ(edit.KeyUp(kEscape, 0, 3, 1), CellKeyResult::KeepEditing);
  EXPECT_TRUE(edit.Editing());
}

}  // namespace
}  // namespace orvo::editor
