/*
 * Works out from the executable's path and its arguments how the program was started: as a plain
 * program, or, for a .SCR file, in one of the screen saver modes chosen by the second character of
 * the first argument. It also finds "-X" or "/X" switches and rebuilds the argument text passed
 * on, skipping the "/R FILE" pair when the executable is the stand-alone player.
 */
#include "startup/cmdline.h"

#include "common/codepage.h"

namespace folio {
namespace {

std::string FileNamePart(const std::string& path) {
  size_t p = path.find_last_of("/\\");
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string UpperExtension(const std::string& path) {
  std::string name = FileNamePart(path);
  size_t dot = name.rfind('.');
  // The extension keeps its dot and is upper-cased, so "c:\x\Saver.scr" gives ".SCR"; a file name
  // with no dot gives "".
  return dot == std::string::npos ? std::string() : UpperCase(name.substr(dot));
}

// Examples: "-42" gives -42 and "+7" gives 7, while "", "-", "12a" and anything above 0xFFFFFFFF
// give 0.
int64_t ParseWindowNumber(const std::string& s) {
  if (s.empty()) return 0;
  size_t i = 0;
  bool neg = false;
  if (s[0] == '-' || s[0] == '+') {
    neg = s[0] == '-';
    i = 1;
  }
  if (i >= s.size()) return 0;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    v = v * 10 + (s[i] - '0');
    // Checked after every digit, so v never exceeds 0xFFFFFFFF before the next step and v*10+9
    // cannot overflow int64.
    if (v > 0xFFFFFFFFLL) return 0;
  }
  return neg ? -v : v;
}

}  // namespace

RunModeInfo DetermineRunMode(const std::string& exe_path, const std::vector<std::string>& args) {
  RunModeInfo info;
  if (UpperExtension(exe_path) != ".SCR") return info;
  // With no arguments, or a first argument of fewer than two characters such as "/", the saver
  // opens its settings.
  if (args.empty() || args[0].size() < 2) {
    info.mode = RunMode::kSaverSettingsNoArgs;
    return info;
  }
  // Only the second character counts, so "/p", "-P" and "/pfoo" all select preview, and an unknown
  // letter means the saver runs.
  switch (CurrentCodePage().Upper(static_cast<unsigned char>(args[0][1]))) {
    case 'C': info.mode = RunMode::kSaverSettings; break;
    case 'P': info.mode = RunMode::kSaverPreview; break;
    case 'A': info.mode = RunMode::kSaverPassword; break;
    default: info.mode = RunMode::kSaverRunning; break;
  }
  if (info.mode == RunMode::kSaverPreview || info.mode == RunMode::kSaverPassword)
    info.host_window = args.size() >= 2 ? ParseWindowNumber(args[1]) : 0;
  return info;
}

SwitchValue CommandLineSwitch(const std::vector<std::string>& args, char letter) {
  SwitchValue result;
  unsigned char want = CurrentCodePage().Upper(static_cast<unsigned char>(letter));
  for (const std::string& a : args) {
    if (a.size() < 2 || (a[0] != '-' && a[0] != '/')) continue;
    if (CurrentCodePage().Upper(static_cast<unsigned char>(a[1])) != want) continue;
    result.found = true;
    // The loop does not stop at a match, so a later matching argument replaces an earlier one;
    // "/r" alone gives found with an empty value.
    result.value = UpperCase(a.substr(2));
  }
  return result;
}

bool IsStandalonePlayerName(const std::string& exe_path) {
  std::string name = FileNamePart(exe_path);
  return SameText(name, "RIZazi5.exe") || SameText(name, "RIZazi5");
}

std::string ArgumentText(const std::string& exe_path, const std::vector<std::string>& args) {
  // For the stand-alone player with arguments "/R pkg a b", the text is "a\rb"; otherwise every
  // argument is joined.
  size_t first = IsStandalonePlayerName(exe_path) ? 2 : 0;
  std::string text;
  for (size_t i = first; i < args.size(); ++i) {
    if (i > first) text += '\r';
    text += args[i];
  }
  return text;
}

}  // namespace folio
