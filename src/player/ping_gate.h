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

// What the gate did before a row: no tries when it was off.
struct PingOutcome {
  std::string host;
  uint32_t tries = 0;
  uint32_t roundTripMs = 0;  // the last try's
  bool gaveUp = false;       // no try was fast enough
};

// Before a row: up to NUMBER + 1 pings until one is faster than VALUE. Never skips a row.
PingOutcome PingGate(Desktop& desktop, const Settings& settings);

// What holds a run before each of its rows, and what it did.
class BeforeRowGate {
 public:
  virtual ~BeforeRowGate() = default;
  virtual PingOutcome BeforeRow() = 0;
};

// The ping gate of the settings, on the desktop.
class DesktopPingGate final : public BeforeRowGate {
 public:
  DesktopPingGate(Desktop& desktop, const Settings& settings)
      : desktop_(desktop), settings_(settings) {}
  PingOutcome BeforeRow() override { return PingGate(desktop_, settings_); }

 private:
  Desktop& desktop_;
  const Settings& settings_;
};

}  // namespace orvo
