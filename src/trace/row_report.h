// What a played row did, and why: the outcome, one reason from a closed list, and
// the facts behind it. Every player returns one for every row it plays.
#pragma once
#include <cstdint>
#include <string>

#include "platform/colour_read.h"
#include "platform/types.h"

namespace orvo {

enum class RowOutcome : uint8_t {
  Done,     // acted as told (a reason on a done row is a warning)
  Skipped,  // a test said not to act
  Failed,   // could not act, or the system refused the input
  Stopped,  // a Pause or Stop ended it before its action
};

// Keep the numbers: saved traces and the trace window name reasons by them.
enum class RowReason : uint8_t {
  None = 0,
  WindowNotFound,     // a selector step matched nothing
  WindowGone,         // the window closed before the row could act
  WindowHung,         // the window did not answer; a Pause or Stop ended the wait
  TargetElevated,     // the target runs above ORVO's integrity level
  ColourDiffers,      // the colour test read another colour: not acted
  ColourWaitEnded,    // the colour never came; acted anyway, as the settings say
  HostNoAnswer,       // the ping gate gave up on the host; acted anyway
  VariableUndefined,  // a number cell names no number and no variable: read as 0
  PrefixUsedUp,       // the prefix value had no list entry to take
  InputRefused,       // the system took fewer input events than given
  PostRefused,        // a message post failed
  StoppedByUser,      // Stop or Pause before the row acted
  WaitOnly,           // the play mode plays no action, only the waits
  LibraryMissing,     // OrvoLib could not be loaded
  WindowMinimised,    // the colour test left a minimised window alone: not acted
};
constexpr int kRowReasonCount = 16;

// The words of the saved trace and the command line: "done", "skipped"...;
// "window not found"..., "" for None. The interface's own words are in options/.
const char* RowOutcomeName(RowOutcome o);
const char* RowReasonName(RowReason r);

// Input counted through one row: events given to SendInput against the number it
// reported taken, and message posts against those that failed.
struct InputTally {
  uint32_t eventsGiven = 0;
  uint32_t eventsTaken = 0;
  uint32_t postsGiven = 0;
  uint32_t postsRefused = 0;
  uint32_t lastPostError = 0;  // GetLastError of the last refused post
  uint32_t libraryCalls = 0;   // OrvoLib's typing, attach and activation
  uint64_t firstEventUs = 0;   // when the first event went out
  bool sent = false;           // something went out
  bool Refused() const { return eventsTaken < eventsGiven || postsRefused > 0; }
};

struct RowReport {
  int32_t row = 0;
  uint8_t action = 0;  // Action, as its enum value
  RowOutcome outcome = RowOutcome::Done;
  RowReason reason = RowReason::None;
  uint64_t dueUs = 0;  // when the row's wait was to end (high-resolution clock)
  // The window the row found, or the selector step (from 1) that matched nothing.
  Hwnd window = kNoWindow;
  std::string windowClass;
  std::string windowCaption;
  int32_t failedStep = 0;
  std::string failedStepText;
  // The colour test: the point, what was wanted, the last read and how many reads.
  Point colourPoint;
  Colour colourExpected = 0;
  Colour colourRead = 0;
  uint32_t colourReads = 0;
  // How the last read went: the way, and whether the window was covered at the
  // point, minimised, or printed nothing into its capture.
  ColourWay colourWay = ColourWay::Screen;
  bool colourCovered = false;
  bool colourMinimised = false;
  bool colourCaptureEmpty = false;
  InputTally input;
  // The ping gate before the row.
  std::string pingHost;
  uint32_t pingTries = 0;
  uint32_t pingRoundTripMs = 0;
  // A cell whose name was not a variable; a post's error.
  std::string detail;

  // First event against the end of the wait, in microseconds; 0 when nothing went out.
  int64_t LateUs() const { return input.sent ? int64_t(input.firstEventUs) - int64_t(dueUs) : 0; }
  bool NotDone() const { return outcome != RowOutcome::Done; }
};

}  // namespace orvo
