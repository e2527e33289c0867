#include "editor/variables_form.h"

#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"
#include "platform/win_constants.h"
#include "storage/variables.h"

namespace orvo::editor {
namespace {

const std::vector<int> kWidths = {470, 2000, 2500};

bool Blank(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

// Lines as a text reader gives them: CR LF, LF or a lone CR ends a line.
std::vector<std::string> Lines(const std::string& data) {
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;
  for (size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      pending = false;
      if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
      continue;
    }
    line.push_back(c);
    pending = true;
  }
  if (pending) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

const std::vector<int>& VariableColumnWidths() { return kWidths; }

std::vector<std::u16string> VariableHeaders(Language language) {
  if (language == Language::Vietnamese) {
    // Stored in VNI-Windows, as the grid's font would show them.
    return {StoredTextToUnicode(language, "STT"), StoredTextToUnicode(language, "Te\xE2n bie\xE1n"),
            StoredTextToUnicode(language, "G\xED" "a tr\xF2 bie\xE1n")};
  }
  return {u"No.", u"Variable name", u"Variable value"};
}

std::u16string VariableNameLabel() { return WordTypingToUnicode(u"Te6n bie61n:"); }
std::u16string VariableValueLabel() { return WordTypingToUnicode(u"Gia1 tri5 bie61n:"); }

VariablesForm::VariablesForm(Desktop& desktop, SettingsStore& store, Language language)
    : desktop_(desktop), store_(store), language_(language) {}

void VariablesForm::Load(Hwnd owner) {
  table_.Clear();
  unreadable_ = false;
  const std::string path = store_.VariablesPath();
  if (!desktop_.files.FileExists(path)) return;
  const auto data = desktop_.files.ReadFile(path);
  if (!data) {
    // Rewriting from an empty grid would throw every variable away.
    unreadable_ = true;
    const std::u16string where = AnsiToUnicode(path);
    Tell(owner, u"The variables file " + where + u" could not be read. It will not be rewritten when this window closes.",
         TypingToUnicode(std::string_view("Kho6ng d9o5c d9u7o75c te65p bie61n ")) + where +
             TypingToUnicode(std::string_view(". Te65p se4 kho6ng bi5 ghi la5i khi d9o1ng cu73a so63 na2y.")));
    return;
  }
  for (const std::string& line : Lines(*data)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos || Blank(line)) continue;
    table_.AppendRow({line.substr(0, eq), line.substr(eq + 1)});
  }
}

void VariablesForm::Add(const std::string& name, const std::string& value) {
  if (name.empty() || value.empty()) return;
  bool found = false;
  for (int32_t r = 1; r < table_.Rows(); ++r) {
    if (table_.Text(r, kVariableColName) == name) {
      table_.SetText(r, kVariableColValue, value);
      found = true;
      break;
    }
  }
  if (!found) table_.AppendRow({name, value});
  StoreVariable(store_, name, value);
}

void VariablesForm::Delete() {
  if (table_.DataRows() == 1) {
    table_.RemoveRow(1);
  } else if (table_.Row() >= 1) {
    table_.RemoveRow(table_.Row());
    table_.Renumber();
  }
  table_.SetRow(table_.Row());
}

std::optional<std::pair<std::string, std::string>> VariablesForm::Selected() const {
  const int32_t r = table_.Row();
  if (r < 1 || r >= table_.Rows()) return std::nullopt;
  return std::make_pair(table_.Text(r, kVariableColName), table_.Text(r, kVariableColValue));
}

void VariablesForm::CellTextChanged(int32_t row, int32_t col, const std::string& text) {
  if (row < 1 || row >= table_.Rows()) return;
  if (table_.Text(row, col) != text) table_.SetText(row, col, text);
  if (col != kVariableColValue) return;
  store_.WriteVariable(kVariablesSection, table_.Text(row, kVariableColName), text);
}

std::string VariablesForm::FileText() const {
  std::string text = "[VARIABLES]\r\n";
  for (int32_t r = 1; r < table_.Rows(); ++r) {
    text += table_.Text(r, kVariableColName) + "=" + table_.Text(r, kVariableColValue) + "\r\n";
  }
  text += "\r\n";
  return text;
}

bool VariablesForm::Close(Hwnd owner) {
  if (unreadable_) return false;
  const std::string path = store_.VariablesPath();
  if (desktop_.files.WriteFileAtomic(path, FileText())) return true;
  const std::u16string where = AnsiToUnicode(path);
  Tell(owner,
       u"The variables file " + where +
           u" could not be rewritten. Its previous content is kept, so variables deleted here are still in it.",
       TypingToUnicode(std::string_view("Kho6ng the63 ghi la5i te65p bie61n ")) + where +
           TypingToUnicode(std::string_view(
               ". No65i dung cu4 d9u7o75c giu74 nguye6n, ca1c bie61n d9a4 xo1a va64n co2n trong te65p.")));
  return false;
}

void VariablesForm::Tell(Hwnd owner, const std::u16string& english, const std::u16string& vietnamese) {
  // The path is shown as it is: the notation is converted around it, never in it.
  const bool vn = language_ == Language::Vietnamese;
  desktop_.dialogs.MessageBox(owner, vn ? vietnamese : english,
                              vn ? TypingToUnicode(std::string_view("Tho6ng ba1o")) : u"Information",
                              win::MB_ICONEXCLAMATION, owner);
}

}  // namespace orvo::editor
