// Stage: what page objects need from the player that shows them, and no
// more. The main window implements it; tests give a fake. An object reaches
// the stage of the surface it stands on (TFolioObj::GetStage); an object on
// no stage uses the standard cursors, is never quiet and queues its work on
// the event loop itself.
#pragma once

#include <functional>

#include <QColor>
#include <QCursor>
#include <QPoint>
#include <QPointer>

class QWidget;

namespace folio {

class TFolioDragObj;

class Stage {
 public:
  virtual ~Stage();

  // The cursor of slot 1 (link), 2 (normal) or 3 (drag).
  virtual QCursor SlotCursor(int slot) const = 0;
  // True while the player starts (no page shown yet) or closes: objects then
  // run no enter, exit or size actions.
  virtual bool Quiet() const = 0;
  // Runs `work` after the current handler has returned, in order with the
  // player's other posted work.
  virtual void Post(std::function<void()> work) = 0;
  // Top-left corner of the page area in the main window's client area.
  virtual QPoint PageAreaOffset() const = 0;
  // SHOWMARQUEE=: objects take the focus by Tab and draw the focus marquee.
  virtual bool ShowMarquee() const { return false; }
  // A switch to another publication is under way (RunFolio).
  virtual bool Switching() const { return false; }
  // Tells a window a plug-in placed inside a rectangle what happened (the
  // codes of objects/host_rect.h); its answer, 0 without one.
  virtual int SendHostCode(QWidget* window, int code) {
    (void)window, (void)code;
    return 0;
  }
  // LINKCOLOR=: the colour of link text.
  virtual QColor LinkColor() const { return QColor(0, 0, 255); }
  // Brings the page an object stands on into view: shows it when it is
  // another page than the current one and not the master page.
  virtual void BringIntoView(QWidget* obj) { (void)obj; }
  // A long piece of work shows its progress in the wait window: Begin opens
  // the window when none is open (true when it did), Step moves its bar on,
  // End closes the window that Begin opened.
  virtual bool BeginProgress(int maximum) {
    (void)maximum;
    return false;
  }
  virtual void StepProgress() {}
  virtual void EndProgress(bool opened) { (void)opened; }

  // The object being dragged on this stage (at most one: there is one
  // pointer), or nullptr.
  TFolioDragObj* DragObject() const;
  void SetDragObject(TFolioDragObj* obj);

 private:
  QPointer<QObject> drag_object_;
};

}  // namespace folio
