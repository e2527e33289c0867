// Named variables in Variables.ini, section VARIABLES.
#pragma once
#include <string>

#include "script/settings.h"

namespace orvo {

constexpr const char* kVariablesSection = "VARIABLES";

// The value of the variable named text, "" when there is none. The file is read at
// every call, so a change takes effect at the next row. Names ignore letter case.
std::string LookupVariable(const SettingsStore& store, const std::string& text);

bool StoreVariable(SettingsStore& store, const std::string& name, const std::string& value);

}  // namespace orvo
