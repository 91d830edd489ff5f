/*
 * Holds the script's whole vocabulary in one constexpr table and offers three ways into it: the
 * table itself, a search by identifier, and a search by keyword text. The text search goes through
 * KeywordTable, whose hash map keys are string_views into the table's string literals and whose
 * values point at the table rows, so keys and results stay valid for the life of the program. Find
 * folds its input to upper case with the current code page before the map lookup, which makes the
 * search case-insensitive because every table keyword is stored in upper case.
 */
#include "publication/keywords.h"

#include <algorithm>
#include <array>

#include "common/codepage.h"

namespace folio {
namespace {

// One-letter aliases of the value kinds, used only to keep the table rows short; M is the kind of
// keywords that carry no value and so have no "=".
constexpr auto M = KeywordKind::Marker;
constexpr auto T = KeywordKind::Text;
constexpr auto I = KeywordKind::Integer;
constexpr auto B = KeywordKind::Boolean;

// Aliases of the derived text forms: A rows get the action conversion, V the variable-name
// conversion, F the file-name handling.
constexpr auto P = KeywordForm::Plain;
constexpr auto A = KeywordForm::Action;
constexpr auto V = KeywordForm::Variable;
constexpr auto F = KeywordForm::FileName;

// Aliases of the sections; they group the rows and take no part in lookup.
constexpr auto kSet = KeywordSection::Settings;
constexpr auto kLang = KeywordSection::Language;
constexpr auto kPage = KeywordSection::Page;
constexpr auto kStruct = KeywordSection::Structure;
constexpr auto kMenu = KeywordSection::Menu;
constexpr auto kObj = KeywordSection::Object;

// Each row gives keyword text, value kind, identifier, form and section, and rows are read in
// table order by AllKeywords. The text must be upper case, because Find upper-cases its input and
// would never match a row with lower-case letters. If the same text appeared twice,
// RegisterKeywords would keep only the first row for it. FindKeywordById also stops at the first
// row with a given identifier.
constexpr KeywordRec kKeywords[] = {
    // Publication settings.
    {"TITLE=", T, KW_TITLE, P, kSet},
    {"AUTHOR=", T, KW_AUTHOR, P, kSet},
    {"SCREENWIDTH=", I, KW_SCREENWIDTH, P, kSet},
    {"SCREENHEIGHT=", I, KW_SCREENHEIGHT, P, kSet},
    {"SCREENCOLORS=", I, KW_SCREENCOLORS, P, kSet},
    {"ICON=", T, KW_ICON, P, kSet},
    {"APPCURSOR=", T, KW_APPCURSOR, F, kSet},
    {"HOTSPOTCURSOR=", T, KW_HOTSPOTCURSOR, F, kSet},
    {"DRAGCURSOR=", T, KW_DRAGCURSOR, F, kSet},
    {"BUSYCURSOR=", T, KW_BUSYCURSOR, F, kSet},
    {"EXITPASSWORD=", T, KW_EXITPASSWORD, P, kSet},
    {"STARTPASSWORD=", T, KW_STARTPASSWORD, P, kSet},
    {"ALLOWESC=", B, KW_ALLOWESC, P, kSet},
    {"ALLOWPAGEUPDN=", B, KW_ALLOWPAGEUPDN, P, kSet},
    {"FOLIOVER=", T, KW_FOLIOVER, P, kSet},
    {"PAL=", T, KW_PAL, P, kSet},
    {"WINDOWSTYLE=", I, KW_WINDOWSTYLE, P, kSet},
    {"WINDOWORDER=", I, KW_WINDOWORDER, P, kSet},
    {"WINDOWPROPS=", I, KW_WINDOWPROPS, P, kSet},
    {"WINDOWPOS=", I, KW_WINDOWPOS, P, kSet},
    {"WINDOWREGKEY=", T, KW_WINDOWREGKEY, P, kSet},
    {"SCREENAUTOSIZE=", B, KW_SCREENAUTOSIZE, P, kSet},
    {"MINPUBWIDTH=", I, KW_MINPUBWIDTH, P, kSet},
    {"MINPUBHEIGHT=", I, KW_MINPUBHEIGHT, P, kSet},
    {"BKNDCOLOR=", I, KW_BKNDCOLOR, P, kSet},
    {"SHAPEFILE=", T, KW_SHAPEFILE, F, kSet},
    {"SHAPETRANSCOLOR=", I, KW_SHAPETRANSCOLOR, P, kSet},
    {"AUTORETURN=", B, KW_AUTORETURN, P, kSet},
    {"RETURNTIME=", I, KW_RETURNTIME, P, kSet},
    {"RETURNACTION=", T, KW_RETURNACTION, A, kSet},
    {"MOUSEEXIT=", B, KW_MOUSEEXIT, P, kSet},
    {"SHOWERRORS=", B, KW_SHOWERRORS, P, kSet},
    {"SHOWMARQUEE=", B, KW_SHOWMARQUEE, P, kSet},
    {"SSPREVIEW=", B, KW_SSPREVIEW, P, kSet},
    {"BYPASSPRINTDLG=", B, KW_BYPASSPRINTDLG, P, kSet},
    {"SPLASHSCREEN=", T, KW_SPLASHSCREEN, P, kSet},
    {"STARTUPACTION=", T, KW_STARTUPACTION, A, kSet},
    {"SHUTDOWNACTION=", T, KW_SHUTDOWNACTION, A, kSet},
    {"ACTIVATEACTION=", T, KW_ACTIVATEACTION, A, kSet},
    {"DEACTIVATEACTION=", T, KW_DEACTIVATEACTION, A, kSet},
    {"PAGECHANGEACTION=", T, KW_PAGECHANGEACTION, A, kSet},
    {"SUBROUTINEACTION=", T, KW_SUBROUTINEACTION, A, kSet},
    {"USEUPDATETIMER=", B, KW_USEUPDATETIMER, P, kSet},
    {"HELPFILE=", T, KW_HELPFILE, F, kSet},
    {"NOCTRLALTDEL=", B, KW_NOCTRLALTDEL, P, kSet},
    {"NOPRINTSCRN=", B, KW_NOPRINTSCRN, P, kSet},
    {"ALERTBOXIMAGE=", T, KW_ALERTBOXIMAGE, F, kSet},
    {"MSGBOXIMAGE=", T, KW_MSGBOXIMAGE, F, kSet},
    {"EXITBOXIMAGE=", T, KW_EXITBOXIMAGE, F, kSet},
    {"CUSTOMFONTNAME=", T, KW_CUSTOMFONTNAME, P, kSet},
    {"CUSTOMFONTSIZE=", I, KW_CUSTOMFONTSIZE, P, kSet},
    {"CUSTOMFONTSTYLE=", I, KW_CUSTOMFONTSTYLE, P, kSet},
    {"CUSTOMCHARSET=", I, KW_CUSTOMCHARSET, P, kSet},
    {"LINKCOLOR=", I, KW_LINKCOLOR, P, kSet},
    {"CACHESIZE=", I, KW_CACHESIZE, P, kSet},
    {"BIDIMODE=", I, KW_BIDIMODE, P, kSet},
    {"EXTRACTOP=", I, KW_EXTRACTOP, P, kSet},
    {"EXTRACTDIR=", T, KW_EXTRACTDIR, P, kSet},
    {"PUBVERSION=", T, KW_PUBVERSION, P, kSet},
    {"EMBEDDEDFILES=", T, KW_EMBEDDEDFILES, P, kSet},

    // Language strings, identifiers 800..834 in this order.
    {"L_OK=", T, KW_L_OK, P, kLang},
    {"L_CANCEL=", T, KW_L_CANCEL, P, kLang},
    {"L_YES=", T, KW_L_YES, P, kLang},
    {"L_NO=", T, KW_L_NO, P, kLang},
    {"L_CLOSE=", T, KW_L_CLOSE, P, kLang},
    {"L_ERRORTITLE=", T, KW_L_ERRORTITLE, P, kLang},
    {"L_FINDTITLE=", T, KW_L_FINDTITLE, P, kLang},
    {"L_FINDPROMPT=", T, KW_L_FINDPROMPT, P, kLang},
    {"L_FINDFIRST=", T, KW_L_FINDFIRST, P, kLang},
    {"L_FINDNEXT=", T, KW_L_FINDNEXT, P, kLang},
    {"L_FINDERROR=", T, KW_L_FINDERROR, P, kLang},
    {"L_PWORDTITLE=", T, KW_L_PWORDTITLE, P, kLang},
    {"L_PWORDMSG=", T, KW_L_PWORDMSG, P, kLang},
    {"L_PWORDPROMPT=", T, KW_L_PWORDPROMPT, P, kLang},
    {"L_PWORDERROR=", T, KW_L_PWORDERROR, P, kLang},
    {"L_MEDIAERROR=", T, KW_L_MEDIAERROR, P, kLang},
    {"L_INTERNETERROR=", T, KW_L_INTERNETERROR, P, kLang},
    {"L_ABORTFUNCTION=", T, KW_L_ABORTFUNCTION, P, kLang},
    {"L_EXTRACTERROR=", T, KW_L_EXTRACTERROR, P, kLang},
    {"L_INSTDIRPROMPT=", T, KW_L_INSTDIRPROMPT, P, kLang},
    {"L_INSTFOLDERPROMPT=", T, KW_L_INSTFOLDERPROMPT, P, kLang},
    {"L_INSTRUNPROMPT=", T, KW_L_INSTRUNPROMPT, P, kLang},
    {"L_INSTDISKPROMPT=", T, KW_L_INSTDISKPROMPT, P, kLang},
    {"L_INSTDISKERROR=", T, KW_L_INSTDISKERROR, P, kLang},
    {"L_INSTGENERROR=", T, KW_L_INSTGENERROR, P, kLang},
    {"L_INSTEXITPROMPT=", T, KW_L_INSTEXITPROMPT, P, kLang},
    {"L_INSTWINTITLE=", T, KW_L_INSTWINTITLE, P, kLang},
    {"L_INSTPROGTITLE=", T, KW_L_INSTPROGTITLE, P, kLang},
    {"L_INSTSUBTITLE=", T, KW_L_INSTSUBTITLE, P, kLang},
    {"L_SENDEMAIL=", T, KW_L_SENDEMAIL, P, kLang},
    {"L_MAILSERVER=", T, KW_L_MAILSERVER, P, kLang},
    {"L_COPY=", T, KW_L_COPY, P, kLang},
    {"L_SELECTALL=", T, KW_L_SELECTALL, P, kLang},
    {"L_DONWLOADFILE=", T, KW_L_DONWLOADFILE, P, kLang},
    {"L_PLEASEWAIT=", T, KW_L_PLEASEWAIT, P, kLang},

    // Pages.
    {"MASTERPAGE", M, KW_MASTERPAGE, P, kPage},
    {"NEWPAGE=", T, KW_NEWPAGE, P, kPage},
    {"SHOWMASTERPAGE=", B, KW_SHOWMASTERPAGE, P, kPage},
    {"PAGESTYLE=", I, KW_PAGESTYLE, P, kPage},
    {"PAGECOLOR=", I, KW_PAGECOLOR, P, kPage},
    {"PAGEWALLPAPER=", T, KW_PAGEWALLPAPER, F, kPage},
    {"PAGEGRADIENT1=", I, KW_PAGEGRADIENT1, P, kPage},
    {"PAGEGRADIENT2=", I, KW_PAGEGRADIENT2, P, kPage},
    {"PAGEGRADIENTDIR=", I, KW_PAGEGRADIENTDIR, P, kPage},
    {"WALLPAPERSTYLE=", I, KW_WALLPAPERSTYLE, P, kPage},
    {"PGENTERACTION=", T, KW_PGENTERACTION, A, kPage},
    {"PGEXITACTION=", T, KW_PGEXITACTION, A, kPage},
    {"PAGEPALETTE=", T, KW_PAGEPALETTE, P, kPage},
    {"PAGEEFFECT=", T, KW_PAGEEFFECT, P, kPage},
    {"EFFECTSPEED=", T, KW_EFFECTSPEED, P, kPage},

    // Structure markers.
    {"GROUPBEGIN", M, KW_GROUPBEGIN, P, kStruct},
    {"GROUPEND", M, KW_GROUPEND, P, kStruct},
    {"CONTAINERBEGIN", M, KW_CONTAINERBEGIN, P, kStruct},
    {"CONTAINEREND", M, KW_CONTAINEREND, P, kStruct},
    {"MENUBEGIN", M, KW_MENUBEGIN, P, kStruct},
    {"MENUEND", M, KW_MENUEND, P, kStruct},
    {"TRAYMENUBEGIN", M, KW_TRAYMENUBEGIN, P, kStruct},

    // Menu items.
    {"MENUNAME=", T, KW_MENUNAME, P, kMenu},
    {"MENUTEXT=", T, KW_MENUTEXT, P, kMenu},
    {"MENUACTION=", T, KW_MENUACTION, A, kMenu},
    {"MENUSTATE=", I, KW_MENUSTATE, P, kMenu},
    {"MENUKEY=", I, KW_MENUKEY, P, kMenu},
    {"MENUVAR=", I, KW_MENUVAR, P, kMenu},  // the text is what counts

    // Objects.
    {"OBJECTTYPE=", I, KW_OBJECTTYPE, P, kObj},
    {"NAME=", T, KW_NAME, P, kObj},
    {"VISIBLE=", B, KW_VISIBLE, P, kObj},
    {"ENABLED=", B, KW_ENABLED, P, kObj},
    {"X=", I, KW_X, P, kObj},
    {"Y=", I, KW_Y, P, kObj},
    {"W=", I, KW_W, P, kObj},
    {"H=", I, KW_H, P, kObj},
    {"LINECOLOR=", I, KW_LINECOLOR, P, kObj},
    {"LINEWIDTH=", I, KW_LINEWIDTH, P, kObj},
    {"LINESTYLE=", I, KW_LINESTYLE, P, kObj},
    {"FILLCOLOR=", I, KW_FILLCOLOR, P, kObj},
    {"FILLPATTERN=", I, KW_FILLPATTERN, P, kObj},
    {"FILLMODE=", B, KW_FILLMODE, P, kObj},
    {"TABORDER=", I, KW_TABORDER, P, kObj},
    {"ANCHOR=", I, KW_ANCHOR, P, kObj},
    {"TEXTCOLOR=", I, KW_TEXTCOLOR, P, kObj},
    {"FONT=", T, KW_FONT, P, kObj},
    {"FONTSIZE=", I, KW_FONTSIZE, P, kObj},
    {"FONTSTYLE=", I, KW_FONTSTYLE, P, kObj},
    {"FONTCHARSET=", I, KW_FONTCHARSET, P, kObj},
    {"TEXT=", T, KW_TEXT, A, kObj},
    {"OBJACTION=", T, KW_OBJACTION, A, kObj},
    {"OBJRACTION=", T, KW_OBJRACTION, A, kObj},
    {"OBJENTERACTION=", T, KW_OBJENTERACTION, A, kObj},
    {"OBJEXITACTION=", T, KW_OBJEXITACTION, A, kObj},
    {"DBLCLICK=", T, KW_DBLCLICK, A, kObj},
    {"HINT=", T, KW_HINT, A, kObj},
    {"ALIGN=", I, KW_ALIGN, P, kObj},
    {"KEY=", I, KW_KEY, P, kObj},
    {"VARNAME=", T, KW_VARNAME, V, kObj},
    {"INITSTATE=", I, KW_INITSTATE, P, kObj},
    {"WORDWRAP=", B, KW_WORDWRAP, P, kObj},
    {"FILENAME=", T, KW_FILENAME, F, kObj},
    {"SCROLLBAR=", B, KW_SCROLLBAR, P, kObj},
    {"DRAGMODE=", I, KW_DRAGMODE, P, kObj},
    {"DROPACTION=", T, KW_DROPACTION, A, kObj},
    {"DROPTARGET=", T, KW_DROPTARGET, P, kObj},
    {"AUTOSTART=", B, KW_AUTOSTART, P, kObj},
    {"IMAGESTYLE=", I, KW_IMAGESTYLE, P, kObj},
    {"UPIMAGE=", T, KW_UPIMAGE, F, kObj},
    {"DOWNIMAGE=", T, KW_DOWNIMAGE, F, kObj},
    {"OVERIMAGE=", T, KW_OVERIMAGE, F, kObj},
    {"UPTRANSCOLOR=", I, KW_UPTRANSCOLOR, P, kObj},
    {"DOWNTRANSCOLOR=", I, KW_DOWNTRANSCOLOR, P, kObj},
    {"OVERTRANSCOLOR=", I, KW_OVERTRANSCOLOR, P, kObj},
    {"LIBIMAGE=", T, KW_LIBIMAGE, F, kObj},
    {"OVERLAYTEXT=", B, KW_OVERLAYTEXT, P, kObj},
    {"BEVELWIDTH=", I, KW_BEVELWIDTH, P, kObj},
    {"XPTHEME=", B, KW_XPTHEME, P, kObj},
    {"DEPRESSEFFECT=", B, KW_DEPRESSEFFECT, P, kObj},
    {"AUTOSIZE=", B, KW_AUTOSIZE, P, kObj},
    {"MIN=", I, KW_MIN, P, kObj},
    {"MAX=", I, KW_MAX, P, kObj},
    {"THUMBSIZE=", I, KW_THUMBSIZE, P, kObj},
    {"TRACKSIZE=", I, KW_TRACKSIZE, P, kObj},
    {"THUMBIMAGE=", T, KW_THUMBIMAGE, F, kObj},
    {"TRACKIMAGE=", T, KW_TRACKIMAGE, F, kObj},
    {"THUMBTRANSCOLOR=", I, KW_THUMBTRANSCOLOR, P, kObj},
    {"TRACKTRANSCOLOR=", I, KW_TRACKTRANSCOLOR, P, kObj},
    {"CHANGINGACTION=", I, KW_CHANGINGACTION, A, kObj},  // the text counts
    {"VALIGN=", I, KW_VALIGN, P, kObj},
    {"HMARGIN=", I, KW_HMARGIN, P, kObj},
    {"VMARGIN=", I, KW_VMARGIN, P, kObj},
    {"EDITLEN=", I, KW_EDITLEN, P, kObj},
    {"EDITMASK=", T, KW_EDITMASK, P, kObj},
    {"EDITMULTILINE=", B, KW_EDITMULTILINE, P, kObj},
    {"EDITSCROLLBAR=", B, KW_EDITSCROLLBAR, P, kObj},
    {"EDITCASE=", I, KW_EDITCASE, P, kObj},
    {"EDITPASSWORD=", B, KW_EDITPASSWORD, P, kObj},
    {"EDITNUMBER=", B, KW_EDITNUMBER, P, kObj},
    {"PICTSTYLE=", I, KW_PICTSTYLE, P, kObj},
    {"PICTTRANSCOLOR=", I, KW_PICTTRANSCOLOR, P, kObj},
    {"PICTMOUSEPAN=", B, KW_PICTMOUSEPAN, P, kObj},
    {"PICTZOOMFACTOR=", I, KW_PICTZOOMFACTOR, P, kObj},
    {"CENTERED=", B, KW_CENTERED, P, kObj},
    {"OPACITYEX=", I, KW_OPACITYEX, P, kObj},
    {"RESAMPLE=", B, KW_RESAMPLE, P, kObj},
    {"INTERVAL=", I, KW_INTERVAL, P, kObj},
    {"RUNONCE=", B, KW_RUNONCE, P, kObj},
    {"AUTOSTOP=", B, KW_AUTOSTOP, P, kObj},
    {"VARTYPE=", I, KW_VARTYPE, P, kObj},
    {"SORTED=", B, KW_SORTED, P, kObj},
    {"MULTISELECT=", B, KW_MULTISELECT, P, kObj},
    {"ALLOWCOPY=", B, KW_ALLOWCOPY, P, kObj},
    {"OVERRIDEFONT=", B, KW_OVERRIDEFONT, P, kObj},
    {"LINKPOS=", I, KW_LINKPOS, P, kObj},
    {"TITLEVARNAME=", T, KW_TITLEVARNAME, V, kObj},
    {"URLVARNAME=", T, KW_URLVARNAME, V, kObj},
    {"CONTEXTMENU=", B, KW_CONTEXTMENU, P, kObj},
    {"SILENTMODE=", B, KW_SILENTMODE, P, kObj},
    {"TRAPPOPUPS=", B, KW_TRAPPOPUPS, P, kObj},
    {"SHOWTOOLBAR=", B, KW_SHOWTOOLBAR, P, kObj},
    {"SHOWSTATUSBAR=", B, KW_SHOWSTATUSBAR, P, kObj},
    {"NAVCOMPACTION=", T, KW_NAVCOMPACTION, A, kObj},
    {"ENHSECURITY=", B, KW_ENHSECURITY, P, kObj},
    {"SHOWCONTROLS=", B, KW_SHOWCONTROLS, P, kObj},
    {"LOOPPLAYBACK=", B, KW_LOOPPLAYBACK, P, kObj},
    {"OBJDONEACTION=", T, KW_OBJDONEACTION, A, kObj},
    {"OBJCANCELACTION=", T, KW_OBJCANCELACTION, A, kObj},
    {"OBJPLAYACTION=", T, KW_OBJPLAYACTION, A, kObj},
    {"X1=", I, KW_X1, P, kObj},
    {"Y1=", I, KW_Y1, P, kObj},
    {"X2=", I, KW_X2, P, kObj},
    {"Y2=", I, KW_Y2, P, kObj},
    {"ENDCAPS=", I, KW_ENDCAPS, P, kObj},
    {"POINTS=", T, KW_POINTS, P, kObj},
    {"LOOPTIMES=", I, KW_LOOPTIMES, P, kObj},
    {"AUTOREWIND=", B, KW_AUTOREWIND, P, kObj},
    {"USEBKNDCOLOR=", B, KW_USEBKNDCOLOR, P, kObj},
    {"USEINTERNALLOOP=", B, KW_USEINTERNALLOOP, P, kObj},
};

// Longest keyword, for the fixed buffer the lookup folds case into.
constexpr size_t LongestKeyword() {
  // Runs at compile time over every row, so adding a longer keyword to the table grows the lookup
  // buffer with it; nothing has to be kept in step by hand.
  size_t n = 0;
  for (const auto& k : kKeywords) n = std::max(n, k.keyword.size());
  return n;
}
// The size of Find's stack buffer, and also the length above which Find rejects input at once.
constexpr size_t kMaxKeyword = LongestKeyword();

}  // namespace

// The span views the static array directly, so it never dangles and never allocates; its order is
// the table order above.
std::span<const KeywordRec> AllKeywords() { return kKeywords; }

// A linear scan over the rows that returns the first match. KW_NONE (0) has no row, so it yields
// nullptr, and so does any number that is not a table identifier. KW_L_FIRST and KW_L_LAST are
// only other names for 800 and 834, so they find the L_OK= and L_PLEASEWAIT= rows.
const KeywordRec* FindKeywordById(int id) {
  for (const auto& k : kKeywords)
    if (k.id == id) return &k;
  return nullptr;
}

// Filling the map in the constructor means a new table can be searched at once, with no separate
// setup call.
KeywordTable::KeywordTable() { RegisterKeywords(); }

void KeywordTable::RegisterKeywords() {
  // Clearing first makes a repeated call rebuild the same contents instead of keeping stale
  // entries, although emplace would not add duplicates anyway.
  map_.clear();
  // Asks for room for twice the row count, so the fill below does not rehash as it goes.
  map_.reserve(std::size(kKeywords) * 2);
  // The keys are views of the table literals, not copies; emplace leaves an existing key
  // untouched, so for a repeated text the earlier row wins.
  for (const auto& k : kKeywords) map_.emplace(k.keyword, &k);
}

// The lookup is exact apart from case: the "=" belongs to the key, so "title=" finds the TITLE=
// row but "title" finds nothing. A marker such as "groupbegin" matches only without an "=".
const KeywordRec* KeywordTable::Find(std::string_view keyword) const {
  // No keyword is longer than kMaxKeyword, so longer text cannot match.
  if (keyword.empty() || keyword.size() > kMaxKeyword) return nullptr;
  // A fixed stack buffer avoids an allocation on every script line; the length check above keeps
  // the copy loop inside it.
  char folded[kMaxKeyword];
  // The code page is read on each call, so a change of the current code page affects later lookups
  // without rebuilding the map; the map keys stay as written in the table.
  const CodePage& cp = CurrentCodePage();
  // Each byte is widened through unsigned char before Upper, so bytes of 0x80 and above reach it
  // as 128..255 and not as negative values. For example, "Bkndcolor=" becomes "BKNDCOLOR=", the
  // key of the KW_BKNDCOLOR row.
  for (size_t i = 0; i < keyword.size(); ++i)
    folded[i] = static_cast<char>(cp.Upper(static_cast<unsigned char>(keyword[i])));
  // The view over the stack buffer is used only for this search. The pointer returned is the one
  // stored in the map and points into the static table, so it stays valid after the buffer goes
  // out of scope.
  auto it = map_.find(std::string_view(folded, keyword.size()));
  return it == map_.end() ? nullptr : it->second;
}

}  // namespace folio
