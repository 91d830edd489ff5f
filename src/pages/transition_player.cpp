/*
 * Shows a transition on screen by putting an overlay widget over the area of the surface and
 * repainting it with each frame, then waiting for that frame's pause. Built-in effects come from
 * TransitionFrames. Names that are not built in go to the environment's plug-in hook, and the
 * environment's sleep hook, when set, replaces the blocking sleep. PlayTransition either uses the
 * caller's overlay or creates and later deletes its own, and always hides it on the way out, so
 * the surface's own content shows afterwards.
 */
#include "pages/transition_player.h"

#include <chrono>
#include <thread>

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include "pages/transition.h"

namespace folio {

namespace {

// Zero and negative pauses return at once without calling the hook.
void Sleep(const TransitionEnv& env, int ms) {
  if (ms <= 0) return;
  if (env.sleep) {
    env.sleep(ms);
    return;
  }
  // The pause blocks the event loop on purpose: input waits until the
  // effect has finished.
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

TTransitionOverlay::TTransitionOverlay(QWidget* parent) : QWidget(parent) {
  // The overlay paints every pixel of its area itself, so Qt need not clear or draw a background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
}

void TTransitionOverlay::SetPicture(const QImage& picture) { picture_ = picture; }

// Copies the picture at the same coordinates as the dirty rectangle, so the picture is expected to
// be the overlay's size. Without a picture the area is black.
void TTransitionOverlay::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  if (picture_.isNull())
    p.fillRect(event->rect(), Qt::black);
  else
    p.drawImage(event->rect(), picture_, event->rect());
}

// Returns false only for a missing surface, an empty area or a null new image. Every other path
// returns true, including those that show no frames.
bool PlayTransition(const TransitionEnv& env, QWidget* surface, const QRect& area, int direction,
                    std::string_view options,
                    std::string_view effect_name, const QImage& old_image,
                    const QImage& new_image, TTransitionOverlay* overlay) {
  if (!surface || area.isEmpty() || new_image.isNull()) {
    if (overlay) overlay->hide();
    return false;
  }
  // The QPointer becomes null if the overlay is destroyed while events run in the hooks. The
  // lambdas and the frame loop check for this before touching it.
  QPointer<TTransitionOverlay> own = overlay ? overlay : new TTransitionOverlay(surface);
  own->setGeometry(area);
  auto show = [&](const QImage& picture) {
    if (!own) return;
    own->SetPicture(picture);
    if (!own->isVisible()) {
      own->show();
      own->raise();
    }
    // repaint paints synchronously, which is needed because the pauses block the event loop that
    // would otherwise deliver a queued update.
    own->repaint();
  };
  auto finish = [&](bool ok) {
    if (own) {
      own->hide();
      // Only an overlay created here is deleted; a caller's overlay is just hidden.
      if (!overlay) delete own.data();
    }
    return ok;
  };

  // An empty name counts as None. A name that is not built in gets -1 and goes to the plug-in
  // path.
  const int builtin = effect_name.empty() ? kEffectNone : BuiltinEffectIndex(effect_name);
  if (builtin < 0) {
    // A plug-in's effect, when one registered this name; otherwise a plain copy.
    FoundEffect found = FindEffect(effect_name);
    if (found && env.plugin_effect) {
      // The plug-in draws on a copy of the old image, or of the new one when there is no old
      // image. The new image is put on the overlay only when the hook says it drew the effect.
      QImage canvas = old_image.isNull() ? new_image : old_image;
      if (env.plugin_effect(found, canvas, surface, old_image, new_image, area, direction,
                            std::string(options)))
        show(new_image);
      return finish(true);
    }
    return finish(true);
  }
  // None, Transparent and a missing old image show no frames; hiding the overlay leaves the
  // surface to show its own content.
  if (builtin == kEffectNone || builtin == kEffectTransparent || old_image.isNull())
    return finish(true);

  TransitionFrames frames(builtin, EffectSpeed(options), direction, old_image, new_image);
  if (!frames.Ok()) return finish(true);  // e.g. an area too low: the new page at once
  QImage canvas = frames.OldImage().copy();
  // Stops early when the overlay was destroyed or the surface was hidden during a pause.
  for (int k = 0; k < frames.Count() && own && surface->isVisible(); ++k) {
    frames.Draw(canvas, k);
    show(canvas);
    // Sleeps after the frame is on screen, including the zero pause of the closing frame, which
    // Sleep skips.
    Sleep(env, frames.PauseMs(k));
  }
  return finish(true);
}

}  // namespace folio
