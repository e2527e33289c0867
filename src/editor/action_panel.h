// The action editor panel as values: what each of its controls holds, and the
// rules that run when one of them changes (as a user's change would raise them,
// so they also run while a row is loaded into the panel).
#pragma once
#include <cstdint>
#include <string>

#include "options/ui_text.h"
#include "script/script_grid.h"
#include "script/settings.h"

namespace orvo {

// Told after any change of the panel's values, so a view can show them.
class ActionPanelObserver {
 public:
  virtual ~ActionPanelObserver() = default;
  virtual void OnPanelChanged() = 0;
};

class ActionPanel {
 public:
  explicit ActionPanel(const Settings& settings) : settings_(settings) {}

  // Control values. Texts are kept as typed, in the ANSI code page.
  const std::string& X() const { return x_; }          // txtX
  const std::string& Y() const { return y_; }          // txtY
  const std::string& PX() const { return px_; }        // txtPX
  const std::string& PY() const { return py_; }        // txtPY
  int Action() const { return action_; }               // CobMouseEvent, -1 for none
  const std::string& Keys() const { return keys_; }    // CobKeystore
  const std::string& Colour() const { return colour_; }  // txtColor
  bool Ctrl() const { return ctrl_; }
  bool Shift() const { return shift_; }
  bool Alt() const { return alt_; }
  const std::string& Delay() const { return delay_; }  // txtDelay
  bool Handle() const { return handle_; }              // ChkHandle
  const std::string& Syntax() const { return syntax_; }  // txtSyntaxHandle
  bool HotKey() const { return hotKey_; }              // ChkHotKey
  // ChkHandle ticked shows the window-relative boxes, else the screen boxes.
  bool WindowBoxesShown() const { return windowBoxesShown_; }

  // Changes as the user makes them; each runs its control's rule.
  void SetX(const std::string& text);
  void SetY(const std::string& text);
  void SetPX(const std::string& text);
  void SetPY(const std::string& text);
  // Click of CobMouseEvent: a mouse-button or wheel-down action empties the keys.
  void SelectAction(int position);
  // Change of CobKeystore: keys typed under a button action turn the row into
  // the configured key action; under Wheel down they are its count.
  void SetKeys(const std::string& text);
  void SetColour(const std::string& text);
  void SetCtrl(bool on);
  void SetShift(bool on);
  void SetAlt(bool on);
  void SetDelay(const std::string& text);
  // Click of ChkHandle: shows one pair of coordinate boxes.
  void SetHandle(bool on);
  void SetSyntax(const std::string& text);
  void SetHotKey(bool on);

  // Columns 1 to 16 of a grid row from the panel; the Actions text in the language.
  void FillRow(ScriptGrid& grid, int32_t row, Language language) const;
  // The panel from a grid row, every cell as it is: the rules that tie the
  // keys to the action answer the user's own changes, and would empty a click
  // row's held keys or a Wheel-down count. Then the ChkHandle rule.
  void LoadFromRow(const ScriptGrid& grid, int32_t row);

  // The picker position of the RECORD_KEY_EVENT setting, entry 0 when that is
  // itself a button action.
  int RecordKeyPosition() const;

  void SetObserver(ActionPanelObserver* observer) { observer_ = observer; }

 private:
  void Changed();
  // Held while several values change at once: one notice at the end.
  struct Batch {
    explicit Batch(ActionPanel& p) : panel(p) { ++panel.batch_; }
    ~Batch() {
      if (--panel.batch_ == 0 && panel.pending_) {
        panel.pending_ = false;
        if (panel.observer_) panel.observer_->OnPanelChanged();
      }
    }
    ActionPanel& panel;
  };

  const Settings& settings_;
  std::string x_, y_, px_, py_;
  int action_ = -1;
  std::string keys_;
  std::string colour_;
  bool ctrl_ = false, shift_ = false, alt_ = false;
  std::string delay_;
  bool handle_ = false;
  std::string syntax_;
  bool hotKey_ = false;
  bool windowBoxesShown_ = false;
  ActionPanelObserver* observer_ = nullptr;
  int batch_ = 0;
  bool pending_ = false;
};

// Entries 1 to 13 of the action list: the mouse-button and wheel-down actions.
inline bool IsButtonAction(int position) { return position >= 1 && position <= 13; }
constexpr int kWheelDownEntry = 13;
// Keys typed under these turn the row into the configured key action; under
// Wheel down they are the number of notches.
inline bool KeysTurnIntoKeyAction(int position) {
  return IsButtonAction(position) && position != kWheelDownEntry;
}

}  // namespace orvo
