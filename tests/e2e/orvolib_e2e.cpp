// OrvoLib.dll under Wine: its exports bound by name, SendKeys texts posted to the
// target program and typed on the screen, pixels of the target's known colours,
// Wine's notepad typed into, and the program's binding when the library or an
// export is missing, or the library is built for the other machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "target_suite.h"
#include "orvolib/win32/dll_companion.h"
#include "orvolib/win32/orvolib_api.h"
#include "platform/pe_image.h"
#include "platform/win32/window_handle.h"

namespace {

using e2e::InputRecord;

// The library, loaded by name as the program loads it.
struct Library {
  HMODULE module = nullptr;
  OrvoSendKeysProc sendKeys = nullptr;
  OrvoGetPixelProc getPixel = nullptr;
  OrvoPaintProc paint = nullptr;
  OrvoAttachThreadInputProc attach = nullptr;
  OrvoSetActiveWindowProc setActive = nullptr;

  bool Load() {
    module = LoadLibraryA(orvo::orvolib::kLibraryFile);
    if (!module) return false;
    sendKeys = reinterpret_cast<OrvoSendKeysProc>(GetProcAddress(module, "Orvo_SendKeys"));
    getPixel = reinterpret_cast<OrvoGetPixelProc>(GetProcAddress(module, "Orvo_GetPixel"));
    paint = reinterpret_cast<OrvoPaintProc>(GetProcAddress(module, "Orvo_Paint"));
    attach = reinterpret_cast<OrvoAttachThreadInputProc>(
        GetProcAddress(module, "Orvo_AttachThreadInput"));
    setActive =
        reinterpret_cast<OrvoSetActiveWindowProc>(GetProcAddress(module, "Orvo_SetActiveWindow"));
    return sendKeys && getPixel && paint && attach && setActive;
  }
};

bool IsKeyMessage(const InputRecord& r) {
  return r.msg == WM_KEYDOWN || r.msg == WM_KEYUP || r.msg == WM_SYSKEYDOWN ||
         r.msg == WM_SYSKEYUP;
}

const char* Short(uint32_t msg) {
  switch (msg) {
    case WM_KEYDOWN: return "KEYDOWN";
    case WM_KEYUP: return "KEYUP";
    case WM_SYSKEYDOWN: return "SYSKEYDOWN";
    case WM_SYSKEYUP: return "SYSKEYUP";
    case WM_CHAR: return "CHAR";
    case WM_SYSCHAR: return "SYSCHAR";
    case WM_DEADCHAR: return "DEADCHAR";
    default: return "OTHER";
  }
}

// "KEYDOWN 41 001E0001", as the unit tests write them.
std::string Describe(const InputRecord& r) {
  char b[64];
  std::snprintf(b, sizeof b, "%s %02X %08X", Short(r.msg), r.wParam, r.lParam);
  return b;
}

std::string WindowText(HWND w) {
  char text[1024] = "";
  DWORD_PTR n = 0;
  SendMessageTimeoutA(w, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_BLOCK,
                      5000, &n);
  return text;
}

class OrvoLibTest : public e2e::TargetSuite {
 protected:
  void SetUp() override {
    TargetSuite::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(lib.Load()) << "OrvoLib.dll and its five exports, next to the test program";
    folder = e2e::FreshWorkFolder(e2e::CurrentTestName());
    main = target_->Window("main");
    edit = target_->Window("edit1");
    ASSERT_TRUE(main && edit);
    // Back to the state target.exe starts in: shown, in front, an empty Edit with
    // the focus (the target gives it the focus when its window is activated).
    if (IsIconic(main)) ShowWindow(main, SW_RESTORE);
    SetForegroundWindow(main);
    BringWindowToTop(main);
    SetText(edit, "");
    ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == main; }, e2e::Scaled(10000)));
  }

  static void SetText(HWND w, const char* text) {
    SendMessageTimeoutA(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000,
                        nullptr);
  }

  // The records the target logged from index `from` on, once `count` of them
  // satisfy pred and nothing more came for a moment.
  std::vector<InputRecord> RecordsAfter(size_t from, size_t count,
                                        bool (*pred)(const InputRecord&)) {
    std::vector<InputRecord> hits;
    auto collect = [&] {
      hits.clear();
      const auto log = target_->Log();
      for (size_t i = from; i < log.size(); ++i) {
        if (pred(log[i])) hits.push_back(log[i]);
      }
      return hits.size() >= count;
    };
    e2e::WaitUntil(collect, e2e::Scaled(10000));
    Sleep(e2e::Scaled(300));
    collect();
    return hits;
  }

  std::vector<std::string> PostedKeys(const char* text, HWND window, size_t expected) {
    const size_t mark = target_->Log().size();
    EXPECT_EQ(lib.sendKeys(text, window), 1);
    std::vector<std::string> out;
    for (const auto& r : RecordsAfter(mark, expected, IsKeyMessage)) out.push_back(Describe(r));
    return out;
  }

  std::string CharsAfter(size_t mark) {
    std::string chars;
    const auto log = target_->Log();
    for (size_t i = mark; i < log.size(); ++i) {
      if (log[i].msg == WM_CHAR) chars += char(log[i].wParam);
    }
    return chars;
  }

  Library lib;
  std::string folder;
  HWND main = nullptr;
  HWND edit = nullptr;
};


using Lines = std::vector<std::string>;

TEST_F(OrvoLibTest, ExportsExactlyTheFiveUndecoratedNames) {
  EXPECT_EQ(GetProcAddress(lib.module, "Orvo_SendKeys@8"), nullptr);
  EXPECT_EQ(GetProcAddress(lib.module, "_Orvo_SendKeys@8"), nullptr);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(lib.module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      reinterpret_cast<const BYTE*>(lib.module) + dos->e_lfanew);
  const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(
      reinterpret_cast<const BYTE*>(lib.module) + dir.VirtualAddress);
  EXPECT_EQ(exports->NumberOfNames, 5u);
  EXPECT_EQ(exports->NumberOfFunctions, 5u);
}

struct PostCase {
  const char* text;
  Lines keys;
  // What the target's TranslateMessage made of them. Only for keys without
  // modifiers: the target translates a posted key whenever it gets to it, and
  // by then the call may have taken the modifier out of the state array again.
  const char* chars;
};

TEST_F(OrvoLibTest, PostsKeysWithTheirLParamsToTheTargetWindow) {
  const PostCase cases[] = {
      {"abc",
       {"KEYDOWN 41 001E0001", "KEYUP 41 C01E0001", "KEYDOWN 42 00300001", "KEYUP 42 C0300001",
        "KEYDOWN 43 002E0001", "KEYUP 43 C02E0001"},
       "abc"},
      {"+a",
       {"KEYDOWN 10 002A0001", "KEYDOWN 41 001E0001", "KEYUP 41 C01E0001", "KEYUP 10 C02A0001"},
       nullptr},
      {"^c",
       {"KEYDOWN 11 001D0001", "KEYDOWN 43 002E0001", "KEYUP 43 C02E0001", "KEYUP 11 C01D0001"},
       nullptr},
      {"!{TAB}",
       {"SYSKEYDOWN 12 20380001", "SYSKEYDOWN 09 200F0001", "SYSKEYUP 09 E00F0001",
        "SYSKEYUP 12 E0380001"},
       nullptr},
      {"{ENTER 3}",
       {"KEYDOWN 0D 001C0001", "KEYUP 0D C01C0001", "KEYDOWN 0D 001C0001", "KEYUP 0D C01C0001",
        "KEYDOWN 0D 001C0001", "KEYUP 0D C01C0001"},
       "\r\r\r"},
      {"{NUMPADENTER}", {"KEYDOWN 0D 011C0001", "KEYUP 0D C11C0001"}, "\r"},
      {"{SHIFTDOWN}abc{SHIFTUP}",
       {"KEYDOWN 10 002A0001", "KEYDOWN 41 001E0001", "KEYUP 41 C01E0001", "KEYDOWN 42 00300001",
        "KEYUP 42 C0300001", "KEYDOWN 43 002E0001", "KEYUP 43 C02E0001", "KEYUP 10 C02A0001"},
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const size_t mark = target_->Log().size();
    EXPECT_EQ(PostedKeys(c.text, edit, c.keys.size()), c.keys);
    if (c.chars) {
      EXPECT_EQ(CharsAfter(mark), c.chars);
    }
  }
}

// The messages of a keypad digit tapped through a window, with the scan code this
// system's MapVirtualKeyA gives (Wine's gives 0 for the keypad keys).
Lines KeypadTaps(const char* digits) {
  Lines out;
  for (const char* d = digits; *d; ++d) {
    const UINT vk = VK_NUMPAD0 + (*d - '0');
    const UINT scan = MapVirtualKeyA(vk, MAPVK_VK_TO_VSC) & 0xFF;
    char b[64];
    std::snprintf(b, sizeof b, "KEYDOWN %02X %08X", vk, (scan << 16) | 1);
    out.push_back(b);
    std::snprintf(b, sizeof b, "KEYUP %02X %08X", vk, (scan << 16) | 0xC0000001u);
    out.push_back(b);
  }
  return out;
}

// With a window, Alt is screen input and the keypad digits are posted: the
// posted digits arrive in order, with a real Alt press and release around them.
TEST_F(OrvoLibTest, AscSendsAltOnTheScreenAndPostsTheKeypadDigits) {
  struct Case {
    const char* text;
    const char* digits;
  };
  // À, which the US layout cannot type, is ASC 0192.
  const Case cases[] = {{"{ASC 65}", "65"}, {"\xC0", "0192"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Lines digits = KeypadTaps(c.digits);
    const size_t mark = target_->Log().size();
    EXPECT_EQ(lib.sendKeys(c.text, edit), 1);
    Lines posted;
    int altDown = 0, altUp = 0;
    for (const auto& r : RecordsAfter(mark, digits.size() + 2, IsKeyMessage)) {
      if (r.wParam == VK_MENU) {
        (r.msg == WM_SYSKEYDOWN || r.msg == WM_KEYDOWN) ? ++altDown : ++altUp;
        continue;
      }
      posted.push_back(Describe(r));
    }
    EXPECT_EQ(posted, digits);
    EXPECT_EQ(altDown, 1);
    EXPECT_EQ(altUp, 1);
  }
}

TEST_F(OrvoLibTest, WithoutAWindowTypesIntoTheFocusedEditBox) {
  ASSERT_EQ(GetForegroundWindow(), main);
  const size_t mark = target_->Log().size();
  EXPECT_EQ(lib.sendKeys("Hello, World 42!{BS}?+x{LEFT}{DEL}y", nullptr), 1);
  EXPECT_TRUE(e2e::WaitUntil([&] { return WindowText(edit) == "Hello, World 42?y"; },
                             e2e::Scaled(10000)))
      << WindowText(edit);
  // The screen input reached the focused Edit and nothing else.
  const auto log = target_->Log();
  for (size_t i = mark; i < log.size(); ++i) {
    const auto& r = log[i];
    if (IsKeyMessage(r)) {
      EXPECT_EQ(r.id, 201) << Describe(r);
    }
  }
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
}

TEST_F(OrvoLibTest, ReadsTheTargetsColoursAtScreenAndWindowCoordinates) {
  RECT frame;
  ASSERT_TRUE(GetWindowRect(main, &frame));
  for (const auto& s : e2e::TargetColourSamples({630, 95})) {
    POINT screen = s.client;
    ClientToScreen(main, &screen);
    EXPECT_EQ(lib.getPixel(screen.x, screen.y, nullptr), s.colour);
    // Window coordinates count from the frame's top-left corner.
    EXPECT_EQ(lib.getPixel(screen.x - frame.left, screen.y - frame.top, main), s.colour);
  }
}

TEST_F(OrvoLibTest, AMinimisedWindowIsRestoredAndReadAgain) {
  // Another window in front: the library leaves the foreground window alone.
  HWND aux = target_->Window("aux");
  ShowWindow(main, SW_MINIMIZE);
  SetForegroundWindow(aux);
  BringWindowToTop(aux);
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsIconic(main) && GetForegroundWindow() == aux; },
                             e2e::Scaled(5000)));
  RECT frame;
  GetWindowRect(main, &frame);
  POINT red = {160, 195};
  ClientToScreen(main, &red);
  EXPECT_EQ(lib.getPixel(red.x - frame.left, red.y - frame.top, main), RGB(255, 0, 0));
  EXPECT_FALSE(IsIconic(main));
  EXPECT_EQ(GetForegroundWindow(), main);
}

TEST_F(OrvoLibTest, BadInputGivesTheDefinedResults) {
  HWND bogus = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFF0000));
  EXPECT_EQ(lib.sendKeys(nullptr, nullptr), 1);
  EXPECT_EQ(lib.sendKeys(nullptr, edit), 1);
  EXPECT_EQ(lib.sendKeys("abc{ENTER", bogus), 1);
  // Unclosed, so typed as text, however large the count looks.
  EXPECT_EQ(lib.sendKeys("{TAB 99999999999999999999999", nullptr), 1);
  EXPECT_EQ(lib.getPixel(5, 5, bogus), CLR_INVALID);
  EXPECT_EQ(lib.attach(bogus, 1), 1);
  EXPECT_EQ(lib.setActive(bogus), 1);
  EXPECT_EQ(lib.paint(bogus), 1);
  EXPECT_EQ(lib.paint(main), 1);
  EXPECT_TRUE(e2e::WaitUntil([&] { return WindowText(edit) == "{TAB 99999999999999999999999"; },
                             e2e::Scaled(10000)))
      << WindowText(edit);
  EXPECT_EQ(GetForegroundWindow(), main);
}

TEST_F(OrvoLibTest, AttachAndActivateGiveOne) {
  EXPECT_EQ(lib.attach(main, 1), 1);
  EXPECT_EQ(lib.attach(main, 0), 1);
  EXPECT_EQ(lib.setActive(main), 1);
}

TEST_F(OrvoLibTest, NotepadReceivesASendKeysText) {
  char system[MAX_PATH] = "";
  GetSystemDirectoryA(system, MAX_PATH);
  e2e::Process notepad;
  ASSERT_TRUE(notepad.Start(e2e::JoinPath(system, "notepad.exe"), "", folder));
  HWND frame = e2e::WaitForProcessWindow(notepad, "Notepad");
  ASSERT_NE(frame, nullptr);
  HWND editor = FindWindowExA(frame, nullptr, "Edit", nullptr);
  ASSERT_NE(editor, nullptr);
  // Keys without Shift: notepad translates a posted key whenever it gets to it,
  // and a Shift set in the state array for the call may be gone by then.
  EXPECT_EQ(lib.sendKeys("hello from orvo, 1-1=0.{ENTER}second line{BS}{BS}{BS}{BS}[ok]", editor),
            1);
  EXPECT_TRUE(e2e::WaitUntil(
      [&] { return WindowText(editor) == "hello from orvo, 1-1=0.\r\nsecond [ok]"; },
      e2e::Scaled(10000)))
      << WindowText(editor);
  // Leave nothing to save, so notepad closes without asking.
  SendMessageTimeoutA(editor, EM_SETMODIFY, FALSE, 0, SMTO_BLOCK, 5000, nullptr);
  SendMessageTimeoutA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""), SMTO_BLOCK, 5000,
                      nullptr);
  notepad.End();
}

// ---------------------------------------------------------------- the program's binding

// What the binding told the user, and how often.
struct Told {
  int count = 0;
  std::u16string text;

  orvo::win32::DllCompanion::Notify Notify() {
    return [this](const std::u16string& said, const std::u16string&) {
      ++count;
      text = said;
    };
  }
};

// A binding without a usable library gives the neutral result on every call, again
// and again.
void ExpectNeutralResults(orvo::win32::DllCompanion& companion, orvo::Hwnd window) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(companion.SendKeys("abc", window), 0);
    EXPECT_EQ(companion.GetPixel(10, 10, 0), orvo::kInvalidColour);
    EXPECT_EQ(companion.AttachThreadInput(window, 1), 0);
    EXPECT_EQ(companion.SetActiveWindow(window), 0);
  }
}

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST_F(OrvoLibTest, BindingCallsTheLibraryLoadedByName) {
  Told told;
  orvo::win32::DllCompanion companion(told.Notify());
  RECT frame;
  GetWindowRect(main, &frame);
  POINT red = {160, 195};
  ClientToScreen(main, &red);
  EXPECT_EQ(companion.GetPixel(red.x, red.y, 0), RGB(255, 0, 0));
  EXPECT_EQ(companion.SendKeys("ok", orvo::win32::FromHwnd(edit)), 1);
  EXPECT_TRUE(e2e::WaitUntil([&] { return WindowText(edit) == "ok"; }, e2e::Scaled(10000)));
  EXPECT_EQ(companion.AttachThreadInput(orvo::win32::FromHwnd(main), 0), 1);
  EXPECT_EQ(companion.SetActiveWindow(orvo::win32::FromHwnd(main)), 1);
  EXPECT_EQ(told.count, 0);
}

TEST_F(OrvoLibTest, BindingTellsOnceWhenTheFileIsMissingAndGivesNeutralResults) {
  Told told;
  orvo::win32::DllCompanion companion(told.Notify(), "OrvoLibMissing.dll");
  ExpectNeutralResults(companion, orvo::win32::FromHwnd(edit));
  EXPECT_EQ(told.count, 1);
  EXPECT_NE(Narrow(told.text).find("OrvoLibMissing.dll"), std::string::npos) << Narrow(told.text);
  EXPECT_FALSE(companion.Loaded());
  Sleep(e2e::Scaled(300));
  EXPECT_EQ(WindowText(edit), "");
}

TEST_F(OrvoLibTest, BindingNamesTheMissingExports) {
  Told told;
  // A library that loads but has none of the functions.
  orvo::win32::DllCompanion companion(told.Notify(), "version.dll");
  EXPECT_EQ(companion.GetPixel(10, 10, 0), orvo::kInvalidColour);
  EXPECT_EQ(companion.SendKeys("abc", 0), 0);
  EXPECT_TRUE(companion.Loaded());
  EXPECT_EQ(told.count, 1);
  const std::string text = Narrow(told.text);
  EXPECT_NE(text.find("version.dll"), std::string::npos) << text;
  EXPECT_NE(text.find("Orvo_SendKeys, Orvo_GetPixel, Orvo_AttachThreadInput, Orvo_SetActiveWindow"),
            std::string::npos)
      << text;
}

// The other build's OrvoLib.dll (32-bit for this 64-bit program, or the reverse):
// the file ORVO_OTHER_ORVOLIB names (a Windows path, or under Wine a Unix one), or
// else the one in the sibling build folder (build/win32 beside build/win64).
std::string OtherBuildLibrary() {
  char given[MAX_PATH] = "";
  const DWORD n = GetEnvironmentVariableA("ORVO_OTHER_ORVOLIB", given, MAX_PATH);
  if (n > 0 && n < MAX_PATH) {
    std::string path = given;
    if (path[0] == '/') {
      for (char& c : path) c = c == '/' ? '\\' : c;
      path = "Z:" + path;  // Wine's drive for the Unix root
    }
    return path;
  }
  const std::string here = e2e::ProgramFolder();
  const std::string builds = here.substr(0, here.find_last_of("\\/"));
  return e2e::JoinPath(e2e::JoinPath(builds, sizeof(void*) == 8 ? "win32" : "win64"),
                       orvo::orvolib::kLibraryFile);
}

orvo::PeMachine OtherMachine() {
  return sizeof(void*) == 8 ? orvo::PeMachine::kI386 : orvo::PeMachine::kAmd64;
}

// A library for the other machine, beside the program under its own name; gone
// again when the test ends.
class OtherMachineLibrary {
 public:
  explicit OtherMachineLibrary(const char* name)
      : path_(e2e::JoinPath(e2e::ProgramFolder(), name)) {
    DeleteFileA(path_.c_str());
  }
  ~OtherMachineLibrary() { DeleteFileA(path_.c_str()); }
  // Why it could not be placed; empty when it is there.
  std::string Place() {
    const std::string from = OtherBuildLibrary();
    const auto header = orvo::ReadPeHeader(e2e::ReadWholeFile(from));
    if (!header || !header->isDll || header->machine != uint16_t(OtherMachine())) {
      return "no OrvoLib.dll of the other machine at " + from +
             " (build the other product folder, or set ORVO_OTHER_ORVOLIB)";
    }
    if (!CopyFileA(from.c_str(), path_.c_str(), FALSE)) return "could not copy " + from;
    return {};
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

TEST_F(OrvoLibTest, BindingNamesALibraryBuiltForTheOtherMachine) {
  OtherMachineLibrary other("OrvoLibOtherMachine.dll");
  const std::string why = other.Place();
  if (!why.empty()) GTEST_SKIP() << why;
  Told told;
  orvo::win32::DllCompanion companion(told.Notify(), "OrvoLibOtherMachine.dll");
  ExpectNeutralResults(companion, orvo::win32::FromHwnd(edit));
  EXPECT_FALSE(companion.Loaded());
  EXPECT_EQ(told.count, 1);
  const std::string text = Narrow(told.text);
  printf("told: %s\n", text.c_str());
  const std::string expected =
      sizeof(void*) == 8
          ? " is a 32-bit (x86) library, and this ORVO is 64-bit (x64): it needs the 64-bit "
            "(x64) OrvoLibOtherMachine.dll in its folder."
          : " is a 64-bit (x64) library, and this ORVO is 32-bit (x86): it needs the 32-bit "
            "(x86) OrvoLibOtherMachine.dll in its folder.";
  EXPECT_NE(text.find("The companion library " + other.Path() + expected), std::string::npos)
      << text;
  EXPECT_NE(text.find("do nothing until ORVO is started again"), std::string::npos) << text;
  Sleep(e2e::Scaled(300));
  EXPECT_EQ(WindowText(edit), "");
}

}  // namespace
