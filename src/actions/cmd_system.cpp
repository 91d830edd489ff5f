// SystemInfo, SetMousePos, GetMousePos, ClickMouse and LoadIcon.
#include "actions/cmd_system.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "actions/cmd_files.h"
#include "actions/cmd_internal.h"
#include "actions/cmd_register.h"
#include "actions/host.h"
#include "actions/interpreter.h"
#include "actions/line_grammar.h"
#include "actions/runtime.h"
#include "actions/command_rows.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/number_format.h"
#include "compat/file_names.h"
#include "compat/paths.h"
#include "compat/system_info.h"

extern char** environ;

namespace folio {
namespace {

// Drops one trailing separator unless the string is 3 characters or fewer, so "C:\" keeps it while
// "C:\Temp\" becomes "C:\Temp".
std::string WithoutTrailingBackslash(std::string s) {
  if (s.size() > 3 && (s.back() == '\\' || s.back() == '/')) s.pop_back();
  return s;
}

}  // namespace

// From (0,0) to (20,5): distance 20, (20+7)/8 = 3 steps with advances 8, 16 and 20, giving (8,2),
// (16,4), (20,5).
std::vector<PointerStep> PointerPath(int x0, int y0, int x1, int y1) {
  std::vector<PointerStep> path;
  const long long dx = static_cast<long long>(x1) - x0;
  const long long dy = static_cast<long long>(y1) - y0;
  const long long dist = std::max(std::llabs(dx), std::llabs(dy));
  if (dist == 0) return path;
  // Ceiling of dist / 8, at least 1 since dist is positive, so back() below has an element.
  const long long steps = (dist + 7) / 8;
  path.reserve(static_cast<size_t>(steps));
  for (long long k = 1; k <= steps; ++k) {
    long long advance = std::min(8 * k, dist);
    // Rounded to nearest, halves away from zero; never beyond the target.
    auto along = [&](long long d) {
      // Each axis moves by advance / dist of its difference; the axis with the larger distance
      // moves exactly by advance.
      long double v = static_cast<long double>(d) * advance / dist;
      return static_cast<long long>(std::llround(v));
    };
    path.push_back({static_cast<int>(x0 + along(dx)), static_cast<int>(y0 + along(dy))});
  }
  path.back() = {x1, y1};
  return path;
}

// Names compare upper-cased, so a few well-known ones are answered by system helpers before the
// environment is searched.
std::string EnvironmentValue(std::string_view name) {
  std::string upper = UpperCase(name);
  if (upper == "TEMP" || upper == "TMP") return WithoutTrailingBackslash(compat::TempFolder());
  if (upper == "USERNAME") return compat::UserName();
  if (upper == "USERPROFILE" || upper == "HOMEPATH") {
    const char* home = std::getenv("HOME");
    // A set, non-empty HOME is converted to a Windows-style path; failing that, the profile folder
    // is used.
    std::string win = home && *home ? compat::ToWindowsPath(home) : std::string();
    if (win.empty()) win = compat::SpecialFolderPath(compat::SpecialFolder::kProfile);
    win = WithoutTrailingBackslash(win);
    // HOMEPATH has no drive.
    if (upper == "HOMEPATH" && win.size() >= 2 && win[1] == ':') win.erase(0, 2);
    return win;
  }
  if (upper == "WINDIR" || upper == "SYSTEMROOT")
    return WithoutTrailingBackslash(compat::WindowsFolder());
  if (upper.empty()) return {};
  // Exact name first, then any spelling.
  std::string utf8 = ToUtf8(name);
  if (const char* v = std::getenv(utf8.c_str())) return FromUtf8(v);
  // Fallback: the first entry whose name before '=' matches case-insensitively; entries without
  // '=' are skipped.
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry(*e);
    size_t eq = entry.find('=');
    if (eq == std::string_view::npos) continue;
    if (SameText(FromUtf8(entry.substr(0, eq)), name)) return FromUtf8(entry.substr(eq + 1));
  }
  return {};
}

namespace {

// Parameter 1 is a %NAME% environment reference or a variable name; the answer goes to the
// variable named by parameter 2.
void SystemInfo(CommandContext& c) {
  const std::string& name = c.Param(1);
  std::string value;
  // Every '%' is removed: "%TEMP%" looks up TEMP.
  if (name.find('%') != std::string::npos) {
    std::string stripped;
    for (char ch : name)
      if (ch != '%') stripped += ch;
    value = EnvironmentValue(stripped);
  } else {
    value = c.Vars().GetVariable(name);
    // "[WindowsDir]" arrives already substituted: a parameter written as one
    // reference gives that reference's value.
    std::string_view raw = TrimBlanks(c.Written(1));
    // Only when the variable is empty and the written parameter is a single bracketed reference
    // with no second '['.
    if (value.empty() && raw.size() > 2 && raw.front() == '[' && raw.back() == ']' &&
        raw.find('[', 1) == std::string_view::npos)
      value = name;
  }
  cmdutil::SetResult(c, 2, value);
}

void SetMousePos(CommandContext& c) {
  int32_t x = 0, y = 0;
  // An unreadable x becomes 0; an unreadable y throws before the pointer moves.
  if (!TryStrToInt(c.Param(1), &x)) x = 0;
  if (!TryStrToInt(c.Param(2), &y))
    throw std::invalid_argument("'" + c.Param(2) + "' is not a valid integer value");
  DesktopService& d = c.rt.Desktop();
  int cx = 0, cy = 0;
  d.PointerPosition(&cx, &cy);
  // A 15 ms pause follows each step; there are no steps when the pointer is already at the target.
  for (const PointerStep& p : PointerPath(cx, cy, x, y)) {
    d.MovePointer(p.x, p.y);
    c.host.BusyWait(15, nullptr);
  }
}

void GetMousePos(CommandContext& c) {
  int x = 0, y = 0;
  c.rt.Desktop().PointerPosition(&x, &y);
  cmdutil::SetResult(c, 1, std::to_string(x));
  cmdutil::SetResult(c, 2, std::to_string(y));
}

void ClickMouse(CommandContext& c) {
  DesktopService& d = c.rt.Desktop();
  // With no window under the pointer there is no wait and no release.
  if (!d.LeftButton(true)) return;
  c.host.BusyWait(100, nullptr);
  d.LeftButton(false);
}

void LoadIcon(CommandContext& c) {
  // Cleared first so an earlier command's failure does not remain after this one.
  c.Vars().SetLastError("");
  bool tray = SameText(c.Param(2), "TRAYICON");
  DesktopService& d = c.rt.Desktop();
  if (tray && !d.HasTrayIcon()) return;
  std::string bytes, error;
  const std::string& file = c.Param(1);
  // An empty file name passes empty bytes, which SetIcon takes as the program's own icon.
  if (!file.empty() && !ReadFileForCommand(file, &bytes, &error)) {
    c.Vars().SetLastError(error);
    return;
  }
  if (!d.SetIcon(tray, bytes, &error)) c.Vars().SetLastError(error);
}

// The sound rows use capture-free lambdas, which convert to the function pointer a row holds.
constexpr CommandRow kRows[] = {
    {"SystemInfo", cmd::kSystemInfo, 2, 2, "TV", 0, SystemInfo},
    {"SetMousePos", cmd::kSetMousePos, 2, 2, "NN", 0, SetMousePos},
    {"GetMousePos", cmd::kGetMousePos, 2, 2, "VV", 0, GetMousePos},
    {"ClickMouse", cmd::kClickMouse, 0, 0, "", kFactRefusedFromBrowser, ClickMouse},
    {"LoadIcon", cmd::kLoadIcon, 2, 2, "FT", 0, LoadIcon},
    {"SystemSound", cmd::kSystemSound, 1, 1, "T", 0,
     [](CommandContext& c) { c.rt.Sounds().PlaySystemSound(SystemSoundOf(c.Param(1))); }},
    {"PlayTone", cmd::kPlayTone, 1, 1, "N", 0,
     [](CommandContext& c) { c.rt.Sounds().PlayTone(ToneFrequency(c.Param(1)), 150); }},
    {"SoundBuzzer", cmd::kSoundBuzzer, 0, 0, "", 0,
     [](CommandContext& c) { c.rt.Sounds().PlayTone(100, 150); }},
};

}  // namespace

// A span over the static table, valid for the program's lifetime.
CommandRows SystemCommandRows() { return kRows; }

}  // namespace folio
