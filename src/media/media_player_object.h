// The media player page object: plays one sound or video file inside the
// page, with an optional strip of play, pause and stop buttons and a
// position bar. Its device exists only while its page is shown; the file
// opens at every visit, so playback never survives a page change.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>

#include <QTimer>

#include "media/media_backend.h"
#include "objects/folio_obj.h"

namespace folio {

class TFolioTrackBar;
class VideoView;
class StripButton;
class ToolStrip;

class TFolioMediaPlayer : public TFolioObj {
  Q_OBJECT
 public:
  TFolioMediaPlayer(const ObjectDesc& desc, QWidget* parent);
  ~TFolioMediaPlayer() override;

  void OnInitialize() override;
  void OnPageEnter() override;
  void OnPageExit() override;
  void OnPageShown(bool repainted, const QRect& rect) override;
  void OnVarChanged(const std::string& bracketed_name, const std::string& value) override;
  void KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt) override;
  std::string Info(ObjectInfo which) const override;
  std::string FileName() const override { return file_name_; }
  bool SetFileName(const std::string& name) override;
  QWidget* HandleWidget() override;
  QWidget* FocusWidget() override { return HandleWidget(); }

  // The player's operations (each does nothing without an open file).
  void Open();
  void Close();
  void Play(bool with_action);
  void StopAndRewind();
  void PauseOrResume();

  // Builds or frees the control strip (while the device exists) and lays out.
  void SetShowControls(bool on);
  bool ShowControls() const { return show_controls_; }

  bool HasDevice() const { return device_ != nullptr; }
  bool IsOpen() const { return open_; }
  bool Playing() const { return playing_; }
  MediaStream* Device() const { return device_.get(); }
  TFolioTrackBar* PositionBar() const { return bar_; }
  // Play, pause, stop enabled.
  std::array<bool, 3> ButtonsEnabled() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void FillChanged() override;
  void LineChanged() override { Layout(); }
  // The link cursor over the video area when a click does something.
  int CursorSlot() const override { return ClickAction().empty() ? 2 : 1; }

 private:
  void BuildStrip();
  void FreeStrip();
  void Layout();
  void OnEnd();
  void PositionTick();
  void BarChanged();
  void WriteVar(int64_t value);
  void UpdateButtons();
  void ShowOpenFileOnBar();
  void Seek(int64_t position);

  std::unique_ptr<MediaStream> device_;
  VideoView* view_ = nullptr;
  ToolStrip* strip_ = nullptr;
  StripButton* buttons_[3] = {};
  TFolioTrackBar* bar_ = nullptr;
  QTimer position_timer_;
  std::string file_name_;
  std::string var_name_;
  bool loop_ = false;
  bool show_controls_ = true;
  int paint_mode_ = 1;
  bool page_shown_ = false;
  bool open_ = false;
  bool playing_ = false;
  bool wmv_ = false;
  int bar_limit_ = 100;
};

// The media player's row; registered by RegisterMediaObjectKinds().
std::span<const ObjectKindRow> MediaPlayerKindRows();
void RegisterMediaObjectKinds();

}  // namespace folio
