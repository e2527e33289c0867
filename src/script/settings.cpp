#include "script/settings.h"

#include <algorithm>
#include <utility>

#include "script/settings_table.h"
#include "trace/trace.h"

namespace orvo {

PlayMode PlayModeFromSetting(int32_t controlHandle) {
  switch (controlHandle) {
    case 0: return PlayMode::Screen;
    case 1: return PlayMode::Window;
    default: return PlayMode::WaitOnly;
  }
}

SettingsStore::SettingsStore(ProfileOps& profiles, std::string programFolder)
    : profiles_(profiles), folder_(std::move(programFolder)) {}

std::string SettingsStore::InFolder(const std::string& name) const {
  if (!folder_.empty() && folder_.back() == '\\') return folder_ + name;
  return folder_ + "\\" + name;
}

std::string SettingsStore::ReadSetting(const std::string& section, const std::string& key,
                                       const std::string& defaultValue) const {
  return ReadIni(IniPath(), section, key, defaultValue);
}

bool SettingsStore::WriteSetting(const std::string& section, const std::string& key,
                                 const std::string& value) {
  return WriteIni(IniPath(), section, key, value);
}

std::string SettingsStore::ReadIni(const std::string& file, const std::string& section,
                                   const std::string& key, const std::string& defaultValue) const {
  return profiles_.GetString(file, section, key, defaultValue, kProfileBuffer);
}

bool SettingsStore::WriteIni(const std::string& file, const std::string& section,
                             const std::string& key, const std::string& value) {
  if (profiles_.WriteString(file, section, key, value)) return true;
  TraceWarning("could not write [" + section + "] " + key + " to " + file);
  return false;
}

std::string SettingsStore::ReadVariable(const std::string& section, const std::string& key,
                                        const std::string& defaultValue) const {
  return ReadIni(VariablesPath(), section, key, defaultValue);
}

bool SettingsStore::WriteVariable(const std::string& section, const std::string& key,
                                  const std::string& value) {
  return WriteIni(VariablesPath(), section, key, value);
}

namespace {

bool OnlySpaces(const std::string& line) {
  return line.find_first_not_of(' ') == std::string::npos;
}

// Lines of a text file, CR LF or LF ended.
std::vector<std::string> Lines(const std::string& data) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    if (end == std::string::npos) end = data.size();
    size_t stop = end;
    if (stop > start && data[stop - 1] == '\r') --stop;
    lines.emplace_back(data, start, stop - start);
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::vector<std::string> BuildPrefixList(const Settings& s, FileOps& files) {
  std::vector<std::string> list;
  if (s.prefixFrom < s.prefixTo) {
    // A hand-edited range of billions would exhaust memory: keep its first entries.
    const int64_t last = std::min<int64_t>(s.prefixTo, int64_t(s.prefixFrom) + kMaxPrefixRange - 1);
    list.reserve(static_cast<size_t>(last - s.prefixFrom + 1));
    for (int64_t i = s.prefixFrom; i <= last; ++i) {
      list.push_back(s.prefixValue + std::to_string(i));
    }
  }
  if (!s.prefixFile.empty() && files.FileExists(s.prefixFile)) {
    if (auto data = files.ReadFile(s.prefixFile)) {
      for (auto& line : Lines(*data)) {
        if (!OnlySpaces(line)) list.push_back(std::move(line));
      }
    }
  }
  return list;
}

void LoadSettings(const SettingsStore& store, FileOps& files,
                  const std::function<std::string(const std::string&)>& resolveHost,
                  Settings& s) {
  for (const SettingKey& row : SettingKeys()) LoadSettingKey(store, row, s);
  if (s.prefixOn) s.prefixList = BuildPrefixList(s, files);
  if (s.ping && resolveHost) {
    std::string address = resolveHost(s.pingServer);
    if (!address.empty()) s.pingServer = std::move(address);
  }
}

}  // namespace orvo
