// Rows of the commands that the player's modules carry out (pages, objects,
// windows, media, Internet, programs, printing) and of the plug-in commands.
// Their handlers come with the modules that own them, which register them
// from these tables; until then a command here reaches the host's
// UnhandledCommand.
#include "actions/command_rows.h"

namespace folio {

namespace {

// Plug-ins and user functions.
constexpr CommandRow kPluginRows[] = {
    {"Call", cmd::kCall, 1, 1, "T", kFactSelfPreparing | kFactOpenEnded},
    {"ExecuteAddOn", cmd::kExecuteAddOn, 2, 2, "TT", kFactRefusedFromBrowser},
};

// Menu items and help.
constexpr CommandRow kMenuRows[] = {
    {"HelpTopic", cmd::kHelpTopic, 1, 1, "T", 0},
    {"ShowMenuItem", cmd::kShowMenuItem, 1, 1, "I", 0},
    {"HideMenuItem", cmd::kHideMenuItem, 1, 1, "I", 0},
    {"EnableMenuItem", cmd::kEnableMenuItem, 1, 1, "I", 0},
    {"DisableMenuItem", cmd::kDisableMenuItem, 1, 1, "I", 0},
};

// Pages and the slide show.
constexpr CommandRow kPageRows[] = {
    {"GotoPage", cmd::kGotoPage, 1, 1, "T", kFactPageChanging},
    {"GotoPageNum", cmd::kGotoPageNum, 1, 1, "N", kFactPageChanging},
    {"GotoFirstPage", cmd::kGotoFirstPage, 0, 0, "", kFactPageChanging},
    {"GotoLastPage", cmd::kGotoLastPage, 0, 0, "", kFactPageChanging},
    {"GotoPrevPage", cmd::kGotoPrevPage, 0, 0, "", kFactPageChanging},
    {"GotoNextPage", cmd::kGotoNextPage, 0, 0, "", kFactPageChanging},
    {"ReturnToPage", cmd::kReturnToPage, 0, 0, "", kFactPageChanging},
    {"StartSlideShow", cmd::kStartSlideShow, 4, 4, "TTTT", kFactPageChanging},
    {"PauseSlideShow", cmd::kPauseSlideShow, 0, 0, "", kFactPageChanging},
    {"StopSlideShow", cmd::kStopSlideShow, 0, 0, "", kFactPageChanging},
};

// Page objects: common commands, movers, list boxes, track bars, articles,
// pictures, timers and media players.
constexpr CommandRow kObjectRows[] = {
    {"ShowObject", cmd::kShowObject, 3, 3, "ONN", 0},
    {"HideObject", cmd::kHideObject, 3, 3, "ONN", 0},
    {"EnableObject", cmd::kEnableObject, 1, 1, "O", 0},
    {"DisableObject", cmd::kDisableObject, 1, 1, "O", 0},
    {"GetObjectInfo", cmd::kGetObjectInfo, 3, 3, "OTV", 0},
    {"MoveObject", cmd::kMoveObject, 3, 3, "ONN", 0},
    {"SizeObject", cmd::kSizeObject, 3, 3, "ONN", 0},
    {"RefreshObject", cmd::kRefreshObject, 1, 1, "O", 0},
    {"FocusObject", cmd::kFocusObject, 1, 1, "O", 0},
    {"GetObjectHandle", cmd::kGetObjectHandle, 2, 2, "OV", 0},
    {"ObjectToFront", cmd::kObjectToFront, 1, 1, "O", 0},
    {"ObjectToBack", cmd::kObjectToBack, 1, 1, "O", 0},
    {"SetObjectFill", cmd::kSetObjectFill, 4, 4, "OTTT", 0},
    {"SetObjectLine", cmd::kSetObjectLine, 4, 4, "OTTT", 0},
    {"SetObjectFont", cmd::kSetObjectFont, 5, 6, "OTTTTT", 0},
    {"SetObjectCaption", cmd::kSetObjectCaption, 2, 2, "OT", 0},
    {"SetObjectFileName", cmd::kSetObjectFileName, 2, 2, "OF", 0},
    {"MoveObjectAlongPath", cmd::kMoveObjectAlongPath, 4, 5, "OTTTT", 0},
    {"StopMovingObject", cmd::kStopMovingObject, 1, 1, "O", 0},
    {"ListBoxGetItem", cmd::kListBoxGetItem, 3, 3, "ONV", 0},
    {"ListBoxAddItem", cmd::kListBoxAddItem, 3, 3, "ONT", 0},
    {"ListBoxDeleteItem", cmd::kListBoxDeleteItem, 2, 2, "ON", 0},
    {"ListBoxChangeItem", cmd::kListBoxChangeItem, 3, 3, "ONT", 0},
    {"ListBoxSize", cmd::kListBoxSize, 2, 2, "OV", 0},
    {"ListBoxFindItem", cmd::kListBoxFindItem, 3, 3, "OTV", 0},
    {"ListBoxSort", cmd::kListBoxSort, 1, 2, "OT", 0},
    {"ListBoxMoveItem", cmd::kListBoxMoveItem, 3, 3, "ONN", 0},
    {"TrackBarSetMin", cmd::kTrackBarSetMin, 2, 2, "ON", 0},
    {"TrackBarSetMax", cmd::kTrackBarSetMax, 2, 2, "ON", 0},
    {"ArticleJumpTo", cmd::kArticleJumpTo, 2, 2, "OT", 0},
    {"GIFPlay", cmd::kGIFPlay, 2, 2, "ON", 0},
    {"GIFStop", cmd::kGIFStop, 1, 1, "O", 0},
    {"PictureMagnify", cmd::kPictureMagnify, 2, 2, "ON", 0},
    {"TimerStart", cmd::kTimerStart, 2, 2, "ON", 0},
    {"TimerStop", cmd::kTimerStop, 1, 1, "O", 0},
    {"MediaPlayerPlay", cmd::kMediaPlayerPlay, 1, 1, "O", 0},
    {"MediaPlayerStop", cmd::kMediaPlayerStop, 1, 1, "O", 0},
    {"MediaPlayerPause", cmd::kMediaPlayerPause, 1, 1, "O", 0},
    {"MediaPlayerRewind", cmd::kMediaPlayerRewind, 1, 1, "O", 0},
};

// Web browser and Flash objects.
constexpr CommandRow kWebRows[] = {
    {"BrowserGoTo", cmd::kBrowserGoTo, 2, 2, "OF", 0},
    {"BrowserBack", cmd::kBrowserBack, 1, 1, "O", 0},
    {"BrowserForward", cmd::kBrowserForward, 1, 1, "O", 0},
    {"BrowserHome", cmd::kBrowserHome, 1, 1, "O", 0},
    {"BrowserSearch", cmd::kBrowserSearch, 1, 1, "O", 0},
    {"BrowserPrint", cmd::kBrowserPrint, 1, 2, "OT", 0},
    {"BrowserStop", cmd::kBrowserStop, 1, 1, "O", 0},
    {"BrowserExport", cmd::kBrowserExport, 2, 2, "OV", 0},
    {"BrowserFind", cmd::kBrowserFind, 1, 1, "O", 0},
    {"BrowserLoadFromStr", cmd::kBrowserLoadFromStr, 2, 2, "OT", 0},
    {"BrowserExecScript", cmd::kBrowserExecScript, 3, 3, "OTT", 0},
    {"BrowserGetElement", cmd::kBrowserGetElement, 3, 3, "OTV", 0},
    {"BrowserSetElement", cmd::kBrowserSetElement, 3, 3, "OTT", 0},
    {"FlashPlay", cmd::kFlashPlay, 2, 2, "OT", 0},
    {"FlashStop", cmd::kFlashStop, 1, 1, "O", 0},
    {"FlashRewind", cmd::kFlashRewind, 1, 1, "O", 0},
    {"FlashGotoFrame", cmd::kFlashGotoFrame, 2, 2, "ON", 0},
    {"FlashForward", cmd::kFlashForward, 1, 1, "O", 0},
    {"FlashBack", cmd::kFlashBack, 1, 1, "O", 0},
    {"FlashGetVar", cmd::kFlashGetVar, 3, 3, "OTV", 0},
    {"FlashSetVar", cmd::kFlashSetVar, 3, 3, "OTT", 0},
    {"FlashPause", cmd::kFlashPause, 1, 1, "O", 0},
};

// Floating windows.
constexpr CommandRow kWindowRows[] = {
    {"ImageWindow", cmd::kImageWindow, 4, 4, "tNNF", 0},
    {"TextWindow", cmd::kTextWindow, 7, 7, "tNNNNFT", 0},
    {"CustomWindow", cmd::kCustomWindow, 5, 5, "tNNOT", 0},
    {"CloseWindow", cmd::kCloseWindow, 1, 1, "T", 0},
    {"CloseCustomWindow", cmd::kCloseCustomWindow, 1, 1, "O", 0},
};

// Pop-ups.
constexpr CommandRow kPopupRows[] = {
    {"Balloon", cmd::kBalloon, 1, 4, "tNNN", 0},
    {"StickyNote", cmd::kStickyNote, 4, 4, "NNtN", 0},
    {"PopUpImage", cmd::kPopUpImage, 6, 6, "NNFNTN", 0},
    {"Menu", cmd::kMenu, 3, 3, "NNt", 0},
    {"MenuEx", cmd::kMenuEx, 4, 4, "NNtV", 0},
};

// Sound, video, MCI, volume and cartoons.
constexpr CommandRow kMediaRows[] = {
    {"PlaySoundFile", cmd::kPlaySoundFile, 2, 2, "FT", 0},
    {"PlayVideoFile", cmd::kPlayVideoFile, 6, 6, "NNNNFT", 0},
    {"StopMedia", cmd::kStopMedia, 1, 1, "T", 0},
    {"MCICommand", cmd::kMCICommand, 1, 1, "T", 0},
    {"GetVolume", cmd::kGetVolume, 2, 2, "TV", 0},
    {"SetVolume", cmd::kSetVolume, 2, 2, "TN", 0},
    {"PlayCartoonFile", cmd::kPlayCartoonFile, 8, 8, "NNNNFNNT", 0},
};

// Internet transfers and mail.
constexpr CommandRow kInternetRows[] = {
    {"CheckInternetConnection", cmd::kCheckInternetConnection, 1, 1, "V", 0},
    {"ConnectToInternet", cmd::kConnectToInternet, 1, 1, "V", 0},
    {"DisconnectFromInternet", cmd::kDisconnectFromInternet, 0, 0, "", 0},
    {"DownloadFile", cmd::kDownloadFile, 3, 3, "TTT", 0},
    {"InternetFileExists", cmd::kInternetFileExists, 2, 3, "TVT", 0},
    {"InternetFileSize", cmd::kInternetFileSize, 2, 3, "TVT", 0},
    {"InternetPost", cmd::kInternetPost, 3, 4, "TTVT", 0},
    {"InternetGet", cmd::kInternetGet, 3, 3, "TVT", 0},
    {"SendMail", cmd::kSendMail, 5, 6, "TTttTT", kFactRefusedFromBrowser},
};

// Launching and controlling programs.
constexpr CommandRow kProgramRows[] = {
    {"InternetLink", cmd::kInternetLink, 1, 1, "T", 0},
    {"DOSCommand", cmd::kDOSCommand, 3, 3, "TTT", kFactRefusedFromBrowser},
    {"Run", cmd::kRun, 3, 5, "TTTTV", kFactRefusedFromBrowser},
    {"RunInRectangle", cmd::kRunInRectangle, 6, 6, "OTTTTV", kFactRefusedFromBrowser},
    {"CloseApp", cmd::kCloseApp, 2, 2, "TT", 0},
    {"IsAppRunning", cmd::kIsAppRunning, 2, 2, "TV", 0},
    {"SendMenuCommand", cmd::kSendMenuCommand, 2, 2, "TT", 0},
    {"DropFile", cmd::kDropFile, 2, 2, "TT", 0},
    {"SetWindowPos", cmd::kSetWindowPos, 5, 5, "TNNNN", 0},
    {"GetWindowPos", cmd::kGetWindowPos, 5, 5, "TVVVV", 0},
    {"BringAppToFront", cmd::kBringAppToFront, 1, 1, "T", 0},
    {"SendAppToBack", cmd::kSendAppToBack, 1, 1, "T", 0},
    {"DisableApp", cmd::kDisableApp, 1, 1, "T", 0},
    {"EnableApp", cmd::kEnableApp, 1, 1, "T", 0},
    {"SendKeys", cmd::kSendKeys, 2, 2, "TT", kFactRefusedFromBrowser},
};

// Switching publications.
constexpr CommandRow kPublicationRows[] = {
    {"RunFolio", cmd::kRunFolio, 2, 2, "TT", kFactRefusedFromBrowser},
};

// Printing.
constexpr CommandRow kPrintRows[] = {
    {"PrintPage", cmd::kPrintPage, 1, 2, "TT", 0},
    {"PrintImageFile", cmd::kPrintImageFile, 2, 2, "FN", 0},
    {"PrintImageFileWH", cmd::kPrintImageFileWH, 3, 3, "FNN", 0},
    {"PrintTextFile", cmd::kPrintTextFile, 3, 3, "ttF", 0},
    {"PrintDataFile", cmd::kPrintDataFile, 3, 3, "ttF", 0},
    {"SetPrinterOrientation", cmd::kSetPrinterOrientation, 1, 1, "T", 0},
    {"PrintSetup", cmd::kPrintSetup, 1, 1, "V", 0},
};

}  // namespace

// Each accessor returns one of the constant tables above; the arrays live for the whole program.
// In every row the letter string is as long as the second count: "TTTTV" for Run's 3 to 5,
// "OTTTTT" for SetObjectFont's 5 to 6.
CommandRows PluginCommandRows() { return kPluginRows; }
CommandRows MenuCommandRows() { return kMenuRows; }
CommandRows PageCommandRows() { return kPageRows; }
// kObjectRows is the largest table; in each of its rows the first letter is "O".
CommandRows ObjectCommandRows() { return kObjectRows; }
CommandRows WebCommandRows() { return kWebRows; }
// The window rows start with a lower-case "t", unlike the "T" most other rows use.
CommandRows WindowCommandRows() { return kWindowRows; }
// Menu and MenuEx carry no fact flags; how their item lines are run is handled by
// RunChosenMenuLine.
CommandRows PopupCommandRows() { return kPopupRows; }
CommandRows MediaCommandRows() { return kMediaRows; }
CommandRows InternetCommandRows() { return kInternetRows; }
// Five of these rows carry kFactRefusedFromBrowser.
CommandRows ProgramCommandRows() { return kProgramRows; }
CommandRows PublicationCommandRows() { return kPublicationRows; }
CommandRows PrintCommandRows() { return kPrintRows; }

}  // namespace folio
