#include "editor/option_form.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"
#include "platform/win_constants.h"
#include "player/ping_gate.h"
#include "script/cell_number.h"
#include "script/settings_table.h"

namespace orvo::editor {
namespace {

using K = OptionKind;

// The controls bound to a key, in the order Save writes their keys. The key, its
// section and what a missing key shows come from the key's row of SettingKeys().
struct Control {
  const char* control;
  SettingMember member;
  OptionKind kind;
  // What the dialog shows for a missing key where it differs from the loader's
  // default; its Save then writes this value.
  const char* shownIfMissing = nullptr;
};

using S = Settings;
// Takes its value from the Settings, not the file, and stores the code of its entry.
constexpr const char* kKeyEventList = "CobKeyEvent";

const Control kControls[] = {
    {"ChkClientToScreen", &S::screenToClient, K::Check},
    {"ChkShowMessage", &S::orvoMsg, K::Check},
    {"ChkRunHide", &S::runScriptHide, K::Check},
    {"ChkHandle", &S::controlHandle, K::Check},
    {"ChkCaption", &S::controlCaption, K::Check},
    {"ChkWindowLag", &S::checkWindowLag, K::Check},
    {"ChkFixDeviationXY", &S::fixDeviationXY, K::Check},
    {"ChkAutoGetColor", &S::autoGetColor, K::Check},
    {"ChkColor", &S::checkColor, K::Check},
    {"chkIgnoreClick", &S::ignoreClick, K::Check},
    {"chkUnlimted", &S::checkUnlimited, K::Check},
    {"txtNumberCheckColor", &S::checkNumber, K::AsTyped},
    {"chkCtrl", &S::keyboardCtrl, K::Check},
    {"chkShift", &S::keyboardShift, K::Check},
    {"chkAlt", &S::keyboardAlt, K::Check},
    {"ChkWindow", &S::keyboardWindow, K::Check},
    {"ChkKeyUp", &S::keyUp, K::Check},
    {"txtSpeedKeyboard", &S::sleepBetweenKeys, K::AsTyped},
    {"txtWaitWindow", &S::waitWindowExists, K::AsTyped},
    {"txtSpeedMouse", &S::sleepMouseDownAndUp, K::Number},
    {"txtSpeedKeyDownUp", &S::sleepKeyDownAndUp, K::Number, "0"},
    {"txtTicker", &S::ticker, K::Number},
    {kKeyEventList, &S::recordKeyEvent, K::AsTyped},
    {"ChkPrifix", &S::prefixOn, K::Check},
    {"ChkPrifixRandom", &S::prefixRandom, K::Check},
    {"txtPrifixValue", &S::prefixValue, K::AsTyped},
    {"txtPrifixFrom", &S::prefixFrom, K::AsTyped},
    {"txtPrifixTo", &S::prefixTo, K::AsTyped},
    {"txtPrifixFile", &S::prefixFile, K::AsTyped},
    {"ChkPing", &S::ping, K::Check},
    {"txtPingServer", &S::pingServer, K::AsTyped},
    {"txtPingValue", &S::pingValue, K::AsTyped},
    {"txtPingNumber", &S::pingNumber, K::AsTyped},
    {"ChkRunWindowsSelected", &S::runWindowsSelected, K::Check},
    {"ChkAttachThreadInput", &S::attachThreadInput, K::Check, "0"},
    {"txtWParamLMouse", &S::wParamLMouse, K::Number},
    {"txtWParamRMouse", &S::wParamRMouse, K::Number},
    {"txtWParamMMouse", &S::wParamMMouse, K::Number},
    {"ChkSetActiveWindow", &S::setActiveWindow, K::Check},
    {"chkClickRootWindows", &S::clickRootWindows, K::Check},
    {"chkSendKeyRootWindows", &S::sendkeyRootWindows, K::Check},
    {"chkMoveMouseClick", &S::moveMouseClick, K::Check},
    {"CobBackgroundRead", &S::backgroundRead, K::Choice},
};

const std::vector<OptionBinding>& Bindings() {
  static const std::vector<OptionBinding> bindings = [] {
    std::vector<OptionBinding> out;
    for (const Control& c : kControls) {
      if (std::string_view(c.control) == kKeyEventList) continue;
      const SettingKey& row = SettingKeyOf(c.member);
      out.push_back({c.control, row.section, row.key,
                     c.shownIfMissing ? c.shownIfMissing : row.defaultValue, c.kind});
    }
    return out;
  }();
  return bindings;
}

// How a caption reaches the screen.
enum class Form {
  Check,   // check boxes, frames and buttons: Vietnamese converted from the notation
  Label,   // the Unicode label: converted word by word in both languages
  Plain,   // the same text in both languages, shown as it is
  Row,     // a row of the UI string table, in both languages
};

struct Caption {
  const char* control;
  Form form;
  const char* english;
  const char* vietnamese;  // typing notation; nullptr: the English text
  int row;
};

const std::vector<Caption> kCaptions = {
    {"ChkHandle", Form::Check, "Control the window is selected", "D9ie62u khie63n theo cu73a so63", 0},
    {"ChkClientToScreen", Form::Check, "Move mouse to the screen mouse click",
     "D9u7a con chuo65t va2o ma2n hi2nh khi ki1ch chuo65t", 0},
    {"ChkCaption", Form::Check, "Control the window with caption", "D9ie62u khie63n theo te6n cu73a so63", 0},
    {"ChkRunHide", Form::Check, "Hide the Orvo when run script", "A63n chu7o7ng tri2nh ORVO khi cha5y ki5ch ba3n", 0},
    {"ChkKeyUp", Form::Row, nullptr, nullptr, 119},
    {"ChkShowMessage", Form::Check, "Show message box 'Finish'", "Hie65n tho6ng ba1o 'D9a4 cha5y xong ki5ch ba3n'", 0},
    {"ChkWindowLag", Form::Row, nullptr, nullptr, 116},
    {"ChkAutoGetColor", Form::Check, "Auto get color", "Tu75 d9o65ng la61y ma4 ma2u", 0},
    {"ChkFixDeviationXY", Form::Check, "Fix deviation of (X, Y)", "Chi3nh la5i d9o65 le65ch to5a d9o65 x,y", 0},
    {"ChkRunWindowsSelected", Form::Check, "Run with windows seleted", "Cha5y vo71i cu73a so63 d9u7o75c cho5n", 0},
    {"ChkAttachThreadInput", Form::Check, "Attach Thread Input", "Gia4 la65p cu73a so63 hie65n ha2nh", 0},
    {"ChkSetActiveWindow", Form::Check, "Set Active Window", "Hie65n thi5 cu73a so63 d9ang d9ie62u kie63n", 0},
    {"chkSendKeyRootWindows", Form::Check, "Sendkey Root Windows", "Go73i phi1m va2o cu73a so63 ROOT", 0},
    {"chkClickRootWindows", Form::Check, "Click Root Windows", "Ki1ch chuo65t va2o cu73a so63 ROOT", 0},
    {"chkMoveMouseClick", Form::Check, "Move mouse when click", "Duy chuye63n chuo65t tru7o7c1 khi ki1ch chuo65t", 0},
    {"ChkPrifix", Form::Check, "Prifix value:", "Gia1 tri5 prifix:", 0},
    {"ChkPrifixRandom", Form::Check, "Use prifix random value", "Du2ng nga64u nhie6n gia1 tri5 prifix", 0},
    {"lblPrifixFrom", Form::Label, "Value from:", "Gia1 tri5 tu72:", 0},
    {"lblPrifixTo", Form::Label, "to", "d9e61n", 0},
    {"lblPrifixFile", Form::Label, "Tu72 ta65p tin:", nullptr, 0},
    {"CmdPrifixBrowse", Form::Plain, "...", nullptr, 0},
    {"ChkPing", Form::Plain, "Ping IP:", nullptr, 0},
    {"lblPingValue", Form::Label, "Value:", "gia1 tri5 ping:", 0},
    {"CmdPingCurrent", Form::Plain, "...", nullptr, 0},
    {"lblPingNumber", Form::Label, "Number:", "so61 la62n ping:", 0},
    {"ChkColor", Form::Check, "Use Colors:", "Du2ng ma4 ma2u:", 0},
    {"chkIgnoreClick", Form::Check, "Ignore Click", "Bo3 qua le65nh", 0},
    {"chkUnlimted", Form::Check, "Check unlimited", "Kho6ng gio71i ha5n", 0},
    {"FrOthers", Form::Check, "Others", "Tu2y cho5n kha1c:", 0},
    {"lblSpeedKeyboard", Form::Label, "Speed keyboard: ", "To61c d9o65 go4 phi1m:", 0},
    {"lblSpeedMouse", Form::Label, "Speed mouse down and up: ", "Tho72i gian nha61n va2 tha3 chuo65t:", 0},
    {"lblWaitHandle", Form::Label, "Check exist window: ", "Cho72 cu73a so63 to62n ta5i:", 0},
    {"lblSleepKeyDownAndUp", Form::Label, "Speed key down and up: ", "Tho72i gian ba61m va2 tha3 phi1m:", 0},
    {"lblTicker", Form::Label, "Ticker", "To61c d9o65 do2ng le65nh:", 0},
    {"lblRecordKeyBoard", Form::Label, "Record key type:", "Cho5n kie63u ghi phi1m:", 0},
    // "kích" stands in Windows-1252 among the notation.
    {"lblwParamLMouse", Form::Label, "Set value wparam Left/Right/Midle of Mouse:",
     "D9a85t gia1 tri5 wpa cu3a k\xED" "ch chuo65t Left-Right-Middle:", 0},
    {"lblUserKeyboard", Form::Label, "Use keyboard:", "Du2ng chie61m phi1m:", 0},
    {"chkCtrl", Form::Plain, "Ctrl", nullptr, 0},
    {"chkShift", Form::Plain, "Shift", nullptr, 0},
    {"chkAlt", Form::Plain, "Alt", nullptr, 0},
    {"ChkWindow", Form::Plain, "Window", nullptr, 0},
    {"CmdOK", Form::Check, "Save", "Lu7u", 0},
    {"CmdClose", Form::Check, "Close", "D9o1ng", 0},
    {"FrmOption", Form::Plain, "Options", nullptr, 0},
    {"lblBackgroundRead", Form::Label, "Covered windows:", "Cu73a so63 bi5 che:", 0},
};

// CobBackgroundRead's entries, by the value each stores.
struct ChoiceText {
  const char* english;
  const char* vietnamese;  // typing notation
};
const ChoiceText kBackgroundReadTexts[kBackgroundReadChoices] = {
    {"Read as the screen shows", "D9o5c nhu7 tre6n ma2n hi2nh"},
    {"Read by capture", "D9o5c ba82ng ca1ch chu5p"},
    {"By capture; minimised: skip row", "Chu5p; thu nho3: bo3 qua do2ng"},
};

const std::vector<const char*> kHandCursor = {"CmdOK",     "CmdClose",       "ChkClientToScreen",
                                              "ChkHandle", "ChkRunHide",     "ChkShowMessage",
                                              "CmdPrifixBrowse"};

const std::vector<const char*> kPrefixFrame = {"FrPrifix",      "txtPrifixValue", "txtPrifixFrom",
                                               "txtPrifixTo",   "txtPrifixFile",  "CmdPrifixBrowse",
                                               "ChkPrifixRandom"};
const std::vector<const char*> kPingFrame = {"FrPing", "txtPingServer", "txtPingValue",
                                             "txtPingNumber"};
const std::vector<const char*> kColorFrame = {"FrColor", "txtNumberCheckColor"};
const std::vector<const char*> kNoControls;

// The list's positions and the ActionCode each stands for.
constexpr const char* kKeyEventCodes[kKeyEventEntries] = {
    "None",           "KeyBoardChar",       "KeyBoardDown",     "KeyBoardUp",
    "KeyBoardDownUp", "KeyBoardDownUpAndChar", "KeyBoardSystemDown", "KeyBoardSystemUp",
    "KeyBoardSystemChar", "KeyBoardAutoIT"};

const std::vector<const char*> kPresetControls = {"txtWParamLMouse", "txtWParamRMouse",
                                                  "txtWParamMMouse"};

std::u16string Converted(const char* notation) { return TypingToUnicode(std::string_view(notation)); }

std::u16string LabelText(const char* notation) {
  return WordTypingToUnicode(AnsiToUnicode(notation));
}

}  // namespace

const std::vector<OptionBinding>& OptionBindings() { return Bindings(); }

const OptionBinding* FindOptionBinding(std::string_view control) {
  for (const auto& b : Bindings()) {
    if (control == b.control) return &b;
  }
  return nullptr;
}

std::u16string OptionCaption(Language language, std::string_view control) {
  const bool vn = language == Language::Vietnamese;
  for (const auto& c : kCaptions) {
    if (control != c.control) continue;
    switch (c.form) {
      case Form::Row:
        return UiString(language, c.row);
      case Form::Plain:
        return AnsiToUnicode(c.english);
      case Form::Check:
        return vn && c.vietnamese ? Converted(c.vietnamese) : AnsiToUnicode(c.english);
      case Form::Label:
        return LabelText(vn && c.vietnamese ? c.vietnamese : c.english);
    }
  }
  return u"";
}

const std::vector<const char*>& OptionHandCursorControls() { return kHandCursor; }

std::u16string OptionTooltip(Language language, std::string_view control) {
  if (control == "CmdOK") return UiString(language, 105);
  if (control == "CmdClose") return UiString(language, 106);
  if (control == "CmdPrifixBrowse") {
    return language == Language::Vietnamese ? Converted("Cho5n ta65p tin") : u"Select file";
  }
  return u"";
}

std::string NumberBoxText(std::string_view stored) {
  const double v = CellNumber(stored);
  // -0, and an exponent beyond any double, show as nothing typed would.
  if (v == 0 || !std::isfinite(v)) return "0";
  if (std::fabs(v) < 1e15 && v == std::floor(v)) {
    return std::to_string(static_cast<long long>(v));
  }
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15g", v);
  return buffer;
}

const char* KeyEventCode(int entry) {
  if (entry < 0 || entry >= kKeyEventEntries) return "";
  return kKeyEventCodes[entry];
}

std::u16string KeyEventEntryText(Language language, int entry) {
  const char* code = KeyEventCode(entry);
  if (!*code) return u"";
  return StoredTextToUnicode(language, ActionListName(language, ActionListPosition(code)));
}

int KeyEventEntryOf(const std::string& code) {
  for (int i = 0; i < kKeyEventEntries; ++i) {
    if (code == kKeyEventCodes[i]) return i;
  }
  return 0;
}

std::string KeyEventValueForText(Language language, const std::u16string& text) {
  for (int i = 0; i < kKeyEventEntries; ++i) {
    if (text == KeyEventEntryText(language, i)) return kKeyEventCodes[i];
  }
  return "";
}

std::u16string PresetText(int preset) {
  switch (preset) {
    case 0: return u"Default BUTTON";
    case 1: return u"MK BUTTON";
    default: return u"";
  }
}

std::optional<std::vector<std::string>> PresetValues(int preset) {
  switch (preset) {
    case 0: return std::vector<std::string>{"0", "0", "0"};
    // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON: the key-state flags of a button-down message.
    case 1: return std::vector<std::string>{"1", "2", "16"};
    default: return std::nullopt;
  }
}

const std::vector<const char*>& PresetControls() { return kPresetControls; }

std::u16string BackgroundReadChoiceText(Language language, int entry) {
  if (entry < 0 || entry >= kBackgroundReadChoices) return u"";
  const ChoiceText& c = kBackgroundReadTexts[entry];
  return language == Language::Vietnamese ? Converted(c.vietnamese) : AnsiToUnicode(c.english);
}

int ChoiceEntryOf(std::string_view stored) {
  return static_cast<int>(BackgroundReadFromSetting(CellWhole(stored)));
}

// ---------------------------------------------------------------- the form

OptionForm::OptionForm(Desktop& desktop, SettingsStore& store, Settings& settings,
                       std::function<void()> reload)
    : desktop_(desktop), store_(store), settings_(settings), reload_(std::move(reload)) {
  for (const auto& b : Bindings()) values_[b.control] = b.shownIfMissing;
}

void OptionForm::Load() {
  for (const auto& b : Bindings()) {
    const std::string stored = store_.ReadSetting(b.section, b.key, b.shownIfMissing);
    switch (b.kind) {
      case OptionKind::Check:
        values_[b.control] = CellWhole(stored) != 0 ? "1" : "0";
        break;
      case OptionKind::Number:
        values_[b.control] = NumberBoxText(stored);
        break;
      case OptionKind::AsTyped:
        values_[b.control] = stored;
        break;
      case OptionKind::Choice:
        values_[b.control] = std::to_string(ChoiceEntryOf(stored));
        break;
    }
  }
  LoadSettingKey(store_, SettingKeyOf(&Settings::prefixOn), settings_);
  if (settings_.prefixOn) SetChecked("ChkPrifix", true);
  if (settings_.ping) SetChecked("ChkPing", true);
  SelectKeyEvent(KeyEventEntryOf(settings_.recordKeyEvent));
}

const std::string& OptionForm::Value(std::string_view control) const {
  static const std::string kNone;
  auto it = values_.find(control);
  return it == values_.end() ? kNone : it->second;
}

bool OptionForm::Checked(std::string_view control) const { return Value(control) == "1"; }

void OptionForm::SetValue(std::string_view control, std::string value) {
  auto it = values_.find(control);
  if (it != values_.end()) it->second = std::move(value);
}

void OptionForm::SetChecked(std::string_view control, bool ticked) {
  SetValue(control, ticked ? "1" : "0");
}

const std::vector<const char*>& OptionForm::FrameControls(std::string_view frameBox) {
  if (frameBox == "ChkPrifix") return kPrefixFrame;
  if (frameBox == "ChkPing") return kPingFrame;
  if (frameBox == "ChkColor") return kColorFrame;
  return kNoControls;
}

bool OptionForm::Enabled(std::string_view control) const {
  for (const char* box : {"ChkPrifix", "ChkPing", "ChkColor"}) {
    for (const char* c : FrameControls(box)) {
      if (control == c) return Checked(box);
    }
  }
  return true;
}

void OptionForm::SelectKeyEvent(int entry) {
  keyEventEntry_ = entry >= 0 && entry < kKeyEventEntries ? entry : 0;
  keyEventText_ = KeyEventEntryText(CurrentLanguage(), keyEventEntry_);
}

void OptionForm::ApplyPreset(int preset) {
  const auto values = PresetValues(preset);
  if (!values) return;
  for (size_t i = 0; i < kPresetControls.size(); ++i) SetValue(kPresetControls[i], (*values)[i]);
}

bool OptionForm::BrowsePrefixFile(Hwnd owner) {
  const auto name = desktop_.dialogs.OpenFileName(owner, kPrefixFileFilter);
  if (!name) return false;
  SetValue("txtPrifixFile", *name);
  return true;
}

PingOutcome OptionForm::PingCurrent(Hwnd owner) {
  PingOutcome out;
  const std::string server = Value("txtPingServer");
  if (server.empty()) return out;
  std::string address = desktop_.network.ResolveHost(server);
  if (address.empty()) address = server;
  const int16_t t = PingRoundTrip(desktop_, address);
  if (t >= 0) {
    out.kind = PingOutcome::Kind::Value;
    out.value = std::to_string(t);
    SetValue("txtPingValue", out.value);
    return out;
  }
  out.kind = PingOutcome::Kind::SocketsError;
  const bool vn = CurrentLanguage() == Language::Vietnamese;
  CentredMessageBox(desktop_.dialogs, owner, vn ? "Ma1y chu3 bi5 sai, hay ma5ng bi5 lo64i." : "Ping error",
                    vn ? "Tho6ng ba1o" : "Message", win::MB_OK, owner);
  return out;
}

void OptionForm::Save() {
  for (const Control& c : kControls) {
    const bool keyEvent = std::string_view(c.control) == kKeyEventList;
    WriteSettingText(store_, c.member,
                     keyEvent ? KeyEventValueForText(CurrentLanguage(), keyEventText_) : values_[c.control]);
  }
  settings_.prefixValue = Value("txtPrifixValue");
  settings_.prefixOn = Checked("ChkPrifix");
  if (reload_) reload_();
}

}  // namespace orvo::editor
