// Plays the steps of an events script against the main window: waits,
// clicks on named objects or at client coordinates, keys, typed text, queued
// dialog answers, screenshots of the client area, and closing.
#pragma once

#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "startup/app/automation.h"

namespace folio {

class TWorkForm;
class ScriptedPopups;

// "Ctrl+S", "PageDown", "Escape", "F1", "a": the Qt key and modifiers. False
// for a name it does not know.
bool ParseKeySpec(const std::string& keys, int* key, Qt::KeyboardModifiers* mods);

class EventPlayer : public QObject {
  Q_OBJECT

 public:
  // `answers` takes the "answer" and "answer-text" steps.
  EventPlayer(TWorkForm* form, std::vector<EventStep> steps, DialogAnswers& answers,
              QObject* parent = nullptr);

  ~EventPlayer() override;

  // Pop-ups waiting for input are told when the script ends (null: none).
  void SetPopupScript(ScriptedPopups* script);

  // Starts the steps (once; later calls do nothing).
  void Start();
  bool Done() const { return done_; }

 private:
  void Next();
  void Run(const EventStep& step);
  void Note(const EventStep& step, const std::string& what);

  // The pointer comes over `target` (the widget it was over hears it leave).
  void HoverOver(QWidget* target, QPointF at);

  QPointer<TWorkForm> form_;
  QPointer<QWidget> hovered_;  // the widget the pointer is over
  std::vector<EventStep> steps_;
  DialogAnswers& answers_;
  ScriptedPopups* popup_script_ = nullptr;
  size_t next_ = 0;
  bool next_scheduled_ = false;  // Next() is due on the event loop
  int in_step_ = 0;  // steps running (a pop-up's wait plays the next inside)
  bool started_ = false;
  bool done_ = false;
};

}  // namespace folio
