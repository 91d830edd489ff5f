// MoveObjectAlongPath and StopMovingObject: page objects moved step by step
// along a path of points. Each movement is paced by a timer of the main
// thread (every step moves a widget) and moves the object with the object
// base's move routine. The main window owns one ObjectMovers, provides it to
// every runtime, stops every movement at page changes and ends them all when
// it closes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>

#include "pages/mover_path.h"

namespace folio {

class CommandContext;
class Runtime;
class TFolioObj;

class ObjectMovers {
 public:
  ObjectMovers();
  ~ObjectMovers();
  ObjectMovers(const ObjectMovers&) = delete;
  ObjectMovers& operator=(const ObjectMovers&) = delete;

  // Provides this service to `rt` and handles the two commands there.
  void Install(Runtime& rt);
  void Handle(CommandContext& c);

  // Starts moving `obj` (its hot spot, see MoverOptions) through `path`,
  // one step every `delay` ms. False when an object of the same name is
  // moving already. A Wait movement returns once it has ended.
  bool Start(TFolioObj* obj, std::vector<PathPoint> path, const MoverOptions& options, int delay,
             const std::string& subroutine);
  // Ends the movement of the object named `name` (case ignored); an empty
  // name ends them all. An ending movement restores its object when asked
  // and posts its subroutine.
  void Stop(std::string_view name);
  void StopAll() { Stop({}); }
  // Ends them all and every wait, and refuses new waits (the window closes).
  void Shutdown();
  // Ends them all without their subroutines (the publication they belong to
  // is closed for another one).
  void Drop();

  bool Moving(std::string_view name) const;
  size_t Count() const { return movers_.size(); }

  // Runs the done subroutine of a movement after the current handler (the
  // main window's queue); without it the subroutine is dropped.
  std::function<void(const std::string& subroutine)> post_subroutine;

 private:
  class Mover;
  void Ended(Mover* mover);

  std::vector<std::unique_ptr<Mover>> movers_;
  std::vector<QPointer<Mover>> dying_;  // ended, deleted later
  std::vector<std::function<void()>> wakers_;
  int next_id_ = 1;
  bool closed_ = false;
};

}  // namespace folio
