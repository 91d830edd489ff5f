// System commands: SystemInfo, the pointer (SetMousePos, GetMousePos,
// ClickMouse), LoadIcon, and the sounds (SystemSound, PlayTone,
// SoundBuzzer). The screen and the speaker are reached through two small
// services that the player installs; without them the pointer stays at 0,0,
// icons are accepted and ignored, and sounds go to the desktop's sound
// theme and sound server when there are any.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace folio {

// What the pointer and icon commands need from the player's window. Every
// call happens on the main thread; coordinates are relative to the page area.
class DesktopService {
 public:
  virtual ~DesktopService() = default;
  virtual void PointerPosition(int* x, int* y) { *x = 0, *y = 0; }
  virtual void MovePointer(int x, int y) { (void)x, (void)y; }
  // Left button down (down = true) or up on the window under the pointer,
  // with the position relative to that window. False when no window is there.
  virtual bool LeftButton(bool down) {
    (void)down;
    return false;
  }
  // Whether the publication has a tray icon.
  virtual bool HasTrayIcon() { return false; }
  // Sets the application icon (tray = false) or the tray icon from the bytes
  // of an icon or picture file; empty bytes restore the program's own icon.
  // False with a message in *error when the bytes are not a usable icon.
  virtual bool SetIcon(bool tray, const std::string& bytes, std::string* error) {
    (void)tray, (void)bytes, (void)error;
    return true;
  }
};

// The player installs its service in the runtime (Runtime::SetDesktop);
// without one the do-nothing service above answers.

// The kinds of system sound.
enum class SystemSoundKind { kInformation, kWarning, kError, kQuestion, kDefault, kBeep };

// Sound output. The default plays system sounds through the desktop's sound
// theme and tones through the sound server; both fail silently.
class SoundService {
 public:
  virtual ~SoundService() = default;
  virtual void PlaySystemSound(SystemSoundKind kind);
  // Sounds `frequency` Hz for `ms` milliseconds and returns after that time
  // even when no sound could be made (0 Hz: silence).
  virtual void PlayTone(int frequency, int ms);
};

// The runtime's sound output (Runtime::Sounds; the default unless one is set).

// The sound a name designates ("SystemAsterisk", ... any case).
SystemSoundKind SystemSoundOf(std::string_view name);
// The frequency PlayTone sounds for a prepared parameter: the absolute value
// of the whole number, its low 16 bits.
int ToneFrequency(std::string_view text);

// The points the pointer visits from (x0, y0) to (x1, y1): 8 pixels per step
// along the axis with the larger distance and proportionally along the other,
// rounded, never passing the target; the last point is the target. Empty
// when the pointer is already there.
struct PointerStep {
  int x = 0, y = 0;
  bool operator==(const PointerStep&) const = default;
};
std::vector<PointerStep> PointerPath(int x0, int y0, int x1, int y1);

// Environment variable lookup of SystemInfo: names found without regard to
// case; TEMP, TMP, USERNAME, USERPROFILE, HOMEPATH, WINDIR, SYSTEMROOT and
// PATH answer with their meaning on this system (folders Windows-style,
// without a trailing backslash).
std::string EnvironmentValue(std::string_view name);

}  // namespace folio
