#include "player/trace_file.h"

#include <cinttypes>
#include <cstdio>

#include "script/action_code.h"

namespace orvo {
namespace {

std::string Seconds(uint64_t us, uint64_t startUs) {
  const uint64_t t = us > startUs ? us - startUs : 0;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%" PRIu64 ".%06" PRIu64, t / 1000000u, t % 1000000u);
  return buffer;
}

std::string Hex(uint32_t v, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, v);
  return buffer;
}

// "160,195 want 0x0000FF read 0x0000FF x1 by capture, covered": the point, the
// colours, the reads and the way of the last one with what was in its way.
std::string ColourField(const TraceEntry& e) {
  const ColourWay way = e.Way();
  std::string f = std::to_string(e.x) + "," + std::to_string(e.y) + " want " + Hex(e.colourExpected, 6) +
                  " read " + (way == ColourWay::None ? std::string("nothing") : Hex(e.colourRead, 6)) +
                  " x" + std::to_string(e.colourReads);
  if (way != ColourWay::None) f += std::string(" by ") + ColourWayName(way);
  if (e.flags & TraceEntry::kCovered) f += ", covered";
  if (e.flags & TraceEntry::kCaptureEmpty) f += ", capture gave nothing";
  if (e.flags & TraceEntry::kMinimised) {
    f += way == ColourWay::None ? ", window minimised, left where it is" : ", window minimised";
  }
  return f;
}

}  // namespace

const std::string& TraceFileHeader() {
  static const std::string header =
      "time\trow\taction\toutcome\treason\tlate_us\twindow\tdetail\tevents\tposts\tcolour\tping"
      "\trun_window";
  return header;
}

std::vector<std::string> TraceFields(const Trace& trace, const TraceEntry& e) {
  std::vector<std::string> f(13);
  f[0] = Seconds(e.timeUs, trace.StartUs());
  // One window's run among several: its place and handle.
  if (const Trace::RunWindow rw = trace.RunWindowOf(e.run); rw.window != kNoWindow) {
    f[12] = "#" + std::to_string(rw.index) + " " + Hex(rw.window, 8);
  }
  if (e.IsWarning()) {
    f[3] = "warning";
    f[7] = trace.Text(e.detail);
    return f;
  }
  f[1] = std::to_string(e.row);
  if (e.action <= static_cast<uint8_t>(Action::Other)) f[2] = ActionCodeText(static_cast<Action>(e.action));
  f[3] = RowOutcomeName(e.outcome);
  f[4] = RowReasonName(e.reason);
  if (e.Sent()) f[5] = std::to_string(e.lateUs);
  if (e.window != kNoWindow) {
    f[6] = Hex(e.window, 8);
    const std::string text = trace.Text(e.windowText);
    if (!text.empty()) f[6] += " " + text;
  }
  f[7] = trace.Text(e.detail);
  if (e.eventsGiven) f[8] = std::to_string(e.eventsTaken) + "/" + std::to_string(e.eventsGiven);
  if (e.postsGiven) {
    f[9] = std::to_string(e.postsGiven - e.postsRefused) + "/" + std::to_string(e.postsGiven);
  }
  if (e.colourReads) f[10] = ColourField(e);
  if (e.pingTries) {
    f[11] = std::to_string(e.pingTries) + " tries, last " + std::to_string(e.pingRoundTripMs) + " ms";
  }
  return f;
}

std::string TraceFileLine(const Trace& trace, const TraceEntry& entry) {
  std::string line;
  bool first = true;
  for (const std::string& field : TraceFields(trace, entry)) {
    if (!first) line += '\t';
    line += field;
    first = false;
  }
  return line;
}

std::string TraceText(const Trace& trace, const std::vector<uint64_t>& numbers) {
  std::string text = TraceFileHeader() + "\r\n";
  TraceEntry e;
  for (uint64_t n : numbers) {
    if (trace.Get(n, &e)) text += TraceFileLine(trace, e) + "\r\n";
  }
  return text;
}

std::string WholeTraceText(const Trace& trace, bool onlyNotable) {
  if (onlyNotable) return TraceText(trace, trace.NotableNumbers());
  std::string text = TraceFileHeader() + "\r\n";
  TraceEntry e;
  for (uint64_t n = trace.First(), end = trace.End(); n < end; ++n) {
    if (trace.Get(n, &e)) text += TraceFileLine(trace, e) + "\r\n";
  }
  return text;
}

bool SaveTrace(FileOps& files, const std::string& path, const Trace& trace, bool onlyNotable) {
  return files.WriteFileAtomic(path, WholeTraceText(trace, onlyNotable));
}

}  // namespace orvo
