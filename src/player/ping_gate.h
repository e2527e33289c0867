// The ping gate: holds a run before each row while the round trip to a host is slow.
#pragma once
#include <cstdint>
#include <string>

#include "platform/desktop.h"
#include "script/settings.h"

namespace orvo {

// Echo timeout; an echo that gets no reply counts as this slow.
constexpr uint32_t kPingTimeoutMs = 5000;

// Round trip in milliseconds: -1 when the sockets library cannot be started, 0 when
// no echo could be sent (an address that does not parse), the timeout when no reply came.
int16_t PingRoundTrip(Desktop& desktop, const std::string& address);

// Before a row: up to NUMBER + 1 pings until one is faster than VALUE. Never skips a row.
void PingGate(Desktop& desktop, const Settings& settings);

}  // namespace orvo
