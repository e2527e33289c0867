// Global hotkeys: keys of the HOTKEY section of ORVO.ini that run, pause and stop
// the loaded script or play a script file, watched by one low-level keyboard hook
// while the main window's "hotkey" box is ticked; and the hotkey editor's rules.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "player/run_controller.h"
#include "script/settings.h"

namespace orvo {

constexpr const char* kHotkeySection = "HOTKEY";
constexpr const char* kHotkeyRun = "HOTKEY_RUN";
constexpr const char* kHotkeyPause = "HOTKEY_PAUSE";
constexpr const char* kHotkeyStop = "HOTKEY_STOP";

// "F1" to "F16" for the function keys, the digit for a top-row or keypad digit,
// "" for any other key (it has no binding).
std::string HotkeyKeyName(uint32_t vk);

// What a hotkey acts on: the main window's commands.
class HotkeyTarget {
 public:
  virtual ~HotkeyTarget() = default;
  virtual RunState State() = 0;
  virtual void Run() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  // The file-script runner; it resumes a paused main script itself.
  virtual void RunScriptFile(const std::string& path) = 0;
  // Ctrl+Shift+I: a "LeftClick" row with wait 0 at the cursor.
  virtual void InsertLeftClick() = 0;
};

class HotkeyHook {
 public:
  HotkeyHook(Desktop& desktop, const SettingsStore& store, HotkeyTarget& target)
      : desktop_(desktop), store_(store), target_(target) {}
  ~HotkeyHook() { Remove(); }
  HotkeyHook(const HotkeyHook&) = delete;
  HotkeyHook& operator=(const HotkeyHook&) = delete;

  // The box ticked installs the hook unless it is installed; unticked removes it.
  // A failed installation leaves no hook and a warning in the trace.
  void SetEnabled(bool ticked);
  void Remove();
  bool Installed() const { return hook_ != 0; }

  // One keyboard event, handled on the user-interface thread in key order.
  void OnKeyboardEvent(const KeyboardHookEvent& e);
  // Acts on one key press.
  void Dispatch(uint32_t vk);

 private:
  Desktop& desktop_;
  const SettingsStore& store_;
  HotkeyTarget& target_;
  uint32_t hook_ = 0;
};

// ---- the hotkey editor (FrmHotkey) ----

// The 23 entries of each drop-down list: "", "F1" to "F12", "0" to "9".
const std::vector<std::string>& HotkeyListEntries();
// The 22 names the editor writes: "F1" to "F12", then "0" to "9".
const std::vector<std::string>& HotkeyEditorNames();

struct HotkeyEditorState {
  std::string waiting;      // txtWaiting
  std::string run;          // CobHotkeyRun: "" or a key name
  std::string pause;        // CobHotkeyPause
  std::string stop;         // CobHotkeyStop
  std::string addNew;       // CobHotkeyAddNew
  std::vector<std::string> scripts;  // List1: "name=path"
};

// The loading steps: the wait, then each name's binding.
HotkeyEditorState LoadHotkeyEditor(const SettingsStore& store);

// CmdSelectScripts with the chosen path (none: the dialog was cancelled). False
// when nothing was added (no key chosen, or no file).
bool AddHotkeyScript(HotkeyEditorState& state, const std::string* chosenPath);

// CmdOK: the wait, then every name's binding, so that for one name stop beats pause
// beats run beats a script line, and the lower of two script lines wins; each name
// written once, so an unchanged editor leaves ORVO.ini as it was.
void SaveHotkeyEditor(SettingsStore& store, const HotkeyEditorState& state);

// The file dialog's filter.
constexpr const char* kHotkeyScriptFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

}  // namespace orvo
