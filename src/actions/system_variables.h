// The built-in system variables: their fixed order, names and access, and
// the host interface through which the player supplies the ones that belong
// to the main window, the pages and the clipboard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace folio {

// Index = position in the fixed list.
enum class SysVar : int {
  kPageTitle = 0,
  kPageNumber,
  kP,
  kTime,
  kTime24,
  kHour,
  kMinute,
  kSecond,
  kDateShort,
  kDateLong,
  kMonth,  // 10
  kMonthNum,
  kDay,
  kDayNum,
  kYear,
  kClipboard,
  kWindowLeft,
  kWindowTop,
  kWindowWidth,
  kWindowHeight,
  kWindowState,  // 20
  kPubWidth,
  kPubHeight,
  kPubTitle,
  kMailServer,
  kCDRomDrive,
  kCommandLine,
  kCurrentDir,
  kNetworkDrive,
  kPubAuthor,
  kPubColors,  // 30
  kPubDir,
  kPubDrive,
  kScreenColors,
  kScreenHeight,
  kScreenWidth,
  kSystemDir,
  kTempDir,
  kUserName,
  kWinHandle,
  kWindowsDir,  // 40
  kWindowsPlatform,
  kWindowsVer,
  kClientWidth,
  kClientHeight,
  kFOMode,
  kSelf,
  kSystemLanguage,
  kHDSerialNum,
  kFolioVersion,
  kEmbedded,  // 50
  kMyDocuments,
  kProgramFiles,
  kFOType,
  kWindowOrder,
  kFocusedObject,
  kAppTitle,
  kSystemLanguageExt,
  kPubVersion,
  kPageNumberLeft,
  kPageNumberRight,  // 60
  kPageNumberOffset,
  kPageCount,
  kDecimalSymbol,
  kPubLeft,
  kPubTop,
};

constexpr int kSystemVariableCount = 66;

// Name as listed ("PageTitle", ...).
const char* SystemVariableName(SysVar id);
bool SystemVariableWritable(SysVar id);
// Index of a system variable by name (any case); -1 when none.
int FindSystemVariable(std::string_view name);

// True for the system variables whose values the player (window, pages,
// clipboard, screen, mail settings) supplies through SystemVariableHost;
// the variable module computes the others itself.
bool SystemVariableFromHost(SysVar id);

// What the player supplies. The default answers are those of a player
// without a window: empty values, writes ignored.
class SystemVariableHost {
 public:
  virtual ~SystemVariableHost() = default;
  // Value of a host system variable (SystemVariableFromHost is true).
  virtual std::string ReadSystemVariable(SysVar id) {
    (void)id;
    return {};
  }
  // Write effect of a writable host system variable (Clipboard, window
  // geometry and state, PubWidth/PubHeight, PubTitle, MailServer,
  // WindowOrder, AppTitle, PageNumberOffset). The value is as written.
  virtual void WriteSystemVariable(SysVar id, const std::string& value) {
    (void)id;
    (void)value;
  }
};

// The host used when none is set.
SystemVariableHost& NullSystemVariableHost();

}  // namespace folio
