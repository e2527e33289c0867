// The variables dialog over a hand-edited Variables.ini: the rows it reads, and
// the file its close writes, which must read back as the same rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/variables_form.h"
#include "platform/sim/sim_desktop.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr const char* kFile = "C:\\ORVO\\Variables.ini";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvo::sim::SimDesktop sim;
  sim.SetFile(kFile, std::string(reinterpret_cast<const char*>(data), size));
  orvo::SettingsStore store(sim, "C:\\ORVO");
  orvo::editor::VariablesForm form(sim.desktop(), store, orvo::Language::English);
  form.Load(orvo::kNoWindow);
  const orvo::editor::TextTable& t = form.Table();
  for (int32_t r = 1; r < t.Rows(); ++r) {
    Check(t.Text(r, 1).find('=') == std::string::npos);
    Check(t.Text(r, 2).find_first_of("\r\n") == std::string::npos);
  }
  Check(form.Close(orvo::kNoWindow));

  orvo::editor::VariablesForm again(sim.desktop(), store, orvo::Language::English);
  again.Load(orvo::kNoWindow);
  Check(again.Table().Rows() == t.Rows());
  for (int32_t r = 1; r < t.Rows(); ++r) {
    for (int32_t c = 0; c < 3; ++c) Check(again.Table().Text(r, c) == t.Text(r, c));
  }
  return 0;
}
