// FrmVariable's rules: the grid of Variables.ini, Add, Del, the boxes filled
// from the selected row, the inline edit of a value (written at once) and the
// rewrite of the whole file when the dialog closes.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/cell_edit.h"
#include "editor/text_table.h"
#include "options/ui_text.h"
#include "platform/desktop.h"
#include "script/settings.h"

namespace orvo::editor {

constexpr int32_t kVariableColName = 1;
constexpr int32_t kVariableColValue = 2;

// Only the value column opens inline; the arrows stay between columns 1 and 2.
constexpr CellEditRules kVariableEditRules{kVariableColValue, kVariableColValue, 1,
                                           kVariableColValue, true};

// Column widths (twips) and headers of the dialog's grid.
const std::vector<int>& VariableColumnWidths();
std::vector<std::u16string> VariableHeaders(Language language);
// The two labels, converted word by word from the typing notation.
std::u16string VariableNameLabel();
std::u16string VariableValueLabel();

class VariablesForm {
 public:
  // language: of the messages.
  VariablesForm(Desktop& desktop, SettingsStore& store, Language language);

  TextTable& Table() { return table_; }
  const TextTable& Table() const { return table_; }

  // Reads the variables' section into the grid: every line there with a "="
  // that is not a comment is a name (before the first "=") and a value (after
  // it). A file that is there but cannot be read is said so, and the close then
  // leaves it whole.
  void Load(Hwnd owner);

  // CmdAdd: changes the row of the same name (letter case counts) or appends
  // one, then writes the entry. Nothing when either text is empty.
  void Add(const std::string& name, const std::string& value);
  // CmdDel: the only variable, or the selected one (the rest renumbered).
  void Delete();
  // SelChange: the name and value of the selected variable row.
  std::optional<std::pair<std::string, std::string>> Selected() const;
  // A change of the inline editor's text: into the cell and, for the value
  // column, at once into the file.
  void CellTextChanged(int32_t row, int32_t col, const std::string& text);

  // The file as the close writes it from the file as it now is. A file of the
  // variables' section alone is written whole: "[VARIABLES]", a line for each
  // row, one more CR LF. In any other file the variables of the VARIABLES
  // section become the grid's (each in its place, the ones deleted gone, the
  // new ones after the last) and every other line stays as it stands; a file
  // without the section gets it at its end.
  std::string FileText(const std::string& current) const;
  // The close: the file rewritten through a temporary file. False, after
  // telling the user, when it could not be read or written; the old file then
  // stays as it was.
  bool Close(Hwnd owner);

 private:
  void Tell(Hwnd owner, const std::u16string& english, const std::u16string& vietnamese);

  Desktop& desktop_;
  SettingsStore& store_;
  Language language_;
  TextTable table_{3};
  bool unreadable_ = false;
};

}  // namespace orvo::editor
