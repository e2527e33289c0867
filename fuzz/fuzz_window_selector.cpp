// Window selectors: the text of a script's selector column over arbitrary bytes,
// read and looked up on a small simulated desktop; then selectors built for
// windows whose class names and captions come from the input must find those
// windows again.
//
// Input: the selector text, then optionally a NUL and four NUL-separated names:
// top-level class, top-level caption, child class, child caption.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sim/sim_desktop.h"
#include "script/settings.h"
#include "targeting/window_targeting.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The simulated clock, with a busy wait's spin turns 10 ms apart instead of 50 us:
// a selector that finds nothing waits between tries, and this keeps it quick.
class FastClock : public orvo::ClockOps {
 public:
  explicit FastClock(orvo::ClockOps& inner) : inner_(inner) {}
  uint32_t TickCount() override { return inner_.TickCount(); }
  uint64_t Microseconds() override { return inner_.Microseconds(); }
  void Sleep(uint32_t ms) override { inner_.Sleep(ms); }
  void Yield() override { inner_.Sleep(10); }
  void PumpMessages() override { inner_.PumpMessages(); }
  void BeginFineTimer() override { inner_.BeginFineTimer(); }
  void EndFineTimer() override { inner_.EndFineTimer(); }

 private:
  orvo::ClockOps& inner_;
};

struct Scene {
  orvo::sim::SimDesktop sim;
  FastClock clock{sim.desktop().clock};
  orvo::Desktop desktop{sim.desktop().input,    sim.desktop().windows,   sim.desktop().messages,
                        sim.desktop().pixels,   sim.desktop().hooks,     sim.desktop().processes,
                        sim.desktop().profiles, sim.desktop().files,     sim.desktop().shell,
                        sim.desktop().network,  clock,                   sim.desktop().dialogs,
                        sim.desktop().random};
  orvo::Settings settings;
  orvo::WindowTargeting targeting{desktop, settings};

  orvo::Hwnd Add(const std::string& cls, const std::string& caption, orvo::Hwnd parent,
                 uint32_t pid) {
    orvo::sim::WindowSpec spec;
    spec.className = cls;
    spec.caption = caption;
    spec.rect = {0, 0, 100, 100};
    spec.parent = parent;
    spec.processId = pid;
    return sim.AddWindow(spec);
  }
};

constexpr uint64_t kTicksPerSecond = 10'000'000;

size_t CountWindowHeads(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  size_t n = 0;
  for (size_t at = lower.find("[\"window\"]"); at != std::string::npos;
       at = lower.find("[\"window\"]", at + 1)) {
    ++n;
  }
  return n;
}

// A class name that an element can hold: a quote followed by a comma would end it
// early, and the class "," makes the quote, comma, quote that starts the caption
// with the quote in front of it.
bool Writable(const std::string& className) {
  return className.find('"') == std::string::npos && className != ",";
}

bool SameStep(const orvo::SelectorStep& a, const orvo::SelectorStep& b) {
  return a.className == b.className && a.caption == b.caption && a.number == b.number;
}

// Reading and looking up an arbitrary selector text.
void ReadAndLookUp(std::string_view text) {
  const std::vector<orvo::SelectorStep> steps = orvo::ParseSelector(text);
  Check(steps.size() <= CountWindowHeads(text));
  for (const auto& step : steps) {
    // A step written out again reads back the same, for the class names that the
    // element's punctuation can hold.
    if (!Writable(step.className)) continue;
    const auto again = orvo::ParseSelector(
        orvo::SelectorElement(step.className, step.caption, step.number));
    Check(again.size() == 1 && SameStep(again[0], step));
  }

  for (int16_t mode : {1, 0}) {
    Scene s;
    s.settings.controlCaption = mode;
    s.sim.SetProcess(1, 5 * kTicksPerSecond, "C:\\editor.exe");
    s.sim.SetProcess(2, 3 * kTicksPerSecond, "C:\\editor.exe");
    const orvo::Hwnd first = s.Add("Main", "Editor - a.txt", orvo::kNoWindow, 1);
    s.Add("Edit", "", first, 1);
    s.Add("Button", "OK", first, 1);
    s.Add("Button", "Cancel", first, 1);
    s.Add("Main", "Editor - a.txt", orvo::kNoWindow, 2);
    s.Add("#32770", "Save As", orvo::kNoWindow, 3);
    const orvo::Hwnd found = s.targeting.FindWindowBySelector(text);
    if (found == orvo::kNoWindow) continue;
    // What is found is the last element's window.
    Check(!steps.empty());
    Check(s.targeting.ClassOf(found) == steps.back().className);
  }
}

// A selector built for a window finds that window again, in both modes.
void BuildAndFind(const std::vector<std::string_view>& names) {
  const std::string topClass(names[0]), topCaption(names[1]);
  const std::string childClass(names[2]), childCaption(names[3]);
  for (const std::string* cls : {&topClass, &childClass}) {
    if (!Writable(orvo::CleanClassName(*cls))) return;
  }
  for (int16_t mode : {1, 0}) {
    Scene s;
    s.settings.controlCaption = mode;
    // Two like top-level windows; the one whose process started first is number 1.
    s.sim.SetProcess(1, 7 * kTicksPerSecond, "C:\\a.exe");
    s.sim.SetProcess(2, 4 * kTicksPerSecond, "C:\\a.exe");
    const orvo::Hwnd later = s.Add(topClass, topCaption, orvo::kNoWindow, 1);
    s.Add("Static", "", later, 1);
    s.Add(childClass, "first", later, 1);
    const orvo::Hwnd child = s.Add(childClass, childCaption, later, 1);
    const orvo::Hwnd earlier = s.Add(topClass, topCaption, orvo::kNoWindow, 2);
    for (orvo::Hwnd w : {child, later, earlier}) {
      const std::string selector = s.targeting.BuildWindowSelector(w);
      Check(orvo::ParseSelector(selector).size() == (w == child ? 2u : 1u));
      Check(s.targeting.FindWindowBySelector(selector) == w);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t nul = input.find('\0', start);
    parts.push_back(input.substr(start, nul == std::string_view::npos ? nul : nul - start));
    if (nul == std::string_view::npos) break;
    start = nul + 1;
  }
  ReadAndLookUp(parts[0]);
  if (parts.size() >= 5) BuildAndFind({parts.begin() + 1, parts.begin() + 5});
  return 0;
}
