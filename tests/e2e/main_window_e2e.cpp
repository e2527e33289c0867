// ORVO.exe's main window under Wine: the title of further instances, the
// placement read from ORVO.ini with its clamps, and what closing writes back.
#include <windows.h>
#include <shellapi.h>
#include <winver.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

using e2e::IniGet;
using e2e::IniSet;
using e2e::Process;

using e2e::kMainClass;

// Twips per pixel of the screen the program sees (15 at 96 dots per inch).
int TwipsPerPixel() {
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(nullptr, dc);
  return 1440 / (dpi > 0 ? dpi : 96);
}

int ScreenWidthPx() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeightPx() { return GetSystemMetrics(SM_CYSCREEN); }

// ORVO.exe copied into a fresh folder, so the test has an ORVO.ini of its own.
class OrvoFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = e2e::FreshWorkFolder(e2e::CurrentTestName());
    ASSERT_TRUE(e2e::CopyInto(e2e::JoinPath(e2e::ProductFolder(), "ORVO.exe"), folder_))
        << "ORVO.exe next to the test program";
    ini_ = e2e::JoinPath(folder_, "ORVO.ini");
  }

  // Starts an instance and waits for its main window to be shown.
  HWND StartOrvo(Process& p, const std::string& arguments = "") {
    return e2e::StartOrvo(p, folder_, arguments);
  }

  // The placement ORVO.ini holds, in twips; "" leaves a key out.
  void StorePlacement(const char* left, const char* top, const char* width, const char* height) {
    if (*left) IniSet(ini_, "CONFIG", "ORVOLEFT", left);
    if (*top) IniSet(ini_, "CONFIG", "ORVOTOP", top);
    if (*width) IniSet(ini_, "CONFIG", "ORVOWIDTH", width);
    if (*height) IniSet(ini_, "CONFIG", "ORVOHEIGHT", height);
  }

  // WM_CLOSE to the main window, then the process must end by itself.
  void CloseAndWait(Process& p, HWND w) {
    ASSERT_TRUE(PostMessageA(w, WM_CLOSE, 0, 0));
    DWORD code = 0;
    ASSERT_TRUE(p.WaitExit(e2e::ExitTimeoutMs(), &code)) << "ORVO.exe did not end after WM_CLOSE";
    EXPECT_EQ(0u, code);
  }

  std::string folder_;
  std::string ini_;
};

// One start: the short check of a build that runs emulated ---------------------

using Smoke = OrvoFolder;

TEST_F(Smoke, StartsWithItsTitleAndEndsOnClose) {
  Process orvo;
  HWND w = StartOrvo(orvo);
  ASSERT_TRUE(w);
  EXPECT_EQ("ORVO v4.4.9", e2e::WindowTitle(w));
  CloseAndWait(orvo, w);
}

// Title rule ------------------------------------------------------------------

using TitleRule = OrvoFolder;

TEST_F(TitleRule, FurtherInstancesAreNumberedAndAFreedTitleIsTakenAgain) {
  Process first, second, third;
  HWND w1 = StartOrvo(first);
  ASSERT_TRUE(w1);
  EXPECT_EQ("ORVO v4.4.9", e2e::WindowTitle(w1));

  HWND w2 = StartOrvo(second);
  ASSERT_TRUE(w2);
  EXPECT_EQ("[1] ORVO v4.4.9", e2e::WindowTitle(w2));

  HWND w3 = StartOrvo(third);
  ASSERT_TRUE(w3);
  EXPECT_EQ("[2] ORVO v4.4.9", e2e::WindowTitle(w3));

  EXPECT_EQ(3u, e2e::TopLevelWindowsOfClass(kMainClass).size());

  // With the first one gone, its title is free again: the search starts from it.
  CloseAndWait(first, w1);
  Process fourth;
  HWND w4 = StartOrvo(fourth);
  ASSERT_TRUE(w4);
  EXPECT_EQ("ORVO v4.4.9", e2e::WindowTitle(w4));

  for (auto* p : {&second, &third, &fourth}) p->PostCloseToWindows();
  for (auto* p : {&second, &third, &fourth}) EXPECT_TRUE(p->WaitExit(e2e::ExitTimeoutMs()));
}

// Placement -------------------------------------------------------------------

// ORVO.ini values (twips; "" leaves the key out) and the expected outer
// rectangle in pixels; -1 is not checked.
struct PlacementCase {
  const char* name;
  const char* left;
  const char* top;
  const char* width;
  const char* height;
  int expectLeft;
  int expectTop;
  int expectWidth;
  int expectHeight;
};

// Stand-ins for numbers that depend on the screen, resolved in the test.
constexpr int kFlushRight = -1000;   // screen width minus the window's width
constexpr int kScreenMinus450 = -2000;  // screen height minus 450 twips

class Placement : public OrvoFolder, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, StartupPlacementFollowsIniWithClamps) {
  const PlacementCase& c = GetParam();
  StorePlacement(c.left, c.top, c.width, c.height);

  Process orvo;
  HWND w = StartOrvo(orvo);
  ASSERT_TRUE(w);
  RECT r{};
  ASSERT_TRUE(GetWindowRect(w, &r));
  const int tpp = TwipsPerPixel();
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  SCOPED_TRACE(::testing::Message() << "rect " << r.left << "," << r.top << " " << width << "x"
                                    << height << " screen " << ScreenWidthPx() << "x"
                                    << ScreenHeightPx());

  if (c.expectWidth >= 0) {
    EXPECT_EQ(c.expectWidth, width);
  }
  if (c.expectHeight == kScreenMinus450) {
    EXPECT_EQ((ScreenHeightPx() * tpp - 450) / tpp, height);
  } else if (c.expectHeight >= 0) {
    EXPECT_EQ(c.expectHeight, height);
  }
  if (c.expectLeft == kFlushRight) {
    EXPECT_EQ(ScreenWidthPx(), r.right) << "flush with the right screen edge";
  } else if (c.expectLeft >= 0) {
    EXPECT_EQ(c.expectLeft, r.left);
  }
  if (c.expectTop >= 0) {
    EXPECT_EQ(c.expectTop, r.top);
  }

  CloseAndWait(orvo, w);
}

// 15 twips a pixel: 4500 twips (the design width) are 300 px.
INSTANTIATE_TEST_SUITE_P(
    Clamps, Placement,
    ::testing::Values(
        PlacementCase{"InRangeValuesAreTakenAsTheyStand", "1500", "750", "4500", "6000", 100, 50,
                      300, 400},
        PlacementCase{"NoIniGivesTopRightFullHeightDesignWidth", "", "", "", "", kFlushRight, 0,
                      300, kScreenMinus450},
        PlacementCase{"LeftBeyondScreenWidthIsFlushRight", "99999", "750", "4500", "6000",
                      kFlushRight, 50, 300, 400},
        PlacementCase{"WidthBelow1000GivesDesignWidth", "1500", "750", "500", "6000", 100, 50,
                      300, 400},
        PlacementCase{"WidthBeyondScreenGivesDesignWidth", "1500", "750", "99999", "6000", 100,
                      50, 300, 400},
        PlacementCase{"TopBeyondScreenHeightGivesZero", "1500", "99999", "4500", "6000", 100, 0,
                      300, 400},
        PlacementCase{"HeightBeyondScreenGivesScreenMinus450", "1500", "0", "4500", "99999", 100,
                      0, 300, kScreenMinus450},
        PlacementCase{"NotANumberGivesZeroThenClamps", "abc", "xyz", "junk", "6000", 0, 0, 300,
                      400}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// Shut-down writes ------------------------------------------------------------------

using ShutDown = OrvoFolder;

TEST_F(ShutDown, ClosingANormalWindowWritesItsPlacementInTwips) {
  StorePlacement("1500", "750", "4500", "6000");
  Process orvo;
  HWND w = StartOrvo(orvo);
  ASSERT_TRUE(w);

  // Moved and resized from outside: what is written is where the window is now.
  ASSERT_TRUE(SetWindowPos(w, nullptr, 200, 100, 280, 420, SWP_NOZORDER | SWP_NOACTIVATE));
  RECT r{};
  ASSERT_TRUE(e2e::WaitUntil(
      [&] { return GetWindowRect(w, &r) && r.left == 200 && r.top == 100; }, 5000));
  const int tpp = TwipsPerPixel();
  CloseAndWait(orvo, w);

  EXPECT_EQ(std::to_string(r.top * tpp), IniGet(ini_, "CONFIG", "ORVOTOP"));
  EXPECT_EQ(std::to_string(r.left * tpp), IniGet(ini_, "CONFIG", "ORVOLEFT"));
  EXPECT_EQ(std::to_string((r.right - r.left) * tpp), IniGet(ini_, "CONFIG", "ORVOWIDTH"));
  EXPECT_EQ(std::to_string((r.bottom - r.top) * tpp), IniGet(ini_, "CONFIG", "ORVOHEIGHT"));
  EXPECT_EQ("3000", IniGet(ini_, "CONFIG", "ORVOLEFT"));
  EXPECT_EQ("1500", IniGet(ini_, "CONFIG", "ORVOTOP"));
  EXPECT_EQ("0", IniGet(ini_, "MENU", "SHOW"));
}

TEST_F(ShutDown, ClosingAMinimizedWindowLeavesTheStoredPlacement) {
  StorePlacement("1500", "750", "4500", "6000");
  Process orvo;
  HWND w = StartOrvo(orvo);
  ASSERT_TRUE(w);

  ShowWindow(w, SW_MINIMIZE);
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsIconic(w) != FALSE; }, 5000));
  CloseAndWait(orvo, w);

  EXPECT_EQ("1500", IniGet(ini_, "CONFIG", "ORVOLEFT"));
  EXPECT_EQ("750", IniGet(ini_, "CONFIG", "ORVOTOP"));
  EXPECT_EQ("4500", IniGet(ini_, "CONFIG", "ORVOWIDTH"));
  EXPECT_EQ("6000", IniGet(ini_, "CONFIG", "ORVOHEIGHT"));
  EXPECT_EQ(e2e::kMissing, IniGet(ini_, "MENU", "SHOW"));
}

TEST_F(ShutDown, AMissingIniIsCreatedOnClose) {
  Process orvo;
  HWND w = StartOrvo(orvo);
  ASSERT_TRUE(w);
  ASSERT_FALSE(e2e::FileExists(ini_));
  RECT r{};
  ASSERT_TRUE(GetWindowRect(w, &r));
  CloseAndWait(orvo, w);
  EXPECT_EQ(std::to_string(r.left * TwipsPerPixel()), IniGet(ini_, "CONFIG", "ORVOLEFT"));
  EXPECT_EQ("0", IniGet(ini_, "MENU", "SHOW"));
  // The start-up also made the build folders.
  EXPECT_TRUE(e2e::FileExists(e2e::JoinPath(folder_, "Build\\data")));
}

// The program's resources -----------------------------------------------------------

// The ORVO.exe beside this test program is of the test program's own build: the
// 32-bit deliverable (PE32, i386) or the x86-64 build (PE32+, x86-64).
TEST(Resources, OrvoExeIsAGuiProgramOfItsBuildWithIconVersionAndManifest) {
  const bool wide = e2e::ProductIs64Bit();
  const std::string exe = e2e::JoinPath(e2e::ProductFolder(), "ORVO.exe");
  const std::string data = e2e::ReadWholeFile(exe);
  ASSERT_GT(data.size(), 0x200u);
  const uint32_t pe = *reinterpret_cast<const uint32_t*>(&data[0x3C]);
  ASSERT_LT(pe + 0x60, data.size());
  EXPECT_EQ(wide ? 0x8664u : 0x14Cu, *reinterpret_cast<const uint16_t*>(&data[pe + 4]))
      << (wide ? "x86-64 machine" : "i386 machine");
  // Optional header starts at pe + 24: its magic, and the Subsystem at offset 68.
  EXPECT_EQ(wide ? 0x20Bu : 0x10Bu, *reinterpret_cast<const uint16_t*>(&data[pe + 24]))
      << (wide ? "PE32+" : "PE32");
  EXPECT_EQ(2u, *reinterpret_cast<const uint16_t*>(&data[pe + 24 + 68])) << "GUI subsystem";

  HICON large = nullptr, small = nullptr;
  EXPECT_GE(ExtractIconExA(exe.c_str(), 0, &large, &small, 1), 1u);
  if (large) DestroyIcon(large);
  if (small) DestroyIcon(small);

  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &len));
  EXPECT_EQ(0x00040004u, fixed->dwFileVersionMS);
  EXPECT_EQ(0x00090000u, fixed->dwFileVersionLS);
  EXPECT_EQ(0x00040004u, fixed->dwProductVersionMS);
  char* name = nullptr;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\StringFileInfo\\040904B0\\ProductName",
                             reinterpret_cast<void**>(&name), &len));
  EXPECT_STREQ("ORVO", name);

  HMODULE module = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(module);
  HRSRC manifest = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  ASSERT_TRUE(manifest) << "RT_MANIFEST 1";
  const char* text = static_cast<const char*>(LockResource(LoadResource(module, manifest)));
  const std::string xml(text, SizeofResource(module, manifest));
  EXPECT_NE(std::string::npos, xml.find("Microsoft.Windows.Common-Controls"));
  EXPECT_NE(std::string::npos, xml.find("PerMonitorV2"));
  FreeLibrary(module);
}

// The export names of a DLL file, read from its export directory (for any machine,
// so that a 64-bit test program checks the 32-bit library too). Empty on a bad file.
std::vector<std::string> ExportNames(const std::string& data) {
  auto u16 = [&](size_t at) { return at + 2 <= data.size() ? *reinterpret_cast<const uint16_t*>(&data[at]) : 0u; };
  auto u32 = [&](size_t at) { return at + 4 <= data.size() ? *reinterpret_cast<const uint32_t*>(&data[at]) : 0u; };
  const size_t pe = u32(0x3C);
  if (u32(pe) != 0x4550) return {};
  const size_t optional = pe + 24;
  const bool plus = u16(optional) == 0x20B;
  const uint32_t exportRva = u32(optional + (plus ? 112 : 96));
  const size_t sections = optional + u16(pe + 20);
  const unsigned count = u16(pe + 6);
  auto offsetOf = [&](uint32_t rva) -> size_t {
    for (unsigned i = 0; i < count; ++i) {
      const size_t h = sections + i * 40;
      const uint32_t va = u32(h + 12), size = u32(h + 8), raw = u32(h + 20);
      if (rva >= va && rva < va + size) return raw + (rva - va);
    }
    return data.size();
  };
  const size_t dir = offsetOf(exportRva);
  std::vector<std::string> names;
  const uint32_t n = u32(dir + 24);
  const size_t table = offsetOf(u32(dir + 32));
  for (uint32_t i = 0; i < n && i < 64; ++i) {
    const size_t at = offsetOf(u32(table + 4 * i));
    if (at >= data.size()) return {};
    names.emplace_back(data.c_str() + at);
  }
  return names;
}

TEST(Resources, OrvoLibExportsExactlyTheFiveUndecoratedNames) {
  const std::string dll = e2e::JoinPath(e2e::ProductFolder(), "OrvoLib.dll");
  const std::string data = e2e::ReadWholeFile(dll);
  ASSERT_GT(data.size(), 0x200u) << dll;
  const uint32_t pe = *reinterpret_cast<const uint32_t*>(&data[0x3C]);
  ASSERT_LT(pe + 24, data.size());
  EXPECT_EQ(e2e::ProductIs64Bit() ? 0x8664u : 0x14Cu, *reinterpret_cast<const uint16_t*>(&data[pe + 4]));
  EXPECT_TRUE(*reinterpret_cast<const uint16_t*>(&data[pe + 22]) & IMAGE_FILE_DLL);
  // Names are sorted in an export directory.
  const std::vector<std::string> expected = {"Orvo_AttachThreadInput", "Orvo_GetPixel", "Orvo_Paint",
                                             "Orvo_SendKeys", "Orvo_SetActiveWindow"};
  EXPECT_EQ(ExportNames(data), expected);
}

// A picture for a person -------------------------------------------------------------

// With ORVO_SHOT_READY and ORVO_SHOT_DONE set (the screenshot test's script sets
// them), shows a main window, says so in the first file and keeps it up until
// the second file appears.
TEST_F(OrvoFolder, ShowForScreenshot) {
  char ready[MAX_PATH] = "", done[MAX_PATH] = "";
  if (!GetEnvironmentVariableA("ORVO_SHOT_READY", ready, MAX_PATH) ||
      !GetEnvironmentVariableA("ORVO_SHOT_DONE", done, MAX_PATH)) {
    GTEST_SKIP() << "run by the screenshot test only";
  }
  StorePlacement("1500", "750", "", "9000");
  Process orvo;
  HWND w = StartOrvo(orvo);
  ASSERT_TRUE(w);
  SetForegroundWindow(w);
  BringWindowToTop(w);
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(e2e::Scaled(1000));  // let it paint before the picture is taken
  HANDLE f = CreateFileA(ready, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  CloseHandle(f);
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::FileExists(done); }, e2e::Scaled(60000)));
  CloseAndWait(orvo, w);
}

}  // namespace
