// The options dialog over a hand-edited ORVO.ini: what it shows, the keys its
// Save writes, the settings loaded after it, and a second Save that changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/option_form.h"
#include "platform/sim/sim_desktop.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using orvo::editor::OptionKind;
  orvo::sim::SimDesktop sim;
  sim.SetIniText("C:\\ORVO\\ORVO.ini", std::string(reinterpret_cast<const char*>(data), size));
  orvo::SettingsStore store(sim, "C:\\ORVO");
  orvo::Settings settings;
  // No prefix file and no range: a hand-edited range of millions only makes runs slow.
  auto reload = [&] {
    orvo::LoadSettings(store, sim, nullptr, settings);
    settings.prefixList.clear();
  };
  store.WriteSetting("PRIFIX", "TO", "0");
  store.WriteSetting("PRIFIX", "FILE", "");
  reload();
  orvo::editor::OptionForm form(sim.desktop(), store, settings, reload);
  form.Load();
  for (const auto& b : orvo::editor::OptionBindings()) {
    const std::string& v = form.Value(b.control);
    if (b.kind == OptionKind::Check) Check(v == "0" || v == "1");
    if (b.kind == OptionKind::Number) Check(orvo::editor::NumberBoxText(v) == v);
  }
  Check(form.KeyEventEntry() >= 0 && form.KeyEventEntry() < orvo::editor::kKeyEventEntries);
  form.ApplyPreset(1);
  form.Save();
  Check(settings.wParamMMouse == 16);
  Check(settings.recordKeyEvent == orvo::editor::KeyEventCode(form.KeyEventEntry()));

  // Saved once, the file is the dialog's: opened and saved again, it stays the
  // same bytes, unless a text is quoted, which the profile read takes off.
  const std::string saved = sim.IniText("C:\\ORVO\\ORVO.ini");
  orvo::editor::OptionForm again(sim.desktop(), store, settings, reload);
  again.Load();
  bool quoted = false;
  for (const auto& b : orvo::editor::OptionBindings()) {
    const std::string& v = again.Value(b.control);
    quoted = quoted || (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front());
  }
  again.Save();
  Check(quoted || sim.IniText("C:\\ORVO\\ORVO.ini") == saved);
  return 0;
}
