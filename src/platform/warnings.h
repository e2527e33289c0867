// The one channel for warnings from code that holds no trace: window, dialog and
// hook procedures, settings writes. It sits in the lowest layer so that every
// layer can warn; the program's trace takes the warnings once start-up has set
// it (SetWarningTrace). Until then, and with no sink, they are dropped.
#pragma once
#include <string_view>

namespace orvo {

using WarningSink = void (*)(std::string_view text);
void SetWarningSink(WarningSink sink);

void TraceWarning(std::string_view text);
// Inside a catch block: the exception being handled, and where it was caught.
// Never throws, so a window or hook procedure can call it in its last catch.
void TraceCaught(const char* where) noexcept;

}  // namespace orvo
