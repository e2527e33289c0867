#include "editor/win32/option_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "editor/option_form.h"
#include "editor/win32/balloon_tooltip.h"
#include "editor/win32/code_dialog.h"
#include "editor/win32/ui_font.h"
#include "keyboard/ansi.h"
#include "platform/win32/owned_handle.h"
#include "platform/win32/window_proc.h"

namespace orvo::editor {
namespace {

enum class Ctl { Check, Edit, Label, Button, Group, Combo, List };

struct Item {
  const char* name;
  Ctl kind;
  TwipRect place;  // client twips
};

// Two columns: the main area (Frame1) above with its check boxes on the left
// and the prefix, ping and colour frames on the right, FrOthers below, the
// buttons at the bottom right. Wide enough for the longer Vietnamese captions.
constexpr int kClientWidth = 10200;
constexpr int kClientHeight = 7380;

const Item kItems[] = {
    {"Frame1", Ctl::Group, {60, 0, 10080, 4320}},
    {"ChkHandle", Ctl::Check, {180, 180, 4860, 270}},
    {"ChkClientToScreen", Ctl::Check, {180, 450, 4860, 270}},
    {"ChkCaption", Ctl::Check, {180, 720, 4860, 270}},
    {"ChkRunHide", Ctl::Check, {180, 990, 4860, 270}},
    {"ChkKeyUp", Ctl::Check, {180, 1260, 4860, 270}},
    {"ChkShowMessage", Ctl::Check, {180, 1530, 4860, 270}},
    {"ChkWindowLag", Ctl::Check, {180, 1800, 4860, 270}},
    {"ChkAutoGetColor", Ctl::Check, {180, 2070, 4860, 270}},
    {"ChkFixDeviationXY", Ctl::Check, {180, 2340, 4860, 270}},
    {"ChkRunWindowsSelected", Ctl::Check, {180, 2610, 4860, 270}},
    {"ChkAttachThreadInput", Ctl::Check, {180, 2880, 4860, 270}},
    {"ChkSetActiveWindow", Ctl::Check, {180, 3150, 4860, 270}},
    {"chkSendKeyRootWindows", Ctl::Check, {180, 3420, 4860, 270}},
    {"chkClickRootWindows", Ctl::Check, {180, 3690, 4860, 270}},
    {"chkMoveMouseClick", Ctl::Check, {180, 3960, 4860, 270}},

    {"FrPrifix", Ctl::Group, {5160, 90, 4860, 1530}},
    {"ChkPrifix", Ctl::Check, {5280, 285, 2040, 270}},
    {"txtPrifixValue", Ctl::Edit, {7380, 270, 2520, 300}},
    {"ChkPrifixRandom", Ctl::Check, {5280, 615, 4620, 270}},
    {"lblPrifixFrom", Ctl::Label, {5280, 975, 1560, 255}},
    {"txtPrifixFrom", Ctl::Edit, {6900, 930, 1020, 300}},
    {"lblPrifixTo", Ctl::Label, {8010, 975, 630, 255}},
    {"txtPrifixTo", Ctl::Edit, {8700, 930, 1200, 300}},
    {"lblPrifixFile", Ctl::Label, {5280, 1305, 1560, 255}},
    {"txtPrifixFile", Ctl::Edit, {6900, 1260, 2520, 300}},
    {"CmdPrifixBrowse", Ctl::Button, {9480, 1260, 420, 300}},

    {"FrPing", Ctl::Group, {5160, 1680, 4860, 1260}},
    {"ChkPing", Ctl::Check, {5280, 1875, 1560, 270}},
    {"txtPingServer", Ctl::Edit, {6900, 1860, 3000, 300}},
    {"lblPingValue", Ctl::Label, {5280, 2235, 1560, 255}},
    {"txtPingValue", Ctl::Edit, {6900, 2190, 1020, 300}},
    {"CmdPingCurrent", Ctl::Button, {7980, 2190, 420, 300}},
    {"lblPingNumber", Ctl::Label, {5280, 2565, 1560, 255}},
    {"txtPingNumber", Ctl::Edit, {6900, 2520, 1020, 300}},

    {"FrColor", Ctl::Group, {5160, 3000, 4860, 1200}},
    {"ChkColor", Ctl::Check, {5280, 3210, 2040, 270}},
    {"txtNumberCheckColor", Ctl::Edit, {7380, 3195, 1020, 300}},
    {"chkIgnoreClick", Ctl::Check, {5280, 3600, 2220, 270}},
    {"chkUnlimted", Ctl::Check, {7560, 3600, 2340, 270}},

    {"FrOthers", Ctl::Group, {60, 4380, 10080, 2370}},
    {"lblSpeedKeyboard", Ctl::Label, {180, 4695, 3000, 255}},
    {"txtSpeedKeyboard", Ctl::Edit, {3240, 4650, 1200, 300}},
    {"lblSpeedMouse", Ctl::Label, {180, 5025, 3000, 255}},
    {"txtSpeedMouse", Ctl::Edit, {3240, 4980, 1200, 300}},
    {"lblWaitHandle", Ctl::Label, {180, 5355, 3000, 255}},
    {"txtWaitWindow", Ctl::Edit, {3240, 5310, 1200, 300}},
    {"lblSleepKeyDownAndUp", Ctl::Label, {180, 5685, 3000, 255}},
    {"txtSpeedKeyDownUp", Ctl::Edit, {3240, 5640, 1200, 300}},
    {"lblTicker", Ctl::Label, {180, 6015, 3000, 255}},
    {"txtTicker", Ctl::Edit, {3240, 5970, 1200, 300}},
    {"lblUserKeyboard", Ctl::Label, {180, 6375, 3000, 255}},
    {"chkCtrl", Ctl::Check, {3240, 6360, 840, 270}},
    {"chkShift", Ctl::Check, {4140, 6360, 900, 270}},
    {"chkAlt", Ctl::Check, {5100, 6360, 780, 270}},
    {"ChkWindow", Ctl::Check, {5940, 6360, 1200, 270}},

    {"lblRecordKeyBoard", Ctl::Label, {5280, 4650, 4740, 255}},
    {"CobKeyEvent", Ctl::Combo, {5280, 4920, 4740, 2700}},
    {"lblwParamLMouse", Ctl::Label, {5280, 5370, 4740, 480}},
    {"txtWParamLMouse", Ctl::Edit, {5280, 5850, 900, 300}},
    {"txtWParamRMouse", Ctl::Edit, {6240, 5850, 900, 300}},
    {"txtWParamMMouse", Ctl::Edit, {7200, 5850, 900, 300}},
    {"CobSetValue", Ctl::List, {8160, 5850, 1860, 1200}},

    {"CmdOK", Ctl::Button, {7080, 6870, 1440, 390}},
    {"CmdClose", Ctl::Button, {8640, 6870, 1440, 390}},

    {"lblBackgroundRead", Ctl::Label, {5280, 3945, 1740, 255}},
    {"CobBackgroundRead", Ctl::List, {7080, 3885, 2820, 1200}},
};

constexpr int kFirstId = 1001;

int IdOf(std::string_view name) {
  for (size_t i = 0; i < std::size(kItems); ++i) {
    if (name == kItems[i].name) return kFirstId + static_cast<int>(i);
  }
  return 0;
}

const Item* ItemOf(int id) {
  const int i = id - kFirstId;
  if (i < 0 || i >= static_cast<int>(std::size(kItems))) return nullptr;
  return &kItems[i];
}

struct OptionContext {
  Session* session;
  HFONT font;
  int dpi;
  std::unique_ptr<OptionForm> form;
  BalloonTooltip tips;
  // harrow.cur, when the program folder has it.
  win32::OwnedCursor hand;
};

HWND Control(HWND dialog, std::string_view name) { return ::GetDlgItem(dialog, IdOf(name)); }

std::string TextOf(HWND dialog, std::string_view name) {
  return UnicodeToAnsi(UnicodeText(Control(dialog, name)));
}

void SetTextOf(HWND dialog, std::string_view name, const std::string& text) {
  SetUnicodeText(Control(dialog, name), AnsiToUnicode(text));
}

// The controls' states into the form.
void ReadControls(HWND dialog, OptionForm& form) {
  for (const auto& b : OptionBindings()) {
    if (b.kind == OptionKind::Check) {
      form.SetChecked(b.control, ::IsDlgButtonChecked(dialog, IdOf(b.control)) == BST_CHECKED);
    } else if (b.kind == OptionKind::Choice) {
      const LRESULT entry = ::SendMessageW(Control(dialog, b.control), CB_GETCURSEL, 0, 0);
      if (entry >= 0) form.SetValue(b.control, std::to_string(entry));
    } else {
      form.SetValue(b.control, TextOf(dialog, b.control));
    }
  }
  form.SetKeyEventText(UnicodeText(Control(dialog, "CobKeyEvent")));
}

void ApplyEnabling(HWND dialog, const OptionForm& form) {
  for (const char* box : {"ChkPrifix", "ChkPing", "ChkColor"}) {
    for (const char* name : OptionForm::FrameControls(box)) {
      ::EnableWindow(Control(dialog, name), form.Enabled(name));
    }
  }
}

HWND Create(HWND dialog, const Item& item, int id, int dpi, HFONT font) {
  switch (item.kind) {
    case Ctl::Check:
      return CreateControl(dialog, L"BUTTON", id, item.place, WS_TABSTOP | BS_AUTOCHECKBOX, 0, dpi, font);
    case Ctl::Edit:
      return CreateControl(dialog, L"EDIT", id, item.place, WS_TABSTOP | ES_AUTOHSCROLL,
                           WS_EX_CLIENTEDGE, dpi, font);
    case Ctl::Label:
      return CreateControl(dialog, L"STATIC", id, item.place, SS_LEFT, 0, dpi, font);
    case Ctl::Button:
      return CreateControl(dialog, L"BUTTON", id, item.place, WS_TABSTOP | BS_PUSHBUTTON, 0, dpi, font);
    case Ctl::Group:
      return CreateControl(dialog, L"BUTTON", id, item.place, BS_GROUPBOX, 0, dpi, font);
    case Ctl::Combo:
      return CreateControl(dialog, L"COMBOBOX", id, item.place,
                           WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, dpi, font);
    case Ctl::List:
      return CreateControl(dialog, L"COMBOBOX", id, item.place,
                           WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, dpi, font);
  }
  return nullptr;
}

void OnInit(HWND dialog, OptionContext& c) {
  Session& s = *c.session;
  c.form = std::make_unique<OptionForm>(s.desktop, s.store, s.settings, [&s] { s.LoadSettings(); });
  const Language language = c.form->CurrentLanguage();
  SizeAndCentre(dialog, kClientWidth, kClientHeight, c.dpi);
  SetUnicodeText(dialog, OptionCaption(language, "FrmOption"));
  for (size_t i = 0; i < std::size(kItems); ++i) {
    HWND control = Create(dialog, kItems[i], kFirstId + static_cast<int>(i), c.dpi, c.font);
    const std::u16string caption = OptionCaption(language, kItems[i].name);
    if (control && !caption.empty()) SetUnicodeText(control, caption);
  }

  c.tips.Create(dialog);
  for (const char* name : {"CmdOK", "CmdClose", "CmdPrifixBrowse"}) {
    c.tips.AddTool(Control(dialog, name), dialog, OptionTooltip(language, name),
                   TooltipTitle(language), TooltipIcon::Info);
  }

  c.form->Load();
  HWND backgroundRead = Control(dialog, "CobBackgroundRead");
  // The list drops as wide as its longest entry, which the box may be narrower than.
  LONG widest = 0;
  {
    win32::WindowDc dc(backgroundRead);
    win32::Selected font(dc.get(), c.font);
    for (int i = 0; i < kBackgroundReadChoices; ++i) {
      const std::u16string text = BackgroundReadChoiceText(language, i);
      ::SendMessageW(backgroundRead, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(win32::Wide(text)));
      SIZE size{};
      ::GetTextExtentPoint32W(dc.get(), win32::Wide(text), static_cast<int>(text.size()), &size);
      widest = std::max(widest, size.cx);
    }
  }
  ::SendMessageW(backgroundRead, CB_SETDROPPEDWIDTH,
                 static_cast<WPARAM>(widest + 2 * ::GetSystemMetrics(SM_CXVSCROLL)), 0);
  for (const auto& b : OptionBindings()) {
    if (b.kind == OptionKind::Check) {
      ::CheckDlgButton(dialog, IdOf(b.control), c.form->Checked(b.control) ? BST_CHECKED : BST_UNCHECKED);
    } else if (b.kind == OptionKind::Choice) {
      ::SendMessageW(Control(dialog, b.control), CB_SETCURSEL,
                     static_cast<WPARAM>(ChoiceEntryOf(c.form->Value(b.control))), 0);
    } else {
      SetTextOf(dialog, b.control, c.form->Value(b.control));
    }
  }
  ApplyEnabling(dialog, *c.form);

  HWND keyEvent = Control(dialog, "CobKeyEvent");
  for (int i = 0; i < kKeyEventEntries; ++i) {
    ::SendMessageW(keyEvent, CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(win32::Wide(KeyEventEntryText(language, i))));
  }
  HWND presets = Control(dialog, "CobSetValue");
  for (int i = 0; i < kPresetCount; ++i) {
    ::SendMessageW(presets, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(win32::Wide(PresetText(i))));
  }
  ::SendMessageW(keyEvent, CB_SETCURSEL, static_cast<WPARAM>(c.form->KeyEventEntry()), 0);

  const std::string cursorFile = s.store.InFolder("harrow.cur");
  if (s.desktop.files.FileExists(cursorFile)) c.hand.reset(::LoadCursorFromFileA(cursorFile.c_str()));
}

bool IsHandControl(HWND dialog, HWND window) {
  for (const char* name : OptionHandCursorControls()) {
    if (Control(dialog, name) == window) return true;
  }
  return false;
}

void OnCommand(HWND dialog, OptionContext& c, int id, int code) {
  OptionForm& form = *c.form;
  if (id == IDCANCEL) {
    ::EndDialog(dialog, IDCANCEL);  // Escape and the close box write nothing
    return;
  }
  const Item* item = ItemOf(id);
  if (!item) return;
  const std::string_view name = item->name;
  if (name == "ChkPrifix" || name == "ChkPing" || name == "ChkColor") {
    if (code != BN_CLICKED) return;
    form.SetChecked(name, ::IsDlgButtonChecked(dialog, id) == BST_CHECKED);
    ApplyEnabling(dialog, form);
  } else if (name == "CobSetValue") {
    if (code != CBN_SELCHANGE) return;
    ReadControls(dialog, form);
    form.ApplyPreset(static_cast<int>(::SendMessageW(Control(dialog, name), CB_GETCURSEL, 0, 0)));
    for (const char* box : PresetControls()) SetTextOf(dialog, box, form.Value(box));
  } else if (name == "CmdPrifixBrowse") {
    if (code != BN_CLICKED) return;
    ReadControls(dialog, form);
    if (form.BrowsePrefixFile(win32::FromHwnd(dialog))) {
      SetTextOf(dialog, "txtPrifixFile", form.Value("txtPrifixFile"));
    }
  } else if (name == "CmdPingCurrent") {
    if (code != BN_CLICKED) return;
    ReadControls(dialog, form);
    HCURSOR old = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    const PingOutcome out = form.PingCurrent(win32::FromHwnd(dialog));
    ::SetCursor(old);
    if (out.kind == PingOutcome::Kind::Value) SetTextOf(dialog, "txtPingValue", out.value);
  } else if (name == "CmdOK") {
    if (code != BN_CLICKED) return;
    ReadControls(dialog, form);
    form.Save();
    ::EndDialog(dialog, IDOK);
  } else if (name == "CmdClose") {
    if (code != BN_CLICKED) return;
    ::EndDialog(dialog, IDCANCEL);
  }
}

INT_PTR OnMessage(HWND dialog, OptionContext& c, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!c.form) return FALSE;
  switch (message) {
    case WM_COMMAND:
      OnCommand(dialog, c, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_SETCURSOR:
      if (c.hand && IsHandControl(dialog, reinterpret_cast<HWND>(wParam))) {
        ::SetCursor(c.hand.get());
        ::SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      ::EndDialog(dialog, IDCANCEL);
      return TRUE;
    case WM_DESTROY:
      c.tips.Destroy();
      c.hand.reset();
      return FALSE;
    default:
      return FALSE;
  }
}

constexpr DLGPROC OptionProc = win32::DialogProcFor<OptionContext, OnInit, OnMessage>;

}  // namespace

void ShowOptionDialog(HWND owner, Session& session, HFONT font) {
  OptionContext context{&session, font, SystemDpi(), nullptr, {}, {}};
  RunCodeDialog(owner, OptionProc, reinterpret_cast<LPARAM>(&context));
}

}  // namespace orvo::editor
