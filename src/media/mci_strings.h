// The media-control string language over the media device layer: open a
// file under an alias, play, pause, resume, stop, seek, close, status, set,
// setaudio, window, put, sysinfo. Anything else answers the interface's own
// error for an unrecognised or unsupported command. It never writes files:
// "save" and "record" are refused, so that a publication cannot turn it into
// a file writer.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "media/media_backend.h"

namespace folio {

struct MciReply {
  int error = 0;         // 0 on success
  std::string response;  // the returned text
};

// The interface's text for an error number.
std::string MciErrorText(int error);

// Error numbers used here.
namespace mcierr {
inline constexpr int kInvalidDeviceName = 263, kUnrecognizedCommand = 261,
                     kUnrecognizedKeyword = 259, kMissingCommandString = 267,
                     kBadInteger = 270, kMissingParameter = 273, kUnsupportedFunction = 274,
                     kFileNotFound = 275, kOutOfRange = 282, kBadTimeFormat = 293,
                     kDuplicateAlias = 289, kInvalidFile = 296, kCannotUseAll = 279,
                     kNoClosingQuote = 294;
}

class MciStrings {
 public:
  // `to_path` turns a file name of the command string into a native path.
  MciStrings(MediaBackend& backend, std::function<std::string(const std::string&)> to_path);
  ~MciStrings();
  MciReply Send(std::string_view command);
  void CloseAll();
  size_t OpenCount() const { return devices_.size(); }

 private:
  struct Device;
  Device* Find(const std::string& alias);
  MciReply Open(const std::vector<std::string>& words);

  MediaBackend& backend_;
  std::function<std::string(const std::string&)> to_path_;
  std::map<std::string, std::unique_ptr<Device>> devices_;  // by upper-case alias
  std::vector<std::string> order_;                          // aliases in opening order
  int next_id_ = 1;
};

// Splits a command string into words; a double-quoted word may hold blanks.
// False when a quote is not closed.
bool SplitMciWords(std::string_view text, std::vector<std::string>* words);

}  // namespace folio
