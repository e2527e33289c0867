#include "aids/hotkeys.h"

#include <cctype>
#include <utility>
#include <vector>

#include "platform/win_constants.h"
#include "script/settings_table.h"
#include "trace/trace.h"

namespace orvo {
namespace {

// Profile keys ignore letter case.
bool SameKeyName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string HotkeyKeyName(uint32_t vk) {
  if (vk >= 112 && vk <= 127) return "F" + std::to_string(vk - 111);
  if (vk >= 96 && vk <= 105) return std::string(1, char('0' + (vk - 96)));
  if (vk >= 48 && vk <= 57) return std::string(1, char(vk));
  return "";
}

void HotkeyHook::SetEnabled(bool ticked) {
  if (!ticked) {
    Remove();
    return;
  }
  if (hook_ != 0) return;
  hook_ = desktop_.hooks.InstallKeyboardHook(
      [this](const KeyboardHookEvent& e) { OnKeyboardEvent(e); });
  if (hook_ == 0) TraceWarning("the hotkey hook could not be installed: the hotkeys do nothing");
}

void HotkeyHook::Remove() {
  if (hook_ == 0) return;
  desktop_.hooks.RemoveHook(hook_);
  hook_ = 0;
}

void HotkeyHook::OnKeyboardEvent(const KeyboardHookEvent& e) {
  // System keys (Alt held, F10) trigger nothing; modifiers are not looked at.
  const uint32_t vk = e.vk & 0xFFFF;
  if (e.message == win::WM_KEYDOWN) {
    Dispatch(vk);
    return;
  }
  constexpr uint32_t kKeyI = 73;
  if (e.message == win::WM_KEYUP && vk == kKeyI && e.ctrl && e.shift) target_.InsertLeftClick();
}

void HotkeyHook::Dispatch(uint32_t vk) {
  const std::string name = HotkeyKeyName(vk);
  if (name.empty()) return;
  // Read at every press: a changed file acts at the next one.
  const std::string action = store_.ReadSetting(kHotkeySection, name, "");
  if (action.empty()) return;
  if (action == kHotkeyRun) {
    if (target_.State() != RunState::Run) target_.Run();
    return;
  }
  if (action == kHotkeyStop) {
    if (target_.State() != RunState::Stop) target_.Stop();
    return;
  }
  if (action == kHotkeyPause) {
    if (target_.State() == RunState::Run) target_.Pause();
    return;
  }
  if (!desktop_.files.FileExists(action)) return;
  if (target_.State() == RunState::Run) target_.Pause();
  target_.RunScriptFile(action);
}

// ---------------------------------------------------------------- the editor

const std::vector<std::string>& HotkeyEditorNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (int i = 1; i <= 12; ++i) v.push_back("F" + std::to_string(i));
    for (char c = '0'; c <= '9'; ++c) v.push_back(std::string(1, c));
    return v;
  }();
  return names;
}

const std::vector<std::string>& HotkeyListEntries() {
  static const std::vector<std::string> entries = [] {
    std::vector<std::string> v{""};
    for (const auto& n : HotkeyEditorNames()) v.push_back(n);
    return v;
  }();
  return entries;
}

HotkeyEditorState LoadHotkeyEditor(const SettingsStore& store) {
  HotkeyEditorState s;
  s.waiting = ReadSettingText(store, &Settings::waitRunScripts);
  for (const std::string& name : HotkeyEditorNames()) {
    const std::string value = store.ReadSetting(kHotkeySection, name, "");
    if (value.empty()) continue;
    if (value == kHotkeyRun) {
      s.run = name;
    } else if (value == kHotkeyPause) {
      s.pause = name;
    } else if (value == kHotkeyStop) {
      s.stop = name;
    } else {
      s.scripts.push_back(name + "=" + value);
    }
  }
  return s;
}

bool AddHotkeyScript(HotkeyEditorState& state, const std::string* chosenPath) {
  if (state.addNew.empty() || !chosenPath || chosenPath->empty()) return false;
  state.scripts.push_back(state.addNew + "=" + *chosenPath);
  return true;
}

void SaveHotkeyEditor(SettingsStore& store, const HotkeyEditorState& state) {
  WriteSettingText(store, &Settings::waitRunScripts, state.waiting);
  // The value each name ends with, as if every binding were written in turn (every
  // editor name empty, the script lines, then run, pause and stop), with the names
  // in the order of their first write. Each is then written once: a name that
  // keeps its value leaves the file as it is.
  std::vector<std::pair<std::string, std::string>> bound;
  auto bind = [&bound](const std::string& name, const std::string& value) {
    for (auto& [n, v] : bound) {
      if (SameKeyName(n, name)) {
        v = value;
        return;
      }
    }
    bound.emplace_back(name, value);
  };
  for (const std::string& name : HotkeyEditorNames()) bind(name, "");
  for (const std::string& line : state.scripts) {
    if (line.empty()) continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;  // the editor makes no such line
    bind(line.substr(0, eq), line.substr(eq + 1));
  }
  if (!state.run.empty()) bind(state.run, kHotkeyRun);
  if (!state.pause.empty()) bind(state.pause, kHotkeyPause);
  if (!state.stop.empty()) bind(state.stop, kHotkeyStop);
  for (const auto& [name, value] : bound) store.WriteSetting(kHotkeySection, name, value);
}

}  // namespace orvo
