// The rectangle: the base object's drawing, and a host for the windows
// plug-ins place inside it. The rectangle tells those windows what happens
// by codes, sent through the stage (the player routes them to the plug-in
// windows): 1 the page is left (then the window is detached and kept), 2
// the page is shown again (after it is attached), 3 the publication
// closes, 4 resized, 5 drawn off screen, 6 asked whether it refuses to be a
// tab stop (an answer of 1 refuses), 7 disabled, 8 enabled.
#pragma once

#include <vector>

#include <QPointer>

#include "objects/folio_obj.h"

namespace folio {

enum HostCode : int {
  kHostPageHidden = 1,
  kHostPageShown = 2,
  kHostClosing = 3,
  kHostResized = 4,
  kHostRender = 5,
  kHostTabQuery = 6,
  kHostDisabled = 7,
  kHostEnabled = 8,
};

class TFolioRect : public TFolioObj {
  Q_OBJECT

 public:
  using TFolioObj::TFolioObj;

  // The windows placed inside (page objects excluded): while the page is
  // hidden, the ones kept detached.
  std::vector<QWidget*> HostedWindows() const;
  bool Detached() const { return !detached_.empty(); }

  void OnPageExit() override;
  void OnPageShown(bool repainted, const QRect& rect) override;
  void OnClosing() override;
  void OnMoved() override { UpdateTabStop(); }
  void SetEnabledState(bool enabled) override;
  QWidget* FocusWidget() override;

  // A tab stop while in the visible part of its page, with a window inside
  // that does not refuse.
  void UpdateTabStop();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void childEvent(QChildEvent* e) override;

 private:
  std::vector<QWidget*> ChildWindows() const;
  int Send(QWidget* window, int code);

  std::vector<QPointer<QWidget>> detached_;
};

}  // namespace folio
