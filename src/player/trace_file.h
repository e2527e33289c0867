// The trace as text: one tab-separated line per entry, the same for the saved
// trace file, the clipboard and the command-line run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "trace/trace.h"

namespace orvo {

// "time\trow\taction\toutcome\treason\tlate_us\twindow\tdetail\tevents\tposts\tcolour\tping\trun_window"
const std::string& TraceFileHeader();

// The entry's fields in the header's order. Times count in seconds from the
// trace's start; a warning has no row and the outcome "warning".
std::vector<std::string> TraceFields(const Trace& trace, const TraceEntry& entry);
std::string TraceFileLine(const Trace& trace, const TraceEntry& entry);

// The header and the given entries (all kept ones when numbers is empty and
// onlyNotable is off), CR LF lines.
std::string TraceText(const Trace& trace, const std::vector<uint64_t>& numbers);
std::string WholeTraceText(const Trace& trace, bool onlyNotable);

// Writes the whole trace through a temporary file; false when it could not.
bool SaveTrace(FileOps& files, const std::string& path, const Trace& trace, bool onlyNotable);

}  // namespace orvo
