// Grid editing on the main window: the editor's rules wired to the script grid
// control, its inline editor, the action panel's controls and the four row
// buttons of the run toolbar.
#pragma once
#include "editor/script_editor.h"
#include "editor/session.h"
#include "editor/win32/action_panel_view.h"
#include "editor/win32/grid_view.h"
#include "platform/win32/windows_include.h"

namespace orvo::editor {

class GridEditing final : public ScriptEditorView {
 public:
  GridEditing(Session& session, GridView& grid);
  ~GridEditing() override;
  GridEditing(const GridEditing&) = delete;
  GridEditing& operator=(const GridEditing&) = delete;

  // The panel's controls in actionPanel; the row buttons are found in rowToolbar.
  bool Create(HWND actionPanel, HWND rowToolbar, HFONT font, int dpi, Language language);

  ScriptEditor& Editor() { return editor_; }
  ActionPanelView& Panel() { return panelView_; }

  // ScriptEditorView
  void SetRowButtonEnabled(RowButton button, bool enabled) override;
  void ShowCellEditor(int32_t row, int32_t col, const std::string& text) override;
  void HideCellEditor() override;
  void FocusGrid() override;

 private:
  GridView& grid_;
  ScriptEditor editor_;
  ActionPanelView panelView_;
  HWND rowToolbar_ = nullptr;
  bool cellHadFocus_ = false;  // txtCell had the focus when it was hidden
};

}  // namespace orvo::editor
