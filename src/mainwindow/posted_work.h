// Work posted to the main window as Qt events, handled on the main thread
// after the current handler, in the order posted: the window's own messages
// (queued actions, activation, page changes) and the work of the stage's
// objects.
#pragma once

#include <functional>
#include <string>

#include <QEvent>

namespace folio {

enum PostedMessage : int {
  kMsgRunAction = 1234,   // a queued action or subroutine call
  kMsgActivation = 1324,  // the activate (0) or deactivate (1) action
  kMsgGotoPage = 1325,    // a page change
};

// One of the window's messages with its text and two numbers.
class PostedEvent : public QEvent {
 public:
  static QEvent::Type TypeOf(int message);
  PostedEvent(int message, std::string text, int a, int b)
      : QEvent(TypeOf(message)), message(message), text(std::move(text)), a(a), b(b) {}
  int message;
  std::string text;
  int a, b;
};

// Work posted by the stage's objects.
class StageWork : public QEvent {
 public:
  static QEvent::Type Type();
  explicit StageWork(std::function<void()> work) : QEvent(Type()), work(std::move(work)) {}
  std::function<void()> work;
};

}  // namespace folio
