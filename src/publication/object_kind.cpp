/*
 * Builds, at compile time, one row per object kind holding its name and the keyword ids it accepts
 * beyond the common set, and answers whether an object type takes a keyword. Keyword lists are
 * flat int arrays that Keys and Join assemble from shared groups, and each row's span points at
 * one of them, so every lookup reads constant data. A static_assert ties row order to the kind
 * numbers, which lets FactsOf index the table directly. ObjectTakesKeyword checks the type, then
 * the common set, then the kind's own list.
 */
#include "publication/object_kind.h"

#include <algorithm>
#include <array>

#include "publication/keywords.h"

namespace folio {
namespace {

// Concatenates int arrays in argument order into one array whose size is the sum of theirs. The
// fold runs std::copy left to right, each call resuming at the iterator the previous one returned,
// and duplicate ids are kept.
template <size_t... N>
constexpr auto Join(const std::array<int, N>&... parts) {
  std::array<int, (N + ...)> out{};
  auto it = out.begin();
  ((it = std::copy(parts.begin(), parts.end(), it)), ...);
  return out;
}

// Turns keyword enumerators into an int array of the same length and order, so they share an
// element type with Join's inputs.
template <class... K>
constexpr std::array<int, sizeof...(K)> Keys(K... ids) {
  return {static_cast<int>(ids)...};
}

// Groups of keywords that many kinds share.
constexpr auto kFont = Keys(KW_TEXTCOLOR, KW_FONT, KW_FONTSIZE, KW_FONTSTYLE, KW_FONTCHARSET);
constexpr auto kPointer = Keys(KW_OBJENTERACTION, KW_OBJEXITACTION);
// Empty list for kinds that take only the common keywords: Rectangle, Ellipse, RoundRect and Group
// in the table below.
constexpr std::array<int, 0> kNone{};

// Size example: kFont (5) plus kPointer (2) plus 6 own keys gives a 13-entry array, with the font
// ids first.
constexpr auto kArticle = Join(kFont, kPointer,
                               Keys(KW_HINT, KW_WORDWRAP, KW_FILENAME, KW_SCROLLBAR,
                                    KW_ALLOWCOPY, KW_OVERRIDEFONT));
constexpr auto kPushButton = Join(
    kFont, kPointer,
    Keys(KW_TEXT, KW_OBJACTION, KW_OBJRACTION, KW_HINT, KW_ALIGN, KW_KEY, KW_IMAGESTYLE,
         KW_UPIMAGE, KW_DOWNIMAGE, KW_OVERIMAGE, KW_UPTRANSCOLOR, KW_DOWNTRANSCOLOR,
         KW_OVERTRANSCOLOR, KW_LIBIMAGE, KW_OVERLAYTEXT, KW_BEVELWIDTH, KW_XPTHEME,
         KW_DEPRESSEFFECT));
constexpr auto kPicture = Join(
    kPointer, Keys(KW_OBJACTION, KW_OBJRACTION, KW_HINT, KW_FILENAME, KW_SCROLLBAR,
                   KW_PICTSTYLE, KW_PICTTRANSCOLOR, KW_PICTMOUSEPAN, KW_PICTZOOMFACTOR,
                   KW_CENTERED, KW_OPACITYEX, KW_RESAMPLE));
constexpr auto kLine = Keys(KW_X1, KW_Y1, KW_X2, KW_Y2, KW_ENDCAPS);
constexpr auto kText = Join(kFont, kPointer,
                            Keys(KW_TEXT, KW_DRAGMODE, KW_DROPACTION, KW_DROPTARGET,
                                 KW_HMARGIN, KW_VMARGIN));
constexpr auto kEdit = Join(
    kFont, kPointer,
    Keys(KW_TEXT, KW_OBJACTION, KW_HINT, KW_KEY, KW_VARNAME, KW_WORDWRAP, KW_SCROLLBAR,
         KW_EDITLEN, KW_EDITMASK, KW_EDITMULTILINE, KW_EDITCASE, KW_EDITPASSWORD,
         KW_EDITNUMBER));
constexpr auto kListBox = Join(kFont, kPointer,
                               Keys(KW_TEXT, KW_OBJACTION, KW_DBLCLICK, KW_HINT, KW_KEY,
                                    KW_VARNAME, KW_VARTYPE, KW_SORTED, KW_MULTISELECT));
constexpr auto kComboBox = Join(kFont, kPointer,
                                Keys(KW_TEXT, KW_OBJACTION, KW_HINT, KW_KEY, KW_VARNAME,
                                     KW_XPTHEME, KW_VARTYPE, KW_SORTED));
// Check boxes and radio buttons take the same keywords.
constexpr auto kCheckBox = Join(kFont, kPointer,
                                Keys(KW_TEXT, KW_OBJACTION, KW_HINT, KW_ALIGN, KW_KEY,
                                     KW_VARNAME, KW_INITSTATE, KW_XPTHEME, KW_AUTOSIZE));
constexpr auto kWebBrowser = Join(
    kFont, kPointer,
    Keys(KW_OBJACTION, KW_VARNAME, KW_FILENAME, KW_SCROLLBAR, KW_TITLEVARNAME,
         KW_URLVARNAME, KW_CONTEXTMENU, KW_SILENTMODE, KW_TRAPPOPUPS, KW_SHOWTOOLBAR,
         KW_SHOWSTATUSBAR, KW_NAVCOMPACTION, KW_ENHSECURITY));
constexpr auto kTimer =
    Keys(KW_OBJACTION, KW_VARNAME, KW_AUTOSTART, KW_INTERVAL, KW_RUNONCE, KW_AUTOSTOP);
constexpr auto kTrackBar = Join(
    kPointer, Keys(KW_OBJACTION, KW_HINT, KW_ALIGN, KW_VARNAME, KW_INITSTATE, KW_MIN, KW_MAX,
                   KW_THUMBSIZE, KW_TRACKSIZE, KW_THUMBIMAGE, KW_TRACKIMAGE,
                   KW_THUMBTRANSCOLOR, KW_TRACKTRANSCOLOR, KW_CHANGINGACTION));
constexpr auto kMedia = Join(kPointer, Keys(KW_OBJACTION, KW_VARNAME, KW_FILENAME,
                                            KW_PICTSTYLE, KW_SHOWCONTROLS, KW_LOOPPLAYBACK,
                                            KW_OBJDONEACTION, KW_OBJCANCELACTION,
                                            KW_OBJPLAYACTION));
constexpr auto kAnimator = Join(kPointer, Keys(KW_OBJACTION, KW_HINT, KW_FILENAME,
                                               KW_AUTOSTART, KW_AUTOSIZE, KW_OBJDONEACTION,
                                               KW_LOOPTIMES, KW_AUTOREWIND));
constexpr auto kContainer = Join(kPointer, Keys(KW_OBJACTION, KW_HMARGIN, KW_VMARGIN));
constexpr auto kFlash =
    Keys(KW_FILENAME, KW_AUTOSTART, KW_IMAGESTYLE, KW_CONTEXTMENU, KW_NAVCOMPACTION,
         KW_ENHSECURITY, KW_LOOPPLAYBACK, KW_OBJDONEACTION, KW_OBJCANCELACTION,
         KW_AUTOREWIND, KW_USEBKNDCOLOR, KW_USEINTERNALLOOP);
constexpr auto kPolygon = Join(
    kPointer, Keys(KW_OBJACTION, KW_OBJRACTION, KW_HINT, KW_FILENAME, KW_DRAGMODE,
                   KW_DROPACTION, KW_DROPTARGET, KW_PICTSTYLE, KW_PICTTRANSCOLOR,
                   KW_OPACITYEX, KW_POINTS));
constexpr auto kLinkedArticle =
    Join(kFont, kPointer, Keys(KW_TEXT, KW_FILENAME, KW_ALLOWCOPY, KW_OVERRIDEFONT));

// Rows must follow ObjectKind numbering without gaps. RadioButton reuses the check-box list, so
// both spans view the same array. Each span refers to a namespace-scope constant, so it stays
// valid for the whole run.
constexpr ObjectKindFacts kKinds[] = {
    {ObjectKind::kArticle, "Article", kArticle},
    {ObjectKind::kPushButton, "PushButton", kPushButton},
    {ObjectKind::kPicture, "Picture", kPicture},
    {ObjectKind::kRectangle, "Rectangle", kNone},
    {ObjectKind::kEllipse, "Ellipse", kNone},
    {ObjectKind::kLine, "Line", kLine},
    {ObjectKind::kText, "Text", kText},
    {ObjectKind::kEdit, "Edit", kEdit},
    {ObjectKind::kListBox, "ListBox", kListBox},
    {ObjectKind::kComboBox, "ComboBox", kComboBox},
    {ObjectKind::kCheckBox, "CheckBox", kCheckBox},
    {ObjectKind::kRadioButton, "RadioButton", kCheckBox},
    {ObjectKind::kWebBrowser, "WebBrowser", kWebBrowser},
    {ObjectKind::kTimer, "Timer", kTimer},
    {ObjectKind::kTrackBar, "TrackBar", kTrackBar},
    {ObjectKind::kRoundRect, "RoundRect", kNone},
    {ObjectKind::kMedia, "Media", kMedia},
    {ObjectKind::kAnimator, "Animator", kAnimator},
    {ObjectKind::kGroup, "Group", kNone},
    {ObjectKind::kContainer, "Container", kContainer},
    {ObjectKind::kFlash, "Flash", kFlash},
    {ObjectKind::kPolygon, "Polygon", kPolygon},
    {ObjectKind::kLinkedArticle, "LinkedArticle", kLinkedArticle},
};

// True only when row i holds kind kFirstObjectKind + i for every row and the row count equals the
// kind count (24 - 2 + 1 = 23). A reordered, missing or extra row fails the build at the
// static_assert.
constexpr bool InNumberOrder() {
  for (size_t i = 0; i < std::size(kKinds); ++i)
    if (static_cast<int>(kKinds[i].kind) != kFirstObjectKind + static_cast<int>(i)) return false;
  return std::size(kKinds) == kLastObjectKind - kFirstObjectKind + 1;
}
static_assert(InNumberOrder(), "one row per kind, in number order");

}  // namespace

std::span<const ObjectKindFacts> ObjectKindTable() { return kKinds; }

// Indexes by kind number minus kFirstObjectKind, so kPicture (4) gives row 2. There is no range
// check, so kind must be one of the enumerators, as ObjectKindOf ensures.
const ObjectKindFacts& FactsOf(ObjectKind kind) {
  return kKinds[static_cast<size_t>(static_cast<int>(kind) - kFirstObjectKind)];
}

// These are the keywords every kind takes; none of the per-kind arrays above repeats them.
bool IsCommonObjectKeyword(int id) {
  switch (id) {
    case KW_NAME: case KW_VISIBLE: case KW_ENABLED: case KW_X: case KW_Y:
    case KW_W: case KW_H: case KW_LINECOLOR: case KW_LINEWIDTH: case KW_LINESTYLE:
    case KW_FILLCOLOR: case KW_FILLPATTERN: case KW_FILLMODE: case KW_TABORDER:
    case KW_ANCHOR:
      return true;
    default:
      return false;
  }
}

// A type outside the kind range is rejected before the common check, so even NAME= is refused for
// it. Otherwise the kind's span is searched linearly.
bool ObjectTakesKeyword(int type, int keyword_id) {
  const std::optional<ObjectKind> kind = ObjectKindOf(type);
  if (!kind) return false;
  if (IsCommonObjectKeyword(keyword_id)) return true;
  const std::span<const int> keywords = FactsOf(*kind).keywords;
  return std::find(keywords.begin(), keywords.end(), keyword_id) != keywords.end();
}

}  // namespace folio
