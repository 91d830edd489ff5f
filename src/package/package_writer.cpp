/*
 * Writes a package. AddEntry appends each entry's body, raw or zlib-packed, at the running
 * position and records its name, kind, sizes and offset. Finish then encodes those records with
 * the settings into a directory, compresses it and appends it as the tail. Integers are 32-bit
 * little-endian and strings carry a 16-bit length, so every size and offset must fit in int32.
 * Finish writes only the records collected by earlier AddEntry calls.
 */
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "package/package.h"

namespace folio {
namespace {

constexpr uint64_t kMaxI32 = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

// Little-endian: 0x01020304 is written as bytes 04 03 02 01.
void PutI32(std::string& out, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xff);
}

void PutU8(std::string& out, uint8_t v) { out += static_cast<char>(v); }

// Strings longer than a u16 length allows are cut.
void PutStr(std::string& out, std::string_view s) {
  // A 70000-byte string keeps its first 65535 bytes, and the length prefix says 65535.
  size_t n = std::min<size_t>(s.size(), 0xffff);
  out += static_cast<char>(n & 0xff);
  out += static_cast<char>(n >> 8);
  out.append(s.substr(0, n));
}

bool Compress(std::string_view data, std::string* out) {
  // compressBound sizes the buffer for the worst case; compress2 then sets bound to the real
  // packed size, which the second resize keeps.
  uLongf bound = compressBound(static_cast<uLong>(data.size()));
  out->resize(bound);
  if (compress2(reinterpret_cast<Bytef*>(out->data()), &bound,
                reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    return false;
  out->resize(bound);
  return true;
}

}  // namespace

// Fields after the key and mode byte appear only under these conditions, so a reader must test the
// same ones in the same order. Only picture records carry width, height and alpha.
std::string EncodeDirectory(const PackageSettings& s, const std::vector<PackageEntry>& records) {
  std::string out;
  PutI32(out, s.key);
  PutU8(out, s.stored_debug_mode);
  if (s.HasStartPage()) PutI32(out, s.start_page);
  if (s.HasDebugFolders()) {
    PutStr(out, s.debugger_folder);
    PutStr(out, s.function_folder);
    PutStr(out, s.tool_picture_folder);
    PutStr(out, s.icon_file);
  }
  if (!s.short_directory) {
    PutU8(out, s.publication_kind);
    PutU8(out, s.single_instance ? 1 : 0);
    if (s.publication_kind == 0) {
      PutU8(out, s.display_change ? 1 : 0);
      if (s.display_change) {
        PutI32(out, s.display_width);
        PutI32(out, s.display_height);
        PutU8(out, s.display_bits);
      }
    }
    PutStr(out, s.splash);
    if (s.publication_kind == 1) PutStr(out, s.preview);
  }
  for (const PackageEntry& e : records) {
    PutStr(out, e.name);
    PutU8(out, e.kind);
    PutI32(out, e.unpacked_size);
    PutI32(out, e.offset);
    PutI32(out, e.stored_size);
    if (e.kind == kEntryPicture) {
      PutI32(out, e.width);
      PutI32(out, e.height);
      PutU8(out, e.alpha);
    }
  }
  return out;
}

PackageWriter::PackageWriter(int fd, uint64_t base_offset) : fd_(fd), position_(base_offset) {}

bool PackageWriter::WriteAll(const void* data, size_t n, std::string* error) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    // pwrite at position_ leaves the descriptor's own offset alone; short writes continue the loop
    // and EINTR retries.
    ssize_t w = ::pwrite(fd_, p, n, static_cast<off_t>(position_));
    if (w < 0) {
      if (errno == EINTR) continue;
      if (error) *error = std::string("write failed: ") + std::strerror(errno);
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
    position_ += static_cast<uint64_t>(w);
  }
  return true;
}

bool PackageWriter::AddEntry(const std::string& name, uint8_t kind, std::string_view data,
                             std::string* error, Compression compression, int32_t width,
                             int32_t height, uint8_t alpha) {
  if (data.size() > kMaxI32) {
    if (error) *error = "file too large for a package entry";
    return false;
  }
  if (name.size() > 0xffff) {
    if (error) *error = "entry name too long";
    return false;
  }
  std::string packed;
  bool use_packed = false;
  if (compression != Compression::kStore && !data.empty()) {
    if (!Compress(data, &packed)) {
      if (error) *error = "compression failed";
      return false;
    }
    // kCompress always keeps the packed form; the other non-store mode keeps it only when smaller,
    // e.g. 1000 bytes that pack to 1200 are stored raw.
    use_packed = compression == Compression::kCompress || packed.size() < data.size();
  }
  std::string_view body = use_packed ? std::string_view(packed) : data;
  // The end of the body, not just its start, must fit in int32.
  if (position_ + body.size() > kMaxI32) {
    if (error) *error = "package too large (offsets are 32-bit)";
    return false;
  }
  PackageEntry e;
  e.name = name;
  e.kind = kind;
  // An unpacked size of 0 marks a raw body.
  e.unpacked_size = use_packed ? static_cast<int32_t>(data.size()) : 0;
  e.offset = static_cast<int32_t>(position_);
  e.stored_size = static_cast<int32_t>(body.size());
  if (kind == kEntryPicture) {
    e.width = width;
    e.height = height;
    e.alpha = alpha;
  }
  if (!WriteAll(body.data(), body.size(), error)) return false;
  // The record is kept only after the body is written. A failed write leaves records_ unchanged,
  // though position_ may already have advanced.
  records_.push_back(std::move(e));
  return true;
}

bool PackageWriter::Finish(const PackageSettings& settings, std::string* error) {
  std::string dir = EncodeDirectory(settings, records_);
  if (dir.size() > kMaxI32) {
    if (error) *error = "directory too large";
    return false;
  }
  std::string packed;
  if (!Compress(dir, &packed)) {
    if (error) *error = "compression failed";
    return false;
  }
  // v is where the tail begins, and it is written last, so the final four bytes point back to the
  // tail.
  uint64_t v = position_;
  if (v > kMaxI32) {
    if (error) *error = "package too large (offsets are 32-bit)";
    return false;
  }
  std::string tail(213, '\0');
  // The directory's uncompressed size comes before its packed bytes.
  PutI32(tail, static_cast<int32_t>(dir.size()));
  tail += packed;
  PutI32(tail, static_cast<int32_t>(v));
  return WriteAll(tail.data(), tail.size(), error);
}

}  // namespace folio
