#include "options/trace_text.h"

#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"

namespace orvo {
namespace {

// English as it stands; Vietnamese in the typing notation, converted on the way out.
std::u16string Pick(Language language, const char* english, const char* vietnamese) {
  if (language == Language::Vietnamese) return TypingToUnicode(std::string_view(vietnamese));
  return AnsiToUnicode(english);
}

}  // namespace

std::u16string TraceUiText(Language l, TraceText which) {
  switch (which) {
    case TraceText::Title: return Pick(l, "Playback trace", "Nha65t ky1 cha5y");
    case TraceText::OnlyNotDone:
      return Pick(l, "Only rows that were not done", "Chi3 hie65n ca1c do2ng chu7a la2m d9u7o75c");
    case TraceText::Save: return Pick(l, "Save...", "Lu7u...");
    case TraceText::Copy: return Pick(l, "Copy", "Sao che1p");
    case TraceText::Clear: return Pick(l, "Clear", "Xo1a");
    case TraceText::Warning: return Pick(l, "warning", "ca3nh ba1o");
    case TraceText::SaveFailed:
      return Pick(l, "The trace could not be saved.", "Kho6ng lu7u d9u7o75c nha65t ky1.");
    case TraceText::AllWindows: return Pick(l, "All windows", "Mo5i cu73a so63");
  }
  return {};
}

std::u16string TraceColumnTitle(Language l, int column) {
  switch (column) {
    case 0: return Pick(l, "Time", "Tho72i gian");
    case 1: return Pick(l, "Row", "Do2ng");
    case 2: return Pick(l, "Action", "Ha2nh d9o65ng");
    case 3: return Pick(l, "Outcome", "Ke61t qua3");
    case 4: return Pick(l, "Reason", "Ly1 do");
    case 5: return Pick(l, "Late (\xB5s)", "Tre64 (\xB5s)");
    case 6: return Pick(l, "Window", "Cu73a so63");
    case 7: return Pick(l, "Detail", "Chi tie61t");
    case 8: return Pick(l, "Colour", "Ma2u");
    case 9: return Pick(l, "Run of window", "Lu7o75t cu3a cu73a so63");
    default: return {};
  }
}

std::u16string RowOutcomeText(Language l, RowOutcome o) {
  switch (o) {
    case RowOutcome::Done: return Pick(l, "done", "xong");
    case RowOutcome::Skipped: return Pick(l, "skipped", "bo3 qua");
    case RowOutcome::Failed: return Pick(l, "failed", "lo64i");
    case RowOutcome::Stopped: return Pick(l, "stopped", "d9a4 du72ng");
  }
  return {};
}

std::u16string RowReasonText(Language l, RowReason r) {
  switch (r) {
    case RowReason::None: return {};
    case RowReason::WindowNotFound: return Pick(l, "window not found", "kho6ng ti2m tha61y cu73a so63");
    case RowReason::WindowGone: return Pick(l, "window closed", "cu73a so63 d9a4 d9o1ng");
    case RowReason::WindowHung: return Pick(l, "window hung", "cu73a so63 kho6ng tra3 lo72i");
    case RowReason::TargetElevated:
      return Pick(l, "the target runs elevated", "chu7o7ng tri2nh d9i1ch cha5y quye62n cao ho7n");
    case RowReason::ColourDiffers: return Pick(l, "colour differs", "ma2u kha1c");
    case RowReason::ColourWaitEnded:
      return Pick(l, "colour wait ended without the colour", "he61t lu7o75t cho72 ma2u");
    case RowReason::HostNoAnswer: return Pick(l, "host did not answer", "ma1y chu3 kho6ng tra3 lo72i");
    case RowReason::VariableUndefined:
      return Pick(l, "variable not defined", "bie61n chu7a d9i5nh nghi4a");
    case RowReason::PrefixUsedUp: return Pick(l, "prefix values used up", "he61t gia1 tri5 tie62n to61");
    case RowReason::InputRefused:
      return Pick(l, "input refused by the system", "he65 tho61ng tu72 cho61i thao ta1c");
    case RowReason::PostRefused: return Pick(l, "message post refused", "tin nha81n bi5 tu72 cho61i");
    case RowReason::StoppedByUser: return Pick(l, "stopped by the user", "ngu7o72i du2ng d9a4 du72ng");
    case RowReason::WaitOnly: return Pick(l, "play mode waits only", "che61 d9o65 chi3 cho72");
    case RowReason::LibraryMissing: return Pick(l, "OrvoLib not loaded", "kho6ng na5p d9u7o75c OrvoLib");
    case RowReason::WindowMinimised: return Pick(l, "window minimised", "cu73a so63 d9ang thu nho3");
  }
  return {};
}

}  // namespace orvo
