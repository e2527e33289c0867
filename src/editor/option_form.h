// FrmOption's rules: which control edits which key of ORVO.ini, what it shows
// when the key is missing, the captions in both languages, the enabling of the
// prefix, ping and colour frames, the two mouse-button presets, the recorded
// key type, the ping of the server box and the write order of Save. The Win32
// dialog only draws the controls and hands their states to this form.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "options/ui_text.h"
#include "platform/colour_read.h"
#include "platform/desktop.h"
#include "script/settings.h"

namespace orvo::editor {

enum class OptionKind {
  Check,    // whole number of the text: ticked when not 0; written "0" or "1"
  AsTyped,  // shows and stores the raw text
  Number,   // shows the text's leading number; stores what is typed
  Choice,   // a drop-down list: shows and stores the number of the entry
};

struct OptionBinding {
  const char* control;
  const char* section;
  const char* key;
  const char* shownIfMissing;
  OptionKind kind;
};

// Every control bound to a key, in the order Save writes the keys (CobKeyEvent,
// which takes its value from the Settings, is not among them; Save writes its key
// after TICKER). Keys, sections and defaults are those of SettingKeys().
const std::vector<OptionBinding>& OptionBindings();
const OptionBinding* FindOptionBinding(std::string_view control);

// The caption of a control, label or frame in the language, as a Unicode
// display shows it; "" for a control without one (the text boxes).
std::u16string OptionCaption(Language language, std::string_view control);

// The controls that take the optional "harrow.cur" pointer.
const std::vector<const char*>& OptionHandCursorControls();

// Tooltip texts of CmdOK, CmdClose and CmdPrifixBrowse; "" for other controls.
std::u16string OptionTooltip(Language language, std::string_view control);

// The number a number box shows for a stored text: its leading number, 0 when
// it has none, without leading zeros or trailing letters.
std::string NumberBoxText(std::string_view stored);

// CobKeyEvent: ten entries, each standing for an ActionCode.
constexpr int kKeyEventEntries = 10;
const char* KeyEventCode(int entry);  // "" outside 0-9
std::u16string KeyEventEntryText(Language language, int entry);
// The entry of a code; "None" (0) for a code that is not in the list.
int KeyEventEntryOf(const std::string& code);
// What Save stores for the list's text: the code of the entry that reads
// exactly so, "" for a typed text that is no entry.
std::string KeyEventValueForText(Language language, const std::u16string& text);

// CobSetValue.
constexpr int kPresetCount = 2;
std::u16string PresetText(int preset);  // "Default BUTTON", "MK BUTTON"
// Left, right and middle button values of a preset; none outside 0-1.
std::optional<std::vector<std::string>> PresetValues(int preset);
// The three boxes a preset fills.
const std::vector<const char*>& PresetControls();

// CobBackgroundRead: [COLOR] BACKGROUND_READ, one entry a value (0, 1, 2).
constexpr int kBackgroundReadChoices = 3;
std::u16string BackgroundReadChoiceText(Language language, int entry);  // "" outside 0-2
// The entry a stored value of a Choice control shows (BACKGROUND_READ is the one
// list of that kind): as the player reads the value.
int ChoiceEntryOf(std::string_view stored);

constexpr const char* kPrefixFileFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

// What the ping button did.
struct PingOutcome {
  enum class Kind { Nothing, Value, SocketsError } kind = Kind::Nothing;
  std::string value;  // the round trip, for txtPingValue
};

class OptionForm {
 public:
  // reload makes the Settings load again from the file (Save calls it).
  OptionForm(Desktop& desktop, SettingsStore& store, Settings& settings,
             std::function<void()> reload);

  // Fills every control from the file, sets the Settings' prefix flag from
  // it, ticks the prefix and ping boxes by the Settings and selects the key
  // type entry of the Settings.
  void Load();

  // The value of a bound control: check boxes "0" or "1", text boxes their text.
  const std::string& Value(std::string_view control) const;
  bool Checked(std::string_view control) const;
  void SetValue(std::string_view control, std::string value);
  void SetChecked(std::string_view control, bool ticked);

  // Whether a control is enabled by the frame boxes (ChkPrifix, ChkPing,
  // ChkColor); every control outside the three frames is.
  bool Enabled(std::string_view control) const;
  // The controls one frame box enables, the frame first.
  static const std::vector<const char*>& FrameControls(std::string_view frameBox);

  // CobKeyEvent: the entry shown at load, and the text the list holds now.
  int KeyEventEntry() const { return keyEventEntry_; }
  const std::u16string& KeyEventText() const { return keyEventText_; }
  // The list's text as the user left it: a chosen entry or typed text.
  void SetKeyEventText(std::u16string text) { keyEventText_ = std::move(text); }
  void SelectKeyEvent(int entry);

  void ApplyPreset(int preset);

  // CmdPrifixBrowse: the chosen file goes into txtPrifixFile. False on cancel.
  bool BrowsePrefixFile(Hwnd owner);

  // CmdPingCurrent: resolves and pings the server box once; a round trip goes
  // into txtPingValue, a failed start of the sockets library shows its message.
  PingOutcome PingCurrent(Hwnd owner);

  // CmdOK: writes every key in order, sets the prefix value and flag, reloads.
  void Save();

  Language CurrentLanguage() const { return LanguageFromSetting(settings_.language); }

 private:
  Desktop& desktop_;
  SettingsStore& store_;
  Settings& settings_;
  std::function<void()> reload_;
  std::map<std::string, std::string, std::less<>> values_;
  int keyEventEntry_ = 0;
  std::u16string keyEventText_;
};

}  // namespace orvo::editor
