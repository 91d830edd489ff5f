// The vocabulary of the publication script: every keyword with its value
// kind and identifier, and the case-insensitive table the reader looks
// keywords up in.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>

namespace folio {

// How a keyword's value is converted when the line is read.
enum class KeywordKind : uint8_t {
  Marker = 0,   // no value ("MASTERPAGE", "GROUPBEGIN", ...)
  Text = 1,     // the value unchanged
  Integer = 2,  // 32-bit signed number (ParseScriptInteger)
  Boolean = 3,  // true exactly for "Yes", case ignored (ParseScriptBoolean)
};

// The derived text form the builder applies to a value.
enum class KeywordForm : uint8_t {
  Plain,     // no further conversion
  Action,    // "\xB6" becomes CR LF (ToActionText)
  Variable,  // bracketed variable name (ToVariableName)
  FileName,  // file name: embedded path, bare name or path on disk
};

// Where a keyword belongs; used for documentation, the dump and checks.
enum class KeywordSection : uint8_t {
  Settings,   // publication settings
  Language,   // the 35 language strings
  Page,       // page keywords (including the MASTERPAGE marker)
  Structure,  // group, container and menu markers
  Menu,       // menu items
  Object,     // object properties
};

// Keyword identifiers. Each name is KW_ followed by the keyword without its
// "="; the numbers are the ones the builder and the dialogs dispatch on.
enum KeywordId : int {
  KW_NONE = 0,  // the line is to be ignored

  // Publication settings.
  KW_SCREENCOLORS = 1,
  KW_SCREENWIDTH = 2,
  KW_SCREENHEIGHT = 3,
  KW_PAL = 18,
  KW_ALLOWESC = 35,
  KW_ALLOWPAGEUPDN = 36,
  KW_AUTHOR = 37,
  KW_AUTORETURN = 42,
  KW_RETURNTIME = 43,
  KW_TITLE = 61,
  KW_FOLIOVER = 62,
  KW_EXITPASSWORD = 63,
  KW_ICON = 64,
  KW_RETURNACTION = 65,
  KW_WINDOWSTYLE = 66,
  KW_WINDOWORDER = 67,
  KW_WINDOWPROPS = 71,
  KW_EXTRACTOP = 75,
  KW_EXTRACTDIR = 76,
  KW_APPCURSOR = 89,
  KW_HOTSPOTCURSOR = 90,
  KW_MOUSEEXIT = 91,
  KW_SHOWERRORS = 92,
  KW_SHOWMARQUEE = 93,
  KW_SSPREVIEW = 95,
  KW_BYPASSPRINTDLG = 96,
  KW_SPLASHSCREEN = 97,
  KW_DRAGCURSOR = 117,
  KW_BUSYCURSOR = 119,
  KW_STARTUPACTION = 750,
  KW_SHUTDOWNACTION = 751,
  KW_ACTIVATEACTION = 752,
  KW_DEACTIVATEACTION = 753,
  KW_PAGECHANGEACTION = 754,
  KW_USEUPDATETIMER = 755,
  KW_HELPFILE = 757,
  KW_BKNDCOLOR = 758,
  KW_SHAPEFILE = 759,
  KW_SHAPETRANSCOLOR = 760,
  KW_STARTPASSWORD = 761,
  KW_NOCTRLALTDEL = 762,
  KW_ALERTBOXIMAGE = 763,
  KW_MSGBOXIMAGE = 764,
  KW_CUSTOMFONTNAME = 765,
  KW_CUSTOMFONTSIZE = 766,
  KW_CUSTOMFONTSTYLE = 767,
  KW_LINKCOLOR = 768,
  KW_CUSTOMCHARSET = 769,
  KW_CACHESIZE = 770,
  KW_NOPRINTSCRN = 771,
  KW_SCREENAUTOSIZE = 772,
  KW_WINDOWPOS = 773,
  KW_WINDOWREGKEY = 774,
  KW_MINPUBWIDTH = 775,
  KW_MINPUBHEIGHT = 776,
  KW_BIDIMODE = 777,
  KW_SUBROUTINEACTION = 903,
  KW_EXITBOXIMAGE = 906,
  KW_EMBEDDEDFILES = 912,
  KW_PUBVERSION = 917,

  // Language strings: captions and titles of the runtime's dialogs.
  KW_L_OK = 800,
  KW_L_CANCEL = 801,
  KW_L_YES = 802,
  KW_L_NO = 803,
  KW_L_CLOSE = 804,
  KW_L_ERRORTITLE = 805,
  KW_L_FINDTITLE = 806,
  KW_L_FINDPROMPT = 807,
  KW_L_FINDFIRST = 808,
  KW_L_FINDNEXT = 809,
  KW_L_FINDERROR = 810,
  KW_L_PWORDTITLE = 811,
  KW_L_PWORDMSG = 812,
  KW_L_PWORDPROMPT = 813,
  KW_L_PWORDERROR = 814,
  KW_L_MEDIAERROR = 815,
  KW_L_INTERNETERROR = 816,
  KW_L_ABORTFUNCTION = 817,
  KW_L_EXTRACTERROR = 818,
  KW_L_INSTDIRPROMPT = 819,
  KW_L_INSTFOLDERPROMPT = 820,
  KW_L_INSTRUNPROMPT = 821,
  KW_L_INSTDISKPROMPT = 822,
  KW_L_INSTDISKERROR = 823,
  KW_L_INSTGENERROR = 824,
  KW_L_INSTEXITPROMPT = 825,
  KW_L_INSTWINTITLE = 826,
  KW_L_INSTPROGTITLE = 827,
  KW_L_INSTSUBTITLE = 828,
  KW_L_SENDEMAIL = 829,
  KW_L_MAILSERVER = 830,
  KW_L_COPY = 831,
  KW_L_SELECTALL = 832,
  KW_L_DONWLOADFILE = 833,
  KW_L_PLEASEWAIT = 834,
  KW_L_FIRST = KW_L_OK,
  KW_L_LAST = KW_L_PLEASEWAIT,

  // Pages.
  KW_NEWPAGE = 4,
  KW_PAGECOLOR = 28,
  KW_MASTERPAGE = 31,
  KW_SHOWMASTERPAGE = 32,
  KW_PAGESTYLE = 33,
  KW_PAGEWALLPAPER = 34,
  KW_PGENTERACTION = 54,
  KW_PAGEPALETTE = 55,
  KW_PAGEEFFECT = 59,
  KW_EFFECTSPEED = 60,
  KW_PGEXITACTION = 88,
  KW_PAGEGRADIENT1 = 112,
  KW_PAGEGRADIENT2 = 113,
  KW_PAGEGRADIENTDIR = 114,
  KW_WALLPAPERSTYLE = 115,

  // Structure markers.
  KW_GROUPBEGIN = 29,
  KW_GROUPEND = 30,
  KW_CONTAINERBEGIN = 108,
  KW_CONTAINEREND = 109,
  KW_MENUBEGIN = 950,
  KW_MENUEND = 951,
  KW_TRAYMENUBEGIN = 958,

  // Menu items.
  KW_MENUNAME = 952,
  KW_MENUTEXT = 953,
  KW_MENUACTION = 954,
  KW_MENUSTATE = 955,
  KW_MENUKEY = 956,
  KW_MENUVAR = 957,

  // Objects.
  KW_OBJECTTYPE = 5,
  KW_X = 6,
  KW_Y = 7,
  KW_W = 8,
  KW_H = 9,
  KW_LINECOLOR = 10,
  KW_LINEWIDTH = 11,
  KW_LINESTYLE = 12,
  KW_FILLCOLOR = 14,
  KW_FILLPATTERN = 15,
  KW_FILLMODE = 16,
  KW_TEXTCOLOR = 17,
  KW_FONT = 19,
  KW_WORDWRAP = 20,
  KW_FILENAME = 22,
  KW_TEXT = 26,
  KW_OBJACTION = 27,
  KW_ALIGN = 40,
  KW_KEY = 44,
  KW_FONTSIZE = 52,
  KW_FONTSTYLE = 53,
  KW_VARNAME = 56,
  KW_INITSTATE = 58,
  KW_NAME = 98,
  KW_HINT = 99,
  KW_OBJENTERACTION = 100,
  KW_OBJEXITACTION = 101,
  KW_VISIBLE = 102,
  KW_ENABLED = 103,
  KW_SCROLLBAR = 104,
  KW_TABORDER = 105,
  KW_FONTCHARSET = 106,
  KW_ANCHOR = 107,
  KW_DRAGMODE = 111,
  KW_DROPACTION = 116,
  KW_DROPTARGET = 118,
  KW_AUTOSTART = 121,
  KW_DBLCLICK = 123,
  KW_IMAGESTYLE = 200,
  KW_UPIMAGE = 201,
  KW_DOWNIMAGE = 202,
  KW_OVERIMAGE = 203,
  KW_UPTRANSCOLOR = 204,
  KW_DOWNTRANSCOLOR = 205,
  KW_OVERTRANSCOLOR = 206,
  KW_LIBIMAGE = 207,
  KW_OVERLAYTEXT = 208,
  KW_BEVELWIDTH = 209,
  KW_OBJRACTION = 210,
  KW_XPTHEME = 211,
  KW_DEPRESSEFFECT = 212,
  KW_MIN = 226,
  KW_MAX = 227,
  KW_THUMBSIZE = 228,
  KW_TRACKSIZE = 229,
  KW_THUMBIMAGE = 230,
  KW_TRACKIMAGE = 231,
  KW_THUMBTRANSCOLOR = 232,
  KW_TRACKTRANSCOLOR = 233,
  KW_CHANGINGACTION = 234,
  KW_VALIGN = 300,
  KW_HMARGIN = 301,
  KW_VMARGIN = 302,
  KW_EDITLEN = 350,
  KW_EDITMASK = 351,
  KW_EDITMULTILINE = 352,
  KW_EDITSCROLLBAR = 353,
  KW_EDITCASE = 354,
  KW_EDITPASSWORD = 355,
  KW_EDITNUMBER = 356,
  KW_PICTSTYLE = 400,
  KW_PICTTRANSCOLOR = 402,
  KW_PICTMOUSEPAN = 403,
  KW_PICTZOOMFACTOR = 404,
  KW_CENTERED = 406,
  KW_OPACITYEX = 407,
  KW_RESAMPLE = 408,
  KW_INTERVAL = 450,
  KW_RUNONCE = 451,
  KW_AUTOSTOP = 452,
  KW_VARTYPE = 500,
  KW_SORTED = 501,
  KW_MULTISELECT = 502,
  KW_ALLOWCOPY = 550,
  KW_OVERRIDEFONT = 551,
  KW_LINKPOS = 552,
  KW_TITLEVARNAME = 600,
  KW_URLVARNAME = 601,
  KW_CONTEXTMENU = 602,
  KW_SILENTMODE = 603,
  KW_TRAPPOPUPS = 604,
  KW_SHOWTOOLBAR = 605,
  KW_SHOWSTATUSBAR = 606,
  KW_NAVCOMPACTION = 607,
  KW_ENHSECURITY = 608,
  KW_SHOWCONTROLS = 650,
  KW_LOOPPLAYBACK = 651,
  KW_OBJDONEACTION = 652,
  KW_OBJCANCELACTION = 653,
  KW_OBJPLAYACTION = 654,
  KW_X1 = 700,
  KW_Y1 = 701,
  KW_X2 = 702,
  KW_Y2 = 703,
  KW_ENDCAPS = 704,
  KW_POINTS = 725,
  KW_LOOPTIMES = 850,
  KW_AUTOSIZE = 851,
  KW_AUTOREWIND = 852,
  KW_USEBKNDCOLOR = 853,
  KW_USEINTERNALLOOP = 854,
};

struct KeywordRec {
  std::string_view keyword;  // upper case, with its "=" unless a marker
  KeywordKind kind;
  KeywordId id;
  KeywordForm form;
  KeywordSection section;
};

// Every keyword of the vocabulary, in table order. Two keywords are
// registered with kind Integer although their value text is what the builder
// uses: CHANGINGACTION= (an action) and MENUVAR= (a variable name). The value
// text is returned for every kind, so nothing is lost.
std::span<const KeywordRec> AllKeywords();

// The record of one identifier, or nullptr.
const KeywordRec* FindKeywordById(int id);

// Case-insensitive keyword lookup (case folded by the current code page).
class KeywordTable {
 public:
  KeywordTable();  // registered and ready
  // Clears the table and fills it with the whole vocabulary.
  void RegisterKeywords();
  // `keyword` includes its "=" (markers have none); nullptr when unknown.
  const KeywordRec* Find(std::string_view keyword) const;
  size_t size() const { return map_.size(); }

 private:
  std::unordered_map<std::string_view, const KeywordRec*> map_;
};

}  // namespace folio
