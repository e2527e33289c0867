#include "platform/profile_cache.h"

#include <cctype>

namespace orvo {
namespace {

// Windows file names, sections and keys ignore letter case.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string CachedProfiles::GetString(const std::string& file, const std::string& section,
                                      const std::string& key, const std::string& defaultValue,
                                      uint32_t bufferSize) {
  FileState& state = byFile_[Lower(file)];
  // Each look at the stamp is a call to the file system: a hold looks once.
  const std::optional<FileStamp> now = state.stampHeld ? state.stamp : files_.Stamp(file);
  state.stampHeld = holds_ > 0;
  if (now != state.stamp) {
    state.values.clear();
    state.stamp = now;
  }
  ReadKey k{Lower(section), Lower(key), defaultValue, bufferSize};
  if (auto it = state.values.find(k); it != state.values.end()) return it->second;
  ++innerReads_;
  std::string value = inner_.GetString(file, section, key, defaultValue, bufferSize);
  // A file written between the stamp and the read would pair new values with the
  // old stamp: keep nothing unless the stamp still holds.
  if (files_.Stamp(file) != now) {
    byFile_.erase(Lower(file));
    return value;
  }
  state.values.emplace(std::move(k), value);
  return value;
}

void CachedProfiles::ReleaseFileStates() {
  if (holds_ > 0 && --holds_ > 0) return;
  for (auto& f : byFile_) f.second.stampHeld = false;
}

bool CachedProfiles::WriteString(const std::string& file, const std::string& section,
                                 const std::string& key, const std::string& value) {
  byFile_.erase(Lower(file));
  return inner_.WriteString(file, section, key, value);
}

}  // namespace orvo
