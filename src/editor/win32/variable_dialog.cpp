#include "editor/win32/variable_dialog.h"

#include <memory>

#include "editor/variables_form.h"
#include "editor/win32/code_dialog.h"
#include "editor/win32/dialog_grid.h"
#include "editor/win32/ui_font.h"
#include "keyboard/ansi.h"
#include "platform/win32/window_proc.h"

namespace orvo::editor {
namespace {

constexpr int kIdNameLabel = 1001;   // lblVariableName
constexpr int kIdName = 1002;        // txtVariableName
constexpr int kIdValueLabel = 1003;  // lblVariableValue
constexpr int kIdValue = 1004;       // txtVariableValue
constexpr int kIdAdd = 1005;         // CmdAdd
constexpr int kIdDel = 1006;         // CmdDel
constexpr int kIdClose = 1007;       // CmdClose
constexpr int kIdGrid = 1008;        // MSFGCommand

// The grid reaches the form's right and bottom edges.
constexpr int kClientWidth = 6075;
constexpr int kClientHeight = 5310;

struct VariableContext {
  Session* session;
  HFONT font;
  int dpi;
  std::unique_ptr<VariablesForm> form;
  std::unique_ptr<DialogGrid> grid;
};

std::string BoxText(HWND dialog, int id) { return UnicodeToAnsi(UnicodeText(::GetDlgItem(dialog, id))); }

void OnInit(HWND dialog, VariableContext& c) {
  const Language language = LanguageFromSetting(c.session->settings.language);
  const int dpi = c.dpi;
  ::SetWindowTextW(dialog, L"Variables");
  SizeAndCentre(dialog, kClientWidth, kClientHeight, dpi);

  HWND nameLabel = CreateControl(dialog, L"STATIC", kIdNameLabel, {120, 135, 1380, 255}, SS_LEFT, 0, dpi, c.font);
  CreateControl(dialog, L"EDIT", kIdName, {1530, 105, 4440, 375}, WS_TABSTOP | ES_AUTOHSCROLL,
                WS_EX_CLIENTEDGE, dpi, c.font);
  HWND valueLabel = CreateControl(dialog, L"STATIC", kIdValueLabel, {120, 645, 1380, 255}, SS_LEFT, 0, dpi, c.font);
  CreateControl(dialog, L"EDIT", kIdValue, {1530, 630, 4440, 375}, WS_TABSTOP | ES_AUTOHSCROLL,
                WS_EX_CLIENTEDGE, dpi, c.font);
  SetUnicodeText(nameLabel, VariableNameLabel());
  SetUnicodeText(valueLabel, VariableValueLabel());
  const struct {
    int id;
    int left;
    const char16_t* text;
  } buttons[] = {{kIdAdd, 1500, u"Add"}, {kIdDel, 2475, u"Del"}, {kIdClose, 3450, u"Close"}};
  for (const auto& b : buttons) {
    SetUnicodeText(CreateControl(dialog, L"BUTTON", b.id, {b.left, 1170, 960, 375},
                                 WS_TABSTOP | BS_PUSHBUTTON, 0, dpi, c.font),
                   b.text);
  }

  c.form = std::make_unique<VariablesForm>(c.session->desktop, c.session->store, language);
  c.grid = std::make_unique<DialogGrid>(c.form->Table(), kVariableEditRules);
  const RECT place{TwipsToPixels(15, dpi), TwipsToPixels(1680, dpi), TwipsToPixels(kClientWidth, dpi),
                   TwipsToPixels(kClientHeight, dpi)};
  c.grid->Create(dialog, kIdGrid, place, dpi, c.font, VariableColumnWidths());
  c.grid->SetHeaders(VariableHeaders(language));
  c.grid->onSelChange = [dialog, &c] {
    if (auto v = c.form->Selected()) {
      SetUnicodeText(::GetDlgItem(dialog, kIdName), AnsiToUnicode(v->first));
      SetUnicodeText(::GetDlgItem(dialog, kIdValue), AnsiToUnicode(v->second));
    }
  };
  c.grid->onCellChange = [&c](int32_t row, int32_t col, const std::string& text) {
    c.form->CellTextChanged(row, col, text);
  };
  // The Delete key does nothing here: only CmdDel removes a variable.
  c.form->Load(win32::FromHwnd(dialog));
}

void CloseDialog(HWND dialog, VariableContext& c) {
  c.grid->EndCellEdit();
  c.form->Close(win32::FromHwnd(dialog));
  ::EndDialog(dialog, IDCANCEL);
}

INT_PTR OnMessage(HWND dialog, VariableContext& c, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!c.form) return FALSE;
  if (message == WM_CLOSE) {
    CloseDialog(dialog, c);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case kIdAdd:
      c.form->Add(BoxText(dialog, kIdName), BoxText(dialog, kIdValue));
      return TRUE;
    case kIdDel:
      c.grid->EndCellEdit();
      c.form->Delete();
      return TRUE;
    case kIdClose:
      CloseDialog(dialog, c);
      return TRUE;
    case IDCANCEL:
      // Escape: ends a cell edit first; otherwise closes as the close box does.
      if (c.grid->Editing()) {
        c.grid->EndCellEdit();
      } else {
        CloseDialog(dialog, c);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

constexpr DLGPROC VariableProc = win32::DialogProcFor<VariableContext, OnInit, OnMessage>;

}  // namespace

void ShowVariableDialog(HWND owner, Session& session, HFONT font) {
  VariableContext context{&session, font, SystemDpi(), nullptr, nullptr};
  RunCodeDialog(owner, VariableProc, reinterpret_cast<LPARAM>(&context));
}

}  // namespace orvo::editor
