// What a capture read of a covered window costs, and what the system's
// PrintWindow can print. A 1280 x 1024 window of this program, covered by
// another: 10,000 reads through the program's own capture (WindowCapture, its
// bitmap kept between reads as a row keeps it), and the same with a fresh bitmap
// each read; beside them their floors in the same run: GetPixel of GetDC(NULL) at
// the same point, and a plain PrintWindow + GetPixel loop into one bitmap. GDI
// objects before and after (GetGuiResources, which counts nothing under Wine,
// and the capture's own count of the contexts and bitmaps it made and deleted).
// Then target.exe's main window (1280 x 1024, another process) covered: the cost
// of a capture there and whether it printed anything. Last, a probe table of
// PrintWindow with and without PW_RENDERFULLCONTENT on a covered window of this
// program and of another, a child control and a minimised window.
// Prints figures; asserts nothing.
//
//   capture_bench.exe [--quick] [--reads N]
#include "platform/win32/window_capture.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "counter_clock.h"
#include "e2e_support.h"
#include "log_bench_support.h"
#include "orvo_bench_support.h"
#include "solid_window.h"

namespace {

using bench::Percentile;
using bench::Say;
using orvo::win32::WindowCapture;

constexpr COLORREF kOwnColour = RGB(200, 40, 10);
constexpr COLORREF kCoverColour = RGB(255, 0, 255);
constexpr UINT kRenderFullContent = 0x00000002;  // PW_RENDERFULLCONTENT
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

HWND SolidWindow(int x, int y, int w, int h, COLORREF colour) {
  return e2e::SolidWindow({x, y, x + w, y + h}, colour, false);
}

DWORD GdiObjects() { return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); }

// Address space in use, MB: a bitmap or context leaked by anyone shows here.
double UsedVirtualMb() {
  MEMORYSTATUSEX m{};
  m.dwLength = sizeof m;
  GlobalMemoryStatusEx(&m);
  return double(m.ullTotalVirtual - m.ullAvailVirtual) / (1024.0 * 1024.0);
}

struct Figures {
  double p50 = 0, p99 = 0;
  int wrong = 0;  // reads that did not give the wanted colour
};

// Times `reads` calls of read(); counts those that did not give `wanted`.
Figures Time(int reads, COLORREF wanted, const std::function<COLORREF()>& read) {
  std::vector<double> us;
  us.reserve(size_t(reads));
  Figures f;
  for (int i = 0; i < reads; ++i) {
    // A thread that takes no message for 5 s counts as hung, and a hung window
    // is not printed: this program's windows are read from its own thread.
    if (i % 64 == 0) {
      MSG m;
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    }
    const int64_t t0 = bench::CounterNow();
    const COLORREF c = read();
    us.push_back(bench::CounterMs(bench::CounterNow() - t0) * 1000.0);
    if (c != wanted) ++f.wrong;
  }
  f.p50 = Percentile(us, 50);
  f.p99 = Percentile(us, 99);
  return f;
}

void Row(const char* what, const Figures& f, int reads) {
  Say("  %-46s p50 %8.1f us  p99 %8.1f us  wrong %d/%d  (address space %.0f MB)\n", what, f.p50, f.p99,
      f.wrong, reads, UsedVirtualMb());
}

// One PrintWindow into a fresh bitmap over a marked pixel: what it left there.
std::string ProbePrint(HWND w, int x, int y, UINT flags) {
  RECT r;
  GetWindowRect(w, &r);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, std::max(1L, r.right - r.left), std::max(1L, r.bottom - r.top));
  HGDIOBJ old = SelectObject(mem, bmp);
  SetPixel(mem, x, y, RGB(1, 2, 3));
  const BOOL ok = PrintWindow(w, mem, flags);
  const COLORREF c = GetPixel(mem, x, y);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  char out[64];
  if (!ok) {
    std::snprintf(out, sizeof out, "refused (error %lu)", GetLastError());
  } else if (c == RGB(1, 2, 3)) {
    std::snprintf(out, sizeof out, "TRUE, printed nothing");
  } else {
    std::snprintf(out, sizeof out, "TRUE, 0x%06lX", static_cast<unsigned long>(c));
  }
  return out;
}

void Probe(const char* what, HWND w, int x, int y, COLORREF shown) {
  Say("  %-40s shown 0x%06lX | flags 0: %-24s | PW_RENDERFULLCONTENT: %s\n", what,
      static_cast<unsigned long>(shown), ProbePrint(w, x, y, 0).c_str(),
      ProbePrint(w, x, y, kRenderFullContent).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  int reads = 10000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) reads = 1000;
    if (std::strcmp(argv[i], "--reads") == 0 && i + 1 < argc) reads = std::atoi(argv[++i]);
  }
  Say("capture_bench: %s, %d reads\n", e2e::BuildName(), reads);

  // This program's window, 1280 x 1024, covered at the point read.
  HWND own = SolidWindow(0, 0, kWidth, kHeight, kOwnColour);
  HWND cover = SolidWindow(400, 300, 400, 300, kCoverColour);
  bench::PumpFor(500);
  const int x = 600, y = 450;
  HDC screenDc = GetDC(nullptr);
  Say("  the point (%d, %d): the screen shows 0x%06lX, the window is 0x%06lX\n", x, y,
      static_cast<unsigned long>(GetPixel(screenDc, x, y)), static_cast<unsigned long>(kOwnColour));
  ReleaseDC(nullptr, screenDc);

  Say("  address space in use at the start: %.0f MB\n", UsedVirtualMb());
  const DWORD gdiBefore = GdiObjects();
  const int32_t ownBefore = WindowCapture::ObjectsAlive();
  const uint32_t madeBefore = WindowCapture::ObjectsMade();
  Say("\nA covered 1280 x 1024 window of this program:\n");
  Row("floor: GetPixel(GetDC(NULL)) (the cover's pixel)", Time(reads, kCoverColour, [&] {
        HDC dc = GetDC(nullptr);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(nullptr, dc);
        return c;
      }), reads);
  {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    Row("floor: PrintWindow + GetPixel, one bitmap", Time(reads, kOwnColour, [&] {
          PrintWindow(own, mem, kRenderFullContent);
          return GetPixel(mem, x, y);
        }), reads);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
  }
  WindowCapture capture;
  Row("capture read, bitmap kept (a row's reads)", Time(reads, kOwnColour, [&] {
        return capture.Pixel(own, x, y);
      }), reads);
  capture.Release();
  Row("capture read, fresh bitmap each read", Time(reads, kOwnColour, [&] {
        const COLORREF c = capture.Pixel(own, x, y);
        capture.Release();
        return c;
      }), reads);
  Say("  GDI objects (GetGuiResources): %lu before, %lu after\n", gdiBefore, GdiObjects());
  Say("  the capture's own contexts and bitmaps: %d alive before, %d after; %u made\n", ownBefore,
      WindowCapture::ObjectsAlive(), WindowCapture::ObjectsMade() - madeBefore);

  // Another process's window: target.exe's main window, 1280 x 1024 outside.
  const std::string folder = bench::OrvoBenchFolder("capture_bench");
  e2e::Target target;
  if (!folder.empty() && bench::StartTarget(target, folder)) {
    HWND main = target.Window("main");
    RECT r;
    GetWindowRect(main, &r);
    SetWindowPos(main, nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    bench::PumpFor(300);
    POINT red{160, 195};
    ClientToScreen(main, &red);
    GetWindowRect(main, &r);
    const int tx = red.x - r.left, ty = red.y - r.top;
    HWND button = target.Window("button1");
    RECT b;
    GetWindowRect(button, &b);
    HDC sdc = GetDC(nullptr);
    const COLORREF buttonShown = GetPixel(sdc, b.left + 10, b.top + 10);
    ReleaseDC(nullptr, sdc);
    HWND coverTarget = SolidWindow(r.left, r.top, kWidth, kHeight, kCoverColour);
    bench::PumpFor(300);
    Say("\ntarget.exe's main window (another process), %ld x %ld, covered:\n", r.right - r.left,
        r.bottom - r.top);
    const int n = reads / 10;
    Row("capture read (0xFFFFFFFF: printed nothing)", Time(n, RGB(255, 0, 0), [&] {
          return capture.Pixel(main, tx, ty);
        }), n);
    capture.Release();
    Say("  the capture's own contexts and bitmaps alive after: %d\n", WindowCapture::ObjectsAlive());

    Say("\nPrintWindow under this system (a marked pixel, then one print):\n");
    Probe("this program's covered window", own, x, y, kOwnColour);
    Probe("another program's covered window", main, tx, ty, RGB(255, 0, 0));
    Probe("another program's covered child control", button, 10, 10, buttonShown);
    HWND ownChild = CreateWindowExW(0, L"BUTTON", L"child", WS_CHILD | WS_VISIBLE, 10, 10, 120, 30, own,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
    bench::PumpFor(200);
    HDC odc = GetDC(nullptr);
    const COLORREF ownChildShown = GetPixel(odc, 20, 20);
    ReleaseDC(nullptr, odc);
    Probe("this program's covered child control", ownChild, 10, 10, ownChildShown);
    // Wine's notepad, another program with a standard Edit control, covered too.
    e2e::Process notepad;
    char system[MAX_PATH] = "";
    GetSystemDirectoryA(system, MAX_PATH);
    if (notepad.Start(e2e::JoinPath(system, "notepad.exe"), "", folder)) {
      HWND pad = e2e::WaitForProcessWindow(notepad, "Notepad");
      HWND padEdit = pad ? FindWindowExW(pad, nullptr, L"Edit", nullptr) : nullptr;
      if (padEdit) {
        RECT p;
        GetWindowRect(padEdit, &p);
        bench::PumpFor(300);
        HDC pdc = GetDC(nullptr);
        const COLORREF padShown = GetPixel(pdc, p.left + 20, p.top + 20);
        ReleaseDC(nullptr, pdc);
        HWND padCover = SolidWindow(p.left - 10, p.top - 10, p.right - p.left + 20, p.bottom - p.top + 20,
                                    kCoverColour);
        bench::PumpFor(300);
        Probe("notepad's covered Edit control", padEdit, 20, 20, padShown);
        Say("  capture read of notepad's covered Edit: 0x%08lX\n",
            static_cast<unsigned long>(capture.Pixel(padEdit, 20, 20)));
        capture.Release();
        DestroyWindow(padCover);
      }
      notepad.End();
    }
    DestroyWindow(coverTarget);
    ShowWindow(main, SW_MINIMIZE);
    ShowWindow(own, SW_MINIMIZE);
    bench::PumpFor(300);
    // A minimised window's rectangle is its small stand-in: the point lies outside.
    GetWindowRect(main, &r);
    Say("  (a minimised window's rectangle: %ld x %ld at %ld, %ld)\n", r.right - r.left, r.bottom - r.top,
        r.left, r.top);
    Probe("another program's minimised window, (2, 2)", main, 2, 2, 0);
    Probe("this program's minimised window, (2, 2)", own, 2, 2, 0);
    Say("  capture read of the minimised windows: 0x%08lX, 0x%08lX\n",
        static_cast<unsigned long>(capture.Pixel(main, tx, ty)),
        static_cast<unsigned long>(capture.Pixel(own, x, y)));
    capture.Release();
    target.process().End();
  }
  DestroyWindow(cover);
  DestroyWindow(own);
  return 0;
}
