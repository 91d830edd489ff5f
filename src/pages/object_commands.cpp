/*
 * Carries out the object commands. ObjectCommand checks the information name of GetObjectInfo and
 * clears [LastError] for the fill to file-name ids. It then finds the object through
 * FindPageObject and applies the generic commands itself; after a change of look it shows the
 * object again in place. Every other id goes to Dispatch, which handles stacking, focus and
 * handles, passes the rest to the object's KindCommand and discards any exception.
 * InstallObjectCommands registers ObjectCommand for the object and web rows, except the two mover
 * commands.
 */
#include "pages/object_commands.h"

#include <stdexcept>

#include "actions/command_registry.h"
#include "actions/command_rows.h"
#include "actions/command_table.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/messages.h"
#include "common/number_read.h"
#include "common/text.h"
#include "objects/colors.h"
#include "objects/folio_obj.h"
#include "objects/object_font.h"
#include "objects/window_handles.h"
#include "pages/background.h"
#include "pages/object_lookup.h"
#include "pages/page_list.h"

namespace folio {
namespace {

constexpr int kMsgNoObject = 251;
constexpr int kMsgBadInfo = 252;
constexpr int kMsgNoCaption = 341;
constexpr int kMsgNoFileName = 342;

void SetLastError(CommandContext& c, const std::string& text) { c.Vars().SetLastError(text); }

// A whole number, or the interpreter's conversion error for anything else.
int32_t RequiredInteger(const std::string& text) {
  // Throwing lets the interpreter report the bad value. MoveObject and SizeObject use this only
  // for their second number; their first falls back to 0.
  int32_t v = 0;
  if (!TryStrToInt(text, &v)) throw std::invalid_argument("'" + text + "' is not a valid integer value");
  return v;
}

// Shown again in place after a change of its look, when it is on screen.
void Reshow(TFolioObj* obj) {
  if (obj->VisibleState()) ShowFolioObject(obj, true);
}

// The page-area origin the builder added to the object's position (top-level
// objects of a page only).
QPoint PageOrigin(const FoundObject& f) {
  // Only an object found on a page and placed directly on its background is offset; a nested
  // object, or one in a floating window, gets (0,0).
  if (f.page_index < 0 || f.obj->parentWidget() != f.surface) return {};
  if (auto* bg = qobject_cast<TFolioBackground*>(f.surface)) return bg->PageArea().topLeft();
  return {};
}

std::string Info(const FoundObject& f, ObjectInfo which) {
  // A floating window found under its own name reports its place in the
  // main window's client area.
  if (f.window && SameText(f.window->window_name, f.obj->Name())) {
    if (which == ObjectInfo::kLeft || which == ObjectInfo::kAbsLeft)
      return std::to_string(f.window->client_origin.x());
    if (which == ObjectInfo::kTop || which == ObjectInfo::kAbsTop)
      return std::to_string(f.window->client_origin.y());
  }
  return f.obj->Info(which);
}

void SetFill(TFolioObj* obj, CommandContext& c) {
  // An unreadable colour leaves the fill colour as it was.
  if (auto color = ColorFromText(c.Text(2))) obj->SetFillColor(*color);
  const std::string_view pattern = TrimBlanks(c.Text(3));
  int32_t n = -1;
  // Solid is pattern 0 and Hollow is 1; any other text must be a number, and anything outside
  // 0..48 leaves the pattern unchanged.
  if (SameText(pattern, "Solid")) n = 0;
  else if (SameText(pattern, "Hollow")) n = 1;
  else if (!TryStrToInt(pattern, &n)) n = -1;
  if (n >= 0 && n <= 48) obj->SetFillPattern(n);
  const std::string transparent(TrimBlanks(c.Text(4)));
  // Transparency changes only for a recognised true or false word; other text leaves it as it is.
  if (IsTrueWord(transparent)) obj->SetTransparent(true);
  else if (IsFalseWord(transparent)) obj->SetTransparent(false);
}

void SetLine(TFolioObj* obj, CommandContext& c) {
  if (auto color = ColorFromText(c.Text(2))) obj->SetLineColor(*color);
  // Unreadable text reads as 0 and so sets width 0; only widths 0..100 are applied.
  const int32_t width = StrToIntDef(c.Text(3), 0);
  if (width >= 0 && width <= 100) obj->SetLineWidth(width);
  int32_t style = 0;
  if (TryStrToInt(c.Text(4), &style) && style >= 0 && style <= 6) {
    // The style is applied after the width, so a style from 1 to 4 overrides any given width:
    // style 2 with width 5 ends at width 1.
    obj->SetLineStyle(style);
    // Dashed and dotted lines are one pixel wide.
    if (style >= 1 && style <= 4) obj->SetLineWidth(1);
  }
}

bool SetFont(TFolioObj* obj, CommandContext& c) {
  FontChange change;
  change.color = ColorFromText(c.Text(2));
  change.name = std::string(TrimBlanks(c.Text(3)));
  // A size of -1 means none was given. others records whether a name, style, charset or size came
  // with the command; the sixth parameter is optional, and a charset that is absent or unreadable
  // gives 1.
  change.size = StrToIntDef(c.Text(4), -1);
  const std::string style_text = c.Text(5);
  const std::string charset_text = c.Count() >= 6 ? c.Text(6) : std::string();
  change.others = !change.name.empty() || !style_text.empty() || !charset_text.empty() ||
                  change.size >= 1;
  change.style = FontStyleFromWords(style_text);
  change.style_given = true;
  change.charset = CharsetFromText(charset_text).value_or(1);
  return obj->ApplyFontChange(change);
}

// FocusObject: the window holding the object comes to the front, then the
// object's input control takes the focus when it is shown.
void Focus(TFolioObj* obj) {
  if (QWidget* top = obj->window()) top->activateWindow();
  QWidget* target = obj->FocusWidget();
  if (target && target->isVisible()) target->setFocus(Qt::OtherFocusReason);
}

void ToBack(const FoundObject& f) {
  // Lowering the object puts it beneath every sibling, including a hosted master page, so the
  // master page is lowered again to stay beneath it.
  f.obj->lower();
  // The master page stays under the page's own objects.
  if (auto* bg = qobject_cast<TFolioBackground*>(f.surface))
    if (bg->HostsMasterPage()) bg->MasterPage()->lower();
}

// FocusObject, RefreshObject, GetObjectHandle, ObjectToFront, ObjectToBack
// and the kind-specific commands. Failures inside are swallowed.
void Dispatch(const FoundObject& f, CommandContext& c) {
  TFolioObj* obj = f.obj;
  // Any exception from a command or from KindCommand is discarded, so a failing kind command
  // leaves [LastError] as the caller cleared it.
  try {
    switch (c.Id()) {
      case cmd::kObjectToFront: obj->raise(); return;
      case cmd::kObjectToBack: ToBack(f); return;
      case cmd::kFocusObject: Focus(obj); return;
      case cmd::kGetObjectHandle:
        // The handle is stored as decimal text in the variable named by the second parameter.
        c.Vars().SetVariable(c.Param(2), std::to_string(WindowHandleOf(obj->HandleWidget())));
        return;
      default: obj->KindCommand(c.Id(), c.Param(2), c.Param(3), c.rt); return;
    }
  } catch (...) {
  }
}

void ObjectCommand(CommandContext& c) {
  TFOPageList* pages = c.rt.Find<TFOPageList>();
  const int id = c.Id();
  std::optional<ObjectInfo> info;
  if (id == cmd::kGetObjectInfo) {
    // The information name is checked before the object is looked up.
    info = ObjectInfoNamed(TrimBlanks(c.Text(2)));
    if (!info) {
      // The error names the information asked for, not the object.
      SetLastError(c, c.Param(2) + "||" + Message(kMsgBadInfo));
      return;
    }
  }
  // For ids from kSetObjectFill to kSetObjectFileName, [LastError] is cleared before the lookup,
  // so a failed lookup still reports its own error.
  const bool clears_error = id >= cmd::kSetObjectFill && id <= cmd::kSetObjectFileName;
  if (clears_error) SetLastError(c, "");
  const FoundObject f = FindPageObject(pages, c.rt.Find<FloatingPages>(), c.Param(1));
  if (!f) {
    SetLastError(c, ObjectNotFoundText(c.Param(1)));
    return;
  }
  TFolioObj* obj = f.obj;
  switch (id) {
    case cmd::kShowObject: ShowFolioObject(obj, true, c.Param(2), c.Param(3)); return;
    case cmd::kHideObject: ShowFolioObject(obj, false, c.Param(2), c.Param(3)); return;
    case cmd::kEnableObject:
    case cmd::kDisableObject:
      // The object is repainted so that the new enabled state shows.
      obj->SetEnabledState(id == cmd::kEnableObject);
      obj->update();
      return;
    case cmd::kGetObjectInfo: c.Vars().SetVariable(c.Param(3), Info(f, *info)); return;
    case cmd::kMoveObject: {
      // Coordinates are relative to the page: with a page area at (40,20), MoveObject 10,10 places
      // the object at (50,30) on the background.
      const QPoint origin = PageOrigin(f);
      const int32_t x = StrToIntDef(c.Text(2), 0);
      const int32_t y = RequiredInteger(c.Text(3));
      MoveFolioObject(obj, x + origin.x(), y + origin.y());
      return;
    }
    case cmd::kSizeObject: {
      const int32_t w = StrToIntDef(c.Text(2), 0);
      const int32_t h = RequiredInteger(c.Text(3));
      // The size keeps the current position, and negative sizes become 0.
      MoveFolioObject(obj, obj->x(), obj->y(), std::max(0, w), std::max(0, h));
      return;
    }
    // These cases break so that the object is shown again below; a failed font, caption or
    // file-name change returns without that.
    case cmd::kSetObjectFill: SetFill(obj, c); break;
    case cmd::kSetObjectLine: SetLine(obj, c); break;
    case cmd::kSetObjectFont:
      if (!SetFont(obj, c)) return;
      break;
    case cmd::kSetObjectCaption:
      if (!obj->SetCaptionText(c.Param(2))) {
        SetLastError(c, Message(kMsgNoCaption));
        return;
      }
      break;
    case cmd::kSetObjectFileName:
      if (!obj->SetFileName(c.Param(2))) {
        SetLastError(c, Message(kMsgNoFileName));
        return;
      }
      break;
    default:
      // Commands passed on to Dispatch start with [LastError] cleared.
      SetLastError(c, "");
      Dispatch(f, c);
      return;
  }
  Reshow(obj);
}

}  // namespace

std::string ObjectNotFoundText(const std::string& name) {
  return "\"" + name + "\"||" + Message(kMsgNoObject);
}

void InstallObjectCommands(Runtime& rt) {
  // The movers have a module of their own (pages/object_movers.h).
  for (const CommandRows rows : {ObjectCommandRows(), WebCommandRows()})
    for (const CommandRow& row : rows)
      if (row.id != cmd::kMoveObjectAlongPath && row.id != cmd::kStopMovingObject)
        rt.Handlers().Register(row.id, ObjectCommand);
}

}  // namespace folio
