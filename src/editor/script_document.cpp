#include "editor/script_document.h"

#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"
#include "options/ui_text.h"
#include "platform/win_constants.h"

namespace orvo {

std::string ScriptNameOf(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string UnquotePath(std::string path) {
  const size_t b = path.find_first_not_of(' ');
  const size_t e = path.find_last_not_of(' ');
  if (b == std::string::npos) return "";
  path = path.substr(b, e - b + 1);
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  return path;
}

ScriptDocument::ScriptDocument(Desktop& desktop, const Settings& settings, SettingsStore& store,
                               ScriptGrid& grid, RunController& controller, PlayerView& view)
    : desktop_(desktop),
      settings_(settings),
      store_(store),
      grid_(grid),
      controller_(controller),
      view_(view) {}

void ScriptDocument::Tell(const std::string& english, const std::string& vietnamese) {
  const bool vn = LanguageFromSetting(settings_.language) == Language::Vietnamese;
  const Hwnd main = view_.MainWindow();
  CentredMessageBox(desktop_.dialogs, main, vn ? vietnamese : english, vn ? "Tho6ng ba1o" : "Information",
                    win::MB_ICONEXCLAMATION, main);
}

void ScriptDocument::ShowScriptName() {
  const Language lang = LanguageFromSetting(settings_.language);
  view_.SetStatusText(1, UiString(lang, 32) + AnsiToUnicode(scriptName_));
}

void ScriptDocument::NewScript() {
  scriptPath_.clear();
  grid_.Clear();
  controller_.SetStartRow(1);
  scriptName_.clear();
  view_.SetStatusText(2, UiString(LanguageFromSetting(settings_.language), 33));
}

void ScriptDocument::Save(bool askForName) {
  if (askForName || scriptPath_.empty()) {
    if (auto name = desktop_.dialogs.SaveFileName(view_.MainWindow(), kSaveFilter)) {
      scriptPath_ = *name;
      scriptName_ = ScriptNameOf(scriptPath_);
    }
  }
  if (!scriptPath_.empty()) {
    // The file is replaced whole through a temporary file: a failed save leaves the
    // old script as it was, and says so.
    if (desktop_.files.WriteFileAtomic(scriptPath_, SerializeScript(grid_))) {
      store_.WriteSetting("CONFIG", "LASTSAVE", scriptPath_);
    } else {
      Tell("The script could not be saved to " + scriptPath_ + ". The file on disk was not changed.",
           "Kho6ng the63 lu7u ki5ch ba3n va2o " + scriptPath_ + ". Te65p tre6n d9i4a kho6ng bi5 thay d9o63i.");
    }
  }
  ShowScriptName();
}

void ScriptDocument::SaveScript() { Save(false); }
void ScriptDocument::SaveScriptAs() { Save(true); }

bool ScriptDocument::ReadIntoGrid(const std::string& path) {
  const std::optional<std::string> text = desktop_.files.ReadFile(path);
  if (!text) {
    Tell("The script file " + path + " could not be opened.",
         "Kho6ng the63 mo73 te65p ki5ch ba3n " + path + ".");
    return false;
  }
  const LoadReport report = AppendScriptText(*text, grid_);
  if (!report.unreadableLines.empty()) {
    std::string numbers;
    for (size_t i = 0; i < report.unreadableLines.size(); ++i) {
      if (i > 0) numbers += ", ";
      if (i == 20) {
        numbers += "...";
        break;
      }
      numbers += std::to_string(report.unreadableLines[i]);
    }
    Tell("Some lines of " + ScriptNameOf(path) + " could not be read and were skipped: " + numbers + ".",
         "Mo65t so61 do2ng cu3a " + ScriptNameOf(path) + " kho6ng d9o5c d9u7o75c va2 d9a4 bi5 bo3 qua: " +
             numbers + ".");
  }
  return true;
}

bool ScriptDocument::LoadScriptFile() {
  const auto name = desktop_.dialogs.OpenFileName(view_.MainWindow(), kOpenFilter);
  if (!name) return false;
  scriptPath_ = *name;
  scriptName_ = ScriptNameOf(scriptPath_);
  ReadIntoGrid(scriptPath_);
  AfterLoad();
  return true;
}

void ScriptDocument::AfterLoad() {
  controller_.SetStartRow(1);
  ShowScriptName();
  const Language lang = LanguageFromSetting(settings_.language);
  view_.SetStatusText(2, UiString(lang, 33) + AnsiToUnicode("0/" + std::to_string(grid_.Rows() - 1)));
}

void ScriptDocument::OpenScript() {
  grid_.Clear();
  LoadScriptFile();
}

void ScriptDocument::ImportScript() { LoadScriptFile(); }

bool ScriptDocument::OpenScriptFromCommandLine(const std::string& rawPath) {
  const std::string path = UnquotePath(rawPath);
  if (path.empty()) return false;
  scriptName_ = ScriptNameOf(path);
  const bool read = ReadIntoGrid(path);
  AfterLoad();
  return read;
}

}  // namespace orvo
