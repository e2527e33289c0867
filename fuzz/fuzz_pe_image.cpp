// The PE header reader and the wrong-machine text over arbitrary first bytes of a
// library file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/pe_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto header = orvo::ReadPeHeader(data, size);
  // Both readers agree, and an image is never found in fewer bytes than its headers.
  if (header.has_value() != orvo::ReadPeHeader(bytes).has_value()) __builtin_trap();
  if (header) {
    if (size < 0x40) __builtin_trap();
    const uint64_t at = uint64_t(data[0x3C]) | uint64_t(data[0x3D]) << 8 |
                        uint64_t(data[0x3E]) << 16 | uint64_t(data[0x3F]) << 24;
    if (at + 24 > size) __builtin_trap();
  }
  const std::u16string path = u"C:\\ORVO\\OrvoLib.dll";
  for (orvo::PeMachine own : {orvo::PeMachine::kI386, orvo::PeMachine::kAmd64}) {
    const std::u16string text = orvo::WrongMachineText(path, bytes, own);
    // A text only for a library of the other machine.
    if (!text.empty() && (!header || !header->isDll || header->machine == uint16_t(own))) {
      __builtin_trap();
    }
  }
  return 0;
}
