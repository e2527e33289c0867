// The trace window's words in both languages: its title, columns, controls,
// and the outcomes and reasons of the rows.
#pragma once
#include <string>

#include "options/ui_text.h"
#include "trace/row_report.h"

namespace orvo {

enum class TraceText {
  Title,        // the window's caption and the Tools menu item
  OnlyNotDone,  // the filter check box
  Save,
  Copy,
  Clear,
  Warning,      // the outcome column of a line without a row
  SaveFailed,   // a message box text
  AllWindows,   // the window filter's first choice
};

std::u16string TraceUiText(Language language, TraceText which);

// Columns: time, row, action, outcome, reason, late (µs), window, detail, colour,
// and the window whose run played the row when a script plays on several.
constexpr int kTraceColumns = 10;
std::u16string TraceColumnTitle(Language language, int column);

std::u16string RowOutcomeText(Language language, RowOutcome outcome);
std::u16string RowReasonText(Language language, RowReason reason);

}  // namespace orvo
