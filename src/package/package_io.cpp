/*
 * Provides the package's random-access byte sources, either a regular file read with pread or a
 * string held in memory, and builds entry streams on top of them. MakeEntryStream picks a
 * StoredStream, which copies an entry's bytes straight from its window of the source, or an
 * InflateStream, which reads that window in 64 KiB chunks and inflates it to the unpacked size.
 * Each stream holds a shared_ptr to its source, so the source stays alive while any stream over it
 * does.
 */
#include "package/package_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace folio::package_detail {
namespace {

class FileSource : public PackageSource {
 public:
  FileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
  ~FileSource() override { ::close(fd_); }
  uint64_t Size() const override { return size_; }
  // Loops because pread may return fewer bytes than asked. An interrupted call is retried, and end
  // of file stops the loop and returns the shorter count. Any other error returns -1, even after
  // some bytes were read.
  int64_t ReadAt(uint64_t offset, void* buf, size_t n) const override {
    size_t done = 0;
    while (done < n) {
      ssize_t r = ::pread(fd_, static_cast<char*>(buf) + done, n - done,
                          static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      if (r == 0) break;
      done += static_cast<size_t>(r);
    }
    return static_cast<int64_t>(done);
  }

 private:
  int fd_;
  uint64_t size_;
};

class MemorySource : public PackageSource {
 public:
  explicit MemorySource(std::string data) : data_(std::move(data)) {}
  uint64_t Size() const override { return data_.size(); }
  // An offset at or past the end reads nothing; otherwise the copy is cut at the end, e.g. 10
  // bytes at offset 95 of 100 copy 5.
  int64_t ReadAt(uint64_t offset, void* buf, size_t n) const override {
    if (offset >= data_.size()) return 0;
    size_t k = std::min<uint64_t>(n, data_.size() - offset);
    std::memcpy(buf, data_.data() + offset, k);
    return static_cast<int64_t>(k);
  }

 private:
  std::string data_;
};

// The stored bytes of an entry, as they are in the file.
class StoredStream : public ByteStream {
 public:
  StoredStream(std::shared_ptr<PackageSource> source, uint64_t offset, uint64_t size)
      : source_(std::move(source)), offset_(offset), size_(size) {}
  // Reads stay inside the entry window. A zero-byte source read while bytes remain means the
  // package ends inside the entry.
  size_t Read(void* buf, size_t n) override {
    size_t k = static_cast<size_t>(std::min<uint64_t>(n, size_ - pos_));
    if (k == 0) return 0;
    int64_t r = source_->ReadAt(offset_ + pos_, buf, k);
    if (r < 0) throw StreamError("read error in package");
    if (r == 0) throw TruncatedError("package entry truncated");
    pos_ += static_cast<uint64_t>(r);
    return static_cast<size_t>(r);
  }
  uint64_t Position() const override { return pos_; }

 private:
  std::shared_ptr<PackageSource> source_;
  uint64_t offset_;
  uint64_t size_;
  uint64_t pos_ = 0;
};

// A zlib stream in the file, inflated to exactly `unpacked` bytes.
class InflateStream : public ByteStream {
 public:
  InflateStream(std::shared_ptr<PackageSource> source, uint64_t offset, uint64_t stored,
                uint64_t unpacked)
      : source_(std::move(source)), offset_(offset), stored_(stored), unpacked_(unpacked) {
    std::memset(&z_, 0, sizeof z_);
    if (inflateInit(&z_) != Z_OK) throw StreamError("zlib initialisation failed");
  }
  ~InflateStream() override { inflateEnd(&z_); }

  // Returns at least one byte unless the entry is fully produced or n is zero. Once zlib reports
  // the stream end or input runs out, ended_ makes later reads that still expect bytes throw
  // TruncatedError.
  size_t Read(void* buf, size_t n) override {
    uint64_t left = unpacked_ - produced_;
    if (left == 0 || n == 0) return 0;
    if (ended_) throw TruncatedError("package entry truncated");
    size_t want = static_cast<size_t>(std::min<uint64_t>(n, left));
    // Caps one call at 1 GiB so the count fits zlib's uInt avail_out.
    want = std::min<size_t>(want, 1u << 30);
    z_.next_out = static_cast<Bytef*>(buf);
    z_.avail_out = static_cast<uInt>(want);
    // Repeats until inflate has produced at least one byte. Z_BUF_ERROR only means no progress
    // with the current buffers, so more input is fetched instead of failing.
    while (z_.avail_out == want) {
      if (z_.avail_in == 0) {
        if (consumed_ >= stored_) {
          ended_ = true;
          throw TruncatedError("package entry truncated");
        }
        size_t k = static_cast<size_t>(std::min<uint64_t>(in_.size(), stored_ - consumed_));
        int64_t r = source_->ReadAt(offset_ + consumed_, in_.data(), k);
        if (r < 0) throw StreamError("read error in package");
        if (r == 0) {
          ended_ = true;
          throw TruncatedError("package entry truncated");
        }
        consumed_ += static_cast<uint64_t>(r);
        z_.next_in = in_.data();
        z_.avail_in = static_cast<uInt>(r);
      }
      int rc = inflate(&z_, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) {
        ended_ = true;
        break;
      }
      if (rc != Z_OK && rc != Z_BUF_ERROR) throw StreamError("bad compressed data in package");
    }
    size_t got = want - z_.avail_out;
    // A stream end with no new output while bytes are still expected, e.g. 40 of 100 produced,
    // counts as a short entry.
    if (got == 0) throw TruncatedError("package entry truncated");
    produced_ += got;
    return got;
  }
  uint64_t Position() const override { return produced_; }

 private:
  std::shared_ptr<PackageSource> source_;
  uint64_t offset_, stored_, unpacked_;
  uint64_t consumed_ = 0, produced_ = 0;
  bool ended_ = false;
  z_stream z_;
  std::vector<Bytef> in_ = std::vector<Bytef>(64 * 1024);
};

}  // namespace

std::shared_ptr<PackageSource> OpenFileSource(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  // Only regular files are accepted, so st_size is a real byte count; on failure the descriptor is
  // closed and null returned.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_shared<FileSource>(fd, static_cast<uint64_t>(st.st_size));
}

std::shared_ptr<PackageSource> MakeMemorySource(std::string data) {
  return std::make_shared<MemorySource>(std::move(data));
}

std::unique_ptr<ByteStream> MakeEntryStream(std::shared_ptr<PackageSource> source,
                                            const PackageEntry& entry) {
  // Negative offsets and stored sizes are clamped to 0; the plain cast would turn -1 into 2^64-1.
  uint64_t offset = entry.offset < 0 ? 0 : static_cast<uint64_t>(entry.offset);
  uint64_t stored = entry.stored_size < 0 ? 0 : static_cast<uint64_t>(entry.stored_size);
  if (entry.Compressed())
    return std::make_unique<InflateStream>(std::move(source), offset, stored,
                                           static_cast<uint64_t>(entry.unpacked_size));
  return std::make_unique<StoredStream>(std::move(source), offset, stored);
}

// Listed errno values fall into groups sharing one code; EIO and every unlisted value give 100.
int FileErrorCode(int err) {
  switch (err) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EISDIR:
    case EINVAL: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EEXIST: return 5;
    case ENOMEM: return 8;
    case ENOSPC:
    case EDQUOT: return 101;
    case EROFS: return 150;
    case EIO: return 100;
    default: return 100;
  }
}

}  // namespace folio::package_detail
