// Profile reads taken from memory while the file is unchanged.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "platform/desktop.h"

namespace orvo {

// A ProfileOps in front of another: a value read once is answered from memory for
// as long as its file keeps the last-write time and size it had (a missing file
// counts as one state too). Every read still looks at the file's stamp, so an
// edit of the file by hand or by another program takes effect at the very next
// read; writes through this object drop what was kept of their file. The reads
// themselves are those of the ProfileOps behind, so every rule of profile files
// (letter case, quotes, the buffer cut, duplicate keys) stays as it is.
class CachedProfiles final : public ProfileOps {
 public:
  CachedProfiles(ProfileOps& inner, FileOps& files) : inner_(inner), files_(files) {}

  std::string GetString(const std::string& file, const std::string& section,
                        const std::string& key, const std::string& defaultValue,
                        uint32_t bufferSize) override;
  bool WriteString(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value) override;
  void HoldFileStates() override { ++holds_; }
  void ReleaseFileStates() override;

  // Reads that went to the ProfileOps behind, for tests and figures.
  uint64_t InnerReads() const { return innerReads_; }

 private:
  using ReadKey = std::tuple<std::string, std::string, std::string, uint32_t>;
  struct FileState {
    std::optional<FileStamp> stamp;
    bool stampHeld = false;  // looked at during the present hold
    std::map<ReadKey, std::string> values;
  };

  ProfileOps& inner_;
  FileOps& files_;
  std::map<std::string, FileState> byFile_;  // by lower-case path
  uint64_t innerReads_ = 0;
  int holds_ = 0;
};

}  // namespace orvo
