// PlayCartoonFile: cartoons drawn over the main window's client area, each
// a frame strip from a cartoon file played by a timer of the main thread
// while its centre travels across the page. Each playing cartoon is a
// record of the media list (counted as video), so that StopMedia and the
// window's close end it. A frame is an overlay widget above the page: it
// may reach outside the page area, the picture's transparency shows what
// lies below, and erasing it lets the page show again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QPoint>
#include <QPointer>
#include <QRect>

#include "media/cartoon_motion.h"
#include "media/media_list.h"

class QWidget;

namespace folio {

struct CartoonRequest {
  std::string file;        // the publication's name of the cartoon file
  CartoonPoints points;    // page coordinates; -1 takes the default
  int cycles = 1;          // strip passes per crossing (absolute value, at least 1)
  int delay = 0;           // ms between frames (absolute value)
  PlayMode mode = PlayMode::kNormal;
  QWidget* display_parent = nullptr;  // the widget drawn over
  QRect page;                         // the page area in it
};

class CartoonPlayers {
 public:
  explicit CartoonPlayers(MediaList& list);
  ~CartoonPlayers();
  CartoonPlayers(const CartoonPlayers&) = delete;
  CartoonPlayers& operator=(const CartoonPlayers&) = delete;

  // Starts a cartoon: false (silently) when the file cannot be read or is no
  // cartoon. A cartoon of the same file stops first. With kWait this
  // returns once the cartoon has ended, `abort()` is true or the list
  // closes; while `suspended()`, pointer and key input is thrown away.
  bool Play(const CartoonRequest& request, const std::function<bool()>& abort = {},
            const std::function<bool()>& suspended = {});

  // Around redraws of the page (page changes): the frames are taken away
  // and the cartoons stand still until resumed (pauses nest).
  void PauseAll();
  void ResumeAll();

  size_t Count() const { return players_.size(); }

  // op "start" or "end"; file: the name the cartoon was started with.
  std::function<void(std::string_view op, const std::string& file)> report;
  // Every frame drawn: its index and centre in the display parent (tests).
  std::function<void(int frame, QPoint centre)> on_frame;

 private:
  class Player;
  void Ended(Player* player, bool stopped);

  MediaList& list_;
  std::vector<std::unique_ptr<Player>> players_;
  std::vector<QPointer<QObject>> dying_;
  int paused_ = 0;
};

}  // namespace folio
