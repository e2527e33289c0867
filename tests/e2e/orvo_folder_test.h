// A fixture for tests that start ORVO.exe: each test gets its own work folder
// (ORVO.exe, OrvoLib.dll and an ORVO.ini in English) and the path of that ini.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"
#include "script_lines.h"

namespace e2e {

class OrvoFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = OrvoWorkFolder(CurrentTestName());
    ASSERT_FALSE(folder_.empty()) << "ORVO.exe and OrvoLib.dll beside the test program";
    ini_ = JoinPath(folder_, "ORVO.ini");
  }

  // A toolbar button of ORVO's main window: a real button, child of its frame.
  static HWND ToolbarButton(HWND main, int id) { return DescendantById(main, id, "Button"); }

  std::string folder_;
  std::string ini_;
};

}  // namespace e2e
