// Plays a transition on the screen: the frames of the effect are shown one
// after the other over a rectangle of a widget, each followed by its pause.
// Input is not handled while an effect plays (it waits in the queue).
// Effects registered by plug-ins are reached through the caller's
// environment.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QImage>
#include <QRect>
#include <QWidget>

#include "actions/command_table.h"

namespace folio {

// A plug-in effect: the effect as registered (its group and identifier), the
// picture to draw on (holding the old image, the size of the area), both
// images, the area on the surface, the direction and the option text. True
// when it drew the effect.
using PluginEffectHook =
    std::function<bool(const FoundEffect& effect, QImage& canvas, QWidget* surface,
                       const QImage& old_image, const QImage& new_image, const QRect& area,
                       int direction, const std::string& options)>;

// What playing a transition needs besides its pictures. The page list of a
// publication owns one; tests give their own.
struct TransitionEnv {
  // Draws the effects that plug-ins registered (none: such a name is copied
  // at once).
  PluginEffectHook plugin_effect;
  // Waits `ms` milliseconds without handling events (none: the thread
  // sleeps).
  std::function<void(int ms)> sleep;
};

class TTransitionOverlay;

// Plays `effect_name` with `options` over `area` of `surface` from
// `old_image` to `new_image` (both the size of `area`). An empty name, a
// name no one knows, or an effect that cannot run on this area copies the
// new image at once. The last picture left on the surface is the new image;
// when the call returns the surface shows its own content again. False when
// the effect could not be shown (the caller repaints).
// `overlay` may be one already covering the area (it is used and hidden);
// without one the call makes its own. `env` passes the pauses and draws the
// plug-ins' effects.
bool PlayTransition(const TransitionEnv& env, QWidget* surface, const QRect& area, int direction,
                    std::string_view options, std::string_view effect_name,
                    const QImage& old_image, const QImage& new_image,
                    TTransitionOverlay* overlay = nullptr);

// The widget that covers the area while an effect plays (shows `picture`).
class TTransitionOverlay : public QWidget {
  Q_OBJECT

 public:
  explicit TTransitionOverlay(QWidget* parent);
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace folio
