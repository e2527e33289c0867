#include "editor/variables_form.h"

#include <cctype>
#include <cstddef>

#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"
#include "platform/win_constants.h"
#include "storage/variables.h"

namespace orvo::editor {
namespace {

const std::vector<int> kWidths = {470, 2000, 2500};

// A line of the file and the end it had: CR LF, LF, a lone CR, or none at the end.
struct FileLine {
  std::string text;
  std::string end;
};

std::vector<FileLine> Lines(const std::string& data) {
  std::vector<FileLine> lines;
  size_t start = 0;
  while (start < data.size()) {
    const size_t at = data.find_first_of("\r\n", start);
    if (at == std::string::npos) {
      lines.push_back({data.substr(start), ""});
      break;
    }
    const size_t endSize = (data[at] == '\r' && at + 1 < data.size() && data[at + 1] == '\n') ? 2 : 1;
    lines.push_back({data.substr(start, at - start), data.substr(at, endSize)});
    start = at + endSize;
  }
  return lines;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}

// The name of a section header line ("[VARIABLES]"), nothing for any other line.
std::optional<std::string> SectionName(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line[first] != '[') return std::nullopt;
  const size_t close = line.find(']', first);
  if (close == std::string::npos) return std::nullopt;
  std::string name = line.substr(first + 1, close - first - 1);
  const size_t b = name.find_first_not_of(" \t");
  const size_t e = name.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : name.substr(b, e - b + 1);
}

// A variable of the section: a line with "=" that is neither blank nor a comment.
bool IsVariableLine(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line[first] == ';') return false;
  return line.find('=') != std::string::npos;
}

// Walks the lines, telling each one whether it stands in a VARIABLES section.
template <typename Visit>
void ForEachLine(const std::vector<FileLine>& lines, Visit visit) {
  bool inVariables = false;
  for (const FileLine& line : lines) {
    if (const auto section = SectionName(line.text)) {
      inVariables = EqualNoCase(*section, kVariablesSection);
      visit(line, /*header=*/true, inVariables);
      continue;
    }
    visit(line, /*header=*/false, inVariables);
  }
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
  // Only the variables' section: other sections and comments are no variables.
  ForEachLine(Lines(*data), [this](const FileLine& line, bool header, bool inVariables) {
    if (header || !inVariables || !IsVariableLine(line.text)) return;
    const size_t eq = line.text.find('=');
    table_.AppendRow({line.text.substr(0, eq), line.text.substr(eq + 1)});
  });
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

std::string VariablesForm::FileText(const std::string& current) const {
  const auto row = [this](int32_t r) {
    return table_.Text(r, kVariableColName) + "=" + table_.Text(r, kVariableColValue);
  };
  const std::vector<FileLine> lines = Lines(current);
  // A file of the variables alone is written as it always was: the header, the
  // grid, one empty line.
  bool variablesAlone = true;
  ForEachLine(lines, [&](const FileLine& line, bool header, bool inVariables) {
    if (line.text.find_first_not_of(" \t") == std::string::npos) return;
    if (!inVariables || (!header && !IsVariableLine(line.text))) variablesAlone = false;
  });
  if (variablesAlone) {
    std::string text = "[" + std::string(kVariablesSection) + "]\r\n";
    for (int32_t r = 1; r < table_.Rows(); ++r) text += row(r) + "\r\n";
    return text + "\r\n";
  }
  std::vector<FileLine> out;
  std::vector<bool> written(static_cast<size_t>(table_.Rows()), false);
  // New variables go after the last variable of the first section, or after its header.
  std::optional<size_t> insertAt;
  bool firstSectionOpen = false;
  ForEachLine(lines, [&](const FileLine& line, bool header, bool inVariables) {
    if (header) {
      firstSectionOpen = inVariables && !insertAt;
      out.push_back(line);
      if (firstSectionOpen) insertAt = out.size();
      return;
    }
    if (!inVariables || !IsVariableLine(line.text)) {
      out.push_back(line);
      return;
    }
    // A variable of the file stands where it stood, with the grid's value; one
    // the grid no longer holds goes.
    const std::string name = line.text.substr(0, line.text.find('='));
    for (int32_t r = 1; r < table_.Rows(); ++r) {
      if (written[size_t(r)] || table_.Text(r, kVariableColName) != name) continue;
      written[size_t(r)] = true;
      out.push_back({row(r), line.end});
      break;
    }
    if (firstSectionOpen) insertAt = out.size();
  });
  std::vector<FileLine> added;
  for (int32_t r = 1; r < table_.Rows(); ++r) {
    if (!written[size_t(r)]) added.push_back({row(r), "\r\n"});
  }
  if (!insertAt) {
    // No section yet: it goes at the end, as the file has always been written.
    if (!out.empty() && out.back().end.empty()) out.back().end = "\r\n";
    out.push_back({"[" + std::string(kVariablesSection) + "]", "\r\n"});
    out.insert(out.end(), added.begin(), added.end());
    out.push_back({"", "\r\n"});
  } else if (!added.empty()) {
    if (*insertAt > 0 && out[*insertAt - 1].end.empty()) out[*insertAt - 1].end = "\r\n";
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(*insertAt), added.begin(), added.end());
  }
  std::string text;
  for (const FileLine& line : out) text += line.text + line.end;
  return text;
}

bool VariablesForm::Close(Hwnd owner) {
  if (unreadable_) return false;
  const std::string path = store_.VariablesPath();
  // The file as it is now: the dialog's own writes are in it, and every line
  // outside the variables stays as it stands.
  std::optional<std::string> current = std::string();
  if (desktop_.files.FileExists(path)) current = desktop_.files.ReadFile(path);
  if (current && desktop_.files.WriteFileAtomic(path, FileText(*current))) return true;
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
