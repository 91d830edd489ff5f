/*
 * Keeps one row per system variable (name, whether it may be written, and who supplies it) in the
 * order of SysVar, and finds rows by name through a case-insensitive hash index built on first
 * use. Variables::ReadSystemVariable produces a value in one of three ways: date and time
 * variables are formatted from an instant the caller passes in, host-owned ones are asked of the
 * SystemVariableHost, and the rest come from the compat layer, the locale settings and the
 * publication facts. Variables::WriteSystemVariable handles CurrentDir and DecimalSymbol itself.
 * It forwards PageNumberOffset to the host and then announces the page numbers that depend on it.
 * Other writable host variables go to the host, and any remaining write has no effect here.
 */
#include "actions/system_variables.h"

#include <unistd.h>

#include <unordered_map>

#include "actions/variables.h"
#include "common/codepage.h"
#include "common/datetime.h"
#include "common/locale_settings.h"
#include "common/messages.h"
#include "compat/file_names.h"
#include "compat/paths.h"
#include "compat/system_info.h"
#include "package/package.h"

namespace folio {
namespace {

// kCore values are computed in Variables::ReadSystemVariable; kHost values are read from and
// written to the SystemVariableHost.
enum Owner : uint8_t { kCore, kHost };

// The `writable` flag is checked by Variables::SetNormalized before a write can reach
// WriteSystemVariable, so a read-only variable never gets there.
struct SysRow {
  const char* name;
  bool writable;
  Owner owner;
};

// In the fixed order of SysVar.
constexpr SysRow kRows[kSystemVariableCount] = {
    {"PageTitle", false, kHost},
    {"PageNumber", false, kHost},
    {"P", false, kHost},
    {"Time", false, kCore},
    {"Time24", false, kCore},
    {"Hour", false, kCore},
    {"Minute", false, kCore},
    {"Second", false, kCore},
    {"DateShort", false, kCore},
    {"DateLong", false, kCore},
    {"Month", false, kCore},
    {"MonthNum", false, kCore},
    {"Day", false, kCore},
    {"DayNum", false, kCore},
    {"Year", false, kCore},
    {"Clipboard", true, kHost},
    {"WindowLeft", true, kHost},
    {"WindowTop", true, kHost},
    {"WindowWidth", true, kHost},
    {"WindowHeight", true, kHost},
    {"WindowState", true, kHost},
    {"PubWidth", true, kHost},
    {"PubHeight", true, kHost},
    {"PubTitle", true, kHost},
    {"MailServer", true, kHost},
    {"CDRomDrive", false, kCore},
    {"CommandLine", false, kCore},
    {"CurrentDir", true, kCore},
    {"NetworkDrive", false, kCore},
    {"PubAuthor", false, kCore},
    {"PubColors", false, kHost},
    {"PubDir", false, kCore},
    {"PubDrive", false, kCore},
    {"ScreenColors", false, kHost},
    {"ScreenHeight", false, kHost},
    {"ScreenWidth", false, kHost},
    {"SystemDir", false, kCore},
    {"TempDir", false, kCore},
    {"UserName", false, kCore},
    {"WinHandle", false, kHost},
    {"WindowsDir", false, kCore},
    {"WindowsPlatform", false, kCore},
    {"WindowsVer", false, kCore},
    {"ClientWidth", true, kHost},
    {"ClientHeight", true, kHost},
    {"FOMode", false, kCore},
    {"Self", false, kCore},
    {"SystemLanguage", false, kCore},
    {"HDSerialNum", false, kCore},
    {"FolioVersion", false, kCore},
    {"Embedded", false, kCore},
    {"MyDocuments", false, kCore},
    {"ProgramFiles", false, kCore},
    {"FOType", false, kCore},
    {"WindowOrder", true, kHost},
    {"FocusedObject", false, kHost},
    {"AppTitle", true, kHost},
    {"SystemLanguageExt", false, kCore},
    {"PubVersion", false, kCore},
    {"PageNumberLeft", false, kHost},
    {"PageNumberRight", false, kHost},
    {"PageNumberOffset", true, kHost},
    {"PageCount", false, kHost},
    {"DecimalSymbol", true, kCore},
    {"PubLeft", false, kHost},
    {"PubTop", false, kHost},
};

// An id outside 0 to kSystemVariableCount-1 falls back to row 0, so a cast from a bad integer
// still yields a valid row instead of reading past the table.
const SysRow& Row(SysVar id) {
  int i = static_cast<int>(id);
  return kRows[(i >= 0 && i < kSystemVariableCount) ? i : 0];
}

// Each byte is upper-cased through the current code page before it is mixed in, so names that
// differ only in case hash alike. CiEq compares with SameText, and the two must agree for the map
// to find keys.
struct CiHash {
  size_t operator()(std::string_view s) const {
    const CodePage& cp = CurrentCodePage();
    uint64_t h = 1469598103934665603ull;
    for (char c : s) {
      h ^= cp.Upper(static_cast<unsigned char>(c));
      h *= 1099511628211ull;
    }
    return static_cast<size_t>(h);
  }
};
struct CiEq {
  bool operator()(std::string_view a, std::string_view b) const { return SameText(a, b); }
};

// Built on the first call and never freed. The keys are views of the constant row names, which
// live for the whole program. A lookup of "pagetitle" finds index 0.
const std::unordered_map<std::string_view, int, CiHash, CiEq>& NameIndex() {
  static const auto* index = [] {
    auto* m = new std::unordered_map<std::string_view, int, CiHash, CiEq>();
    for (int i = 0; i < kSystemVariableCount; ++i) m->emplace(kRows[i].name, i);
    return m;
  }();
  return *index;
}

// A path given in the publication facts wins; otherwise the /proc/self/exe link is read. readlink
// adds no terminator, so the string is built from the returned length; a failure or zero length
// gives an empty string.
std::string ProgramPath(const PublicationFacts& f) {
  if (!f.program_path.empty()) return f.program_path;
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// "/a/b/c" gives "/a/b", "/c" gives "/", and a name without a slash gives ".".
std::string FolderOf(const std::string& linux_path) {
  size_t slash = linux_path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : linux_path.substr(0, slash);
}

// Formats of the date and time variables (Time .. Year).
const char* DateFormatOf(SysVar id) {
  // The strings are FormatDateTime patterns. The nullptr for every other id is how
  // ReadSystemVariable tells date and time variables apart.
  switch (id) {
    case SysVar::kTime: return "h:nn:ss ampm";
    case SysVar::kTime24: return "h:nn:ss";
    case SysVar::kHour: return "h";
    case SysVar::kMinute: return "nn";
    case SysVar::kSecond: return "ss";
    case SysVar::kDateShort: return "ddddd";
    case SysVar::kDateLong: return "dddddd";
    case SysVar::kMonth: return "mmmm";
    case SysVar::kMonthNum: return "m";
    case SysVar::kDay: return "dddd";
    case SysVar::kDayNum: return "d";
    case SysVar::kYear: return "yyyy";
    default: return nullptr;
  }
}

}  // namespace

// All three go through Row, so they share its fallback to row 0 for out-of-range ids.
const char* SystemVariableName(SysVar id) { return Row(id).name; }
bool SystemVariableWritable(SysVar id) { return Row(id).writable; }
bool SystemVariableFromHost(SysVar id) { return Row(id).owner == kHost; }

// The position returned is also the SysVar value, so callers cast it straight back.
int FindSystemVariable(std::string_view name) {
  const auto& index = NameIndex();
  auto it = index.find(name);
  return it == index.end() ? -1 : it->second;
}

// Allocated once and never deleted, so references handed out stay usable until the process ends.
SystemVariableHost& NullSystemVariableHost() {
  static SystemVariableHost* host = new SystemVariableHost();
  return *host;
}

// Because the caller passes the instant, several date and time reads in one substitution show the
// same moment. Host variables are answered before the switch, so the cases below cover only core
// variables.
std::string Variables::ReadSystemVariable(SysVar id, double instant) {
  if (const char* fmt = DateFormatOf(id)) return FormatDateTime(fmt, instant);
  if (SystemVariableFromHost(id)) return host_->ReadSystemVariable(id);
  switch (id) {
    case SysVar::kCDRomDrive: return compat::CdRomDrive();
    case SysVar::kNetworkDrive: return compat::NetworkDrive();
    case SysVar::kCommandLine: {
      std::string s = compat::ToWindowsPath(ProgramPath(facts_));
      // The argument text, when there is any, follows the Windows form of the program path after a
      // CR.
      if (!facts_.argument_text.empty()) s += '\r' + facts_.argument_text;
      return s;
    }
    case SysVar::kCurrentDir: return compat::CurrentFolder();
    case SysVar::kPubAuthor: return facts_.author;
    case SysVar::kPubDir:
    // Both use the folder of the publication file, or of the program when no publication path is
    // known. PubDrive keeps only the drive part of that folder.
    case SysVar::kPubDrive: {
      std::string pub = facts_.publication_path.empty() ? ProgramPath(facts_)
                                                        : facts_.publication_path;
      std::string dir = compat::ToWindowsFolder(FolderOf(pub));
      return id == SysVar::kPubDir ? dir : compat::ExtractFileDrive(dir);
    }
    case SysVar::kSystemDir: return compat::SystemFolder();
    case SysVar::kTempDir: return compat::TempFolder();
    case SysVar::kUserName: {
      std::string u = compat::UserName();
      // An empty user name is replaced by message 228.
      return u.empty() ? Message(228) : u;
    }
    case SysVar::kWindowsDir: return compat::WindowsFolder();
    case SysVar::kWindowsPlatform: return std::to_string(compat::kWindowsPlatformId);
    case SysVar::kWindowsVer: return compat::WindowsVersionText();
    // Any nonzero debug_mode gives "D" and zero gives "R".
    case SysVar::kFOMode: return facts_.debug_mode != 0 ? "D" : "R";
    case SysVar::kSelf: return self_;
    case SysVar::kSystemLanguage: return Locale().language_name;
    case SysVar::kHDSerialNum: return std::to_string(compat::VolumeSerialNumber('C'));
    case SysVar::kFolioVersion: return "564.1";
    case SysVar::kEmbedded: return std::string(kEmbeddedPrefix);
    case SysVar::kMyDocuments: return compat::SpecialFolderPath(compat::SpecialFolder::kMyDocuments);
    case SysVar::kProgramFiles:
      return compat::SpecialFolderPath(compat::SpecialFolder::kProgramFiles);
    case SysVar::kFOType: {
      // fo_type 0 to 3 picks the kKinds letter at that position; any other value gives an empty
      // string.
      static const char kKinds[] = "ASTW";
      return facts_.fo_type >= 0 && facts_.fo_type <= 3 ? std::string(1, kKinds[facts_.fo_type])
                                                        : std::string();
    }
    case SysVar::kSystemLanguageExt: {
      const std::string& a = Locale().language_abbreviation;
      // An empty abbreviation reads as "<unknown>".
      return a.empty() ? "<unknown>" : a;
    }
    case SysVar::kPubVersion: return facts_.pub_version;
    case SysVar::kDecimalSymbol: return std::string(1, Locale().decimal_separator);
    default: return {};
  }
}

void Variables::WriteSystemVariable(SysVar id, std::string_view value) {
  switch (id) {
    // An empty value only clears current_dir_chosen_ and leaves the process folder as it is. A
    // failed change puts message 304 in LastError and keeps the earlier flag.
    case SysVar::kCurrentDir:
      if (value.empty()) {
        current_dir_chosen_ = false;
      } else if (compat::SetCurrentFolder(value) != 0) {
        SetLastError(Message(304));
      } else {
        current_dir_chosen_ = true;
      }
      return;
    case SysVar::kDecimalSymbol: {
      LocaleSettings& loc = Locale();
      // A one-character value becomes the separator. Any other length restores the system
      // separator, or '.' when that is zero, so "," sets ',' while "" or ",," restores.
      loc.decimal_separator = value.size() == 1 ? value[0]
                              : loc.system_decimal_separator ? loc.system_decimal_separator
                                                             : '.';
      return;
    }
    case SysVar::kPageNumberOffset: {
      // The host applies the offset first, so the four page-number values read back afterwards
      // already include it. Each one is then announced with the current-page scope.
      host_->WriteSystemVariable(id, std::string(value));
      for (SysVar v : {SysVar::kPageNumber, SysVar::kP, SysVar::kPageNumberLeft,
                       SysVar::kPageNumberRight})
        Notify(SystemVariableName(v), host_->ReadSystemVariable(v), VarNotifyScope::kCurrentPage);
      return;
    }
    default:
      // Read-only host variables fall through here and are ignored.
      if (SystemVariableFromHost(id) && SystemVariableWritable(id))
        host_->WriteSystemVariable(id, std::string(value));
      return;
  }
}

}  // namespace folio
