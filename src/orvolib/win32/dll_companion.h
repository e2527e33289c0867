// The program's binding to OrvoLib.dll. The library is loaded by name at the
// first call of any of its functions and kept for the life of the program. When
// the file or one of the exports cannot be loaded, the user is told once, naming
// the file (a library built for the other machine, 32-bit beside a 64-bit program
// or the reverse, is named by its full path with what each is), and the run goes
// on with a neutral result for each call:
//   SendKeys: nothing typed, 0;  GetPixel: CLR_INVALID (no colour test matches);
//   AttachThreadInput, SetActiveWindow: nothing done, 0.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/companion.h"

namespace orvo::win32 {

class DllCompanion final : public CompanionLibrary {
 public:
  // Shows the one message; by default a message box (MessageBoxW).
  using Notify = std::function<void(const std::u16string& text, const std::u16string& caption)>;

  explicit DllCompanion(Notify notify = {}, std::string fileName = "OrvoLib.dll");

  int32_t SendKeys(const std::string& text, Hwnd window) override;
  Colour GetPixel(int32_t x, int32_t y, Hwnd window) override;
  int32_t AttachThreadInput(Hwnd window, int32_t flag) override;
  int32_t SetActiveWindow(Hwnd window) override;

  // Neutral results while the library or the export is missing.
  static constexpr int32_t kNeutralResult = 0;
  static constexpr Colour kNeutralColour = kInvalidColour;

  // Whether the library file was loaded (binds it first if need be).
  bool Loaded();
  bool Available() override { return Loaded(); }

 private:
  void Bind();
  void TellOnce(const std::u16string& text);

  Notify notify_;
  std::string fileName_;
  bool bound_ = false;
  bool told_ = false;
  void* module_ = nullptr;
  void* sendKeys_ = nullptr;
  void* getPixel_ = nullptr;
  void* attachThreadInput_ = nullptr;
  void* setActiveWindow_ = nullptr;
};

}  // namespace orvo::win32
