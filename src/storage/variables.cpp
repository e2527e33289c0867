#include "storage/variables.h"

namespace orvo {

std::string LookupVariable(const SettingsStore& store, const std::string& text) {
  // An empty cell never names a variable.
  if (text.empty()) return "";
  return store.ReadVariable(kVariablesSection, text, "");
}

bool StoreVariable(SettingsStore& store, const std::string& name, const std::string& value) {
  return store.WriteVariable(kVariablesSection, name, value);
}

}  // namespace orvo
