#include "player/ping_gate.h"

#include <algorithm>

namespace orvo {

int16_t PingRoundTrip(Desktop& desktop, const std::string& address) {
  desktop.clock.PumpMessages();
  const PingReply r = desktop.network.Ping(address, kPingTimeoutMs);
  if (r.socketsUnavailable) return -1;
  if (!r.sent) return 0;
  if (!r.replied) return static_cast<int16_t>(kPingTimeoutMs);
  return static_cast<int16_t>(std::min<uint32_t>(r.roundTripMs, 32767));
}

PingOutcome PingGate(Desktop& desktop, const Settings& settings) {
  PingOutcome out;
  if (!settings.ping || settings.pingServer.empty()) return out;
  out.host = settings.pingServer;
  for (int64_t i = 0; i <= settings.pingNumber;) {
    const int16_t t = PingRoundTrip(desktop, settings.pingServer);
    ++i;
    ++out.tries;
    out.roundTripMs = t < 0 ? 0 : static_cast<uint32_t>(t);
    if (t < settings.pingValue) return out;
  }
  out.gaveUp = out.tries > 0;
  return out;
}

}  // namespace orvo
