#include "orvolib/win32/dll_companion.h"

#include <vector>

#include "orvolib/win32/orvolib_api.h"
#include "platform/pe_image.h"
#include "platform/win32/window_handle.h"

namespace orvo::win32 {
namespace {

#if defined(__x86_64__) || defined(_M_X64)
constexpr PeMachine kProgramMachine = PeMachine::kAmd64;
#elif defined(__i386__) || defined(_M_IX86)
constexpr PeMachine kProgramMachine = PeMachine::kI386;
#else
#error "ORVO is built for x86 or x86-64"
#endif

std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::u16string FromAnsi(const std::string& text) {
  if (text.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0);
  if (n <= 0) return Widen(text);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
  return std::u16string(wide.begin(), wide.end());
}

bool HasFolder(const std::string& fileName) {
  return fileName.find_first_of("\\/:") != std::string::npos;
}

// Where LoadLibrary looked first for a bare name: the program's own folder.
std::u16string PathTried(const std::string& fileName) {
  if (HasFolder(fileName)) return FromAnsi(fileName);
  std::vector<wchar_t> path(MAX_PATH + 1, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return FromAnsi(fileName);
    if (n < path.size() - 1) {
      std::u16string program(path.data(), path.data() + n);
      const size_t slash = program.find_last_of(u"\\/");
      return program.substr(0, slash + 1) + FromAnsi(fileName);
    }
    if (path.size() > 32768) return FromAnsi(fileName);
    path.assign(path.size() * 2, L'\0');
  }
}

// The first bytes of the file, or none when it cannot be read.
std::string LeadingBytes(const std::u16string& path) {
  HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes(kPeHeaderReadSize, '\0');
  DWORD got = 0;
  if (!::ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr)) got = 0;
  ::CloseHandle(file);
  bytes.resize(got);
  return bytes;
}

void ShowMessageBox(const std::u16string& text, const std::u16string& caption) {
  ::MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.c_str()),
                reinterpret_cast<const wchar_t*>(caption.c_str()),
                MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
}

const char16_t kConsequence[] =
    u"Typing in the SendKeys notation, colour tests and window activation do nothing "
    u"until ORVO is started again with the file in its folder.";

}  // namespace

DllCompanion::DllCompanion(Notify notify, std::string fileName)
    : notify_(notify ? std::move(notify) : Notify(ShowMessageBox)), fileName_(std::move(fileName)) {}

void DllCompanion::TellOnce(const std::u16string& text) {
  if (told_) return;
  told_ = true;
  notify_(text, u"ORVO");
}

void DllCompanion::Bind() {
  if (bound_) return;
  bound_ = true;  // one attempt: a missing file is not searched for at every row
  HMODULE module = ::LoadLibraryA(fileName_.c_str());
  if (module == nullptr) {
    const DWORD error = ::GetLastError();
    // A library for the other machine is there but cannot be loaded: say which.
    const std::u16string path = PathTried(fileName_);
    const std::u16string wrongMachine =
        WrongMachineText(path, LeadingBytes(path), kProgramMachine);
    if (!wrongMachine.empty()) {
      TellOnce(wrongMachine + u"\n\n" + kConsequence);
      return;
    }
    TellOnce(u"The companion library " + Widen(fileName_) + u" could not be loaded (error " +
             Widen(std::to_string(error)) + u").\n\n" + kConsequence);
    return;
  }
  module_ = module;
  struct Export {
    const char* name;
    void** slot;
  };
  const Export exports[] = {{"Orvo_SendKeys", &sendKeys_},
                            {"Orvo_GetPixel", &getPixel_},
                            {"Orvo_AttachThreadInput", &attachThreadInput_},
                            {"Orvo_SetActiveWindow", &setActiveWindow_}};
  std::u16string missing;
  for (const Export& e : exports) {
    *e.slot = reinterpret_cast<void*>(::GetProcAddress(module, e.name));
    if (*e.slot != nullptr) continue;
    if (!missing.empty()) missing += u", ";
    missing += Widen(e.name);
  }
  if (!missing.empty()) {
    TellOnce(u"The companion library " + Widen(fileName_) + u" lacks the function " + missing +
             u".\n\n" + kConsequence);
  }
}

bool DllCompanion::Loaded() {
  Bind();
  return module_ != nullptr;
}

int32_t DllCompanion::SendKeys(const std::string& text, Hwnd window) {
  Bind();
  if (sendKeys_ == nullptr) return kNeutralResult;
  return reinterpret_cast<OrvoSendKeysProc>(sendKeys_)(text.c_str(), ToHwnd(window));
}

Colour DllCompanion::GetPixel(int32_t x, int32_t y, Hwnd window) {
  Bind();
  if (getPixel_ == nullptr) return kNeutralColour;
  return reinterpret_cast<OrvoGetPixelProc>(getPixel_)(x, y, ToHwnd(window));
}

int32_t DllCompanion::AttachThreadInput(Hwnd window, int32_t flag) {
  Bind();
  if (attachThreadInput_ == nullptr) return kNeutralResult;
  return reinterpret_cast<OrvoAttachThreadInputProc>(attachThreadInput_)(ToHwnd(window), flag);
}

int32_t DllCompanion::SetActiveWindow(Hwnd window) {
  Bind();
  if (setActiveWindow_ == nullptr) return kNeutralResult;
  return reinterpret_cast<OrvoSetActiveWindowProc>(setActiveWindow_)(ToHwnd(window));
}

}  // namespace orvo::win32
