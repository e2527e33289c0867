#include "editor/win32/toolbar_icons.h"

#include <array>

namespace orvo::editor {
namespace {

using Art = std::array<const char*, 16>;

// Palette of the maps; '.' is transparent.
constexpr bool IsPaletteChar(char c) {
  switch (c) {
    case '.': case 'k': case 'g': case 'l': case 'w': case 'r': case 'R': case 'G':
    case 'd': case 'b': case 'B': case 'y': case 'o':
      return true;
    default:
      return false;
  }
}

constexpr bool ValidArt(const Art& art) {
  for (const char* row : art) {
    int n = 0;
    for (; row[n] != '\0'; ++n) {
      if (!IsPaletteChar(row[n])) return false;
    }
    if (n != 16) return false;
  }
  return true;
}

COLORREF PaletteColour(char c) {
  switch (c) {
    case 'k': return RGB(32, 32, 32);
    case 'g': return RGB(110, 110, 110);
    case 'l': return RGB(200, 200, 200);
    case 'w': return RGB(255, 255, 255);
    case 'r': return RGB(220, 40, 40);
    case 'R': return RGB(150, 20, 20);
    case 'G': return RGB(50, 180, 70);
    case 'd': return RGB(20, 110, 40);
    case 'b': return RGB(40, 100, 210);
    case 'B': return RGB(20, 45, 130);
    case 'y': return RGB(250, 215, 60);
    case 'o': return RGB(215, 160, 50);
    default: return RGB(0, 0, 0);
  }
}

COLORREF Faded(COLORREF c) {
  const int luminance = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
  const int v = 128 + luminance / 2;
  return RGB(v, v, v);
}

constexpr Art kNew = {
    "................",
    "..kkkkkkkk......",
    "..kwwwwwwkk.....",
    "..kwwwwwwkwk....",
    "..kwwwwwwkkkk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kkkkkkkkkkk...",
    "................",
};

constexpr Art kOpen = {
    "................",
    "................",
    "................",
    "................",
    ".kkkk...........",
    "kooook..........",
    "kooooookkkkkkkk.",
    "koooooooooooook.",
    "kooookkkkkkkkkkk",
    "koookyyyyyyyyyk.",
    "kookyyyyyyyyyk..",
    "kokyyyyyyyyyk...",
    "kkyyyyyyyyyk....",
    "kkkkkkkkkkk.....",
    "................",
    "................",
};

constexpr Art kSave = {
    "................",
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kbbllllllllbbk.",
    ".kbbllllkkllbbk.",
    ".kbbllllkkllbbk.",
    ".kbbllllllllbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kbwwwwwwwwwwbk.",
    ".kbwggggggggwbk.",
    ".kbwwwwwwwwwwbk.",
    ".kbwggggggggwbk.",
    ".kbwwwwwwwwwwbk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
};

constexpr Art kImport = {
    "................",
    ".....kkkkkkkk...",
    ".....kwwwwwwkk..",
    ".....kwwwwwwkwk.",
    ".....kwwwwwwkkkk",
    ".....kwwwwwwwwwk",
    ".....kwGwwwwwwwk",
    ".....kwGGwwwwwwk",
    "GGGGGGGGGGwwwwwk",
    "GGGGGGGGGGGwwwwk",
    "GGGGGGGGGGwwwwwk",
    ".....kwGGwwwwwwk",
    ".....kwGwwwwwwwk",
    ".....kwwwwwwwwwk",
    ".....kkkkkkkkkkk",
    "................",
};

constexpr Art kVariable = {
    "................",
    "................",
    "...bb......bb...",
    "..b..........b..",
    "..b..........b..",
    "..b..r....r..b..",
    "..b...r..r...b..",
    ".b.....rr.....b.",
    ".b.....rr.....b.",
    "..b...r..r...b..",
    "..b..r....r..b..",
    "..b..........b..",
    "..b..........b..",
    "...bb......bb...",
    "................",
    "................",
};

constexpr Art kOptions = {
    "................",
    "......kkkk......",
    "..kk..kggk..kk..",
    ".kggkkkggkkkggk.",
    "..kggggggggggk..",
    "...kggggggggk...",
    ".kkkgggkkgggkkk.",
    ".kggggk..kggggk.",
    ".kggggk..kggggk.",
    ".kkkgggkkgggkkk.",
    "...kggggggggk...",
    "..kggggggggggk..",
    ".kggkkkggkkkggk.",
    "..kk..kggk..kk..",
    "......kkkk......",
    "................",
};

constexpr Art kFlagVietnam = {
    "................",
    "................",
    "................",
    "................",
    "kkkkkkkkkkkkkkkk",
    "krrrrrrrrrrrrrrk",
    "krrrrrryyrrrrrrk",
    "krrrryyyyyyrrrrk",
    "krrrrryyyyrrrrrk",
    "krrrrryrryrrrrrk",
    "krrrrrrrrrrrrrrk",
    "kkkkkkkkkkkkkkkk",
    "................",
    "................",
    "................",
    "................",
};

constexpr Art kFlagUk = {
    "................",
    "................",
    "................",
    "kkkkkkkkkkkkkkkk",
    "kwwbbbwrrwbbbwwk",
    "kbwwbbwrrwbbwwbk",
    "kwwwwwwrrwwwwwwk",
    "krrrrrrrrrrrrrrk",
    "krrrrrrrrrrrrrrk",
    "kwwwwwwrrwwwwwwk",
    "kbwwbbwrrwbbwwbk",
    "kwwbbbwrrwbbbwwk",
    "kkkkkkkkkkkkkkkk",
    "................",
    "................",
    "................",
};

constexpr Art kKeyboard = {
    "................",
    "................",
    "................",
    "................",
    "kkkkkkkkkkkkkkkk",
    "kllllllllllllllk",
    "klwlwlwlwlwlwllk",
    "kllllllllllllllk",
    "kllwlwlwlwlwlwlk",
    "kllllllllllllllk",
    "klwlwwwwwwwwlwlk",
    "kllllllllllllllk",
    "kkkkkkkkkkkkkkkk",
    "................",
    "................",
    "................",
};

constexpr Art kHide = {
    "................",
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kbbbbbbbbbbbbk.",
    ".kwwwwwwwwwwwwk.",
    ".kwwwwwGGwwwwwk.",
    ".kwwwwwGGwwwwwk.",
    ".kwwwGGGGGGwwwk.",
    ".kwwwwGGGGwwwwk.",
    ".kwwwwwGGwwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "...gggggggggg...",
    "...gggggggggg...",
    "................",
};

constexpr Art kTaskManager = {
    "................",
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kBBBBBBBBBBBBk.",
    ".kwwwwwwwwwwwwk.",
    ".kwbbwggggggwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwbbwgggggwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwbbwggggggwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwbbwgggggwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
};

constexpr Art kExit = {
    "................",
    "................",
    "..rr........rr..",
    "..rrr......rrr..",
    "...rrr....rrr...",
    "....rrr..rrr....",
    ".....rrrrrr.....",
    "......rrrr......",
    "......rrrr......",
    ".....rrrrrr.....",
    "....rrr..rrr....",
    "...rrr....rrr...",
    "..rrr......rrr..",
    "..rr........rr..",
    "................",
    "................",
};

constexpr Art kRun = {
    "................",
    "................",
    "....k...........",
    "....kGk.........",
    "....kGGk........",
    "....kGGGk.......",
    "....kGGGGk......",
    "....kGGGGGk.....",
    "....kGGGGGGk....",
    "....kGGGGGk.....",
    "....kGGGGk......",
    "....kGGGk.......",
    "....kGGk........",
    "....kGk.........",
    "....k...........",
    "................",
};

constexpr Art kPause = {
    "................",
    "................",
    "................",
    "...kkkk..kkkk...",
    "...kbbk..kbbk...",
    "...kbbk..kbbk...",
    "...kbbk..kbbk...",
    "...kbbk..kbbk...",
    "...kbbk..kbbk...",
    "...kbbk..kbbk...",
    "...kbbk..kbbk...",
    "...kbbk..kbbk...",
    "...kkkk..kkkk...",
    "................",
    "................",
    "................",
};

constexpr Art kStop = {
    "................",
    "................",
    "................",
    "...kkkkkkkkkk...",
    "...krrrrrrrrk...",
    "...krrrrrrrrk...",
    "...krrrrrrrrk...",
    "...krrrrrrrrk...",
    "...krrrrrrrrk...",
    "...krrrrrrrrk...",
    "...krrrrrrrrk...",
    "...krrrrrrrrk...",
    "...kkkkkkkkkk...",
    "................",
    "................",
    "................",
};

constexpr Art kRepeat = {
    "................",
    "................",
    "..........b.....",
    "..........bb....",
    "...bbbbbbbbbb...",
    "..bbbbbbbbbb....",
    "..bb......b.....",
    "..bb............",
    "............bb..",
    ".....b......bb..",
    "....bbbbbbbbbb..",
    "...bbbbbbbbbb...",
    "....bb..........",
    ".....b..........",
    "................",
    "................",
};

constexpr Art kRecord = {
    "................",
    "................",
    "......kkkk......",
    "....kkrrrrkk....",
    "...krrrrrrrrk...",
    "...krwwrrrrrk...",
    "..krrwrrrrrrrk..",
    "..krrrrrrrrrrk..",
    "..krrrrrrrrrrk..",
    "..krrrrrrrrrrk..",
    "...krrrrrrrrk...",
    "...krrrrrrrrk...",
    "....kkrrrrkk....",
    "......kkkk......",
    "................",
    "................",
};

constexpr Art kInsert = {
    "................",
    "................",
    "......dddd......",
    "......dGGd......",
    "......dGGd......",
    "......dGGd......",
    "..dddddGGddddd..",
    "..dGGGGGGGGGGd..",
    "..dGGGGGGGGGGd..",
    "..dddddGGddddd..",
    "......dGGd......",
    "......dGGd......",
    "......dGGd......",
    "......dddd......",
    "................",
    "................",
};

constexpr Art kInsertBelow = {
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "......dddd......",
    "......dGGd......",
    "...ddddGGdddd...",
    "...dGGGGGGGGd...",
    "...dGGGGGGGGd...",
    "...ddddGGdddd...",
    "......dGGd......",
    "......dddd......",
    "................",
    "................",
};

constexpr Art kStoreRow = {
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "............GG..",
    "...........GG...",
    "..G.......GG....",
    "..GG.....GG.....",
    "...GG...GG......",
    "....GG.GG.......",
    ".....GGG........",
    "......G.........",
    "................",
    "................",
};

constexpr Art kDeleteRow = {
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "....rr....rr....",
    ".....rr..rr.....",
    "......rrrr......",
    ".......rr.......",
    "......rrrr......",
    ".....rr..rr.....",
    "....rr....rr....",
    "................",
    "................",
    "................",
};

constexpr Art kUp = {
    "................",
    "................",
    ".......bb.......",
    "......bbbb......",
    ".....bbbbbb.....",
    "....bbbbbbbb....",
    "...bbbbbbbbbb...",
    "..bbbbbbbbbbbb..",
    "......bbbb......",
    "......bbbb......",
    "......bbbb......",
    "......bbbb......",
    "......bbbb......",
    "......bbbb......",
    "................",
    "................",
};

constexpr Art kDown = {
    "................",
    "................",
    "......bbbb......",
    "......bbbb......",
    "......bbbb......",
    "......bbbb......",
    "......bbbb......",
    "......bbbb......",
    "..bbbbbbbbbbbb..",
    "...bbbbbbbbbb...",
    "....bbbbbbbb....",
    ".....bbbbbb.....",
    "......bbbb......",
    ".......bb.......",
    "................",
    "................",
};

static_assert(ValidArt(kNew) && ValidArt(kOpen) && ValidArt(kSave) && ValidArt(kImport) &&
                  ValidArt(kVariable) && ValidArt(kOptions) && ValidArt(kFlagVietnam) &&
                  ValidArt(kFlagUk) && ValidArt(kKeyboard) && ValidArt(kHide) &&
                  ValidArt(kTaskManager) && ValidArt(kExit),
              "a file toolbar picture is not 16 x 16 or uses an unknown colour");
static_assert(ValidArt(kRun) && ValidArt(kPause) && ValidArt(kStop) && ValidArt(kRepeat) &&
                  ValidArt(kRecord) && ValidArt(kInsert) && ValidArt(kInsertBelow) &&
                  ValidArt(kStoreRow) && ValidArt(kDeleteRow) && ValidArt(kUp) && ValidArt(kDown),
              "a run toolbar picture is not 16 x 16 or uses an unknown colour");

const Art& ArtOf(ToolIcon icon) {
  switch (icon) {
    case ToolIcon::New: return kNew;
    case ToolIcon::Open: return kOpen;
    case ToolIcon::Save: return kSave;
    case ToolIcon::Import: return kImport;
    case ToolIcon::Variable: return kVariable;
    case ToolIcon::Options: return kOptions;
    case ToolIcon::FlagVietnam: return kFlagVietnam;
    case ToolIcon::FlagUk: return kFlagUk;
    case ToolIcon::Keyboard: return kKeyboard;
    case ToolIcon::Hide: return kHide;
    case ToolIcon::TaskManager: return kTaskManager;
    case ToolIcon::Exit: return kExit;
    case ToolIcon::Run: return kRun;
    case ToolIcon::Pause: return kPause;
    case ToolIcon::Stop: return kStop;
    case ToolIcon::Repeat: return kRepeat;
    case ToolIcon::Record: return kRecord;
    case ToolIcon::Insert: return kInsert;
    case ToolIcon::InsertBelow: return kInsertBelow;
    case ToolIcon::StoreRow: return kStoreRow;
    case ToolIcon::DeleteRow: return kDeleteRow;
    case ToolIcon::Up: return kUp;
    case ToolIcon::Down: return kDown;
  }
  return kNew;
}

}  // namespace

void DrawToolIcon(HDC dc, ToolIcon icon, int x, int y, int scale, bool enabled) {
  DrawToolIconSized(dc, icon, x, y, 16 * (scale < 1 ? 1 : scale), enabled);
}

void DrawToolIconSized(HDC dc, ToolIcon icon, int x, int y, int size, bool enabled) {
  const Art& art = ArtOf(icon);
  if (size < 16) size = 16;
  // Picture pixel i covers device pixels [i * size / 16, (i + 1) * size / 16):
  // at 120 or 144 dots per inch some are a pixel wider, none is lost.
  auto edge = [size](int i) { return i * size / 16; };
  for (int row = 0; row < 16; ++row) {
    const char* line = art[static_cast<size_t>(row)];
    // Runs of one colour are filled at once.
    int col = 0;
    while (col < 16) {
      const char c = line[col];
      int end = col + 1;
      while (end < 16 && line[end] == c) ++end;
      if (c != '.') {
        const COLORREF colour = enabled ? PaletteColour(c) : Faded(PaletteColour(c));
        const RECT r{x + edge(col), y + edge(row), x + edge(end), y + edge(row + 1)};
        ::SetBkColor(dc, colour);
        ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
      }
      col = end;
    }
  }
}

}  // namespace orvo::editor
