// The action store: every command a publication's runtime knows, in groups
// (the built-in group "_FOK" first, then one group per loaded plug-in), and
// lookups by name. The built-in group is made from the command rows of the
// modules that own the commands (command_rows.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace folio {

// How a parameter is prepared before its command sees it.
enum ParamKind : uint8_t {
  kKindNone = 0,
  kKindText = 1,
  kKindShownText = 2,  // text shown to the user; prepared like kKindText
  kKindNumber = 3,
  kKindMixed = 4,
  kKindFileName = 5,
  kKindVariable = 6,
  kKindDataFile = 7,
  kKindObjName = 8,
  kKindMenuItem = 9,
  kKindFileName2 = 10,  // unnamed; prepared like kKindFileName
};

constexpr int kMaxParams = 10;

struct ActionRec {
  std::string name;  // blanks removed
  int32_t id = 0;
  std::array<uint8_t, kMaxParams> kinds{};
  uint8_t min = 0;
  uint8_t max = 0;
  uint8_t hidden = 0;  // a hidden action is never found by name
  uint8_t facts = 0;   // CommandFact bits (built-in commands only)
  ActionRec* next = nullptr;
};

struct EffectRec {
  std::string name;
  int32_t id = 0;
  EffectRec* next = nullptr;
};

struct ActionGroupRec {
  std::string name;       // "_FOK" for the built-in group
  std::string file_name;  // plug-in file; empty for the built-in group
  void* module = nullptr;  // loaded plug-in module, if any
  uint8_t kind = 0;        // 0 built-in, 1 plug-in
  int32_t action_count = 0;
  ActionRec* first_action = nullptr;
  ActionRec* last_action = nullptr;
  EffectRec* first_effect = nullptr;
  EffectRec* last_effect = nullptr;
  ActionGroupRec* next = nullptr;
  // Plug-in side: whatever the plug-in loader keeps (entry points...), and
  // the routine that unloads `module` when the group is freed.
  std::shared_ptr<void> plugin;
  std::function<void(ActionGroupRec&)> unload;

  // Storage behind the links above.
  std::vector<std::unique_ptr<ActionRec>> action_storage;
  std::vector<std::unique_ptr<EffectRec>> effect_storage;
};

// Facts of a built-in command that the interpreter acts on.
enum CommandFact : uint8_t {
  kFactSelfPreparing = 1,       // prepares its own parameters (Math, SetVar...)
  kFactOpenEnded = 2,           // takes 1 to 10 parameters (Call)
  kFactPageChanging = 4,        // changes the page
  kFactRefusedFromBrowser = 8,  // refused when a web page asks for it
};

constexpr const char* kBuiltInGroupName = "_FOK";
constexpr int kBuiltInCommandCount = 201;

struct FoundAction {
  ActionGroupRec* group = nullptr;
  ActionRec* action = nullptr;
  explicit operator bool() const { return action != nullptr; }
};
struct FoundEffect {
  ActionGroupRec* group = nullptr;
  EffectRec* effect = nullptr;
  explicit operator bool() const { return effect != nullptr; }
};

// The groups of one runtime.
class ActionStore {
 public:
  ActionStore() = default;
  ~ActionStore();
  ActionStore(const ActionStore&) = delete;
  ActionStore& operator=(const ActionStore&) = delete;

  // Starts a new group list holding only the built-in group with its 201
  // commands. Frees any previous list first.
  void RegisterBuiltIns();
  ActionGroupRec* NewGroup(std::string_view name, std::string_view file_name, void* module,
                           uint8_t kind);
  ActionRec* AddAction(ActionGroupRec* group, int32_t id, std::string_view name, uint8_t min,
                       uint8_t max, const uint8_t* kinds);
  void SetHidden(ActionRec* action, bool hidden);
  FoundAction FindUpper(const std::string& upper_word);
  FoundEffect FindEffect(std::string_view name) const;
  ActionGroupRec* FindGroup(std::string_view name) const;
  ActionGroupRec* FindGroupByFile(std::string_view file_name) const;
  ActionGroupRec* First() const { return groups_.empty() ? nullptr : groups_.front().get(); }
  ActionGroupRec* BuiltIn() const;
  void Free(ActionGroupRec* group);
  void FreeAll();
  void Keywords(std::vector<std::string>& list) const;

 private:
  void Relink();
  void Changed();
  void BuildIndex();

  std::vector<std::unique_ptr<ActionGroupRec>> groups_;  // list order
  // Upper-cased name -> first visible action in search order.
  std::unordered_map<std::string, FoundAction> index_;
  bool index_valid_ = false;
};

// --- the installed runtime's store (Runtime::Current().Store()) ---------------

// Starts a new, empty group list holding only the built-in group with its
// 201 commands. Frees any previous list first.
void RegisterBuiltInCommands();

ActionGroupRec* NewActionGroup(std::string_view name, std::string_view file_name, void* module,
                               uint8_t kind);
// Appends an action; copies the first `max` kinds. Nothing when group is null.
ActionRec* AddAction(ActionGroupRec* group, int32_t id, std::string_view name, uint8_t min,
                     uint8_t max, const uint8_t* kinds);
EffectRec* AddEffect(ActionGroupRec* group, int32_t id, std::string_view name);
// Hides or shows an action (a hidden action is never found by name).
void SetActionHidden(ActionRec* action, bool hidden);

// First non-hidden action over all groups in list order (then registration
// order) whose name equals `word` without regard to case.
FoundAction FindAction(std::string_view word);
// Same, for a word that is already upper-cased (saves one conversion).
FoundAction FindActionUpper(const std::string& upper_word);
FoundEffect FindEffect(std::string_view name);
ActionGroupRec* FindActionGroup(std::string_view name);
ActionGroupRec* FindActionGroupByFile(std::string_view file_name);
ActionGroupRec* FirstActionGroup();

void FreeActionGroup(ActionGroupRec* group);
void FreeAllActionGroups();

// The six reserved words, then the name of every non-hidden action.
void ActionKeywords(std::vector<std::string>& list);

// Changes whenever a store changes (registration, hiding, freeing), so that
// callers may cache lookups. A stamp counted over every store of the
// process, so that a lookup remembered from one store is never taken for
// another's. Inline: the interpreter reads it per line.
namespace detail {
inline uint64_t action_store_version = 1;
}
inline uint64_t ActionStoreVersion() { return detail::action_store_version; }

// Built-in command identifiers.
namespace cmd {
enum : int32_t {
  kAlertBox = 1, kBalloon = 2, kCloseWindow = 3, kDelay = 4, kDOSCommand = 5,
  kExecuteAddOn = 6, kExit = 7, kFileCopy = 8, kFileDelLine = 9, kFileErase = 10,
  kFileExists = 11, kFileInsLine = 12, kFileRead = 13, kFileLen = 14, kFileWrite = 15,
  kFind = 16, kGotoPage = 17, kGotoFirstPage = 18, kGotoLastPage = 19, kGotoPrevPage = 20,
  kGotoNextPage = 21, kGotoLine = 22, kIf = 23, kImageWindow = 24, kInternetLink = 25,
  kMath = 26, kMCICommand = 27, kMenu = 28, kMenuEx = 29, kMessageBox = 30,
  kPlayCartoonFile = 31, kPlaySoundFile = 33, kPlayTone = 34, kPlayVideoFile = 35,
  kPopUpImage = 36, kPrintDataFile = 37, kPrintImageFile = 38, kPrintPage = 39,
  kPrintSetup = 40, kPrintTextFile = 41, kRandom = 42, kReturnToPage = 43, kSearchStr = 44,
  kSendKeys = 45, kSetVar = 46, kSoundBuzzer = 47, kStickyNote = 48, kStopMedia = 49,
  kStrDel = 50, kStrIns = 51, kStrLen = 52, kSubStr = 53, kSystemInfo = 54,
  kTextWindow = 55, kWhile = 56, kStrUpper = 57, kStrLower = 58, kStrReplace = 59,
  kSetVolume = 60, kGetVolume = 61, kShowObject = 62, kHideObject = 63,
  kDisableObject = 64, kEnableObject = 65, kGetObjectInfo = 66, kMoveObject = 67,
  kSizeObject = 68, kRefreshObject = 69, kCall = 70, kFileOpenBox = 71, kFileSaveBox = 72,
  kSaveVariables = 73, kLoadVariables = 74, kClearVariables = 75, kExtractFilePath = 76,
  kExtractFileName = 77, kExtractFileExt = 78, kExtractFileDrive = 79, kBrowserGoTo = 80,
  kBrowserBack = 81, kBrowserForward = 82, kBrowserHome = 83, kBrowserSearch = 84,
  kBrowserPrint = 85, kBrowserStop = 86, kGIFPlay = 87, kGIFStop = 88, kTimerStart = 89,
  kTimerStop = 90, kListBoxGetItem = 91, kListBoxAddItem = 92, kListBoxDeleteItem = 93,
  kListBoxChangeItem = 94, kListBoxSize = 95, kListBoxFindItem = 96, kListBoxSort = 97,
  kListBoxMoveItem = 98, kTrackBarSetMin = 99, kTrackBarSetMax = 100,
  kMediaPlayerPlay = 101, kMediaPlayerStop = 102, kMediaPlayerPause = 103,
  kMediaPlayerRewind = 104, kCreateFolder = 105, kInputBox = 106, kFocusObject = 107,
  kGetObjectHandle = 108, kHelpTopic = 109, kFindFirst = 110, kFindNext = 111,
  kRegistryRead = 112, kRegistryWrite = 113, kSystemSound = 114, kSendMail = 115,
  kArticleJumpTo = 116, kExtractFile = 117, kGoSub = 118, kReturn = 119, kStrParse = 120,
  kDeleteArray = 121, kPictureMagnify = 122, kLoop = 123, kObjectToFront = 124,
  kObjectToBack = 125, kFolderBox = 126, kSetMousePos = 127, kClickMouse = 128, kRun = 129,
  kRemoveFolder = 130, kGetMousePos = 131, kBrowserExport = 132, kPrintImageFileWH = 133,
  kSuspend = 134, kCustomWindow = 135, kCloseCustomWindow = 136, kRunFolio = 137,
  kFlashPlay = 138, kFlashStop = 139, kFlashRewind = 140, kFlashGotoFrame = 141,
  kDefineVar = 142, kSetPrinterOrientation = 143, kCloseApp = 144, kIsAppRunning = 145,
  kSendMenuCommand = 146, kDropFile = 147, kSetWindowPos = 148, kGetWindowPos = 149,
  kBringAppToFront = 150, kSendAppToBack = 151, kDisableApp = 152, kEnableApp = 153,
  kRunInRectangle = 154, kWhileEx = 155, kSetObjectFill = 156, kSetObjectLine = 157,
  kSetObjectFont = 158, kSetObjectCaption = 159, kSetObjectFileName = 160,
  kStartSlideShow = 161, kStopSlideShow = 162, kBrowserFind = 163,
  kMoveObjectAlongPath = 164, kStopMovingObject = 165, kShowErrors = 166, kIfEx = 167,
  kExitLoop = 168, kExitWhile = 169, kFlashForward = 170, kFlashBack = 171,
  kFlashGetVar = 172, kFlashSetVar = 173, kCheckInternetConnection = 174,
  kConnectToInternet = 175, kDisconnectFromInternet = 176, kDownloadFile = 177,
  kInternetFileExists = 178, kInternetFileSize = 179, kFlashPause = 180,
  kShowMenuItem = 181, kHideMenuItem = 182, kEnableMenuItem = 183, kDisableMenuItem = 184,
  kDateToNum = 185, kNumToDate = 186, kBrowserLoadFromStr = 187, kDebugBreakPoint = 188,
  kFileList = 189, kFolderExists = 190, kChangeFileExt = 191, kLoadIcon = 192,
  kGotoPageNum = 193, kGetArrayInfo = 194, kPauseSlideShow = 195, kFileToVar = 196,
  kInternetPost = 197, kInternetGet = 198, kBrowserExecScript = 199,
  kBrowserGetElement = 200, kBrowserSetElement = 201, kFileSize = 202,
};
constexpr int32_t kMaxBuiltInId = 202;
}  // namespace cmd

// Facts of built-in commands, by identifier (from their command rows).
uint8_t CommandFacts(int32_t id);
inline bool IsSelfPreparingCommand(int32_t id) { return CommandFacts(id) & kFactSelfPreparing; }
inline bool IsOpenEndedCommand(int32_t id) { return CommandFacts(id) & kFactOpenEnded; }
inline bool IsPageChangingCommand(int32_t id) { return CommandFacts(id) & kFactPageChanging; }
// Plug-in commands are refused as well.
inline bool IsRefusedFromBrowserLink(int32_t id) {
  return CommandFacts(id) & kFactRefusedFromBrowser;
}

}  // namespace folio
