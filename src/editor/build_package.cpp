#include "editor/build_package.h"

#include <algorithm>
#include <map>
#include <set>

#include "editor/script_document.h"  // kOpenFilter, kSaveFilter
#include "keyboard/ansi.h"
#include "keyboard/key_names.h"
#include "keyboard/vietnamese.h"
#include "keyboard/vni_windows.h"
#include "platform/win_constants.h"
#include "storage/scramble.h"
#include "storage/script_file.h"

namespace orvo::editor {
namespace {

struct ListHeader {
  const char* english;
  const char* vietnamese;  // VNI-Windows bytes
};

constexpr std::array<ListHeader, kBuildListCols> kListHeaders = {{
    {"No.", "STT"},
    {"Name", "Te\xE2" "n k\xF2" "ch ba\xFB" "n/Ph\xED" "m ta\xE9" "t"},
    {"Scripts", "Kie\xE5" "u"},
    {"File scripts", "\xD1\xF6\xF4\xF8" "ng da\xE3" "n k\xF2" "ch ba\xFB" "n"},
}};

struct ButtonCaption {
  const char* english;
  const char* vietnamese;  // typing notation
};

constexpr std::array<ButtonCaption, kBuildButtonCount> kButtonCaptions = {{
    {"New", "Ta5o mo71i"},
    {"Open", "Mo73"},
    {"Save", "Lu7u"},
    {"EXE", "Ta5o EXE"},
    {"Add", "Phi1m ta81t"},
    {"Them kich ban", "The6m ki5ch ba3n"},
    {"Remove", "Xo1a"},
}};

constexpr const char* kRunBinding = "HOTKEY_RUN";
constexpr const char* kPauseBinding = "HOTKEY_PAUSE";
constexpr const char* kStopBinding = "HOTKEY_STOP";

std::string FileNamePart(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t at = line.find(kFieldSeparator, start);
    if (at == std::string::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, at - start));
    start = at + kFieldSeparator.size();
  }
}

void AddOnce(std::vector<std::string>& list, const std::string& path) {
  if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
}

enum class CopyResult { Done, Skipped, SourceUnreadable, TargetUnwritable };

CopyResult CopyScrambledFile(FileOps& files, const std::string& source, const std::string& target) {
  if (source.empty() || target.empty()) return CopyResult::Skipped;
  const std::optional<std::string> text = files.ReadFile(source);
  if (!text) return CopyResult::SourceUnreadable;
  if (!files.WriteFileAtomic(target, ScrambleForBuild(*text))) return CopyResult::TargetUnwritable;
  return CopyResult::Done;
}

// A fixed text (English, or Vietnamese typing notation) as shown.
std::u16string Shown(Language language, const char* english, const char* vietnamese) {
  return language == Language::Vietnamese ? TypingToUnicode(std::string_view(vietnamese))
                                          : AnsiToUnicode(english);
}

}  // namespace

std::string BuildListHeaderStored(Language language, int32_t col) {
  if (col < 0 || col >= kBuildListCols) return "";
  const ListHeader& h = kListHeaders[static_cast<size_t>(col)];
  return language == Language::Vietnamese ? h.vietnamese : h.english;
}

std::u16string BuildListHeader(Language language, int32_t col) {
  return StoredTextToUnicode(language, BuildListHeaderStored(language, col));
}

std::u16string BuildButtonCaption(Language language, BuildButton button) {
  const ButtonCaption& c = kButtonCaptions[static_cast<size_t>(button)];
  return Shown(language, c.english, c.vietnamese);
}

const std::vector<std::string>& HotkeyChoices() {
  static const std::vector<std::string> choices = [] {
    std::vector<std::string> v{""};
    for (int i = 1; i <= 12; ++i) v.push_back("F" + std::to_string(i));
    for (int i = 0; i <= 9; ++i) v.push_back(std::to_string(i));
    return v;
  }();
  return choices;
}

std::string ListNameOfScript(const std::string& path) {
  const std::string name = FileNamePart(path);
  // Too short to hold an extension: the whole name says more than nothing.
  if (name.size() < 4) return name;
  return name.substr(0, name.size() - 4);
}

std::optional<std::string> DataFileName(const std::string& path) {
  std::string name = FileNamePart(path);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return name;
}

std::vector<std::optional<std::string>> DataFileNames(const TextTable& list) {
  // One script, however its path is spelt, is one copy.
  auto scriptKey = [](const std::string& path) {
    std::string key = AnsiUpper(path);
    std::replace(key.begin(), key.end(), '/', '\\');
    return key;
  };
  std::vector<std::string> scripts;  // distinct, in list order
  std::map<std::string, std::string> preferred;
  for (int32_t r = 1; r < list.Rows(); ++r) {
    const std::string& path = list.Text(r, kBuildPathCol);
    const std::optional<std::string> file = DataFileName(path);
    if (!file) continue;
    const std::string key = scriptKey(path);
    if (preferred.emplace(key, *file).second) scripts.push_back(key);
  }
  // Every script that can keep its own name keeps it, the first of a name first;
  // the others are numbered past every name taken.
  std::set<std::string> taken;
  std::map<std::string, std::string> chosen;
  for (const std::string& key : scripts) {
    if (taken.insert(AnsiUpper(preferred[key])).second) chosen[key] = preferred[key];
  }
  for (const std::string& key : scripts) {
    if (chosen.count(key)) continue;
    const std::string& name = preferred[key];
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = stem.size() == name.size() ? "" : name.substr(stem.size());
    for (int n = 2;; ++n) {
      const std::string candidate = stem + " (" + std::to_string(n) + ")" + extension;
      if (taken.insert(AnsiUpper(candidate)).second) {
        chosen[key] = candidate;
        break;
      }
    }
  }
  std::vector<std::optional<std::string>> names(static_cast<size_t>(std::max(list.Rows(), 1)));
  for (int32_t r = 1; r < list.Rows(); ++r) {
    const std::string& path = list.Text(r, kBuildPathCol);
    if (DataFileName(path)) names[static_cast<size_t>(r)] = chosen[scriptKey(path)];
  }
  return names;
}

std::string SerializeBuildList(const TextTable& list) {
  std::string text;
  for (int32_t r = 1; r < list.Rows(); ++r) {
    for (int32_t c = 0; c < kBuildListCols; ++c) {
      if (c > 0) text += kFieldSeparator;
      text += list.Text(r, c);
    }
    text += "\r\n";
  }
  return text + "\r\n";
}

int32_t AppendBuildListText(const std::string& text, TextTable& list) {
  int32_t added = 0;
  for (std::string_view line : SplitLines(text)) {
    if (line.empty()) continue;
    std::vector<std::string> fields = SplitFields(std::string(line));
    if (fields.size() > static_cast<size_t>(kBuildListCols)) continue;
    // Field 0 was the row number: the new row is numbered by its place.
    fields.erase(fields.begin());
    list.AppendRow(fields);
    ++added;
  }
  return added;
}

std::string ScrambleForBuild(const std::string& scriptText) {
  std::string out;
  for (std::string_view line : SplitLines(scriptText)) {
    out += ScrambleText(line, kBuildKey);
    out += "\r\n";
  }
  return out;
}

bool CopyScrambled(FileOps& files, const std::string& source, const std::string& target) {
  const CopyResult r = CopyScrambledFile(files, source, target);
  return r == CopyResult::Done || r == CopyResult::Skipped;
}

BuildOutcome BuildPackage(FileOps& files, SettingsStore& store, const TextTable& list) {
  BuildOutcome out;
  const std::string build = store.InFolder("Build");
  const std::string data = build + "\\data";
  const std::string ini = build + "\\AUTOCONFIG.ini";
  const std::string cursor = build + "\\harrow.cur";

  // 1. A package never keeps the settings or the pointer of an earlier build.
  for (const std::string& old : {ini, cursor}) {
    if (files.FileExists(old) && !files.DeleteFile(old)) AddOnce(out.unwritten, old);
  }
  // 2.
  if (!files.DirectoryExists(build)) files.CreateDirectory(build);
  if (!files.DirectoryExists(data)) files.CreateDirectory(data);
  // 3. Without an ORVO.ini every setting is its default, which the changes below
  // alone give as well; the pointer file is optional.
  const std::string ownIni = store.IniPath();
  if (files.FileExists(ownIni) && !files.CopyFile(ownIni, ini)) AddOnce(out.unwritten, ini);
  const std::string ownCursor = store.InFolder("harrow.cur");
  if (files.FileExists(ownCursor) && !files.CopyFile(ownCursor, cursor)) {
    AddOnce(out.unwritten, cursor);
  }

  // 4. The runner plays no script from the editor's last save, and script-file
  // bindings of F1 to F12 point into folders the package does not carry.
  bool iniWritten = store.WriteIni(ini, "CONFIG", "LASTSAVE", "");
  for (int i = 1; i <= 12; ++i) {
    const std::string key = "F" + std::to_string(i);
    const std::string value = store.ReadIni(ini, "HOTKEY", key, "");
    if (value == kRunBinding || value == kPauseBinding || value == kStopBinding) continue;
    iniWritten = store.WriteIni(ini, "HOTKEY", key, "") && iniWritten;
  }

  // 5. Two scripts of one file name from two folders get a data file each.
  const std::vector<std::optional<std::string>> dataNames = DataFileNames(list);
  int32_t process = 0;
  for (int32_t r = 1; r < list.Rows(); ++r) {
    const std::string& name = list.Text(r, kBuildNameCol);
    const std::string& path = list.Text(r, kBuildPathCol);
    const bool hotkey = list.Text(r, kBuildKindCol) == kKindHotkey;
    const std::optional<std::string>& file = dataNames[static_cast<size_t>(r)];
    if (!file) {
      out.refused.push_back({r, path, false});
      continue;
    }
    if (hotkey && name.empty()) {
      out.refused.push_back({r, path, true});
      continue;
    }
    const std::string relative = "data\\" + *file;
    if (hotkey) {
      iniWritten = store.WriteIni(ini, "HOTKEY", name, relative) && iniWritten;
    } else {
      const std::string section = "PROCESS" + FormatRowNumber(++process);
      iniWritten = store.WriteIni(ini, section, "NAME", name) && iniWritten;
      iniWritten = store.WriteIni(ini, section, "PATH", relative) && iniWritten;
    }
    const std::string target = data + "\\" + *file;
    switch (CopyScrambledFile(files, path, target)) {
      case CopyResult::Done:
      case CopyResult::Skipped:
        break;
      case CopyResult::SourceUnreadable:
        AddOnce(out.unreadable, path);
        break;
      case CopyResult::TargetUnwritable:
        AddOnce(out.unwritten, target);
        break;
    }
  }
  if (!iniWritten) AddOnce(out.unwritten, ini);

  // 6.
  out.runnerPath = build + "\\Kestrun.exe";
  const std::string runner = store.InFolder("Kestrun.exe");
  if (files.FileExists(runner)) {
    if (files.FileExists(out.runnerPath)) files.DeleteFile(out.runnerPath);
    out.runnerCopied = files.CopyFile(runner, out.runnerPath);
    if (!out.runnerCopied) AddOnce(out.unwritten, out.runnerPath);
  }
  return out;
}

std::u16string BuildOutcomeMessage(Language language, const BuildOutcome& outcome) {
  if (outcome.Complete()) return u"OK! " + AnsiToUnicode(outcome.runnerPath);
  const std::u16string br = u"\r\n";
  std::u16string text = Shown(language, "The package is not complete.", "Go1i chu7a d9a62y d9u3.");
  for (const BuildOutcome::RefusedRow& r : outcome.refused) {
    text += br + Shown(language, "Row ", "Do2ng ") + AnsiToUnicode(FormatRowNumber(r.row)) +
            Shown(language, " was not built: ", " kho6ng d9u7o75c ta5o: ");
    if (r.noKeyName) {
      text += Shown(language, "it has no key name.", "kho6ng co1 te6n phi1m.");
    } else {
      text += u"\"" + AnsiToUnicode(r.path) + u"\"" +
              Shown(language, " does not end in a file name.", " kho6ng co1 te6n te65p.");
    }
  }
  auto files = [&](const std::vector<std::string>& paths, const char* english, const char* viet) {
    if (paths.empty()) return;
    text += br + Shown(language, english, viet);
    for (const std::string& p : paths) text += br + u"    " + AnsiToUnicode(p);
  };
  files(outcome.unreadable, "These scripts could not be read:",
        "Kho6ng d9o5c d9u7o75c ca1c ki5ch ba3n sau:");
  files(outcome.unwritten, "These files could not be written:",
        "Kho6ng ghi d9u7o75c ca1c te65p sau:");
  return text;
}

BuildDialogModel::BuildDialogModel(Desktop& desktop, SettingsStore& store, Language language)
    : desktop_(desktop), store_(store), language_(language) {}

void BuildDialogModel::Tell(const std::u16string& text, bool problem) {
  if (!problem) {
    UnicodeMessageBox(desktop_.dialogs, text, u"", owner_);
    return;
  }
  desktop_.dialogs.MessageBox(owner_, text, Shown(language_, "Information", "Tho6ng ba1o"),
                              win::MB_ICONEXCLAMATION, owner_);
}

void BuildDialogModel::SelectScripts() {
  const std::optional<std::string> path = desktop_.dialogs.OpenFileName(owner_, kOpenFilter);
  if (!path || path->empty()) return;
  list_.AppendRow({ListNameOfScript(*path), kKindScript, *path});
}

bool BuildDialogModel::AddHotkeyScript(const std::string& key) {
  if (key.empty()) return false;
  const std::optional<std::string> path = desktop_.dialogs.OpenFileName(owner_, kOpenFilter);
  if (!path || path->empty()) return false;
  list_.AppendRow({key, kKindHotkey, *path});
  return true;
}

void BuildDialogModel::Remove() {
  if (list_.DataRows() == 1) {
    list_.RemoveRow(1);
    return;
  }
  if (list_.Row() < 1) return;
  list_.RemoveRow(list_.Row());
  list_.Renumber();
}

void BuildDialogModel::New() { list_.Clear(); }

void BuildDialogModel::Save() {
  if (const auto path = desktop_.dialogs.SaveFileName(owner_, kSaveFilter)) {
    if (!path->empty() && !desktop_.files.WriteFileAtomic(*path, SerializeBuildList(list_))) {
      Tell(Shown(language_, "The list could not be saved to ", "Kho6ng the63 lu7u danh sa1ch va2o ") +
               AnsiToUnicode(*path) + u".",
           true);
      return;
    }
  }
  Tell(u"OK", false);
}

void BuildDialogModel::Open() {
  const std::optional<std::string> path = desktop_.dialogs.OpenFileName(owner_, kOpenFilter);
  if (!path || path->empty()) return;
  const std::optional<std::string> text = desktop_.files.ReadFile(*path);
  if (!text) {
    Tell(Shown(language_, "The list file could not be opened: ", "Kho6ng the63 mo73 te65p danh sa1ch: ") +
             AnsiToUnicode(*path),
         true);
    return;
  }
  AppendBuildListText(*text, list_);
}

BuildOutcome BuildDialogModel::Build() {
  BuildOutcome outcome = BuildPackage(desktop_.files, store_, list_);
  Tell(BuildOutcomeMessage(language_, outcome), !outcome.Complete());
  return outcome;
}

}  // namespace orvo::editor
