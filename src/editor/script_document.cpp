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

namespace {

std::u16string Vn(std::string_view notation) { return TypingToUnicode(notation); }

// What the question compares: every script row's cells but the row number and
// the action name, each with its length, so no two grids read alike.
uint64_t ScriptFingerprint(const ScriptGrid& grid) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  auto mix = [&h](unsigned char byte) {
    h ^= byte;
    h *= 1099511628211ull;
  };
  auto mixNumber = [&mix](uint64_t n) {
    for (int i = 0; i < 8; ++i) mix(static_cast<unsigned char>(n >> (8 * i)));
  };
  mixNumber(static_cast<uint64_t>(grid.Rows()));
  for (int32_t r = 1; r < grid.Rows(); ++r) {
    for (int c = kColValues; c < kGridColumns; ++c) {
      const std::string_view cell = grid.TextMatrix(r, c);
      mixNumber(cell.size());
      for (char ch : cell) mix(static_cast<unsigned char>(ch));
    }
  }
  return h;
}

}  // namespace

std::u16string SaveChangesQuestion(Language language, const std::string& scriptName) {
  // The name is shown as it stands: only the fixed text is in typing notation.
  if (language == Language::Vietnamese) {
    if (scriptName.empty()) return Vn("Lu7u thay d9o63i va2o ki5ch ba3n mo71i?");
    return Vn("Lu7u thay d9o63i va2o ") + AnsiToUnicode(scriptName) + u"?";
  }
  if (scriptName.empty()) return u"Save changes to the new script?";
  return u"Save changes to " + AnsiToUnicode(scriptName) + u"?";
}

ScriptDocument::ScriptDocument(Desktop& desktop, const Settings& settings, SettingsStore& store,
                               ScriptGrid& grid, RunController& controller, PlayerView& view)
    : desktop_(desktop),
      settings_(settings),
      store_(store),
      grid_(grid),
      controller_(controller),
      view_(view) {
  MarkUnchanged();
}

void ScriptDocument::Tell(const std::string& english, const std::u16string& vietnamese) {
  // A run from the command line asks nothing: the player's quiet notice takes it.
  if (controller_.quietNotice) return controller_.quietNotice(english);
  const bool vn = LanguageFromSetting(settings_.language) == Language::Vietnamese;
  const Hwnd main = view_.MainWindow();
  desktop_.dialogs.MessageBox(main, vn ? vietnamese : AnsiToUnicode(english),
                              vn ? TypingToUnicode(std::string_view("Tho6ng ba1o")) : u"Information",
                              win::MB_ICONEXCLAMATION, main);
}

void ScriptDocument::ShowScriptName() {
  const Language lang = LanguageFromSetting(settings_.language);
  view_.SetStatusText(1, UiString(lang, 32) + AnsiToUnicode(scriptName_));
}

void ScriptDocument::MarkUnchanged() { savedFingerprint_ = ScriptFingerprint(grid_); }

bool ScriptDocument::Changed() const { return ScriptFingerprint(grid_) != savedFingerprint_; }

bool ScriptDocument::OfferToSaveChanges(bool unattended) {
  if (!Changed()) return true;
  if (unattended || controller_.quietNotice) return true;
  const Language lang = LanguageFromSetting(settings_.language);
  const Hwnd main = view_.MainWindow();
  const int32_t answer =
      desktop_.dialogs.MessageBox(main, SaveChangesQuestion(lang, scriptName_), kProgramTitle,
                                  win::MB_YESNOCANCEL | win::MB_ICONQUESTION, main);
  switch (answer) {
    case win::IDNO:
      return true;
    case win::IDYES:
      Save(false);
      // No name given, or the file could not be written: the changes are still only here.
      return !Changed();
    default:
      return false;  // Cancel, the box closed, or no box at all
  }
}

void ScriptDocument::NewScript() {
  scriptPath_.clear();
  grid_.Clear();
  controller_.SetStartRow(1);
  scriptName_.clear();
  view_.SetStatusText(2, UiString(LanguageFromSetting(settings_.language), 33));
  MarkUnchanged();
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
      MarkUnchanged();
    } else {
      Tell("The script could not be saved to " + scriptPath_ + ". The file on disk was not changed.",
           Vn("Kho6ng the63 lu7u ki5ch ba3n va2o ") + AnsiToUnicode(scriptPath_) +
               Vn(". Te65p tre6n d9i4a kho6ng bi5 thay d9o63i."));
    }
  }
  ShowScriptName();
}

void ScriptDocument::SaveScript() { Save(false); }
void ScriptDocument::SaveScriptAs() { Save(true); }

std::optional<std::string> ScriptDocument::ReadScriptText(const std::string& path) {
  std::optional<std::string> text = desktop_.files.ReadFile(path);
  if (!text) {
    Tell("The script file " + path + " could not be opened.",
         Vn("Kho6ng the63 mo73 te65p ki5ch ba3n ") + AnsiToUnicode(path) + u".");
  }
  return text;
}

void ScriptDocument::AppendRows(const std::string& path, const std::string& text) {
  const LoadReport report = AppendScriptText(text, grid_);
  if (report.skippedLines.empty()) return;
  std::string numbers;
  for (size_t i = 0; i < report.skippedLines.size(); ++i) {
    if (i > 0) numbers += ", ";
    if (i == 20) {
      numbers += "...";
      break;
    }
    numbers += std::to_string(report.skippedLines[i]);
  }
  const std::string name = ScriptNameOf(path);
  Tell("Some lines of " + name + " could not be read and were skipped: " + numbers + ".",
       Vn("Mo65t so61 do2ng cu3a ") + AnsiToUnicode(name) +
           Vn(" kho6ng d9o5c d9u7o75c va2 d9a4 bi5 bo3 qua: ") + AnsiToUnicode(numbers) + u".");
}

std::optional<std::pair<std::string, std::string>> ScriptDocument::ChooseAndReadFile() {
  const auto name = desktop_.dialogs.OpenFileName(view_.MainWindow(), kOpenFilter);
  if (!name) return std::nullopt;
  std::optional<std::string> text = ReadScriptText(*name);
  if (!text) return std::nullopt;
  return std::make_pair(*name, std::move(*text));
}

void ScriptDocument::AfterLoad() {
  controller_.SetStartRow(1);
  ShowScriptName();
  const Language lang = LanguageFromSetting(settings_.language);
  view_.SetStatusText(2, UiString(lang, 33) + AnsiToUnicode("0/" + std::to_string(grid_.Rows() - 1)));
}

void ScriptDocument::OpenScript() {
  const auto file = ChooseAndReadFile();
  if (!file) return;
  grid_.Clear();
  scriptPath_ = file->first;
  scriptName_ = ScriptNameOf(scriptPath_);
  AppendRows(file->first, file->second);
  AfterLoad();
  MarkUnchanged();
}

void ScriptDocument::ImportScript() {
  const auto file = ChooseAndReadFile();
  if (!file) return;
  AppendRows(file->first, file->second);
  AfterLoad();
}

bool ScriptDocument::OpenScriptFromCommandLine(const std::string& rawPath) {
  const std::string path = UnquotePath(rawPath);
  if (path.empty()) return false;
  scriptName_ = ScriptNameOf(path);
  const std::optional<std::string> text = ReadScriptText(path);
  if (text) AppendRows(path, *text);
  AfterLoad();
  MarkUnchanged();
  return text.has_value();
}

}  // namespace orvo
