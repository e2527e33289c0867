// A record sink that composes rows the way the action panel does (the panel's
// fields it needs are kept here) and appends them to the script grid. It stands
// in for the panel's InsertMouseClick and InsertKeyboards.
#pragma once
#include <functional>
#include <set>
#include <string>

#include "aids/record_sink.h"
#include "platform/companion.h"
#include "platform/desktop.h"
#include "script/script_grid.h"
#include "script/settings.h"
#include "targeting/window_targeting.h"

namespace orvo {

// The panel's fields, as text the way the boxes hold them.
struct PanelFields {
  std::string action = "None";  // the ActionCode of the selected entry
  std::string keys;             // CobKeystore
  std::string x, y, px, py;     // txtX, txtY, txtPX, txtPY
  std::string color;            // txtColor
  std::string delay = "0";      // txtDelay
  bool ctrl = false, shift = false, alt = false;
  bool handle = true;           // ChkHandle
  std::string selector;         // txtSyntaxHandle
};

class GridRecordSink final : public RecordSink {
 public:
  GridRecordSink(Desktop& desktop, const Settings& settings, ScriptGrid& grid,
                 WindowTargeting& targeting, CompanionLibrary& companion)
      : desktop_(desktop),
        settings_(settings),
        grid_(grid),
        targeting_(targeting),
        companion_(companion) {}

  void InsertMouseClick(const std::string& action, int64_t wait, Point point) override;
  void InsertKeyboards(const std::string& text, int64_t wait, bool shift, bool ctrl) override;

  // The recorder's toolbar and its buttons: presses there make no row.
  std::set<Hwnd> recorderWindows;
  // The text of column 1 for an ActionCode, in the current language.
  std::function<std::string(const std::string& code)> actionName;
  // Told after a row was appended or extended (the view selects and shows it).
  std::function<void(int32_t row)> rowChanged;

  PanelFields& panel() { return panel_; }

  // AppendRow: a new last row from the panel, numbered and coloured.
  void AppendRow();

 private:
  Desktop& desktop_;
  const Settings& settings_;
  ScriptGrid& grid_;
  WindowTargeting& targeting_;
  CompanionLibrary& companion_;
  PanelFields panel_;
};

}  // namespace orvo
