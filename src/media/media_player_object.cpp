/*
 * Implements the media player page object: a TFolioObj that shows video in a VideoView and, when
 * controls are shown, a ToolStrip of three StripButtons and a TFolioTrackBar below it. OnPageEnter
 * makes a stream through the runtime's MediaService, OnPageShown opens the file and OnPageExit
 * closes and drops it, so the stream exists only during a page visit. Open resolves the file name,
 * opens it on the device, attaches the video sink and fills the position bar; Play, PauseOrResume
 * and StopAndRewind drive the device, a timer copies the position to the bar or the named
 * variable, and on_end either loops or rewinds and runs the done action. Layout splits the
 * object's area between the strip and the video.
 */
#include "media/media_player_object.h"

#include <algorithm>
#include <filesystem>

#include <QPainter>
#include <QResizeEvent>

#include "actions/command_table.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/messages.h"
#include "common/number_read.h"
#include "common/text.h"
#include "compat/paths.h"
#include "media/media_service.h"
#include "media/video_view.h"
#include "objects/buttons.h"
#include "objects/colors.h"
#include "objects/kind_registry.h"
#include "objects/picture_loader.h"
#include "objects/track_bar.h"
#include "package/package.h"
#include "publication/keywords.h"

namespace folio {

namespace {

constexpr int kEvDone = 7, kEvPlay = 14, kEvCancel = 15;
constexpr int kPositionMs = 100;
// The text of a missing media file.
constexpr int kMissingFileMessage = 204;

// Null without a runtime or media service; the player then keeps no device and ignores its
// commands.
MediaBackend* CurrentBackend() {
  Runtime* rt = Runtime::CurrentOrNull();
  MediaService* media = rt ? rt->Find<MediaService>() : nullptr;
  return media ? &media->Backend() : nullptr;
}

// The file to open: trimmed, variables substituted; "!" first means the disk
// only, else the package's (or a neighbouring) file comes first.
std::string ResolveMediaFile(const std::string& name, bool* named) {
  // `named` tells whether any text remained after trimming and substitution, so an empty name
  // clears silently while a name that resolves nowhere sets the missing-file error. Without "!", a
  // package hit with code 1 or 2 wins; otherwise the converted path must be an existing regular
  // file, else the result is empty.
  std::string text(TrimBlanks(SubstituteVariables(TrimBlanks(name))));
  *named = !text.empty();
  // A lone "!" becomes empty, returning no path with named still true.
  bool disk_only = !text.empty() && text[0] == '!';
  if (disk_only) text.erase(0, 1);
  if (text.empty()) return {};
  if (!disk_only)
    if (Runtime* rt = Runtime::CurrentOrNull())
      if (Package* pkg = rt->Pkg()) {
        LocateResult r = pkg->LocateFile(text);
        if (r.code == 1 || r.code == 2) return r.path;
      }
  compat::PathResult p = compat::ToLinuxPath(text);
  std::error_code ec;
  return p.ok() && std::filesystem::is_regular_file(p.path, ec) ? p.path : std::string();
}

// A variable name as notifications give it: upper case, in brackets.
std::string Bracketed(const std::string& name) {
  // "clip" gives "[CLIP]"; a name already in brackets is only upper-cased.
  std::string up = UpperCase(name);
  return up.starts_with("[") ? up : "[" + up + "]";
}

// A strip part: 20x20 until sized, no outline, the player's fill, named by its tag.
ObjectDesc PartDesc(int type, int tag, int32_t fill) {
  ObjectDesc d;
  d.type = type;
  d.name = "MediaPlayerPart" + std::to_string(tag);
  d.w = d.h = 20;
  d.line_width = 0;
  d.fill_color = fill;
  return d;
}

}  // namespace

// A strip button: its click goes to the player.
class StripButton : public TFolioPushBtn {
 public:
  // Clicks go to the callback; an empty one ignores them.
  StripButton(const ObjectDesc& desc, QWidget* parent, std::function<void()> click)
      : TFolioPushBtn(desc, parent), click_(std::move(click)) {}
  void Click() override {
    if (click_) click_();
  }

 private:
  std::function<void()> click_;
};

// The control strip along the bottom. Under a framed player its top row is
// a line that separates it from the video.
class ToolStrip : public QWidget {
 public:
  ToolStrip(QWidget* parent, QColor fill, bool line) : QWidget(parent), line_(line) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, fill);
    setPalette(pal);
  }

 protected:
  // The background comes from the palette's auto fill; the black line on the top row is drawn only
  // for a framed player.
  void paintEvent(QPaintEvent*) override {
    if (!line_) return;
    QPainter p(this);
    p.setPen(ColorFromWin(kColorBlack));
    p.drawLine(0, 0, width() - 1, 0);
  }

 private:
  bool line_;
};

// Loop defaults off, controls on and picture style 1, which Layout treats as stretch. The view
// lets mouse events through to the object; no stream is made until OnPageEnter.
TFolioMediaPlayer::TFolioMediaPlayer(const ObjectDesc& desc, QWidget* parent)
    : TFolioObj(desc, parent) {
  file_name_ = std::string(desc.Text(KW_FILENAME));
  var_name_ = std::string(desc.Text(KW_VARNAME));
  loop_ = desc.Boolean(KW_LOOPPLAYBACK, false);
  show_controls_ = desc.Boolean(KW_SHOWCONTROLS, true);
  paint_mode_ = desc.Integer(KW_PICTSTYLE, 1);
  view_ = new VideoView(this);
  view_->SetFill(palette().color(QPalette::Window));
  view_->setAttribute(Qt::WA_TransparentForMouseEvents);
  position_timer_.setInterval(kPositionMs);
  connect(&position_timer_, &QTimer::timeout, this, [this] { PositionTick(); });
  FillChanged();
  Layout();
}

// The device_ member outlives this body, so its callback into this object is cleared first.
TFolioMediaPlayer::~TFolioMediaPlayer() {
  if (device_) device_->on_end = nullptr;
}

void TFolioMediaPlayer::OnInitialize() {
  if (bar_) bar_->OnInitialize();
}

// The stream is made once per page visit; without controls the variable is reset to 0.
void TFolioMediaPlayer::OnPageEnter() {
  if (!device_) {
    MediaBackend* backend = CurrentBackend();
    if (backend) device_ = backend->NewStream();
    if (device_) {
      device_->on_end = [this] { OnEnd(); };
      if (show_controls_) BuildStrip();
      else WriteVar(0);
    }
  }
  page_shown_ = true;
}

// Close runs while the device still exists; the strip, the device and then the variable follow.
void TFolioMediaPlayer::OnPageExit() {
  page_shown_ = false;
  Close();
  position_timer_.stop();
  FreeStrip();
  device_.reset();
  WriteVar(0);
}

// The first showing opens the file; later showings of an open file only repaint.
void TFolioMediaPlayer::OnPageShown(bool repainted, const QRect& rect) {
  (void)repainted, (void)rect;
  if (open_) view_->update();
  else if (!file_name_.empty()) Open();
}

// Opens at once only while the page is shown, otherwise at the next OnPageShown; always returns
// true.
bool TFolioMediaPlayer::SetFileName(const std::string& name) {
  file_name_ = name;
  if (page_shown_) Open();
  return true;
}

// Null outside a page visit, when there is no device.
QWidget* TFolioMediaPlayer::HandleWidget() { return device_ ? view_ : nullptr; }

// The length in ms while open, otherwise 0.
std::string TFolioMediaPlayer::Info(ObjectInfo which) const {
  if (which == ObjectInfo::kMediaLength)
    return std::to_string(open_ && device_ ? device_->Length() : 0);
  return TFolioObj::Info(which);
}

void TFolioMediaPlayer::WriteVar(int64_t value) {
  if (!var_name_.empty()) SetVariable(var_name_, std::to_string(value));
}

// A reopen closes first and an empty name clears the view; the bar is hidden while opening and
// shown again at the end. A missing file disables the bar and sets the missing-file message only
// for a named file, a device failure sets its text only when nonempty, and success clears the last
// error.
void TFolioMediaPlayer::Open() {
  if (!device_) return;
  if (open_) Close();
  wmv_ = false;
  if (file_name_.empty()) {
    view_->Clear();
    return;
  }
  if (bar_) bar_->hide();
  bool named = false;
  const std::string path = ResolveMediaFile(file_name_, &named);
  if (path.empty()) {
    if (bar_) bar_->SetEnabledState(false);
    view_->Clear();
    if (named) SetLastError(Message(kMissingFileMessage));
  } else {
    std::string error;
    if (!device_->Open(path, &error)) {
      view_->Clear();
      if (!error.empty()) SetLastError(error);
    } else {
      open_ = true;
      if (device_->HasVideo()) {
        // WMV is recognised by the path's ending; its view is cleared and the device rewound to 0.
        wmv_ = UpperCase(path).ends_with(".WMV");
        device_->SetVideoSink(view_->Sink());
        // The device shows the current frame before playing, except for WMV.
        if (wmv_) view_->Clear();
      }
      Layout();
      if (bar_) ShowOpenFileOnBar();
      else WriteVar(device_->Position());
      if (wmv_) device_->Seek(0);
      SetLastError("");
    }
  }
  if (bar_) bar_->show();
  UpdateButtons();
}

// The maximum is at least 1, so a zero-length file still gives the bar a range.
void TFolioMediaPlayer::ShowOpenFileOnBar() {
  bar_->SetEnabledState(true);
  bar_->SetMaximum(static_cast<int>(std::max<int64_t>(1, device_->Length())));
  bar_->SetValue(static_cast<int>(device_->Position()));
}

// Without a device only the flag changes, and the next OnPageEnter builds the strip or not.
void TFolioMediaPlayer::SetShowControls(bool on) {
  if (on == show_controls_) return;
  show_controls_ = on;
  if (!device_) return;
  if (on) {
    BuildStrip();
    if (open_) ShowOpenFileOnBar();
    UpdateButtons();
  } else {
    FreeStrip();
  }
  Layout();
}

// Does nothing unless open; the sink is detached before the device is stopped and the view
// cleared.
void TFolioMediaPlayer::Close() {
  if (!open_) return;
  open_ = false;
  if (bar_) bar_->SetEnabledState(false);
  position_timer_.stop();
  if (playing_) device_->Stop();
  playing_ = false;
  device_->SetVideoSink(nullptr);
  device_->Stop();
  view_->Clear();
  UpdateButtons();
}

// playing_ is reset when the device refuses, and the timer runs only after a successful start; the
// play action runs whenever asked, whether or not the start succeeded.
void TFolioMediaPlayer::Play(bool with_action) {
  if (!open_) return;
  playing_ = true;
  if (device_->Play()) position_timer_.start();
  else playing_ = false;
  UpdateButtons();
  if (with_action) RunObjectAction(std::string(Desc().Text(KW_OBJPLAYACTION)), kEvPlay, 0);
}

// Sends 0 to the bar, or to the variable when there is none.
void TFolioMediaPlayer::StopAndRewind() {
  if (!open_) return;
  position_timer_.stop();
  device_->Stop();
  device_->Seek(0);
  if (bar_) bar_->SetValue(0);
  else WriteVar(0);
  playing_ = false;
  UpdateButtons();
}

// Playing pauses and paused resumes without the play action; a stopped device is left alone.
void TFolioMediaPlayer::PauseOrResume() {
  if (!open_) return;
  if (device_->Mode() == MediaMode::kPlaying) {
    device_->Pause();
    position_timer_.stop();
    playing_ = false;
    UpdateButtons();
  } else if (device_->Mode() == MediaMode::kPaused) {
    Play(false);
  }
}

// A looping player restarts from 0 with no action; otherwise it rewinds and runs the done action.
void TFolioMediaPlayer::OnEnd() {
  if (!open_) return;
  if (loop_) {
    device_->Seek(0);
    Play(false);
    return;
  }
  StopAndRewind();
  RunObjectAction(std::string(Desc().Text(KW_OBJDONEACTION)), kEvDone, 0);
}

// Every 100 ms the position goes to the bar, or to the variable without a bar.
void TFolioMediaPlayer::PositionTick() {
  const int64_t pos = device_ ? device_->Position() : 0;
  if (bar_) bar_->SetValue(static_cast<int>(pos));
  else WriteVar(pos);
}

void TFolioMediaPlayer::Seek(int64_t position) {
  if (device_) device_->Seek(position);
}

// A move of the bar seeks only while not playing; the variable is written either way.
void TFolioMediaPlayer::BarChanged() {
  if (open_ && !playing_) Seek(bar_->Value());
  WriteVar(bar_->Value());
}

// A file name holding brackets and the changed variable's bracketed name is reopened. Otherwise a
// write to the player's own variable seeks, only while open and not playing; with a bar, the bar
// takes the value first and the seek uses the bar's value.
void TFolioMediaPlayer::OnVarChanged(const std::string& bracketed_name, const std::string& value) {
  const std::string upper = UpperCase(file_name_);
  if (upper.find('[') != std::string::npos && upper.find(bracketed_name) != std::string::npos) {
    Open();
    return;
  }
  if (!open_ || playing_ || var_name_.empty() || Bracketed(var_name_) != bracketed_name) return;
  if (bar_) {
    bar_->OnVarChanged(bracketed_name, value);
    Seek(bar_->Value());
  } else {
    Seek(WholeOrTruncated(value, 0));
  }
}

// Stop runs the cancel action only when open; Rewind never runs it.
void TFolioMediaPlayer::KindCommand(int id, const std::string& p2, const std::string& p3,
                                    Runtime& rt) {
  switch (id) {
    case cmd::kMediaPlayerPlay: Play(true); return;
    case cmd::kMediaPlayerStop:
      if (!open_) return;
      StopAndRewind();
      RunObjectAction(std::string(Desc().Text(KW_OBJCANCELACTION)), kEvCancel, 0);
      return;
    case cmd::kMediaPlayerPause: PauseOrResume(); return;
    case cmd::kMediaPlayerRewind: StopAndRewind(); return;
    case cmd::kRefreshObject: Open(); return;
    default: TFolioObj::KindCommand(id, p2, p3, rt);
  }
}

// Order is play, pause, stop: play is enabled unless playing, pause and stop unless stopped, so a
// paused device enables all three.
std::array<bool, 3> TFolioMediaPlayer::ButtonsEnabled() const {
  if (!open_) return {false, false, false};
  const MediaMode mode = device_->Mode();
  return {mode != MediaMode::kPlaying, mode != MediaMode::kStopped,
          mode != MediaMode::kStopped};
}

// Only buttons whose state differs are changed.
void TFolioMediaPlayer::UpdateButtons() {
  const auto enabled = ButtonsEnabled();
  for (int i = 0; i < 3; ++i)
    if (buttons_[i] && buttons_[i]->EnabledState() != enabled[size_t(i)])
      buttons_[i]->SetEnabledState(enabled[size_t(i)]);
}

namespace {
// The strip's pictures (code-page names): three frames side by side for a
// button; the thumb and the track of the position bar.
const char* const kButtonPictures[3] = {"Lecteur_multim\xE9" "dia_Bouton_Lire.png",
                                        "Lecteur_multim\xE9" "dia_Bouton_Pause.png",
                                        "Lecteur_multim\xE9" "dia_Bouton_Stopper.png"};
const char* const kThumbPicture = "Potentiom\xE8tre_Bouton.png";
const char* const kTrackPicture = "Potentiom\xE8tre_Guide.png";

void AddText(ObjectDesc& d, int id, const std::string& text) {
  ObjectProperty p;
  p.id = id;
  p.value = p.text = text;
  d.properties.push_back(p);
}
}  // namespace

// Built once: each button is a third of its picture's width (three frames) or 20x20, placed left
// to right; the bar sits 4 px after them, as wide as the track picture (100 by default). All parts
// are then centred on half the strip's height, one pixel lower and one pixel taller under a framed
// player's line.
void TFolioMediaPlayer::BuildStrip() {
  if (strip_) return;
  strip_ = new ToolStrip(this, ColorFromWin(FillColor()), LineWidth() > 0);
  strip_->setCursor(SlotCursor(2));
  int x = 0, height = 0;
  const std::function<void()> clicks[3] = {
      [this] { Play(true); },
      [this] { PauseOrResume(); },
      [this] {
        if (!open_) return;
        StopAndRewind();
        RunObjectAction(std::string(Desc().Text(KW_OBJCANCELACTION)), kEvCancel, 0);
      }};
  for (int i = 0; i < 3; ++i) {
    ObjectDesc d = PartDesc(static_cast<int>(ObjectKind::kPushButton), i + 1, FillColor());
    auto* b = new StripButton(d, strip_, clicks[i]);
    b->SetFillPattern(1);
    b->SetBevelWidth(0);
    const QImage picture = LoadPicture(kButtonPictures[i]);
    if (!picture.isNull()) {
      b->SetImageStyle(fobsLibrary);
      b->SetLibImage(kButtonPictures[i]);
      b->resize(picture.width() / 3, picture.height());
    } else {
      b->resize(20, 20);
    }
    b->SetEnabledState(false);
    b->move(x, 0);
    b->show();
    x += b->width();
    height = std::max(height, b->height());
    buttons_[i] = b;
  }
  // Six pixels of margin on the tallest button.
  height += 6;
  ObjectDesc bd = PartDesc(static_cast<int>(ObjectKind::kTrackBar), 4, FillColor());
  if (!var_name_.empty()) AddText(bd, KW_VARNAME, var_name_);
  int thumb_h = 20, track_h = 20;
  bar_limit_ = 100;
  if (QImage thumb = LoadPicture(kThumbPicture); !thumb.isNull()) {
    thumb_h = thumb.height() + 4;
    AddText(bd, KW_THUMBIMAGE, kThumbPicture);
  }
  if (QImage track = LoadPicture(kTrackPicture); !track.isNull()) {
    track_h = track.height() + 4;
    bar_limit_ = track.width();
    AddText(bd, KW_TRACKIMAGE, kTrackPicture);
  }
  const int h = std::max(thumb_h, track_h);
  height = std::max(height, h);
  bar_ = new TFolioTrackBar(bd, strip_);
  bar_->on_change = [this](TFolioTrackBar*) { BarChanged(); };
  bar_->SetEnabledState(false);
  bar_->setGeometry(x + 4, 0, bar_limit_, h - 4);
  bar_->show();
  const int y = height / 2 + (LineWidth() > 0 ? 1 : 0);
  for (StripButton* b : buttons_) b->move(b->x(), y - b->height() / 2);
  bar_->move(bar_->x(), y - bar_->height() / 2);
  strip_->setFixedHeight(LineWidth() > 0 ? height + 1 : height);
  strip_->show();
  Layout();
}

// Deleting the strip deletes its child buttons and bar through Qt's parent ownership, so only the
// pointers are cleared.
void TFolioMediaPlayer::FreeStrip() {
  delete strip_;
  strip_ = nullptr;
  bar_ = nullptr;
  for (auto& b : buttons_) b = nullptr;
}

// Insets by the line width, puts the strip at the bottom and gives the rest to the video; the bar
// is kept within both the strip and bar_limit_. Picture style 1 stretches, 2 keeps the aspect, any
// other value shows the natural size.
void TFolioMediaPlayer::Layout() {
  const int line = std::max(0, LineWidth());
  QRect inner = rect().adjusted(line, line, -line, -line);
  if (strip_) {
    strip_->setGeometry(inner.left(), inner.bottom() + 1 - strip_->height(), inner.width(),
                        strip_->height());
    inner.setBottom(inner.bottom() - strip_->height());
    if (bar_) bar_->resize(std::min(strip_->width() - bar_->x() - 4, bar_limit_), bar_->height());
  }
  view_->setGeometry(inner);
  view_->SetFit(paint_mode_ == 1   ? VideoView::Fit::kStretch
                : paint_mode_ == 2 ? VideoView::Fit::kAspect
                                   : VideoView::Fit::kNatural);
}

// The base handles the resize first, then the strip and video follow the new size.
void TFolioMediaPlayer::resizeEvent(QResizeEvent* event) {
  TFolioObj::resizeEvent(event);
  Layout();
}

// The video's empty area takes the object's fill color.
void TFolioMediaPlayer::FillChanged() {
  view_->SetFill(ColorFromWin(FillColor()));
}

namespace {
// The single kind row: kMedia objects are made by CreatePlaced, and clicks use the object action
// keyword.
constexpr ObjectKindRow kMediaPlayerKinds[] = {
    {.kind = ObjectKind::kMedia,
     .create = CreatePlaced<TFolioMediaPlayer>,
     .click_keyword = KW_OBJACTION},
};
}  // namespace

std::span<const ObjectKindRow> MediaPlayerKindRows() { return kMediaPlayerKinds; }

void RegisterMediaObjectKinds() { AddObjectKinds(kMediaPlayerKinds); }

}  // namespace folio
