#include "options/ui_text.h"

#include <algorithm>
#include <array>
#include <map>

#include "keyboard/ansi.h"
#include "keyboard/vietnamese.h"
#include "keyboard/vni_windows.h"

namespace orvo {
namespace {

// How a row's Vietnamese text is stored and shown.
enum class RowForm {
  kTyping,     // typing notation, shown converted (tooltips, check boxes)
  kStatusVni,  // VNI-Windows, status bar prefixes
  kMenu,       // typing notation, left for the menu bar conversion
  kLabelVni,   // VNI-Windows, labels in the VNI font
};

// VNI texts are written here as the Windows-1252 characters of their bytes
// ("Doøng:"), which keeps them readable; VniBytes turns them into the bytes.
std::string VniBytes(std::u16string_view spelled) { return UnicodeToAnsi(spelled); }

struct UiRow {
  int number;
  RowForm form;
  const char* english;
  const char* vietnameseTyping;       // typing-notation rows
  const char16_t* vietnameseVni;      // VNI rows, spelled in 1252 characters
  const char* appendedUnconverted;    // shown after the converted text as it stands
};

constexpr const char* kNone = nullptr;

const std::vector<UiRow>& UiRows() {
  using F = RowForm;
  static const std::vector<UiRow> rows = {
      // Tooltips of the main window and the options dialog, check box captions.
      {1, F::kTyping, "Create new script\r\nShortcut: Ctrl + N",
       "Ta5o ki5ch ba3n mo71i\r\nPhi1m ta81t: Ctrl + N", nullptr, kNone},
      {2, F::kTyping, "Open a script\r\nShortcut: Ctrl + O",
       "Mo73 ki5ch ba3n\r\nPhi1m ta81t: Ctrl + O", nullptr, kNone},
      {3, F::kTyping, "Save script\r\nShortcut: Ctrl + S",
       "Lu7u ki5ch ba3n\r\nPhi1m ta81t: Ctrl + S", nullptr, kNone},
      {4, F::kTyping, "Import script", "Nha65p ki5ch ba3n", nullptr, kNone},
      {5, F::kTyping, "Run script\r\nShortcut: Ctrl + R",
       "Cha5y ki5ch ba3n\r\nPhi1m ta81t: Ctrl + R", nullptr, kNone},
      {6, F::kTyping, "Pause\r\nShortcut: Ctrl + P", "Ta5m du72ng\r\nPhi1m ta81t: Ctrl + P",
       nullptr, kNone},
      {7, F::kTyping, "Stop\r\nShortcut: Ctrl + X",
       "Du72ng ki5ch ba3n\r\nPhi1m ta81t: Ctrl + X", nullptr, kNone},
      {8, F::kTyping, "Start Recording", "Ba81t d9a62u ghi", nullptr, kNone},
      {9, F::kTyping, "Script run repeat", "La85p la5i ki5ch ba3n", nullptr, kNone},
      {10, F::kTyping, "Hide ORVO", "A63n chu7o7ng tri2nh ORVO", nullptr, kNone},
      {11, F::kTyping, "Exit", "Thoa1t", nullptr, kNone},
      {12, F::kTyping, "Location x", "To5a d9o65 x", nullptr, kNone},
      {13, F::kTyping, "Location y", "To5a d9o65 y", nullptr, kNone},
      {14, F::kTyping, "Choose location x,y", "Cho5n to5a d9o65 x,y", nullptr, kNone},
      {18, F::kTyping, "Timeout command line executable",
       "Tho72i gian cho72 tru7o71c khi cha5y do2ng le65nh", nullptr, kNone},
      {19, F::kTyping, "Control by the window", "D9ie62u khie63n theo cu73a so63", nullptr, kNone},
      {21, F::kTyping, "Action events", "Su75 kie65n thao ta1c", nullptr, kNone},
      {22, F::kTyping, "Modifiers keys", "Phi1m bo63 tro75", nullptr, kNone},
      {23, F::kTyping, "Enter values", "Nha65p gia1 tri5", nullptr, kNone},
      {24, F::kTyping, "Insert command line", "The6m do2ng le65nh", nullptr, kNone},
      {25, F::kTyping, "Insert below", "Che2n do2ng le65nh be6n du7o71i", nullptr, kNone},
      {26, F::kTyping, "Save command line", "Lu7u do2ng le65nh", nullptr, kNone},
      {27, F::kTyping, "Remove command line", "Xo1a do2ng le65nh", nullptr, kNone},
      {28, F::kTyping, "Move up", "Chuye63n le6n tre6n", nullptr, kNone},
      {29, F::kTyping, "Move down", "Chuye63n xuo61ng du7o71i", nullptr, kNone},
      {30, F::kTyping, "Options", "Tu2y cho5n", nullptr, kNone},
      {55, F::kTyping, "Select Values", "Cho5n gia1 tri5", nullptr, kNone},
      {56, F::kTyping, "On Screen Keyboard", "Su73 du5ng ba2n phi1m a3o", nullptr,
       "\r\n(OSK - On Screen Keyboard)"},
      {58, F::kTyping, "Task Manager", "Qua3n ly1 cu73a so63", nullptr, kNone},
      {60, F::kTyping, "Define Variable", "D9i5nh nghi4a bie61n", nullptr, kNone},
      {61, F::kTyping, "The all line the same delay time",
       "D9a85t cu2ng tho72i gian cho72 cho ta61t ca3 ca1c do2ng", nullptr, kNone},
      {62, F::kTyping, "Get color", "La61y ma4 ma2u", nullptr, kNone},
      {63, F::kTyping, "Enter color", "Nha65p ma4 ma2u", nullptr, kNone},
      {105, F::kTyping, "Save", "Lu7u", nullptr, kNone},
      {106, F::kTyping, "Home", "Ve62 ma2n hi2nh chi1nh", nullptr, kNone},
      {116, F::kTyping, "Check window 'lag'", "Kie63m tra cu73a so63 bi5 'treo'", nullptr, kNone},
      {119, F::kTyping, "Use KeyUp", "Du2ng KeyUp", nullptr, kNone},
      // Status bar prefixes.
      {32, F::kStatusVni, "ST:", nullptr, u"KB:", kNone},
      {33, F::kStatusVni, "Line:", nullptr, u"Doøng:", kNone},
      // Menu captions.
      {34, F::kMenu, "File", "He65 tho61ng", nullptr, kNone},
      {35, F::kMenu, "New script", "Ta5o ki5ch ba3n mo71i", nullptr, kNone},
      {36, F::kMenu, "Open script", "Mo73 ki5ch ba3n", nullptr, kNone},
      {37, F::kMenu, "Import script", "Nha65p ki5ch ba3n", nullptr, kNone},
      {38, F::kMenu, "Save script", "Lu7u ki5ch ba3n", nullptr, kNone},
      {39, F::kMenu, "Save script As", "Lu7u ki5ch ba3n vo71i te6n kha1c", nullptr, kNone},
      {40, F::kMenu, "Create shortcut", "Ta5o lo61i ta81t tre6n ma2n hi2nh", nullptr, kNone},
      {41, F::kMenu, "Exit", "Thoa1t", nullptr, kNone},
      {42, F::kMenu, "Help", "Tro75 giu1p", nullptr, kNone},
      {43, F::kMenu, "Home page", "Trang chu3 Orvo", nullptr, kNone},
      {44, F::kMenu, "Help offline", "Hu7o71ng da64n ngoa5i tuye61n", nullptr, kNone},
      {46, F::kMenu, "Tools", "Co6ng cu5", nullptr, kNone},
      {47, F::kMenu, "Task Manager", "Qua3n ly1 cu73a so63", nullptr, kNone},
      {51, F::kMenu, "Options", "Tu2y cho5n", nullptr, kNone},
      {59, F::kMenu, "Hotkey Editor", "Thie61t la65p phi1m no1ng", nullptr, kNone},
      // Labels drawn in the VNI font.
      {108, F::kLabelVni, "ms ", nullptr, u"(1000 = 1 giaây)", kNone},
      {301, F::kLabelVni, "Left click to select key: ", nullptr, u"Kích chuoät ñeå choïn phím: ",
       kNone},
      {350, F::kLabelVni, "Hotkey run scripts: ", nullptr, u"Chaïy kòch baûn vôùi phím: ", kNone},
      {351, F::kLabelVni, "Hotkey pause scripts: ", nullptr, u"Taïm döøng kòch baûn vôùi phím: ",
       kNone},
      {352, F::kLabelVni, "Hotkey stop scripts: ", nullptr, u"Döøng kòch baûn vôùi phím: ", kNone},
      {353, F::kLabelVni, "Hotkey Add scripts: ", nullptr, u"Theâm kòch baûn cho phím: ", kNone},
      {354, F::kLabelVni, "Waiing run scrpts: ", nullptr, u"Thôøi gian chôø: ", kNone},
      // Playing on every matching window: the run toolbar's choice (its name,
      // then what it does) and the status bar while the runs play.
      {900, F::kTyping,
       "Every window\r\nPlay the script on every window like the first\r\n"
       "window of its rows, all at once; each window\r\nhas its own run and prefix value",
       "Mo5i cu73a so63\r\nCha5y ki5ch ba3n tre6n mo5i cu73a so63 gio61ng cu73a so63\r\n"
       "d9a62u cu3a ca1c do2ng, cu2ng lu1c; mo64i cu73a so63 co1\r\nlu7o75t cha5y va2 gia1 tri5 tie62n to61 rie6ng",
       nullptr, kNone},
      {901, F::kTyping, "Windows:", "Cu73a so63:", nullptr, kNone},
      {902, F::kTyping, "playing", "d9ang cha5y", nullptr, kNone},
      {903, F::kTyping, "ended", "d9a4 xong", nullptr, kNone},
  };
  return rows;
}

const UiRow* FindRow(int number) {
  const auto& rows = UiRows();
  auto row = std::find_if(rows.begin(), rows.end(), [number](const UiRow& r) { return r.number == number; });
  return row == rows.end() ? nullptr : &*row;
}

bool IsVniForm(RowForm form) { return form == RowForm::kStatusVni || form == RowForm::kLabelVni; }

struct ActionName {
  const char* code;
  const char* english;
  const char16_t* vietnamese;   // VNI, spelled in 1252 characters
  const char* englishGrid;      // nullptr: the grid shows the list text
  const char16_t* vietnameseGrid;
};

// The picker's order; the player's own copy of the codes lives with the script
// grid, this one only names them.
const std::array<ActionName, kActionListSize>& ActionNames() {
  static const std::array<ActionName, kActionListSize> names = {{
      {"None", "None", u"Khoâng duøng chuoät", nullptr, nullptr},
      {"LeftClick", "Left mouse click", u"Kích chuoät traùi", "Left click", nullptr},
      {"LeftDoubleClick", "Left mouse double click", u"Kích chuoät traùi 2 laàn",
       "Left double click", nullptr},
      {"LeftClickDown", "Left mouse click down", u"Kích giöõ chuoät traùi", "Left click down",
       nullptr},
      {"LeftClickUp", "Left mouse click up", u"Kích thaû chuoät traùi", "Left click up",
       u"Thaû chuoät traùi ra"},
      {"RightClick", "Right mouse click", u"Kích chuoät phaûi", "Right click", nullptr},
      {"RightDoubleClick", "Right mouse double click", u"Kích chuoät phaûi 2 laàn",
       "Right double click", nullptr},
      {"RightClickDown", "Right mouse click down", u"Kích giöõ chuoät phaûi", "Right click down",
       nullptr},
      {"RightClickUp", "Right mouse click up", u"Kích thaû chuoät phaûi", "Right click up",
       u"Thaû chuoät phaûi ra"},
      {"MiddleClick", "Middle mouse click", u"Kích chuoät giöõa", "Middle click", nullptr},
      {"MiddleDoubleClick", "Middle mouse double click", u"Kích chuoät giöõa 2 laàn",
       "Middle double click", nullptr},
      {"MiddleDown", "Middle mouse click down", u"Kích giöõ chuoät giöõa", "Middle click down",
       nullptr},
      {"MiddleUp", "Middle mouse click up", u"Kích thaû chuoät giöõa", "Middle click up",
       u"Thaû chuoät giöõa"},
      {"WheelDown", "Wheel down", u"Chuoät giöõa laên xuoáng", nullptr, nullptr},
      {"WheelUp", "Wheel up", u"Chuoät giöõa laên leân", nullptr, nullptr},
      {"MouseMove", "Mouse move", u"Di chuyeån chuoät", nullptr, nullptr},
      {"KeyBoardChar", "Keyboard: Enter characters text", u"Goõ kyù töï vaên baûn", nullptr,
       nullptr},
      {"KeyBoardDown", "Keyboard down", u"Nhaán giöõ phím thöôøng", nullptr, nullptr},
      {"KeyBoardUp", "Keyboard up", u"Thaû phím ñang nhaán", nullptr, nullptr},
      {"KeyBoardDownUp", "Keyboard down/up", u"Nhaán/Thaû phím thöôøng", nullptr, nullptr},
      {"KeyBoardDownUpAndChar", "Keyboard down/up/char", u"Nhaán/Thaû/Chöõ thöông", nullptr,
       nullptr},
      {"KeyBoardSystemDown", "System keyboard down", u"Nhaán phím heä thoáng xuoáng", nullptr,
       nullptr},
      {"KeyBoardSystemUp", "System keyboard up", u"Thaû phím heä thoáng ra", nullptr, nullptr},
      {"KeyBoardSystemChar", "System character", u"Goõ chöõ heä thoáng", nullptr, nullptr},
      {"KeyBoardAutoIT", "Keyboard AutoIT", u"Goõ phím AutoIT", nullptr, nullptr},
      {"FControlMove", "Windows Move", u"Di chuyeån cöûa soå", nullptr, nullptr},
      {"FAppMove", "Application Move", u"Di chuyeån chöông trình", nullptr, nullptr},
      {"FSleepScript", "Sleep script (s)", u"Taïm döøng kòch baûn (soá giaây)", nullptr, nullptr},
  }};
  return names;
}

// Older codes that the picker never offers but rows may still hold.
struct OldCodeName {
  const char* code;
  const char* english;
  const char16_t* vietnamese;
};
constexpr std::array<OldCodeName, 2> kOldCodeGridNames = {{
    {"Move", "Move mouse", u"Di chuyeån chuoät"},
    {"KeyPress", "Keypress AutoIT", u"Goõ phím AutoIT"},
}};

struct Header {
  const char* english;
  const char16_t* vietnamese;  // VNI, spelled in 1252 characters
};

constexpr std::array<Header, kGridColumns> kCreationHeaders = {{
    {"No.", u"STT"},       {"Actions", u"Thao taùc"}, {"Values", u"Giaù trò"},
    {"X", u"X"},           {"Y", u"Y"},               {"MouseX", u"MouseX"},
    {"MouseY", u"MouseY"}, {"Pos X", u"Pos X"},       {"Pos Y", u"Pos Y"},
    {"Wait", u"Chôø"},     {"Ctrl", u"Ctrl"},         {"Shift", u"Shift"},
    {"Alt", u"Alt"},       {"Mouseevent", u"Mouseevent"}, {"Syntax", u"Syntax"},
    {"Handle", u"Handle"}, {"Color", u"Maøu"},
}};

// Column 16 is left as it is by a switch.
constexpr int kSwitchHeaderColumns = 16;
constexpr int kActionCodesColumn = 13;

std::string HeaderText(const Header& header, Language language) {
  return language == Language::Vietnamese ? VniBytes(header.vietnamese) : header.english;
}

}  // namespace

Language LanguageFromSetting(const std::string& value) {
  return value == "VN" ? Language::Vietnamese : Language::English;
}

std::string UiStringStored(Language language, int number) {
  const UiRow* row = FindRow(number);
  if (row == nullptr) return "";
  if (language == Language::English) return row->english;
  if (IsVniForm(row->form)) return VniBytes(row->vietnameseVni);
  std::string stored = row->vietnameseTyping;
  if (row->appendedUnconverted != nullptr) stored += row->appendedUnconverted;
  return stored;
}

std::u16string UiString(Language language, int number) {
  const UiRow* row = FindRow(number);
  if (row == nullptr) return u"";
  if (language == Language::English) return AnsiToUnicode(row->english);
  switch (row->form) {
    case RowForm::kTyping: {
      std::u16string shown = TypingToUnicode(std::string_view(row->vietnameseTyping));
      if (row->appendedUnconverted != nullptr) shown += AnsiToUnicode(row->appendedUnconverted);
      return shown;
    }
    case RowForm::kMenu:
      return AnsiToUnicode(row->vietnameseTyping);
    case RowForm::kStatusVni:
    case RowForm::kLabelVni:
      return VniToUnicode(VniBytes(row->vietnameseVni));
  }
  return u"";
}

std::vector<int> UiStringNumbers() {
  std::vector<int> numbers;
  for (const UiRow& row : UiRows()) numbers.push_back(row.number);
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::string ActionListName(Language language, int position) {
  if (position < 0 || position >= kActionListSize) return "";
  const ActionName& name = ActionNames()[position];
  return language == Language::Vietnamese ? VniBytes(name.vietnamese) : name.english;
}

int ActionListPosition(const std::string& code) {
  const auto& names = ActionNames();
  for (int position = 0; position < kActionListSize; ++position) {
    if (code == names[position].code) return position;
  }
  return 0;
}

std::string ActionGridName(Language language, const std::string& code) {
  const bool vietnamese = language == Language::Vietnamese;
  for (const ActionName& name : ActionNames()) {
    if (code != name.code) continue;
    if (vietnamese) return VniBytes(name.vietnameseGrid != nullptr ? name.vietnameseGrid : name.vietnamese);
    return name.englishGrid != nullptr ? name.englishGrid : name.english;
  }
  for (const OldCodeName& old : kOldCodeGridNames) {
    if (code == old.code) return vietnamese ? VniBytes(old.vietnamese) : old.english;
  }
  return "";
}

std::u16string MultiRunStatusText(Language language, size_t playing, size_t ended) {
  std::u16string text = UiString(language, 901);
  text += u" " + AnsiToUnicode(std::to_string(playing)) + u" " + UiString(language, 902);
  text += u", " + AnsiToUnicode(std::to_string(ended)) + u" " + UiString(language, 903);
  return text;
}

std::u16string TooltipTitle(Language language) {
  if (language == Language::English) return u"Guide";
  return TypingToUnicode(std::string_view("Hu7o7ng da64n"));
}

std::u16string NamedUiText(Language language, const std::string& name) {
  if (name != "lblMilliseconds") return u"";
  return language == Language::Vietnamese ? u"(1000 = 1 gia6y)" : u"(milliseconds)";
}

std::string GridHeaderAtCreation(Language language, int column) {
  if (column < 0 || column >= kGridColumns) return "";
  return HeaderText(kCreationHeaders[column], language);
}

std::optional<std::string> GridHeaderAtLanguageSwitch(Language language, int column) {
  if (column < 0 || column >= kSwitchHeaderColumns) return std::nullopt;
  if (column == kActionCodesColumn) return std::string("ActionCodes");
  return HeaderText(kCreationHeaders[column], language);
}

std::u16string StoredTextToUnicode(Language language, std::string_view stored) {
  return language == Language::Vietnamese ? VniToUnicode(stored) : AnsiToUnicode(stored);
}

}  // namespace orvo
