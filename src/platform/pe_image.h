// What a Windows program or library file is built for, read from its first bytes
// (the DOS stub's pointer, the PE signature and the file header). Used to tell the
// user why a library that is there would not load: a 32-bit OrvoLib.dll beside a
// 64-bit ORVO.exe, or the reverse.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace orvo {

// The file header's machine field.
enum class PeMachine : uint16_t {
  kI386 = 0x014C,
  kAmd64 = 0x8664,
};

struct PeHeader {
  uint16_t machine = 0;  // a PeMachine value, or any other the file names
  bool isDll = false;    // IMAGE_FILE_DLL in the file header's characteristics
};

// How many leading bytes of a file to read: the headers of any file the linkers
// write sit well inside them.
constexpr size_t kPeHeaderReadSize = 4096;

// The header of the image in bytes (a file's first bytes); nothing when they are
// not a PE image or are cut before the end of its file header.
std::optional<PeHeader> ReadPeHeader(const uint8_t* bytes, size_t size);
std::optional<PeHeader> ReadPeHeader(const std::string& bytes);

// The sentence that says why the library at path, whose first bytes are header,
// did not load into a program built for programMachine: it is a library for the
// other of the two machines. Empty when the bytes do not show that.
std::u16string WrongMachineText(const std::u16string& path, const std::string& header,
                                PeMachine programMachine);

}  // namespace orvo
