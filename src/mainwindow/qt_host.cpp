/*
 * Implements the interpreter's host on the Qt main window. Yielding and waits run Qt's event loop,
 * and dialogs go through the dialog helpers with the form as parent. Language strings and dialog
 * pictures come from the publication settings. System variables are read from and written to the
 * form, its page list, the screen and the clipboard. InstallMainWindowCommands registers the page,
 * object, chooser and find commands, provides the form to the runtime and routes the publication
 * rows to RunFolio.
 */
#include "mainwindow/qt_host.h"

#include <chrono>
#include <thread>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

#include "actions/command_registry.h"
#include "actions/command_rows.h"
#include "actions/command_table.h"
#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/messages.h"
#include "common/number_read.h"
#include "compat/paths.h"
#include "dialogs/dialogs.h"
#include "dialogs/find_dialog.h"
#include "mainwindow/chooser_commands.h"
#include "mainwindow/work_form.h"
#include "objects/folio_obj.h"
#include "pages/background.h"
#include "pages/object_commands.h"
#include "pages/page_commands.h"
#include "pages/page_list.h"
#include "publication/keywords.h"
#include "windows/window_manager.h"

namespace folio {

namespace {

// Q and Cp convert between the runtime's code-page bytes and Qt's Unicode strings through UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(ToUtf8(s)); }
std::string Cp(const QString& s) { return FromUtf8(s.toStdString()); }

}  // namespace

std::string LanguageStringOf(const PublicationSettings& s, std::string_view key) {
  std::string k = UpperCase(key);
  // The key is upper-cased and compared with each language keyword as stored, minus a trailing
  // '='. The first match's id selects the settings string; no match gives empty.
  for (int id = KW_L_FIRST; id <= KW_L_LAST; ++id) {
    const KeywordRec* rec = FindKeywordById(id);
    if (!rec) continue;
    std::string_view kw = rec->keyword;
    if (!kw.empty() && kw.back() == '=') kw.remove_suffix(1);
    if (kw == k) return s.LanguageString(id);
  }
  return {};
}

void QtActionHost::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool QtActionHost::EscapePending() { return false; }

void QtActionHost::DiscardPendingInput() {
  // Discarding() reads true only for this one pass over the queued events, so handlers can drop
  // input that was already waiting.
  discarding_ = true;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  discarding_ = false;
}

void QtActionHost::Wait(int ms, bool suspended, const std::function<bool()>& stop) {
  // A suspended wait uses the base host's wait instead of the event loop.
  if (suspended) {
    ActionHost::Wait(ms, true, stop);
    return;
  }
  // The event loop runs while waiting; a 10 ms tick checks the end and the
  // stop condition.
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  QTimer tick;
  tick.setInterval(10);
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    // Checked every 10 ms, the loop ends when the time is up, the stop condition holds or a
    // general abort was raised, so a wait can run about one tick long.
    if (clock.elapsed() >= ms || (stop && stop()) || GeneralAbort()) loop.quit();
  });
  tick.start();
  // Checked before entering, so a zero wait or an already met stop returns without running the
  // loop.
  if (clock.elapsed() < ms && !(stop && stop())) loop.exec();
}

int QtActionHost::MessageDialog(const std::string& title, const std::string& prompt,
                                const std::string& buttons, const std::string& picture) {
  return RunMessageDialog(form_, title, prompt, buttons, picture);
}

bool QtActionHost::InputDialog(const std::string& title, const std::string& prompt,
                               const std::string& initial, const std::string& cancel_caption,
                               const std::string& ok_caption, std::string* text) {
  return RunInputDialog(form_, "input", title, prompt, initial, cancel_caption, ok_caption, text);
}

void QtActionHost::ErrorReport(const std::string& text) {
  // Errors use the application title, the OK language string as the only button and the alert
  // picture.
  RunMessageDialog(form_, form_->AppTitle(), text, LanguageString("L_OK"),
                   DialogPicture("ALERTBOXIMAGE"));
}

std::string QtActionHost::LanguageString(std::string_view key) {
  return LanguageStringOf(form_->Settings(), key);
}

std::string QtActionHost::DialogPicture(std::string_view key) {
  const PublicationSettings& s = form_->Settings();
  std::string k = UpperCase(key);
  if (k == "ALERTBOXIMAGE") return s.alert_box_image;
  if (k == "MSGBOXIMAGE") return s.msg_box_image;
  if (k == "EXITBOXIMAGE") return s.exit_box_image;
  return {};
}

bool QtActionHost::EscapeAllowed() {
  // Escape is allowed by the setting, or always in any run mode other than normal.
  return form_->Settings().allow_esc || form_->Mode() != RunMode::kNormal;
}

void QtActionHost::CloseMainWindow() { form_->RequestClose(kShutdownFolio); }

std::string QtActionHost::ReadSystemVariable(SysVar id) {
  TFOPageList* pl = form_->PageList();
  const int index = form_->CurrentPageIndex();
  // Falls back to the primary screen when the form has none yet.
  QScreen* screen = form_->screen() ? form_->screen() : QGuiApplication::primaryScreen();
  switch (id) {
    case SysVar::kPageTitle: return form_->CurrentPageName();
    case SysVar::kPageNumber:
    // The page list index minus the offset; e.g. index 5 with offset 2 gives "3".
    case SysVar::kP: return std::to_string(index - form_->PageNumberOffset());
    case SysVar::kPageNumberLeft:
    case SysVar::kPageNumberRight: {
      // Spread numbers: index 3, offset 0 gives left 5 and right 6; zero or less gives an empty
      // string.
      int v = 2 * index - form_->PageNumberOffset() - (id == SysVar::kPageNumberLeft ? 1 : 0);
      return v > 0 ? std::to_string(v) : std::string();
    }
    case SysVar::kPageNumberOffset: return std::to_string(form_->PageNumberOffset());
    // The page list's count less one, or 0 with no page list.
    case SysVar::kPageCount: return std::to_string(pl ? pl->Count() - 1 : 0);
    case SysVar::kClipboard: return Cp(QGuiApplication::clipboard()->text());
    case SysVar::kWindowLeft: return std::to_string(form_->frameGeometry().left());
    case SysVar::kWindowTop: return std::to_string(form_->frameGeometry().top());
    case SysVar::kWindowWidth: return std::to_string(form_->frameGeometry().width());
    case SysVar::kWindowHeight: return std::to_string(form_->frameGeometry().height());
    case SysVar::kWindowState:
      if (form_->isMinimized()) return "Minimized";
      if (form_->isMaximized()) return "Maximized";
      return "Normal";
    case SysVar::kPubWidth: return std::to_string(form_->Settings().page_width);
    case SysVar::kPubHeight: return std::to_string(form_->Settings().page_height);
    case SysVar::kPubTitle: return form_->Settings().title;
    case SysVar::kPubColors: return std::to_string(form_->Settings().design_colors);
    // Two to the screen depth, capped at 32 bits; e.g. depth 24 gives 16777216, the same value
    // returned without a screen.
    case SysVar::kScreenColors: return screen ? std::to_string(1LL << std::min(screen->depth(), 32)) : "16777216";
    case SysVar::kScreenWidth: return std::to_string(screen ? screen->geometry().width() : 0);
    case SysVar::kScreenHeight: return std::to_string(screen ? screen->geometry().height() : 0);
    case SysVar::kWinHandle: return std::to_string(static_cast<unsigned long long>(form_->winId()));
    case SysVar::kClientWidth: return std::to_string(form_->ClientArea()->width());
    case SysVar::kClientHeight: return std::to_string(form_->ClientArea()->height());
    case SysVar::kWindowOrder: return std::to_string(form_->Settings().window_order);
    case SysVar::kFocusedObject: {
      // Walks up from the focused widget to the first stage object, so focus in an object's child
      // still names the object.
      for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* obj = qobject_cast<TFolioObj*>(w)) return obj->Name();
      return {};
    }
    case SysVar::kAppTitle: return form_->AppTitle();
    case SysVar::kPubLeft: return std::to_string(form_->PageAreaOnScreen().left());
    case SysVar::kPubTop: return std::to_string(form_->PageAreaOnScreen().top());
    default: return {};
  }
}

void QtActionHost::WriteSystemVariable(SysVar id, const std::string& value) {
  // The value's leading integer (0 when none) feeds the numeric variables; the others use the
  // text.
  const int n = LeadingInteger(value, 0);
  switch (id) {
    case SysVar::kClipboard: QGuiApplication::clipboard()->setText(Q(value)); break;
    case SysVar::kWindowLeft: form_->move(n, form_->frameGeometry().top()); break;
    case SysVar::kWindowTop: form_->move(form_->frameGeometry().left(), n); break;
    case SysVar::kWindowWidth: form_->resize(std::max(0, n), form_->height()); break;
    case SysVar::kWindowHeight: form_->resize(form_->width(), std::max(0, n)); break;
    // resize sets the size without the frame, while reads report frameGeometry, so a written
    // window width reads back larger by the frame.
    case SysVar::kClientWidth: form_->resize(std::max(0, n), form_->height()); break;
    case SysVar::kClientHeight: form_->resize(form_->width(), std::max(0, n)); break;
    case SysVar::kWindowState: {
      std::string v = UpperCase(value);
      // The 12-character limit stops a longer text that merely contains the word from counting.
      // Anything else restores the normal state.
      if (v.find("MINIMIZED") != std::string::npos && v.size() <= 12) form_->showMinimized();
      else if (v.find("MAXIMIZED") != std::string::npos && v.size() <= 12) form_->showMaximized();
      else form_->showNormal();
      break;
    }
    case SysVar::kPubTitle:
      form_->MutableSettings().title = value;
      form_->setWindowTitle(Q(value));
      break;
    case SysVar::kAppTitle: form_->SetAppTitle(value); break;
    case SysVar::kPageNumberOffset: {
      form_->SetPageNumberOffset(n);
      // A new offset changes every page-number variable, so each is read again and broadcast under
      // its bracketed upper-case name.
      for (SysVar v : {SysVar::kPageNumber, SysVar::kP, SysVar::kPageNumberLeft,
                       SysVar::kPageNumberRight})
        form_->NotifyVariable("[" + UpperCase(SystemVariableName(v)) + "]",
                              ReadSystemVariable(v), false);
      break;
    }
    case SysVar::kWindowOrder: {
      form_->MutableSettings().window_order = n;
      // Order 1 keeps the window on top, 2 at the bottom, anything else neither. show() follows
      // because changing window flags hides a Qt widget.
      form_->setWindowFlag(Qt::WindowStaysOnTopHint, n == 1);
      form_->setWindowFlag(Qt::WindowStaysOnBottomHint, n == 2);
      form_->show();
      // Floating windows are told the order too when a window manager exists.
      if (WindowManager* windows = form_->Windows()) windows->MainWindowOrder(n);
      break;
    }
    default: break;
  }
}

// ---- commands ------------------------------------------------------------------

void InstallMainWindowCommands(Runtime& rt, TWorkForm* form) {
  InstallPageCommands(rt);
  InstallObjectCommands(rt);
  InstallChooserCommands(rt);
  InstallFindCommands(rt, form);
  rt.Provide<TWorkForm>(form);
  // Each publication row calls RunFolio with its first two parameters on the form found in the
  // runtime when the command runs.
  RegisterCommandRows(rt, PublicationCommandRows(), [](CommandContext& c) {
    if (TWorkForm* form = c.rt.Find<TWorkForm>()) form->RunFolio(c.Param(1), c.Param(2));
  });
}

}  // namespace folio
