#include "e2e_support.h"

#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

namespace e2e {

namespace {

// Every test program says first which build it is and how it ran, so that a
// figure or a failure is never read without knowing whether the code ran emulated.
class BuildBanner : public ::testing::Environment {
 public:
  void SetUp() override {
    char emulated[8] = "";
    GetEnvironmentVariableA("ORVO_E2E_EMULATED", emulated, sizeof emulated);
    std::printf("build: %s, %s\n", BuildName(),
                std::strcmp(emulated, "1") == 0 ? "32-bit code emulated by qemu-user (slow)"
                                                 : "running natively under Wine");
    if (ProductFolder() != ProgramFolder()) {
      std::printf("product under test: %s, from %s\n",
                  ProductIs64Bit() ? "x86-64 build" : "32-bit deliverable (emulated where 32-bit code is)",
                  ProductFolder().c_str());
    }
    std::fflush(stdout);
  }
};

const auto* const kBanner = ::testing::AddGlobalTestEnvironment(new BuildBanner);

}  // namespace

const char* BuildName() {
  return sizeof(void*) == 8 ? "x86-64 (PE32+)" : "32-bit deliverable (PE32, i386)";
}

DWORD Scaled(DWORD ms) {
  static const double scale = [] {
    char text[32] = "";
    if (!GetEnvironmentVariableA("ORVO_E2E_TIME_SCALE", text, sizeof text)) return 1.0;
    const double v = atof(text);
    return v >= 1.0 ? v : 1.0;
  }();
  return static_cast<DWORD>(ms * scale);
}

bool WaitUntil(const std::function<bool()>& pred, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (pred()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(50);
  }
}

std::string ProgramFolder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p = path;
  const size_t slash = p.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

std::string ProductFolder() {
  char text[MAX_PATH] = "";
  if (!GetEnvironmentVariableA("ORVO_E2E_PRODUCT_DIR", text, sizeof text) || !*text) {
    return ProgramFolder();
  }
  std::string path = text;
  // A Linux path from CTest: Wine's Z: drive is the Linux root.
  if (path[0] == '/') {
    for (char& c : path) c = c == '/' ? '\\' : c;
    path = "Z:" + path;
  }
  return path;
}

bool ProductIs64Bit() {
  char text[16] = "";
  if (GetEnvironmentVariableA("ORVO_E2E_PRODUCT_ARCH", text, sizeof text)) {
    return std::strcmp(text, "win64") == 0;
  }
  return sizeof(void*) == 8;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
  return folder + "\\" + name;
}

namespace {

void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(JoinPath(folder, "*").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = JoinPath(folder, name);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(h, &found));
    FindClose(h);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

std::string FreshWorkFolder(const std::string& name) {
  std::string root = JoinPath(ProgramFolder(), "e2e-work");
  CreateDirectoryA(root.c_str(), nullptr);
  // Entries that run side by side may hold tests of one name (the same test in two
  // environments): each entry's folders have a root of their own.
  char entry[MAX_PATH] = "";
  const DWORD n = GetEnvironmentVariableA("ORVO_E2E_ENTRY", entry, MAX_PATH);
  if (n > 0 && n < MAX_PATH) {
    root = JoinPath(root, entry);
    CreateDirectoryA(root.c_str(), nullptr);
  }
  const std::string folder = JoinPath(root, name);
  RemoveTree(folder);
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

std::string CurrentTestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!info) return "no_test";
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name) {
    if (c == '/' || c == '.') c = '_';
  }
  return name;
}

bool CopyInto(const std::string& file, const std::string& folder) {
  const size_t slash = file.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  return CopyFileA(file.c_str(), JoinPath(folder, name).c_str(), FALSE) != 0;
}

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadWholeFile(const std::string& path) {
  // Shared read: the target keeps its log open for writing.
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return {};
  std::string data;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got > 0) data.append(buffer, got);
  CloseHandle(f);
  return data;
}

// Process ------------------------------------------------------------------

Process::~Process() {
  if (info_.hProcess) {
    End();
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
  }
}

Process::Process(Process&& other) noexcept : info_(other.info_) { other.info_ = {}; }

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    this->~Process();
    info_ = other.info_;
    other.info_ = {};
  }
  return *this;
}

bool Process::Start(const std::string& exe, const std::string& arguments,
                    const std::string& folder) {
  std::string commandLine = "\"" + exe + "\"";
  if (!arguments.empty()) commandLine += " " + arguments;
  std::string dir = folder;
  if (dir.empty()) {
    const size_t slash = exe.find_last_of("\\/");
    dir = slash == std::string::npos ? "." : exe.substr(0, slash);
  }
  STARTUPINFOA si{};
  si.cb = sizeof si;
  std::vector<char> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back('\0');
  if (!CreateProcessA(exe.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      dir.c_str(), &si, &info_)) {
    info_ = {};
    return false;
  }
  return true;
}

bool Process::Running() const {
  return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

bool Process::WaitExit(DWORD timeoutMs, DWORD* exitCode) {
  if (!info_.hProcess) return true;
  if (WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
  if (exitCode) GetExitCodeProcess(info_.hProcess, exitCode);
  return true;
}

void Process::PostCloseToWindows() {
  for (HWND w : TopLevelWindowsOfProcess(info_.dwProcessId)) {
    if (IsWindowVisible(w)) PostMessageA(w, WM_CLOSE, 0, 0);
  }
}

bool Process::End(DWORD graceMs) {
  if (!Running()) return true;
  PostCloseToWindows();
  if (WaitExit(graceMs)) return true;
  TerminateProcess(info_.hProcess, 99);
  WaitExit(5000);
  return false;
}

// Windows --------------------------------------------------------------------

namespace {
BOOL CALLBACK CollectWindow(HWND w, LPARAM p) {
  reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
  return TRUE;
}
}  // namespace

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> all;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&all));
  return all;
}

std::vector<HWND> Descendants(HWND root) {
  std::vector<HWND> all;
  EnumChildWindows(root, CollectWindow, reinterpret_cast<LPARAM>(&all));
  return all;
}

HWND DescendantById(HWND root, int id, const std::string& className) {
  for (HWND w : Descendants(root)) {
    if (GetDlgCtrlID(w) == id && (className.empty() || ClassOf(w) == className)) return w;
  }
  return nullptr;
}

std::string ClassOf(HWND w) {
  char name[256] = "";
  GetClassNameA(w, name, sizeof name);
  return name;
}

std::string WindowTitle(HWND w) {
  char text[512] = "";
  GetWindowTextA(w, text, sizeof text);
  return text;
}

std::vector<HWND> TopLevelWindowsOfClass(const std::string& className) {
  std::vector<HWND> found;
  for (HWND w : TopLevelWindows()) {
    if (ClassOf(w) == className) found.push_back(w);
  }
  return found;
}

std::vector<HWND> TopLevelWindowsOfProcess(DWORD processId) {
  std::vector<HWND> found;
  for (HWND w : TopLevelWindows()) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == processId) found.push_back(w);
  }
  return found;
}

HWND WaitForProcessWindow(const Process& p, const std::string& className, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        for (HWND w : TopLevelWindowsOfProcess(p.Id())) {
          if (ClassOf(w) == className && IsWindowVisible(w)) {
            found = w;
            return true;
          }
        }
        return !p.Running();
      },
      timeoutMs);
  return found;
}

HWND StartOrvo(Process& p, const std::string& folder, const std::string& arguments) {
  const std::string exe = JoinPath(folder, "ORVO.exe");
  if (!p.Start(exe, arguments, folder)) {
    ADD_FAILURE() << "CreateProcess " << exe << " failed: " << GetLastError();
    return nullptr;
  }
  HWND w = WaitForProcessWindow(p, kMainClass);
  if (!w) ADD_FAILURE() << "no visible " << kMainClass << " window; running=" << p.Running();
  return w;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

HWND WaitForProcessDialog(const Process& p, DWORD timeoutMs) {
  HWND dialog = nullptr;
  WaitUntil(
      [&] {
        for (HWND w : TopLevelWindowsOfProcess(p.Id())) {
          if (ClassOf(w) == "#32770" && IsWindowVisible(w)) dialog = w;
        }
        return dialog != nullptr;
      },
      timeoutMs);
  return dialog;
}

void FillFileDialog(HWND dialog, const std::string& path, DWORD settleMs) {
  WaitUntil([&] { return FindWindowExA(dialog, nullptr, "SHELLDLL_DefView", nullptr) != nullptr; },
            Scaled(5000));
  Sleep(Scaled(settleMs));
  // The file name box: a combo box (explorer style) or an edit box.
  for (int id : {cmb13, edt1}) {
    if (HWND box = GetDlgItem(dialog, id)) SendMessageA(box, WM_SETTEXT, 0, LPARAM(path.c_str()));
  }
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));
}

bool ChooseInFileDialog(HWND dialog, const std::string& path, DWORD settleMs) {
  FillFileDialog(dialog, path, settleMs);
  return WaitUntil([&] { return !IsWindow(dialog); }, StartTimeoutMs());
}

// Profile files -------------------------------------------------------------------

std::string IniGet(const std::string& file, const std::string& section, const std::string& key) {
  char value[255] = "";
  GetPrivateProfileStringA(section.c_str(), key.c_str(), kMissing, value, sizeof value,
                           file.c_str());
  return value;
}

bool IniSet(const std::string& file, const std::string& section, const std::string& key,
            const std::string& value) {
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str());
}

// The target program ------------------------------------------------------------

namespace {

// "name=value" fields of a line, after its first word.
std::map<std::string, std::string> Fields(const std::string& line, std::string* first) {
  std::map<std::string, std::string> out;
  std::istringstream in(line);
  std::string word;
  in >> *first;
  while (in >> word) {
    const size_t eq = word.find('=');
    if (eq != std::string::npos) out[word.substr(0, eq)] = word.substr(eq + 1);
  }
  return out;
}

uint32_t Number(const std::map<std::string, std::string>& f, const char* key) {
  auto it = f.find(key);
  if (it == f.end()) return 0;
  return static_cast<uint32_t>(strtoul(it->second.c_str(), nullptr, 0));
}

// A message parameter: 32 bits, as every input message carries them. Upper bits
// (a 64-bit sender that sign-extended a key-up's flags) fail the test reading it;
// from a 32-bit product the system itself sign-extends a negative lParam on its
// way into a 64-bit target, as it does on 64-bit Windows.
uint32_t Parameter(const std::map<std::string, std::string>& f, const char* key,
                   const std::string& line) {
  auto it = f.find(key);
  if (it == f.end()) return 0;
  const unsigned long long value = strtoull(it->second.c_str(), nullptr, 0);
  static std::set<std::string> told;  // the log is read again and again: once a line
  const bool widenedBySystem = !ProductIs64Bit() && (value >> 32) == 0xFFFFFFFFull &&
                               (value & 0x80000000ull) != 0;
  if (value > 0xFFFFFFFFull && !widenedBySystem && told.insert(line).second) {
    ADD_FAILURE() << key << " beyond 32 bits in the target's log: " << line;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

std::vector<InputRecord> ReadInputLog(const std::string& path) {
  std::vector<InputRecord> records;
  std::istringstream in(ReadWholeFile(path));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("WM_", 0) != 0) continue;
    InputRecord r;
    const auto f = Fields(line, &r.name);
    r.msg = Number(f, "msg");
    r.wParam = Parameter(f, "wParam", line);
    r.lParam = Parameter(f, "lParam", line);
    r.time = static_cast<int32_t>(strtol(f.count("time") ? f.at("time").c_str() : "0",
                                         nullptr, 10));
    r.id = static_cast<int>(strtol(f.count("id") ? f.at("id").c_str() : "0", nullptr, 10));
    r.hwnd = Number(f, "hwnd");
    if (f.count("us")) r.us = strtoll(f.at("us").c_str(), nullptr, 10);
    records.push_back(r);
  }
  return records;
}

Target::~Target() = default;

bool Target::Start(const std::string& folder, const std::string& title,
                   const std::string& moreArguments) {
  log_ = JoinPath(folder, "target.log");
  const std::string list = log_ + ".hwnds";
  std::string args = "--log \"" + log_ + "\"";
  if (!title.empty()) args += " --title \"" + title + "\"";
  if (!moreArguments.empty()) args += " " + moreArguments;
  const std::string exe = JoinPath(ProgramFolder(), "target.exe");
  if (!process_.Start(exe, args, folder)) return false;
  if (!WaitUntil([&] { return FileExists(list) || !process_.Running(); }, StartTimeoutMs())) {
    return false;
  }
  std::istringstream in(ReadWholeFile(list));
  std::string line;
  while (std::getline(in, line)) {
    std::string role;
    const auto f = Fields(line, &role);
    // 32 bits, widened by sign extension as platform/win32/window_handle.h explains.
    const int32_t handle = static_cast<int32_t>(Number(f, "hwnd"));
    windows_[role] = reinterpret_cast<HWND>(static_cast<intptr_t>(handle));
  }
  return windows_.count("main") && IsWindow(windows_["main"]);
}

HWND Target::Window(const std::string& role) const {
  auto it = windows_.find(role);
  return it == windows_.end() ? nullptr : it->second;
}

std::vector<ColourSample> TargetColourSamples(POINT grey) {
  return {{{160, 195}, RGB(255, 0, 0)},
          {{480, 195}, RGB(0, 255, 0)},
          {{160, 385}, RGB(0, 0, 255)},
          {{480, 385}, RGB(255, 255, 0)},
          {grey, RGB(192, 192, 192)}};
}

InputRecord Target::WaitForRecord(const std::function<bool(const InputRecord&)>& pred,
                                  DWORD timeoutMs) const {
  InputRecord hit;
  WaitUntil(
      [&] {
        for (const InputRecord& r : Log()) {
          if (pred(r)) {
            hit = r;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return hit;
}

namespace {

// One argument of a Windows command line, as the runtime splits it back.
std::string CommandLineArgument(const std::string& text) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

// A word for the shell: single quotes, a quote inside closed and reopened.
std::string ShellWord(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

bool RunUnix(const std::string& script) {
  // Wine starts a Unix program but hands back no handle to wait on: the shell
  // leaves the exit status in a file that this side polls through Z:.
  // Wine numbers processes afresh in every prefix, so two test runs side by side
  // can share a process id: the counter's time tells their files apart.
  static int calls = 0;
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  const std::string done = "/tmp/orvo-unix-" + std::to_string(::GetCurrentProcessId()) + "-" +
                           std::to_string(now.QuadPart) + "-" + std::to_string(++calls);
  std::string dosDone = "Z:" + done;
  for (char& c : dosDone) {
    if (c == '/') c = '\\';
  }
  ::DeleteFileA(dosDone.c_str());
  const std::string wrapped =
      "(" + script + "); echo $? > " + done + ".tmp; mv " + done + ".tmp " + done;
  std::string command = "/bin/sh -c " + CommandLineArgument(wrapped);
  // The child gets standard handles of its own: handed this program's output, a
  // Unix child has been seen to leave it unusable once it ends.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE null = ::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = si.hStdOutput = si.hStdError = null;
  PROCESS_INFORMATION pi{};
  const BOOL started = ::CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &si, &pi);
  if (null != INVALID_HANDLE_VALUE) ::CloseHandle(null);
  if (!started) return false;
  if (pi.hThread) ::CloseHandle(pi.hThread);
  if (pi.hProcess) ::CloseHandle(pi.hProcess);
  const bool ended = WaitUntil([&] { return FileExists(dosDone); }, Scaled(30000));
  const std::string status = ended ? ReadWholeFile(dosDone) : "";
  ::DeleteFileA(dosDone.c_str());
  return ended && status.rfind("0", 0) == 0;
}

bool Xdo(const std::string& arguments) {
  const bool ok = RunUnix("/usr/bin/xdotool " + arguments);
  // The X events reach Wine's queues a moment later.
  ::Sleep(Scaled(60));
  return ok;
}

bool Screenshot(const std::string& name) {
  char folder[MAX_PATH] = "";
  if (!GetEnvironmentVariableA("ORVO_E2E_SHOTS", folder, sizeof folder)) return true;
  return RunUnix("mkdir -p " + ShellWord(folder) + " && import -window root " +
                 ShellWord(std::string(folder) + "/" + name + ".png"));
}

bool IniPlaceMainWindow(const std::string& ini, int left, int top, int height) {
  const int dpi = ScreenDpi();
  return IniSet(ini, "CONFIG", "ORVOLEFT", std::to_string(left * 1440 / dpi)) &&
         IniSet(ini, "CONFIG", "ORVOTOP", std::to_string(top * 1440 / dpi)) &&
         IniSet(ini, "CONFIG", "ORVOHEIGHT", std::to_string(height * 1440 / dpi));
}

void Settle(HWND window, DWORD pauseMs) {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
  ::Sleep(pauseMs);
  ::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
}

int ScreenDpi() {
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

std::string XdoPoint(int x, int y) {
  return std::to_string(x - ::GetSystemMetrics(SM_XVIRTUALSCREEN)) + " " +
         std::to_string(y - ::GetSystemMetrics(SM_YVIRTUALSCREEN));
}

bool ClickAt(int x, int y, int button) {
  // The pause lets Wine see the pointer arrive before the button.
  return Xdo("mousemove " + XdoPoint(x, y) + " sleep 0.1 click " + std::to_string(button));
}

bool DoubleClickAt(int x, int y) {
  return Xdo("mousemove " + XdoPoint(x, y) + " sleep 0.1 click --repeat 2 --delay 80 1");
}

bool ClickWindow(HWND window, int button) {
  RECT rc{};
  if (!::GetWindowRect(window, &rc)) return false;
  return ClickAt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2, button);
}

bool TypeKeys(const std::string& text) {
  return Xdo("type --delay 40 " + ShellWord(text));
}

bool PressKey(const std::string& keys) { return Xdo("key --delay 40 " + keys); }

std::wstring ClipboardTextW() {
  std::wstring text;
  for (int attempt = 0; attempt < 20 && !OpenClipboard(nullptr); ++attempt) Sleep(50);
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

std::vector<std::string> TraceFields(const std::string& line, size_t count) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  fields.resize(count);
  return fields;
}

}  // namespace e2e
