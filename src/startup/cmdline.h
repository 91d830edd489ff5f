// The command-line rules shared by start-up and the action language: run mode
// from the executable's name and first argument, switches, argument text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace folio {

enum class RunMode : uint8_t {
  kNormal = 0,
  kSaverSettingsNoArgs = 1,
  kSaverSettings = 2,  // /C
  kSaverRunning = 3,   // /S and anything else
  kSaverPreview = 4,   // /P
  kSaverPassword = 5,  // /A
};

struct RunModeInfo {
  RunMode mode = RunMode::kNormal;
  // Modes 4 and 5: the second argument as a window number, 0 when missing or
  // not a number.
  int64_t host_window = 0;
};

// exe_path: the executable's own path; args: the arguments after it.
RunModeInfo DetermineRunMode(const std::string& exe_path, const std::vector<std::string>& args);

struct SwitchValue {
  bool found = false;
  std::string value;  // upper-cased rest of the argument from its third character
};

// An argument counts when it starts with "-" or "/" and its upper-cased
// second character is `letter`; the last matching argument gives the value.
SwitchValue CommandLineSwitch(const std::vector<std::string>& args, char letter);

// True when the executable is the stand-alone player (which reads the package
// named after /R) rather than a compiled publication.
bool IsStandalonePlayerName(const std::string& exe_path);

// The arguments after the program's own (from the third for the stand-alone
// player, which takes "/R FILE"), joined with a single CR.
std::string ArgumentText(const std::string& exe_path, const std::vector<std::string>& args);

}  // namespace folio
