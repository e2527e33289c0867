#include <cstring>
#include <vector>

#include "platform/win32/win32_desktop.h"
#include "platform/win32/owned_handle.h"

namespace orvo::win32 {
namespace {

// Asks for the length first, then converts into a string of that size. The source length is passed
// explicitly, so n counts no terminating NUL. Empty text returns early because the API treats a
// source length of 0 as an error.
std::wstring AnsiToWide(const std::string& text) {
  if (text.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
  return wide;
}

// Tries the window's own small icon, then its class's, then the big ones in the same order, and
// ends at the stock application icon. The handle stays the property of the window, class or
// system, so callers must not destroy it. SendMessageW waits until the window's thread answers.
HICON WindowIcon(HWND window) {
  auto icon = reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
  if (!icon) icon = reinterpret_cast<HICON>(::GetClassLongPtrW(window, GCLP_HICONSM));
  if (!icon) icon = reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, ICON_BIG, 0));
  if (!icon) icon = reinterpret_cast<HICON>(::GetClassLongPtrW(window, GCLP_HICON));
  if (!icon) icon = ::LoadIconW(nullptr, IDI_APPLICATION);
  return icon;
}

// The record in its first form, with a tip of 64 characters (88 bytes in a 32-bit
// program; NOTIFYICONDATAA_V1_SIZE is right for either width).
NOTIFYICONDATAA IconRecord(const TrayIcon& icon) {
  NOTIFYICONDATAA record{};
  record.cbSize = NOTIFYICONDATAA_V1_SIZE;
  record.hWnd = ToHwnd(icon.window);
  record.uID = icon.id;
  record.uFlags = icon.flags;
  record.uCallbackMessage = icon.callbackMessage;
  record.hIcon = WindowIcon(record.hWnd);
  // Longer tips are cut: of 70 bytes the first 63 are kept and the NUL goes to szTip[63], the last
  // place in the array.
  const size_t tipRoom = 63;  // 64 with the terminating NUL
  const size_t n = icon.tip.size() < tipRoom ? icon.tip.size() : tipRoom;
  std::memcpy(record.szTip, icon.tip.data(), n);
  record.szTip[n] = '\0';
  return record;
}

// "C:\ORVO\ORVO.exe, 0": the file and the icon's index after the last comma.
void SplitIconLocation(const std::string& location, std::string* file, int* index) {
  *file = location;
  *index = 0;
  // The last comma is the separator, so a path may hold commas itself: "C:\A,B\x.exe, 2" gives
  // "C:\A,B\x.exe" and 2.
  const size_t comma = location.rfind(',');
  if (comma == std::string::npos) return;
  const std::string tail = location.substr(comma + 1);
  char* end = nullptr;
  const long value = std::strtol(tail.c_str(), &end, 10);
  // With no number after the comma, the comma belongs to the file name: the whole text stays the
  // file and the index stays 0.
  if (end == tail.c_str()) return;
  *file = location.substr(0, comma);
  while (!file->empty() && file->back() == ' ') file->pop_back();
  *index = static_cast<int>(value);
}

}  // namespace

bool Win32Shell::ShellExecute(Hwnd owner, const std::string& verb, const std::string& file,
                              const std::string& parameters, const std::string& directory,
                              int32_t show) {
  // Empty texts are passed as null, which asks for the default verb, no parameters and the current
  // directory.
  const HINSTANCE result = ::ShellExecuteA(
      ToHwnd(owner), verb.empty() ? nullptr : verb.c_str(), file.c_str(),
      parameters.empty() ? nullptr : parameters.c_str(),
      directory.empty() ? nullptr : directory.c_str(), show);
  // The result is not a real instance handle: values up to 32 are error codes.
  return reinterpret_cast<intptr_t>(result) > 32;
}

bool Win32Shell::NotifyIconAdd(const TrayIcon& icon) {
  NOTIFYICONDATAA record = IconRecord(icon);
  return ::Shell_NotifyIconA(NIM_ADD, &record) != FALSE;
}

bool Win32Shell::NotifyIconDelete(const TrayIcon& icon) {
  // The shell finds the icon to remove by hWnd and uID, so both must equal those it was added
  // with.
  NOTIFYICONDATAA record = IconRecord(icon);
  return ::Shell_NotifyIconA(NIM_DELETE, &record) != FALSE;
}

std::string Win32Shell::DesktopFolder() {
  LPITEMIDLIST list = nullptr;
  if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &list)) || !list) return {};
  char path[MAX_PATH + 1] = {};
  // Fails for a shell item that is no file system folder. The list is freed before the result is
  // tested, so both ways out release it.
  const BOOL ok = ::SHGetPathFromIDListA(list, path);
  ::CoTaskMemFree(list);
  if (!ok) return {};
  return std::string(path, ::strnlen(path, MAX_PATH));
}

bool Win32Shell::CreateShortcut(const std::string& linkPath, const std::string& target,
                                const std::string& iconLocation, int32_t windowStyle) {
  const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // S_FALSE, for a thread where COM was already started, counts as success and also needs its
  // CoUninitialize. When the thread has another threading model the call fails, but COM is running
  // there, so the work goes on without a matching uninitialize.
  const bool mustUninitialize = SUCCEEDED(init);
  bool saved = false;
  IShellLinkA* link = nullptr;
  if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link)))) {
    std::string iconFile;
    int iconIndex = 0;
    SplitIconLocation(iconLocation, &iconFile, &iconIndex);
    link->SetPath(target.c_str());
    link->SetArguments("");
    link->SetShowCmd(windowStyle);
    // Without an icon file no location is set, and the shortcut shows the icon of its target.
    if (!iconFile.empty()) link->SetIconLocation(iconFile.c_str(), iconIndex);
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      // IPersistFile takes only UTF-16 paths, even for a link object used through its ANSI
      // interface.
      const std::wstring widePath = AnsiToWide(linkPath);
      saved = SUCCEEDED(file->Save(widePath.c_str(), TRUE));
      file->Release();
    }
    link->Release();
  }
  // Must come after both Release calls, since no COM object may be used once COM is shut down on
  // the thread.
  if (mustUninitialize) ::CoUninitialize();
  return saved;
}

// ---------------------------------------------------------------- network

Win32Network::~Win32Network() {
  if (winsockStarted_) ::WSACleanup();
}

bool Win32Network::EnsureWinsock() {
  if (winsockStarted_) return true;
  WSADATA data{};
  // A failed start leaves the flag false, so the next call tries again and the destructor makes no
  // unpaired WSACleanup.
  winsockStarted_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  return winsockStarted_;
}

std::string Win32Network::ResolveHost(const std::string& name) {
  if (name.empty() || !EnsureWinsock()) return {};
  const hostent* host = ::gethostbyname(name.c_str());
  // Only IPv4 results pass, which makes the copy of a 4-byte in_addr below right. When a name has
  // several addresses, the first is used.
  if (!host || host->h_addrtype != AF_INET || !host->h_addr_list || !host->h_addr_list[0]) {
    return {};
  }
  in_addr address{};
  // The hostent belongs to Winsock and is overwritten by later lookups on this thread, so the
  // address is copied out.
  std::memcpy(&address, host->h_addr_list[0], sizeof address);
  const char* dotted = ::inet_ntoa(address);
  return dotted ? std::string(dotted) : std::string();
}

PingReply Win32Network::Ping(const std::string& dottedAddress, uint32_t timeoutMs) {
  PingReply reply;
  if (!EnsureWinsock()) {
    reply.socketsUnavailable = true;
    return reply;
  }
  const unsigned long address = ::inet_addr(dottedAddress.c_str());
  // 0 and INADDR_NONE are no host: no echo is sent.
  if (dottedAddress.empty() || address == 0 || address == INADDR_NONE) return reply;
  HANDLE icmp = ::IcmpCreateFile();
  if (icmp == INVALID_HANDLE_VALUE) return reply;
  char request[] = "hello";
  // Room for one echo reply of the 5-byte request and its error data.
  std::vector<unsigned char> buffer(280, 0);
  // The length 5 leaves out the NUL of "hello".
  const DWORD count = ::IcmpSendEcho(icmp, address, request, 5, nullptr, buffer.data(),
                                     static_cast<DWORD>(buffer.size()), timeoutMs);
  // Set once the echo call was made, even if it timed out; the early returns above leave it unset.
  reply.sent = true;
  const auto* echo = reinterpret_cast<const ICMP_ECHO_REPLY*>(buffer.data());
  // With no reply the buffer is untouched and the reason is the last error.
  reply.status = count > 0 ? echo->Status : ::GetLastError();
  reply.roundTripMs = count > 0 ? echo->RoundTripTime : 0;
  // Unreachable hosts answer quickly with a failing status: look at the status too.
  reply.replied = count > 0 && echo->Status == IP_SUCCESS;
  ::IcmpCloseHandle(icmp);
  return reply;
}

// ---------------------------------------------------------------- program icons

std::optional<std::vector<Colour>> Win32Shell::SmallIconPicture(const std::string& path,
                                                                Colour background) {
  // Wine leaves garbage in the outputs when the file has no icon: start from none.
  HICON extracted = nullptr;
  const UINT count = ::ExtractIconExA(path.c_str(), 0, nullptr, &extracted, 1);
  if (count == 0 || count == UINT(-1) || !extracted) return std::nullopt;
  const OwnedIcon small(extracted);
  constexpr int kSize = kSmallIconSize;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kSize;
  info.bmiHeader.biHeight = -kSize;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  OwnedMemoryDc dc;
  OwnedBitmap bitmap;
  {
    WindowDc screen(nullptr);
    dc.reset(::CreateCompatibleDC(screen.get()));
    bitmap.reset(::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  }
  std::optional<std::vector<Colour>> picture;
  if (dc && bitmap && bits) {
    Selected onBitmap(dc.get(), bitmap.get());
    RECT all{0, 0, kSize, kSize};
    {
      OwnedBrush fill(::CreateSolidBrush(background));
      ::FillRect(dc.get(), &all, fill.get());
    }
    ::DrawIconEx(dc.get(), 0, 0, small.get(), kSize, kSize, 0, nullptr, DI_NORMAL);
    ::GdiFlush();
    const auto* px = static_cast<const uint32_t*>(bits);  // 0x00RRGGBB
    std::vector<Colour> out(size_t(kSize) * kSize);
    for (size_t i = 0; i < out.size(); ++i) {
      const uint32_t v = px[i];
      out[i] = Rgb(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
    }
    picture = std::move(out);
  }
  return picture;
}

}  // namespace orvo::win32
