// File primitives behind the file commands: whole-file reads, the line
// reader with its cache, locked opening for writes, replacing a file through
// a temporary file, and copying. Paths are Linux paths; error results are
// errno values.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace folio::fileio {

// Where line reads stopped, kept between commands so that a loop over lines
// 1, 2, 3 ... reads each byte once. One per runtime.
struct LineCache {
  LineCache();
  ~LineCache();
  struct State;
  std::unique_ptr<State> state;
  uint64_t bytes_read = 0;  // bytes line reads took from disk
};

// Reads the whole file; 0 or errno.
int ReadAll(const std::string& path, std::string* out);

// Line `line` (1-based) of a text file, lines ending at LF or CR LF, through
// the line-read cache. *found is false when the file has fewer lines.
// Returns 0 or errno (the cache is then emptied).
int ReadLineCached(LineCache& cache, const std::string& path, int64_t line, std::string* out,
                   bool* found);
// Number of lines of a text file; -1 when it cannot be read.
int64_t CountLines(const std::string& path);
void DropLineCache(LineCache& cache);

// Opens an existing file for reading and writing, or creates it, and takes
// an exclusive lock so that no other writer works on it meanwhile; retries
// `attempts` times `pause_ms` apart while the open or the lock fails.
// Returns the descriptor, or -1 with errno set.
int OpenLockedForWrite(const std::string& path, int attempts, int pause_ms);

// Replaces the content of the file open as `fd` at `path`: written to a
// temporary file beside it (the target of a link), given the file's
// permissions, synced and renamed over it. Where no file can be created
// beside it, the file is rewritten in place. 0 or errno.
int ReplaceContent(int fd, const std::string& path, std::string_view content);

// Copies `from` to `to` (replaced through a temporary file) with the
// source's modification time and permissions plus write permission for the
// owner. 0 or errno.
int CopyFileReplacing(const std::string& from, const std::string& to);

// Lines as a list of lines: breaks at CR LF, LF or CR; a final break adds no
// empty line.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace folio::fileio
