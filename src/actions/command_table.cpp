#include "actions/command_table.h"

#include <unordered_map>

#include "common/codepage.h"

namespace folio {
namespace {

// One row of the built-in table. Kinds by letter: T text, t shown text,
// N number, M mixed, F file name, V variable, D data file, O object name,
// I menu item.
struct BuiltIn {
  const char* name;
  int32_t id;
  uint8_t min, max;
  const char* kinds;
};

constexpr BuiltIn kBuiltIns[] = {
    // Control flow
    {"If", 23, 3, 3, "MTM"}, {"IfEx", 167, 1, 1, "T"}, {"While", 56, 3, 3, "MTM"},
    {"WhileEx", 155, 1, 1, "T"}, {"ExitWhile", 169, 0, 0, ""}, {"Loop", 123, 3, 3, "NNV"},
    {"ExitLoop", 168, 0, 0, ""}, {"GotoLine", 22, 1, 1, "M"}, {"GoSub", 118, 1, 1, "T"},
    {"Return", 119, 0, 0, ""}, {"Delay", 4, 1, 1, "N"}, {"Suspend", 134, 1, 1, "T"},
    {"ShowErrors", 166, 1, 1, "T"}, {"DebugBreakPoint", 188, 1, 1, "T"},
    // Variables
    {"SetVar", 46, 2, 2, "VM"}, {"DefineVar", 142, 5, 5, "VTTTM"},
    {"SaveVariables", 73, 1, 1, "T"}, {"LoadVariables", 74, 1, 1, "T"},
    {"ClearVariables", 75, 0, 1, "V"}, {"DeleteArray", 121, 2, 2, "VN"},
    {"GetArrayInfo", 194, 4, 4, "VVVV"},
    // Expressions
    {"Math", 26, 3, 3, "NNV"},
    // Text, numbers, dates and system
    {"StrIns", 51, 4, 4, "TTNV"}, {"StrDel", 50, 4, 4, "TNNV"}, {"StrLen", 52, 2, 2, "TV"},
    {"SubStr", 53, 4, 4, "TNNV"}, {"SearchStr", 44, 3, 4, "TTVT"},
    {"StrUpper", 57, 2, 2, "TV"}, {"StrLower", 58, 2, 2, "TV"},
    {"StrReplace", 59, 4, 5, "TTTVT"}, {"StrParse", 120, 4, 4, "TTVV"},
    {"Random", 42, 2, 2, "NV"}, {"DateToNum", 185, 3, 3, "TTV"},
    {"NumToDate", 186, 3, 3, "NTV"}, {"SystemInfo", 54, 2, 2, "TV"},
    {"SetMousePos", 127, 2, 2, "NN"}, {"GetMousePos", 131, 2, 2, "VV"},
    {"ClickMouse", 128, 0, 0, ""}, {"LoadIcon", 192, 2, 2, "FT"},
    {"SystemSound", 114, 1, 1, "T"}, {"PlayTone", 34, 1, 1, "N"},
    {"SoundBuzzer", 47, 0, 0, ""},
    // Files and registry
    {"FileCopy", 8, 2, 2, "TT"}, {"FileErase", 10, 1, 1, "T"}, {"FileExists", 11, 2, 2, "TV"},
    {"FileSize", 202, 2, 2, "TV"}, {"FolderExists", 190, 2, 2, "TV"},
    {"CreateFolder", 105, 1, 1, "T"}, {"RemoveFolder", 130, 1, 1, "T"},
    {"ExtractFile", 117, 2, 2, "FT"}, {"FileList", 189, 3, 3, "TTV"},
    {"FileRead", 13, 3, 3, "DNV"}, {"FileWrite", 15, 3, 3, "DNT"},
    {"FileInsLine", 12, 2, 2, "DN"}, {"FileDelLine", 9, 2, 2, "DN"},
    {"FileLen", 14, 2, 2, "DV"}, {"FileToVar", 196, 2, 2, "DV"},
    {"ExtractFilePath", 76, 2, 2, "TV"}, {"ExtractFileName", 77, 2, 2, "TV"},
    {"ExtractFileExt", 78, 2, 2, "TV"}, {"ExtractFileDrive", 79, 2, 2, "TV"},
    {"ChangeFileExt", 191, 3, 3, "TTV"}, {"RegistryRead", 112, 3, 3, "TTV"},
    {"RegistryWrite", 113, 3, 3, "TTT"},
    // Plug-ins and user functions
    {"Call", 70, 1, 1, "T"}, {"ExecuteAddOn", 6, 2, 2, "TT"},
    // Program exit
    {"Exit", 7, 2, 2, "tt"},
    // Menus and help
    {"HelpTopic", 109, 1, 1, "T"}, {"ShowMenuItem", 181, 1, 1, "I"},
    {"HideMenuItem", 182, 1, 1, "I"}, {"EnableMenuItem", 183, 1, 1, "I"},
    {"DisableMenuItem", 184, 1, 1, "I"},
    // Pages and slide show
    {"GotoPage", 17, 1, 1, "T"}, {"GotoPageNum", 193, 1, 1, "N"},
    {"GotoFirstPage", 18, 0, 0, ""}, {"GotoLastPage", 19, 0, 0, ""},
    {"GotoPrevPage", 20, 0, 0, ""}, {"GotoNextPage", 21, 0, 0, ""},
    {"ReturnToPage", 43, 0, 0, ""}, {"StartSlideShow", 161, 4, 4, "TTTT"},
    {"PauseSlideShow", 195, 0, 0, ""}, {"StopSlideShow", 162, 0, 0, ""},
    // Objects, common
    {"ShowObject", 62, 3, 3, "ONN"}, {"HideObject", 63, 3, 3, "ONN"},
    {"EnableObject", 65, 1, 1, "O"}, {"DisableObject", 64, 1, 1, "O"},
    {"GetObjectInfo", 66, 3, 3, "OTV"}, {"MoveObject", 67, 3, 3, "ONN"},
    {"SizeObject", 68, 3, 3, "ONN"}, {"RefreshObject", 69, 1, 1, "O"},
    {"FocusObject", 107, 1, 1, "O"}, {"GetObjectHandle", 108, 2, 2, "OV"},
    {"ObjectToFront", 124, 1, 1, "O"}, {"ObjectToBack", 125, 1, 1, "O"},
    {"SetObjectFill", 156, 4, 4, "OTTT"}, {"SetObjectLine", 157, 4, 4, "OTTT"},
    {"SetObjectFont", 158, 5, 6, "OTTTTT"}, {"SetObjectCaption", 159, 2, 2, "OT"},
    {"SetObjectFileName", 160, 2, 2, "OF"},
    // Objects moving along a path
    {"MoveObjectAlongPath", 164, 4, 5, "OTTTT"}, {"StopMovingObject", 165, 1, 1, "O"},
    // List boxes and track bars
    {"ListBoxGetItem", 91, 3, 3, "ONV"}, {"ListBoxAddItem", 92, 3, 3, "ONT"},
    {"ListBoxDeleteItem", 93, 2, 2, "ON"}, {"ListBoxChangeItem", 94, 3, 3, "ONT"},
    {"ListBoxSize", 95, 2, 2, "OV"}, {"ListBoxFindItem", 96, 3, 3, "OTV"},
    {"ListBoxSort", 97, 1, 2, "OT"}, {"ListBoxMoveItem", 98, 3, 3, "ONN"},
    {"TrackBarSetMin", 99, 2, 2, "ON"}, {"TrackBarSetMax", 100, 2, 2, "ON"},
    // Articles
    {"ArticleJumpTo", 116, 2, 2, "OT"},
    // Pictures and animations
    {"GIFPlay", 87, 2, 2, "ON"}, {"GIFStop", 88, 1, 1, "O"},
    {"PictureMagnify", 122, 2, 2, "ON"},
    // Timers and media players
    {"TimerStart", 89, 2, 2, "ON"}, {"TimerStop", 90, 1, 1, "O"},
    {"MediaPlayerPlay", 101, 1, 1, "O"}, {"MediaPlayerStop", 102, 1, 1, "O"},
    {"MediaPlayerPause", 103, 1, 1, "O"}, {"MediaPlayerRewind", 104, 1, 1, "O"},
    // Web browser and Flash objects
    {"BrowserGoTo", 80, 2, 2, "OF"}, {"BrowserBack", 81, 1, 1, "O"},
    {"BrowserForward", 82, 1, 1, "O"}, {"BrowserHome", 83, 1, 1, "O"},
    {"BrowserSearch", 84, 1, 1, "O"}, {"BrowserPrint", 85, 1, 2, "OT"},
    {"BrowserStop", 86, 1, 1, "O"}, {"BrowserExport", 132, 2, 2, "OV"},
    {"BrowserFind", 163, 1, 1, "O"}, {"BrowserLoadFromStr", 187, 2, 2, "OT"},
    {"BrowserExecScript", 199, 3, 3, "OTT"}, {"BrowserGetElement", 200, 3, 3, "OTV"},
    {"BrowserSetElement", 201, 3, 3, "OTT"}, {"FlashPlay", 138, 2, 2, "OT"},
    {"FlashStop", 139, 1, 1, "O"}, {"FlashRewind", 140, 1, 1, "O"},
    {"FlashGotoFrame", 141, 2, 2, "ON"}, {"FlashForward", 170, 1, 1, "O"},
    {"FlashBack", 171, 1, 1, "O"}, {"FlashGetVar", 172, 3, 3, "OTV"},
    {"FlashSetVar", 173, 3, 3, "OTT"}, {"FlashPause", 180, 1, 1, "O"},
    // Floating windows
    {"ImageWindow", 24, 4, 4, "tNNF"}, {"TextWindow", 55, 7, 7, "tNNNNFT"},
    {"CustomWindow", 135, 5, 5, "tNNOT"}, {"CloseWindow", 3, 1, 1, "T"},
    {"CloseCustomWindow", 136, 1, 1, "O"},
    // Pop-ups
    {"Balloon", 2, 1, 4, "tNNN"}, {"StickyNote", 48, 4, 4, "NNtN"},
    {"PopUpImage", 36, 6, 6, "NNFNTN"}, {"Menu", 28, 3, 3, "NNt"},
    {"MenuEx", 29, 4, 4, "NNtV"},
    // Dialog boxes and text search
    {"AlertBox", 1, 2, 2, "tt"}, {"MessageBox", 30, 4, 4, "tttV"},
    {"InputBox", 106, 3, 3, "ttV"}, {"FileOpenBox", 71, 5, 5, "tTTVT"},
    {"FileSaveBox", 72, 4, 4, "tTTV"}, {"FolderBox", 126, 2, 2, "tV"},
    {"Find", 16, 1, 1, "T"}, {"FindFirst", 110, 2, 2, "tT"}, {"FindNext", 111, 0, 0, ""},
    // Sound, video and MCI
    {"PlaySoundFile", 33, 2, 2, "FT"}, {"PlayVideoFile", 35, 6, 6, "NNNNFT"},
    {"StopMedia", 49, 1, 1, "T"}, {"MCICommand", 27, 1, 1, "T"},
    {"GetVolume", 61, 2, 2, "TV"}, {"SetVolume", 60, 2, 2, "TN"},
    // Cartoons
    {"PlayCartoonFile", 31, 8, 8, "NNNNFNNT"},
    // Internet transfers
    {"CheckInternetConnection", 174, 1, 1, "V"}, {"ConnectToInternet", 175, 1, 1, "V"},
    {"DisconnectFromInternet", 176, 0, 0, ""}, {"DownloadFile", 177, 3, 3, "TTT"},
    {"InternetFileExists", 178, 2, 3, "TVT"}, {"InternetFileSize", 179, 2, 3, "TVT"},
    {"InternetPost", 197, 3, 4, "TTVT"}, {"InternetGet", 198, 3, 3, "TVT"},
    // Mail
    {"SendMail", 115, 5, 6, "TTttTT"},
    // Launching programs
    {"InternetLink", 25, 1, 1, "T"}, {"DOSCommand", 5, 3, 3, "TTT"},
    {"Run", 129, 3, 5, "TTTTV"}, {"RunFolio", 137, 2, 2, "TT"},
    {"RunInRectangle", 154, 6, 6, "OTTTTV"},
    // Controlling other applications
    {"CloseApp", 144, 2, 2, "TT"}, {"IsAppRunning", 145, 2, 2, "TV"},
    {"SendMenuCommand", 146, 2, 2, "TT"}, {"DropFile", 147, 2, 2, "TT"},
    {"SetWindowPos", 148, 5, 5, "TNNNN"}, {"GetWindowPos", 149, 5, 5, "TVVVV"},
    {"BringAppToFront", 150, 1, 1, "T"}, {"SendAppToBack", 151, 1, 1, "T"},
    {"DisableApp", 152, 1, 1, "T"}, {"EnableApp", 153, 1, 1, "T"},
    {"SendKeys", 45, 2, 2, "TT"},
    // Printing
    {"PrintPage", 39, 1, 2, "TT"}, {"PrintImageFile", 38, 2, 2, "FN"},
    {"PrintImageFileWH", 133, 3, 3, "FNN"}, {"PrintTextFile", 41, 3, 3, "ttF"},
    {"PrintDataFile", 37, 3, 3, "ttF"}, {"SetPrinterOrientation", 143, 1, 1, "T"},
    {"PrintSetup", 40, 1, 1, "V"},
};
static_assert(sizeof(kBuiltIns) / sizeof(kBuiltIns[0]) == kBuiltInCommandCount);

uint8_t KindOfLetter(char c) {
  switch (c) {
    case 'T': return kKindText;
    case 't': return kKindShownText;
    case 'N': return kKindNumber;
    case 'M': return kKindMixed;
    case 'F': return kKindFileName;
    case 'V': return kKindVariable;
    case 'D': return kKindDataFile;
    case 'O': return kKindObjName;
    case 'I': return kKindMenuItem;
    default: return kKindNone;
  }
}

struct Store {
  std::vector<std::unique_ptr<ActionGroupRec>> groups;  // list order
  // Upper-cased name -> first visible action in search order.
  std::unordered_map<std::string, FoundAction> index;
  bool index_valid = false;
};

Store& TheStore() {
  static Store s;
  return s;
}

void Relink(Store& s) {
  for (size_t i = 0; i < s.groups.size(); ++i)
    s.groups[i]->next = i + 1 < s.groups.size() ? s.groups[i + 1].get() : nullptr;
}

void Changed(Store& s) {
  s.index_valid = false;
  ++detail::action_store_version;
}

void BuildIndex(Store& s) {
  s.index.clear();
  for (auto& g : s.groups)
    for (ActionRec* a = g->first_action; a; a = a->next)
      if (!a->hidden) s.index.try_emplace(UpperCase(a->name), FoundAction{g.get(), a});
  s.index_valid = true;
}

std::string RemoveBlanks(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name)
    if (c != ' ') out += c;
  return out;
}

}  // namespace

void RegisterBuiltInCommands() {
  FreeAllActionGroups();
  ActionGroupRec* g = NewActionGroup(kBuiltInGroupName, "", nullptr, 0);
  for (const BuiltIn& b : kBuiltIns) {
    uint8_t kinds[kMaxParams] = {};
    for (int i = 0; b.kinds[i] && i < kMaxParams; ++i) kinds[i] = KindOfLetter(b.kinds[i]);
    // A command without parameters keeps one placeholder kind 0.
    AddAction(g, b.id, b.name, b.min, b.max, kinds);
  }
}

ActionGroupRec* NewActionGroup(std::string_view name, std::string_view file_name, void* module,
                               uint8_t kind) {
  Store& s = TheStore();
  auto g = std::make_unique<ActionGroupRec>();
  g->name = std::string(name);
  g->file_name = std::string(file_name);
  g->module = module;
  g->kind = kind;
  ActionGroupRec* raw = g.get();
  s.groups.push_back(std::move(g));
  Relink(s);
  Changed(s);
  return raw;
}

ActionRec* AddAction(ActionGroupRec* group, int32_t id, std::string_view name, uint8_t min,
                     uint8_t max, const uint8_t* kinds) {
  if (!group) return nullptr;
  auto a = std::make_unique<ActionRec>();
  a->name = RemoveBlanks(name);
  a->id = id;
  a->min = min;
  a->max = max > kMaxParams ? kMaxParams : max;
  if (kinds)
    for (int i = 0; i < a->max; ++i) a->kinds[i] = kinds[i];
  ActionRec* raw = a.get();
  if (group->last_action)
    group->last_action->next = raw;
  else
    group->first_action = raw;
  group->last_action = raw;
  group->action_storage.push_back(std::move(a));
  ++group->action_count;
  Store& s = TheStore();
  if (s.index_valid) {
    // Registration appends, so an existing entry keeps precedence.
    s.index.try_emplace(UpperCase(raw->name), FoundAction{group, raw});
    ++detail::action_store_version;
  } else {
    Changed(s);
  }
  return raw;
}

EffectRec* AddEffect(ActionGroupRec* group, int32_t id, std::string_view name) {
  if (!group) return nullptr;
  auto e = std::make_unique<EffectRec>();
  e->name = RemoveBlanks(name);
  e->id = id;
  EffectRec* raw = e.get();
  if (group->last_effect)
    group->last_effect->next = raw;
  else
    group->first_effect = raw;
  group->last_effect = raw;
  group->effect_storage.push_back(std::move(e));
  return raw;
}

void SetActionHidden(ActionRec* action, bool hidden) {
  if (!action) return;
  action->hidden = hidden ? 1 : 0;
  Changed(TheStore());
}

FoundAction FindActionUpper(const std::string& upper_word) {
  Store& s = TheStore();
  if (!s.index_valid) BuildIndex(s);
  auto it = s.index.find(upper_word);
  return it == s.index.end() ? FoundAction{} : it->second;
}

FoundAction FindAction(std::string_view word) { return FindActionUpper(UpperCase(word)); }

FoundEffect FindEffect(std::string_view name) {
  for (auto& g : TheStore().groups)
    for (EffectRec* e = g->first_effect; e; e = e->next)
      if (SameText(e->name, name)) return {g.get(), e};
  return {};
}

ActionGroupRec* FindActionGroup(std::string_view name) {
  for (auto& g : TheStore().groups)
    if (SameText(g->name, name)) return g.get();
  return nullptr;
}

ActionGroupRec* FindActionGroupByFile(std::string_view file_name) {
  for (auto& g : TheStore().groups)
    if (SameText(g->file_name, file_name)) return g.get();
  return nullptr;
}

ActionGroupRec* FirstActionGroup() {
  Store& s = TheStore();
  return s.groups.empty() ? nullptr : s.groups.front().get();
}

ActionGroupRec* BuiltInGroup() {
  for (auto& g : TheStore().groups)
    if (g->kind == 0) return g.get();
  return nullptr;
}

void FreeActionGroup(ActionGroupRec* group) {
  Store& s = TheStore();
  for (auto it = s.groups.begin(); it != s.groups.end(); ++it) {
    if (it->get() != group) continue;
    std::unique_ptr<ActionGroupRec> owned = std::move(*it);
    s.groups.erase(it);
    Relink(s);
    Changed(s);
    if (owned->kind != 0 && owned->module && owned->unload) owned->unload(*owned);
    return;
  }
}

void FreeAllActionGroups() {
  Store& s = TheStore();
  while (!s.groups.empty()) FreeActionGroup(s.groups.front().get());
}

void ActionKeywords(std::vector<std::string>& list) {
  list.clear();
  for (const char* w : {"ELSE", "ENDIF", "ENDWHILE", "ENDLOOP", "DEBUGOFF", "DEBUGON"})
    list.emplace_back(w);
  for (auto& g : TheStore().groups)
    for (ActionRec* a = g->first_action; a; a = a->next)
      if (!a->hidden) list.push_back(a->name);
}

bool IsSelfPreparingCommand(int32_t id) {
  return id == cmd::kMath || id == cmd::kSetVar || id == cmd::kCall || id == cmd::kDefineVar ||
         id == cmd::kWhileEx || id == cmd::kIfEx;
}

bool IsOpenEndedCommand(int32_t id) { return id == cmd::kCall; }

bool IsPageChangingCommand(int32_t id) {
  switch (id) {
    case cmd::kGotoPage: case cmd::kGotoPageNum: case cmd::kGotoFirstPage:
    case cmd::kGotoLastPage: case cmd::kGotoPrevPage: case cmd::kGotoNextPage:
    case cmd::kReturnToPage: case cmd::kStartSlideShow: case cmd::kPauseSlideShow:
    case cmd::kStopSlideShow:
      return true;
    default:
      return false;
  }
}

bool IsRefusedFromBrowserLink(int32_t id) {
  switch (id) {
    case cmd::kDOSCommand: case cmd::kExecuteAddOn: case cmd::kFileCopy:
    case cmd::kFileDelLine: case cmd::kFileErase: case cmd::kFileInsLine:
    case cmd::kFileRead: case cmd::kFileWrite: case cmd::kSendKeys:
    case cmd::kSaveVariables: case cmd::kCreateFolder: case cmd::kRegistryRead:
    case cmd::kRegistryWrite: case cmd::kSendMail: case cmd::kExtractFile:
    case cmd::kClickMouse: case cmd::kRun: case cmd::kRemoveFolder: case cmd::kSuspend:
    case cmd::kRunFolio: case cmd::kRunInRectangle:
      return true;
    default:
      return false;
  }
}

}  // namespace folio
