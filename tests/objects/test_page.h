// A page for objects on their own: a solid colour under its objects, drawn
// off screen the way a page background draws them, with the show effects it
// is asked to play recorded; and a fake Stage that answers for the player
// and keeps the work posted to it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "actions/runtime.h"
#include "actions/variables.h"
#include "objects/folio_obj.h"
#include "objects/stage.h"
#include "objects/surface.h"

namespace folio::testing {

class FakeStage : public Stage {
 public:
  QCursor SlotCursor(int slot) const override { return cursors.at(size_t(slot)); }
  bool Quiet() const override { return quiet; }
  void Post(std::function<void()> work) override { posted.push_back(std::move(work)); }
  QPoint PageAreaOffset() const override { return {}; }
  bool ShowMarquee() const override { return marquee; }
  bool BeginProgress(int maximum) override {
    progress.push_back("begin " + std::to_string(maximum));
    return true;
  }
  void StepProgress() override { progress.push_back("step"); }
  void EndProgress(bool opened) override { progress.push_back(opened ? "end" : "end (not opened)"); }
  int SendHostCode(QWidget* window, int code) override {
    host_codes.emplace_back(window, code);
    return code == 6 ? tab_answer : 0;
  }

  // Runs the work posted so far, in order.
  void RunPosted() {
    std::vector<std::function<void()>> work = std::move(posted);
    posted.clear();
    for (auto& w : work) w();
  }

  std::vector<QCursor> cursors = {QCursor(Qt::ArrowCursor), QCursor(Qt::PointingHandCursor),
                                  QCursor(Qt::ArrowCursor), QCursor(Qt::ClosedHandCursor)};
  bool quiet = false;
  bool marquee = false;
  std::vector<std::string> progress;  // the wait window's progress, as asked
  std::vector<std::function<void()>> posted;
  // The codes sent to windows hosted in rectangles, and the answer to the
  // tab-stop query.
  std::vector<std::pair<QWidget*, int>> host_codes;
  int tab_answer = 0;
};

// Mouse events sent straight to a widget, at a point of its own.
inline void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}
inline void PressAt(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
  SendMouse(w, QEvent::MouseButtonPress, at, b, b);
}
inline void DragTo(QWidget* w, QPoint at) {
  SendMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}
inline void ReleaseAt(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
  SendMouse(w, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
}

// Adds a keyword to a description as the builder keeps it.
inline void Keyword(ObjectDesc& d, int id, const std::string& text, int32_t integer = 0,
                    bool boolean = false) {
  ObjectProperty p;
  p.id = id;
  p.value = p.text = text;
  p.integer = integer;
  p.boolean = boolean;
  d.properties.push_back(p);
}

class TestPage : public TObjectSurface {
 public:
  explicit TestPage(QColor color = QColor(0, 255, 0)) : color_(color) {}

  QImage RenderPage() const { return RenderRegion(rect()); }
  QImage RenderRegion(const QRect& region) const override {
    if (region.isEmpty()) return {};
    QImage image(region.size(), QImage::Format_RGB32);
    image.fill(color_);
    QPainter painter(&image);
    painter.translate(-region.topLeft());
    PaintObjects(painter, Objects(), nullptr);
    return image;
  }
  void ObjectsRepainted(const QRect& r) override {
    NotifyObjects(this, [&r](TFolioObj& o) { o.OnPageShown(true, r); });
  }
  struct Effect {
    QRect rect;
    std::string effect, speed;
    QImage before, after;
  };
  void PlayShowEffect(const QRect& r, const std::string& effect, const std::string& speed,
                      const QImage& before, const QImage& after) override {
    effects.push_back({r, effect, speed, before, after});
  }

  TFolioObj* FindObject(std::string_view name) const { return FindObjectByName(this, name); }

  // Variable changes of the installed runtime reach this page's objects, as
  // the main window sends them.
  void HearVariables() {
    Runtime::Current().Vars().Hooks().changed = [this](const std::string& name,
                                                       const std::string& value, VarNotifyScope) {
      NotifyObjects(this, [&](TFolioObj& o) { o.OnVarChanged(name, value); });
    };
  }

  std::vector<Effect> effects;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

 private:
  QColor color_;
};

}  // namespace folio::testing
