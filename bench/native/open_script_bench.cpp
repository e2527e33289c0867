// Opening a 100,000-row script: file to grid model, descrambling included, beside
// the floor measured in the same run (the file read into memory and cut into lines
// and fields as views, with no copies). Prints time and peak heap figures.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_grid.h"
#include "storage/scramble.h"
#include "storage/script_file.h"

namespace {

size_t g_current = 0;
size_t g_peak = 0;

struct Header {
  size_t size;
  size_t pad;
};

}  // namespace

void* operator new(size_t n) {
  auto* h = static_cast<Header*>(std::malloc(n + sizeof(Header)));
  if (!h) throw std::bad_alloc();
  h->size = n;
  g_current += n;
  if (g_current > g_peak) g_peak = g_current;
  return h + 1;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  Header* h = static_cast<Header*>(p) - 1;
  g_current -= h->size;
  std::free(h);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

std::string MakeScript(int rows) {
  orvo::ScriptGrid g;
  g.SetRows(rows + 1);
  for (int r = 1; r <= rows; ++r) {
    const std::string cells[17] = {orvo::FormatRowNumber(r), "Left mouse click", "value " + std::to_string(r),
                                   std::to_string(r % 1280), std::to_string(r % 1024),
                                   std::to_string(r % 1280), std::to_string(r % 1024),
                                   std::to_string(r % 400), std::to_string(r % 300), "100;300",
                                   "0", "0", "0", "LeftClick",
                                   "[\"Window\"](\"Notepad\",\"Untitled - Notepad\",1)[\"Window\"](\"Edit\",\"\",1)",
                                   "1", "16777215"};
    for (int c = 0; c < 17; ++c) g.SetTextMatrix(r, c, cells[c]);
  }
  return orvo::SerializeScript(g);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string data;
  in.seekg(0, std::ios::end);
  data.resize(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(&data[0], static_cast<std::streamsize>(data.size()));
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const std::string path = "/tmp/orvo_open_bench.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << MakeScript(rows);
  }
  const int rounds = 5;
  double floorBest = 1e18, oursBest = 1e18;
  size_t floorPeak = 0, oursPeak = 0, fileSize = 0, fieldsSeen = 0;
  for (int round = 0; round < rounds; ++round) {
    // Floor: read, cut into lines and fields as views.
    g_peak = g_current;
    size_t base = g_current;
    auto t0 = std::chrono::steady_clock::now();
    {
      const std::string data = ReadAll(path);
      fileSize = data.size();
      std::vector<std::string_view> fields;
      fields.reserve(static_cast<size_t>(rows) * 17);
      for (std::string_view line : orvo::SplitLines(data)) {
        size_t start = 0;
        for (;;) {
          const size_t at = line.find("<#>", start);
          fields.push_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
          if (at == std::string_view::npos) break;
          start = at + 3;
        }
      }
      fieldsSeen = fields.size();
    }
    floorBest = std::min(floorBest, Ms(std::chrono::steady_clock::now() - t0));
    floorPeak = std::max(floorPeak, g_peak - base);

    // Ours: the file into the grid model, descrambling included.
    g_peak = g_current;
    base = g_current;
    t0 = std::chrono::steady_clock::now();
    {
      orvo::ScriptGrid grid;
      const std::string data = ReadAll(path);
      const orvo::LoadReport report = orvo::AppendScriptText(data, grid);
      if (report.rowsAdded != rows) std::fprintf(stderr, "read %d rows\n", report.rowsAdded);
      oursBest = std::min(oursBest, Ms(std::chrono::steady_clock::now() - t0));
      oursPeak = std::max(oursPeak, g_peak - base);
    }
  }
  std::printf("open_script rows=%d file=%.1f MB fields=%zu\n", rows, fileSize / 1e6, fieldsSeen);
  std::printf("  floor (read + split into views): %8.1f ms  peak heap %7.1f MB\n", floorBest, floorPeak / 1e6);
  std::printf("  open into the grid model:        %8.1f ms  peak heap %7.1f MB\n", oursBest, oursPeak / 1e6);
  std::printf("  ratio time %.2fx (target <= 3x), peak heap / file size %.2fx (target <= 4x)\n",
              oursBest / floorBest, double(oursPeak) / double(fileSize));
  std::remove(path.c_str());
  return 0;
}
