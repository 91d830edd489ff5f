/*
 * Opens, tracks and closes the publication's floating windows: image and text windows with content
 * of their own, and custom windows that borrow a page object. Every window goes into windows_
 * through Register, whose on_close hook sends its close to Closing; Closing runs the close
 * subroutine, gives a lent object back and restores always-on-top once the last exclusive window
 * closes. Exclusive windows are counted, take always-on-top from the others and make their opening
 * command wait in a nested event loop. An application-wide event filter sends key presses inside
 * custom windows to host_.key.
 */
#include "windows/window_manager.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>

#include "actions/interpreter.h"
#include "actions/line_grammar.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/messages.h"
#include "common/number_read.h"
#include "common/text.h"
#include "dialogs/find_dialog.h"
#include "objects/folio_obj.h"
#include "objects/groups.h"
#include "objects/kind_registry.h"
#include "objects/picture_loader.h"
#include "objects/text_objects.h"
#include "objects/window_handles.h"
#include "pages/background.h"
#include "pages/object_lookup.h"
#include "pages/page_list.h"
#include "publication/keywords.h"
#include "publication/object_kind.h"
#include "publication/publication_model.h"
#include "richtext/rtf_reader.h"

namespace folio {

namespace {

// The message id whose text follows the object's name in the last-error value set when a custom
// window's object is missing.
constexpr int kMsgNoSuchObject = 251;

QString Q(const std::string& s) { return QString::fromStdString(ToUtf8(s)); }

// The same text becomes both the property's value and its text.
void Keyword(ObjectDesc& d, int id, const std::string& text, bool boolean = false) {
  ObjectProperty p;
  p.id = id;
  p.value = p.text = text;
  p.boolean = boolean;
  d.properties.push_back(p);
}

// The content of an image or a text window: no outline, filling the window.
ObjectDesc ContentDesc(ObjectKind kind, QSize size) {
  ObjectDesc d;
  d.type = int(kind);
  d.w = size.width();
  d.h = size.height();
  d.line_width = 0;
  d.fill_color = 0xFFFFFF;
  return d;
}

// The order in which content is told it appeared: initialize, then page enter, then page shown.
void ShowContent(TFolioObj* obj) {
  obj->Deliver([](TFolioObj& o) { o.OnInitialize(); });
  obj->Deliver([](TFolioObj& o) { o.OnPageEnter(); });
  obj->Deliver([](TFolioObj& o) { o.OnPageShown(false, QRect()); });
}

}  // namespace

WindowManager::WindowManager(WindowHost host) : host_(std::move(host)) {
  // Installed on the whole application so that key presses in any window reach eventFilter.
  qApp->installEventFilter(this);
}

WindowManager::~WindowManager() {
  // The filter is removed before Shutdown, so no keys are routed while the windows are torn down.
  qApp->removeEventFilter(this);
  Shutdown();
}

TFloatingWindowForm* WindowManager::Find(std::string_view key) const {
  // Windows already destroyed are skipped; the first key that SameText matches wins.
  for (const QPointer<TFloatingWindowForm>& w : windows_)
    if (w && SameText(w->Key(), key)) return w;
  return nullptr;
}

TFloatingWindowForm* WindowManager::BringToFront(TFloatingWindowForm* w) {
  // While an exclusive window is open, raising a non-exclusive window takes its always-on-top away
  // and marks it lost_top, so it gets the flag back when the exclusive count returns to zero.
  if (exclusive_count_ > 0 && !w->Exclusive() && w->OnTop()) {
    w->SetOnTop(false);
    w->lost_top = true;
  }
  if (w->isMinimized()) w->showNormal();
  w->raise();
  // A fixed-position window is a child widget, so it is raised but not activated.
  if (!w->FixedPos()) w->activateWindow();
  return w;
}

TFloatingWindowForm* WindowManager::MakeWindow(WindowKind kind, const std::string& key, int flags,
                                               const std::string& title) {
  const bool fixed = (flags & kWinFixedPos) != 0;
  // A fixed-position window becomes a child of the client area, or of the owner when no client
  // area is provided; any other window is a top-level window over the owner.
  QWidget* parent = fixed && host_.client_area ? host_.client_area() : host_.owner;
  auto* w = new TFloatingWindowForm(kind, key, flags, parent, host_.stage);
  if (!fixed) {
    Qt::WindowFlags f = Qt::Window | Qt::WindowStaysOnTopHint;
    // Image windows get a title, system menu, minimize and close button; with CustomizeWindowHint
    // only the listed decorations appear.
    if (kind == WindowKind::kImage)
      f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    w->setWindowFlags(f);
  }
  w->setWindowTitle(Q(title));
  return w;
}

void WindowManager::Place(TFloatingWindowForm* w, int left, int top) {
  const QRect page = host_.page_area ? host_.page_area() : QRect();
  QWidget* client = host_.client_area ? host_.client_area() : nullptr;
  // A fixed window is placed relative to the page inside the client area and never resized.
  if (w->FixedPos()) {
    const bool full = host_.full_screen_style && host_.full_screen_style();
    w->move(PlaceFixedWindow(w->size(), left, top, page, client ? client->size() : QSize(), full));
    return;
  }
  QScreen* screen = host_.owner ? host_.owner->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  // With no screen at all, a 1024x768 desktop is assumed.
  const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
  const QRect work = screen ? screen->availableGeometry() : desktop;
  // left and top count from the page's top-left corner, mapped to global coordinates.
  const QPoint origin = client ? client->mapToGlobal(page.topLeft()) : QPoint();
  const QRect r = PlaceFloatingWindow(w->size(), left, top, origin, desktop, work);
  // The placement may give a new size, which is applied before the move.
  if (r.size() != w->size()) w->resize(r.size());
  w->move(r.topLeft());
}

void WindowManager::Show(TFloatingWindowForm* w) {
  w->show();
  // Brought to the foreground, unless it lives inside the main window.
  if (!w->FixedPos()) {
    w->raise();
    w->activateWindow();
  }
}

void WindowManager::MainWindowMinimized(bool minimized) {
  // Always-on-top windows hide along with a minimized main window and come back when it is
  // restored.
  for (const QPointer<TFloatingWindowForm>& w : windows_)
    if (w && w->OnTop()) w->setVisible(!minimized);
}

void WindowManager::Register(TFloatingWindowForm* w) {
  windows_.emplace_back(w);
  // From here on a close of the window runs Closing.
  w->on_close = [this](TFloatingWindowForm* closing) { Closing(closing); };
  if (host_.report) host_.report("open", w->Key());
}

TFloatingWindowForm* WindowManager::OpenImageWindow(const std::string& title, int left, int top,
                                                    const std::string& file) {
  // A window already open on this file is brought to the front instead of opening a second one.
  if (TFloatingWindowForm* open = Find(file)) return BringToFront(open);
  TFloatingWindowForm* w = MakeWindow(WindowKind::kImage, file, 0, title);
  QSize size = PictureSize(file);
  // An unreadable or empty picture falls back to the window's default size.
  if (size.isEmpty()) size = w->size();
  ObjectDesc d = ContentDesc(ObjectKind::kPicture, size);
  Keyword(d, KW_FILENAME, LiteralFileName(file));
  Keyword(d, KW_SCROLLBAR, "True", true);
  w->resize(size);
  // The window can't grow beyond the picture.
  w->setMaximumSize(size);
  TFolioObj* picture = CreateFolioObject(d, w->Surface());
  if (picture) w->SetContent(picture);
  Place(w, left, top);
  Register(w);
  Show(w);
  // Content hears initialize, enter and shown only after the window is placed, registered and
  // shown.
  if (picture) ShowContent(picture);
  return w;
}

TFloatingWindowForm* WindowManager::OpenTextWindow(const std::string& title, int left, int top,
                                                   int width, int height,
                                                   const std::string& file, bool word_wrap) {
  if (TFloatingWindowForm* open = Find(file)) return BringToFront(open);
  TFloatingWindowForm* w =
      MakeWindow(WindowKind::kText, file, word_wrap ? kWinWordWrap : 0, title);
  // Measured without wrapping: the widest line, room for a scroll bar.
  QTextDocument doc;
  LoadTextFile(file, false, RtfReadOptions{}, &doc);
  doc.setTextWidth(-1);
  const int bar = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Measured width: for idealWidth 400.2 and a 16-pixel scroll bar, 401 + 16 + 8 = 425.
  const QSize measured(int(std::ceil(doc.idealWidth())) + bar + 8,
                       int(std::ceil(doc.size().height())));
  // A width or height of 0 or less takes the measured value.
  const QSize size(width > 0 ? width : measured.width(), height > 0 ? height : measured.height());
  ObjectDesc d = ContentDesc(ObjectKind::kArticle, size);
  Keyword(d, KW_FILENAME, LiteralFileName(file));
  Keyword(d, KW_ALLOWCOPY, "False", false);
  Keyword(d, KW_WORDWRAP, word_wrap ? "True" : "False", word_wrap);
  Keyword(d, KW_SCROLLBAR, "True", true);
  w->resize(size);
  TFolioObj* article = CreateFolioObject(d, w->Surface());
  if (article) w->SetContent(article);
  Place(w, left, top);
  Register(w);
  Show(w);
  if (article) ShowContent(article);
  return w;
}

TFloatingWindowForm* WindowManager::OpenCustomWindow(Runtime& rt, const std::string& title,
                                                     int left, int top, const std::string& object,
                                                     const std::string& options) {
  if (TFloatingWindowForm* open = Find(object)) return BringToFront(open);
  const CustomWindowOptions o = ParseCustomWindowOptions(options);
  const FoundObject found = FindPageObject(rt.Find<TFOPageList>(), nullptr, object);
  // A missing object, or an empty name, sets the last error to the quoted name, "||" and the
  // message, and opens nothing.
  if (!found || object.empty()) {
    rt.Vars().SetLastError("\"" + object + "\"||" + Message(kMsgNoSuchObject));
    return nullptr;
  }
  TFolioObj* obj = found.obj;
  if (o.flags & kWinExclusive) {
    // An exclusive window brings a minimized main window back first.
    if (host_.owner && host_.owner->isMinimized()) host_.owner->showNormal();
  }
  // A tool-window caption gets a leading space.
  const std::string caption = o.border == WindowBorder::kTool ? " " + title : title;
  TFloatingWindowForm* w = MakeWindow(WindowKind::kCustom, object, o.flags, caption);
  if (!w->FixedPos()) {
    // Custom windows rebuild their flags from the border option, replacing those set by
    // MakeWindow.
    Qt::WindowFlags f = Qt::WindowStaysOnTopHint;
    switch (o.border) {
      case WindowBorder::kNone: f |= Qt::Window | Qt::FramelessWindowHint; break;
      case WindowBorder::kTool: f |= Qt::Tool; break;
      case WindowBorder::kSizeable: f |= Qt::Window; break;
      case WindowBorder::kDialog: f |= Qt::Dialog; break;
    }
    // No close button: with CustomizeWindowHint and only the title hint, the title bar shows no
    // buttons.
    if (o.flags & kWinNoCloseButton) f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    w->setWindowFlags(f);
  }
  const QSize client = obj->size();
  w->resize(client);
  const bool sizeable = o.border == WindowBorder::kSizeable && !w->FixedPos();
  // Only a sizeable, non-fixed window can be resized; any other is fixed at the object's size, and
  // only a sizeable window's object follows the window's size.
  if (!sizeable) w->setFixedSize(client);
  w->Lend(obj, sizeable);
  // A frameless window whose object is a TFolioRepositor can be dragged by that object.
  if (o.border == WindowBorder::kNone && !w->FixedPos() && qobject_cast<TFolioRepositor*>(obj))
    w->DragWithContent();
  // The handle is published as "<object>.WinHandle"; Closing clears it.
  rt.Vars().SetVariable(object + ".WinHandle", std::to_string(WindowHandleOf(w)));
  Place(w, left, top);
  Register(w);
  QPointer<TFloatingWindowForm> alive = w;
  if (w->Exclusive()) {
    // Only the first exclusive window takes always-on-top from the others; later ones find it
    // already gone.
    if (++exclusive_count_ == 1)
      for (const QPointer<TFloatingWindowForm>& other : windows_)
        if (other && other != w && other->OnTop()) {
          other->SetOnTop(false);
          other->lost_top = true;
        }
    w->setWindowModality(Qt::ApplicationModal);
  }
  Show(w);
  // The open subroutine, then the size limits it may have set.
  RunSubroutine(rt, object + "_OnOpen", 0);
  // The open subroutine may close the window; alive then becomes null, and so does the result.
  if (!alive) return nullptr;
  if (sizeable) {
    Variables& vars = rt.Vars();
    // Reads "<object>_MinWidth" and the like, giving 0 when a value is missing or not a number.
    auto number = [&vars, &object](const char* suffix) {
      return StrToIntDef(vars.GetVariable(object + suffix), 0);
    };
    w->SetSizeLimits(SizeLimit(number("_MinWidth"), number("_MinHeight")),
                     SizeLimit(number("_MaxWidth"), number("_MaxHeight")));
  }
  if (w->Exclusive()) RunExclusive(w);
  // May be null if the window was destroyed while the command waited.
  return alive;
}

void WindowManager::RunExclusive(TFloatingWindowForm* w) {
  // The command waits in a loop of its own; the publication's other events
  // go on meanwhile.
  QEventLoop loop;
  // Whichever comes first, closed or destroyed, ends the wait.
  connect(w, &TFloatingWindowForm::closed, &loop, &QEventLoop::quit);
  connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
  loop.exec();
}

// ---- closing ------------------------------------------------------------------

void WindowManager::Closing(TFloatingWindowForm* w) {
  Runtime* rt = Runtime::CurrentOrNull();
  // The close subroutine runs only when a runtime is current; without one the WinHandle variable
  // is left as it is.
  if (w->Kind() == WindowKind::kCustom && rt) {
    RunSubroutine(*rt, w->Key() + "_OnClose", 0);
    rt->Vars().SetVariable(w->Key() + ".WinHandle", "");
  }
  // Also drops entries for windows already destroyed.
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                [w](const QPointer<TFloatingWindowForm>& p) { return !p || p == w; }),
                 windows_.end());
  if (w->Kind() == WindowKind::kCustom) w->GiveBack(host_.page_shown);
  // The count > 0 check keeps it from going below zero; reaching zero gives always-on-top back to
  // each window marked lost_top.
  if (w->Exclusive() && exclusive_count_ > 0 && --exclusive_count_ == 0)
    for (const QPointer<TFloatingWindowForm>& other : windows_)
      if (other && other->lost_top) {
        other->lost_top = false;
        other->SetOnTop(true);
      }
  if (host_.report) host_.report("close", w->Key());
}

void WindowManager::CloseByKey(std::string_view key) {
  TFloatingWindowForm* w = Find(key);
  // A protected window ignores a close by key.
  if (!w || w->Protected()) return;
  // Set before the close so that Shutdown returns this window's lent object instead of destroying
  // it.
  w->closed_by_command = true;
  w->close();
}

void WindowManager::CloseGroupPosted(CloseGroup group, bool shutdown) {
  for (const QPointer<TFloatingWindowForm>& w : windows_) {
    // closing keeps a window from being posted twice; protected windows close only at shutdown.
    if (!w || w->closing || !InCloseGroup(w->Kind(), group)) continue;
    if (w->Protected() && !shutdown) continue;
    w->closing = true;
    // Queued, so the close and the Closing call that erases from windows_ run later from the event
    // loop, not during this loop over windows_.
    QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
  }
}

namespace {

// In debug mode an embedded file's name stands for its source path, as the
// file parameters that opened the window were read.
std::string DebugKey(const Runtime& rt, const std::string& key) {
  std::string path;
  // substr(0, 9) takes the whole key when it is shorter; if DebugFilePath fails, the key is used
  // as it stands.
  const bool embedded = SameText(std::string_view(key).substr(0, 9), "embedded:");
  return embedded && rt.DebugFilePath(key, &path) ? path : key;
}

}  // namespace

void WindowManager::CloseWindowCommand(Runtime& rt, std::string_view name) {
  // One name may ask for any of the three: the find dialog, one window by key, or a group of
  // windows.
  const CloseRequest r = CloseWindowRequest(name);
  if (r.find_dialog) CloseFindDialog(rt);
  if (!r.key.empty()) CloseByKey(DebugKey(rt, r.key));
  if (r.group != CloseGroup::kNone) CloseGroupPosted(r.group);
}

void WindowManager::CloseCustomWindowCommand(std::string_view name) {
  const CloseRequest r = CloseCustomWindowRequest(name);
  if (!r.key.empty()) CloseByKey(r.key);
  if (r.group != CloseGroup::kNone) CloseGroupPosted(r.group);
}

void WindowManager::Shutdown(CloseGroup group) {
  std::vector<QPointer<TFloatingWindowForm>> closing;
  // Collected first because each close runs Closing, which erases from windows_.
  for (const QPointer<TFloatingWindowForm>& w : windows_)
    if (w && InCloseGroup(w->Kind(), group)) closing.push_back(w);
  for (const QPointer<TFloatingWindowForm>& w : closing)
    if (w && !w->closed_by_command) w->free_content = true;
  for (const QPointer<TFloatingWindowForm>& w : closing) {
    if (!w) continue;
    w->close();
    // Deleted at once rather than after the event loop's deferred delete.
    delete w.data();
  }
}

// ---- passed on ---------------------------------------------------------------

void WindowManager::NotifyVariable(const std::string& bracketed_name, const std::string& value) {
  // Each variable change reaches every object on every open window's surface.
  const ObjectNotice changed = [&](TFolioObj& o) { o.OnVarChanged(bracketed_name, value); };
  for (const QPointer<TFloatingWindowForm>& w : windows_)
    if (w) w->Surface()->Notify(changed, false);
}

void WindowManager::MainWindowOrder(int order) {
  for (const QPointer<TFloatingWindowForm>& w : windows_)
    if (w && !w->lost_top) w->SetOnTop(order == 1);
}

std::vector<FloatingPage> WindowManager::OpenPages() const {
  std::vector<FloatingPage> pages;
  QWidget* client = host_.client_area ? host_.client_area() : nullptr;
  for (const QPointer<TFloatingWindowForm>& w : windows_) {
    // Only custom windows that still hold content count as open pages.
    if (!w || w->Kind() != WindowKind::kCustom || !w->Content()) continue;
    FloatingPage p;
    p.surface = w->Surface();
    p.window_name = w->Key();
    // The surface origin in client-area coordinates, or the window's own position when there is no
    // client area.
    p.client_origin = client ? client->mapFromGlobal(w->mapToGlobal(QPoint(0, 0))) : w->pos();
    pages.push_back(p);
  }
  return pages;
}

TFolioObj* WindowManager::ShowTextFile(const std::string& line, const std::string& file) {
  SplitParams params;
  // At least six parameters are needed; title, left, top, width and height come from the first
  // five, and the file comes in separately.
  if (!SplitParameters(line, &params) || params.count < 6) return nullptr;
  auto text = [&params](int i) {
    const std::string& p = params.params[size_t(i)];
    // Only a parameter containing '[' gets its variables substituted.
    return p.find('[') != std::string::npos ? SubstituteVariables(p) : p;
  };
  auto number = [&text](int i) { return StrToIntDef(TrimBlanks(text(i)), 0); };
  // A seventh parameter of "WORDWRAP", surrounding blanks ignored, turns wrapping on.
  const bool wrap = params.count >= 7 && SameText(TrimBlanks(text(6)), "WORDWRAP");
  TFloatingWindowForm* w =
      OpenTextWindow(text(0), number(1), number(2), number(3), number(4), file, wrap);
  return w ? w->Content() : nullptr;
}

// ---- keys ----------------------------------------------------------------------

bool WindowManager::eventFilter(QObject* watched, QEvent* e) {
  // Only key presses, only with a key handler, and only for widgets; returning false lets the
  // event go on.
  if (e->type() != QEvent::KeyPress || !host_.key || !watched->isWidgetType()) return false;
  TFloatingWindowForm* w = FloatingWindowOf(static_cast<QWidget*>(watched));
  if (!w || w->Kind() != WindowKind::kCustom) return false;
  // Once per key: where it arrives (the focused widget, else the window),
  // not again as it passes to the parents.
  QWidget* focus = QApplication::focusWidget();
  // If focus is inside the window, only the focused widget's event counts; otherwise only the
  // window's own.
  if (watched != (focus && w->isAncestorOf(focus) ? static_cast<QObject*>(focus) : w)) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  // Only Shift, Control and Alt are passed; a true result from the handler consumes the key.
  return host_.key(w->Surface(), k->key(),
                   k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace folio
