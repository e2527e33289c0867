#include "editor/text_table.h"

#include <gtest/gtest.h>

namespace orvo::editor {
namespace {

struct Events : GridObserver {
  int changes = 0;
  int selections = 0;
  void OnGridChanged() override { ++changes; }
  void OnSelectionChanged() override { ++selections; }
};

TEST(TextTableTest, RowsAreNumberedRemovedAndRenumbered) {
  TextTable table(4);
  EXPECT_EQ(table.Rows(), 1);
  EXPECT_EQ(table.AppendRow({"a", "R", "C:\\a.txt"}), 1);
  table.AppendRow({"b", "H"});
  table.AppendRow({"c", "R", "C:\\c.txt", "ignored beyond the columns"});
  EXPECT_EQ(table.Text(3, 0), "003");
  EXPECT_EQ(table.Text(2, 3), "");
  EXPECT_EQ(table.Text(3, 3), "C:\\c.txt");
  table.SetRow(3);
  table.RemoveRow(1);
  EXPECT_EQ(table.Text(1, 1), "b");
  EXPECT_EQ(table.Text(2, 0), "003");  // numbers stay until renumbered
  table.Renumber();
  EXPECT_EQ(table.Text(2, 0), "002");
  EXPECT_EQ(table.Row(), 2);  // the current row stays inside the table
  table.RemoveRow(0);         // the header never goes
  EXPECT_EQ(table.Rows(), 3);
}

TEST(TextTableTest, OutsideCellsReadEmptyAndIgnoreWrites) {
  TextTable table(3);
  table.SetText(5, 1, "x");
  table.SetText(0, 7, "x");
  table.SetText(-1, 0, "x");
  EXPECT_EQ(table.Text(5, 1), "");
  EXPECT_EQ(table.Text(-1, -1), "");
  table.SetRow(9);
  EXPECT_EQ(table.Row(), 0);
}

TEST(TextTableTest, TellsTheObserver) {
  TextTable table(3);
  Events events;
  table.SetObserver(&events);
  table.AppendRow({"n", "v"});
  table.SetText(1, 2, "w");
  table.SetRow(1);
  table.Clear();
  EXPECT_EQ(events.changes, 3);
  EXPECT_EQ(events.selections, 2);
  EXPECT_EQ(table.Row(), 0);
  EXPECT_EQ(table.Rows(), 1);
}

}  // namespace
}  // namespace orvo::editor
