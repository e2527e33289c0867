#include "platform/warnings.h"

#include <atomic>
#include <exception>
#include <string>

namespace orvo {
namespace {
// The hook thread warns too.
std::atomic<WarningSink> g_sink{nullptr};
}  // namespace

void SetWarningSink(WarningSink sink) { g_sink.store(sink); }

void TraceWarning(std::string_view text) {
  if (WarningSink sink = g_sink.load()) sink(text);
}

void TraceCaught(const char* where) noexcept {
  try {
    try {
      throw;
    } catch (const std::exception& e) {
      TraceWarning(std::string(where) + ": " + e.what());
    } catch (...) {
      TraceWarning(std::string(where) + ": an unknown exception");
    }
  } catch (...) {
    // Out of memory for the line itself: nothing more to do.
  }
}

}  // namespace orvo
