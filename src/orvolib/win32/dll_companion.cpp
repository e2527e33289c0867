#include "orvolib/win32/dll_companion.h"

#include "orvolib/win32/orvolib_api.h"

namespace orvo::win32 {
namespace {

HWND AsHwnd(Hwnd h) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(h)); }

std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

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
  return reinterpret_cast<OrvoSendKeysProc>(sendKeys_)(text.c_str(), AsHwnd(window));
}

Colour DllCompanion::GetPixel(int32_t x, int32_t y, Hwnd window) {
  Bind();
  if (getPixel_ == nullptr) return kNeutralColour;
  return reinterpret_cast<OrvoGetPixelProc>(getPixel_)(x, y, AsHwnd(window));
}

int32_t DllCompanion::AttachThreadInput(Hwnd window, int32_t flag) {
  Bind();
  if (attachThreadInput_ == nullptr) return kNeutralResult;
  return reinterpret_cast<OrvoAttachThreadInputProc>(attachThreadInput_)(AsHwnd(window), flag);
}

int32_t DllCompanion::SetActiveWindow(Hwnd window) {
  Bind();
  if (setActiveWindow_ == nullptr) return kNeutralResult;
  return reinterpret_cast<OrvoSetActiveWindowProc>(setActiveWindow_)(AsHwnd(window));
}

}  // namespace orvo::win32
