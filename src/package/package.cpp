/*
 * Reads a package from a byte source and serves its entries. OpenSource finds V in the last four
 * bytes, inflates the directory at V + 213, and parses settings and then records into entries_,
 * reversed so the newest record comes first. FindEntry hides the script entry from every scope but
 * the loader, and the read, stream, extract and locate calls build on it. ExtractEntry creates
 * files with O_EXCL and unlinks partial copies, while ExtractToFile writes a temporary file and
 * renames it. Start-up sets the folders before calling InstallFonts and LoadPlugins, and Cleanup
 * later unlinks fonts and, by option, the other extracted files.
 */
#include "package/package.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "common/codepage.h"
#include "common/messages.h"
#include "package/package_io.h"

namespace folio {

using package_detail::FileErrorCode;
using package_detail::TruncatedError;

namespace {

// Distance from V to the directory block, fixed by the format.
constexpr uint64_t kDirectoryGap = 213;
// A directory never needs more than this; anything larger is not a package.
constexpr uint64_t kMaxDirectoryLength = 256ull << 20;
// zlib cannot expand data by more than about 1032 to 1.
constexpr uint64_t kMaxInflateRatio = 1032;
// Unique extraction names tried before falling back to the plain name.
constexpr int kMaxUniqueAttempts = 1000;
// Folder depth searched by LocateFile below the executable's folder.
constexpr int kMaxSearchDepth = 32;

// Thrown only by Cursor; OpenSource turns it into code 100.
struct BadPackage {};

// Little-endian, assembled in uint32_t so the shifts stay defined; bytes FF FF FF FF come out as
// -1.
int32_t GetI32(const unsigned char* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int32_t>(v);
}

// Reads the directory's fields, throwing BadPackage when one runs past its end.
class Cursor {
 public:
  explicit Cursor(const std::string& data) : data_(data) {}
  bool AtEnd() const { return pos_ >= data_.size(); }
  uint8_t U8() {
    Need(1);
    return static_cast<unsigned char>(data_[pos_++]);
  }
  int32_t I32() {
    Need(4);
    int32_t v = GetI32(reinterpret_cast<const unsigned char*>(data_.data()) + pos_);
    pos_ += 4;
    return v;
  }
  // A 16-bit little-endian length and then that many bytes: 03 00 'a' 'b' 'c' yields "abc".
  std::string Str() {
    Need(2);
    size_t n = static_cast<unsigned char>(data_[pos_]) |
               static_cast<size_t>(static_cast<unsigned char>(data_[pos_ + 1])) << 8;
    pos_ += 2;
    Need(n);
    std::string s = data_.substr(pos_, n);
    pos_ += n;
    return s;
  }

 private:
  // The subtraction cannot wrap, because pos_ only ever advances after Need has passed, so it
  // never exceeds the size.
  void Need(size_t n) const {
    if (data_.size() - pos_ < n) throw BadPackage{};
  }
  const std::string& data_;
  size_t pos_ = 0;
};

// A short read counts as a failure, the same as -1.
bool ReadExact(const PackageSource& src, uint64_t offset, void* buf, size_t n) {
  return src.ReadAt(offset, buf, n) == static_cast<int64_t>(n);
}

// Inflates the zlib stream at `offset` into exactly `length` bytes. The
// buffer grows only as data arrives.
bool InflateDirectory(const PackageSource& src, uint64_t offset, uint64_t length,
                      std::string* out) {
  // Zeroing leaves zlib's default allocator in place and starts with no input, so the first pass
  // reads from the source.
  z_stream z;
  std::memset(&z, 0, sizeof z);
  if (inflateInit(&z) != Z_OK) return false;
  std::vector<Bytef> in(64 * 1024);
  uint64_t pos = offset;
  bool ok = false;
  out->clear();
  size_t produced = 0;
  for (;;) {
    if (produced == length) {
      ok = true;
      break;
    }
    // The output grows only when full, by the larger of 64 KiB or its own size, capped at length:
    // 300000 goes 65536, 131072, 262144, 300000.
    if (out->size() == produced) {
      size_t grow = std::max<size_t>(64 * 1024, out->size());
      out->resize(static_cast<size_t>(std::min<uint64_t>(length, out->size() + grow)));
    }
    if (z.avail_in == 0) {
      int64_t r = src.ReadAt(pos, in.data(), in.size());
      // If the source ends or fails before the declared length, the result is false.
      if (r <= 0) break;
      pos += static_cast<uint64_t>(r);
      z.next_in = in.data();
      z.avail_in = static_cast<uInt>(r);
    }
    z.next_out = reinterpret_cast<Bytef*>(out->data()) + produced;
    z.avail_out = static_cast<uInt>(out->size() - produced);
    int rc = inflate(&z, Z_NO_FLUSH);
    produced = out->size() - z.avail_out;
    // A stream that ends short of length fails. Reaching length returns true at the loop's top,
    // without waiting for the stream's end.
    if (rc == Z_STREAM_END) {
      ok = produced == length;
      break;
    }
    // Z_BUF_ERROR only means no progress with the current buffers, so the loop goes round to
    // refill input or grow output; any other code fails.
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;
  }
  inflateEnd(&z);
  return ok;
}

// Case is ignored: "A.PKG" matches.
bool EndsWithPkg(const std::string& path) {
  return path.size() >= 4 && SameText(std::string_view(path).substr(path.size() - 4), ".pkg");
}

// "a/b/c" gives "a/b", "/a" gives "/", and a bare name gives ".".
std::string NativeFolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Avoids a doubled slash; an empty folder yields the bare name.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// stat follows links, so a link to a file counts and a link to a folder does not.
bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Packed DOS date and time of the local clock.
uint32_t DosDateTimeNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // Years count from 1980, clamped at 0. The date packs year, month and day into bits 9, 5 and 0,
  // and the time packs hour, minute and halved seconds the same way: 14:30:45 gives 14<<11 | 30<<5
  // | 22.
  int year = std::max(0, tm.tm_year + 1900 - 1980);
  uint32_t date = static_cast<uint32_t>(year << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  uint32_t time = static_cast<uint32_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  return date << 16 | time;
}

// Writes the whole stream into fd. Returns 1 when `length` bytes were
// written, 0 when the data ended early, 100 on bad data or a write failure.
int CopyStream(ByteStream& in, uint64_t length, int fd) {
  std::vector<char> buf(64 * 1024);
  uint64_t done = 0;
  try {
    while (done < length) {
      size_t want = static_cast<size_t>(std::min<uint64_t>(buf.size(), length - done));
      size_t got = in.Read(buf.data(), want);
      // A read of 0 before length is reached counts as incomplete, the same as a TruncatedError.
      if (got == 0) return 0;
      size_t off = 0;
      while (off < got) {
        ssize_t w = ::write(fd, buf.data() + off, got - off);
        if (w < 0) {
          // An interrupted write is retried, and a short write continues from where it stopped.
          if (errno == EINTR) continue;
          return 100;
        }
        off += static_cast<size_t>(w);
      }
      done += got;
    }
  } catch (const TruncatedError&) {
    return 0;
  } catch (const StreamError&) {
    return 100;
  }
  return 1;
}

// Depth-first search of `folder` and its subfolders for a file whose name
// equals `name` (case ignored). Folders whose names begin with "." and
// symbolic links to folders are not entered.
bool SearchTree(const std::string& folder, std::string_view name, int depth, std::string* hit) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return false;
  std::vector<std::string> subfolders;
  bool found = false;
  while (dirent* e = ::readdir(d)) {
    std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    std::string path = JoinPath(folder, entry);
    struct stat st;
    // lstat keeps links from being taken for folders, and entries that cannot be examined are
    // skipped.
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (entry[0] != '.') subfolders.push_back(path);
      continue;
    }
    // Dangling links and links to folders are skipped; a link to a file can match.
    if (S_ISLNK(st.st_mode) && (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)))
      continue;
    // The on-disk name is converted with FromUtf8 before it is compared with the code-page name.
    if (SameText(FromUtf8(entry), name)) {
      *hit = path;
      found = true;
      break;
    }
  }
  ::closedir(d);
  // Every file in this folder is checked before any subfolder is entered.
  if (found) return true;
  // The executable folder is depth 0, so folders at depth 32 are read but their subfolders are
  // not.
  if (depth >= kMaxSearchDepth) return false;
  for (const std::string& sub : subfolders)
    if (SearchTree(sub, name, depth + 1, hit)) return true;
  return false;
}

// Case is ignored. With prefix "/opt/app", "/opt/app/x" passes but "/opt/app2" fails on the next
// character.
bool StartsWithFolder(const std::string& folder, const std::string& prefix) {
  if (prefix.empty() || folder.size() < prefix.size()) return false;
  if (!SameText(std::string_view(folder).substr(0, prefix.size()), prefix)) return false;
  return folder.size() == prefix.size() || prefix.back() == '/' || folder[prefix.size()] == '/';
}

}  // namespace

// "C:\\dir\\a.txt" yields "a.txt", and "C:a" yields "a".
std::string EntryFileNamePart(std::string_view name) {
  size_t cut = name.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

// "x\\a.tar.gz" yields "gz", while "a." and "a" yield "".
std::string EntryExtension(std::string_view name) {
  std::string part = EntryFileNamePart(name);
  size_t dot = part.rfind('.');
  if (dot == std::string::npos) return "";
  std::string ext;
  for (char c : part.substr(dot + 1))
    if (c != '.') ext += c;
  return ext;
}

// "dir\\.." yields "" and "x/y.dat" yields "y.dat", so ExtractEntry never joins an empty or
// folder-climbing name onto the extraction folder.
std::string SafeFileNamePart(std::string_view name) {
  std::string part = EntryFileNamePart(name);
  if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos)
    return "";
  return part;
}

Package::Package() = default;
Package::~Package() = default;

// Settings, path_ and the extracted files are left as they are.
void Package::Close() {
  source_.reset();
  open_ = false;
  entries_.clear();
}

int Package::Open(const std::string& path, const OpenOptions& options) {
  Close();
  std::shared_ptr<PackageSource> src = package_detail::OpenFileSource(path);
  // A file that cannot be opened returns 100, the same as one without a valid package.
  if (!src) return 100;
  return OpenSource(std::move(src), path, options);
}

int Package::OpenMemory(std::string data, const std::string& name, const OpenOptions& options) {
  Close();
  return OpenSource(package_detail::MakeMemorySource(std::move(data)), name, options);
}

int Package::OpenSource(std::shared_ptr<PackageSource> src, const std::string& name,
                        const OpenOptions& options) {
  Close();
  // Reset first, so a failed open leaves the defaults rather than the previous package's settings.
  settings_ = PackageSettings{};
  try {
    const uint64_t size = src->Size();
    // Needs room for V, the four-byte length and at least two stream bytes.
    if (size < 4 + 4 + 2) return 100;
    unsigned char b[4];
    if (!ReadExact(*src, size - 4, b, 4)) return 100;
    int32_t v = GetI32(b);
    if (v < 0) return 100;
    // Example: a 1000-byte file with V = 500 has its block at 713, the stream from 717 to the end,
    // and 279 compressed bytes.
    uint64_t block = static_cast<uint64_t>(v) + kDirectoryGap;
    if (block + 4 + 2 > size) return 100;
    if (!ReadExact(*src, block, b, 4)) return 100;
    int32_t length = GetI32(b);
    uint64_t compressed = size - (block + 4);
    // With 279 compressed bytes, a length above 279 * 1032 + 1024 = 288952 is rejected before
    // anything is allocated.
    if (length <= 0 || static_cast<uint64_t>(length) > kMaxDirectoryLength ||
        static_cast<uint64_t>(length) > compressed * kMaxInflateRatio + 1024)
      return 100;
    std::string dir;
    if (!InflateDirectory(*src, block + 4, static_cast<uint64_t>(length), &dir)) return 100;

    PackageSettings s;
    Cursor c(dir);
    s.key = c.I32();
    s.stored_debug_mode = c.U8();
    if (s.stored_debug_mode == 3) s.start_page = c.I32();
    if (s.stored_debug_mode != 0) {
      s.debugger_folder = c.Str();
      s.function_folder = c.Str();
      s.tool_picture_folder = c.Str();
      s.icon_file = c.Str();
    }
    // The short form depends on the caller's option and the name, not on the data.
    if (options.switching && EndsWithPkg(name)) {
      s.short_directory = true;
      s.publication_kind = 3;
    } else {
      s.publication_kind = c.U8();
      s.single_instance = c.U8() == 1;
      if (s.publication_kind == 0) {
        s.display_change = c.U8() == 1;
        if (s.display_change) {
          s.display_width = c.I32();
          s.display_height = c.I32();
          s.display_bits = c.U8();
        }
      }
      s.splash = c.Str();
      if (s.publication_kind == 1) s.preview = c.Str();
    }

    std::vector<PackageEntry> list;
    // The records fill the rest of the directory. A record cut short throws BadPackage and the
    // whole open fails.
    while (!c.AtEnd()) {
      PackageEntry e;
      e.name = c.Str();
      e.kind = c.U8();
      e.unpacked_size = c.I32();
      e.offset = c.I32();
      e.stored_size = c.I32();
      if (e.kind == kEntryPicture) {
        e.width = c.I32();
        e.height = c.I32();
        e.alpha = c.U8();
      }
      // Entries with no stored bytes skip the offset check.
      if (e.stored_size < 0) return 100;
      // Both values are widened before adding so the sum cannot overflow.
      if (e.stored_size > 0 &&
          (e.offset < 0 || static_cast<uint64_t>(e.offset) + static_cast<uint64_t>(e.stored_size) > size))
        return 100;
      list.push_back(std::move(e));
    }
    // Reversed so that FindEntry's first match is the directory's last record, which wins over any
    // duplicate name.
    std::reverse(list.begin(), list.end());
    // Assigned only after the whole directory has parsed; on failure entries_ stays empty and
    // settings_ stays at its defaults.
    entries_ = std::move(list);
    settings_ = std::move(s);
  } catch (const BadPackage&) {
    return 100;
  } catch (const std::bad_alloc&) {
    return 100;
  }
  // Set last, so IsOpen and the entry reads only ever see a fully parsed package.
  source_ = std::move(src);
  path_ = name;
  open_ = true;
  return 0;
}

std::string Package::NameToNativePath(std::string_view name) const {
  // An installed mapper replaces the default conversion entirely.
  if (name_to_path_) return name_to_path_(name);
  std::string p = ToUtf8(name);
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

PackageEntry* Package::FindEntry(std::string_view name, Lookup scope) {
  auto walk = [&](std::string_view wanted) -> PackageEntry* {
    for (PackageEntry& e : entries_) {
      if (scope != Lookup::kLoader && SameText(e.name, kScriptEntryName)) continue;
      if (SameText(e.name, wanted)) return &e;
    }
    return nullptr;
  };
  if (PackageEntry* e = walk(name)) return e;
  // A second pass runs only for names containing "/": "img/a.png" is retried as "img\\a.png".
  if (name.find('/') == std::string_view::npos) return nullptr;
  std::string alt(name);
  std::replace(alt.begin(), alt.end(), '/', '\\');
  return walk(alt);
}

std::string Package::ResolveBareName(std::string_view name) const {
  std::string colon(1, ':');
  colon.append(name);
  for (const PackageEntry& e : entries_) {
    if (SameText(e.name, kScriptEntryName)) continue;
    // "a.png" matches ":a.png" or "pics\\a.png", taking the newest such record; the script entry
    // is never returned.
    if (SameText(e.name, colon) || SameText(EntryFileNamePart(e.name), name)) return e.name;
  }
  return std::string(name);
}

LocateResult Package::LocateFile(std::string_view name) {
  LocateResult res;
  if (PackageEntry* e = FindEntry(name)) {
    // Without a unique name, a file of the same name already in the extraction folder comes back
    // as code 2 with its path.
    ExtractResult x = ExtractEntry(*e, false);
    res.code = x.code;
    res.path = x.path;
    return res;
  }
  std::string path = NameToNativePath(name);
  // A file in the executable folder's tree that exists at the given path is used without
  // searching.
  if (!executable_folder_.empty() && StartsWithFolder(NativeFolderOf(path), executable_folder_) &&
      FileExists(path)) {
    res.code = 2;
    res.path = path;
    return res;
  }
  std::string part = EntryFileNamePart(name);
  std::string hit;
  // Otherwise the file-name part is searched for anywhere below the executable folder.
  if (!executable_folder_.empty() && !part.empty() &&
      SearchTree(executable_folder_, part, 0, &hit)) {
    res.code = 2;
    res.path = hit;
    return res;
  }
  if (!path.empty() && FileExists(path)) {
    res.code = 2;
    res.path = path;
    return res;
  }
  res.code = 0;
  res.error = 2;
  return res;
}

ExtractResult Package::ExtractEntry(PackageEntry& entry, bool unique_name) {
  ExtractResult res;
  res.code = 100;
  // Needs an open source and an extraction folder.
  if (!source_ || extraction_folder_.empty()) return res;
  std::string part = SafeFileNamePart(entry.name);
  int fd = -1;
  std::string path;
  if (unique_name) {
    std::string ext = EntryExtension(part);
    std::string suffix;
    if (!ext.empty()) {
      suffix = ".";
      suffix += ToUtf8(ext);
    }
    if (suffix.find('\0') != std::string::npos) suffix.clear();
    // Candidate names are the clock value plus a fixed offset, counted up by one per attempt and
    // written as eight hex digits with the entry's extension.
    uint32_t base = DosDateTimeNow() + 1000033037u;
    for (int attempt = 0; attempt < kMaxUniqueAttempts; ++attempt) {
      char hex[9];
      std::snprintf(hex, sizeof hex, "%08X", base + static_cast<uint32_t>(attempt));
      std::string candidate = JoinPath(extraction_folder_, hex + suffix);
      fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        path = candidate;
        break;
      }
      if (errno != EEXIST) break;  // every further name would fail the same way
    }
  }
  // Falls back to the plain name when no unique name was asked for or none could be created.
  if (fd < 0) {
    if (part.empty()) return res;
    path = JoinPath(extraction_folder_, ToUtf8(part));
    res.path = path;
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      struct stat st;
      // Any existing file at the path counts as already present (code 2), without being compared
      // with the entry; other open errors keep code 100.
      if (errno == EEXIST || ::lstat(path.c_str(), &st) == 0) res.code = 2;
      return res;
    }
  }
  res.path = path;
  int rc;
  try {
    std::unique_ptr<ByteStream> in = package_detail::MakeEntryStream(source_, entry);
    rc = CopyStream(*in, entry.DataSize(), fd);
  } catch (const StreamError&) {
    rc = 100;
  } catch (const std::bad_alloc&) {
    rc = 100;
  }
  // A close failure after a full copy still counts as failure, since close can report deferred
  // write errors.
  if (::close(fd) != 0 && rc == 1) rc = 100;
  if (rc != 1) {
    // A partial copy would later pass for the real file ("already present").
    ::unlink(path.c_str());
    res.code = rc;
    return res;
  }
  // Only files this program wrote are marked, so Cleanup and DeleteExtractedCopy never delete a
  // file that was already there.
  entry.extracted = true;
  entry.extracted_path = path;
  res.code = 1;
  return res;
}

void Package::DeleteExtractedCopy(std::string_view name) {
  PackageEntry* e = FindEntry(name);
  if (!e || !e->extracted) return;
  ::unlink(e->extracted_path.c_str());
  e->extracted = false;
  e->extracted_path.clear();
}

ReadResult Package::ReadEntry(std::string_view name, Lookup scope) {
  PackageEntry* e = FindEntry(name, scope);
  if (!e) return ReadResult{1, {}};
  return ReadEntry(*e);
}

ReadResult Package::ReadEntry(const PackageEntry& entry) {
  ReadResult res;
  res.code = 2;
  if (!source_) return res;
  try {
    std::unique_ptr<ByteStream> in = package_detail::MakeEntryStream(source_, entry);
    const uint64_t length = entry.DataSize();
    // The size field is not trusted for the allocation: grow as data arrives.
    res.data.reserve(static_cast<size_t>(std::min<uint64_t>(length, 1u << 20)));
    char buf[64 * 1024];
    while (res.data.size() < length) {
      size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof buf, length - res.data.size()));
      size_t got = in->Read(buf, want);
      if (got == 0) break;
      res.data.append(buf, got);
    }
    // A short read returns code 2 with empty data.
    if (res.data.size() != length) {
      res.data.clear();
      return res;
    }
  } catch (const StreamError&) {
    res.data.clear();
    return res;
  } catch (const std::bad_alloc&) {
    // Assigning a fresh string releases the capacity, which clear may keep.
    res.data = std::string();
    return res;
  }
  res.code = 0;
  return res;
}

StreamResult Package::OpenEntryStream(std::string_view name, Lookup scope) {
  PackageEntry* e = FindEntry(name, scope);
  if (!e) {
    StreamResult res;
    res.code = 1;
    return res;
  }
  return OpenEntryStream(*e);
}

StreamResult Package::OpenEntryStream(const PackageEntry& entry) {
  StreamResult res;
  res.code = 2;
  if (!source_) return res;
  try {
    // The stream holds source_ through the shared pointer, so it keeps working after Close or
    // Cleanup.
    res.stream = package_detail::MakeEntryStream(source_, entry);
  } catch (const StreamError&) {
    return res;
  }
  // DataSize gives the unpacked size for a compressed entry.
  res.length = entry.DataSize();
  res.code = 0;
  return res;
}

// Reads raw stored bytes, so a compressed entry yields compressed data. With stored_size 100,
// position 90 and count 50, ten bytes are read.
int64_t Package::ReadPart(std::string_view name, int64_t position, void* buf, int64_t count) {
  PackageEntry* e = FindEntry(name);
  if (!e) return -2;
  if (!source_ || position < 0 || count < 0) return -100;
  if (position >= e->stored_size) return 0;
  int64_t n = std::min<int64_t>(count, e->stored_size - position);
  int64_t r = source_->ReadAt(static_cast<uint64_t>(e->offset) + static_cast<uint64_t>(position),
                              buf, static_cast<size_t>(n));
  return r < 0 ? -100 : r;
}

ExtractToFileResult Package::ExtractToFile(std::string_view name, const std::string& destination,
                                           Lookup scope) {
  ExtractToFileResult res;
  PackageEntry* e = FindEntry(name, scope);
  if (!e) {
    res.error = Message(303);
    return res;
  }
  if (!source_) {
    res.error = ErrorText(100);
    return res;
  }
  // Write beside the destination, then rename over it.
  std::string temp;
  int fd = -1;
  for (int i = 0; i < 100 && fd < 0; ++i) {
    // The name is destination + ".~" + pid + "_" + i, with up to 100 tries; any error other than
    // EEXIST stops at once.
    temp = destination + ".~" + std::to_string(::getpid()) + "_" + std::to_string(i);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    res.error = ErrorText(FileErrorCode(errno));
    return res;
  }
  int rc;
  try {
    std::unique_ptr<ByteStream> in = package_detail::MakeEntryStream(source_, *e);
    rc = CopyStream(*in, e->DataSize(), fd);
  } catch (const StreamError&) {
    rc = 100;
  }
  int write_errno = errno;
  // A close failure after a full copy becomes code 101.
  if (::close(fd) != 0 && rc == 1) rc = 101;
  if (rc == 1 && ::rename(temp.c_str(), destination.c_str()) != 0) {
    write_errno = errno;
    rc = -1;
  }
  if (rc != 1) {
    ::unlink(temp.c_str());
    // A rename failure maps through its errno, an incomplete copy (0) to 100, and codes 100 and
    // 101 pass through.
    res.error = ErrorText(rc == -1 ? FileErrorCode(write_errno) : rc == 0 ? 100 : rc);
    return res;
  }
  res.ok = true;
  return res;
}

void Package::InstallFonts() {
  bool any = false;
  for (PackageEntry& e : entries_) {
    if (e.kind != kEntryFont) continue;
    ExtractResult x = ExtractEntry(e, true);
    // A font already present (code 2) is installed as well.
    if (x.code != 1 && x.code != 2) continue;
    // The entry's name is replaced by its extracted path in code-page form.
    e.name = FromUtf8(x.path);
    if (install_font && install_font(x.path)) any = true;
  }
  // Runs once, only if at least one install reported success.
  if (any && fonts_changed) fonts_changed();
}

void Package::LoadPlugins() {
  // Support files are extracted before any plug-in is loaded.
  for (PackageEntry& e : entries_)
    if (e.kind == kEntrySupport && e.stored_size > 0) ExtractEntry(e, false);
  for (PackageEntry& e : entries_) {
    if (e.kind != kEntryPlugin && e.kind != kEntryPlugin2) continue;
    std::string path;
    if (settings_.DebuggerRequested()) {
      // A debug run loads the plug-in from its own path, without extracting it.
      path = NameToNativePath(e.name);
    } else if (e.stored_size != 0) {
      ExtractResult x = ExtractEntry(e, true);
      if (x.code != 1 && x.code != 2) continue;
      path = x.path;
      e.name = FromUtf8(path);
    } else {
      // A plug-in with no stored bytes is loaded by file-name part from the package file's folder.
      std::string part = SafeFileNamePart(e.name);
      if (part.empty()) continue;
      path = JoinPath(NativeFolderOf(path_), ToUtf8(part));
    }
    if (load_plugin) load_plugin(path);
  }
}

void Package::Cleanup(bool delete_extracted) {
  source_.reset();
  open_ = false;
  bool fonts_removed = false;
  for (PackageEntry& e : entries_) {
    if (!e.extracted) continue;
    // Fonts are always removed and deleted; other files are deleted only with both the flag and
    // option 128, and files never extracted are left alone.
    if (e.kind == kEntryFont) {
      if (remove_font) remove_font(e.extracted_path);
      ::unlink(e.extracted_path.c_str());
      fonts_removed = true;
    } else if (delete_extracted && (extract_options_ & kExtractDeleteAtExit)) {
      ::unlink(e.extracted_path.c_str());
    }
  }
  entries_.clear();
  if (fonts_removed && fonts_changed) fonts_changed();
}

}  // namespace folio
