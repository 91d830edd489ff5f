#include "startup/app/event_player.h"

#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "common/codepage.h"
#include "common/number_read.h"
#include "mainwindow/work_form.h"
#include "objects/folio_obj.h"
#include "pages/background.h"
#include "pages/page_list.h"
#include "startup/app/scripted_popups.h"
#include "windows/window_manager.h"

namespace folio {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void SendClick(QWidget* target, QPointF at, Qt::MouseButton button, bool twice) {
  QPointer<QWidget> w = target;
  // A press in or out of a floating window activates the window it falls
  // in, as a real one does.
  QWidget* top = target->window();
  QWidget* active = QApplication::activeWindow();
  if (top != active && (FloatingWindowOf(target) || (active && FloatingWindowOf(active))))
    top->activateWindow();
  // A press gives the focus to the first widget that takes it by clicks, as
  // a real one does.
  for (QWidget* f = target; f && !f->isWindow(); f = f->parentWidget())
    if (f->isEnabled() && (f->focusPolicy() & Qt::ClickFocus)) {
      f->setFocus(Qt::MouseFocusReason);
      break;
    }
  auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
    if (!w) return;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  };
  send(QEvent::MouseButtonPress, button);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
  if (twice) {
    send(QEvent::MouseButtonDblClick, button);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
  }
}

// Where a key goes: an open pop-up (a combo box's list) first, then the
// focused widget of the window or of a floating window, else an active
// floating window, else the main window.
QWidget* KeyTarget(QWidget* form) {
  if (QWidget* popup = QApplication::activePopupWidget())
    return popup->focusWidget() ? popup->focusWidget() : popup;
  QWidget* target = QApplication::focusWidget();
  if (target && (form->isAncestorOf(target) || FloatingWindowOf(target))) return target;
  QWidget* active = QApplication::activeWindow();
  return active && FloatingWindowOf(active) ? active : form;
}

// An object of that name in an open floating window, searched first.
TFolioObj* FloatingObject(TWorkForm* form, const std::string& name) {
  if (!form->Windows()) return nullptr;
  for (const FloatingPage& page : form->Windows()->OpenPages())
    if (TFolioObj* obj = FindObjectByName(page.surface, name)) return obj;
  return nullptr;
}

}  // namespace

bool ParseKeySpec(const std::string& keys, int* key, Qt::KeyboardModifiers* mods) {
  *mods = Qt::NoModifier;
  *key = 0;
  std::string rest = keys;
  // Modifiers before the last "+" (a lone "+" is the plus key).
  for (;;) {
    size_t plus = rest.find('+');
    if (plus == std::string::npos || plus == 0 || plus + 1 >= rest.size()) break;
    std::string m = Lower(rest.substr(0, plus));
    if (m == "ctrl" || m == "control") *mods |= Qt::ControlModifier;
    else if (m == "shift") *mods |= Qt::ShiftModifier;
    else if (m == "alt") *mods |= Qt::AltModifier;
    else if (m == "meta" || m == "win") *mods |= Qt::MetaModifier;
    else return false;
    rest = rest.substr(plus + 1);
  }
  if (rest.size() == 1) {
    unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(rest[0])));
    if (c < 0x20 || c > 0x7e) return false;
    *key = c;  // Qt keys of printable ASCII are their upper-case codes
    return true;
  }
  static const std::pair<const char*, int> kNames[] = {
      {"escape", Qt::Key_Escape},   {"esc", Qt::Key_Escape},      {"pagedown", Qt::Key_PageDown},
      {"pgdown", Qt::Key_PageDown}, {"next", Qt::Key_PageDown},   {"pageup", Qt::Key_PageUp},
      {"pgup", Qt::Key_PageUp},     {"prior", Qt::Key_PageUp},    {"home", Qt::Key_Home},
      {"end", Qt::Key_End},         {"enter", Qt::Key_Return},    {"return", Qt::Key_Return},
      {"tab", Qt::Key_Tab},         {"space", Qt::Key_Space},     {"backspace", Qt::Key_Backspace},
      {"delete", Qt::Key_Delete},   {"del", Qt::Key_Delete},      {"insert", Qt::Key_Insert},
      {"ins", Qt::Key_Insert},      {"left", Qt::Key_Left},       {"right", Qt::Key_Right},
      {"up", Qt::Key_Up},           {"down", Qt::Key_Down},
  };
  std::string name = Lower(rest);
  for (const auto& [n, k] : kNames)
    if (name == n) {
      *key = k;
      return true;
    }
  if (name.size() >= 2 && name[0] == 'f') {
    int n = 0;
    for (size_t i = 1; i < name.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i])) || i > 2) return false;
      n = n * 10 + (name[i] - '0');
    }
    if (n >= 1 && n <= 24) {
      *key = Qt::Key_F1 + (n - 1);
      return true;
    }
  }
  return false;
}

EventPlayer::EventPlayer(TWorkForm* form, std::vector<EventStep> steps, DialogAnswers& answers,
                         QObject* parent)
    : QObject(parent), form_(form), steps_(std::move(steps)), answers_(answers) {}

EventPlayer::~EventPlayer() {
  if (popup_script_) popup_script_->on_wait = nullptr;
}

void EventPlayer::SetPopupScript(ScriptedPopups* script) {
  popup_script_ = script;
  if (!script) return;
  // A step that opened a waiting pop-up has not returned: the next step is
  // played meanwhile, inside the pop-up's wait.
  script->on_wait = [this] {
    if (in_step_ > 0 && !next_scheduled_) {
      next_scheduled_ = true;
      QTimer::singleShot(0, this, [this] { Next(); });
    }
  };
}

void EventPlayer::Start() {
  if (started_) return;
  started_ = true;
  QTimer::singleShot(0, this, [this] { Next(); });
}

void EventPlayer::HoverOver(QWidget* target, QPointF at) {
  if (hovered_ == target) return;
  if (hovered_) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(hovered_, &leave);
  }
  hovered_ = target;
  QEnterEvent enter(at, target->mapTo(target->window(), at), target->mapToGlobal(at));
  QCoreApplication::sendEvent(target, &enter);
}

void EventPlayer::Note(const EventStep& step, const std::string& what) {
  std::fprintf(stderr, "events line %d: %s\n", step.line, what.c_str());
}

void EventPlayer::Next() {
  next_scheduled_ = false;
  if (!form_ || form_->Finished() || done_) return;
  if (next_ >= steps_.size()) {
    done_ = true;
    // Pop-ups still waiting close as cancelled; the window closes once their
    // commands have returned.
    if (popup_script_) popup_script_->EndInput();
    if (!form_->Popups().Shown().empty()) {
      form_->Popups().CancelAll();
      QPointer<TWorkForm> form = form_;
      QTimer::singleShot(0, this, [form] {
        if (form) form->RequestClose(kShutdownWindows);
      });
      return;
    }
    form_->RequestClose(kShutdownWindows);
    return;
  }
  const EventStep step = steps_[next_++];
  if (step.verb == "wait") {
    next_scheduled_ = true;
    QTimer::singleShot(LeadingInteger(step.arg, 0), this, [this] { Next(); });
    return;
  }
  ++in_step_;
  Run(step);
  --in_step_;
  if (!next_scheduled_ && !done_) {
    next_scheduled_ = true;
    QTimer::singleShot(0, this, [this] { Next(); });
  }
}

void EventPlayer::Run(const EventStep& step) {
  TWorkForm* form = form_;
  const std::string& v = step.verb;
  if (v == "answer" || v == "answer-text") {
    const DialogAnswer answer = DialogAnswerOf(step);
    // A menu already waiting takes it at once.
    if (!answer.is_text && form->Popups().AnswerMenu(answer.button)) return;
    answers_.Push(answer);
  } else if (v == "close") {
    form->RequestClose(kShutdownCloseButton);
  } else if (v == "screenshot") {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(step.arg);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    if (!form->ClientArea()->grab().save(QString::fromStdString(step.arg), "PNG"))
      Note(step, "cannot write " + step.arg);
  } else if (v == "click" || v == "rclick" || v == "dblclick") {
    TFolioObj* obj = FloatingObject(form, FromUtf8(step.arg));
    TFOPageList* pl = form->PageList();
    TFolioBackground* bg = pl ? pl->Background(pl->PageIndex()) : nullptr;
    if (!obj && bg) obj = bg->FindObject(FromUtf8(step.arg), true);
    if (!obj) {
      Note(step, "no object named " + step.arg + " on the current page");
      return;
    }
    // As a real pointer does: over the object (its inner control at the
    // centre; the first link of a text or an article), then down and up.
    QPointF at;
    QWidget* target = obj->AutomationClickTarget(&at);
    HoverOver(target, at);
    SendClick(target, at, v == "rclick" ? Qt::RightButton : Qt::LeftButton, v == "dblclick");
  } else if (v == "clickat") {
    const size_t blank = step.arg.find(' ');
    const int x = LeadingInteger(step.arg, 0);
    const int y = blank == std::string::npos ? 0 : LeadingInteger(step.arg.substr(blank), 0);
    QWidget* client = form->ClientArea();
    // A pop-up over that point takes the click, as it would on the screen.
    const QPoint global = client->mapToGlobal(QPoint(x, y));
    const std::vector<TPopUpPalette*> shown = form->Popups().Shown();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
      if ((*it)->geometry().contains(global)) {
        const QPoint local = (*it)->mapFromGlobal(global);
        QWidget* inner = (*it)->childAt(local);
        QWidget* target = inner ? inner : *it;
        SendClick(target, QPointF(target->mapFromGlobal(global)), Qt::LeftButton, false);
        return;
      }
    QWidget* target = client->childAt(x, y);
    if (!target) target = client;
    SendClick(target, QPointF(target->mapFrom(client, QPoint(x, y))), Qt::LeftButton, false);
  } else if (v == "key") {
    int key = 0;
    Qt::KeyboardModifiers mods;
    if (!ParseKeySpec(step.arg, &key, &mods)) {
      Note(step, "unknown key " + step.arg);
      return;
    }
    QWidget* target = KeyTarget(form);
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(target, &press);
    if (!form_) return;
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QCoreApplication::sendEvent(target, &release);
  } else if (v == "type") {
    QString text = QString::fromStdString(step.arg);
    for (QChar ch : text) {
      QWidget* target = KeyTarget(form);
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(target, &press);
      if (!form_) return;
    }
  }
}

}  // namespace folio
