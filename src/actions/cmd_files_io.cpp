#include "actions/cmd_files_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

namespace folio::fileio {
namespace {

// Read size of the line reader, and the size of the stack buffer in the whole-file and copy loops.
constexpr size_t kChunk = 64 * 1024;

// Owns a descriptor and closes it when it leaves scope, so the early returns below do not leak it;
// -1 means none held.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int f = fd_;
    fd_ = -1;
    return f;
  }

 private:
  int fd_;
};

// Loops because write may take fewer bytes than asked. It retries on EINTR and returns false with
// errno set on any other failure; n of 0 returns true at once.
bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Identity of a file's content as far as the cache cares.
struct Stamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  // Equal only for the same device and inode with the same size and nanosecond mtime; a file
  // replaced by rename has a new inode, so the cache restarts.
  bool operator==(const Stamp& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

Stamp StampOf(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

// Buffered reader of lines; its state can be kept between commands.
struct LineReader {
  uint64_t* bytes_read = nullptr;  // counts what is read from disk, when given
  std::string buffer;
  size_t pos = 0;       // next unread byte in buffer
  off_t file_pos = 0;   // file offset just after the buffer
  bool eof = false;

  // Makes at least one unread byte available; false at the end.
  bool Fill(int fd) {
    // Unread bytes remain in the buffer, so nothing is read.
    if (pos < buffer.size()) return true;
    // Once the end or an error has been seen, no further pread is tried until the reader is
    // replaced.
    if (eof) return false;
    buffer.resize(kChunk);
    ssize_t n;
    do {
      // pread reads at file_pos and not at the descriptor's offset, so a cached reader can
      // continue on the new descriptor opened by the next command.
      n = ::pread(fd, buffer.data(), kChunk, file_pos);
    } while (n < 0 && errno == EINTR);
    // End and error both empty the buffer and set eof before the error is thrown, so the reader is
    // left in its end state.
    if (n <= 0) {
      buffer.clear();
      pos = 0;
      eof = true;
      if (n < 0) throw errno;
      return false;
    }
    buffer.resize(static_cast<size_t>(n));
    pos = 0;
    file_pos += n;
    if (bytes_read) *bytes_read += static_cast<uint64_t>(n);
    return true;
  }

  // Reads one line (without its break) into *out when given; false when the
  // file has no more lines.
  bool Next(int fd, std::string* out) {
    // False only when no byte is left before the line starts, so a final LF adds no empty line:
    // both "a\nb\n" and "a\nb" give two lines.
    if (!Fill(fd)) return false;
    if (out) out->clear();
    for (;;) {
      // A line may span chunks; each chunk's part is appended until an LF is found or the file
      // ends.
      size_t lf = buffer.find('\n', pos);
      size_t end = lf == std::string::npos ? buffer.size() : lf;
      if (out) out->append(buffer, pos, end - pos);
      if (lf != std::string::npos) {
        pos = lf + 1;
        break;
      }
      // No LF in the rest of the buffer: take all of it and refill. At the end of the file the
      // partial line is still returned as the last line.
      pos = buffer.size();
      if (!Fill(fd)) break;
    }
    // Drops one trailing CR so that CR LF lines read like LF lines; a CR inside a line is kept.
    // The check runs after joining, so a CR LF split across two chunks is still handled.
    if (out && !out->empty() && out->back() == '\r') out->pop_back();
    return true;
  }

  // May fetch the next chunk to answer; the fetched bytes stay in the buffer for the next read.
  bool AtEnd(int fd) { return !Fill(fd); }
};

}  // namespace

// The last stopping point of line reads: next_line is the 1-based number of the line at the
// reader's position, and valid holds only while that position is reusable.
struct LineCache::State {
  bool valid = false;
  std::string path;
  int64_t next_line = 1;
  Stamp stamp;
  LineReader reader;
};

LineCache::LineCache() : state(std::make_unique<State>()) {}
// Defaulted here, where State is complete, because unique_ptr needs the full type to delete it.
LineCache::~LineCache() = default;

namespace {

// A temporary file beside `target`; returns its descriptor or -1.
int CreateBeside(const std::string& target, std::string* temp) {
  // Tries the names target.~<pid>_0 to _99 with O_EXCL so that an existing file is never reused.
  // It stops at the first success or at any error other than EEXIST. The mode 0600 holds until the
  // caller sets the final permissions.
  for (int i = 0; i < 100; ++i) {
    *temp = target + ".~" + std::to_string(::getpid()) + "_" + std::to_string(i);
    int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  // All 100 names were taken.
  errno = EEXIST;
  return -1;
}

// The file a path finally names (links followed); the path itself when it
// cannot be resolved.
std::string RealTarget(const std::string& path) {
  // Renaming over a symlink would replace the link itself; resolving first puts the temporary file
  // and the rename next to the file it points to.
  char buf[PATH_MAX];
  if (::realpath(path.c_str(), buf)) return buf;
  return path;
}

int FinishTemp(int fd, const std::string& temp, const std::string& target) {
  int err = 0;
  // fsync comes before rename so the renamed file holds the data. The first error wins, the
  // descriptor is closed in every case, and on any error the temporary file is removed and the
  // target is left as it was.
  if (::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err) ::unlink(temp.c_str());
  return err;
}

}  // namespace

int ReadAll(const std::string& path, std::string* out) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return errno;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return errno;
  // A directory can be opened read-only, so it is caught here and reported as EISDIR.
  if (S_ISDIR(st.st_mode)) return EISDIR;
  // Cleared only after open and fstat succeed, so an early error leaves *out unchanged; a later
  // read error leaves the bytes read so far.
  out->clear();
  char buf[kChunk];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    out->append(buf, static_cast<size_t>(n));
  }
  return 0;
}

int ReadLineCached(LineCache& cache, const std::string& path, int64_t line, std::string* out,
                   bool* found) {
  out->clear();
  *found = false;
  LineCache::State& c = *cache.state;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
    int e = errno;
    c.valid = false;
    return e;
  }
  if (S_ISDIR(st.st_mode)) {
    c.valid = false;
    return EISDIR;
  }
  Stamp stamp = StampOf(st);
  if (!(c.valid && c.path == path && c.next_line <= line && c.stamp == stamp)) {
    c.valid = false;
    c.path = path;
    c.next_line = 1;
    c.stamp = stamp;
    c.reader = LineReader();
  }
  // Set on each call because the reader may just have been replaced by a fresh one.
  c.reader.bytes_read = &cache.bytes_read;
  // Clearing first means the early returns below, at a file with too few lines, leave the cache
  // invalid.
  c.valid = false;  // set again only when the read stops before the end
  try {
    // Skips the lines before the wanted one without copying them; a file with fewer lines returns
    // 0 with *found false.
    while (c.next_line < line) {
      if (!c.reader.Next(fd.get(), nullptr)) return 0;
      ++c.next_line;
    }
    if (!c.reader.Next(fd.get(), out)) return 0;
    *found = true;
    ++c.next_line;
    if (!c.reader.AtEnd(fd.get())) c.valid = true;
  } catch (int e) {
    out->clear();
    *found = false;
    return e;
  }
  // Frees the buffer once the position can no longer be reused.
  if (!c.valid) c.reader = LineReader();
  return 0;
}

// Counts with its own reader and leaves the cache alone: an empty file gives 0, and both "a" and
// "a\n" give 1. A directory or an open or read error gives -1.
int64_t CountLines(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  LineReader r;
  int64_t n = 0;
  try {
    while (r.Next(fd.get(), nullptr)) ++n;
  } catch (int) {
    return -1;
  }
  return n;
}

// Forgets the position and frees the buffer; bytes_read keeps its total.
void DropLineCache(LineCache& cache) {
  cache.state->valid = false;
  cache.state->reader = LineReader();
}

int OpenLockedForWrite(const std::string& path, int attempts, int pause_ms) {
  int err = 0;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    // Pauses come only between attempts: 11 attempts 250 ms apart sleep 2.5 s in all.
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    // Creates the file with 0666, less the umask, only when opening fails with ENOENT.
    if (fd < 0 && errno == ENOENT)
      fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      err = errno;
      // Nothing that waiting could change.
      if (err == ENOENT || err == ENOTDIR || err == EISDIR || err == ENAMETOOLONG ||
          err == ELOOP || err == EROFS)
        break;
      continue;
    }
    // flock is advisory and non-blocking: it excludes only others that also use flock. When the
    // lock is busy, the descriptor is closed and the loop tries again. The caller owns the
    // returned descriptor, and closing it releases the lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    err = errno;
    ::close(fd);
  }
  // Reports the last error seen; with attempts of 0 the loop never runs and errno becomes 0.
  errno = err;
  return -1;
}

int ReplaceContent(int fd, const std::string& path, std::string_view content) {
  struct stat st;
  // The mode comes from the open descriptor, and the mask 07777 also carries the setuid, setgid
  // and sticky bits over to the new file.
  if (::fstat(fd, &st) != 0) return errno;
  std::string target = RealTarget(path);
  std::string temp;
  int tfd = CreateBeside(target, &temp);
  if (tfd >= 0) {
    if (!WriteAll(tfd, content.data(), content.size()) ||
        ::fchmod(tfd, st.st_mode & 07777) != 0) {
      int e = errno;
      ::close(tfd);
      ::unlink(temp.c_str());
      return e;
    }
    return FinishTemp(tfd, temp, target);
  }
  // Only permission and read-only errors fall back to rewriting in place; any other error, such as
  // ENOSPC, is returned.
  if (errno != EACCES && errno != EPERM && errno != EROFS) return errno;
  // The folder refuses new files but the file itself may be writable.
  if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) < 0) return errno;
  if (!WriteAll(fd, content.data(), content.size())) return errno;
  return 0;
}

int CopyFileReplacing(const std::string& from, const std::string& to) {
  Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return errno;
  struct stat st;
  if (::fstat(in.get(), &st) != 0) return errno;
  // Anything that is not a regular file, such as a directory, a device or a FIFO, is refused and
  // reported as EISDIR.
  if (!S_ISREG(st.st_mode)) return EISDIR;
  std::string target = RealTarget(to);
  std::string temp;
  int out = CreateBeside(target, &temp);
  if (out < 0) return errno;
  char buf[kChunk];
  int err = 0;
  for (;;) {
    ssize_t n = ::read(in.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    if (n == 0) break;
    if (!WriteAll(out, buf, static_cast<size_t>(n))) {
      err = errno;
      break;
    }
  }
  // Adds owner write to the source's bits: a source with mode 0444 gives a copy with 0644.
  if (!err && ::fchmod(out, (st.st_mode & 07777) | S_IWUSR) != 0) err = errno;
  timespec times[2] = {st.st_atim, st.st_mtim};
  // Times are set last, after every write, because a later write would update mtime again.
  if (!err && ::futimens(out, times) != 0) err = errno;
  // Any copy error removes the temporary file, and the destination stays as it was.
  if (err) {
    ::close(out);
    ::unlink(temp.c_str());
    return err;
  }
  return FinishTemp(out, temp, target);
}

// CR LF, LF and a lone CR each end one line. "a\r\nb\rc\n" gives a, b, c; "a\n\nb" keeps the empty
// middle line; "" gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0, i = 0;
  while (i < text.size()) {
    char ch = text[i];
    if (ch == '\r' || ch == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      // A CR followed by an LF is one break, so the LF is skipped and does not end an empty line.
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  // Text after the last break forms the last line; text that ends with a break adds nothing here.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace folio::fileio
