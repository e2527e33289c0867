#include "platform/pe_image.h"

namespace orvo {
namespace {

constexpr size_t kNewHeaderPointer = 0x3C;  // e_lfanew in the DOS header
constexpr size_t kSignatureSize = 4;        // "PE\0\0"
constexpr size_t kFileHeaderSize = 20;
constexpr size_t kCharacteristics = 18;     // within the file header
constexpr uint16_t kImageFileDll = 0x2000;

uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// "32-bit (x86)" for the two machines the program is built for; empty for others.
std::u16string Bitness(uint16_t machine) {
  switch (machine) {
    case uint16_t(PeMachine::kI386): return u"32-bit (x86)";
    case uint16_t(PeMachine::kAmd64): return u"64-bit (x64)";
    default: return {};
  }
}

std::u16string FileNameOf(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<PeHeader> ReadPeHeader(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < kNewHeaderPointer + 4) return std::nullopt;
  if (bytes[0] != 'M' || bytes[1] != 'Z') return std::nullopt;
  const size_t at = Read32(bytes + kNewHeaderPointer);
  // Compared as sizes left, so that a pointer near 4 GiB cannot wrap.
  if (at > size || size - at < kSignatureSize + kFileHeaderSize) return std::nullopt;
  const uint8_t* pe = bytes + at;
  if (pe[0] != 'P' || pe[1] != 'E' || pe[2] != 0 || pe[3] != 0) return std::nullopt;
  const uint8_t* fileHeader = pe + kSignatureSize;
  PeHeader h;
  h.machine = Read16(fileHeader);
  h.isDll = (Read16(fileHeader + kCharacteristics) & kImageFileDll) != 0;
  return h;
}

std::optional<PeHeader> ReadPeHeader(const std::string& bytes) {
  return ReadPeHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::u16string WrongMachineText(const std::u16string& path, const std::string& header,
                                PeMachine programMachine) {
  const std::optional<PeHeader> h = ReadPeHeader(header);
  if (!h || !h->isDll) return {};
  const uint16_t own = uint16_t(programMachine);
  const std::u16string library = Bitness(h->machine);
  const std::u16string program = Bitness(own);
  if (h->machine == own || library.empty() || program.empty()) return {};
  return u"The companion library " + path + u" is a " + library + u" library, and this ORVO is " +
         program + u": it needs the " + program + u" " + FileNameOf(path) + u" in its folder.";
}

}  // namespace orvo
