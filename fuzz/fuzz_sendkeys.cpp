// Fuzzes the SendKeys notation: the reader over arbitrary bytes, then the engine
// against the simulated desktop, with a window and without, for texts whose
// counts keep the run short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "orvolib/desktop_platform.h"
#include "orvolib/sendkeys_engine.h"
#include "platform/sim/sim_desktop.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Reads the whole text, checking that the tokens tile it; gives the number of key
// taps the text asks for at most (saturating).
uint64_t ReadAll(std::string_view text) {
  orvo::orvolib::SendKeysParser parser(text);
  orvo::orvolib::SendKeysToken t;
  size_t covered = 0;
  uint64_t taps = 0;
  while (parser.Next(&t)) {
    Check(t.offset == covered && t.length >= 1);
    covered += t.length;
    Check(covered <= text.size());
    if (t.kind != orvo::orvolib::SendKeysToken::Kind::KeyName) {
      ++taps;
      continue;
    }
    const char* begin = text.data() + t.offset;
    Check(t.name.data() == begin + 1);
    Check(t.name.data() + t.name.size() <= begin + t.length - 1);
    if (!t.argument.empty()) {
      Check(t.argument.data() > t.name.data() + t.name.size());
      Check(t.argument.data() + t.argument.size() == begin + t.length - 1);
    }
    const auto arg = orvo::orvolib::ParseKeyArgument(t.argument);
    Check(arg.count >= 1);
    taps += uint64_t(arg.count) + t.argument.size();  // ASC taps one key per digit
  }
  Check(covered == text.size());
  return taps;
}

// Waits sleep on the virtual clock instead of spinning: the spun wait has unit
// tests of its own, and the fuzzer's time is better spent on texts.
class SleepingPlatform : public orvo::orvolib::DesktopPlatform {
 public:
  using DesktopPlatform::DesktopPlatform;
  uint32_t SpinThresholdMs() override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const uint64_t taps = ReadAll(text);
  if (taps > 100) return 0;  // each tap is thousands of simulated spin turns

  for (bool withWindow : {false, true}) {
    orvo::sim::SimDesktop sim;
    sim.KeepTextLog(false);
    orvo::sim::WindowSpec spec;
    spec.threadId = 7;
    const orvo::Hwnd target = sim.AddWindow(spec);
    sim.SetForeground(target);
    SleepingPlatform platform(sim.desktop());
    orvo::orvolib::SendKeysProcessState state;
    const bool capsBefore = sim.GetKeyState(0x14) & 1;
    Check(orvo::orvolib::OrvoSendKeys(platform, state, text.c_str(), withWindow ? target : 0) == 1);
    // Whatever the text did to Caps Lock is undone, a Caps Lock it held included.
    Check(bool(sim.GetKeyState(0x14) & 1) == capsBefore);
    Check((sim.GetKeyState(0x14) & 0x8000) == 0);
    for (const auto& m : sim.PostedLog()) Check(m.window == target);
    if (!withWindow) Check(sim.PostedLog().empty());
  }
  return 0;
}
