// The settings loader over a hand-edited ORVO.ini and prefix file: numbers,
// flags, prefix ranges and prefix file lines as LoadSettings reads them, through
// the profile cache that the program puts in front of the profile functions.
//
// Input: the ORVO.ini text, then optionally a NUL and the prefix file's bytes
// (at C:\ORVO\prefix.txt, which a FILE key may name).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/profile_cache.h"
#include "platform/sim/sim_desktop.h"
#include "script/cell_number.h"
#include "script/settings.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Ranges longer than this only make a run slow: the loader keeps their first
// kMaxPrefixRange entries, which a unit test covers.
constexpr int64_t kLongestRangeTried = 5000;

constexpr size_t kLongestValue = orvo::kProfileBuffer - 1;

bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  orvo::sim::SimDesktop sim;
  sim.SetIniText("C:\\ORVO\\ORVO.ini", std::string(input.substr(0, nul)));
  if (nul != std::string_view::npos) sim.SetFile("C:\\ORVO\\prefix.txt", std::string(input.substr(nul + 1)));

  orvo::CachedProfiles cache(sim, sim);
  orvo::SettingsStore store(cache, "C:\\ORVO");
  const int64_t from = orvo::CellWhole(store.ReadSetting("PRIFIX", "FROM", "0"));
  const int64_t to = orvo::CellWhole(store.ReadSetting("PRIFIX", "TO", "0"));
  if (to - from >= kLongestRangeTried) return 0;
  auto resolve = [](const std::string& host) {
    return host == "gateway" ? std::string("10.0.0.1") : std::string();
  };
  orvo::Settings s;
  orvo::LoadSettings(store, sim, resolve, s);

  // Texts are cut by the profile buffer; an empty key name falls back to "None".
  for (const std::string* text : {&s.language, &s.prefixValue, &s.prefixFile, &s.pingServer}) {
    Check(text->size() <= kLongestValue);
  }
  Check(!s.recordKeyEvent.empty() && s.recordKeyEvent.size() <= kLongestValue);

  // The prefix list: VALUE with each number of the range, then the file's lines
  // that hold more than spaces.
  if (!s.prefixOn) {
    Check(s.prefixList.empty());
  } else {
    const size_t rangeEntries = s.prefixFrom < s.prefixTo ? size_t(to - from + 1) : 0;
    Check(s.prefixList.size() >= rangeEntries);
    for (size_t i = 0; i < rangeEntries; ++i) {
      Check(s.prefixList[i] == s.prefixValue + std::to_string(from + int64_t(i)));
    }
    for (size_t i = rangeEntries; i < s.prefixList.size(); ++i) {
      const std::string& line = s.prefixList[i];
      Check(!IsBlank(line) && line.find('\n') == std::string::npos);
    }
  }

  // A second load is answered from memory and reads the same.
  orvo::Settings again;
  orvo::LoadSettings(store, sim, resolve, again);
  Check(again.prefixList == s.prefixList && again.prefixValue == s.prefixValue &&
        again.ticker == s.ticker && again.waitWindowExists == s.waitWindowExists &&
        again.recordKeyEvent == s.recordKeyEvent && again.pingServer == s.pingServer);
  return 0;
}
